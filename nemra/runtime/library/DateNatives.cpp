// DateTime constructors, parsing and difference (see the header).

#include "nemra/runtime/library/DateNatives.h"

#include <SDL2/SDL_timer.h>

#include <clocale>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/NativeObjects.h"

namespace {

// Builds, parses and subtracts DateTime values by way of the C library's std::tm. Constructors and
// parsers fill in the fields and pass them to NormaliseDateTime, where mktime corrects them and
// supplies the seconds; DateTimeOfTime goes the other way with localtime_r. Constructors and
// parsers work on a local value and copy it to the script's memory at the end. Parsing reports its
// outcome as a TParse, so that ScriptFail is raised only after the helpers have returned and
// released their strings.
std::tm TmOf(const TScriptDateTime& value) {
  std::tm tm{};
  tm.tm_sec = value.seconds;
  tm.tm_min = value.minutes;
  tm.tm_hour = value.hours;
  tm.tm_mday = value.day;
  tm.tm_mon = value.month;
  tm.tm_year = value.year;
  tm.tm_wday = value.weekDay;
  tm.tm_yday = value.yearDay;
  tm.tm_isdst = value.daylightSaving;
  return tm;
}

void StoreTm(TScriptDateTime& value, const std::tm& tm) {
  value.seconds = tm.tm_sec;
  value.minutes = tm.tm_min;
  value.hours = tm.tm_hour;
  value.day = tm.tm_mday;
  value.month = tm.tm_mon;
  value.year = tm.tm_year;
  value.weekDay = tm.tm_wday;
  value.yearDay = tm.tm_yday;
  value.daylightSaving = tm.tm_isdst;
}

void* Made(void* result, int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes, int32_t seconds) {
  TScriptDateTime value;
  value.year = year;
  value.month = month;
  value.day = day;
  value.hours = hours;
  value.minutes = minutes;
  value.seconds = seconds;
  // The daylight flag is still 0 here, which tells mktime to read the fields as standard time.
  NormaliseDateTime(value);
  std::memcpy(result, &value, sizeof value);
  return result;
}

}  // namespace

// No destructor may be pending when a failure leaves the native, so the
// stream lives here and the natives raise.
TParse ParseDateText(std::string_view date, const char* format, const char* localeName, TScriptDateTime& value) {
  value = TScriptDateTime{};
  std::tm tm{};
  bool matched = false;
  try {
    std::istringstream stream{std::string(date)};
    // std::locale throws for a name it cannot build. The value was reset before this, so the
    // caller then finds it all zeros.
    stream.imbue(std::locale(localeName ? localeName : "C"));
    stream >> std::get_time(&tm, format);
    // Reaching the end of the text is no failure, and text left over after the format is not
    // looked at: "2024/01/02 03:04:05 x" still matches.
    matched = !stream.fail() && !stream.bad();
  } catch (const std::exception&) {
    return TParse::BadLocale;
  }
  // mktime derives the week day and year day from the date and ignores what a format may have read
  // into them.
  tm.tm_wday = 0;
  tm.tm_yday = 0;
  tm.tm_isdst = 0;
  StoreTm(value, tm);
  NormaliseDateTime(value);
  return matched ? TParse::Matched : TParse::Mismatched;
}

namespace {

TParse ParseInto(TScriptDateTime& value, const void* date, const char* format) {
  // With a null second argument setlocale only returns the current locale's name and changes
  // nothing.
  return ParseDateText(StringText(date), format, std::setlocale(LC_ALL, nullptr), value);
}

TParse ParseWithFormat(TScriptDateTime& value, const void* date, const void* format) {
  const std::string text(StringText(format));
  return ParseInto(value, date, text.c_str());
}

}  // namespace

void NormaliseDateTime(TScriptDateTime& value) {
  std::tm tm = TmOf(value);
  // mktime corrects tm in place, so it has to run before StoreTm: hour 25 on the 1st is stored as
  // hour 1 on the 2nd.
  value.time = static_cast<int64_t>(std::mktime(&tm));
  StoreTm(value, tm);
}

TScriptDateTime DateTimeOfTime(int64_t seconds) {
  TScriptDateTime value;
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // If the conversion fails, the calendar fields stay 0 while the time below still holds the
  // seconds given.
  if (localtime_r(&time, &tm)) StoreTm(value, tm);
  value.time = seconds;
  return value;
}

extern "C" {

// All zeros mean day 0 of January 1900, which mktime turns into 31 December 1899. Its time is
// negative, so DateTimeDiff returns 0 for such a value.
void* DateTimeInit(ScriptResult<kTypeDateTime> result) { return Made(result, 0, 0, 0, 0, 0, 0); }

void* DateTimeInitDate(ScriptResult<kTypeDateTime> result, int32_t year, int32_t month, int32_t day) {
  // std::tm counts years from 1900 and months from 0: 2024, 2, 30 is passed as 124, 1, 30 and
  // comes out as 1 March 2024.
  return Made(result, year - 1900, month - 1, day, 0, 0, 0);
}

void* DateTimeInitFull(ScriptResult<kTypeDateTime> result, int32_t year, int32_t month, int32_t day, int32_t hours,
                       int32_t minutes, int32_t seconds) {
  return Made(result, year - 1900, month - 1, day, hours, minutes, seconds);
}

void* DateTimeParse(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> date) {
  TScriptDateTime value;
  if (ParseInto(value, date, "%Y/%m/%d %H:%M:%S") == TParse::BadLocale) ScriptFail("bad locale name");
  std::memcpy(result, &value, sizeof value);
  return result;
}

void* DateTimeParseFormat(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> date,
                          ScriptArg<kTypeString> format) {
  TScriptDateTime value;
  if (ParseWithFormat(value, date, format) == TParse::BadLocale) ScriptFail("bad locale name");
  std::memcpy(result, &value, sizeof value);
  return result;
}

bool DateTimeTryParse(ScriptArg<kTypeString> date, ScriptArg<kTypeString> format,
                      ScriptArg<kTypeRefDateTime> dateTime) {
  TScriptDateTime value;
  const TParse outcome = ParseWithFormat(value, date, format);
  if (outcome == TParse::BadLocale) ScriptFail("bad locale name");
  // Written after a mismatch too, so only the return value tells whether the text matched. A null
  // target is skipped.
  if (dateTime) std::memcpy(dateTime, &value, sizeof value);
  return outcome == TParse::Matched ? 1 : 0;
}

double DateTimeDiff(ScriptArg<kTypeDateTime> a, ScriptArg<kTypeDateTime> b) {
  TScriptDateTime first;
  TScriptDateTime second;
  std::memcpy(&first, a, sizeof first);
  std::memcpy(&second, b, sizeof second);
  // Catches the -1 of a failed mktime, and with it real dates before 1970.
  if (first.time < 0 || second.time < 0) return 0.0;
  return static_cast<double>(first.time - second.time);
}

// SDL counts from its own initialisation, not from a calendar date. As a signed number the count
// turns negative after 2147483647 ms, about 24.8 days.
int32_t DateTimeCurrentMilliseconds() { return static_cast<int32_t>(SDL_GetTicks()); }

}  // extern "C"
