// DateTime: constructors that normalise, parsing with formats, Diff and the
// locale that a parse cannot build. The tests run with TZ=UTC.

#include <clocale>

#include "LibraryTestSupport.h"
#include "nemra/runtime/library/DateNatives.h"

namespace {

using DateNatives = TLibraryTest;

// Years are stored as offsets from 1900 and months from 0. 2024 is a leap year, so February 30 is
// one day past the 29th and becomes March 1: year 124, month 2, yearDay 60 (31 + 29, counted from
// 0).
TEST_F(DateNatives, InitNormalisesThroughMktime) {
  TScriptDateTime value;
  DateTimeInitDate(&value, 2024, 2, 30);
  EXPECT_EQ(value.year, 124);
  EXPECT_EQ(value.month, 2);
  EXPECT_EQ(value.day, 1);
  EXPECT_EQ(value.hours, 0);
  EXPECT_EQ(value.weekDay, 5);  // a Friday
  EXPECT_EQ(value.yearDay, 60);
  EXPECT_EQ(value.time, 1709251200);

  TScriptDateTime full;
  // Second 60 carries through all the fields: 23:59:60 on December 31, 2023 is 00:00:00 on January
  // 1, 2024, so minute, hour, day, month and year change together.
  DateTimeInitFull(&full, 2023, 12, 31, 23, 59, 60);
  EXPECT_EQ(full.year, 124);
  EXPECT_EQ(full.month, 0);
  EXPECT_EQ(full.day, 1);
  EXPECT_EQ(full.minutes, 0);
  EXPECT_EQ(full.time, 1704067200);

  TScriptDateTime zero;
  DateTimeInit(&zero);
  EXPECT_EQ(zero.year, -1) << "day 0 of January 1900 is the last of 1899";
  EXPECT_EQ(zero.month, 11);
  EXPECT_EQ(zero.day, 31);
}

TEST_F(DateNatives, ParseReadsTheDefaultAndOtherFormats) {
  TStr text("2023/12/24 18:30:05");
  TScriptDateTime value;
  DateTimeParse(&value, text.get());
  EXPECT_EQ(value.year, 123);
  EXPECT_EQ(value.month, 11);
  EXPECT_EQ(value.day, 24);
  EXPECT_EQ(value.hours, 18);
  EXPECT_EQ(value.minutes, 30);
  EXPECT_EQ(value.seconds, 5);
  EXPECT_EQ(value.weekDay, 0);
  EXPECT_EQ(value.time, 1703442605);

  TStr dayFirst("24/12/2023");
  TStr format("%d/%m/%Y");
  TScriptDateTime parsed;
  EXPECT_TRUE(DateTimeTryParse(dayFirst.get(), format.get(), &parsed));
  EXPECT_EQ(parsed.day, 24);
  EXPECT_EQ(parsed.month, 11);

  // The try form reports a mismatch by returning false, where DateTimeParse has no result to test.
  TStr bad("x");
  TStr year("%Y");
  TScriptDateTime untouched;
  EXPECT_FALSE(DateTimeTryParse(bad.get(), year.get(), &untouched));

  // The text ends before the day, yet the value is still normalised. Month 7 is stored as 6 with
  // day 0, which steps back to June 30.
  TStr partial("2023/07");
  TScriptDateTime fields;
  DateTimeParse(&fields, partial.get());
  EXPECT_EQ(fields.year, 123) << "fields read before the mismatch stay";
  EXPECT_EQ(fields.month, 5) << "July, day 0: the last of June";
  EXPECT_EQ(fields.day, 30);
}

TEST_F(DateNatives, DiffIsTheSecondsBetweenAndZeroForBadTimes) {
  TScriptDateTime a;
  TScriptDateTime b;
  DateTimeInitFull(&a, 2020, 5, 1, 10, 0, 0);
  DateTimeInitFull(&b, 2020, 5, 1, 10, 1, 0);
  // Diff is its first argument minus its second, so swapping them flips the sign.
  EXPECT_EQ(DateTimeDiff(&b, &a), 60.0);
  EXPECT_EQ(DateTimeDiff(&a, &b), -60.0);
  // A time before 1970 is a negative count of seconds, which Diff treats as bad: it yields 0.0
  // although the two dates are sixty years apart.
  TScriptDateTime before1970;
  DateTimeInitDate(&before1970, 1960, 1, 1);
  EXPECT_LT(before1970.time, 0);
  EXPECT_EQ(DateTimeDiff(&a, &before1970), 0.0);
}

TEST_F(DateNatives, ALocaleThatCannotBeBuiltEndsTheParse) {
  TScriptDateTime value;
  // The text fits the format here, so BadLocale can come from the locale alone. The same text and
  // format match under "C".
  EXPECT_EQ(ParseDateText("2023/12/24", "%Y/%m/%d", "no_such_locale.NOPE", value), TParse::BadLocale);
  EXPECT_EQ(ParseDateText("2023/12/24", "%Y/%m/%d", "C", value), TParse::Matched);
  EXPECT_EQ(value.day, 24);
  // The natives read the process's locale, which C here always is.
  TStr text("2023/12/24 18:30:05");
  EXPECT_TRUE(Guarded([&] { DateTimeParse(&value, text.get()); }));
}

TEST_F(DateNatives, CurrentMillisecondsCountsUp) {
  const int32_t first = DateTimeCurrentMilliseconds();
  // Two calls may fall within the same millisecond, so equal values must pass as well.
  EXPECT_GE(DateTimeCurrentMilliseconds(), first);
}

}  // namespace
