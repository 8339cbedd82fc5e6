// Script arrays of the library: the common classes, Clear and Copy (also
// overlapping inside one array), ArrayRange, and the enumerators foreach
// walks with.

#include "LibraryTestSupport.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/TypeDesc.h"

namespace {

using ScriptArrays = TLibraryTest;

// Reads the table pointer out of the object, then the entry at slot * 8, as a virtual call does;
// slot 2 is at byte 16.
void* Slot(void* object, int32_t slot) {
  return LoadAt<void*>(LoadAt<void*>(object, kObjectTableOffset), slot * 8);
}
// Non-zero while the enumerator stands on an element.
uint8_t MoveNext(void* enumerator) {
  return reinterpret_cast<uint8_t (*)(void*)>(Slot(enumerator, kEnumeratorMoveNextSlot))(enumerator);
}
void Reset(void* enumerator) { reinterpret_cast<void (*)(void*)>(Slot(enumerator, kEnumeratorResetSlot))(enumerator); }
// Valid for int arrays only: Current's signature depends on the element kind. For strings it takes
// a result buffer, and for objects it returns a pointer.
int32_t CurrentInt(void* enumerator) {
  return reinterpret_cast<int32_t (*)(void*)>(Slot(enumerator, kEnumeratorCurrentSlot))(enumerator);
}

void* StringArray(std::vector<std::string> texts) { return NewStringArray(texts); }

// An object[]-like array of counted test objects: the fallback of no
// common class has none, so the test lays one out with a class of its own.
void* CountedArray(int count, std::vector<void*>& objects) {
  // Static because the locator keeps a bare pointer to the class, and one class lets all arrays
  // made here count as the same class when copied.
  static const std::unique_ptr<ClassDef> cls = [] {
    std::unique_ptr<ClassDef> made = ClassDef::ClassDefBlank();
    made->isArrayClass = 1;
    made->elementType = TypeDesc(kNemraKindClass);
    made->elementSize = 8;
    return made;
  }();
  static uint64_t locator[kLocatorWords] = {};
  // Word 0 holds the locator and the slots begin at word 1, whose address is what an array stores
  // as its table; the destroy routine at byte 8 is therefore slot 0.
  static uint64_t table[1 + 1 + kMethodTableExtraWords] = {};
  static const bool filled = [] {
    StoreAt<const ClassDef*>(locator, kLocatorClass, cls.get());
    StoreAt<void*>(table, 0, locator);
    // The elements are released first, while the array's memory can still be read. The memory
    // itself goes only when the flag asks for it.
    StoreAt<TScriptDestroy>(table, 8, [](void* array, int32_t flag) {
      DestroyArrayElements(array);
      if (flag & kDestroyFreeMemory) FreeScriptMemory(array);
    });
    return true;
  }();
  (void)filled;
  void* array = NewScriptArray(&table[1], count, ElementOpsOf(cls->elementType, 8));
  for (int i = 0; i < count; ++i) {
    // The new object's one reference passes to the array without a further retain. The objects
    // list only borrows the pointers, for comparing, and must not release them.
    objects.push_back(NewCounted());
    StoreAt<void*>(ArrayElements(array), i * 8, objects.back());
  }
  return array;
}
// The pointers are borrowed; no count changes, so the StrongCount checks after it stay exact.
std::vector<void*> PointersOf(const void* array) {
  std::vector<void*> pointers;
  for (int64_t i = 0; i < ArrayLength(array); ++i) pointers.push_back(LoadAt<void*>(ArrayElements(array), i * 8));
  return pointers;
}

TEST_F(ScriptArrays, CommonArraysAreLaidOutAsCompiledCodeReadsThem) {
  // A new array has one reference and zeroed elements.
  TRef ints(NewCommonArray(TCommonArray::Int, 3));
  EXPECT_EQ(CountWordOf(ints.get()), 1u);
  EXPECT_EQ(ArrayLength(ints.get()), 3);
  EXPECT_EQ(IntsOf(ints.get()), (std::vector<int32_t>{0, 0, 0}));
  // One text fits inline and the other needs the heap, so both string layouts are read back.
  TRef strings(StringArray({"a", "a longer text than fifteen bytes"}));
  EXPECT_EQ(StringsOf(strings.get()), (std::vector<std::string>{"a", "a longer text than fifteen bytes"}));
  // The character U+1F600 takes two UTF-16 units, so lengths here count units and not characters.
  TRef wides(NewWStringArray({u"x", u"\U0001F600 and more units"}));
  EXPECT_EQ(WidesOf(wides.get()), (std::vector<std::u16string>{u"x", u"\U0001F600 and more units"}));
  EXPECT_EQ(CommonArrayOfName("string[]"), TCommonArray::String);
  // Count serves as the answer for a name that is no common array.
  EXPECT_EQ(CommonArrayOfName("Thing[]"), TCommonArray::Count);
}

TEST_F(ScriptArrays, ARecordedClassTableReplacesTheLibrarysOwn) {
  void* own = CommonArrayTable(TCommonArray::Int);
  static uint64_t table[4] = {};
  SetCommonArrayTable(TCommonArray::Int, &table[1]);
  EXPECT_EQ(CommonArrayTable(TCommonArray::Int), &table[1]);
  // Null brings the library's own table back. The setting is shared state, so without this step
  // later int arrays would use the test's empty table.
  SetCommonArrayTable(TCommonArray::Int, nullptr);
  EXPECT_EQ(CommonArrayTable(TCommonArray::Int), own);
  // No table has been recorded for this kind and the library has none of its own, so callers must
  // expect null.
  EXPECT_EQ(CommonArrayTable(TCommonArray::Sprite), nullptr);
}

// The enumerator starts before the first element, so MoveNext must come before Current. Outside
// the elements Current gives 0 instead of failing, and Reset returns to the position before the
// first.
TEST_F(ScriptArrays, TheIntEnumeratorWalksAndResets) {
  TRef ints(NewIntArray({4, 5, 6}));
  TRef enumerator(CreateArrayEnumerator(ints.get()));
  ASSERT_TRUE(enumerator);
  EXPECT_EQ(CurrentInt(enumerator.get()), 0) << "before the first MoveNext";
  std::vector<int32_t> seen;
  while (MoveNext(enumerator.get())) seen.push_back(CurrentInt(enumerator.get()));
  EXPECT_EQ(seen, (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(CurrentInt(enumerator.get()), 0) << "past the end";
  Reset(enumerator.get());
  ASSERT_TRUE(MoveNext(enumerator.get()));
  EXPECT_EQ(CurrentInt(enumerator.get()), 4);
}

TEST_F(ScriptArrays, TheStringEnumeratorCopiesIntoTheCallersBuffer) {
  TRef strings(StringArray({"one", "a text on the heap, not inline"}));
  TRef enumerator(CreateArrayEnumerator(strings.get()));
  ASSERT_TRUE(enumerator);
  const auto current = reinterpret_cast<void* (*)(void*, void*)>(Slot(enumerator.get(), kEnumeratorCurrentSlot));
  std::vector<std::string> seen;
  while (MoveNext(enumerator.get())) {
    // A new buffer for each element, because Current constructs a string in raw storage;
    // constructing over a live one would lose its heap memory. The returned pointer is the buffer
    // itself.
    TResultStr element;
    EXPECT_EQ(current(enumerator.get(), element.place()), element.value);
    seen.push_back(element.text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "a text on the heap, not inline"}));
  TResultStr outside;
  // Past the end the buffer still receives a string, an empty one.
  current(enumerator.get(), outside.place());
  EXPECT_EQ(outside.text(), "");
}

TEST_F(ScriptArrays, AnObjectEnumeratorKeepsItsArrayAlive) {
  CountedDestructions() = 0;
  std::vector<void*> objects;
  void* array = CountedArray(2, objects);
  TRef enumerator(CreateArrayEnumerator(array));
  // From here the enumerator's reference alone keeps the array and its two objects.
  ReleaseStrongRef(array);  // the script's own reference
  EXPECT_EQ(CountedDestructions(), 0);
  ASSERT_TRUE(MoveNext(enumerator.get()));
  void* first = reinterpret_cast<void* (*)(void*)>(Slot(enumerator.get(), kEnumeratorCurrentSlot))(enumerator.get());
  EXPECT_EQ(first, objects[0]);
  // One reference is the array's and the other is the caller's, who must release it.
  EXPECT_EQ(StrongCount(first), 2u) << "Current hands out a reference of its own";
  ReleaseStrongRef(first);
  // Released by hand so that the destructions can be counted; the pointer is then cleared because
  // TRef would release it again.
  ReleaseStrongRef(enumerator.object);
  enumerator.object = nullptr;
  EXPECT_EQ(CountedDestructions(), 2);
}

// Null stands both for an element kind that can't be walked and for a null array, so the result
// must be checked before its slots are used.
TEST_F(ScriptArrays, KindsWithoutAnEnumeratorGiveNull) {
  TRef flags(NewCommonArray(TCommonArray::Bool, 2));
  EXPECT_EQ(CreateArrayEnumerator(flags.get()), nullptr);
  EXPECT_EQ(CreateArrayEnumerator(nullptr), nullptr);
}

// The arguments are the first index and a count, not an end: 1 and 2 clear elements 1 and 2.
TEST_F(ScriptArrays, ClearEmptiesOnlyItsElements) {
  TRef strings(StringArray({"a", "b", "c"}));
  ArrayClear(strings.get(), 1, 1);
  EXPECT_EQ(StringsOf(strings.get()), (std::vector<std::string>{"a", "", "c"}));
  TRef ints(NewIntArray({1, 2, 3, 4}));
  ArrayClear(ints.get(), 1, 2);
  EXPECT_EQ(IntsOf(ints.get()), (std::vector<int32_t>{1, 0, 0, 4}));

  CountedDestructions() = 0;
  std::vector<void*> objects;
  TRef counted(CountedArray(3, objects));
  ArrayClear(counted.get(), 0, 2);
  // The array held the only reference to each object, so clearing two slots destroys two objects.
  // The slots become null, which keeps the array's own destruction from releasing them again.
  EXPECT_EQ(CountedDestructions(), 2);
  EXPECT_EQ(PointersOf(counted.get()), (std::vector<void*>{nullptr, nullptr, objects[2]}));
}

TEST_F(ScriptArrays, OutOfRangeArgumentsFailTheCall) {
  TRef ints(NewIntArray({1, 2, 3}));
  TRef other(NewIntArray({0, 0, 0}));
  struct TCase {
    const char* what;
    std::function<void()> call;
  };
  // For the overflow case, INT32_MAX + 2 wraps to a negative number in 32 bits and would pass a
  // plain check against the length of 3.
  const TCase cases[] = {
      {"Clear past the end", [&] { ArrayClear(ints.get(), 2, 2); }},
      {"Clear with a negative index", [&] { ArrayClear(ints.get(), -1, 1); }},
      {"Clear with a negative count", [&] { ArrayClear(ints.get(), 1, -1); }},
      {"Clear whose sum overflows 32 bits", [&] { ArrayClear(ints.get(), INT32_MAX, 2); }},
      {"Copy past the source end", [&] { ArrayCopy(ints.get(), 2, other.get(), 0, 2); }},
      {"Copy past the target end", [&] { ArrayCopy(ints.get(), 0, other.get(), 2, 2); }},
      {"Copy with a negative index", [&] { ArrayCopy(ints.get(), -1, other.get(), 0, 1); }},
      {"Copy with a negative count", [&] { ArrayCopy(ints.get(), 0, other.get(), 0, -2); }},
  };
  for (const TCase& c : cases) {
    EXPECT_FALSE(Guarded(c.call)) << c.what;
  }
  EXPECT_TRUE(LoggedLine("fail: rangecheck fail"));
  // The target is unchanged because the ranges are checked before the first element is written.
  EXPECT_EQ(IntsOf(other.get()), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ScriptArrays, CopyBetweenDifferentClassesDoesNothing) {
  TRef ints(NewIntArray({1, 2}));
  TRef floats(NewCommonArray(TCommonArray::Float, 2));
  ArrayCopy(ints.get(), 0, floats.get(), 0, 2);
  // Both element kinds are four bytes wide, so a raw copy would go unnoticed by size. The
  // comparison must be exact: the bits of int 1 read as a float are the smallest value above zero,
  // which EXPECT_FLOAT_EQ would accept as 0.
  EXPECT_EQ(LoadAt<float>(ArrayElements(floats.get()), 0), 0.0f);
  EXPECT_EQ(LoadAt<float>(ArrayElements(floats.get()), 4), 0.0f);
}

TEST_F(ScriptArrays, OverlappingCopiesShiftUpAndDownWithTheirCountsRight) {
  TRef ints(NewIntArray({1, 2, 3, 4, 5}));
  // Shifting up has to run from the last element down; running forward would spread the first one
  // and give 1, 1, 1, 1, 5.
  ArrayCopy(ints.get(), 0, ints.get(), 1, 3);
  EXPECT_EQ(IntsOf(ints.get()), (std::vector<int32_t>{1, 1, 2, 3, 5}));
  // Shifting down needs the opposite order; from the back it would give 3, 3, 3, 3, 5.
  ArrayCopy(ints.get(), 1, ints.get(), 0, 3);
  EXPECT_EQ(IntsOf(ints.get()), (std::vector<int32_t>{1, 2, 3, 3, 5}));

  TRef strings(StringArray({"a", "b", "c", "d"}));
  ArrayCopy(strings.get(), 0, strings.get(), 1, 3);
  EXPECT_EQ(StringsOf(strings.get()), (std::vector<std::string>{"a", "a", "b", "c"}));
  ArrayCopy(strings.get(), 1, strings.get(), 0, 3);
  EXPECT_EQ(StringsOf(strings.get()), (std::vector<std::string>{"a", "b", "c", "c"}));

  CountedDestructions() = 0;
  std::vector<void*> o;  // A B C D E
  TRef counted(CountedArray(5, o));
  // D loses its only reference and is destroyed. A now fills two slots and has two references,
  // while B and C have moved and keep one.
  ArrayCopy(counted.get(), 0, counted.get(), 1, 3);  // A A B C E: D goes
  EXPECT_EQ(PointersOf(counted.get()), (std::vector<void*>{o[0], o[0], o[1], o[2], o[4]}));
  EXPECT_EQ(CountedDestructions(), 1);
  EXPECT_EQ(StrongCount(o[0]), 2u);
  EXPECT_EQ(StrongCount(o[1]), 1u);
  EXPECT_EQ(StrongCount(o[2]), 1u);
  // A gives up its second slot and C gains one, so their counts swap to 1 and 2, and nothing is
  // destroyed.
  ArrayCopy(counted.get(), 1, counted.get(), 0, 3);  // A B C C E
  EXPECT_EQ(PointersOf(counted.get()), (std::vector<void*>{o[0], o[1], o[2], o[2], o[4]}));
  EXPECT_EQ(StrongCount(o[0]), 1u);
  EXPECT_EQ(StrongCount(o[1]), 1u);
  EXPECT_EQ(StrongCount(o[2]), 2u);
  EXPECT_EQ(CountedDestructions(), 1);
  // Releasing an old element before retaining the new one would destroy objects whose single
  // reference is this array's.
  ArrayCopy(counted.get(), 0, counted.get(), 0, 5);  // onto itself: nothing changes
  EXPECT_EQ(StrongCount(o[2]), 2u);
}

TEST_F(ScriptArrays, ArrayRangeSlicesAsTheCodeGeneratorAsks) {
  TRef ints(NewIntArray({10, 11, 12, 13, 14}));
  struct TCase {
    NrRange range;
    std::vector<int32_t> expected;
  };
  // Kind 1 leaves the end out, and negative positions count from the length: with 5 elements, -2
  // is index 3. A start equal to the length gives an empty slice.
  const TCase cases[] = {
      {{1, 2, 1, 0}, {11, 12}},               // 1...2
      {{1, 3, 1, 1}, {11, 12}},               // 1..<3
      {{kRangeOpen, 1, 1, 0}, {10, 11}},      // ...1
      {{3, 1, 1, 0}, {}},                     // the end before the start: empty
      {{5, kRangeOpen, 1, 0}, {}},            // from the end: empty
      {{2, 2, 7, 0}, {12}},                   // the stride is not used
      {{3, 9, 1, 0}, {13, 14}},               // an end beyond the array: limited by it, as in a text
      {{2, kRangeOpen, 1, 0}, {12, 13, 14}},  // 2...: to the last element
      {{-2, -1, 1, 0}, {13, 14}},             // -2...-1: the last two
      {{0, -1, 1, 1}, {10, 11, 12, 13}},      // 0..<-1: all but the last
  };
  for (const TCase& c : cases) {
    TRef slice(ArrayRange(ints.get(), &c.range));
    // The slice carries the same table as its source and so has the same class.
    EXPECT_EQ(LoadAt<void*>(slice.get(), 0), LoadAt<void*>(ints.get(), 0));
    EXPECT_EQ(IntsOf(slice.get()), c.expected) << c.range.start << " " << c.range.end << " " << c.range.kind;
  }
  // An end beyond the array is limited, but a start beyond its length fails the call.
  const NrRange outside{7, 8, 1, 0};
  EXPECT_FALSE(Guarded([&] { ReleaseStrongRef(ArrayRange(ints.get(), &outside)); }));

  TRef strings(StringArray({"a", "b", "a text long enough for the heap"}));
  const NrRange tail{1, 2, 1, 0};
  // The string slice is an array of its own, with both an inline and a heap text in it.
  TRef copied(ArrayRange(strings.get(), &tail));
  EXPECT_EQ(StringsOf(copied.get()), (std::vector<std::string>{"b", "a text long enough for the heap"}));

  std::vector<void*> o;
  TRef counted(CountedArray(3, o));
  const NrRange first{0, 0, 1, 0};
  TRef one(ArrayRange(counted.get(), &first));
  EXPECT_EQ(PointersOf(one.get()), (std::vector<void*>{o[0]}));
  // The slice retains what it takes, so the object is held once by each array.
  EXPECT_EQ(StrongCount(o[0]), 2u);
}

}  // namespace
