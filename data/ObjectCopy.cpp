// Registry operations that change the set of objects while keeping links
// consistent: copies and the remapping of their links, moves among siblings,
// removal of objects with what they own, and the back-link index.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "data/TCorvantine.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"

namespace {
std::atomic<bool> g_backLinksOff{false};

bool KeyLess(const TObjectKey& a, const TObjectKey& b) {
  if (a.tableIndex != b.tableIndex) return a.tableIndex < b.tableIndex;
  return a.objectId < b.objectId;
}
}  // namespace

bool BackLinkLess(const TBackLink& a, const TBackLink& b) {
  if (a.target != b.target) return KeyLess(a.target, b.target);
  if (a.source != b.source) return KeyLess(a.source, b.source);
  return a.fieldId < b.fieldId;
}

// ---------------------------------------------------------------------------
// Tree walks
// ---------------------------------------------------------------------------

bool TCorvantine::EnterTreeWalk(const TCorvantineObject* object, const char16_t* what) {
  if (std::find(m_treeWalk.begin(), m_treeWalk.end(), object) != m_treeWalk.end()) {
    LOG_ERR(u"%s: object %d in table %d is its own ancestor through parent links; the cycle is not followed", what,
            object->GetKey().objectId, object->GetKey().tableIndex);
    return false;
  }
  m_treeWalk.push_back(object);
  return true;
}

void TCorvantine::LeaveTreeWalk(const TCorvantineObject* object) {
  auto it = std::find(m_treeWalk.begin(), m_treeWalk.end(), object);
  if (it != m_treeWalk.end()) m_treeWalk.erase(it);
}

// ---------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------

void TCorvantine::MarkTableEnds() {
  for (TTable* table : m_tables) {
    if (table) table->RememberObjectCount();
  }
}

TCorvantineObject* TCorvantine::CopyObject(TCorvantineObject* object, const TObjectKey& parentKey, int parentFieldId) {
  if (!object || object->IsEmpty()) return nullptr;
  TTable* table = GetTable(object->GetKey().tableIndex);
  if (!table) return nullptr;
  TCorvantineObject* copy = table->AddCopyOf(*object, parentKey, parentFieldId);
  if (!copy) return nullptr;
  m_copyPairs.push_back({object->GetKey(), copy->GetKey()});
  m_copyPairsSorted = false;
  SetModified(true);
  return copy;
}

TCorObjRef TCorvantine::CopyObject(const TCorObjRef& object, const TObjectKey& parentKey, int parentFieldId) {
  return TCorObjRef(CopyObject(object.Get(), parentKey, parentFieldId));
}

TObjectKey TCorvantine::FindCopiedKey(const TObjectKey& key) const {
  if (!m_copyPairsSorted) {
    std::stable_sort(m_copyPairs.begin(), m_copyPairs.end(),
                     [](const TCopyPair& a, const TCopyPair& b) { return KeyLess(a.copiedFrom, b.copiedFrom); });
    m_copyPairsSorted = true;
  }
  auto it = std::lower_bound(m_copyPairs.begin(), m_copyPairs.end(), key,
                             [](const TCopyPair& pair, const TObjectKey& k) { return KeyLess(pair.copiedFrom, k); });
  if (it != m_copyPairs.end() && it->copiedFrom == key) return it->copy;
  return TObjectKey();
}

void TCorvantine::RemapCopiedLinks(bool notify) {
  FindCopiedKey(TObjectKey());  // sorts the pairs
  for (TTable* table : m_tables) {
    if (table) table->FixCopiedObjects(notify);
  }
  m_copyPairs.clear();
  m_copyPairsSorted = true;
}

