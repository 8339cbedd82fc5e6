// The enumerators over engine data that foreach walks: every object of a
// table in the table's order (looked up on each step, so objects added
// during the walk are seen), and the entries of a CorLinks. Their method
// tables have the array enumerators' slots: 0 destroy, 1 MoveNext, 2 Reset,
// 3 Current (a wrapper with the caller's reference, null outside).
#pragma once

#include <cstdint>

inline constexpr int kEnumeratorMoveNextSlot = 1;
inline constexpr int kEnumeratorResetSlot = 2;
inline constexpr int kEnumeratorCurrentSlot = 3;

struct TEnumeratorGlobals {
  void* table;
  uint64_t count;
  int32_t tableIndex;
  int32_t position;
};

struct TEnumeratorLinks {
  void* table;
  uint64_t count;
  void* list;  // a CorLinks, one reference held
  int32_t position;
};

extern "C" {
// GetEnumerator of a table's collection class (the table index is the
// implicit argument).
void* TableGetEnumerator(int32_t tableIndex);
// Slot 1 of the CorLinks table.
void* CorLinksGetEnumerator(void* list);

uint8_t EnumeratorGlobalsMoveNext(void* enumerator);
void EnumeratorGlobalsReset(void* enumerator);
void* EnumeratorGlobalsCurrent(void* enumerator);
uint8_t EnumeratorLinksMoveNext(void* enumerator);
void EnumeratorLinksReset(void* enumerator);
void* EnumeratorLinksCurrent(void* enumerator);
}
