// DateTime's constructors, parsing, difference and millisecond clock. A
// DateTime value is 48 bytes: the nine fields of the standard broken-down
// local time in their order, then (at byte 40) the seconds since 1970 that
// mktime gives for them (-1 when it cannot). Every value made here passes
// through mktime, which normalises the calendar fields (30 February is
// 1 March) and sets the week and year day.
#pragma once

#include <cstdint>
#include <ctime>
#include <string_view>

#include "nemra/runtime/bindings/ScriptTypes.h"

struct TScriptDateTime {
  int32_t seconds = 0;
  int32_t minutes = 0;
  int32_t hours = 0;
  int32_t day = 0;
  int32_t month = 0;  // 0..11
  int32_t year = 0;   // since 1900
  int32_t weekDay = 0;
  int32_t yearDay = 0;
  int32_t daylightSaving = 0;
  int32_t reserved = 0;
  int64_t time = 0;
};
static_assert(sizeof(TScriptDateTime) == 48);

// Parses with the format (get_time) under the named locale; the fields
// read before a mismatch stay, the rest are 0, and the time is mktime's.
enum class TParse { Matched, Mismatched, BadLocale };
TParse ParseDateText(std::string_view date, const char* format, const char* localeName, TScriptDateTime& value);

// The value of seconds since 1970 in local time (File's times).
TScriptDateTime DateTimeOfTime(int64_t seconds);
// mktime over the fields (normalising them); the time field set.
void NormaliseDateTime(TScriptDateTime& value);

extern "C" {
void* DateTimeInit(ScriptResult<kTypeDateTime> result);
void* DateTimeInitDate(ScriptResult<kTypeDateTime> result, int32_t year, int32_t month, int32_t day);
void* DateTimeInitFull(ScriptResult<kTypeDateTime> result, int32_t year, int32_t month, int32_t day, int32_t hours,
                       int32_t minutes, int32_t seconds);
// Parse with "%Y/%m/%d %H:%M:%S", or with a format; the value whether or
// not the text matched. A process locale that cannot be built ends the call
// with ScriptFail "bad locale name".
void* DateTimeParse(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> date);
void* DateTimeParseFormat(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> date,
                          ScriptArg<kTypeString> format);
bool DateTimeTryParse(ScriptArg<kTypeString> date, ScriptArg<kTypeString> format, ScriptArg<kTypeRefDateTime> dateTime);
// a's time minus b's in seconds; 0 when either is negative.
double DateTimeDiff(ScriptArg<kTypeDateTime> a, ScriptArg<kTypeDateTime> b);
int32_t DateTimeCurrentMilliseconds();
}
