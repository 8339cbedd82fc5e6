// corplayer's fixed frame time driving the engine's game-time readers: under
// it a particle system steps by exactly one frame a pass and the shaders'
// "time" is the frame time, whatever SDL's clock does meanwhile.
#include <gtest/gtest.h>

#include <SDL.h>

#include "base/Clock.h"
#include "render/ParticleEmitters.h"
#include "render/TParticles.h"
#include "support/ScopedHooks.h"

namespace {

TEST(FrameClockTest, AFixedFrameTimeStepsParticleSystemsByOneFrameAPass) {
  TFixedFrameClock fixed(16);
  const TScopedHooks installed(&InstallClock, &fixed);
  TParticles particles;
  particles.SetEmitter(CreateEmitter("point"));
  particles.GetEmitter()->m_duration = 100.0f;
  for (int pass = 0; pass < 10; ++pass) {
    SDL_Delay(pass % 3);  // real time passes unevenly between the passes
    AdvanceFrameClock();
    particles.Update();
  }
  EXPECT_NEAR(particles.GetEmitter()->m_elapsed, 0.160f, 1e-5f);
}

}  // namespace
