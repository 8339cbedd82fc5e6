// The registration of the graphics-side Lua types, in its fixed order.

#include "lua/api/LuaGraphics.h"

#include <lua.hpp>

#include "lua/api/LuaSystemTables.h"

void RegisterGraphicsLuaTypes(lua_State* L) {
  lua_settop(L, 0);
  InstallLuaFileLayer(L);
  RegisterChecksumFunctions(L);
  luaL_newmetatable(L, "Corvantine.TMovie");
  FillMovieMetatable(L);
  luaL_newmetatable(L, "Corvantine.TextScrollPane");
  FillTextScrollPaneMetatable(L);
  lua_settop(L, 0);
  RegisterCallbackTweenFunction(L);
  RegisterSystemLuaTables(L);
  RegisterDelayFunction(L);
}
