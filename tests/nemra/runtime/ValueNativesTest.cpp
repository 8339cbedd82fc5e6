// The natives of range, path, sprite, text and DateTime, the definition
// values of action-part configuration, and the event handlers' Call. Dates run in UTC (the binary's TZ).

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <new>
#include <set>

#include "BindingsFixture.h"
#include "LibraryTestSupport.h"
#include "data/TSprite.h"
#include "data/TTextEntry.h"
#include "data/schema/EngineRandom.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/bindings/BehaviourBindings.h"
#include "nemra/runtime/bindings/DateTimeValue.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/HandlerLists.h"

namespace {

// [SECTION] range
TEST(RangeNatives, ContainsUpperAndRandom) {
  // The fields are start, end, step and kind. The two ranges differ in kind alone, so the
  // differing results for 3 come from whether the end is included.
  const NrRange inclusive{1, 3, 1, 0}, exclusive{1, 3, 1, 1};
  const auto contains = NativeAt<uint8_t (*)(const void*, int32_t)>("range", "Contains");
  EXPECT_EQ(contains(&inclusive, 3), 1);
  EXPECT_EQ(contains(&exclusive, 3), 0);
  EXPECT_EQ(contains(&inclusive, 0), 0);
  const auto upper = GetterOf<int32_t (*)(const void*)>("range", "Upper");
  EXPECT_EQ(upper(&inclusive), 3);
  EXPECT_EQ(upper(&exclusive), 2);

  const auto random = NativeAt<int32_t (*)(const void*)>("range", "Random");
  // A fixed seed starts the draws from a known state, so the sets collected below do not depend on
  // what ran earlier.
  EngineRandomSeed(7);
  const NrRange die{1, 6, 1, 0}, backwards{5, 1, 1, 0}, empty{4, 4, 1, 0};
  std::set<int32_t> seen, seenBackwards;
  // With at most five possible values per range, 500 draws make it all but certain that each one
  // turns up. The sets therefore check both missing and unexpected values.
  for (int i = 0; i < 500; ++i) {
    seen.insert(random(&die));
    seenBackwards.insert(random(&backwards));
    // Equal bounds leave nothing to choose from; the result is the start itself.
    ASSERT_EQ(random(&empty), 4);
  }
  // The expected values are the start plus an offset below the distance of the two bounds. From 1
  // to 6 the distance is 5, giving 1 to 5; from 5 to 1 it is 4, giving 5 to 8.
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(seenBackwards, (std::set<int32_t>{5, 6, 7, 8}));

  // Map gives the place of a value between the bounds: (3.5 - 1) / (6 - 1) is 0.5.
  EXPECT_FLOAT_EQ((NativeAt<float (*)(const void*, float)>("range", "Map")(&die, 3.5f)), 0.5f);
  NrRange made{};
  NativeAt<void (*)(void*, int32_t, int32_t)>("range", "Init", 1)(&made, 2, 9);
  EXPECT_EQ(made.step, 1);
  EXPECT_EQ(made.kind, 0);
  TStringResult text;
  NativeAt<void (*)(void*, const void*)>("range", "ToString")(text.Raw(), &made);
  // The text lists start, end and step. The kind is not part of it.
  EXPECT_EQ(text.Text(), "(2,9,1)");
}

// [SECTION] path
TEST(PathNatives, NormaliseSeparators) {
  const auto init = NativeAt<void (*)(void*, const void*)>("path", "Init", 1);
  const auto toString = NativeAt<void (*)(void*, const void*)>("path", "ToString");
  struct TCase {
    const char *text, *stored;
  } const cases[] = {{"a/b//c", "a\\b\\c"}, {"a\\\\b", "a\\b"}, {"", ""}, {"long/path/to/some/file.png",
                                                                            "long\\path\\to\\some\\file.png"}};
  for (const TCase& test : cases) {
    TScriptText text(test.text);
    // Raw storage holds the path, so no destructor runs by itself. Init and the clone function
    // each create a value that destroyFn has to end before the buffer goes out of scope.
    alignas(8) char path[32];
    init(path, text.Raw());
    TStringResult back;
    toString(back.Raw(), path);
    EXPECT_EQ(back.Text(), test.stored) << test.text;
    alignas(8) char copy[32];
    FindRuntimeClass("path")->cloneFn(copy, path);
    // Self-assignment must keep the contents, which the comparison on the next line confirms.
    FindRuntimeClass("path")->assignFn(copy, copy);
    EXPECT_EQ(WStringView(copy), WStringView(path));
    FindRuntimeClass("path")->destroyFn(copy);
    FindRuntimeClass("path")->destroyFn(path);
  }
}

// [SECTION] sprite and text
TEST(SpriteNatives, BuildCopyPrintAndDestroy) {
  // Init builds a TSprite in these bytes, and only after that may the cast pointer be used.
  alignas(8) char storage[64];
  NativeAt<void (*)(void*)>("sprite", "Init")(storage);
  auto* sprite = reinterpret_cast<TSprite*>(storage);
  EXPECT_EQ(sprite->GetPause(), -1);
  TScriptText path("pics\\it's.png");
  NativeAt<void (*)(void*, const void*)>("sprite", "SetPath")(storage, path.Raw());
  sprite->SetPosition(TPoint{3, 4});
  sprite->SetSize(10, 20);
  TStringResult got, text;
  NativeAt<void (*)(void*, const void*)>("sprite", "GetPath")(got.Raw(), storage);
  EXPECT_EQ(got.Text(), "pics\\it's.png");
  NativeAt<void (*)(void*, const void*)>("sprite", "ToString")(text.Raw(), storage);
  // Printing differs from GetPath: backslashes turn into slashes and the quote is escaped, so the
  // path can stand between single quotes. The size set above does not appear.
  EXPECT_EQ(text.Text(), "{path='pics/it\\'s.png',position={x=3,y=4},pause=-1}");
  alignas(8) char copy[64];
  FindRuntimeClass("sprite")->cloneFn(copy, storage);
  alignas(8) char assigned[64];
  // Assigning needs an initialised target, unlike cloning, which builds its copy in the raw bytes
  // of the buffer above.
  NativeAt<void (*)(void*)>("sprite", "Init")(assigned);
  FindRuntimeClass("sprite")->assignFn(assigned, storage);
  EXPECT_EQ(reinterpret_cast<TSprite*>(assigned)->GetWidth(), 10);
  EXPECT_TRUE(reinterpret_cast<TSprite*>(copy)->Equals(*sprite));
  // Three values were created by hand, and each one is destroyed exactly once.
  for (char* value : {storage, copy, assigned}) FindRuntimeClass("sprite")->destroyFn(value);
}

TEST(TextNatives, InitialisedTextsHaveNoLanguage) {
  alignas(8) char storage[40];
  NativeAt<void (*)(void*)>("text", "Init")(storage);
  TStringResult empty;
  NativeAt<void (*)(void*, const void*)>("text", "ToString")(empty.Raw(), storage);
  // A language of -1 marks a text that has none.
  EXPECT_EQ(empty.Text(), "{text='',sound='',language=-1}");
  auto* entry = reinterpret_cast<TTextEntry*>(storage);
  entry->text.AssignCStr("it's");
  entry->soundFile.AssignCStr("a\\b.ogg");
  entry->languageId = 2;
  alignas(8) char copy[40];
  // The copy is printed instead of the original, so the expected text also proves that both
  // strings and the language id were cloned.
  FindRuntimeClass("text")->cloneFn(copy, storage);
  TStringResult text;
  NativeAt<void (*)(void*, const void*)>("text", "ToString")(text.Raw(), copy);
  EXPECT_EQ(text.Text(), "{text='it\\'s',sound='a/b.ogg',language=2}");
  FindRuntimeClass("text")->destroyFn(copy);
  FindRuntimeClass("text")->destroyFn(storage);
}

// [SECTION] DateTime
NrDateTime Date(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0) {
  struct tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hours;
  fields.tm_min = minutes;
  fields.tm_sec = seconds;
  fields.tm_isdst = -1;
  return DateTimeFromFields(fields);
}

int Field(const char* property, const NrDateTime& t) { return GetterOf<int32_t (*)(const void*)>("DateTime", property)(&t); }

TEST(DateTimeNatives, CalendarRules) {
  const auto leap = NativeAt<uint8_t (*)(int32_t)>("DateTime", "IsLeapYear");
  EXPECT_EQ(leap(2000), 1);
  EXPECT_EQ(leap(1900), 0);
  // 10000 and 0 both divide by 400 but are expected to be no leap years, so the rule of 400 is
  // applied within a limited span of years.
  EXPECT_EQ(leap(10000), 0);
  EXPECT_EQ(leap(0), 0);
  EXPECT_EQ(leap(2024), 1);
  const auto days = NativeAt<int32_t (*)(int32_t, int32_t)>("DateTime", "DaysInMonth");
  EXPECT_EQ(days(2024, 2), 29);
  EXPECT_EQ(days(2023, 2), 28);
  // A month outside 1 to 12 gives 0 days and does not fail the script.
  EXPECT_EQ(days(2023, 13), 0);
  EXPECT_EQ(days(2023, 0), 0);
}

// When the target month is shorter, the day falls back to its last day: 31 March less one month is
// 29 February in 2024. Going back 13 months from January 2023 crosses two year ends and lands in
// December 2021.
TEST(DateTimeNatives, MonthArithmeticLimitsTheDay) {
  const auto addMonths = NativeAt<void (*)(void*, const void*, int32_t)>("DateTime", "AddMonths");
  const auto addYears = NativeAt<void (*)(void*, const void*, int32_t)>("DateTime", "AddYears");
  struct TCase {
    NrDateTime from;
    int32_t months;
    int year, month, day;
  } const cases[] = {
      {Date(2024, 3, 31), -1, 2024, 2, 29}, {Date(2000, 1, 31), 1, 2000, 2, 29}, {Date(2024, 1, 15), -12, 2023, 1, 15},
      {Date(2023, 12, 5), 1, 2024, 1, 5},   {Date(2023, 1, 31), -13, 2021, 12, 31},
  };
  for (const TCase& test : cases) {
    NrDateTime out{};
    addMonths(&out, &test.from, test.months);
    EXPECT_EQ(Field("Year", out), test.year) << test.months;
    EXPECT_EQ(Field("Month", out), test.month) << test.months;
    EXPECT_EQ(Field("Day", out), test.day) << test.months;
    // Compares the seconds with those of a date built from the expected fields, so the time value
    // and the calendar fields have to agree.
    EXPECT_EQ(out.time, Date(test.year, test.month, test.day).time);
  }
  NrDateTime out{};
  const NrDateTime mid = Date(2024, 1, 15);
  addYears(&out, &mid, -1);
  EXPECT_EQ(Field("Year", out), 2023);
  EXPECT_EQ(Field("Day", out), 15);
}

TEST(DateTimeNatives, SecondArithmeticAndFields) {
  const NrDateTime eve = Date(2023, 12, 24, 18, 30, 5);
  NrDateTime out{};
  NativeAt<void (*)(void*, const void*, int32_t)>("DateTime", "AddMinutes")(&out, &eve, 1);
  EXPECT_EQ(out.time, eve.time + 1);  // one second, as always
  // Eight days from 24 December cross the year end to 1 January 2024.
  NativeAt<void (*)(void*, const void*, int32_t)>("DateTime", "AddDays")(&out, &eve, 8);
  EXPECT_EQ(Field("Year", out), 2024);
  EXPECT_EQ(Field("Day", out), 1);
  // 18:30 less 19 hours is 23:30 on the day before, so the hour and the day both change.
  NativeAt<void (*)(void*, const void*, int32_t)>("DateTime", "AddHours")(&out, &eve, -19);
  EXPECT_EQ(Field("Hours", out), 23);
  EXPECT_EQ(Field("Day", out), 23);
  // Both counts start at 1: Sunday is weekday 1, and 24 December 2023, seven days before the last
  // of 365, is day 358. The tm fields start at 0.
  EXPECT_EQ(Field("WeekDay", eve), 1);  // a Sunday
  EXPECT_EQ(Field("YearDay", eve), 358);
  EXPECT_EQ(Field("Minutes", eve), 30);
  EXPECT_EQ(Field("Seconds", eve), 5);
  TStringResult text, formatted, tooLong;
  NativeAt<void (*)(void*, const void*)>("DateTime", "ToString", 0)(text.Raw(), &eve);
  EXPECT_EQ(text.Text(), "Sun Dec 24 18:30:05 2023");
  // Each %c expands to 24 characters here, so the long format would make 60 + 48 = 108. A result
  // that does not fit is given up whole and comes back empty, not cut off.
  TScriptText format("%Y-%m-%d"), longFormat(std::string(60, 'x') + "%c%c");
  NativeAt<void (*)(void*, const void*, const void*)>("DateTime", "ToString", 1)(formatted.Raw(), &eve, format.Raw());
  EXPECT_EQ(formatted.Text(), "2023-12-24");
  NativeAt<void (*)(void*, const void*, const void*)>("DateTime", "ToString", 1)(tooLong.Raw(), &eve,
                                                                                  longFormat.Raw());
  EXPECT_EQ(tooLong.Text(), "");
  NrDateTime now{};
  GetterOf<void (*)(void*)>("DateTime", "Now")(&now);
  // The two clock readings happen one after the other, so a second may pass between them; the
  // margin of 2 allows for that.
  EXPECT_LE(std::abs(now.time - static_cast<int64_t>(std::time(nullptr))), 2);
}

TEST(DateTimeNatives, TimesWithoutFieldsHaveZeroFields) {
  // The negative time is not kept: the value gets the time -1 and zeros in its fields. A month or
  // day of 0 is no calendar date, so this form can be told from a real one.
  NrDateTime none = DateTimeFromTime(-5);
  EXPECT_EQ(none.time, -1);
  EXPECT_EQ(none.year, 0);
  EXPECT_EQ(none.day, 0);
  NrDateTime out{};
  NativeAt<void (*)(void*, const void*, int32_t)>("DateTime", "AddSeconds")(&out, &none, 10);
  // Adding seconds to such a value leaves it at -1. Plain arithmetic would give 9, a seemingly
  // valid time in 1970.
  EXPECT_EQ(out.time, -1);
  NrDateTime huge = Date(2023, 1, 1);
  // 1200 months are 100 years, which takes the year to INT32_MAX. The expected result is the value
  // without fields, not a date from a wrapped number.
  huge.year = INT32_MAX - 100;
  NativeAt<void (*)(void*, const void*, int32_t)>("DateTime", "AddMonths")(&out, &huge, 1200);
  EXPECT_EQ(out.time, -1);
  EXPECT_EQ(out.month, 0);
}

// [SECTION] Definition values
TEST(DefinitionValues, ConfigurationValuesShareTheirOptions) {
  // The test reads and writes the values by offset: the label string at 0, the integer at 44 and
  // the pointer to the options at 48, in 56 bytes. A change to the layout has to be followed here
  // by hand.
  alignas(8) unsigned char a[56], b[56];
  const auto init = NativeAt<void (*)(void*)>("APConfigInteger", "Init");
  const auto assign = NativeAt<void (*)(void*, const void*)>("APConfigInteger", "Assign");
  const auto cleanUp = NativeAt<void (*)(void*)>("APConfigInteger", "CleanUp");
  init(a);
  init(b);
  EXPECT_EQ(ScriptStringView(a), "");
  ScriptStringSet(a, "a label longer than fifteen bytes");
  const int32_t val = 42;
  std::memcpy(a + 44, &val, 4);
  // Stands for the array: the test's reference, and a's as a field store
  // gives it.
  TRef options(NewCounted());
  const int destroyedBefore = CountedDestructions();
  void* optionsPointer = options.get();
  // The pointer is copied into the field as plain bytes, which counts nothing, so the reference
  // that a will give back on clean-up is taken here.
  AcquireStrongRef(optionsPointer);
  std::memcpy(a + 48, &optionsPointer, 8);
  assign(b, a);
  // Self-assignment must neither add nor lose a reference; the count of 3 below would show either.
  assign(b, b);
  EXPECT_EQ(ScriptStringView(b), "a label longer than fifteen bytes");
  int32_t copied = 0;
  void* shared = nullptr;
  std::memcpy(&copied, b + 44, 4);
  std::memcpy(&shared, b + 48, 8);
  EXPECT_EQ(copied, 42);
  EXPECT_EQ(shared, options.get());
  EXPECT_EQ(StrongCount(options.get()), 3u) << "the test's, a's and b's";
  cleanUp(a);
  // The options are shared, not copied, so b must still hold the same pointer after a has given up
  // its reference.
  std::memcpy(&shared, b + 48, 8);
  EXPECT_EQ(shared, options.get());
  EXPECT_EQ(StrongCount(options.get()), 2u);
  cleanUp(a);  // a second clean-up gives nothing back twice
  EXPECT_EQ(StrongCount(options.get()), 2u);
  // b's array replaced by a's (none now): b's reference goes with it.
  init(a);
  assign(b, a);
  std::memcpy(&shared, b + 48, 8);
  EXPECT_EQ(shared, nullptr);
  EXPECT_EQ(StrongCount(options.get()), 1u);
  // The test's own reference still holds the object, so nothing may have been destroyed up to this
  // point.
  EXPECT_EQ(CountedDestructions(), destroyedBefore);
  cleanUp(a);
  cleanUp(b);
  alignas(8) unsigned char integers[48];
  NativeAt<void (*)(void*)>("APConfigIntegers", "Init")(integers);
  EXPECT_EQ(ScriptStringView(integers + 8), "");
  NativeAt<void (*)(void*)>("APConfigIntegers", "CleanUp")(integers);
}

// [SECTION] Event handlers
struct TListener {
  void* const* table;
  uint64_t count;
  int id;
};
std::vector<std::pair<int, int>> g_calls;
// Has the shape of a table function, with the object first and the event's argument second.
// Recording the id shows which listener was called and in what order.
void Listen(void* self, int32_t a) { g_calls.emplace_back(static_cast<TListener*>(self)->id, a); }

TEST(EventHandlers, CallSlotOneOfEveryListenerInOrder) {
  g_calls.clear();
  // The table's run-time record word first (view offset 0), then the slots.
  static const uint64_t record[2] = {0, 0};
  void* const words[] = {const_cast<uint64_t*>(record), nullptr, reinterpret_cast<void*>(&Listen)};
  // The table pointer skips the record word, so the record sits at table[-1], slot 0 is the null
  // entry and Listen is slot 1. A call through slot 0 would jump to null.
  void* const* table = words + 1;
  // Both listeners share the table and start with one reference; just the ids 1 and 2 tell them
  // apart.
  TListener first{table, 1, 1}, second{table, 1, 2};
  THandlerList list{&first, &second};
  void* handler = &list;
  // Takes the address of the variable that holds the list pointer, not the list itself.
  IEventHandlerCall(&handler, 9);
  EXPECT_EQ(g_calls, (std::vector<std::pair<int, int>>{{1, 9}, {2, 9}}));
  EXPECT_EQ(first.count, 1u);  // the references taken for the call are given back
  list.clear();
  // An empty list makes no calls, so the number of records stays at 2.
  IEventHandlerCall(&handler, 3);
  EXPECT_EQ(g_calls.size(), 2u);
  // A handler without a list is accepted as well and does nothing.
  void* none = nullptr;
  EventHandlerCall(&none);
}

}  // namespace

namespace {

// [SECTION] The runtime's values for native code
TEST(RuntimeValues, StringsWideStringsAndPointsAreFreedByOneRoutine) {
  TNemraCompiledHooks hooks;
  // The text is too long for the string's inline bytes, so FreeValue has to release more than the
  // value itself.
  void* text = hooks.NewString("a text longer than the inline bytes");
  void* wide = hooks.NewWString(u"pictures\\wide path.png");
  void* point = hooks.NewPoint(TPoint{3, -4});
  EXPECT_EQ(ScriptStringView(text), "a text longer than the inline bytes");
  EXPECT_EQ(WStringView(wide), u"pictures\\wide path.png");
  NrPoint p{};
  // The hook returns an untyped pointer, and its bytes are copied into an NrPoint to read the
  // coordinates.
  std::memcpy(&p, point, sizeof p);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, -4);
  // One routine takes all three kinds without being told which it gets, and it accepts null too.
  // The cast gives the list a single element type; a bare nullptr would keep the loop from
  // compiling.
  for (void* value : {text, wide, point, static_cast<void*>(nullptr)}) hooks.FreeValue(value);
}

}  // namespace
