// Tests of the easing functions: numbers and names, known values, the Out
// and InOut forms built from In, and the end at one.
#include "base/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using namespace Easing;

TEST(EasingTest, NumbersAndFunctionsConvertBothWays) {
  std::set<TEasingFunction> seen;
  for (int n = 0; n < kEasingCount; ++n) {
    TEasingFunction f = GetEasingFunction(n);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GetEasingNumber(f), n) << GetEasingName(n);
    seen.insert(f);
  }
  EXPECT_EQ(seen.size(), (size_t)kEasingCount);

  EXPECT_EQ(GetEasingFunction(33), &LinearInOut);
  EXPECT_EQ(GetEasingFunction(-1), &LinearInOut);
  EXPECT_EQ(GetEasingNumber(&LinearInOut), 17);
  EXPECT_EQ(GetEasingNumber(nullptr), 0);
  EXPECT_EQ(GetEasingNumber(+[](double x) { return x; }), 0);
}

TEST(EasingTest, TableOrderAndNames) {
  struct Case {
    int number;
    TEasingFunction f;
    const char* name;
  };
  const Case cases[] = {
      {0, &BackIn, "BackIn"},         {2, &BackInOut, "BackInOut"},   {4, &BounceOut, "BounceOut"},
      {6, &CircIn, "CircIn"},         {10, &CubicOut, "CubicOut"},    {14, &ElasticInOut, "ElasticInOut"},
      {15, &LinearIn, "LinearIn"},    {17, &LinearInOut, "LinearInOut"}, {19, &NoneOut, "NoneOut"},
      {21, &QuadIn, "QuadIn"},        {26, &QuartInOut, "QuartInOut"}, {27, &QuintIn, "QuintIn"},
      {31, &SineOut, "SineOut"},      {32, &SineInOut, "SineInOut"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetEasingFunction(c.number), c.f) << c.name;
    EXPECT_EQ(std::string(GetEasingName(c.number)), c.name);
  }
  EXPECT_EQ(GetEasingName(33), nullptr);
  EXPECT_EQ(GetEasingName(-1), nullptr);
}

TEST(EasingTest, KnownValues) {
  struct Case {
    TEasingFunction f;
    double x;
    double expected;
  };
  const Case cases[] = {
      {&BackIn, 0.5, -0.0876975},
      {&BackIn, 1.0, 1.0},
      {&ElasticIn, 1.0, 1.0},
      {&ElasticIn, 0.0, -0.00048828125},  // -2^-10 * sin(-1.075 * 2pi / 0.3), and that sine is 0.5
      {&ElasticOut, 0.0, 0.0},
      {&NoneIn, 0.999, 0.0},
      {&NoneIn, 1.0, 1.0},
      {&NoneOut, 0.5, 0.0},  // not 1 - NoneIn(0.5)
      {&NoneOut, 0.0, 0.0},
      {&NoneInOut, 0.5, 0.0},
      {&NoneInOut, 1.0, 1.0},
      {&BounceOut, 0.2, 7.5625 * 0.04},
      {&BounceOut, 0.5, 0.765625},
      {&BounceOut, 0.8, 7.5625 * (0.8 - 2.25 / 2.75) * (0.8 - 2.25 / 2.75) + 0.9375},
      {&BounceOut, 0.95, 7.5625 * (0.95 - 2.625 / 2.75) * (0.95 - 2.625 / 2.75) + 0.984375},
      {&BounceIn, 0.5, 1.0 - 0.765625},
      {&CircIn, 0.5, 1.0 - std::sqrt(0.75)},
      {&CircOut, 0.5, std::sqrt(0.75)},
      {&CubicIn, 0.5, 0.125},
      {&CubicInOut, 0.25, 0.0625},
      {&CubicInOut, 0.75, 0.9375},
      {&LinearIn, 0.3, 0.3},
      {&LinearOut, 0.3, 0.3},
      {&LinearInOut, 0.3, 0.3},
      {&QuadIn, 0.5, 0.25},
      {&QuadOut, 0.5, 0.75},
      {&QuadInOut, 0.5, 0.5},
      {&QuartIn, 0.5, 0.0625},
      {&QuintIn, 0.5, 0.03125},
      {&SineIn, 0.5, 1.0 - std::cos(3.14159265358979323846 / 4.0)},
      {&SineOut, 1.0, 1.0},
      {&SineInOut, 0.5, 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.f(c.x), c.expected, 1e-9) << GetEasingName(GetEasingNumber(c.f)) << "(" << c.x << ")";
  }
}

TEST(EasingTest, OutAndInOutAreBuiltFromIn) {
  // Every family except None: Out(x) = 1 - In(1 - x), and InOut is half an In
  // over each half, computed in exactly those forms.
  for (int family = 0; family < 11; ++family) {
    if (family == 6) {
      continue;  // None
    }
    TEasingFunction in = GetEasingFunction(family * 3);
    TEasingFunction out = GetEasingFunction(family * 3 + 1);
    TEasingFunction inOut = GetEasingFunction(family * 3 + 2);
    for (double x : {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.9, 1.0}) {
      const char* name = GetEasingName(family * 3);
      EXPECT_EQ(out(x), 1.0 - in(1.0 - x)) << name << " " << x;
      const double expected = x < 0.5 ? 0.5 * in(2.0 * x) : 0.5 * (1.0 - in(1.0 - (2.0 * x - 1.0))) + 0.5;
      EXPECT_EQ(inOut(x), expected) << name << " " << x;
    }
  }
}

TEST(EasingTest, EveryFunctionEndsAtOne) {
  for (int n = 0; n < kEasingCount; ++n) {
    if (n == eElasticOut || n == eElasticInOut) {
      continue;
    }
    EXPECT_NEAR(GetEasingFunction(n)(1.0), 1.0, 1e-12) << GetEasingName(n);
  }
  // No special case at the ends: ElasticIn(0) = -2^-10, so the Out forms
  // built from it overshoot 1 a little (tweens land on their end anyway).
  EXPECT_EQ(ElasticOut(1.0), 1.0 + 0.00048828125);
  EXPECT_EQ(ElasticInOut(1.0), 1.0 + 0.000244140625);
  // Outside 0..1 the curves are not clamped: Circ gives NaN.
  EXPECT_TRUE(std::isnan(CircIn(2.0)));
  EXPECT_LT(BackOut(0.5) , 2.0);
  EXPECT_GT(BackOut(0.8), 1.0);
}

}  // namespace
