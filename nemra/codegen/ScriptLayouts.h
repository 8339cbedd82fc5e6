// The layouts of script values that generated code and the natives share:
// the object header, arrays, boxes, ranges and the two 32-byte strings.
// Generated code addresses them by these offsets; natives read and write
// them with LoadAt/StoreAt (nemra/ast/ScriptMemory.h) or through the records
// below, which the static_asserts hold to the same bytes.
//
//   object   table (8) | count word (8) | fields ...
//   array    table (8) | count word (8) | int64 length | elements from 24
//   box      table (8) | count word (8) | BoxTypeInfo* | payload from 24
//   range    int32 start | int32 end | int32 step | int32 kind
//   string   16 bytes inline text or a pointer | int64 length | int64 capacity
#pragma once

#include <cstddef>
#include <cstdint>

#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"

// [SECTION] Object header
struct NrObjectHeader {
  void* table;
  uint64_t count;  // strong references in the low 32 bits, kWeakRefUnit per weak one
};
inline constexpr int32_t kHeaderTableOffset = 0;
inline constexpr int32_t kHeaderCountOffset = 8;
inline constexpr int32_t kHeaderSize = 16;
static_assert(offsetof(NrObjectHeader, table) == kHeaderTableOffset && kHeaderTableOffset == kObjectTableOffset);
static_assert(offsetof(NrObjectHeader, count) == kHeaderCountOffset && kHeaderCountOffset == kObjectCountOffset);
static_assert(sizeof(NrObjectHeader) == kHeaderSize && kHeaderSize == kObjectHeaderSize);
// The type record's view offset: a 32-bit field at byte 4 of the locator
// that the word before a method table points to, read as 64 bits (the next
// 32 bits are 0).
inline constexpr int32_t kTableLocatorOffset = -8;
inline constexpr int32_t kLocatorViewOffset = 4;

// [SECTION] Arrays
struct NrArrayHeader {
  NrObjectHeader header;
  int64_t length;
};
inline constexpr int32_t kArrayLengthOffset = 16;
inline constexpr int32_t kArrayElementsOffset = 24;
static_assert(offsetof(NrArrayHeader, length) == kArrayLengthOffset);
static_assert(sizeof(NrArrayHeader) == kArrayElementsOffset);

// [SECTION] Boxes
struct NrBoxHeader {
  NrObjectHeader header;
  const BoxTypeInfo* descriptor;
};
inline constexpr int32_t kBoxDescriptorOffset = 16;
inline constexpr int32_t kBoxPayloadOffset = 24;
static_assert(offsetof(NrBoxHeader, descriptor) == kBoxDescriptorOffset && kBoxDescriptorOffset == kBoxTypeInfoOffset);
static_assert(sizeof(NrBoxHeader) == kBoxPayloadOffset && kBoxPayloadOffset == kBoxValueOffset);

// [SECTION] Ranges
struct NrRange {
  int32_t start;  // kRangeOpen when the range has none
  int32_t end;    // kRangeOpen when the range has none
  int32_t step;   // always 1
  int32_t kind;   // 0 "...", 1 "..<", 2 "..>"
};
inline constexpr int32_t kRangeStartOffset = 0;
inline constexpr int32_t kRangeEndOffset = 4;
inline constexpr int32_t kRangeStepOffset = 8;
inline constexpr int32_t kRangeKindOffset = 12;
inline constexpr int32_t kRangeSize = 16;
inline constexpr int32_t kRangeOpen = INT32_MIN;
static_assert(offsetof(NrRange, end) == kRangeEndOffset && offsetof(NrRange, step) == kRangeStepOffset);
static_assert(offsetof(NrRange, kind) == kRangeKindOffset && sizeof(NrRange) == kRangeSize);

// [SECTION] Strings
// The 8-bit string is nemra/ast's value (ScriptString.h); the wide string
// has the same shape in UTF-16 units: up to 7 units inline, a heap pointer
// from a capacity of 8 on.
struct NrWString {
  union {
    char16_t inlineText[8];
    char16_t* heapText;
  } text;
  int64_t length;    // in units
  int64_t capacity;  // kWStringInlineCapacity while inline
};
inline constexpr int32_t kStringSize = 32;
inline constexpr int32_t kStringLengthOffset = 16;
inline constexpr int32_t kStringCapacityOffset = 24;
inline constexpr int64_t kWStringInlineCapacity = 7;
static_assert(kScriptStringSize == kStringSize && sizeof(NrWString) == kStringSize);
static_assert(offsetof(NrWString, length) == kStringLengthOffset);
static_assert(offsetof(NrWString, capacity) == kStringCapacityOffset);
