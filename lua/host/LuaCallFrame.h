// The piece of the protected-call frame that the run and hook operations
// share: the message handler below the function. The profiler section
// around the call is a TProfilerScope of kind Lua (devtools/profiler/
// Profiler.h), which stops the running Lua timer as it closes.
#pragma once

struct lua_State;

// Pushes the global "debugfunc" (nil when a script removed it) and returns
// its stack index.
int PushLuaMessageHandler(lua_State* L);
