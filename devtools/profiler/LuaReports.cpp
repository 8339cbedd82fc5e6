// The developer tools' Lua error report and hook name, in their least form:
// reports are logged, nothing is sent or listed.
#include "devtools/profiler/LuaReports.h"

#include <lua.hpp>

#include "base/Log.h"

namespace {

const char* g_currentLuaHookName = "";

// Runs debug.traceback() under the caller's protected call; the global
// lookups may meet a script's replacement of "debug".
int CallTraceback(lua_State* L) {
  lua_getglobal(L, "debug");
  if (!lua_istable(L, -1)) return 0;
  lua_getfield(L, -1, "traceback");
  if (!lua_isfunction(L, -1)) return 0;
  lua_call(L, 0, 1);
  return 1;
}

}  // namespace

int ReportLuaError(lua_State* L) {
  if (!LogEnabled(LOG_INFO)) return 0;
  // Only strings and numbers are taken as text: a __tostring here could
  // raise inside the message handler.
  const int type = lua_type(L, 1);
  const char* message = nullptr;
  if (type == LUA_TSTRING || type == LUA_TNUMBER) {
    message = lua_tostring(L, 1);
  } else {
    message = lua_typename(L, type);
  }
  LogWithUtf8Arg(LOG_INFO, u"%s", message);
  if (!lua_checkstack(L, 4)) return 0;
  const int top = lua_gettop(L);
  lua_pushcfunction(L, CallTraceback);
  if (lua_pcall(L, 0, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING) {
    LogWithUtf8Arg(LOG_INFO, u"%s", lua_tostring(L, -1));
  }
  lua_settop(L, top);
  return 0;
}

void SetCurrentLuaHookName(const char* name) { g_currentLuaHookName = name ? name : ""; }

const char* GetCurrentLuaHookName() { return g_currentLuaHookName; }

void ProfilerStopLuaTimer() {}