TCorvantineObject* TCorvantine::CopyObjectTree(TCorvantineObject* object, TCorvantineObject* newParent,
                                               int parentFieldId, bool keepOrder) {
  if (!object || object->IsEmpty()) return nullptr;
  TTable* table = GetTable(object->GetKey().tableIndex);
  if (!table) return nullptr;
  if (!EnterTreeWalk(object, u"CopyObjectTree")) return nullptr;
  const bool outermost = m_treeWalk.size() == 1;
  std::vector<TCorObjRef> children;
  object->GetChildren(children);
  TCorvantineObject* copy = table->CreateObject(newParent, parentFieldId, true);
  m_treeCopies.push_back(copy);
  if (keepOrder) copy->SetOrder(object->GetOrder());
  copy->CopyFrom(*object, true);
  for (const TCorObjRef& child : children) {
    // Copies made by this walk are never copied again: an object copied into
    // its own subtree would otherwise feed the walk for ever.
    if (std::find(m_treeCopies.begin(), m_treeCopies.end(), child.Get()) != m_treeCopies.end()) continue;
    CopyObjectTree(child.Get(), copy, child.Get()->GetParentFieldId(), true);
  }
  LeaveTreeWalk(object);
  if (outermost) m_treeCopies.clear();
  SetModified(true);
  return copy;
}

TCorObjRef TCorvantine::DeepCopyObject(const TCorObjRef& object, const TCorObjRef& parent, int parentFieldId) {
  if (object.IsEmpty() || parent.IsEmpty()) return TCorObjRef();
  return TCorObjRef(CopyObjectTree(object.Get(), parent.Get(), parentFieldId, false));
}

TCorObjRef TCorvantine::DuplicateObject(const TCorObjRef& object, bool addToParent) {
  if (object.IsEmpty()) return TCorObjRef();
  const TCorvantineObject* source = object.Get();
  TTable* table = GetTable(source->GetKey().tableIndex);
  if (!table) return TCorObjRef();
  TCorvantineObject* copy = table->InsertObject(source->GetKey(), source->GetOrder());
  if (!copy) return TCorObjRef();
  copy->SetParentKey(source->GetParentKey());
  copy->SetParentFieldId(source->GetParentFieldId());
  copy->CopyValuesFrom(*source, true);
  if (addToParent) {
    TCorvantineObject* parent = FindObject(source->GetParentKey());
    if (parent && parent != copy) parent->SetOwnedLink(source->GetParentFieldId(), copy->GetKey(), false);
  }
  SetModified(true);
  return TCorObjRef(copy);
}

// ---------------------------------------------------------------------------
// Order and removal
// ---------------------------------------------------------------------------

bool TCorvantine::MoveObject(const TCorObjRef& object, TMoveKind kind) {
  if (object.IsEmpty()) return false;
  TCorvantineObject* target = object.Get();
  TCorvantineObject* parent = target->GetParent();
  if (!parent || parent->IsEmpty()) return false;
  TTable* table = GetTable(target->GetKey().tableIndex);
  if (!table) return false;
  bool moved = false;
  switch (kind) {
    case TMoveKind::Up: moved = table->MoveObjectUp(target); break;
    case TMoveKind::Down: moved = table->MoveObjectDown(target); break;
    case TMoveKind::ToFront: moved = table->MoveObjectToFront(target); break;
    case TMoveKind::ToBack: moved = table->MoveObjectToBack(target); break;
    default: return false;
  }
  if (moved) SetModified(true);
  return moved;
}

bool TCorvantine::RemoveObject(TCorvantineObject* object, TRemoveFlags flags) {
  const bool release = HasFlag(flags, TRemoveFlags::Release);
  if (!object || object->IsEmpty() || m_clearing) return false;
  SetModified(true);
  TCorvantineObject* parent = FindObject(object->GetParentKey());
  if (parent && !parent->IsEmpty() && parent != object) {
    const TObjectKey key = object->GetKey();
    const bool unlinked = parent->RemoveLink(object->GetParentFieldId(), key, flags);
    // A parent that does not own the object through that field (no link, or an
    // ordinary one) leaves it in its table; it must not stay listed there
    // once its caller has emptied it.
    TTable* table = GetTable(key.tableIndex);
    if (table && table->FindObject(key) == object) return RemoveObjectTree(object, release);
    return unlinked;
  }
  if (!GetTable(object->GetKey().tableIndex)) return false;
  return RemoveObjectTree(object, release);
}

