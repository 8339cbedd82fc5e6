// Timed sections for the developer tools' profiler: pictures and Lua calls
// open a section when they start and close it when they end. Profiling is
// off until the developer tools exist, so both calls do nothing yet.
#pragma once

// Section kinds.
constexpr int kProfilePictures = 1;
constexpr int kProfileLuaCalls = 2;
// The lane of the main thread; a preloader passes its own number.
constexpr int kProfileMainLane = -1;

// Opens a timed section named `name` (8-bit text, not kept) on `lane`.
void ProfilerBegin(int kind, const char* name, int lane);
// Closes the innermost open section of `kind` on `lane`.
void ProfilerEnd(int kind, int lane);
