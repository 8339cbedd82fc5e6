// Timed sections for the developer tools' profiler: the section kinds, the
// main thread's lane and the one scoped section. With frame profiling on
// (the command line's "prof frame" with an editor), the sections of each
// main-loop pass nest into a tree, which the pass's flush sends to the
// editor as one "PFFR" message; the preloader threads' sections are keyed
// by their lane and do not nest. Off, every operation returns after one
// test of the switch. Times come from the engine clock (base/Clock.h).
#pragma once

#include <cstdint>
#include <string>

// What a section times; the developer tools group a frame's sections by it.
enum class TProfilerKind : int32_t {
  Pictures = 1,  // a picture made into a texture, loaded at once or decoded
  Lua = 2,       // a call into Lua by the Lua host, the shader draw callback
  Paint = 3,     // the painting of one frame
  Update = 4,    // the engine update of a pass, its steps, each running action
};

// The lane of the main thread's sections, which nest; a preloader's lane is
// its number, and its sections do not nest.
inline constexpr int kMainThreadLane = -1;

// Off at start; set once by the game load.
void SetFrameProfiling(bool on);
bool FrameProfilingEnabled();

// name: an 8-bit section name (copied). Nested sections: main thread only;
// keyed sections (lane >= 0): any thread.
void ProfilerBegin(TProfilerKind kind, const char* name, int lane);
// Closes the innermost open nested section (lane < 0), or the latest keyed
// section of the lane; nothing when there is none.
void ProfilerEnd(TProfilerKind kind, int lane);
// Once per main-loop pass after painting: the frame's sections as "PFFR"
// (sent only while the editor is connected), then a new frame begins.
void ProfilerFlushFrame();
// The payload the flush would send now, without sending or clearing (tests).
std::string PeekFrameProfile();
// The milliseconds from a reading of ProfilerNowUs to now.
uint64_t ProfilerNowUs();
double ProfilerElapsedMs(uint64_t startUs);
// Forgets every section and starts the frame now (tests).
void ResetProfiler();

// A section of the main thread from construction until End or destruction,
// whichever comes first. A Lua section stops the running Lua timer
// (ProfilerStopLuaTimer) before it closes.
class TProfilerScope {
 public:
  // name: the section's name (copied).
  TProfilerScope(TProfilerKind kind, const char* name);
  ~TProfilerScope() { End(); }
  TProfilerScope(const TProfilerScope&) = delete;
  TProfilerScope& operator=(const TProfilerScope&) = delete;
  void End();

 private:
  TProfilerKind m_kind;
  bool m_open = true;
};
