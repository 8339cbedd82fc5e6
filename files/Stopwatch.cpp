#include "files/Stopwatch.h"

#include <SDL_timer.h>

TStopwatch::TStopwatch() {
  // A counter slower than 1 kHz would give 0 ticks per millisecond.
  int64_t perMs = (int64_t)(SDL_GetPerformanceFrequency() / 1000);
  mTicksPerMs = perMs > 0 ? perMs : 1;
  mStart = NowMs();
}

int64_t TStopwatch::NowMs() const {
  return (int64_t)(SDL_GetPerformanceCounter() / (uint64_t)mTicksPerMs);
}

int32_t TStopwatch::ElapsedMs() const {
  return (int32_t)(NowMs() - mStart);
}

int64_t TStopwatch::Restart() {
  mStart = NowMs();
  return mStart;
}

void TStopwatch::MoveStart(int64_t milliseconds) {
  mStart += milliseconds;
}

void TStopwatch::Sleep(int milliseconds) {
  if (milliseconds > 0) SDL_Delay((uint32_t)milliseconds);
}
