// The runtime clock: SDL's ticks unless a source is installed.

#include "runtime/RuntimeClock.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "base/Seams.h"

namespace {
TClockSource g_clockSource = nullptr;
}  // namespace

namespace {
const bool g_runtimeClockSeam =
    RegisterSeam("SetRuntimeClock", [] { return PointerSeamState(reinterpret_cast<void*>(g_clockSource)); });
}  // namespace

// Passing the returned source back in restores the earlier clock. A stopwatch keeps its start time
// across a switch, so restart it to avoid mixing two clocks.
TClockSource SetRuntimeClock(TClockSource source) {
  TClockSource previous = g_clockSource;
  g_clockSource = source;
  return previous;
}

int64_t RuntimeClockMs() { return g_clockSource ? g_clockSource() : static_cast<int64_t>(SDL_GetTicks64()); }

int32_t TRuntimeStopwatch::ElapsedMs() const {
  const int64_t elapsed = RuntimeClockMs() - m_start;
  // Clamped while still 64 bits wide: 3,000,000,000 ms yields 2,147,483,647 instead of wrapping
  // negative. A clock that moved back gives a negative result.
  return static_cast<int32_t>(std::clamp<int64_t>(elapsed, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
