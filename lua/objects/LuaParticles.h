// The particle-system Lua type "Corvantine.TParticles" and the global
// "particleSystem" whose "new" builds a system from a description table
// (the Lua text form the particle writers produce). A value owns the system
// it was made with; a scene object's system (graphics.getParticles) is only
// borrowed from its entity, whose component clears the value when it goes.
#pragma once

struct lua_State;
class TParticles;

inline constexpr char kParticlesTypeName[] = "Corvantine.TParticles";

enum class TParticlesOwnership : bool { Borrowed = false, Owned = true };

// The block of a "Corvantine.TParticles" userdata.
struct TLuaParticlesValue {
  TParticles* particles = nullptr;  // null once collected, taken or released
  TParticlesOwnership ownership = TParticlesOwnership::Owned;
};

// The metatable with the type's functions (new, draw, update, updateDraw,
// __index, __newindex, __gc) and the global "particleSystem", an empty table
// with that metatable.
void RegisterParticleLuaType(lua_State* L);

// A new value holding the system, left on the stack.
TLuaParticlesValue* PushParticlesValue(lua_State* L, TParticles* particles, TParticlesOwnership ownership);

// The system of the value at the stack index when the value owns it; the
// value then holds none and the caller owns the system. Null for any other
// value, an empty one or one that only borrows its system.
TParticles* TakeLuaParticleSystem(lua_State* L, int index);

// Clears the system of the particle value at the stack index (its system
// is going away); nothing for any other value.
void ForgetLuaParticleSystem(lua_State* L, int index);
