// The natives of char, the number properties and Math, called through the
// records that bind them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "BindingsFixture.h"

namespace {

// Any ordered comparison with NaN is false, so it shows which operand a native returns when its
// test fails.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(MathNatives, ClampTakesTheUpperBoundFirst) {
  // The last argument picks among overloads of one name, here 0 for int and 1 for float. The
  // function type given must match that overload, because the call is made through it.
  const auto clampInt = NativeAt<int32_t (*)(int32_t, int32_t, int32_t)>("Math", "Clamp", 0);
  const auto clampFloat = NativeAt<float (*)(float, float, float)>("Math", "Clamp", 1);
  // The order is value, upper, lower: 5 is cut to 3, -1 is raised to 0 and 2 stays. NaN is neither
  // above nor below a bound, so it comes back.
  EXPECT_EQ(clampInt(5, 3, 0), 3);
  EXPECT_EQ(clampInt(-1, 3, 0), 0);
  EXPECT_EQ(clampInt(2, 3, 0), 2);
  EXPECT_TRUE(std::isnan(clampFloat(NAN, 3.0f, 0.0f)));
}

TEST(MathNatives, MaxAndMinFollowTheirComparisons) {
  const auto maxDouble = NativeAt<double (*)(double, double)>("Math", "Max", 3);
  const auto minDouble = NativeAt<double (*)(double, double)>("Math", "Min", 3);
  // With NaN on either side Max gives its second operand and Min its first. Swapping the operands
  // or turning the comparison round inside a native changes these results.
  EXPECT_EQ(maxDouble(kNaN, 1.0), 1.0);
  EXPECT_TRUE(std::isnan(maxDouble(1.0, kNaN)));
  EXPECT_TRUE(std::isnan(minDouble(kNaN, 1.0)));
  EXPECT_EQ(minDouble(1.0, kNaN), 1.0);
  EXPECT_EQ((NativeAt<int64_t (*)(int64_t, int64_t)>("Math", "Max", 1)(-5, 3)), 3);
  EXPECT_EQ((NativeAt<int32_t (*)(int32_t, int32_t)>("Math", "Min", 0)(-5, 3)), -5);
}

TEST(MathNatives, RoundingRemaindersSignsAndAbs) {
  const auto roundDouble = NativeAt<double (*)(double)>("Math", "Round", 0);
  const auto roundFloat = NativeAt<float (*)(float)>("Math", "Round", 1);
  // Halves go away from zero; rounding to even would give 2 and -2.
  EXPECT_EQ(roundDouble(2.5), 3.0);
  EXPECT_EQ(roundDouble(-2.5), -3.0);
  EXPECT_EQ(roundFloat(-2.5f), -3.0f);
  const auto remainder = NativeAt<double (*)(double, double)>("Math", "Remainder", 0);
  // The quotient is rounded to the nearest integer, ties to even: 5/2 becomes 2 and leaves 1, 7/2
  // becomes 4 and leaves 7 - 8 = -1. With fmod the second would be 1.
  EXPECT_EQ(remainder(5, 2), 1.0);
  EXPECT_EQ(remainder(7, 2), -1.0);
  const auto signDouble = NativeAt<uint8_t (*)(double)>("Math", "Sign", 1);
  // The result is 1 for positive and 0 for negative, taken from the sign bit: a test for >= 0
  // would give 1 for -0.0.
  EXPECT_EQ(signDouble(-0.0), 0);
  EXPECT_EQ(signDouble(0.0), 1);
  EXPECT_EQ((NativeAt<uint8_t (*)(float)>("Math", "Sign", 0)(-1.0f)), 0);
  // The positive counterpart does not fit in 32 bits, so the value stays as it is.
  EXPECT_EQ((NativeAt<int32_t (*)(int32_t)>("Math", "Abs", 0)(INT32_MIN)), INT32_MIN);
  EXPECT_EQ((NativeAt<int64_t (*)(int64_t)>("Math", "Abs", 1)(-7)), 7);
  EXPECT_EQ((NativeAt<float (*)(float)>("Math", "Abs", 2)(-0.0f)), 0.0f);
  // Since -0.0 == 0.0, an equality check cannot see the sign; signbit does.
  EXPECT_FALSE(std::signbit(NativeAt<double (*)(double)>("Math", "Abs", 3)(-0.0)));
  EXPECT_EQ((NativeAt<double (*)(double)>("Math", "Truncate", 0)(-2.7)), -2.0);
  EXPECT_FLOAT_EQ((NativeAt<float (*)(float)>("Math", "Sqrt", 1)(16.0f)), 4.0f);
  EXPECT_DOUBLE_EQ((NativeAt<double (*)(double, double)>("Math", "Pow", 0)(2.0, 10.0)), 1024.0);
}

