// The reverb processor: line sizes and delays, coefficient corner cases, the
// panning of the lines and the decay time of an impulse's tail.
#include "sound/al/ReverbState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "sound/EffectTestSupport.h"

namespace {

// Builds a ready processor: DeviceUpdate must come first, as it provides the delay lines, and
// Update then derives delays and coefficients from the slot's parameters.
std::unique_ptr<ALreverbState> Made(const EffectSlot& slot) {
  auto state = std::make_unique<ALreverbState>();
  EXPECT_TRUE(state->DeviceUpdate());
  state->Update(slot);
  return state;
}

TEST(ReverbStateTest, LinesAndDelaysFollowTheDensity) {
  EffectSlot slot = SlotOf(AL_EFFECT_REVERB);
  ALreverbState state;
  ASSERT_TRUE(state.DeviceUpdate());
  EXPECT_EQ(state.LineFloats(), 127360u);
  state.Update(slot);
  EXPECT_FALSE(state.IsEaxMode());
  const uint32_t dense[4] = {5064, 7464, 11064, 16320};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(state.LateDelay(k), dense[k]) << k;
  // The taps come to about 15, 30 and 60 percent of the first late delay: 5064 x 0.15 = 759.6,
  // rounded to 760, then 1519 and 3038.
  EXPECT_EQ(state.DecorrelatorTap(0), 760u);
  EXPECT_EQ(state.DecorrelatorTap(1), 1519u);
  EXPECT_EQ(state.DecorrelatorTap(2), 3038u);

  slot.params.reverb.density = 0.0f;
  state.Update(slot);
  // At density 0 each delay is a fifth of the dense one, rounded to the nearest sample: 5064 / 5 =
  // 1012.8 gives 1013. Update alone changes the delays.
  const uint32_t sparse[4] = {1013, 1493, 2213, 3264};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(state.LateDelay(k), sparse[k]) << k;

  // A second DeviceUpdate keeps the block and clears it.
  EXPECT_TRUE(state.DeviceUpdate());
  EXPECT_EQ(state.LineFloats(), 127360u);
}

TEST(ReverbStateTest, CoefficientCornerCases) {
  EffectSlot slot = SlotOf(AL_EFFECT_REVERB);
  slot.params.reverb.diffusion = 0.0f;
  slot.params.reverb.decayHFRatio = 1.0f;
  slot.params.reverb.decayHFLimit = 0;
  auto made = Made(slot);
  ALreverbState& state = *made;
  // Zero diffusion must give exact zeros and not merely small values, hence no tolerance.
  EXPECT_EQ(state.LateMixCoefficient(), 0.0f);
  EXPECT_EQ(state.LateAllPassFeed(), 0.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(state.LateDamping(k), 0.0f) << "HF ratio 1: no damping";

  slot.params.reverb.decayHFRatio = 0.5f;
  state.Update(slot);
  for (int k = 0; k < 4; ++k) {
    EXPECT_GT(state.LateDamping(k), 0.0f);
    EXPECT_LE(state.LateDamping(k), 0.98f);
  }

  // The input shelf of a standard reverb sits at its fixed 5000 Hz reference.
  BiquadFilter expected{};
  const float g = 0.89f;
  // Builds the expected filter through the same functions from the same float inputs, so the
  // coefficients can be compared exactly. The frequency is passed as a fraction of the 48000 Hz
  // mix rate.
  BiquadSetParams(expected, kBiquadHighShelf, g, 5000.0f / 48000.0f, RcpQFromSlope(g, 0.75f));
  EXPECT_EQ(state.InputHighShelf().b0, expected.b0);
  EXPECT_EQ(state.InputHighShelf().a1, expected.a1);
}

TEST(ReverbStateTest, ZeroPanPlacesTheLinesAtTheirBaseAngles) {
  EffectSlot slot = SlotOf(AL_EFFECT_EAXREVERB);
  auto made = Made(slot);
  ALreverbState& state = *made;
  EXPECT_TRUE(state.IsEaxMode());
  // Early lines at 0, -90, 90 and 180 degrees.
  const float early[4][2] = {{0.5f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}};
  // Gain 0 is left and 1 is right. Left is (1 - sin) / 2 of the angle and right (1 + sin) / 2, so
  // -90 degrees is all left, while 0 and 180 degrees both lie in the middle.
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(state.EarlyPanGain(k, 0), early[k][0], 1e-6f) << k;
    EXPECT_NEAR(state.EarlyPanGain(k, 1), early[k][1], 1e-6f) << k;
  }
  // Late lines at 45, -45, 135 and -135 degrees.
  const float s = std::sqrt(0.5f);
  // The sines of the four angles. At 45 degrees this gives 0.5 - 0.354 = 0.146 on the left and
  // 0.854 on the right.
  const float late[4] = {s, -s, s, -s};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(state.LatePanGain(k, 0), 0.5f - 0.5f * late[k], 1e-6f) << k;
    EXPECT_NEAR(state.LatePanGain(k, 1), 0.5f + 0.5f * late[k], 1e-6f) << k;
  }
  // A pan to the right moves the late sound there.
  slot.params.reverb.lateReverbPan[0] = 1.0f;
  state.Update(slot);
  float left = 0, right = 0;
  for (int k = 0; k < 4; ++k) {
    left += state.LatePanGain(k, 0);
    right += state.LatePanGain(k, 1);
  }
  // Without a pan both sums are 2, as the sines cancel out, so a lead of more than 1 needs a real
  // shift.
  EXPECT_GT(right, left + 1.0f);
}

