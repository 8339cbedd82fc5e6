// TStopwatch on SDL's performance counter, in whole milliseconds.
#include "files/Stopwatch.h"

#include <SDL_timer.h>

TStopwatch::TStopwatch() {
  // A counter slower than 1 kHz would give 0 ticks per millisecond.
  int64_t perMs = (int64_t)(SDL_GetPerformanceFrequency() / 1000);
  m_ticksPerMs = perMs > 0 ? perMs : 1;
  m_start = NowMs();
}

int64_t TStopwatch::NowMs() const {
  return (int64_t)(SDL_GetPerformanceCounter() / (uint64_t)m_ticksPerMs);
}

int32_t TStopwatch::ElapsedMs() const {
  return (int32_t)(NowMs() - m_start);
}

int64_t TStopwatch::Restart() {
  m_start = NowMs();
  return m_start;
}

void TStopwatch::MoveStart(int64_t milliseconds) {
  m_start += milliseconds;
}

void TStopwatch::Sleep(int milliseconds) {
  if (milliseconds > 0) SDL_Delay((uint32_t)milliseconds);
}
