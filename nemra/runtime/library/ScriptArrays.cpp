// Script arrays: element operations, the common classes, Clear, Copy,
// ArrayRange and the enumerators (see the header).

#include "nemra/runtime/library/ScriptArrays.h"

#include <climits>
#include <cstring>
#include <limits>

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/ast/TypeDesc.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/runtime/bindings/TextAlgorithms.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "nemra/runtime/objects/ScriptArrays.h"

// [SECTION] Element operations
namespace {

// The target must hold a live value, which is cleaned up before the source is cloned into its
// storage. Assigning a value to itself returns first, since the clean-up would destroy the source.
void WStringAssignValue(void* target, const void* source) {
  if (target == source) return;
  WStringCleanUpValue(target);
  WStringCloneValue(target, source);
}

// These two give the string constructors the one signature that the init operation takes.
void* StringInitValue(void* storage) { return StringInit(storage); }
void* WStringInitValue(void* storage) { return WStringInitEmpty(storage); }

// For elements stored in place that need calls to copy or destroy them. A null init means that
// zeroed bytes serve as the empty value; a null destroy means there is nothing to call.
TArrayElementOps BlockOps(TTypeKind kind, int32_t size, TValueDestroy destroy, TValueAssign assign,
                          TValueCopy clone, void* (*init)(void*)) {
  TArrayElementOps ops;
  ops.size = size;
  ops.kind = kind;
  ops.category = TElementCategory::Block;
  ops.destroy = destroy;
  ops.assign = assign;
  ops.clone = clone;
  ops.init = init;
  return ops;
}

TArrayElementOps StringOps() {
  return BlockOps(kNemraKindString, kScriptStringSize, &StringCleanUp, &StringAssign, &StringClone, &StringInitValue);
}
TArrayElementOps WideOps() {
  return BlockOps(kNemraKindStruct, kStringSize, &WStringCleanUpValue, &WStringAssignValue, &WStringCloneValue,
                  &WStringInitValue);
}
// Category and function pointers keep their defaults; ElementOpsOf also starts from this for
// counted elements and then sets their category.
TArrayElementOps PlainOps(TTypeKind kind, int32_t size) {
  TArrayElementOps ops;
  ops.size = size;
  ops.kind = kind;
  return ops;
}

// Closures have their count raised in place, other objects go through AcquireStrongRef. The
// release below must make the same choice, or the count would be changed in two different ways.
void AddCounted(const TArrayElementOps& ops, void* element) {
  if (!element) return;
  if (ops.closure) {
    StoreAt<uint64_t>(element, kObjectCountOffset, LoadAt<uint64_t>(element, kObjectCountOffset) + 1);
  } else {
    AcquireStrongRef(element);
  }
}
void ReleaseCounted(const TArrayElementOps& ops, void* element) {
  if (!element) return;
  if (ops.closure) {
    ReleaseClosureRef(element);
  } else {
    ReleaseStrongRef(element);
  }
}

}  // namespace

// Chooses how elements of a type are copied, cleared and destroyed. A size of 0 or less is
// replaced by the type's own; strings, wide strings, ranges and counted elements have fixed sizes
// and ignore it.
TArrayElementOps ElementOpsOf(const TypeDesc& element, int32_t size) {
  const TTypeKind kind = element.EffectiveKind();
  if (size <= 0) size = element.SizeOf();
  if (kind == kNemraKindString) return StringOps();
  // A wide string has the struct kind too, so it must be picked out before the general struct
  // case, which would use the class's box functions.
  if (kind == kNemraKindStruct && element.nameId == kNameWString) return WideOps();
  if (kind == kNemraKindStruct) {
    const ClassDef* cls = element.classDef;
    // The box functions come from the class record; without a record they are null. There is no
    // init, so new elements are zeroed bytes.
    return BlockOps(kind, size, cls ? reinterpret_cast<TValueDestroy>(cls->boxDestroy) : nullptr,
                    cls ? reinterpret_cast<TValueAssign>(cls->boxAssign) : nullptr,
                    cls ? reinterpret_cast<TValueCopy>(cls->boxCopy) : nullptr, nullptr);
  }
  if (kind == kNemraKindRange) return PlainOps(kind, kRangeSize);
  if (element.IsRefCounted()) {
    // The element is a pointer, hence 8 bytes whatever size was passed.
    TArrayElementOps ops = PlainOps(kind, 8);
    ops.category = TElementCategory::Counted;
    ops.closure = kind == kNemraKindFunc;
    return ops;
  }
  return PlainOps(kind, size);
}

