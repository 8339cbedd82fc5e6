// The saturating conversions: truncation toward zero inside the int range,
// its nearest end outside it, 0 for NaN.
#include "base/NumberCast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Pins two conversions to int32_t at inputs where a plain cast would be undefined or would wrap.
// Each test walks a table of inputs and expected results, with values just inside, at and just
// outside both ends of the range, and prints the input that failed.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// -2147483648.9 reaches kMin by truncation, -2147483649.0 by saturation, so both ways have to meet
// there.
TEST(NumberCastTest, FloatsTruncateTowardZeroAndSaturateAtTheEnds) {
  struct TCase {
    double value;
    int32_t expected;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {2147483646.9, 2147483646},
      {2147483647.0, kMax},
      {2147483647.9, kMax},
      {2147483648.0, kMax},
      {1e19, kMax},
      {std::numeric_limits<double>::infinity(), kMax},
      {-2147483647.9, -2147483647},
      {-2147483648.0, kMin},
      {-2147483648.9, kMin},
      {-2147483649.0, kMin},
      {-1e19, kMin},
      {-std::numeric_limits<double>::infinity(), kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {-std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(SaturatingFloatToInt(c.value), c.expected) << c.value;
  // A float argument widens to the same value.
  EXPECT_EQ(SaturatingFloatToInt(1e19f), kMax);
  EXPECT_EQ(SaturatingFloatToInt(-100.7f), -100);
}

// The subtraction in the table is the widest difference of two ints, 4294967295; cut to its low 32
// bits it would be -1, but it has to become kMax.
TEST(NumberCastTest, SixtyFourBitValuesSaturateAtTheEnds) {
  struct TCase {
    int64_t value;
    int32_t expected;
  } cases[] = {
      {0, 0},
      {-5, -5},
      {2147483647, kMax},
      {2147483648, kMax},
      {int64_t{2147483647} - int64_t{-2147483647 - 1}, kMax},
      {std::numeric_limits<int64_t>::max(), kMax},
      {-2147483648, kMin},
      {-2147483649, kMin},
      {std::numeric_limits<int64_t>::min(), kMin},
  };
  for (const TCase& c : cases) EXPECT_EQ(SaturatingToInt(c.value), c.expected) << c.value;
}

}  // namespace
