// The sound code's tick count.
#include "sound/SoundClock.h"

#include <SDL.h>

#include <atomic>

#include "base/Seams.h"

namespace {
int64_t SdlTicks() { return static_cast<int64_t>(SDL_GetTicks64()); }
std::atomic<TSoundClock> g_soundClock{nullptr};
}  // namespace

int64_t SoundTicksMs() {
  // Loaded once into a local, so the null test and the call use the same pointer even when
  // SetSoundClock swaps it in between.
  TSoundClock clock = g_soundClock.load(std::memory_order_relaxed);
  return clock ? clock() : SdlTicks();
}

namespace {
const bool g_soundClockSeam = RegisterSeam("SetSoundClock", [] {
  return PointerSeamState(reinterpret_cast<void*>(g_soundClock.load(std::memory_order_relaxed)));
});
}  // namespace

// Swaps and reads in one atomic step, so no other install can slip in between and go unreturned.
TSoundClock SetSoundClock(TSoundClock clock) { return g_soundClock.exchange(clock); }