bool TCorvantine::RemoveObjectTree(TCorvantineObject* object, bool release) {
  if (!object || object->IsEmpty() || m_clearing) return false;
  TTable* table = GetTable(object->GetKey().tableIndex);
  if (!table) return false;
  if (!EnterTreeWalk(object, u"RemoveObjectTree")) return false;
  // The walk holds a count: removing the children may let go of the object's
  // last other reference.
  TCorObjRef keep(object);
  if (TTableStructure* structure = object->GetStructure()) {
    for (int i = 0; i < structure->FieldCount(); ++i) {
      const TFieldDescriptor& d = structure->FieldAt(i);
      uint8_t* storage = object->FieldStorage(d);
      if (!storage) continue;
      if (d.kind == FK_LINK) {
        const TLink link = LoadStored<TLink>(storage);
        if (!link.IsParent() || link.target.IsEmpty()) continue;
        if (TCorvantineObject* child = FindObject(link.target)) RemoveObject(child, TRemoveFlags::Release);
      } else if (d.kind == FK_LINKLIST) {
        // Each removal changes the list, so the walk starts again from the
        // first link; links whose removal fails are stepped over.
        for (bool removed = true; removed;) {
          removed = false;
          const TLinkList links = LoadStored<TLinkList>(storage);
          for (const TLink& link : links) {
            if (!link.IsParent()) continue;
            TCorvantineObject* child = FindObject(link.target);
            if (child && child != object && RemoveObject(child, TRemoveFlags::Release)) {
              removed = true;
              break;
            }
          }
        }
      }
    }
  }
  LeaveTreeWalk(object);
  return table->RemoveObject(object, release);
}

bool TCorvantine::RemoveObjectRef(const TCorObjRef& object) {
  if (object.IsEmpty()) return false;
  TTable* table = GetTable(object.Get()->GetKey().tableIndex);
  return table && table->RemoveObject(object.Get(), true);
}

// ---------------------------------------------------------------------------
// Back-links
// ---------------------------------------------------------------------------

void TCorvantine::SetBackLinksOff(bool off) { g_backLinksOff.store(off); }
bool TCorvantine::AreBackLinksOff() { return g_backLinksOff.load(); }

void TCorvantine::AddBackLink(const TObjectKey& source, const TObjectKey& target, int fieldId, bool sorted) {
  if (AreBackLinksOff()) return;
  const TBackLink entry{source, target, fieldId};
  if (!sorted || m_backLinks.empty()) {
    m_backLinks.push_back(entry);
    return;
  }
  auto it = std::lower_bound(m_backLinks.begin(), m_backLinks.end(), entry, BackLinkLess);
  if (it != m_backLinks.end() && !BackLinkLess(entry, *it)) return;  // already there
  m_backLinks.insert(it, entry);
}

void TCorvantine::RemoveBackLink(const TObjectKey& source, const TObjectKey& target, int fieldId) {
  if (AreBackLinksOff()) return;
  const TBackLink entry{source, target, fieldId};
  const size_t sortedCount =
      m_sortedBackLinks < 0 ? m_backLinks.size() : std::min(m_backLinks.size(), static_cast<size_t>(m_sortedBackLinks));
  auto end = m_backLinks.begin() + static_cast<std::ptrdiff_t>(sortedCount);
  auto it = std::lower_bound(m_backLinks.begin(), end, entry, BackLinkLess);
  if (it == end || BackLinkLess(entry, *it)) return;
  m_backLinks.erase(it);
  if (m_sortedBackLinks > 0) --m_sortedBackLinks;
}

void TCorvantine::GetBackLinks(const TObjectKey& target, std::vector<TBackLink>& out) const {
  if (AreBackLinksOff()) return;
  // Unsorted entries appended by a running load are searched one by one.
  const size_t sortedCount =
      m_sortedBackLinks < 0 ? m_backLinks.size() : std::min(m_backLinks.size(), static_cast<size_t>(m_sortedBackLinks));
  auto end = m_backLinks.begin() + static_cast<std::ptrdiff_t>(sortedCount);
  auto it = std::lower_bound(m_backLinks.begin(), end, target,
                             [](const TBackLink& link, const TObjectKey& key) { return KeyLess(link.target, key); });
  for (; it != end && it->target == target; ++it) out.push_back(*it);
  for (auto rest = end; rest != m_backLinks.end(); ++rest) {
    if (rest->target == target) out.push_back(*rest);
  }
}

