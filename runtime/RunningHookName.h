// The name of the engine hook whose script code runs next, recorded for
// both readers: the developer tools' error reports and the Lua host's
// (which clears its copy after a successful call).
#pragma once

#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LuaReports.h"

// name is a constant text (kept, not copied).
inline void NameRunningHook(const char* name) {
  SetCurrentHookName(name);
  SetCurrentHookName(name);
}
