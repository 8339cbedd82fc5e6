// The Lua registry references that engine components hold: freed on the one
// Lua state while it is open (a closing state frees them all itself).
#include "lua/host/LuaReferences.h"

#include <lua.hpp>

#include "data/hooks/LuaState.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/objects/LuaParticles.h"

void FreeLuaRegistryRef(int luaRef) {
  lua_State* L = GetLuaState();
  if (L == nullptr || IsLuaStateClosing() || luaRef == LUA_NOREF || luaRef == LUA_REFNIL) return;
  luaL_unref(L, LUA_REGISTRYINDEX, luaRef);
}

void ReleaseParticlesLuaObject(int luaRef) {
  lua_State* L = GetLuaState();
  if (L == nullptr || IsLuaStateClosing() || luaRef == LUA_NOREF || luaRef == LUA_REFNIL) return;
  lua_rawgeti(L, LUA_REGISTRYINDEX, luaRef);
  ForgetLuaParticleSystem(L, -1);
  lua_pop(L, 1);
  luaL_unref(L, LUA_REGISTRYINDEX, luaRef);
}
