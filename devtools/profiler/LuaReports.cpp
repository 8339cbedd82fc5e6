// The developer tools' Lua error report: the installed pause, the error
// list, the log with a traceback.
#include "devtools/profiler/LuaReports.h"

#include <lua.hpp>

#include <atomic>

#include "base/Log.h"
#include "base/Seams.h"
#include "devtools/profiler/LuaErrorList.h"

namespace {

std::atomic<TLuaErrorPause> g_pause{nullptr};
std::atomic<TLuaTimerStop> g_timerStop{nullptr};

const bool g_pauseSeam =
    RegisterSeam("SetLuaErrorPause", [] { return PointerSeamState(reinterpret_cast<void*>(g_pause.load())); });
const bool g_timerStopSeam =
    RegisterSeam("SetLuaTimerStop", [] { return PointerSeamState(reinterpret_cast<void*>(g_timerStop.load())); });

// Runs the traceback under the caller's protected call: debug.traceback(),
// or the C library's own when a script replaced the debug table.
int CallTraceback(lua_State* L) {
  lua_getglobal(L, "debug");
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "traceback");
    if (lua_isfunction(L, -1)) {
      lua_call(L, 0, 1);
      return 1;
    }
  }
  luaL_traceback(L, L, nullptr, 1);
  return 1;
}

}  // namespace

int ReportLuaError(lua_State* L) {
  if (!lua_checkstack(L, 6)) return 0;
  const int top = lua_gettop(L);
  // A copy of the error value: converting a number to text changes its slot.
  if (top >= 1) {
    lua_pushvalue(L, 1);
  } else {
    lua_pushnil(L);
  }
  const int errorIndex = lua_gettop(L);
  const int type = lua_type(L, errorIndex);
  // Only strings and numbers are taken as text: a __tostring here could
  // raise inside the message handler.
  const char* message = (type == LUA_TSTRING || type == LUA_TNUMBER) ? lua_tostring(L, errorIndex) : nullptr;
  if (TLuaErrorPause pause = g_pause.load()) pause(L, message);
  lua_settop(L, errorIndex);
  RecordLuaError(L);
  lua_settop(L, errorIndex);
  if (LogEnabled(LOG_INFO)) LogWithUtf8Arg(LOG_INFO, u"%s", message ? message : lua_typename(L, type));
  // The traceback is made whatever the level; only its line depends on it.
  lua_pushcfunction(L, CallTraceback);
  lua_pcall(L, 0, 1, 0);
  if (LogEnabled(LOG_INFO) && lua_type(L, -1) == LUA_TSTRING) LogWithUtf8Arg(LOG_INFO, u"%s", lua_tostring(L, -1));
  lua_settop(L, top);
  return 0;
}

void SetLuaErrorPause(TLuaErrorPause pause) { g_pause.store(pause); }

void ProfilerStopLuaTimer() {
  if (TLuaTimerStop stop = g_timerStop.load()) stop();
}

void SetLuaTimerStop(TLuaTimerStop stop) { g_timerStop.store(stop); }
