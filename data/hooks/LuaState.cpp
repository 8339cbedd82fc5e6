// The published Lua state: the slot the Lua host sets and the object
// model reads.
#include "data/hooks/LuaState.h"

namespace {
lua_State* g_luaState = nullptr;
}

lua_State* GetLuaState() { return g_luaState; }

lua_State* SetLuaState(lua_State* state) {
  lua_State* previous = g_luaState;
  g_luaState = state;
  return previous;
}
