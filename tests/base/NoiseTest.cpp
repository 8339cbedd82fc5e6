// Tests of the noise functions scripts use: zeros at integers, period and range.

#include "base/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NoiseTest, ZeroAtIntegers) {
  for (float x : {0.0f, 3.0f, -2.0f, 255.0f}) {
    EXPECT_EQ(ClassicNoise1(x), 0.0f) << x;
    EXPECT_EQ(ClassicNoise2(x, 1.0f), 0.0f) << x;
    EXPECT_EQ(ClassicNoise3(x, -1.0f, 2.0f), 0.0f) << x;
    EXPECT_EQ(ClassicNoise4(x, 0.0f, 5.0f, -7.0f), 0.0f) << x;
    EXPECT_EQ(SimplexNoise1(x), 0.0f) << x;
  }
  EXPECT_EQ(SimplexNoise2(0.0f, 0.0f), 0.0f);
}

TEST(NoiseTest, PeriodAndRange) {
  float largest = 0.0f;
  bool nonZero = false;
  for (int i = 0; i < 400; ++i) {
    const float x = 0.37f * static_cast<float>(i) - 50.0f;
    const float y = 0.71f * static_cast<float>(i % 37);
    EXPECT_NEAR(ClassicNoise1(x), ClassicNoise1(x + 256.0f), 1e-4f);
    EXPECT_NEAR(ClassicNoise2(x, y), ClassicNoise2(x, y + 256.0f), 1e-4f);
    const float values[] = {ClassicNoise1(x),          ClassicNoise2(x, y),          ClassicNoise3(x, y, 0.5f),
                            ClassicNoise4(x, y, 0.5f, 1.3f), SimplexNoise1(x),       SimplexNoise2(x, y)};
    for (float v : values) {
      largest = std::max(largest, std::fabs(v));
      nonZero = nonZero || v != 0.0f;
    }
  }
  EXPECT_TRUE(nonZero);
  EXPECT_LT(largest, 1.1f);
}

}  // namespace
