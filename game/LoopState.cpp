/*
 * Holds the single definitions of the main loop's shared variables.
 */
#include "game/LoopState.h"

TPoint g_mousePos;
uint64_t g_lastPresentTicks = 0;
uint32_t g_gameFramesShown = 0;
uint64_t g_firstGameFrameMs = 0;
