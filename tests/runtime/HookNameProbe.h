// The engine names the hook whose Lua code runs (SetCurrentHookName) only
// while that code runs: the Lua host's hook call clears the name after it.
// A test's handler reads the name through the Lua global
// "currentHookName()" and keeps it in a global of its own.
#pragma once

#include <lua.hpp>

#include <string>

#include "data/hooks/LuaState.h"
#include "devtools/profiler/DevSwitches.h"

inline void RegisterHookNameProbe() {
  lua_register(GetLuaState(), "currentHookName", [](lua_State* L) {
    lua_pushstring(L, GetCurrentHookName());
    return 1;
  });
}

// A string global's text ("" for none).
inline std::string LuaGlobalText(const char* name) {
  lua_State* L = GetLuaState();
  lua_getglobal(L, name);
  const char* text = lua_tostring(L, -1);
  std::string value = text ? text : "";
  lua_pop(L, 1);
  return value;
}