// [SECTION] Common array classes
namespace {

// Stands in for an array class the script has not supplied. Arrays point at words[1], with the
// locator pointer in the word before it, as in a compiled method table. The locator is zeroed, so
// it names no class and the element operations are found in ops instead.
struct TFallbackArray {
  uint64_t locator[kLocatorWords] = {};
  uint64_t words[1 + 1 + kMethodTableExtraWords] = {};  // the locator word, destroy, spare
  TArrayElementOps ops;
};

// The elements go first, since destroying them reads the array's table and length from the block
// that is freed afterwards.
void DestroyFallbackArray(void* array, int32_t flag) {
  DestroyArrayElements(array);
  if (flag & kDestroyFreeMemory) FreeScriptMemory(array);
}

TFallbackArray* MakeFallback(const TArrayElementOps& ops) {
  auto* fallback = new TFallbackArray;  // lives for the process
  fallback->ops = ops;
  StoreAt<void*>(fallback->words, 0, fallback->locator);
  // Byte offset 8 is words[1], which is entry 0 of the table that arrays point at.
  StoreAt<TScriptDestroy>(fallback->words, 8, &DestroyFallbackArray);
  return fallback;
}

TFallbackArray* Fallback(TCommonArray which) {
  static TFallbackArray* const fallbacks[] = {
      MakeFallback(PlainOps(kNemraKindInt, 4)),   MakeFallback(PlainOps(kNemraKindByte, 1)),
      MakeFallback(StringOps()),                  MakeFallback(WideOps()),
      MakeFallback(PlainOps(kNemraKindChar, 4)),  nullptr,
      nullptr,                                    nullptr,
      nullptr,                                    nullptr,
      MakeFallback(PlainOps(kNemraKindFloat, 4)), MakeFallback(PlainOps(kNemraKindBool, 4)),
      nullptr,
  };
  static_assert(std::size(fallbacks) == static_cast<size_t>(TCommonArray::Count));
  return fallbacks[static_cast<int32_t>(which)];
}

// A table is recognised by its address; the null entries are passed over.
const TFallbackArray* FallbackOfTable(const void* table) {
  for (int32_t i = 0; i < static_cast<int32_t>(TCommonArray::Count); ++i) {
    const TFallbackArray* fallback = Fallback(static_cast<TCommonArray>(i));
    if (fallback && table == &fallback->words[1]) return fallback;
  }
  return nullptr;
}

// Indexed by TCommonArray, so the order must match the enum; the assertion below compares the
// counts alone.
constexpr const char* kCommonArrayNames[] = {"int[]",   "byte[]", "string[]", "wstring[]", "char[]",
                                             "sprite[]", "point[]", "text[]", "rect[]",    "path[]",
                                             "float[]", "bool[]", "object[]"};
static_assert(std::size(kCommonArrayNames) == static_cast<size_t>(TCommonArray::Count));

// Returns a reference so that the same function serves reading and writing; the slots start out
// null.
void*& CommonSlot(TCommonArray which) {
  static void* slots[static_cast<int32_t>(TCommonArray::Count)] = {};
  return slots[static_cast<int32_t>(which)];
}

}  // namespace

void* CommonArrayTable(TCommonArray which) {
  if (which >= TCommonArray::Count) return nullptr;
  if (void* table = CommonSlot(which)) return table;
  // A class compiled code already uses, as the engine-object natives find it.
  if (void* table = CompiledArrayTable(kCommonArrayNames[static_cast<int32_t>(which)])) return table;
  TFallbackArray* fallback = Fallback(which);
  return fallback ? &fallback->words[1] : nullptr;
}

void SetCommonArrayTable(TCommonArray which, void* table) {
  // An index of Count or above is ignored; a null table empties the slot.
  if (which < TCommonArray::Count) CommonSlot(which) = table;
}

