#include "data/hooks/LuaState.h"

namespace {
lua_State* gLuaState = nullptr;
}

lua_State* GetLuaState() { return gLuaState; }

lua_State* SetLuaState(lua_State* state) {
  lua_State* previous = gLuaState;
  gLuaState = state;
  return previous;
}
