// The profiler's sections while profiling is off: nothing is measured.
#include "devtools/profiler/Profiler.h"

#include "devtools/profiler/LuaReports.h"

void ProfilerBegin(TProfilerKind, const char*, int) {}
void ProfilerEnd(TProfilerKind, int) {}

TProfilerScope::TProfilerScope(TProfilerKind kind, const char* name) : m_kind(kind) {
  ProfilerBegin(kind, name, kMainThreadLane);
}

void TProfilerScope::End() {
  if (!m_open) return;
  m_open = false;
  if (m_kind == TProfilerKind::Lua) ProfilerStopLuaTimer();
  ProfilerEnd(m_kind, kMainThreadLane);
}
