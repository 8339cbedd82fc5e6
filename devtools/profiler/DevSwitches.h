// The developer tools' process-wide switches that code far below the tools
// reads: the trace bits, the physics debug drawing and its bounding boxes,
// the name of the engine entry that is running script code and the last
// unreachable walk target. The console and the developer window write them;
// until they exist everything stays off.
#pragma once

#include "base/Geometry.h"

// Trace bits of the log: animations, actions, pictures. All off at start.
constexpr int kTraceAnimations = 1;
constexpr int kTraceActions = 2;
constexpr int kTracePictures = 4;
extern int g_traceFlags;

// The physics debug drawing adds bounding boxes while this is set.
extern bool g_showAabbs;

// The frame painter draws the physics world's debug picture while this is set.
extern bool g_physicsDebugDraw;

// The last walk target a character could not reach, marked by the developer
// overlay; (-1, -1) until one is recorded.
extern TPoint g_walkTargetMarker;

// Records the name of the hook or Lua function being run (a constant string:
// the pointer is kept, not the text); error reports show it.
void SetCurrentHookName(const char* name);
// The name last recorded, "" before any.
const char* GetCurrentHookName();
