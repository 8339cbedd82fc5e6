// Releases what start-up created, in a fixed order: the debugging link, the
// game control (which deletes what it owns; the per-user "config.ini" first
// gets the current volumes when asked and a sound manager exists), the
// script commands and the Lua state, the game registry, the renderer with
// the graphics device, the log file, the window and the script runtime.
// Safe after a load that failed at any point, also before the game control
// existed.
#pragma once

void Shutdown(bool writeBackVolumes);
