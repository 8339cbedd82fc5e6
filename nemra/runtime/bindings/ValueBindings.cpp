// The records and natives of range, path, sprite, text and DateTime.

#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "base/WString.h"
#include "data/TSprite.h"
#include "data/TTextEntry.h"
#include "data/schema/EngineRandom.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/bindings/BindingSupport.h"
#include "nemra/runtime/bindings/DateTimeValue.h"
#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/ValueTexts.h"
#include "nemra/runtime/library/DateNatives.h"
#include "nemra/runtime/library/NumericNatives.h"

namespace {

NrRange RangeOf(const void* r) { return LoadValue<NrRange>(r); }

// The path text with "/" made "\" and then every "\\" made "\".
std::u16string NormalisedPath(std::u16string_view text) {
  std::u16string path(text);
  for (char16_t& unit : path) {
    if (unit == u'/') unit = u'\\';
  }
  std::u16string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    out.push_back(path[i]);
    if (path[i] == u'\\' && i + 1 < path.size() && path[i + 1] == u'\\') ++i;
  }
  return out;
}

}  // namespace

extern "C" {

// [SECTION] range
void RangeInitEmpty(void* result) { StoreValue(result, NrRange{0, 0, 1, 0}); }
void RangeInit(void* result, int32_t start, int32_t end) { StoreValue(result, NrRange{start, end, 1, 0}); }
void RangeClone(void* result, const void* i) { StoreValue(result, RangeOf(i)); }
void RangeToString(void* result, const void* r) {
  const NrRange range = RangeOf(r);
  char text[48];
  std::snprintf(text, sizeof text, "(%d,%d,%d)", range.start, range.end, range.step);
  SetStringResult(result, text);
}
int32_t RangeRandom(const void* r) {
  const NrRange range = RangeOf(r);
  const int64_t span = static_cast<int64_t>(range.end) - range.start;
  // An empty span has only its start to give.
  if (span == 0) return range.start;
  return static_cast<int32_t>(range.start + static_cast<int64_t>(EngineRandom()) % span);
}
uint8_t RangeContains(const void* r, int32_t i) {
  const NrRange range = RangeOf(r);
  const int64_t end = range.kind == 0 && range.end >= 0 ? static_cast<int64_t>(range.end) + 1 : range.end;
  return range.start <= i && i < end ? 1 : 0;
}
float RangeMap(const void* r, float f) {
  const NrRange range = RangeOf(r);
  const int32_t span = static_cast<int32_t>(static_cast<uint32_t>(range.end) - static_cast<uint32_t>(range.start));
  return (f - static_cast<float>(range.start)) / static_cast<float>(span);
}
int32_t RangeUpper(const void* r) {
  const NrRange range = RangeOf(r);
  return range.kind != 0 ? range.end - 1 : range.end;
}

// [SECTION] path
void PathInitEmpty(void* f) { WStringInitEmpty(f); }
void PathInit(void* f, const void* path) {
  WString wide;
  Utf8ToWString(wide, std::string(TextOf(path)).c_str());
  SetWideResult(f, NormalisedPath(wide));
}
void PathDestroy(void* s) { WStringCleanUpValue(s); }
void PathCloneInto(void* to, const void* i) { SetWideResult(to, NormalisedPath(WideOf(i))); }
void PathAssignValue(void* a, const void* b) {
  if (a == b) return;
  SetWideText(a, WideOf(b));
}
void PathToString(void* result, const void* i) { SetStringResult(result, WStringToUtf8(WideOf(i))); }

// [SECTION] sprite
void SpriteInit(void* f) { new (f) TSprite(); }
void SpriteDestroy(void* s) { static_cast<TSprite*>(s)->~TSprite(); }
void SpriteCloneInto(void* to, const void* i) { new (to) TSprite(*static_cast<const TSprite*>(i)); }
void SpriteAssignValue(void* a, const void* b) {
  if (a == b) return;
  auto* target = static_cast<TSprite*>(a);
  const auto* source = static_cast<const TSprite*>(b);
  target->Assign(*source);
  target->SetSize(source->GetWidth(), source->GetHeight());
}
void SpriteToString(void* result, const void* i) {
  SetStringResult(result, WStringToUtf8(static_cast<const TSprite*>(i)->ToText()));
}
void SpriteGetPath(void* result, const void* i) {
  SetStringResult(result, static_cast<const TSprite*>(i)->GetPathBuffer().CStr());
}
void SpriteSetPath(void* i, const void* path) {
  static_cast<TSprite*>(i)->GetPathBuffer().AssignCStr(std::string(TextOf(path)).c_str());
}
// CleanUp as a script calls it: the value's buffers go and it is an empty
// sprite again, which a later use and the end of its variable find intact
// (the end of the variable destroys it once more).
void SpriteCleanUp(void* s) {
  SpriteDestroy(s);
  SpriteInit(s);
}

// [SECTION] text
void TextInit(void* f) {
  auto* entry = new (f) TTextEntry();
  entry->languageId = -1;
}
void TextDestroy(void* s) { static_cast<TTextEntry*>(s)->~TTextEntry(); }
// CleanUp as a script calls it: both buffers go, and the value is an empty
// text again (see SpriteCleanUp).
void TextCleanUp(void* s) {
  TextDestroy(s);
  TextInit(s);
}
void TextCloneInto(void* to, const void* i) { new (to) TTextEntry(*static_cast<const TTextEntry*>(i)); }
void TextAssignValue(void* a, const void* b) {
  if (a != b) *static_cast<TTextEntry*>(a) = *static_cast<const TTextEntry*>(b);
}
void TextToString(void* result, const void* i) {
  SetStringResult(result, WStringToUtf8(TextEntryText(*static_cast<const TTextEntry*>(i))));
}

// [SECTION] DateTime
uint8_t DateTimeIsLeapYear(int32_t year) { return IsLeapYear(year) ? 1 : 0; }
int32_t DateTimeDaysInMonth(int32_t year, int32_t month) { return DaysInMonth(year, month); }
void DateTimeAddMonths(void* result, const void* tt, int32_t months) {
  StoreValue(result, AddMonths(LoadValue<NrDateTime>(tt), months));
}
void DateTimeAddYears(void* result, const void* tt, int32_t years) {
  StoreValue(result, AddMonths(LoadValue<NrDateTime>(tt), static_cast<int32_t>(static_cast<uint32_t>(years) * 12u)));
}
void DateTimeAddSeconds(void* result, const void* tt, int32_t seconds) {
  StoreValue(result, AddSeconds(LoadValue<NrDateTime>(tt), seconds));
}
void DateTimeAddMinutes(void* result, const void* tt, int32_t minutes) {
  // One second per minute, as the engine always did.
  DateTimeAddSeconds(result, tt, minutes);
}
void DateTimeAddHours(void* result, const void* tt, int32_t hours) {
  DateTimeAddSeconds(result, tt, static_cast<int32_t>(static_cast<uint32_t>(hours) * 3600u));
}
void DateTimeAddDays(void* result, const void* tt, int32_t days) {
  DateTimeAddSeconds(result, tt, static_cast<int32_t>(static_cast<uint32_t>(days) * 86400u));
}
void DateTimeToString(void* result, const void* t) {
  SetStringResult(result, FormatDateTime(LoadValue<NrDateTime>(t), "%c"));
}
void DateTimeToStringFormat(void* result, const void* t, const void* format) {
  SetStringResult(result, FormatDateTime(LoadValue<NrDateTime>(t), std::string(TextOf(format)).c_str()));
}
void DateTimeNow(void* result) { StoreValue(result, DateTimeFromTime(std::time(nullptr))); }
int32_t DateTimeSeconds(const void* t) { return LoadValue<NrDateTime>(t).seconds; }
int32_t DateTimeMinutes(const void* t) { return LoadValue<NrDateTime>(t).minutes; }
int32_t DateTimeHours(const void* t) { return LoadValue<NrDateTime>(t).hours; }
int32_t DateTimeDay(const void* t) { return LoadValue<NrDateTime>(t).day; }
int32_t DateTimeWeekDay(const void* t) { return LoadValue<NrDateTime>(t).weekDay + 1; }
int32_t DateTimeYearDay(const void* t) { return LoadValue<NrDateTime>(t).yearDay + 1; }
int32_t DateTimeMonth(const void* t) { return LoadValue<NrDateTime>(t).month + 1; }
int32_t DateTimeYear(const void* t) { return LoadValue<NrDateTime>(t).year + 1900; }

}  // extern "C"

