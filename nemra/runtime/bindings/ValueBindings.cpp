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

// Works on a copy, because a script value's address may be unaligned; changing the copy never
// reaches the script's range.
NrRange RangeOf(const void* r) { return LoadValue<NrRange>(r); }

// The path text with "/" made "\" and then every "\\" made "\".
std::u16string NormalisedPath(std::u16string_view text) {
  // Separators are unified first so that mixed pairs collapse too: "a/\b" becomes "a\\b" and then
  // "a\b".
  std::u16string path(text);
  for (char16_t& unit : path) {
    if (unit == u'/') unit = u'\\';
  }
  std::u16string out;
  out.reserve(path.size());
  // One pass that drops the second of each pair and does not look at its own output, so a run of
  // three separators leaves two, and a run of four also leaves two.
  for (size_t i = 0; i < path.size(); ++i) {
    out.push_back(path[i]);
    if (path[i] == u'\\' && i + 1 < path.size() && path[i + 1] == u'\\') ++i;
  }
  return out;
}

}  // namespace

extern "C" {

// [SECTION] range
void RangeInitEmpty(ScriptResult<kTypeRange> result) { StoreValue(result, NrRange{0, 0, 1, 0}); }
void RangeInit(ScriptResult<kTypeRange> result, int32_t start, int32_t end) {
  StoreValue(result, NrRange{start, end, 1, 0});
}
// Copies the whole record, so the step and the kind come along with the bounds.
void RangeClone(ScriptResult<kTypeRange> result, ScriptArg<kTypeRange> i) { StoreValue(result, RangeOf(i)); }
void RangeToString(ScriptResult<kTypeString> result, ScriptArg<kTypeRange> r) {
  const NrRange range = RangeOf(r);
  // Three int32 values of at most 11 characters, four punctuation marks and the terminator need 38
  // bytes, so 48 cannot truncate. The kind is not printed, so ranges differing only in kind give
  // the same text.
  char text[48];
  std::snprintf(text, sizeof text, "(%d,%d,%d)", range.start, range.end, range.step);
  SetStringResult(result, text);
}
int32_t RangeRandom(ScriptArg<kTypeRange> r) {
  const NrRange range = RangeOf(r);
  // Taken in 64 bits because the difference of two int32 values can overflow. Zero has to be
  // caught before the % below, where it would be a division by zero.
  const int64_t span = static_cast<int64_t>(range.end) - range.start;
  // An empty span has only its start to give.
  if (span == 0) return range.start;
  // The end is used as it stands, whatever the kind: for 2 and 5 the span is 3, the remainder
  // stays below 3 in size, and 5 itself is not drawn.
  return static_cast<int32_t>(range.start + static_cast<int64_t>(EngineRandom()) % span);
}
bool RangeContains(ScriptArg<kTypeRange> r, int32_t i) {
  const NrRange range = RangeOf(r);
  // Kind 0 includes its end, so 1 to 3 contains 3; widening first keeps the + 1 from overflowing
  // at the largest int32. A negative end is compared as a plain number, since there is no length
  // to count back from. The step plays no part.
  const int64_t end = range.kind == 0 && range.end >= 0 ? static_cast<int64_t>(range.end) + 1 : range.end;
  return range.start <= i && i < end ? 1 : 0;
}
// Gives the position of f within the range as a fraction: for 10 to 20, 15 gives 0.5. Nothing is
// clamped, so 25 gives 1.5. The end is used as stored, whatever the kind, and equal bounds divide
// by a float zero, which raises no error but yields an infinity or NaN.
float RangeMap(ScriptArg<kTypeRange> r, float f) {
  const NrRange range = RangeOf(r);
  // Subtracted as unsigned numbers, where overflow wraps instead of being undefined.
  const int32_t span = static_cast<int32_t>(static_cast<uint32_t>(range.end) - static_cast<uint32_t>(range.start));
  return (f - static_cast<float>(range.start)) / static_cast<float>(span);
}
// The last value the range includes: an end of 5 gives 5 for kind 0 and 4 for the other kinds.
// Negative ends are not resolved, as no length is known here.
int32_t RangeUpper(const void* r) {
  const NrRange range = RangeOf(r);
  return range.kind != 0 ? range.end - 1 : range.end;
}

// [SECTION] path
void PathInitEmpty(ScriptArg<kTypePath> f) { WStringInitEmpty(f); }
void PathInit(ScriptArg<kTypePath> f, ScriptArg<kTypeString> path) {
  WString wide;
  // The std::string supplies the terminator that c_str() needs; being a temporary, it lives just
  // until this call returns.
  Utf8ToWString(wide, std::string(TextOf(path)).c_str());
  SetWideResult(f, NormalisedPath(wide));
}
// Bound directly as the script's CleanUp, while sprite and text bind a separate function that
// destroys and rebuilds the value.
void PathDestroy(ScriptArg<kTypePath> s) { WStringCleanUpValue(s); }
// Runs the normalisation again on the stored text, so a path still holding a doubled separator is
// shortened once more in its clone. PathAssignValue copies the text as it is.
void PathCloneInto(ScriptArg<kTypePath> to, ScriptArg<kTypePath> i) { SetWideResult(to, NormalisedPath(WideOf(i))); }
void PathAssignValue(ScriptArg<kTypeRefPath> a, ScriptArg<kTypePath> b) {
  // Assigning a path to itself must not rewrite the text from its own storage.
  if (a == b) return;
  SetWideText(a, WideOf(b));
}
void PathToString(ScriptResult<kTypeString> result, ScriptArg<kTypePath> i) {
  SetStringResult(result, WStringToUtf8(WideOf(i)));
}

// [SECTION] sprite
void SpriteInit(ScriptArg<kTypeSprite> f) { new (f) TSprite(); }
// Ends the object but does not free its memory, which belongs to the caller. SpriteInit or
// SpriteCloneInto has to construct a new one there before the next use.
void SpriteDestroy(void* s) { static_cast<TSprite*>(s)->~TSprite(); }
void SpriteCloneInto(ScriptArg<kTypeSprite> to, ScriptArg<kTypeSprite> i) {
  // Constructs in place, so the target must be raw or already destroyed storage; a sprite still
  // living there would be overwritten without its destructor running.
  new (to) TSprite(*static_cast<const TSprite*>(i));
}
// Needs a constructed target, unlike SpriteCloneInto.
void SpriteAssignValue(ScriptArg<kTypeRefSprite> a, ScriptArg<kTypeSprite> b) {
  if (a == b) return;
  auto* target = static_cast<TSprite*>(a);
  const auto* source = static_cast<const TSprite*>(b);
  target->Assign(*source);
  // Set as a step of its own after Assign, so the target ends with the source's width and height.
  target->SetSize(source->GetWidth(), source->GetHeight());
}
void SpriteToString(ScriptResult<kTypeString> result, ScriptArg<kTypeSprite> i) {
  SetStringResult(result, WStringToUtf8(static_cast<const TSprite*>(i)->ToText()));
}
void SpriteGetPath(ScriptResult<kTypeString> result, ScriptArg<kTypeSprite> i) {
  SetStringResult(result, static_cast<const TSprite*>(i)->GetPathBuffer().CStr());
}
void SpriteSetPath(ScriptArg<kTypeSprite> i, ScriptArg<kTypeString> path) {
  // The path is handed on with its separators as given; the normalisation of PathInit is not
  // applied. The temporary string ends with this statement.
  static_cast<TSprite*>(i)->GetPathBuffer().AssignCStr(std::string(TextOf(path)).c_str());
}
// CleanUp as a script calls it: the value's buffers go and it is an empty
// sprite again, which a later use and the end of its variable find intact
// (the end of the variable destroys it once more).
void SpriteCleanUp(ScriptArg<kTypeSprite> s) {
  // Destroying comes first: SpriteInit constructs over the storage without releasing what it
  // holds.
  SpriteDestroy(s);
  SpriteInit(s);
}

// [SECTION] text
void TextInit(ScriptArg<kTypeText> f) {
  auto* entry = new (f) TTextEntry();
  // Set after construction, so a new text and one emptied by TextCleanUp both start from -1.
  entry->languageId = -1;
}
void TextDestroy(void* s) { static_cast<TTextEntry*>(s)->~TTextEntry(); }
// CleanUp as a script calls it: both buffers go, and the value is an empty
// text again (see SpriteCleanUp).
void TextCleanUp(ScriptArg<kTypeText> s) {
  // The same order as in SpriteCleanUp, for the same reason; TextInit also puts languageId back to
  // -1.
  TextDestroy(s);
  TextInit(s);
}
void TextCloneInto(ScriptArg<kTypeText> to, ScriptArg<kTypeText> i) {
  // Copy-constructs into storage that must hold no living entry. TextInit is not involved, so its
  // -1 is not applied to the copy.
  new (to) TTextEntry(*static_cast<const TTextEntry*>(i));
}
void TextAssignValue(ScriptArg<kTypeRefText> a, ScriptArg<kTypeText> b) {
  // Copy assignment, so the target must already be constructed; a self-assignment does nothing.
  if (a != b) *static_cast<TTextEntry*>(a) = *static_cast<const TTextEntry*>(b);
}
void TextToString(ScriptResult<kTypeString> result, ScriptArg<kTypeText> i) {
  SetStringResult(result, WStringToUtf8(TextEntryText(*static_cast<const TTextEntry*>(i))));
}

// [SECTION] DateTime
bool DateTimeIsLeapYear(int32_t year) { return IsLeapYear(year) ? 1 : 0; }
int32_t DateTimeDaysInMonth(int32_t year, int32_t month) { return DaysInMonth(year, month); }
void DateTimeAddMonths(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeDateTime> tt, int32_t months) {
  // The argument is copied out before the result is written, so both may share one address. The
  // other Add functions rely on the same order.
  StoreValue(result, AddMonths(LoadValue<NrDateTime>(tt), months));
}
void DateTimeAddYears(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeDateTime> tt, int32_t years) {
  // Years go through the month arithmetic, 2 years as 24 months. The unsigned product makes an
  // extreme count wrap instead of overflowing a signed int.
  StoreValue(result, AddMonths(LoadValue<NrDateTime>(tt), static_cast<int32_t>(static_cast<uint32_t>(years) * 12u)));
}
// Minutes, hours and days all end up here, so a change to this function affects them too.
void DateTimeAddSeconds(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeDateTime> tt, int32_t seconds) {
  StoreValue(result, AddSeconds(LoadValue<NrDateTime>(tt), seconds));
}
void DateTimeAddMinutes(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeDateTime> tt, int32_t minutes) {
  // One second per minute, as the engine always did.
  DateTimeAddSeconds(result, tt, minutes);
}
void DateTimeAddHours(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeDateTime> tt, int32_t hours) {
  // The product has to fit an int32 of seconds, which holds up to 596523 hours; a larger count
  // wraps.
  DateTimeAddSeconds(result, tt, static_cast<int32_t>(static_cast<uint32_t>(hours) * 3600u));
}
void DateTimeAddDays(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeDateTime> tt, int32_t days) {
  // A day counts as 86400 seconds, so the int32 holds up to 24855 days, roughly 68 years; a larger
  // count wraps.
  DateTimeAddSeconds(result, tt, static_cast<int32_t>(static_cast<uint32_t>(days) * 86400u));
}
void DateTimeToString(ScriptResult<kTypeString> result, ScriptArg<kTypeDateTime> t) {
  // Equals the overload with a format when that format is "%c".
  SetStringResult(result, FormatDateTime(LoadValue<NrDateTime>(t), "%c"));
}
void DateTimeToStringFormat(ScriptResult<kTypeString> result, ScriptArg<kTypeDateTime> t,
                            ScriptArg<kTypeString> format) {
  SetStringResult(result, FormatDateTime(LoadValue<NrDateTime>(t), std::string(TextOf(format)).c_str()));
}
void DateTimeNow(ScriptResult<kTypeDateTime> result) { StoreValue(result, DateTimeFromTime(std::time(nullptr))); }
// Seconds, minutes, hours and day are returned as stored; the week day, year day, month and year
// below are shifted from the stored base to the one scripts see.
int32_t DateTimeSeconds(const void* t) { return LoadValue<NrDateTime>(t).seconds; }
int32_t DateTimeMinutes(const void* t) { return LoadValue<NrDateTime>(t).minutes; }
int32_t DateTimeHours(const void* t) { return LoadValue<NrDateTime>(t).hours; }
int32_t DateTimeDay(const void* t) { return LoadValue<NrDateTime>(t).day; }
// Stored from 0, so scripts see 1 to 7.
int32_t DateTimeWeekDay(const void* t) { return LoadValue<NrDateTime>(t).weekDay + 1; }
// The first day of the year is stored as 0 and read as 1.
int32_t DateTimeYearDay(const void* t) { return LoadValue<NrDateTime>(t).yearDay + 1; }
// January is stored as 0 and read as 1.
int32_t DateTimeMonth(const void* t) { return LoadValue<NrDateTime>(t).month + 1; }
// Stored as years since 1900: 124 reads as 2024.
int32_t DateTimeYear(const void* t) { return LoadValue<NrDateTime>(t).year + 1900; }

}  // extern "C"

