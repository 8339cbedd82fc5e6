// The run-time records of a script class that generated code and the
// runtime read: the type record, the locator of each view of an object (the
// class view and one per interface), the hierarchy record with its base
// records, and the cast that searches them. All are our own raw data in
// words (read and written with LoadAt/StoreAt), owned by the class.
//
//   type record     {method table, 0, name text}
//   locator         signature 0 | view offset (int32 at byte 4, the next
//                   32 bits 0) | type record | hierarchy | index | class
//   hierarchy       signature 0 | attributes 1 | base count | -> cell -> base array
//   base record     type record | contained count | member displacement |
//                   table displacement (-1) | 0 | attributes 0 | null
//
// A method table of n slots is n + 3 words; objects hold a pointer one word
// past its start, and the word before slot 0 holds the view's locator.
#pragma once

#include <cstddef>
#include <cstdint>

// Type record.
inline constexpr ptrdiff_t kTypeRecordTable = 0;
inline constexpr ptrdiff_t kTypeRecordName = 16;
inline constexpr size_t kTypeRecordWords = 3;
// Locator.
inline constexpr ptrdiff_t kLocatorSignature = 0;
inline constexpr ptrdiff_t kLocatorOffset = 4;
inline constexpr ptrdiff_t kLocatorConstructorDisplacement = 8;
inline constexpr ptrdiff_t kLocatorTypeRecord = 16;
inline constexpr ptrdiff_t kLocatorHierarchy = 24;
inline constexpr ptrdiff_t kLocatorIndex = 32;
inline constexpr ptrdiff_t kLocatorClass = 40;
inline constexpr size_t kLocatorWords = 6;
// Hierarchy record.
inline constexpr ptrdiff_t kHierarchySignature = 0;
inline constexpr ptrdiff_t kHierarchyAttributes = 4;
inline constexpr ptrdiff_t kHierarchyBaseCount = 8;
inline constexpr ptrdiff_t kHierarchyBaseArray = 16;  // -> a one-word cell -> the array
inline constexpr size_t kHierarchyWords = 3;
// Base record.
inline constexpr ptrdiff_t kBaseTypeRecord = 0;
inline constexpr ptrdiff_t kBaseContainedCount = 8;
inline constexpr ptrdiff_t kBaseMemberDisplacement = 12;
inline constexpr ptrdiff_t kBaseTableDisplacement = 16;
inline constexpr ptrdiff_t kBaseInsideDisplacement = 20;
inline constexpr ptrdiff_t kBaseAttributes = 24;
inline constexpr ptrdiff_t kBaseHierarchy = 32;
inline constexpr size_t kBaseRecordWords = 5;
// Method tables: the locator word, the slots, two spare words.
inline constexpr size_t kMethodTableExtraWords = 3;

// ScriptDynamicCast's fail flag.
inline constexpr int32_t kCastMayFail = 0;
inline constexpr int32_t kCastMustSucceed = 1;

extern "C" {
// The type-tested cast of generated code: the view of the object's complete
// object that the target type record names, or null. With the fail flag a
// failure logs "Bad dynamic_cast!" and goes to the runtime's failure hook.
void* ScriptDynamicCast(void* object, const void* sourceTypeRecord, const void* targetTypeRecord, int32_t failFlag);
}

// The search over a complete object's base array: the member displacement
// of the target's entry, or -1 when the cast has no target.
int64_t FindCastTarget(const void* hierarchy, const void* sourceTypeRecord, int32_t sourceOffset,
                       const void* targetTypeRecord);