// Schroeder's backward integration of the squared response: the decay rate
// between -5 and -35 dB, extrapolated to 60 dB.
double DecayTimeOf(const std::vector<float>& stereo) {
  // One element more than there are frames: the last stays 0 and starts the backward sum, so
  // tail[i] is the energy of both channels from frame i to the end.
  std::vector<double> tail(stereo.size() / 2 + 1, 0.0);
  for (size_t i = stereo.size() / 2; i-- > 0;) {
    tail[i] = tail[i + 1] + stereo[2 * i] * stereo[2 * i] + stereo[2 * i + 1] * stereo[2 * i + 1];
  }
  // -1 means not reached yet. A tail that never falls by 35 dB leaves t35 there, and the negative
  // result fails the caller's check.
  double t5 = -1, t35 = -1;
  for (size_t i = 0; i < tail.size() - 1; ++i) {
    const double db = 10.0 * std::log10(tail[i] / tail[0]);
    if (t5 < 0 && db <= -5.0) t5 = i / 48000.0;
    if (t35 < 0 && db <= -35.0) t35 = i / 48000.0;
  }
  // The two points are 30 dB apart, so twice their distance is the time for 60 dB.
  return (t35 - t5) * 2.0;
}

TEST(ReverbStateTest, ImpulseTailFallsSixtyDecibelsInTheDecayTime) {
  for (ALenum type : {AL_EFFECT_REVERB, AL_EFFECT_EAXREVERB}) {
    for (float decay : {0.5f, 1.49f}) {
      EffectSlot slot = SlotOf(type);
      slot.params.reverb.decayTime = decay;
      // Without extra damping of the high frequencies the whole band decays at the one rate that
      // decayTime sets.
      slot.params.reverb.decayHFRatio = 1.0f;
      auto made = Made(slot);
      ALreverbState& state = *made;
      // Runs for three decay times, 72000 frames for 0.5 s, so that cutting off the response
      // hardly bends the curve above -35 dB.
      const std::vector<float> out = RunStereo(state, Impulse(static_cast<size_t>(decay * 3.0f * 48000.0f)));
      const double measured = DecayTimeOf(out);
      EXPECT_NEAR(measured, decay, decay * 0.2) << "type " << type << " decay " << decay;
    }
  }
}

TEST(ReverbStateTest, ParameterChangesKeepTheTail) {
  EffectSlot slot = SlotOf(AL_EFFECT_REVERB);
  auto made = Made(slot);
  ALreverbState& state = *made;
  std::vector<float> out = RunStereo(state, Impulse(9600));
  slot.params.reverb.gain = 0.5f;
  state.Update(slot);
  // The input is now silence, so any energy in the output comes from what the delay lines still
  // held across the Update. Had it cleared them, the sum would be 0.
  out = RunStereo(state, std::vector<float>(2560, 0.0f));
  double energy = 0;
  for (float v : out) energy += v * v;
  EXPECT_GT(energy, 1e-6);
}

}  // namespace
