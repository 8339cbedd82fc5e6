// The Lua registry references that engine components hold: freed on the one
// Lua state while it is open (a closing state frees them all itself).
#include "lua/host/LuaReferences.h"

#include <lua.hpp>

#include "data/hooks/LuaState.h"
#include "lua/host/LuaEnvironment.h"

void FreeLuaRegistryRef(int luaRef) {
  lua_State* L = GetLuaState();
  if (L == nullptr || IsLuaStateClosing() || luaRef == LUA_NOREF || luaRef == LUA_REFNIL) return;
  luaL_unref(L, LUA_REGISTRYINDEX, luaRef);
}

// The particle-system Lua type arrives with the graphics table; until then no
// script holds a particle system, and the reference is only freed.
void ReleaseParticlesLuaObject(int luaRef) { FreeLuaRegistryRef(luaRef); }
