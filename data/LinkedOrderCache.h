// The highest order value among the objects that a link list field links to,
// remembered per list: a new child under a parent gets that value plus one,
// and walking every sibling for it would make adding n children cost n^2.
//
// An entry is used only while it gives what the walk would. It keeps the
// list's element block and length, and the object that holds the highest
// value; it is dropped when the list changes otherwise than by a link added
// through the object model (checked when it is read, and told by the link
// operations), when that object is gone or its value changed, and, through
// a process-wide count of changes, whenever any order value is set, an
// object is made under a chosen id (in a registry that remembers any list),
// a table is emptied or a reader rewrites lists. A list that links to a
// missing object is never remembered: an object made later under that key
// would join the walk. Lists shorter than kMinRememberedList are always
// walked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "data/TObjectKey.h"

class TCorvantine;

// Lists shorter than this are walked each time: the walk costs less than
// finding, checking and keeping their entries.
constexpr size_t kMinRememberedList = 16;

// Invalidates every remembered highest order (any registry).
void ForgetAllLinkedOrders();

class TLinkedOrderCache {
 public:
  // The highest order of the list of field fieldId of parent, whose elements
  // are [begin, begin + size): true and highest when remembered and still
  // valid.
  bool Find(const TCorvantine& registry, const TObjectKey& parent, int fieldId, const void* begin, size_t size,
            int& highest) const;
  // After a walk that found every target: highest held by the object of key
  // holder (ignored for an empty list or one of no objects, highest -1).
  void Remember(const TObjectKey& parent, int fieldId, const void* begin, size_t size, int highest,
                const TObjectKey& holder);
  // A link to target was added at the end of the list, which was
  // [beforeBegin, +beforeSize) and is now [begin, +size).
  void Added(const TCorvantine& registry, const TObjectKey& parent, int fieldId, const void* beforeBegin,
             size_t beforeSize, const void* begin, size_t size, const TObjectKey& target);
  // A link to target left the list, which is now [begin, +size).
  void Removed(const TObjectKey& parent, int fieldId, const TObjectKey& target, const void* begin, size_t size);
  // The list changed in another way.
  void Forget(const TObjectKey& parent, int fieldId);
  void Clear() { m_entries.clear(); }
  bool IsEmpty() const { return m_entries.empty(); }

 private:
  struct TEntry {
    TObjectKey parent;
    int fieldId = 0;
    const void* begin = nullptr;
    size_t size = 0;
    int highest = -1;
    TObjectKey holder;
    uint64_t changes = 0;  // the process-wide count when it was made
  };
  static uint64_t KeyOf(const TObjectKey& parent, int fieldId);
  TEntry* Valid(const TObjectKey& parent, int fieldId, const void* begin, size_t size);

  std::unordered_map<uint64_t, TEntry> m_entries;
};
