// Tests of the fast arctangent: its distance from atan2, the axes and the
// origin, and the polynomial on the unit range.
#include "base/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FastAtan2Test, FollowsAtan2WithinFiveThousandths) {
  // Every direction around the circle, at several lengths, including the
  // octant borders where the ratio's divisor switches.
  for (int step = 0; step < 720; ++step) {
    double angle = -M_PI + step * (M_PI / 360.0);
    for (float length : {0.001f, 1.0f, 1000.0f}) {
      float x = static_cast<float>(std::cos(angle)) * length;
      float y = static_cast<float>(std::sin(angle)) * length;
      EXPECT_NEAR(FastAtan2(y, x), std::atan2(y, x), 0.005) << "x=" << x << " y=" << y;
    }
  }
}

TEST(FastAtan2Test, AxesAndOrigin) {
  struct Case {
    float y, x, expected;
  } cases[] = {
      {0.0f, 0.0f, 0.0f},
      {1.0f, 0.0f, static_cast<float>(M_PI / 2)},
      {-1.0f, 0.0f, static_cast<float>(-M_PI / 2)},
      {0.0f, 5.0f, 0.0f},
      {0.0f, -5.0f, static_cast<float>(M_PI)},
      {-0.0f, -5.0f, static_cast<float>(-M_PI)},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(FastAtan2(c.y, c.x), c.expected) << c.y << "," << c.x;
}

TEST(FastAtan2Test, UnitPolynomial) {
  EXPECT_FLOAT_EQ(FastAtanUnit(0.0f), 0.0f);
  EXPECT_NEAR(FastAtanUnit(1.0f), 0.78044615f, 1e-6);
  EXPECT_FLOAT_EQ(FastAtanUnit(-0.5f), -FastAtanUnit(0.5f));
}

}  // namespace
