// Taking the particle system out of a "Corvantine.TParticles" value.

#include "lua/api/LuaParticles.h"

#include <lua.hpp>

TParticles* TakeLuaParticleSystem(lua_State* L, int index) {
  if (L == nullptr) return nullptr;
  auto* value = static_cast<TLuaParticlesValue*>(luaL_testudata(L, index, "Corvantine.TParticles"));
  if (value == nullptr) return nullptr;
  TParticles* particles = value->particles;
  value->particles = nullptr;
  return particles;
}
