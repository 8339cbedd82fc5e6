// The process-wide pause switches that scripts set through the system
// table ("moviePauseAllowed" lives with the movie player) and that the main
// loop reads and sets around a loss of the window focus. Main thread only.
#pragma once

// While set, the per-frame update leaves out scrolling, animations,
// characters, texts, the scene update and the Lua tweens and timers, the
// cursor finds no scene object and clicks set no walking destination.
extern bool g_pauseEngineUpdate;
// While set, the Lua "mainLoop" handlers are not called.
extern bool g_pauseMainLoops;
// Losing the window focus pauses the game only while set (set at start).
extern bool g_pauseOnFocusLost;