namespace {

// The target as one unsigned number that orders as KeyLess does.
uint64_t TargetRank(const TObjectKey& key) {
  return (uint64_t{static_cast<uint32_t>(key.tableIndex) ^ 0x80000000u} << 32) |
         (static_cast<uint32_t>(key.objectId) ^ 0x80000000u);
}

// Sorts by BackLinkLess. Entries that compare equal are equal in every
// field, so any sort gives the one result. A load appends its links by
// source; their targets lie in a few tables of mostly gapless ids, so the
// targets are ordered by a least-significant-digit radix sort over the bits
// in which they differ (stable, two or three passes), and each run of one
// target is then ordered by source and field. Targets spread over a wider
// range than a few passes cover are sorted by comparison.
void SortBackLinkList(std::vector<TBackLink>& links) {
  auto less = [](const TBackLink& a, const TBackLink& b) { return BackLinkLess(a, b); };
  const size_t n = links.size();
  constexpr size_t kRadixFrom = 512;
  if (n < kRadixFrom) {
    std::sort(links.begin(), links.end(), less);
    return;
  }
  uint64_t low = ~uint64_t{0};
  uint64_t high = 0;
  for (const TBackLink& link : links) {
    const uint64_t rank = TargetRank(link.target);
    low = std::min(low, rank);
    high = std::max(high, rank);
  }
  // The table part of the rank is squeezed next to the id part: ids below
  // 2^idBits, so a table step is 2^idBits.
  const uint64_t lowTable = low >> 32;
  const uint64_t highTable = high >> 32;
  uint32_t lowId = ~uint32_t{0};
  uint32_t highId = 0;
  for (const TBackLink& link : links) {
    const uint32_t id = static_cast<uint32_t>(TargetRank(link.target));
    lowId = std::min(lowId, id);
    highId = std::max(highId, id);
  }
  const int idBits = std::bit_width(highId - lowId);
  const int tableBits = std::bit_width(highTable - lowTable);
  constexpr int kDigitBits = 11;
  constexpr int kMaxPasses = 4;
  const int bits = idBits + tableBits;
  if (bits > kDigitBits * kMaxPasses) {
    std::sort(links.begin(), links.end(), less);
    return;
  }
  auto key = [&](const TBackLink& link) {
    const uint64_t rank = TargetRank(link.target);
    return (((rank >> 32) - lowTable) << idBits) | (static_cast<uint32_t>(rank) - lowId);
  };
  std::vector<TBackLink> other(n);
  std::vector<TBackLink>* from = &links;
  std::vector<TBackLink>* to = &other;
  for (int shift = 0; shift < bits; shift += kDigitBits) {
    size_t counts[size_t{1} << kDigitBits] = {};
    constexpr uint64_t kDigitMask = (uint64_t{1} << kDigitBits) - 1;
    for (const TBackLink& link : *from) ++counts[(key(link) >> shift) & kDigitMask];
    size_t sum = 0;
    for (size_t& c : counts) {
      const size_t here = c;
      c = sum;
      sum += here;
    }
    for (const TBackLink& link : *from) (*to)[counts[(key(link) >> shift) & kDigitMask]++] = link;
    std::swap(from, to);
  }
  if (from != &links) links.swap(other);
  for (size_t begin = 0; begin < n;) {
    size_t end = begin + 1;
    while (end < n && links[end].target == links[begin].target) ++end;
    if (end - begin > 1) std::sort(links.begin() + static_cast<std::ptrdiff_t>(begin),
                                   links.begin() + static_cast<std::ptrdiff_t>(end), less);
    begin = end;
  }
}

}  // namespace

void TCorvantine::SortLinks() {
  SortBackLinkList(m_backLinks);
  m_sortedBackLinks = -1;
}