TCommonArray CommonArrayOfName(std::string_view name) {
  for (size_t i = 0; i < std::size(kCommonArrayNames); ++i) {
    if (kCommonArrayNames[i] == name) return static_cast<TCommonArray>(i);
  }
  // Count stands for no common array: "long[]", for example, ends up here.
  return TCommonArray::Count;
}

// Takes any array class; one whose name is not in the common list is ignored.
void RecordCommonArrayClass(const ClassDef& arrayClass, void* table) {
  const TCommonArray which = CommonArrayOfName(GetInternedName(arrayClass.nameId));
  if (which != TCommonArray::Count) SetCommonArrayTable(which, table);
}

void ForgetCommonArrayTables() {
  for (int32_t i = 0; i < static_cast<int32_t>(TCommonArray::Count); ++i) {
    SetCommonArrayTable(static_cast<TCommonArray>(i), nullptr);
  }
}

const ClassDef* ArrayClassOf(const void* array) {
  const void* table = array ? LoadAt<const void*>(array, kHeaderTableOffset) : nullptr;
  const void* locator = table ? LoadAt<const void*>(table, kTableLocatorOffset) : nullptr;
  return locator ? LoadAt<const ClassDef*>(locator, kLocatorClass) : nullptr;
}

TArrayElementOps ElementOpsOfTable(const void* table) {
  const void* locator = table ? LoadAt<const void*>(table, kTableLocatorOffset) : nullptr;
  if (const auto* cls = locator ? LoadAt<const ClassDef*>(locator, kLocatorClass) : nullptr) {
    return ElementOpsOf(cls->elementType, cls->elementSize);
  }
  if (const TFallbackArray* fallback = FallbackOfTable(table)) return fallback->ops;
  return {};
}

TArrayElementOps ElementOpsOfArray(const void* array) {
  return array ? ElementOpsOfTable(LoadAt<const void*>(array, kHeaderTableOffset)) : TArrayElementOps{};
}

// [SECTION] Building arrays
int64_t ArrayLength(const void* array) { return array ? LoadAt<int64_t>(array, kArrayLengthOffset) : 0; }
// Does not test for null, unlike ArrayLength, so callers check the array first.
unsigned char* ArrayElements(void* array) { return static_cast<unsigned char*>(array) + kArrayElementsOffset; }
const unsigned char* ArrayElements(const void* array) {
  return static_cast<const unsigned char*>(array) + kArrayElementsOffset;
}

// Returns null for a bad length, a size that would overflow or a failed allocation, and leaves it
// to the caller to raise the failure. The new array has one strong reference, owned by the caller.
void* NewScriptArray(void* table, int64_t length, const TArrayElementOps& ops) {
  if (length < 0 || length > kMaxArrayLength || ops.size < 0) return nullptr;
  // Dividing the room that is left avoids overflowing in length * size; the 1 avoids a division by
  // zero for elements without a size.
  const int64_t limit = (std::numeric_limits<int64_t>::max() - kArrayElementsOffset) / (ops.size > 0 ? ops.size : 1);
  if (length > limit) return nullptr;
  const int64_t bytes = kArrayElementsOffset + length * ops.size;
  void* array = AllocateScriptMemory(static_cast<size_t>(bytes));
  if (!array) return nullptr;
  // Zeroing makes counted elements null and numbers 0, so the array can be destroyed or assigned
  // to at once.
  std::memset(array, 0, static_cast<size_t>(bytes));
  StoreAt<void*>(array, kHeaderTableOffset, table);
  StoreAt<uint64_t>(array, kHeaderCountOffset, kStrongRefUnit);
  StoreAt<int64_t>(array, kArrayLengthOffset, length);
  // Strings need a constructed empty value, not just zeroed bytes, before they can be assigned or
  // cleaned up.
  if (ops.init) {
    unsigned char* at = ArrayElements(array);
    for (int64_t i = 0; i < length; ++i, at += ops.size) ops.init(at);
  }
  return array;
}

void* NewCommonArray(TCommonArray which, int64_t length) {
  void* table = CommonArrayTable(which);
  void* array = nullptr;
  if (table) array = NewScriptArray(table, length, ElementOpsOfTable(table));
  // A missing table and a failed allocation end the call with the same message, so callers use the
  // result without testing it.
  if (!array) ScriptFail("out of memory");
  return array;
}

