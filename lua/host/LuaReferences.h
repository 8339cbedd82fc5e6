// The Lua registry references that engine components hold: completion
// functions of movies and the script objects of particle systems. Without an
// open Lua state releasing one does nothing.
#pragma once

// Frees a registry reference; -1 (none) is ignored.
void FreeLuaRegistryRef(int luaRef);
// Clears the system pointer inside the "Corvantine.TParticles" object that
// the reference names (scripts holding it then see a dead system) and frees
// the reference.
void ReleaseParticlesLuaObject(int luaRef);
