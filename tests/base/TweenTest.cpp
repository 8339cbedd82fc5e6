// Tests of TTween: the duration rule, the exact end value, easing, looping
// and ping-pong.
#include "base/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(TTweenTest, DurationOfZeroOrLessBecomesOne) {
  // NaN compares false with everything, so a plain "d <= 0" test would let it through and the
  // progress would become NaN as well.
  for (double d : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    TTween t(0, 10, d, &Easing::LinearIn);
    EXPECT_EQ(t.duration, 1.0) << d;
    EXPECT_EQ(t.elapsed, 0.0);
    EXPECT_FALSE(t.IsFinished());
  }
  EXPECT_EQ(TTween(0, 10, 250, &Easing::LinearIn).duration, 250.0);
}

TEST(TTweenTest, LargeStepEndsExactlyOnTheEndValueForEveryEasing) {
  for (int n = 0; n < kEasingCount; ++n) {
    TTween t(-3.0, 17.0, 100.0, GetEasingFunction(n));
    t.Advance(40.0f);
    // 40 + 1000 runs far past 100, so elapsed is cut to the duration. The value is compared
    // exactly: it must be the end value itself, whatever rounding the easing formula leaves at its
    // end.
    t.Advance(1000.0f);
    EXPECT_EQ(t.elapsed, 100.0) << GetEasingName(n);
    EXPECT_EQ(t.value, 17.0) << GetEasingName(n);
    EXPECT_TRUE(t.IsFinished());
    // Further steps add nothing.
    t.Advance(10.0f);
    EXPECT_EQ(t.elapsed, 100.0);
    EXPECT_EQ(t.value, 17.0);
  }
}

TEST(TTweenTest, ValueFollowsTheEasing) {
  TTween t(10.0, 20.0, 100.0, &Easing::QuadIn);
  t.Advance(50.0f);
  // Half the time gives 0.5 * 0.5 = 0.25 of the way, and 10 + 0.25 * 10 = 12.5.
  EXPECT_DOUBLE_EQ(t.value, 12.5);
  EXPECT_FALSE(t.IsFinished());
}

TEST(TTweenTest, PingPongSwapsEndsAtEachRestart) {
  TTween t(0.0, 10.0, 100.0, &Easing::LinearIn, TTweenFlags::Loop | TTweenFlags::PingPong);
  t.Advance(60.0f);
  EXPECT_DOUBLE_EQ(t.value, 6.0);
  t.Advance(60.0f);  // cut to the 40 left
  // The value still shows the end just reached, although from and to are already swapped for the
  // way back.
  EXPECT_DOUBLE_EQ(t.value, 10.0);
  EXPECT_EQ(t.from, 10.0);
  EXPECT_EQ(t.to, 0.0);
  EXPECT_EQ(t.elapsed, 0.0);
  EXPECT_FALSE(t.IsFinished());
  t.Advance(25.0f);
  // A quarter of the way from 10 down to 0.
  EXPECT_DOUBLE_EQ(t.value, 7.5);
  // 75 were left, and the 25 too many are dropped instead of being carried into the next round.
  t.Advance(100.0f);
  EXPECT_DOUBLE_EQ(t.value, 0.0);
  EXPECT_EQ(t.from, 0.0);
  EXPECT_EQ(t.to, 10.0);
}

TEST(TTweenTest, LoopWithoutPingPongRestartsFromTheStart) {
  TTween t(0.0, 10.0, 100.0, &Easing::LinearIn, TTweenFlags::Loop);
  // The step passes the end by 50. The value stops on 10 for this step and elapsed restarts at 0,
  // not at 50, so a long frame does not skip into the next round.
  t.Advance(150.0f);
  EXPECT_DOUBLE_EQ(t.value, 10.0);
  EXPECT_EQ(t.from, 0.0);
  EXPECT_EQ(t.elapsed, 0.0);
  EXPECT_FALSE(t.IsFinished());
  t.Advance(30.0f);
  // 30 of 100 counted from the restart gives 3. Had the surplus 50 been kept, this would be 8.
  EXPECT_DOUBLE_EQ(t.value, 3.0);

  // Ping-pong alone does nothing without loop.
  TTween once(0.0, 10.0, 100.0, &Easing::LinearIn, TTweenFlags::PingPong);
  once.Advance(200.0f);
  EXPECT_TRUE(once.IsFinished());
  EXPECT_EQ(once.from, 0.0);
}

TEST(TTweenTest, MissingEasingActsAsLinearInOut) {
  TTween t(0.0, 10.0, 100.0, nullptr);
  EXPECT_EQ(t.easing, &Easing::LinearInOut);
  // The constructor has already replaced the null, so clearing the public field again checks that
  // Advance copes with a null easing by itself.
  t.easing = nullptr;
  t.Advance(50.0f);
  EXPECT_DOUBLE_EQ(t.value, 5.0);
}

}  // namespace
