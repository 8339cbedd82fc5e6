// The DateTime value of scripts: the nine broken-down fields of local time
// and the seconds since 1970-01-01 00:00 UTC (48 bytes; glibc's struct tm is
// 56 and is copied field by field). Shared with the date natives of the
// library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

struct NrDateTime {
  int32_t seconds;  // 0-60
  int32_t minutes;
  int32_t hours;
  int32_t day;      // 1-31
  int32_t month;    // 0-11
  int32_t year;     // minus 1900
  int32_t weekDay;  // 0-6, 0 Sunday
  int32_t yearDay;  // 0-365
  int32_t daylightSaving;
  int64_t time;  // -1 when the fields have no time
};
static_assert(sizeof(NrDateTime) == 48 && offsetof(NrDateTime, time) == 40);

NrDateTime DateTimeFromTm(const struct tm& fields, int64_t time);
struct tm TmFromDateTime(const NrDateTime& value);
// The local time of the seconds; zero fields and time -1 when it cannot be
// converted.
NrDateTime DateTimeFromTime(int64_t time);
// The fields taken as local time (mktime, which normalises them), then the
// fields of the result; zero fields and time -1 when they have no time.
NrDateTime DateTimeFromFields(struct tm fields);

bool IsLeapYear(int32_t year);
// 0 for a month outside 1 to 12.
int32_t DaysInMonth(int32_t year, int32_t month);
NrDateTime AddMonths(const NrDateTime& value, int32_t months);
NrDateTime AddSeconds(const NrDateTime& value, int32_t seconds);
// strftime of the fields, "" when the text would take more than 99 characters.
std::string FormatDateTime(const NrDateTime& value, const char* format);
