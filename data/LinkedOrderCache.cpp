// The remembered highest orders of link lists, and the process-wide count of
// the changes that make every one of them doubtful.
#include "data/LinkedOrderCache.h"

#include <atomic>

#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"

namespace {
std::atomic<uint64_t> g_linkedOrderChanges{1};

uint64_t Changes() { return g_linkedOrderChanges.load(std::memory_order_relaxed); }

// A registry that adds children under ever new parents keeps one entry per
// parent list; past this many they are dropped together and made again.
constexpr size_t kMaxEntries = 1 << 16;
}  // namespace

void ForgetAllLinkedOrders() { g_linkedOrderChanges.fetch_add(1, std::memory_order_relaxed); }

uint64_t TLinkedOrderCache::KeyOf(const TObjectKey& parent, int fieldId) {
  // The key only finds the entry, which holds the parent and field itself.
  return (uint64_t{static_cast<uint32_t>(parent.objectId)} << 32) ^
         (uint64_t{static_cast<uint32_t>(parent.tableIndex)} << 16) ^ static_cast<uint32_t>(fieldId);
}

TLinkedOrderCache::TEntry* TLinkedOrderCache::Valid(const TObjectKey& parent, int fieldId, const void* begin,
                                                      size_t size) {
  auto it = m_entries.find(KeyOf(parent, fieldId));
  if (it == m_entries.end()) return nullptr;
  TEntry& e = it->second;
  if (e.parent != parent || e.fieldId != fieldId || e.changes != Changes() || e.begin != begin || e.size != size) {
    m_entries.erase(it);
    return nullptr;
  }
  return &e;
}

bool TLinkedOrderCache::Find(const TCorvantine& registry, const TObjectKey& parent, int fieldId, const void* begin,
                             size_t size, int& highest) const {
  auto it = m_entries.find(KeyOf(parent, fieldId));
  if (it == m_entries.end()) return false;
  const TEntry& e = it->second;
  if (e.parent != parent || e.fieldId != fieldId || e.changes != Changes() || e.begin != begin || e.size != size) {
    return false;
  }
  if (e.highest >= 0 || !e.holder.IsEmpty()) {
    // The object that held the highest value must still be there with it.
    const TCorvantineObject* holder = registry.FindObject(e.holder);
    if (!holder || holder->GetOrder() != e.highest) return false;
  }
  highest = e.highest;
  return true;
}

void TLinkedOrderCache::Remember(const TObjectKey& parent, int fieldId, const void* begin, size_t size, int highest,
                                 const TObjectKey& holder) {
  if (m_entries.size() >= kMaxEntries) m_entries.clear();
  TEntry& e = m_entries[KeyOf(parent, fieldId)];
  e.parent = parent;
  e.fieldId = fieldId;
  e.begin = begin;
  e.size = size;
  e.highest = highest;
  e.holder = highest >= 0 ? holder : TObjectKey();
  e.changes = Changes();
}

void TLinkedOrderCache::Added(const TCorvantine& registry, const TObjectKey& parent, int fieldId,
                              const void* beforeBegin, size_t beforeSize, const void* begin, size_t size,
                              const TObjectKey& target) {
  TEntry* e = Valid(parent, fieldId, beforeBegin, beforeSize);
  if (!e) return;
  const TCorvantineObject* object = target.IsEmpty() ? nullptr : registry.FindObject(target);
  if (!target.IsEmpty() && !object) {
    Forget(parent, fieldId);  // the list now links to a missing object
    return;
  }
  e->begin = begin;
  e->size = size;
  if (object && object->GetOrder() > e->highest) {
    e->highest = object->GetOrder();
    e->holder = target;
  }
}

void TLinkedOrderCache::Removed(const TObjectKey& parent, int fieldId, const TObjectKey& target, const void* begin,
                                size_t size) {
  auto it = m_entries.find(KeyOf(parent, fieldId));
  if (it == m_entries.end()) return;
  TEntry& e = it->second;
  // The size before the removal is one more than now; a list that held the
  // highest value's link loses what the entry knows.
  if (e.parent != parent || e.fieldId != fieldId || e.changes != Changes() || e.begin != begin ||
      e.size != size + 1 || (!e.holder.IsEmpty() && e.holder == target)) {
    m_entries.erase(it);
    return;
  }
  e.begin = begin;
  e.size = size;
}

void TLinkedOrderCache::Forget(const TObjectKey& parent, int fieldId) { m_entries.erase(KeyOf(parent, fieldId)); }