void* NewStringArray(const std::vector<std::string_view>& texts) {
  void* array = NewCommonArray(TCommonArray::String, static_cast<int64_t>(texts.size()));
  unsigned char* at = ArrayElements(array);
  for (const std::string_view text : texts) {
    // NewCommonArray has constructed the elements already, so the text is set in a live string.
    // The step equals the element size that StringOps gives.
    ScriptStringSet(at, text);
    at += kScriptStringSize;
  }
  return array;
}

void* NewStringArray(const std::vector<std::string>& texts) {
  // The views point into the caller's strings, which outlive the call; the texts are copied once,
  // into the array.
  return NewStringArray(std::vector<std::string_view>(texts.begin(), texts.end()));
}

void* NewWStringArray(const std::vector<WString>& texts) {
  void* array = NewCommonArray(TCommonArray::WString, static_cast<int64_t>(texts.size()));
  unsigned char* at = ArrayElements(array);
  for (const WString& text : texts) {
    // Replaces the text of an element that init has constructed, as SetWideStringValue requires.
    SetWideStringValue(at, text);
    at += kStringSize;
  }
  return array;
}

void* NewIntArray(const std::vector<int32_t>& values) {
  void* array = NewCommonArray(TCommonArray::Int, static_cast<int64_t>(values.size()));
  // An empty vector may have a null data pointer, which memcpy must not be given even for 0 bytes.
  if (!values.empty()) std::memcpy(ArrayElements(array), values.data(), values.size() * sizeof(int32_t));
  return array;
}

// [SECTION] Natives
namespace {

// The 64-bit parameters keep index + count from overflowing for int32 arguments. Index 5 with
// count 0 is inside an array of length 5; with count 1 it is outside.
bool OutsideArray(int64_t index, int64_t count, int64_t length) {
  return index < 0 || count < 0 || index + count > length;
}

// Copies count elements, in the direction that is safe when the two
// ranges overlap inside one array.
void CopyElements(const TArrayElementOps& ops, unsigned char* target, const unsigned char* source, int64_t count) {
  // Copying a range onto itself changes nothing, so it is skipped, which also spares counted
  // elements a round of adding and releasing.
  if (count <= 0 || target == source) return;
  const int64_t size = ops.size;
  if (ops.category == TElementCategory::Plain) {
    // memmove copes with overlap by itself; the direction chosen below matters for the other
    // categories.
    std::memmove(target, source, static_cast<size_t>(count * size));
    return;
  }
  // Copying a, b, c from index 0 to index 1 of the same array writes c, then b, then a. Going
  // upwards would overwrite b with a before b was read, and a would fill all three places.
  const bool downwards = target > source;  // copy from the end
  for (int64_t k = 0; k < count; ++k) {
    const int64_t i = downwards ? count - 1 - k : k;
    unsigned char* to = target + i * size;
    const unsigned char* from = source + i * size;
    if (ops.category == TElementCategory::Block) {
      if (ops.assign) ops.assign(to, from);
    } else {
      void* incoming = LoadAt<void*>(from, 0);
      void* outgoing = LoadAt<void*>(to, 0);
      AddCounted(ops, incoming);  // before the release: the same object may be on both sides
      // The new pointer is in place before the old object is released, so code run by that release
      // does not find the old pointer in the array.
      StoreAt<void*>(to, 0, incoming);
      ReleaseCounted(ops, outgoing);
    }
  }
}

}  // namespace

