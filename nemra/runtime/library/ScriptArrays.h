// Script arrays as the natives and generated code share them
// (nemra/codegen/ScriptLayouts.h: table | count word | int64 length |
// packed elements from byte 24), the element operations by kind, the common
// array classes that natives build arrays of without type resolution, the
// static members of "Array" (Clear, Copy), slicing ("ArrayRange") and the
// native enumerators that GetEnumerator hands to foreach.
//
//   element kind          storage          copy / release
//   string, struct, range block inline     copy-assign / destroy routine
//   class, array, Func    counted pointer  one reference per element
//   everything else       plain bytes      memcpy / nothing
//
// Main thread only. Out-of-range arguments end the script call through
// rangecheck_fail; every index sum is taken in 64 bits.
#pragma once

#include <climits>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/WString.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/TypeKind.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

class ClassDef;
struct TypeDesc;

// [SECTION] Element operations
enum class TElementCategory : uint8_t { Plain, Block, Counted };
struct TArrayElementOps {
  int32_t size = 0;
  TElementCategory category = TElementCategory::Plain;
  TTypeKind kind = kNemraKindVoid;
  bool closure = false;            // Func: its count word has no view offset
  TValueDestroy destroy = nullptr;  // block values
  TValueAssign assign = nullptr;    // block values: copy-assign
  TValueCopy clone = nullptr;       // block values: copy into raw storage
  void* (*init)(void*) = nullptr;   // block values: the empty value (string, wstring)
};
TArrayElementOps ElementOpsOf(const TypeDesc& element, int32_t size);
// The operations of an array's elements, from its class (through the
// locator in front of its table); a plain zero-size record when the array
// has no known class.
TArrayElementOps ElementOpsOfArray(const void* array);
TArrayElementOps ElementOpsOfTable(const void* table);
// The class of an array (null when unknown).
const ClassDef* ArrayClassOf(const void* array);

// [SECTION] Common array classes
enum class TCommonArray : int32_t {
  Int, Byte, String, WString, Char, Sprite, Point, Text, Rect, Path, Float, Bool, Object, Count
};
// The primary method table recorded for the common class, else that of the
// compiled class of its name, or, while there is none, a table of the
// library's own with the same element handling (int, byte, string, wstring,
// char, float, bool); null for the others.
void* CommonArrayTable(TCommonArray which);
// Records (or, with null, forgets) the class's table; the runtime's array
// classes do this when they are made and when the runtime is released.
void SetCommonArrayTable(TCommonArray which, void* table);
// The common array of a class name ("int[]" ...), Count when none.
TCommonArray CommonArrayOfName(std::string_view arrayClassName);
// Records the table of a made array class when it is a common one.
void RecordCommonArrayClass(const ClassDef& arrayClass, void* table);
// Forgets every recorded table (the runtime's release, before its classes go).
void ForgetCommonArrayTables();

// [SECTION] Building arrays
// Scripts index arrays with int: no array has more elements.
inline constexpr int64_t kMaxArrayLength = INT32_MAX;
// A new array with that table, count 1 and length elements, each empty
// (zero bytes; empty strings); null when the memory cannot be had or the
// size does not fit.
void* NewScriptArray(void* table, int64_t length, const TArrayElementOps& ops);
// The same for a common class; a failure ends the script call with
// ScriptFail "out of memory".
void* NewCommonArray(TCommonArray which, int64_t length);
int64_t ArrayLength(const void* array);
unsigned char* ArrayElements(void* array);
const unsigned char* ArrayElements(const void* array);
template <int32_t Code>
unsigned char* ArrayElements(ScriptArg<Code> array) {
  return ArrayElements(static_cast<void*>(array));
}
// string[] and wstring[] of texts (ends the call on no memory).
void* NewStringArray(const std::vector<std::string>& texts);
void* NewStringArray(const std::vector<std::string_view>& texts);
void* NewWStringArray(const std::vector<WString>& texts);
void* NewIntArray(const std::vector<int32_t>& values);

extern "C" {
// [SECTION] Natives
// The destructor of every array class: releases what the elements hold.
void DestroyArrayElements(void* array);
// Array.Clear(array, index, count) and Array.Copy(source, sourceIndex,
// destination, destinationIndex, count).
void ArrayClear(void* array, int32_t index, int32_t count);
void ArrayCopy(void* source, int32_t sourceIndex, void* destination, int32_t destinationIndex, int32_t count);
// "ArrayRange": a new array of the elements the range selects.
void* ArrayRange(void* array, const NrRange* range);
// GetEnumerator's native body: an enumerator (count 1, index -1), null for
// element kinds without one.
void* CreateArrayEnumerator(void* array);
}

// [SECTION] Enumerators
// Slots of every enumerator's table: 0 destroy, 1 MoveNext, 2 Reset,
// 3 Current (the element; the block kinds copy it into the caller's buffer,
// given after the enumerator, and return that buffer).
inline constexpr int32_t kEnumeratorMoveNextSlot = 1;
inline constexpr int32_t kEnumeratorResetSlot = 2;
inline constexpr int32_t kEnumeratorCurrentSlot = 3;
inline constexpr int32_t kEnumeratorArrayOffset = 16;
inline constexpr int32_t kEnumeratorIndexOffset = 24;
inline constexpr int32_t kEnumeratorElementSizeOffset = 28;
inline constexpr int32_t kEnumeratorCopyOffset = 32;
