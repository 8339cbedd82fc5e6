// Registry operations that change the set of objects while keeping links
// consistent: copies and the remapping of their links, moves among siblings,
// removal of objects with what they own, and the back-link index.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "data/TCorvantine.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"

namespace {
// One switch for the whole process, not one per registry: while it is true, no registry records or
// erases back-links, and lookups leave their output untouched. The atomic covers only the flag
// itself, not the index.
std::atomic<bool> g_backLinksOff{false};

// Orders by table first and by id within a table, so {2, 9} comes before {3, 1}. The sort and the
// binary search in FindCopiedKey must both use this order.
bool KeyLess(const TObjectKey& a, const TObjectKey& b) {
  if (a.tableIndex != b.tableIndex) return a.tableIndex < b.tableIndex;
  return a.objectId < b.objectId;
}
}  // namespace

// ---------------------------------------------------------------------------
// Tree walks
// ---------------------------------------------------------------------------

bool TCorvantine::EnterTreeWalk(const TCorvantineObject* object, const char16_t* what) {
  // m_treeWalk holds the objects whose walks are still open, and copying and removal share it. A
  // false result means nothing was pushed, so the caller must return without calling
  // LeaveTreeWalk.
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

// Copies a single object and records the pair of keys, so that RemapCopiedLinks can later redirect
// links from the source to the copy. Until that call the pairs pile up across copies.
TCorvantineObject* TCorvantine::CopyObject(TCorvantineObject* object, const TObjectKey& parentKey, int parentFieldId) {
  if (!object || object->IsEmpty()) return nullptr;
  TTable* table = GetTable(object->GetKey().tableIndex);
  if (!table) return nullptr;
  TCorvantineObject* copy = table->AddCopyOf(*object, parentKey, parentFieldId);
  if (!copy) return nullptr;
  m_copyPairs.push_back({object->GetKey(), copy->GetKey()});
  // The new pair goes at the end, whatever its key. Without this reset, FindCopiedKey would run
  // its binary search on an unordered list and could miss pairs.
  m_copyPairsSorted = false;
  SetModified(true);
  return copy;
}

TCorObjRef TCorvantine::CopyObject(const TCorObjRef& object, const TObjectKey& parentKey, int parentFieldId) {
  return TCorObjRef(CopyObject(object.Get(), parentKey, parentFieldId));
}

TObjectKey TCorvantine::FindCopiedKey(const TObjectKey& key) const {
  // Sorting waits for the first lookup, so a run of copies costs one sort. This const method may
  // therefore reorder m_copyPairs, and that first lookup must not run alongside another.
  if (!m_copyPairsSorted) {
    // Stability decides between several copies of one source: if A was copied to B and then to C,
    // the pairs stay in that order and the lookup returns B.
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
  // Cleared only after every table has been fixed, since the pairs serve the whole pass; a later
  // batch then cannot resolve to these copies. An empty list counts as sorted.
  m_copyPairs.clear();
  m_copyPairsSorted = true;
}

// Copies the object first, then its children under the new copy, recursively. Unlike CopyObject it
// records no key pairs, so RemapCopiedLinks knows nothing of these copies.
TCorvantineObject* TCorvantine::CopyObjectTree(TCorvantineObject* object, TCorvantineObject* newParent,
                                               int parentFieldId, bool keepOrder) {
  if (!object || object->IsEmpty()) return nullptr;
  TTable* table = GetTable(object->GetKey().tableIndex);
  if (!table) return nullptr;
  if (!EnterTreeWalk(object, u"CopyObjectTree")) return nullptr;
  // A size of 1 just after entering means no other walk is open. Only that call clears
  // m_treeCopies at the end; a nested call doing so would make the outer levels forget which
  // objects are copies.
  const bool outermost = m_treeWalk.size() == 1;
  std::vector<TCorObjRef> children;
  // Collected before the copy exists, so copying an object directly under itself does not put the
  // new copy in this list.
  object->GetChildren(children);
  TCorvantineObject* copy = table->CreateObject(newParent, parentFieldId, true);
  // Recorded before descending. Copying A into its own child B makes A' under B; when the walk
  // reaches B and finds A' among its children, this entry makes it skip A'.
  m_treeCopies.push_back(copy);
  // DeepCopyObject passes false, leaving the top copy the order it got on creation; the recursion
  // passes true, so children keep the order of their sources.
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
  // Without addToParent the duplicate still names the source's parent, but no link to it is added
  // on the parent's side here.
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
  // Moving is relative to siblings, so an object with no parent is refused.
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
    // Copied out because RemoveLink may empty or destroy the object. Afterwards the pointer is
    // only compared, not followed, until the table confirms that it still holds the object under
    // this key.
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
  // Removing a child goes back through RemoveObject and may come round to this object again; the
  // repeated entry is refused here, which ends the recursion.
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
        // Owned children are removed with Release whatever the caller passed; the release argument
        // applies only to the object at the top.
        if (TCorvantineObject* child = FindObject(link.target)) RemoveObject(child, TRemoveFlags::Release);
      } else if (d.kind == FK_LINKLIST) {
        // Each removal changes the list, so the walk starts again from the
        // first link; links whose removal fails are stepped over.
        for (bool removed = true; removed;) {
          // With links A, B, C where A cannot be removed, the first pass steps over A and removes
          // B, the second tries A again and removes C, and the third removes nothing and ends the
          // loop.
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

// Takes the object out of its table only: no parent link is removed, owned children are not
// walked, and the registry is not marked modified here.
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
  // Passing false appends without placing the entry in order, so a bulk caller can add many links
  // and call SortLinks once afterwards.
  if (sorted) {
    m_backLinks.Insert(TBackLink{source, target, fieldId});
  } else {
    m_backLinks.Append(source, target, fieldId);
  }
}

void TCorvantine::RemoveBackLink(const TObjectKey& source, const TObjectKey& target, int fieldId) {
  if (AreBackLinksOff()) return;
  // Source, target and field together name the entry, so a link between the same two objects
  // through another field has its own.
  m_backLinks.Erase(TBackLink{source, target, fieldId});
}

void TCorvantine::GetBackLinks(const TObjectKey& target, std::vector<TBackLink>& out) const {
  // With back-links off, out stays as it was, which a caller cannot tell from a target that
  // nothing links to.
  if (AreBackLinksOff()) return;
  m_backLinks.Find(target, out);
}

void TCorvantine::SortLinks() { m_backLinks.Sort(); }