TEST(MathNatives, LerpAndRangeMaps) {
  const auto lerp = NativeAt<float (*)(float, float, float)>("Math", "Lerp", 0);
  EXPECT_FLOAT_EQ(lerp(0.0f, 10.0f, 0.25f), 2.5f);
  EXPECT_DOUBLE_EQ((NativeAt<double (*)(double, double, double)>("Math", "Lerp", 1)(2.0, 4.0, 0.5)), 3.0);
  // This overload works on pairs of floats by address, with the result storage first. Each
  // component is blended alone: 0 to 10 gives 5, 10 to 20 gives 15.
  float a[2] = {0, 10}, b[2] = {10, 20}, out[2] = {};
  NativeAt<void (*)(void*, const void*, const void*, float)>("Math", "Lerp", 2)(out, a, b, 0.5f);
  EXPECT_FLOAT_EQ(out[0], 5.0f);
  EXPECT_FLOAT_EQ(out[1], 15.0f);
  const auto clamped = NativeAt<float (*)(float, float, float, float, float)>("Math", "MapRangeClamped");
  const auto unclamped = NativeAt<float (*)(float, float, float, float, float)>("Math", "MapRangeUmclamped");
  // The arguments are the value, the source range and the target range. 15 in 0..10 is t = 1.5,
  // cut to 1 for 100 here and kept for 150 in the unclamped form.
  EXPECT_FLOAT_EQ(clamped(15.0f, 0.0f, 10.0f, 0.0f, 100.0f), 100.0f);
  EXPECT_FLOAT_EQ(clamped(-5.0f, 0.0f, 10.0f, 0.0f, 100.0f), 0.0f);
  EXPECT_FLOAT_EQ(unclamped(15.0f, 0.0f, 10.0f, 0.0f, 100.0f), 150.0f);
  // An empty range: t is NaN, fminf makes it 1, the result is toEnd.
  EXPECT_FLOAT_EQ(clamped(3.0f, 3.0f, 3.0f, 10.0f, 20.0f), 20.0f);
  EXPECT_FLOAT_EQ((NativeAt<float (*)(float, float, float)>("Math", "NormalizeToRange")(5.0f, 0.0f, 20.0f)), 0.25f);
}

TEST(NumberNatives, PropertiesAndChars) {
  float pi = GetterOf<float (*)()>("Math", "Pi")();
  // Comparing the bits pins the exact float, with no tolerance.
  uint32_t bits = 0;
  std::memcpy(&bits, &pi, sizeof bits);
  EXPECT_EQ(bits, 0x40490FDBu);
  EXPECT_EQ(GetterOf<int32_t (*)(float)>("float", "Bits")(1.0f), 0x3F800000);
  EXPECT_EQ(GetterOf<int32_t (*)()>("int", "MaxValue")(), INT32_MAX);
  EXPECT_EQ(GetterOf<int32_t (*)()>("int", "MinValue")(), INT32_MIN);
  EXPECT_EQ(GetterOf<int64_t (*)()>("long", "MinValue")(), INT64_MIN);
  EXPECT_EQ(GetterOf<int32_t (*)(int32_t)>("char", "Int")(0x20AC), 0x20AC);

  const auto toString = NativeAt<void (*)(void*, int32_t)>("char", "ToString");
  struct TCase {
    // The unit is read as UTF-16 and the text is UTF-8, so 0x20AC becomes three bytes. A lone
    // surrogate such as 0xD800 and the zero unit both give empty text, and 0x1004A is cut to
    // 0x004A, which is J.
    int32_t unit;
    const char* text;
  } const cases[] = {{0x20AC, "\xE2\x82\xAC"}, {'A', "A"}, {0xE9, "\xC3\xA9"}, {0xD800, ""}, {0, ""},
                     {0x1004A, "J"}};  // only the low 16 bits count
  for (const TCase& test : cases) {
    TStringResult result;
    toString(result.Raw(), test.unit);
    EXPECT_EQ(result.Text(), test.text) << test.unit;
  }
  EXPECT_EQ((NativeAt<int32_t (*)()>("char", "Init", 0)()), 0);
  EXPECT_EQ((NativeAt<int32_t (*)(int32_t, int32_t)>("char", "Add")(0x41, 1)), 0x42);
  EXPECT_EQ((NativeAt<uint8_t (*)(int32_t, int32_t)>("char", "Neq")(1, 1)), 0);
}

}  // namespace
