// The frame clock driving the engine's own game-time clocks: under a fixed
// frame time a particle system steps by exactly one frame a pass, whatever
// SDL's clock does meanwhile.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/FrameClock.h"
#include "render/ParticleEmitters.h"
#include "render/TParticles.h"
#include "scene/TGScene.h"
#include "support/ScopedHooks.h"

namespace {

TEST(FrameClockTest, AFixedFrameTimeStepsParticleSystemsByOneFrameAPass) {
  // The clocks the test moves onto the frame clock come back at its end.
  const TScopedHooks particleClock(&SetParticleClock, nullptr);
  const TScopedHooks fadeClock(&SetLightMapFadeClock, nullptr);
  const TScopedHooks fixedTime(&SetFixedFrameTime, 16);
  PutEngineClocksOnFrameClock();
  TParticles particles;
  particles.SetEmitter(CreateEmitter("point"));
  particles.GetEmitter()->m_duration = 100.0f;
  for (int pass = 0; pass < 10; ++pass) {
    SDL_Delay(pass % 3);  // real time passes unevenly between the passes
    AdvanceFixedFrameTime();
    particles.Update();
  }
  EXPECT_NEAR(particles.GetEmitter()->m_elapsed, 0.160f, 1e-5f);
}

}  // namespace