namespace {
}  // namespace

// The strings name the script's parameters. A ScriptResult parameter is not among them, so Clone
// lists just "i" here, while the Clone of path, sprite and text also lists its "to" argument.
// Entries sharing a name are overloads told apart by their parameters.
constexpr NativeBinding kRangeMethods[] = {
    NR_STATIC("Init", &RangeInitEmpty),
    NR_STATIC("Init", &RangeInit, "start", "end"),
    NR_STATIC("Clone", &RangeClone, "i"),
    NR_STATIC("ToString", &RangeToString, "range value"),
    NR_STATIC("Random", &RangeRandom, "r"),
    NR_STATIC("Contains", &RangeContains, "_r", "i"),
    NR_STATIC("Map", &RangeMap, "r", "f"),
    NR_STATIC("ToArray", &RangeToArray, "r"),
    NR_STATIC("Shuffled", &RangeShuffled, "r"),
    NR_END,
};
// Worked out at each read instead of stored, so it follows a change of the end.
constexpr NativeProperty kRangeProperties[] = {
    NR_VALUE_PROPERTY("Upper", &RangeUpper, NR_NONE),
    NR_END,
};
// Scripts reach these fields by offset, so the offsets must match the record that RangeOf copies.
// The step goes by the name "stride" in scripts, and the kind is not listed.
constexpr NativeField kRangeFields[] = {
    {"start", kTypeInt, kRangeStartOffset}, {"end", kTypeInt, kRangeEndOffset}, {"stride", kTypeInt, kRangeStepOffset}, {}};

