// Timed sections for the developer tools' profiler: the section kinds, the
// main thread's lane and the one scoped section. Profiling is off until the
// developer tools exist: opening and closing a section does nothing.
#pragma once

#include <cstdint>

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

// name: an 8-bit section name (not copied).
void ProfilerBegin(TProfilerKind kind, const char* name, int lane);
// Closes the innermost open section of the kind and lane.
void ProfilerEnd(TProfilerKind kind, int lane);

// A section of the main thread from construction until End or destruction,
// whichever comes first. A Lua section stops the running Lua timer
// (ProfilerStopLuaTimer) before it closes.
class TProfilerScope {
 public:
  // name: a constant text (not copied).
  TProfilerScope(TProfilerKind kind, const char* name);
  ~TProfilerScope() { End(); }
  TProfilerScope(const TProfilerScope&) = delete;
  TProfilerScope& operator=(const TProfilerScope&) = delete;
  void End();

 private:
  TProfilerKind m_kind;
  bool m_open = true;
};
