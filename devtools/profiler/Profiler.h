// Timed sections for the developer tools' profiler. Profiling is off until
// the developer tools exist: opening and closing a section does nothing.
#pragma once

// kind: 1 pictures, 2 Lua calls. name: an 8-bit section name (not copied).
// lane: -1 for the main thread, a preloader's number for a preloader.
void ProfilerBegin(int kind, const char* name, int lane);
// Closes the innermost open section of the kind and lane.
void ProfilerEnd(int kind, int lane);