namespace {
NR_PARAMS(kRangeBounds, {"start", kTypeInt}, {"end", kTypeInt});
NR_PARAMS(kRangeI, {"i", kTypeRange});
NR_PARAMS(kRangeValue, {"range value", kTypeRange});
NR_PARAMS(kRangeR, {"r", kTypeRange});
NR_PARAMS(kRangeContains, {"_r", kTypeRange}, {"i", kTypeInt});
NR_PARAMS(kRangeMap, {"r", kTypeRange}, {"f", kTypeFloat});
NR_PARAMS(kPathF, {"f", kTypePath});
NR_PARAMS(kPathFromText, {"f", kTypePath}, {"path", kTypeString});
NR_PARAMS(kPathS, {"s", kTypePath});
NR_PARAMS(kPathClone, {"to", kTypePath}, {"i", kTypePath});
NR_PARAMS(kPathAssign, {"a", kTypeRefPath}, {"b", kTypePath});
NR_PARAMS(kPathI, {"i", kTypePath});
NR_PARAMS(kSpriteF, {"f", kTypeSprite});
NR_PARAMS(kSpriteS, {"s", kTypeSprite});
NR_PARAMS(kSpriteClone, {"to", kTypeSprite}, {"i", kTypeSprite});
NR_PARAMS(kSpriteAssign, {"a", kTypeRefSprite}, {"b", kTypeSprite});
NR_PARAMS(kSpriteI, {"i", kTypeSprite});
NR_PARAMS(kSpritePath, {"i", kTypeSprite}, {"path", kTypeString});
NR_PARAMS(kTextF, {"f", kTypeText});
NR_PARAMS(kTextS, {"s", kTypeText});
NR_PARAMS(kTextClone, {"to", kTypeText}, {"i", kTypeText});
NR_PARAMS(kTextAssign, {"a", kTypeRefText}, {"b", kTypeText});
NR_PARAMS(kTextI, {"i", kTypeText});
NR_PARAMS(kDateYmd, {"y", kTypeInt}, {"mm", kTypeInt}, {"d", kTypeInt});
NR_PARAMS(kDateYmdHms, {"y", kTypeInt}, {"mm", kTypeInt}, {"d", kTypeInt}, {"h", kTypeInt}, {"m", kTypeInt},
          {"s", kTypeInt});
NR_PARAMS(kDateParse, {"date", kTypeString});
NR_PARAMS(kDateParseFormat, {"date", kTypeString}, {"format", kTypeString});
NR_PARAMS(kDateTryParse, {"date", kTypeString}, {"format", kTypeString}, {"ref_dateTime", kTypeRefDateTime});
NR_PARAMS(kDateDiff, {"a", kTypeDateTime}, {"b", kTypeDateTime});
NR_PARAMS(kDateYear, {"year", kTypeInt});
NR_PARAMS(kDateMonth, {"year", kTypeInt}, {"month", kTypeInt});
NR_PARAMS(kDateYears, {"tt", kTypeDateTime}, {"years", kTypeInt});
NR_PARAMS(kDateMonths, {"tt", kTypeDateTime}, {"months", kTypeInt});
NR_PARAMS(kDateDays, {"tt", kTypeDateTime}, {"days", kTypeInt});
NR_PARAMS(kDateHours, {"tt", kTypeDateTime}, {"hours", kTypeInt});
NR_PARAMS(kDateMinutes, {"tt", kTypeDateTime}, {"min", kTypeInt});
NR_PARAMS(kDateSeconds, {"tt", kTypeDateTime}, {"sec", kTypeInt});
NR_PARAMS(kDateT, {"t", kTypeDateTime});
NR_PARAMS(kDateFormat, {"t", kTypeDateTime}, {"format", kTypeString});
}  // namespace

