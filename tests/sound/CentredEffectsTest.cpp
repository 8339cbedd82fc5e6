// The compressor, distortion, equalizer, auto-wah and ring modulator: their
// centred -3 dB output and the behaviour each is known by.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sound/EffectTestSupport.h"
#include "sound/al/AutowahState.h"
#include "sound/al/CompressorState.h"
#include "sound/al/DistortionState.h"
#include "sound/al/EqualizerState.h"
#include "sound/al/ModulatorState.h"

namespace {

// S appears only in the return type, so callers name it. DeviceUpdate runs before Update, and a
// failed one is recorded without stopping the test.
template <class S>
std::unique_ptr<S> Made(const EffectSlot& slot) {
  auto state = std::make_unique<S>();
  EXPECT_TRUE(state->DeviceUpdate());
  state->Update(slot);
  return state;
}

// The states are held through their common base, so one loop covers all five. 0.70710677 is the
// square root of one half, and the comparison is exact.
TEST(CentredEffectsTest, EveryOneAddsAtMinusThreeDecibelsPerChannel) {
  const std::unique_ptr<TCentredEffectState> states[] = {
      Made<ALcompressorState>(SlotOf(AL_EFFECT_COMPRESSOR)), Made<ALdistortionState>(SlotOf(AL_EFFECT_DISTORTION)),
      Made<ALequalizerState>(SlotOf(AL_EFFECT_EQUALIZER)), Made<ALautowahState>(SlotOf(AL_EFFECT_AUTOWAH)),
      Made<ALmodulatorState>(SlotOf(AL_EFFECT_RING_MODULATOR))};
  for (const auto& state : states) {
    EXPECT_EQ(state->OutputGain(0), 0.70710677f);
    EXPECT_EQ(state->OutputGain(1), 0.70710677f);
  }
}

// The output is interleaved, so input sample i comes out at 2i and 2i + 1. The level may differ by
// rounding, but the two sides must match exactly.
TEST(CentredEffectsTest, AllUnityEqualizerIsAnIdentity) {
  auto eq = Made<ALequalizerState>(SlotOf(AL_EFFECT_EQUALIZER));
  std::vector<float> input(4800);
  for (size_t i = 0; i < input.size(); ++i) input[i] = 0.5f * std::sin(0.3f * static_cast<float>(i));
  const std::vector<float> out = RunStereo(*eq, input);
  for (size_t i = 0; i < input.size(); ++i) {
    ASSERT_NEAR(out[2 * i], 0.70710677f * input[i], 1e-5f) << i;
    ASSERT_EQ(out[2 * i], out[2 * i + 1]);
  }
}

TEST(CentredEffectsTest, DistortionEdgeOneStopsShort) {
  EffectSlot slot = SlotOf(AL_EFFECT_DISTORTION);
  slot.params.distortion.edge = 1.0f;
  auto distortion = Made<ALdistortionState>(slot);
  // A coefficient of 2e / (1 - e) gives 1.98 / 0.01 = 198 at e = 0.99, while e = 1 would divide by
  // zero.
  EXPECT_NEAR(distortion->EdgeCoefficient(), 198.0f, 0.01f);
  EXPECT_EQ(distortion->Attenuation(), 0.05f);
  std::vector<float> input(1000);
  for (size_t i = 0; i < input.size(); ++i) input[i] = std::sin(2.0f * 3.14159265f * 1000.0f * i / 48000.0f);
  const std::vector<float> out = RunStereo(*distortion, input);
  double energy = 0;
  for (float v : out) {
    // The energy check alone would let an infinite sample through, since infinity is also greater
    // than 0.
    ASSERT_TRUE(std::isfinite(v));
    energy += v * v;
  }
  EXPECT_GT(energy, 0.0);
}

TEST(CentredEffectsTest, RingModulatorSquareMutesTheFirstHalfCycle) {
  EffectSlot slot = SlotOf(AL_EFFECT_RING_MODULATOR);
  slot.params.modulator.frequency = 1000.0f;  // 48 samples a cycle
  slot.params.modulator.waveform = AL_RING_MODULATOR_SQUARE;
  slot.params.modulator.highpassCutoff = 0.0f;
  auto modulator = Made<ALmodulatorState>(slot);
  const std::vector<float> out = RunStereo(*modulator, std::vector<float>(96, 1.0f));
  // Half a cycle is 24 samples. The loops leave out the samples next to each edge (23, 24, 47,
  // 48), so a phase step rounded to an integer may shift an edge by one sample.
  for (int i = 0; i < 23; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
  for (int i = 25; i < 47; ++i) ASSERT_NE(out[2 * i], 0.0f) << i;
  for (int i = 49; i < 71; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;

  slot.params.modulator.frequency = 0.0f;
  modulator->Update(slot);
  EXPECT_EQ(modulator->PhaseStep(), 1u) << "frequency 0 still advances";
}

// One state runs through all the steps, so each envelope starts where the last run left it.
// Switched off, it heads for 1 whatever the input: from 0.25 it reaches about 0.354 after 1000
// samples, from 1.5 about 1.448. Both stop short of 1, so the slope itself is measured.
TEST(CentredEffectsTest, CompressorSwitchedOffReturnsToUnityAtItsRates) {
  EffectSlot slot = SlotOf(AL_EFFECT_COMPRESSOR);
  auto compressor = Made<ALcompressorState>(slot);
  RunStereo(*compressor, std::vector<float>(48000, 0.25f));
  EXPECT_NEAR(compressor->Envelope(), 0.25f, 1e-6f) << "follows the level";
  slot.params.compressor.onOff = 0;
  compressor->Update(slot);
  RunStereo(*compressor, std::vector<float>(1000, 0.25f));
  EXPECT_NEAR(compressor->Envelope(), 0.25f + 1000.0f / 9600.0f, 1e-4f) << "rises at 1.04e-4 a sample";

  slot.params.compressor.onOff = 1;
  compressor->Update(slot);
  RunStereo(*compressor, std::vector<float>(48000, 1.5f));
  slot.params.compressor.onOff = 0;
  compressor->Update(slot);
  RunStereo(*compressor, std::vector<float>(1000, 0.0f));
  EXPECT_NEAR(compressor->Envelope(), 1.5f - 1000.0f / 19200.0f, 1e-4f) << "falls at 5.2e-5 a sample";
  const std::vector<float> out = RunStereo(*compressor, std::vector<float>(1, 1.0f));
  // The envelope is read after the extra sample has moved it slightly, which the tolerance
  // absorbs; the expected output is about 0.707 / 1.448 = 0.488.
  EXPECT_NEAR(out[0], 0.70710677f / compressor->Envelope(), 1e-3f) << "still divides by the envelope";
}

// The input peaks at 0.8, a tiny fraction of a peak gain of 31621 but eight times one of 0.1, so
// the same signal tests both ends of the cutoff.
TEST(CentredEffectsTest, AutowahAtTheHighestPeakGainStaysLow) {
  EffectSlot slot = SlotOf(AL_EFFECT_AUTOWAH);
  slot.params.autowah.peakGain = 31621.0f;
  auto autowah = Made<ALautowahState>(slot);
  std::vector<float> input(4800);
  for (size_t i = 0; i < input.size(); ++i) input[i] = 0.8f * std::sin(0.2f * static_cast<float>(i));
  RunStereo(*autowah, input);
  EXPECT_LT(autowah->LastCutoff(), 21.0f);
  EXPECT_GE(autowah->LastCutoff(), 20.0f);

  slot.params.autowah.peakGain = 0.1f;
  autowah->Update(slot);
  RunStereo(*autowah, input);
  EXPECT_GT(autowah->LastCutoff(), 10000.0f) << "the level above the peak opens the filter";
}

}  // namespace
