// The number and text conversions that the project formats share.
#include "files/TextConversions.h"

#include <gtest/gtest.h>

namespace {

TEST(TextConversionsTest, NumbersAndRanges) {
  EXPECT_EQ(IntToWString(-5), u"-5");
  EXPECT_EQ(UIntToWString(4000000000u), u"4000000000");
  const char text[] = "2.5xyz";
  EXPECT_FLOAT_EQ(RangeToFloat(text, text + 3), 2.5f);
  EXPECT_EQ(RangeToFloat(text, text), 0.0f);
  const char digits[] = "123456";
  EXPECT_EQ(RangeToUInt(digits, digits + 3), 123u);
  EXPECT_EQ(RangeToWString(digits, digits + 2), u"12");
  EXPECT_EQ(StringRefToWString(nullptr, 4), u"");
}

}  // namespace