extern "C" {

// Finds the operations through the array's own table, so it serves arrays of every class. Blocks
// are destroyed but not constructed again, so the array must be freed, not used, afterwards.
void DestroyArrayElements(void* array) {
  if (!array) return;
  const TArrayElementOps ops = ElementOpsOfArray(array);
  const int64_t length = ArrayLength(array);
  unsigned char* at = ArrayElements(array);
  for (int64_t i = 0; i < length; ++i, at += ops.size) {
    if (ops.category == TElementCategory::Block && ops.destroy) {
      ops.destroy(at);
    } else if (ops.category == TElementCategory::Counted) {
      void* element = LoadAt<void*>(at, 0);
      // Emptied before the release, so that code run by it sees null and not an object being
      // destroyed.
      StoreAt<void*>(at, 0, nullptr);
      ReleaseCounted(ops, element);
    }
  }
}

void ArrayClear(void* array, int32_t index, int32_t count) {
  if (!array) nullcheck_fail();
  // Checked before anything is changed, so a bad range leaves the array as it was.
  if (OutsideArray(index, count, ArrayLength(array))) rangecheck_fail();
  const TArrayElementOps ops = ElementOpsOfArray(array);
  // The index is widened before the multiplication, since the byte offset can exceed 32 bits.
  unsigned char* at = ArrayElements(array) + static_cast<int64_t>(index) * ops.size;
  for (int32_t i = 0; i < count; ++i, at += ops.size) {
    if (ops.category == TElementCategory::Block) {
      if (!ops.destroy) continue;
      ops.destroy(at);
      // A destroyed element must become a live empty value again, because a later assignment or
      // the array's own destruction will clean it up once more.
      if (ops.init) {
        ops.init(at);
      } else {
        std::memset(at, 0, static_cast<size_t>(ops.size));
      }
    } else if (ops.category == TElementCategory::Counted) {
      void* element = LoadAt<void*>(at, 0);
      StoreAt<void*>(at, 0, nullptr);
      ReleaseCounted(ops, element);
    } else {
      std::memset(at, 0, static_cast<size_t>(ops.size));
    }
  }
}

void ArrayCopy(void* source, int32_t sourceIndex, void* destination, int32_t destinationIndex, int32_t count) {
  if (!source || !destination) nullcheck_fail();
  // Arrays of different classes are left alone without a failure. This comes before the range
  // check, so in that case the indexes are not looked at either.
  if (LoadAt<void*>(source, kHeaderTableOffset) != LoadAt<void*>(destination, kHeaderTableOffset)) return;
  if (OutsideArray(sourceIndex, count, ArrayLength(source)) ||
      OutsideArray(destinationIndex, count, ArrayLength(destination))) {
    rangecheck_fail();
  }
  // Both arrays have the same table, so the source's operations fit the destination too.
  const TArrayElementOps ops = ElementOpsOfArray(source);
  CopyElements(ops, ArrayElements(destination) + static_cast<int64_t>(destinationIndex) * ops.size,
               ArrayElements(source) + static_cast<int64_t>(sourceIndex) * ops.size, count);
}

void* ArrayRange(void* array, const NrRange* range) {
  if (!array || !range) nullcheck_fail();
  // The positions a string slice takes (-1 the last element, an open end
  // the end of the array); a start beyond the array fails.
  TSlice part;
  if (!ReadSlice(*range, static_cast<size_t>(ArrayLength(array)), part) || part.startPastEnd) rangecheck_fail();
  const int64_t s = static_cast<int64_t>(part.start);
  const int64_t count = static_cast<int64_t>(part.count);
  const TArrayElementOps ops = ElementOpsOfArray(array);
  // The slice takes the source's table, so it has the same class, and its elements are constructed
  // or zeroed before anything is copied into them.
  void* slice = NewScriptArray(LoadAt<void*>(array, kHeaderTableOffset), count, ops);
  if (!slice) ScriptFail("out of memory");
  unsigned char* to = ArrayElements(slice);
  const unsigned char* from = ArrayElements(array) + s * ops.size;
  if (ops.category == TElementCategory::Block) {
    for (int64_t i = 0; i < count; ++i) {
      if (ops.assign) ops.assign(to + i * ops.size, from + i * ops.size);
    }
  } else {
    // The slots of the new array are null, so counted elements gain a reference and nothing is
    // released.
    CopyElements(ops, to, from, count);
  }
  return slice;
}

}  // extern "C"

