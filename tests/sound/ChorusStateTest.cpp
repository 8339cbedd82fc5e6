// The chorus and flanger processors: ring sizes, the LFO set-up and the
// delay of a fixed (rate 0) chorus.
#include "sound/al/ChorusState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sound/EffectTestSupport.h"

namespace {

TEST(ChorusStateTest, DefaultsGiveTheDelayAndTheLfo) {
  ALchorusState chorus;
  ASSERT_TRUE(chorus.DeviceUpdate());
  EXPECT_EQ(chorus.BufferLength(), 4096u);
  chorus.Update(SlotOf(AL_EFFECT_CHORUS));
  EXPECT_EQ(chorus.Delay(), 768);
  EXPECT_EQ(chorus.LfoRange(), 43637u);
  EXPECT_EQ(chorus.LfoDisplacement(), 10909u) << "90 degrees";
  EXPECT_FLOAT_EQ(chorus.LfoScale(), 4.0f / 43637.0f);

  ALflangerState flanger;
  ASSERT_TRUE(flanger.DeviceUpdate());
  EXPECT_EQ(flanger.BufferLength(), 1024u);
  flanger.Update(SlotOf(AL_EFFECT_FLANGER));
  EXPECT_EQ(flanger.Delay(), 96);
  EXPECT_EQ(flanger.LfoDisplacement(), 0u);
}

TEST(ChorusStateTest, NegativePhaseStaysWithinTheRangeAndBadWaveformsAreKept) {
  EffectSlot slot = SlotOf(AL_EFFECT_CHORUS);
  slot.params.chorus.phase = -90;
  slot.params.chorus.waveform = AL_CHORUS_WAVEFORM_SINUSOID;
  ALchorusState chorus;
  ASSERT_TRUE(chorus.DeviceUpdate());
  chorus.Update(slot);
  EXPECT_EQ(chorus.LfoDisplacement(), 43637u - 10909u);
  EXPECT_FLOAT_EQ(chorus.LfoScale(), 2.0f * 3.14159265f / 43637.0f);
  slot.params.chorus.waveform = 5;
  chorus.Update(slot);
  EXPECT_EQ(chorus.Waveform(), AL_CHORUS_WAVEFORM_SINUSOID);
}

TEST(ChorusStateTest, RateZeroIsAFixedDelay) {
  EffectSlot slot = SlotOf(AL_EFFECT_CHORUS);
  slot.params.chorus.rate = 0.0f;
  slot.params.chorus.feedback = 0.5f;
  ALchorusState chorus;
  ASSERT_TRUE(chorus.DeviceUpdate());
  chorus.Update(slot);
  EXPECT_EQ(chorus.LfoRange(), 1u);
  EXPECT_EQ(chorus.LfoScale(), 0.0f);
  const std::vector<float> out = RunStereo(chorus, Impulse(2048));
  // The line stores (output + input) x feedback; the triangle at 0 adds no delay.
  for (size_t i = 0; i < 2048; ++i) {
    const float expected = i == 768 ? 0.5f : (i == 1536 ? 0.25f : 0.0f);
    ASSERT_FLOAT_EQ(out[2 * i], expected) << i;
    ASSERT_FLOAT_EQ(out[2 * i + 1], expected) << i;
  }
}

// The right tap runs its LFO a quarter cycle ahead, so the two sides differ;
// an output of one channel takes the left tap alone.
TEST(ChorusStateTest, TapsSoundOnTheirOwnSide) {
  EffectSlot slot = SlotOf(AL_EFFECT_CHORUS);
  slot.params.chorus.rate = 10.0f;
  slot.params.chorus.depth = 1.0f;
  slot.gain = 0.5f;
  ALchorusState stereo, mono;
  ASSERT_TRUE(stereo.DeviceUpdate());
  ASSERT_TRUE(mono.DeviceUpdate());
  stereo.Update(slot);
  mono.Update(slot);
  std::vector<float> input(9600);
  for (size_t i = 0; i < input.size(); ++i) input[i] = std::sin(0.05f * static_cast<float>(i));
  const std::vector<float> out = RunStereo(stereo, input);
  std::vector<float> left(input.size(), 0.0f);
  for (size_t done = 0; done < input.size(); done += 256) {
    mono.Process(std::min<size_t>(256, input.size() - done), input.data() + done, left.data() + done, 1);
  }
  double difference = 0;
  for (size_t i = 0; i < input.size(); ++i) {
    ASSERT_EQ(left[i], out[2 * i]) << i;
    difference += std::fabs(out[2 * i] - out[2 * i + 1]);
  }
  EXPECT_GT(difference, 10.0);
}

}  // namespace