constexpr NativeBinding kRangeMethods[] = {
    NR_STATIC0_AS("Init", &RangeInitEmpty, kTypeRange),
    NR_STATIC_AS("Init", &RangeInit, kTypeRange, kRangeBounds),
    NR_STATIC_AS("Clone", &RangeClone, kTypeRange, kRangeI),
    NR_STATIC_AS("ToString", &RangeToString, kTypeString, kRangeValue),
    NR_STATIC_AS("Random", &RangeRandom, kTypeInt, kRangeR),
    NR_STATIC_AS("Contains", &RangeContains, kTypeBool, kRangeContains),
    NR_STATIC_AS("Map", &RangeMap, kTypeFloat, kRangeMap),
    NR_STATIC_AS("ToArray", &RangeToArray, kTypeIntArray, kRangeR),
    NR_STATIC_AS("Shuffled", &RangeShuffled, kTypeIntArray, kRangeR),
    NR_END,
};
constexpr NativeProperty kRangeProperties[] = {
    NR_VALUE_PROPERTY_AS("Upper", &RangeUpper, NR_NONE, kTypeInt),
    NR_END,
};
constexpr NativeField kRangeFields[] = {
    {"start", kTypeInt, kRangeStartOffset}, {"end", kTypeInt, kRangeEndOffset}, {"stride", kTypeInt, kRangeStepOffset}, {}};

constexpr NativeBinding kPathMethods[] = {
    NR_STATIC_AS("Init", &PathInitEmpty, kTypeVoid, kPathF),
    NR_STATIC_AS("Init", &PathInit, kTypeVoid, kPathFromText),
    NR_STATIC_AS("CleanUp", &PathDestroy, kTypeVoid, kPathS),
    NR_STATIC_AS("Clone", &PathCloneInto, kTypeVoid, kPathClone),
    NR_STATIC_AS("Assign", &PathAssignValue, kTypeVoid, kPathAssign),
    NR_STATIC_AS("ToString", &PathToString, kTypeString, kPathI),
    NR_END,
};