// [SECTION] Enumerators
namespace {

// The order is that of the currents list in EnumeratorTable, and the values index its tables.
enum class TEnumeratorKind { Int, Float, Double, Long, Pointer, Byte, Object, StackStruct, Count };

void* EnumArray(void* enumerator) { return LoadAt<void*>(enumerator, kEnumeratorArrayOffset); }
int32_t EnumIndex(void* enumerator) { return LoadAt<int32_t>(enumerator, kEnumeratorIndexOffset); }
// The element at the index, null when the index lies outside the array.
const unsigned char* EnumElement(void* enumerator, int32_t size) {
  void* array = EnumArray(enumerator);
  const int32_t index = EnumIndex(enumerator);
  if (!array || index < 0 || index >= ArrayLength(array)) return nullptr;
  return ArrayElements(array) + static_cast<int64_t>(index) * size;
}

uint8_t EnumMoveNext(void* enumerator) {
  const int32_t index = EnumIndex(enumerator) + 1;
  // Stored even when it lies past the end, so that Current then finds no element.
  StoreAt<int32_t>(enumerator, kEnumeratorIndexOffset, index);
  // As an unsigned number a negative index is larger than any length, so one comparison covers
  // both ends. With length 2 the calls return 1, 1, 0; a null array counts as length 0.
  return static_cast<uint64_t>(static_cast<int64_t>(index)) < static_cast<uint64_t>(ArrayLength(EnumArray(enumerator)))
             ? 1
             : 0;
}
// Back before the first element: MoveNext has to run before Current gives one.
void EnumReset(void* enumerator) { StoreAt<int32_t>(enumerator, kEnumeratorIndexOffset, -1); }

// For enumerators that hold no reference to their array, so there is nothing to release.
void DestroyEnumerator(void* enumerator, int32_t flag) {
  if (flag & kDestroyFreeMemory) FreeScriptMemory(enumerator);
}
void DestroyObjectEnumerator(void* enumerator, int32_t flag) {
  void* array = EnumArray(enumerator);
  // Cleared before the release, so the enumerator no longer points at an array that may go away
  // with it.
  StoreAt<void*>(enumerator, kEnumeratorArrayOffset, nullptr);
  ReleaseStrongRef(array);
  if (flag & kDestroyFreeMemory) FreeScriptMemory(enumerator);
}

template <class T>
T EnumCurrent(void* enumerator) {
  const unsigned char* at = EnumElement(enumerator, sizeof(T));
  // Outside the array the result is zero or null, not a failure.
  return at ? LoadAt<T>(at, 0) : T{};
}
void* EnumCurrentObject(void* enumerator) {
  const unsigned char* at = EnumElement(enumerator, 8);
  void* element = at ? LoadAt<void*>(at, 0) : nullptr;
  // The caller receives a reference of its own. The operations are looked up because closures and
  // other objects are counted differently; null is passed through uncounted.
  AddCounted(ElementOpsOfArray(EnumArray(enumerator)), element);
  return element;
}
// Constructs the element in raw storage supplied by the caller. Size and copy function come from
// the enumerator itself, where CreateArrayEnumerator put them.
void* EnumCurrentBlock(void* enumerator, void* result) {
  const int32_t size = LoadAt<int32_t>(enumerator, kEnumeratorElementSizeOffset);
  const auto clone = LoadAt<TValueCopy>(enumerator, kEnumeratorCopyOffset);
  const unsigned char* at = EnumElement(enumerator, size);
  if (at && clone) {
    clone(result, at);
  } else if (at) {
    // Without a copy function, as for ranges, the bytes are the whole value.
    std::memcpy(result, at, static_cast<size_t>(size));
  } else {
    const TArrayElementOps ops = ElementOpsOfArray(EnumArray(enumerator));
    // Outside the array the result must still be a value the caller can clean up: zeroed bytes,
    // constructed as empty where the type has an init.
    std::memset(result, 0, static_cast<size_t>(size));
    if (ops.init) ops.init(result);
  }
  return result;
}

// Builds one method table for each kind on first use; like TFallbackArray, a table is entered at
// words[1] with its locator pointer in the word before.
void* EnumeratorTable(TEnumeratorKind kind) {
  struct TTable {
    uint64_t locator[kLocatorWords] = {};
    uint64_t words[1 + 4 + kMethodTableExtraWords] = {};
  };
  static TTable tables[static_cast<int>(TEnumeratorKind::Count)];
  // Initialising a static runs the lambda exactly once, before the first table is returned.
  static const bool filled = [] {
    void* currents[] = {
        reinterpret_cast<void*>(&EnumCurrent<int32_t>), reinterpret_cast<void*>(&EnumCurrent<float>),
        reinterpret_cast<void*>(&EnumCurrent<double>),  reinterpret_cast<void*>(&EnumCurrent<int64_t>),
        reinterpret_cast<void*>(&EnumCurrent<void*>),   reinterpret_cast<void*>(&EnumCurrent<uint8_t>),
        reinterpret_cast<void*>(&EnumCurrentObject),    reinterpret_cast<void*>(&EnumCurrentBlock),
    };
    for (int i = 0; i < static_cast<int>(TEnumeratorKind::Count); ++i) {
      TTable& table = tables[i];
      StoreAt<void*>(table.words, 0, table.locator);
      const bool counted = i == static_cast<int>(TEnumeratorKind::Object);
      // Entry 0 must match the way the enumerator was made: Object enumerators own a reference to
      // the array and have to release it.
      StoreAt<void*>(table.words, 8,
                     counted ? reinterpret_cast<void*>(&DestroyObjectEnumerator)
                             : reinterpret_cast<void*>(&DestroyEnumerator));
      StoreAt<void*>(table.words, 16, reinterpret_cast<void*>(&EnumMoveNext));
      StoreAt<void*>(table.words, 24, reinterpret_cast<void*>(&EnumReset));
      // Entries 0 to 3 are destroy, MoveNext, Reset and Current, at byte offsets 8 to 32.
      StoreAt<void*>(table.words, 32, currents[i]);
    }
    return true;
  }();
  (void)filled;
  return &tables[static_cast<int>(kind)].words[1];
}

// Kinds with the same machine form share an enumerator: char and enum elements are read as int32.
// For a kind not listed it returns false and kind stays unset.
bool EnumeratorKindOf(const TArrayElementOps& ops, TEnumeratorKind& kind) {
  switch (ops.kind) {
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindEnum: kind = TEnumeratorKind::Int; return true;
    case kNemraKindFloat: kind = TEnumeratorKind::Float; return true;
    case kNemraKindDouble: kind = TEnumeratorKind::Double; return true;
    case kNemraKindLong: kind = TEnumeratorKind::Long; return true;
    case kNemraKindFuncPtr:
    case kNemraKindMemFuncPtr:
    case kNemraKindIntPtr: kind = TEnumeratorKind::Pointer; return true;
    case kNemraKindByte: kind = TEnumeratorKind::Byte; return true;
    case kNemraKindClass:
    case kNemraKindArray:
    case kNemraKindFunc: kind = TEnumeratorKind::Object; return true;
    case kNemraKindString:
    case kNemraKindStruct:
    case kNemraKindRange: kind = TEnumeratorKind::StackStruct; return true;
    default: return false;
  }
}

}  // namespace