constexpr NativeBinding kPathMethods[] = {
    NR_STATIC("Init", &PathInitEmpty, "f"),
    NR_STATIC("Init", &PathInit, "f", "path"),
    NR_STATIC("CleanUp", &PathDestroy, "s"),
    NR_STATIC("Clone", &PathCloneInto, "to", "i"),
    NR_STATIC("Assign", &PathAssignValue, "a", "b"),
    NR_STATIC("ToString", &PathToString, "i"),
    NR_END,
};

// CleanUp is bound to SpriteCleanUp and not to SpriteDestroy, because the end of the variable
// destroys the value again.
constexpr NativeBinding kSpriteMethods[] = {
    NR_STATIC("Init", &SpriteInit, "f"),
    NR_STATIC("CleanUp", &SpriteCleanUp, "s"),
    NR_STATIC("Clone", &SpriteCloneInto, "to", "i"),
    NR_STATIC("Assign", &SpriteAssignValue, "a", "b"),
    NR_STATIC("ToString", &SpriteToString, "i"),
    NR_STATIC("GetPath", &SpriteGetPath, "i"),
    NR_STATIC("SetPath", &SpriteSetPath, "i", "path"),
    NR_END,
};

// As with sprite, CleanUp has to leave a living value, hence TextCleanUp and not TextDestroy.
constexpr NativeBinding kTextMethods[] = {
    NR_STATIC("Init", &TextInit, "f"),
    NR_STATIC("CleanUp", &TextCleanUp, "s"),
    NR_STATIC("Clone", &TextCloneInto, "to", "i"),
    NR_STATIC("Assign", &TextAssignValue, "a", "b"),
    NR_STATIC("ToString", &TextToString, "i"),
    NR_END,
};

