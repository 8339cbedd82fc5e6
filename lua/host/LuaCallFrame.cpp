// The message handler of the run and hook calls.
#include "lua/host/LuaCallFrame.h"

#include <lua.hpp>

int PushLuaMessageHandler(lua_State* L) {
  // Raw access: a script's metatable on the globals cannot raise here.
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushliteral(L, "debugfunc");
  lua_rawget(L, -2);
  lua_remove(L, -2);
  return lua_gettop(L);
}