extern "C" void* CreateArrayEnumerator(void* array) {
  if (!array) return nullptr;
  const TArrayElementOps ops = ElementOpsOfArray(array);
  TEnumeratorKind kind;
  // Null for an element kind without an enumerator, the same answer as for a null array.
  if (!EnumeratorKindOf(ops, kind)) return nullptr;
  const bool block = kind == TEnumeratorKind::StackStruct;
  // Block enumerators have two more fields, the element size and the copy function, so their
  // object ends 8 bytes after the copy offset instead of the index offset.
  void* enumerator = NewNativeObject(EnumeratorTable(kind), block ? kEnumeratorCopyOffset + 8 : kEnumeratorIndexOffset + 8);
  StoreAt<void*>(enumerator, kEnumeratorArrayOffset, array);
  StoreAt<int32_t>(enumerator, kEnumeratorIndexOffset, -1);
  // Paired with the release in DestroyObjectEnumerator. Other kinds store the bare pointer, so
  // there the array has to outlive the enumerator.
  if (kind == TEnumeratorKind::Object) AcquireStrongRef(array);
  if (block) {
    StoreAt<int32_t>(enumerator, kEnumeratorElementSizeOffset, ops.size);
    // May be null, in which case Current copies the bytes.
    StoreAt<TValueCopy>(enumerator, kEnumeratorCopyOffset, ops.clone);
  }
  return enumerator;
}