// No CleanUp, Clone or Assign is listed: a DateTime is moved as plain bytes by LoadValue and
// StoreValue.
constexpr NativeBinding kDateTimeMethods[] = {
    NR_STATIC("Init", &DateTimeInit),
    NR_STATIC("Init", &DateTimeInitDate, "y", "mm", "d"),
    NR_STATIC("Init", &DateTimeInitFull, "y", "mm", "d", "h", "m", "s"),
    NR_STATIC("Parse", &DateTimeParse, "date"),
    NR_STATIC("Parse", &DateTimeParseFormat, "date", "format"),
    NR_STATIC("TryParse", &DateTimeTryParse, "date", "format", "ref_dateTime"),
    NR_STATIC("Diff", &DateTimeDiff, "a", "b"),
    NR_STATIC("IsLeapYear", &DateTimeIsLeapYear, "year"),
    NR_STATIC("DaysInMonth", &DateTimeDaysInMonth, "year", "month"),
    NR_STATIC("AddYears", &DateTimeAddYears, "tt", "years"),
    NR_STATIC("AddMonths", &DateTimeAddMonths, "tt", "months"),
    NR_STATIC("AddDays", &DateTimeAddDays, "tt", "days"),
    NR_STATIC("AddHours", &DateTimeAddHours, "tt", "hours"),
    NR_STATIC("AddMinutes", &DateTimeAddMinutes, "tt", "min"),
    NR_STATIC("AddSeconds", &DateTimeAddSeconds, "tt", "sec"),
    NR_STATIC("ToString", &DateTimeToString, "t"),
    NR_STATIC("ToString", &DateTimeToStringFormat, "t", "format"),
    NR_END,
};
// The static properties take no DateTime, and Now asks the clock at each read; the value
// properties receive the address of the DateTime they read.
constexpr NativeProperty kDateTimeProperties[] = {
    NR_STATIC_PROPERTY("Now", &DateTimeNow, NR_NONE),
    NR_VALUE_PROPERTY("Seconds", &DateTimeSeconds, NR_NONE),
    NR_VALUE_PROPERTY("Minutes", &DateTimeMinutes, NR_NONE),
    NR_VALUE_PROPERTY("Hours", &DateTimeHours, NR_NONE),
    NR_VALUE_PROPERTY("Day", &DateTimeDay, NR_NONE),
    NR_VALUE_PROPERTY("WeekDay", &DateTimeWeekDay, NR_NONE),
    NR_VALUE_PROPERTY("YearDay", &DateTimeYearDay, NR_NONE),
    NR_VALUE_PROPERTY("Month", &DateTimeMonth, NR_NONE),
    NR_VALUE_PROPERTY("Year", &DateTimeYear, NR_NONE),
    NR_STATIC_PROPERTY("CurrentMilliseconds", &DateTimeCurrentMilliseconds, NR_NONE),
    NR_END,
};
