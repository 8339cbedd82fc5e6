// The particle-system values of Lua ("Corvantine.TParticles" userdata) as
// the engine takes a system out of one. The Lua type itself (its methods and
// "particleSystem:new") comes with the graphics table; until then no Lua
// value is one and nothing can be taken.
#pragma once

struct lua_State;
class TParticles;

// The block of a "Corvantine.TParticles" userdata: the system it holds (owned
// while set), null once taken.
struct TLuaParticlesValue {
  TParticles* particles = nullptr;
};

// The system of the "Corvantine.TParticles" value at the stack index, which
// then holds none; null for any other value or an empty one.
TParticles* TakeLuaParticleSystem(lua_State* L, int index);
