// The developer tools' Lua error report: the installed pause, the error
// list, the log with a traceback.
#include "devtools/profiler/LuaReports.h"

#include <lua.hpp>

#include <atomic>
#include <string>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Seams.h"
#include "base/WString.h"
#include "devtools/profiler/DevSwitches.h"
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

// The last error reported in full, and its repeats since.
struct TLastLuaError {
  bool set = false;
  std::string text;
  std::string hook;
  uint64_t lastMs = 0;     // its last time
  uint64_t countedMs = 0;  // when its repeats were last told
  int repeats = 0;         // not yet told
};
TLastLuaError g_lastError;

void TellRepeats() {
  if (g_lastError.repeats == 0) return;
  if (LogEnabled(LOG_INFO)) {
    LogWithUtf8Arg(LOG_INFO, FormatWString(u"The same Lua error again, %d times: ", g_lastError.repeats) + u"%s",
                   g_lastError.text.c_str());
  }
  g_lastError.repeats = 0;
}

// True (and counted) when the error repeats the last one.
bool IsRepeat(const char* message, const char* hook, uint64_t now) {
  TLastLuaError& last = g_lastError;
  if (!last.set || message == nullptr || last.text != message || last.hook != hook ||
      now - last.lastMs >= kLuaErrorRepeatMs) {
    return false;
  }
  last.lastMs = now;
  ++last.repeats;
  if (now - last.countedMs >= kLuaErrorRepeatSummaryMs) {
    TellRepeats();
    last.countedMs = now;
  }
  return true;
}

void Remember(const char* message, const char* hook, uint64_t now) {
  TellRepeats();
  g_lastError.set = message != nullptr;
  g_lastError.text = message != nullptr ? message : "";
  g_lastError.hook = hook;
  g_lastError.lastMs = now;
  g_lastError.countedMs = now;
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
  const char* hook = GetCurrentHookName() != nullptr ? GetCurrentHookName() : "";
  const uint64_t now = MonotonicMs();
  if (IsRepeat(message, hook, now)) {
    if (LogEnabled(LOG_INFO)) LogWithUtf8Arg(LOG_INFO, u"%s", message);
    lua_settop(L, top);
    return 0;
  }
  Remember(message, hook, now);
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

void ForgetLastLuaError() { g_lastError = TLastLuaError(); }

void ProfilerStopLuaTimer() {
  if (TLuaTimerStop stop = g_timerStop.load()) stop();
}

void SetLuaTimerStop(TLuaTimerStop stop) { g_timerStop.store(stop); }
