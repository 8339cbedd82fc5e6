// What the Lua host tells the developer tools: errors of Lua code (the
// message handler "debugerror") and the end of a timed Lua call. The
// developer tools above install what an error and the Lua call profile do
// besides logging; until then errors go to the log only.
#pragma once

#include <cstdint>

struct lua_State;

// A Lua C function (the global "debugerror"): argument the error value.
// Pauses in the Lua debugger (the installed pause), records the error for
// the developer window's list, then, while the log level is above 1, logs
// the message with "%s" at info level and the text of debug.traceback
// (called protected; luaL_traceback when a script replaced "debug") at info
// level. Returns no values. Never raises.
//
// An error that repeats, the same text from the same engine entry within
// kLuaErrorRepeatMs of its last time (a runaway recursion in a main-loop
// handler gives one every frame), is logged by its text alone: its pause,
// its record and its traceback, each of which walks the whole stack, came
// with its first time. How often it came is logged when another error
// comes, and every kLuaErrorRepeatSummaryMs while it goes on.
int ReportLuaError(lua_State* L);
inline constexpr uint64_t kLuaErrorRepeatMs = 1000;
inline constexpr uint64_t kLuaErrorRepeatSummaryMs = 10000;
// Forgets the last error, so that the next one is reported in full (tests).
void ForgetLastLuaError();

// The developer tools' pause at an error: message is the error text, null
// when the error value is neither a string nor a number. Null removes it.
using TLuaErrorPause = void (*)(lua_State* L, const char* message);
void SetLuaErrorPause(TLuaErrorPause pause);

// Adds the elapsed time of the running Lua call to its profile record;
// harmless when none runs. The Lua call profile installs what it does.
void ProfilerStopLuaTimer();
using TLuaTimerStop = void (*)();
void SetLuaTimerStop(TLuaTimerStop stop);
