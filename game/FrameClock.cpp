// The frame clock: SDL's, a fixed frame time, or one a test put in place,
// and the engine clocks it drives.

#include "game/FrameClock.h"

#include <SDL.h>

#include "base/Seams.h"
#include "render/TParticles.h"
#include "scene/TGScene.h"

namespace {

class TSdlFrameClock final : public TFrameClock {
 public:
  uint64_t Now() override { return SDL_GetTicks64(); }
  void Sleep(int milliseconds) override {
    if (milliseconds > 0) SDL_Delay(static_cast<uint32_t>(milliseconds));
  }
};

// Starts at SDL's time when it is switched on, so frame times stay small.
class TFixedFrameClock final : public TFrameClock {
 public:
  uint64_t Now() override { return m_now; }
  void Sleep(int) override {}
  void Start(int step) {
    m_now = SDL_GetTicks64();
    m_step = step;
  }
  void Advance() { m_now += static_cast<uint64_t>(m_step); }

 private:
  uint64_t m_now = 0;
  int m_step = 0;
};

TSdlFrameClock g_sdlClock;
TFixedFrameClock g_fixedClock;
TFrameClock* g_clock = &g_sdlClock;

uint32_t ParticleTicks() { return static_cast<uint32_t>(g_clock->Now()); }

}  // namespace

uint64_t FrameTicks() { return g_clock->Now(); }

void FrameSleep(int milliseconds) { g_clock->Sleep(milliseconds); }

namespace {
const bool g_frameClockSeam = RegisterSeam("SetFrameClock and SetFixedFrameTime", [] {
  return g_clock == &g_sdlClock ? 0 : PointerSeamState(g_clock);
});
}  // namespace

void SetFrameClock(TFrameClock* clock) { g_clock = clock != nullptr ? clock : &g_sdlClock; }

void SetFixedFrameTime(int milliseconds) {
  if (milliseconds <= 0) {
    g_clock = &g_sdlClock;
    return;
  }
  g_fixedClock.Start(milliseconds);
  g_clock = &g_fixedClock;
}

bool IsFrameTimeFixed() { return g_clock == &g_fixedClock; }

void AdvanceFixedFrameTime() {
  if (g_clock == &g_fixedClock) g_fixedClock.Advance();
}

void PutEngineClocksOnFrameClock() {
  SetParticleClock(&ParticleTicks);
  SetLightMapFadeClock(&FrameTicks);
}
