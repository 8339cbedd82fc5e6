// The installed clock, SDL's clock and the fixed frame time.
#include "base/Clock.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "base/Seams.h"

namespace {

// Sends the free time functions to the clock held in an atomic pointer, or to a function-local SDL
// clock while that pointer is null. The SDL clock takes its microseconds from the performance
// counter, less an origin fixed on first use, so that they line up with the millisecond ticks.
std::atomic<TClock*> g_clock{nullptr};

TClock& Installed() {
  static TSdlClock sdl;
  TClock* clock = g_clock.load(std::memory_order_acquire);
  return clock != nullptr ? *clock : sdl;
}

const bool g_clockSeam =
    RegisterSeam("InstallClock", [] { return PointerSeamState(g_clock.load(std::memory_order_relaxed)); });

uint64_t CounterUs() {
  const uint64_t counter = SDL_GetPerformanceCounter();
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  // Whole seconds and the remainder are converted apart, since multiplying the full counter by a
  // million could overflow 64 bits. At 10,000,000 counts a second, a counter of 25,000,000 gives
  // 2,000,000 + 500,000 microseconds.
  return counter / frequency * 1000000u + counter % frequency * 1000000u / frequency;
}

// The counter's microseconds at SDL's tick 0, taken once.
uint64_t CounterOrigin() {
  static const uint64_t origin = [] {
    const uint64_t ticks = SDL_GetTicks64();
    return CounterUs() - ticks * 1000u;
  }();
  return origin;
}

}  // namespace

uint64_t TSdlClock::MonotonicUs() {
  const uint64_t origin = CounterOrigin();  // before the reading it is subtracted from
  return CounterUs() - origin;
}

uint64_t TSdlClock::MonotonicMs() { return SDL_GetTicks64(); }

void TSdlClock::Sleep(int milliseconds) {
  if (milliseconds > 0) SDL_Delay(static_cast<uint32_t>(milliseconds));
}

TFixedFrameClock::TFixedFrameClock(int stepMs)
    : m_stepMs(static_cast<uint64_t>(std::max(stepMs, 0))), m_frameMs(SDL_GetTicks64()) {}

TClock* InstallClock(TClock* clock) { return g_clock.exchange(clock, std::memory_order_acq_rel); }

uint64_t MonotonicUs() { return Installed().MonotonicUs(); }
uint64_t MonotonicMs() { return Installed().MonotonicMs(); }
uint64_t FrameMs() { return Installed().FrameMs(); }
void FrameSleep(int milliseconds) { Installed().Sleep(milliseconds); }
bool FrameSleepTakesTime() { return Installed().SleepTakesTime(); }
void MonotonicWait(int milliseconds) { Installed().Wait(milliseconds); }
void AdvanceFrameClock() { Installed().AdvanceFrame(); }

int32_t TMonotonicStopwatch::ElapsedMs() const {
  // The unsigned difference wraps when the clock now reads less than m_start, and the cast turns
  // it back into a small negative number: 5 - 8 gives -3.
  const int64_t elapsed = static_cast<int64_t>(MonotonicMs() - m_start);
  return static_cast<int32_t>(std::clamp<int64_t>(elapsed, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
