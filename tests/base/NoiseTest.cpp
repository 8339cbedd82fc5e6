// Tests of the noise functions scripts use: zeros at integers, period and range.

#include "base/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

// A script's coordinates beyond the int range are whole multiples of 256:
// there classic and one-dimensional simplex noise are 0, and along another
// axis each gives what the largest coordinate inside the range of the same
// sign gives (2^31 - 256 above 0, -2^31 + 256 below). Infinities and NaN
// give NaN. Simplex noise in two dimensions is 0 where its skewed place
// leaves the int range, and stays within its range where two corners near
// the range's end add up beyond it.
TEST(NoiseTest, CoordinatesBeyondTheIntRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float top = 2147483392.0f, bottom = -2147483392.0f;
  for (const float x : {3e9f, -3e9f, 2147483648.0f, -2147483648.0f, 1e30f, -1e30f, 3.4e38f, -3.4e38f}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(ClassicNoise1(x), 0.0f);
    EXPECT_EQ(SimplexNoise1(x), 0.0f);
    const float inside = x > 0 ? top : bottom;
    EXPECT_EQ(ClassicNoise2(0.5f, x), ClassicNoise2(0.5f, inside));
    EXPECT_EQ(ClassicNoise3(0.25f, 0.5f, x), ClassicNoise3(0.25f, 0.5f, inside));
    EXPECT_EQ(ClassicNoise4(x, 0.25f, 0.5f, 0.75f), ClassicNoise4(inside, 0.25f, 0.5f, 0.75f));
    EXPECT_EQ(SimplexNoise2(x, 0.25f), 0.0f);
    EXPECT_EQ(SimplexNoise2(0.25f, x), 0.0f);
  }
  // The cell above 0 of the largest inside is the one of 256.
  EXPECT_EQ(ClassicNoise2(0.5f, 1e30f), ClassicNoise2(0.5f, 256.0f));
  EXPECT_NE(ClassicNoise2(0.5f, 1e30f), 0.0f);
  for (const float x : {nan, inf, -inf}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(std::isnan(ClassicNoise1(x)));
    EXPECT_TRUE(std::isnan(ClassicNoise2(0.5f, x)));
    EXPECT_TRUE(std::isnan(ClassicNoise3(x, 0.5f, 0.5f)));
    EXPECT_TRUE(std::isnan(ClassicNoise4(0.5f, 0.5f, 0.5f, x)));
    EXPECT_TRUE(std::isnan(SimplexNoise1(x)));
    EXPECT_TRUE(std::isnan(SimplexNoise2(x, 0.5f)));
    EXPECT_TRUE(std::isnan(SimplexNoise2(0.5f, x)));
  }
  for (const float x : {1.2e9f, -1.2e9f}) {
    const float v = SimplexNoise2(x, x);
    EXPECT_TRUE(std::isfinite(v)) << x;
    EXPECT_LT(std::fabs(v), 1.1f) << x;
  }
}

}  // namespace
