// The developer switches read below the tools, with their start values.

#include "devtools/profiler/DevSwitches.h"

int g_traceFlags = 0;
bool g_showAabbs = false;
bool g_physicsDebugDraw = false;
TPoint g_walkTargetMarker(-1, -1);

namespace {
const char* g_currentHookName = "";
}

void SetCurrentHookName(const char* name) { g_currentHookName = name ? name : ""; }

const char* GetCurrentHookName() { return g_currentHookName; }
