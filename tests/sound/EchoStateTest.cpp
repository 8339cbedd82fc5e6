// The echo processor: its ring, the taps and their panning by the spread, and
// the damping filter.
#include "sound/al/EchoState.h"

#include <gtest/gtest.h>

#include "sound/EffectTestSupport.h"

namespace {

// Checks the delays by sending one impulse through an echo state and finding the frame where each
// channel first sounds, and the damping from the filter's coefficients alone. Each state goes
// through DeviceUpdate and then Update before its taps, filter or output are read.
int FirstNonZero(const std::vector<float>& stereo, int channel) {
  for (size_t i = 0; i < stereo.size() / 2; ++i) {
    if (stereo[2 * i + channel] != 0.0f) return static_cast<int>(i);
  }
  return -1;
}

TEST(EchoStateTest, SpreadPansTheTwoTapsApart) {
  ALechoState echo;
  ASSERT_TRUE(echo.DeviceUpdate());
  EXPECT_EQ(echo.BufferLength(), 32768u);
  echo.Update(SlotOf(AL_EFFECT_ECHO));
  // The default delay of 0.1 s is 4800 samples at 48 kHz, plus the one sample that even a zero
  // delay keeps; the second tap lies another 4800 behind.
  EXPECT_EQ(echo.Tap(0), 4801);
  EXPECT_EQ(echo.Tap(1), 9601);
  std::vector<float> out = RunStereo(echo, Impulse(12000));
  EXPECT_EQ(FirstNonZero(out, 1), 4801) << "spread -1: the first tap on the right";
  EXPECT_EQ(FirstNonZero(out, 0), 9601) << "the second on the left";

  EffectSlot centred = SlotOf(AL_EFFECT_ECHO);
  centred.params.echo.spread = 0.0f;
  // A second state, since the first one has already been fed an impulse.
  ALechoState both;
  ASSERT_TRUE(both.DeviceUpdate());
  both.Update(centred);
  out = RunStereo(both, Impulse(12000));
  EXPECT_EQ(FirstNonZero(out, 0), 4801);
  EXPECT_EQ(FirstNonZero(out, 1), 4801);
  EXPECT_EQ(out[2 * 4801], out[2 * 4801 + 1]);
  EXPECT_FLOAT_EQ(out[2 * 4801] * 2.0f, 0.5f * both.DampingFilter().b0) << "half of the fed-back impulse";
}

TEST(EchoStateTest, DampingAndZeroDelay) {
  EffectSlot slot = SlotOf(AL_EFFECT_ECHO);
  slot.params.echo.damping = 0.0f;
  slot.params.echo.delay = 0.0f;
  ALechoState echo;
  ASSERT_TRUE(echo.DeviceUpdate());
  echo.Update(slot);
  EXPECT_EQ(echo.Tap(0), 1) << "a delay of 0 still delays by one sample";
  // Damping 0: a flat filter, its numerator equal to its denominator.
  EXPECT_NEAR(echo.DampingFilter().b0, 1.0f, 1e-6f);
  EXPECT_NEAR(echo.DampingFilter().b1, echo.DampingFilter().a1, 1e-6f);
  EXPECT_NEAR(echo.DampingFilter().b2, echo.DampingFilter().a2, 1e-6f);

  slot.params.echo.damping = 0.99f;
  echo.Update(slot);
  // A shelf of gain 0.01 reaches 0.0001 at the Nyquist frequency.
  const BiquadFilter& f = echo.DampingFilter();
  // At Nyquist z^-1 is -1, so the odd coefficients change sign; the leading 1 is the normalised
  // a0.
  const float nyquist = (f.b0 - f.b1 + f.b2) / (1.0f - f.a1 + f.a2);
  EXPECT_NEAR(nyquist, 0.01f * 0.01f, 1e-5f);
}

}  // namespace
