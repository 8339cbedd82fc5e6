// The DateTime value (see the header).

#include "nemra/runtime/bindings/DateTimeValue.h"

#include <cstring>

namespace {
constexpr NrDateTime kNoTime{0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
}

NrDateTime DateTimeFromTm(const struct tm& fields, int64_t time) {
  return NrDateTime{fields.tm_sec,  fields.tm_min,  fields.tm_hour, fields.tm_mday,  fields.tm_mon,
                    fields.tm_year, fields.tm_wday, fields.tm_yday, fields.tm_isdst, time};
}

struct tm TmFromDateTime(const NrDateTime& value) {
  struct tm fields{};
  fields.tm_sec = value.seconds;
  fields.tm_min = value.minutes;
  fields.tm_hour = value.hours;
  fields.tm_mday = value.day;
  fields.tm_mon = value.month;
  fields.tm_year = value.year;
  fields.tm_wday = value.weekDay;
  fields.tm_yday = value.yearDay;
  fields.tm_isdst = value.daylightSaving;
  return fields;
}

NrDateTime DateTimeFromTime(int64_t time) {
  // Times before 1970 count as no time, since a negative value is the mark for that.
  if (time < 0) return kNoTime;
  const time_t seconds = static_cast<time_t>(time);
  struct tm fields{};
  if (!localtime_r(&seconds, &fields)) return kNoTime;
  return DateTimeFromTm(fields, time);
}

// Taken by value because mktime rewrites its argument.
NrDateTime DateTimeFromFields(struct tm fields) {
  const time_t time = mktime(&fields);
  if (time == static_cast<time_t>(-1)) return kNoTime;
  return DateTimeFromTime(static_cast<int64_t>(time));
}

// Takes the full calendar year, not the year minus 1900 kept in the value: 2000 is a leap year,
// 1900 is not.
bool IsLeapYear(int32_t year) {
  if (year <= 0 || year > 9999) return false;
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

NrDateTime AddMonths(const NrDateTime& value, int32_t months) {
  const int64_t m = static_cast<int64_t>(value.month) + months;
  // Division rounded down, so that k lands in 0 to 11 for negative months too. January less one
  // month gives m = -1, yearsOver = -(12 / 12) = -1 and k = 11, December of the year before.
  const int64_t yearsOver = m >= 0 ? m / 12 : -((-m + 11) / 12);
  const int64_t k = m - 12 * yearsOver;
  const int64_t year = value.year + yearsOver;
  if (year < INT32_MIN + 1900 || year > INT32_MAX - 1900) return kNoTime;
  struct tm fields = TmFromDateTime(value);
  const int32_t length = DaysInMonth(static_cast<int32_t>(year + 1900), static_cast<int32_t>(k + 1));
  // Without the cut mktime would roll over: 31 January 2023 plus one month gives 28 February, not
  // 3 March.
  if (fields.tm_mday > length) fields.tm_mday = length;
  fields.tm_mon = static_cast<int>(k);
  fields.tm_year = static_cast<int>(year);
  // Lets mktime work out daylight saving for the new date; the old flag could shift the hour.
  fields.tm_isdst = -1;
  return DateTimeFromFields(fields);
}

NrDateTime AddSeconds(const NrDateTime& value, int32_t seconds) {
  if (value.time < 0) return kNoTime;
  // The sum is formed in 64 bits; a result below 0 becomes no time.
  return DateTimeFromTime(value.time + seconds);
}

std::string FormatDateTime(const NrDateTime& value, const char* format) {
  if (!format || !*format) return std::string();
  const struct tm fields = TmFromDateTime(value);
  char text[100];
  const size_t length = std::strftime(text, sizeof text, format, &fields);
  // strftime returns 0 when the text doesn't fit, and the buffer is then unspecified, so the
  // length decides what is read.
  return std::string(text, length);
}
