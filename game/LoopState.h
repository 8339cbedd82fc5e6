// What the main loop (entry/MainLoop.h) shares with the game control's
// input and frame code: the mouse in game pixels and the count of the
// game's frames shown (the controller's stick values are
// runtime/TGameController.h's). Main thread only.
#pragma once

#include <cstdint>

#include "base/Geometry.h"

// The mouse in game pixels (the main loop's pass writes it).
extern TPoint g_mousePos;
// Frame-clock milliseconds of the last presented frame.
extern uint64_t g_lastPresentTicks;
// Frames of the game shown in this process (the loading screen's do not
// count) and the monotonic milliseconds of the first; the pass that ends
// the run tells them in an info line (the pacing benchmark reads it).
extern uint32_t g_gameFramesShown;
extern uint64_t g_firstGameFrameMs;
