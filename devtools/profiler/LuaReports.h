// What the Lua host tells the developer tools: errors of Lua code (the
// message handler "debugerror"), the name of the hook being run and the end
// of a timed Lua call. Until the developer tools exist, errors go to the log
// only and the running Lua timer is not kept.
#pragma once

struct lua_State;

// A Lua C function (the global "debugerror"): argument the error value.
// While the log level is above 1, logs the message with "%s" at info level,
// then the text of debug.traceback (called protected) at info level.
// Returns no values. Never raises.
int ReportLuaError(lua_State* L);

// The hook being run, for the error reports; name is a constant text and is
// not copied (null counts as "").
void SetCurrentLuaHookName(const char* name);
const char* GetCurrentLuaHookName();

// Adds the elapsed time of the running Lua call to its profile record;
// harmless when none runs.
void ProfilerStopLuaTimer();
