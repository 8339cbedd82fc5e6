// The process-wide pause switches that scripts set through the system
// table ("pauseEngineUpdate", "pauseMainLoops", "pauseOnFocusLost") and that
// the main loop reads and sets around a loss of the window focus. Main
// thread only.
#pragma once

// While set, the per-frame update leaves out scrolling, animations,
// characters, texts, the scene's highlight fade and the tweens and timers.
extern bool g_pauseEngineUpdate;
// While set, the Lua "mainLoop" handlers are not called.
extern bool g_pauseMainLoops;
// Losing the window focus pauses the game only while set (set at start).
extern bool g_pauseOnFocusLost;