constexpr NativeBinding kSpriteMethods[] = {
    NR_STATIC_AS("Init", &SpriteInit, kTypeVoid, kSpriteF),
    NR_STATIC_AS("CleanUp", &SpriteCleanUp, kTypeVoid, kSpriteS),
    NR_STATIC_AS("Clone", &SpriteCloneInto, kTypeVoid, kSpriteClone),
    NR_STATIC_AS("Assign", &SpriteAssignValue, kTypeVoid, kSpriteAssign),
    NR_STATIC_AS("ToString", &SpriteToString, kTypeString, kSpriteI),
    NR_STATIC_AS("GetPath", &SpriteGetPath, kTypeString, kSpriteI),
    NR_STATIC_AS("SetPath", &SpriteSetPath, kTypeVoid, kSpritePath),
    NR_END,
};

constexpr NativeBinding kTextMethods[] = {
    NR_STATIC_AS("Init", &TextInit, kTypeVoid, kTextF),
    NR_STATIC_AS("CleanUp", &TextCleanUp, kTypeVoid, kTextS),
    NR_STATIC_AS("Clone", &TextCloneInto, kTypeVoid, kTextClone),
    NR_STATIC_AS("Assign", &TextAssignValue, kTypeVoid, kTextAssign),
    NR_STATIC_AS("ToString", &TextToString, kTypeString, kTextI),
    NR_END,
};

constexpr NativeBinding kDateTimeMethods[] = {
    NR_STATIC0_AS("Init", &DateTimeInit, kTypeDateTime),
    NR_STATIC_AS("Init", &DateTimeInitDate, kTypeDateTime, kDateYmd),
    NR_STATIC_AS("Init", &DateTimeInitFull, kTypeDateTime, kDateYmdHms),
    NR_STATIC_AS("Parse", &DateTimeParse, kTypeDateTime, kDateParse),
    NR_STATIC_AS("Parse", &DateTimeParseFormat, kTypeDateTime, kDateParseFormat),
    NR_STATIC_AS("TryParse", &DateTimeTryParse, kTypeBool, kDateTryParse),
    NR_STATIC_AS("Diff", &DateTimeDiff, kTypeDouble, kDateDiff),
    NR_STATIC_AS("IsLeapYear", &DateTimeIsLeapYear, kTypeBool, kDateYear),
    NR_STATIC_AS("DaysInMonth", &DateTimeDaysInMonth, kTypeInt, kDateMonth),
    NR_STATIC_AS("AddYears", &DateTimeAddYears, kTypeDateTime, kDateYears),
    NR_STATIC_AS("AddMonths", &DateTimeAddMonths, kTypeDateTime, kDateMonths),
    NR_STATIC_AS("AddDays", &DateTimeAddDays, kTypeDateTime, kDateDays),
    NR_STATIC_AS("AddHours", &DateTimeAddHours, kTypeDateTime, kDateHours),
    NR_STATIC_AS("AddMinutes", &DateTimeAddMinutes, kTypeDateTime, kDateMinutes),
    NR_STATIC_AS("AddSeconds", &DateTimeAddSeconds, kTypeDateTime, kDateSeconds),
    NR_STATIC_AS("ToString", &DateTimeToString, kTypeString, kDateT),
    NR_STATIC_AS("ToString", &DateTimeToStringFormat, kTypeString, kDateFormat),
    NR_END,
};
constexpr NativeProperty kDateTimeProperties[] = {
    NR_STATIC_PROPERTY_AS("Now", &DateTimeNow, NR_NONE, kTypeDateTime),
    NR_VALUE_PROPERTY_AS("Seconds", &DateTimeSeconds, NR_NONE, kTypeInt),
    NR_VALUE_PROPERTY_AS("Minutes", &DateTimeMinutes, NR_NONE, kTypeInt),
    NR_VALUE_PROPERTY_AS("Hours", &DateTimeHours, NR_NONE, kTypeInt),
    NR_VALUE_PROPERTY_AS("Day", &DateTimeDay, NR_NONE, kTypeInt),
    NR_VALUE_PROPERTY_AS("WeekDay", &DateTimeWeekDay, NR_NONE, kTypeInt),
    NR_VALUE_PROPERTY_AS("YearDay", &DateTimeYearDay, NR_NONE, kTypeInt),
    NR_VALUE_PROPERTY_AS("Month", &DateTimeMonth, NR_NONE, kTypeInt),
    NR_VALUE_PROPERTY_AS("Year", &DateTimeYear, NR_NONE, kTypeInt),
    NR_STATIC_PROPERTY_AS("CurrentMilliseconds", &DateTimeCurrentMilliseconds, NR_NONE, kTypeInt),
    NR_END,
};
