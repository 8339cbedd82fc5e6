// TTable: creating, inserting and removing objects, the id index and the
// name index, and moving objects among their siblings.
#include "data/TTable.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "base/Log.h"
#include "data/LinkedOrderCache.h"
#include "data/TCorvantine.h"
#include "data/TProjectFileWriter.h"
#include "data/TTableStructure.h"
#include "files/XmlNames.h"

namespace {
bool NameLess(const TCorvantineObject* a, const TCorvantineObject* b) { return CompareObjectsByName(a, b); }
}  // namespace

// ---------------------------------------------------------------------------
// The id index
// ---------------------------------------------------------------------------

bool TTable::TIdIndex::Find(int id, int& position) const {
  if (m_count == 0) return false;
  const size_t mask = m_slots.size() - 1;
  for (size_t i = Home(id);; i = (i + 1) & mask) {
    const TSlot& slot = m_slots[i];
    if (slot.id == id) {
      position = slot.position;
      return true;
    }
    if (slot.id == kFree) return false;
  }
}

void TTable::TIdIndex::Grow() {
  std::vector<TSlot> old;
  old.swap(m_slots);
  const size_t capacity = old.empty() ? 16 : old.size() * 2;
  m_slots.assign(capacity, TSlot{kFree, 0});
  m_shift = 32 - std::countr_zero(capacity);
  const size_t mask = capacity - 1;
  for (const TSlot& slot : old) {
    if (slot.id == kFree) continue;
    size_t i = Home(slot.id);
    while (m_slots[i].id != kFree) i = (i + 1) & mask;
    m_slots[i] = slot;
  }
}

void TTable::TIdIndex::Set(int id, int position) {
  if (static_cast<size_t>(m_count + 1) * 2 > m_slots.size()) Grow();
  const size_t mask = m_slots.size() - 1;
  size_t i = Home(id);
  for (; m_slots[i].id != kFree; i = (i + 1) & mask) {
    if (m_slots[i].id == id) {
      m_slots[i].position = position;
      return;
    }
  }
  m_slots[i] = TSlot{id, position};
  ++m_count;
}

void TTable::TIdIndex::Erase(int id) {
  if (m_count == 0) return;
  const size_t mask = m_slots.size() - 1;
  size_t hole = Home(id);
  for (; m_slots[hole].id != id; hole = (hole + 1) & mask) {
    if (m_slots[hole].id == kFree) return;
  }
  // Backward-shift deletion: every entry of the run after the hole whose home
  // does not lie between the hole and itself moves into the hole, so that no
  // probe sequence is broken and no tombstones pile up.
  for (size_t next = (hole + 1) & mask; m_slots[next].id != kFree; next = (next + 1) & mask) {
    const size_t home = Home(m_slots[next].id);
    const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (staysPut) continue;
    m_slots[hole] = m_slots[next];
    hole = next;
  }
  m_slots[hole].id = kFree;
  --m_count;
}

void TTable::TIdIndex::ShiftFrom(int position, int delta) {
  for (TSlot& slot : m_slots) {
    if (slot.id != kFree && slot.position >= position) slot.position += delta;
  }
}

void TTable::TIdIndex::Clear() {
  // A registry clears each of its tables several times while it is set up
  // and destroyed: an empty index returns at once. The slots are kept for
  // the load that usually follows.
  if (m_count == 0) return;
  for (TSlot& slot : m_slots) slot.id = kFree;
  m_count = 0;
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TTable::TTable(TCorvantine* owner, int dictionaryId, int index, const WString& enumName, TTableStructure* structure,
               int savedObjectField)
    : m_index(index),
      m_dictionaryId(dictionaryId),
      m_enumName(enumName),
      m_structure(structure),
      m_savedObjectField(savedObjectField),
      m_owner(owner) {}

TTable::~TTable() {
  Clear();
  delete m_structure;
}

bool TTable::GetTypeGroup(int& dictionaryId, TTableStructure*& structure) const {
  dictionaryId = m_dictionaryId;
  structure = m_structure;
  return true;
}

bool TTable::IsSavegameOnly() const { return m_structure && m_structure->GetMode() == TFieldDescriptor::kSavegameOnly; }

// ---------------------------------------------------------------------------
// Creating objects
// ---------------------------------------------------------------------------

namespace {

// When an object is inserted before the end, the objects behind it move by
// one place. Setting their index entries one by one costs a hashed probe
// each; one walk over the index's slots costs well under a nanosecond per
// slot, however few moved. The cheaper of the two is taken. (An emptied
// object, id -1, gets no entry: lookups check the entry they find.)
bool ReindexOneByOne(size_t moved, size_t slots) { return moved * 16 < slots + 256; }

// Holes are closed at the latest when they outnumber the objects (and there
// are more than a few), so the list stays within twice its contents.
bool TooManyHoles(size_t holes, size_t size) { return holes > 64 && holes * 2 > size; }

}  // namespace

int TTable::LowerBoundById(int objectId) const {
  assert(m_holeCount == 0);
  int lo = 0;
  int hi = static_cast<int>(m_objects.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (m_objects[static_cast<size_t>(mid)]->GetKey().objectId < objectId) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void TTable::CutDensePrefix(size_t place) const {
  if (place >= m_denseEnd) return;
  for (size_t i = place; i < m_denseEnd; ++i) {
    if (m_objects[i]) --m_denseCount;
  }
  m_denseEnd = place;
}

void TTable::Enlist(TCorvantineObject* object) {
  const int id = object->GetKey().objectId;
  // The last entry is never a hole.
  if (m_objects.empty() || m_objects.back()->GetKey().objectId < id) {
    const size_t place = m_objects.size();
    m_objects.push_back(object);
    if (place == 0 && id >= 0) {
      m_baseId = id;
      m_denseEnd = 0;
      m_denseCount = 0;
    }
    if (place == m_denseEnd && id >= 0 &&
        static_cast<int64_t>(id) - m_baseId == static_cast<int64_t>(place)) {
      ++m_denseEnd;
      ++m_denseCount;
    } else {
      m_idIndex.Set(id, static_cast<int>(place));
    }
  } else {
    CompactIfHoles();
    const int position = LowerBoundById(id);
    if (static_cast<size_t>(position) < m_denseEnd) {
      // The objects from position on move: they leave the dense prefix and
      // take entries at their new places.
      CutDensePrefix(static_cast<size_t>(position));
      m_objects.insert(m_objects.begin() + position, object);
      ReindexFrom(position);
    } else if (!ReindexOneByOne(m_objects.size() - static_cast<size_t>(position), m_idIndex.Capacity())) {
      m_idIndex.ShiftFrom(position, 1);
      m_objects.insert(m_objects.begin() + position, object);
      m_idIndex.Set(id, position);
    } else {
      m_objects.insert(m_objects.begin() + position, object);
      ReindexFrom(position);
    }
  }
  if (id > m_highestId) m_highestId = id;
  if (m_nameIndexBuilt) m_pendingNames.push_back(object);
}

void TTable::Compact() const {
  // Every object behind the first hole moves, and takes an entry below.
  CutDensePrefix(m_firstHole);
  size_t out = m_firstHole;
  for (size_t i = m_firstHole; i < m_objects.size(); ++i) {
    TCorvantineObject* object = m_objects[i];
    if (!object) continue;
    if (out != i) {
      m_objects[out] = object;
      const int id = object->GetKey().objectId;
      if (id >= 0) m_idIndex.Set(id, static_cast<int>(out));
    }
    ++out;
  }
  m_objects.resize(out);
  m_holeCount = 0;
  m_firstHole = 0;
}

void TTable::ReindexFrom(int position) {
  for (size_t i = static_cast<size_t>(position); i < m_objects.size(); ++i) {
    const int id = m_objects[i]->GetKey().objectId;
    if (id >= 0) m_idIndex.Set(id, static_cast<int>(i));
  }
}

void TTable::RebuildIdIndex() {
  CompactIfHoles();
  m_denseEnd = 0;
  m_denseCount = 0;
  m_idIndex.Clear();
  for (size_t i = 0; i < m_objects.size(); ++i) m_idIndex.Set(m_objects[i]->GetKey().objectId, static_cast<int>(i));
}

void TTable::MarkIfMadeAtRunTime(TCorvantineObject* object) const {
  // The rows of the savegame-only tables are savegame data of their own.
  if (m_owner && m_owner->IsRunTime() && !IsSavegameOnly()) object->SetMadeAtRunTime(true);
}

int TTable::TakeFreeId() { return NextFreeId(); }

int TTable::NextFreeId() {
  if (m_nextId > kMaxObjectId || m_nextId < 0) {
    LOG_INF(u"table %d index resetted", m_index);
    m_nextId = 0;
    ForgetAllLinkedOrders();  // ids come round again
    // The index is rebuilt at once rather than left empty: the list still
    // holds every object.
    RebuildIdIndex();
  }
  // Never hand out the id of an object still in the table (ids come round
  // again after the counter ran out; loaded ids may lie ahead of it).
  int tries = 0;
  while (FindObject(TObjectKey(m_nextId, m_index)) && tries++ <= kMaxObjectId) {
    m_nextId = m_nextId >= kMaxObjectId ? 0 : m_nextId + 1;
  }
  const int id = m_nextId;
  m_nextId = id + 1;  // may pass kMaxObjectId; the next creation wraps
  return id;
}

TCorvantineObject* TTable::CreateObject(TCorvantineObject* parent, int parentFieldId, bool ready) {
  const int id = NextFreeId();
  int order = id;
  if (parent && m_owner) {
    const TTableStructure* parentStructure = parent->GetStructure();
    if (parentStructure && parentStructure->GetFieldKind(parentFieldId, false) == FK_LINKLIST) {
      order = parent->GetMaxLinkedOrder(parentFieldId) + 1;
    }
  }
  TCorvantineObject* object = TCorvantineObject::Create(id, order, m_index, m_owner, m_structure);
  Enlist(object);
  MarkIfMadeAtRunTime(object);
  if (m_idIndex.Count() + static_cast<int>(m_denseCount) != GetObjectCount()) {
    LOG_ERR(u"table %d not in sync, recreating index", m_index);
    RebuildIdIndex();
  }
  if (parent && parent != object) {
    // The creation hooks may ask where the new object lives (a new action's
    // defaults depend on its parent), so its parent is known before they run.
    object->SetParentKey(parent->GetKey());
    object->SetParentFieldId(parentFieldId);
  }
  if (m_structure) {
    m_structure->CallCreatedHook(object);
    if (ready) m_structure->CallReadyHook(object);
  }
  object->SetParent(parent, parentFieldId, ready);
  return object;
}

TCorvantineObject* TTable::CreateActiveObject(const TObjectKey& savedKey) {
  TCorvantineObject* object = CreateObject(nullptr, -1, false);
  if (m_savedObjectField == -1) return object;
  if (!savedKey.IsEmpty()) object->SetLink(m_savedObjectField, savedKey, false);
  return object;
}

// The id after objectId; an id at or past the end of the id range (a loaded
// file may carry any int) leaves the counter run out, so that the next
// creation starts again from 0 and looks for a free id.
static int IdAfter(int objectId) { return objectId >= kMaxObjectId ? kMaxObjectId + 1 : objectId + 1; }

namespace {

// Files list their objects by ascending id: an id above every listed one is
// appended without a lookup. A negative or repeated id would leave the list
// and the id index disagreeing, and a later removal would free the wrong entry.
// An object made under a chosen key may be what a remembered list's missing
// link names: only the remembered orders of the table's own registry can be
// wrong then, and a registry that remembers none has nothing to forget.
void ForgetOrdersForNewKey(const TCorvantine* owner) {
  if (!owner || !owner->GetLinkedOrderCache().IsEmpty()) ForgetAllLinkedOrders();
}

bool AcceptLoadedId(const TTable& table, int objectId, int highestId) {
  if (objectId < 0) {
    LOG_ERR(u"Refused object with invalid id %d in table %d", objectId, table.GetIndex());
    return false;
  }
  if (objectId <= highestId && table.FindObject(TObjectKey(objectId, table.GetIndex()))) {
    LOG_ERR(u"Refused object with duplicate id %d in table %d", objectId, table.GetIndex());
    return false;
  }
  return true;
}

}  // namespace

TCorvantineObject* TTable::AddLoadedObject(int objectId) {
  if (!AcceptLoadedId(*this, objectId, m_highestId)) return nullptr;
  ForgetOrdersForNewKey(m_owner);
  TCorvantineObject* object =
      TCorvantineObject::Create(objectId, GetObjectCount(), m_index, m_owner, m_structure);
  Enlist(object);
  RaiseNextId(objectId);
  return object;
}

TCorvantineObject* TTable::AddLoadedObject(int objectId, int order, int lastModified, TUtf8Buffer&& name) {
  if (!AcceptLoadedId(*this, objectId, m_highestId)) return nullptr;
  ForgetOrdersForNewKey(m_owner);
  TCorvantineObject* object =
      TCorvantineObject::CreateLoaded(objectId, order, lastModified, std::move(name), m_index, m_owner, m_structure);
  Enlist(object);
  RaiseNextId(objectId);
  return object;
}

TCorvantineObject* TTable::InsertObject(const TObjectKey& key, int order) {
  if (key.objectId < 0) {
    LOG_ERR(u"Refused object with invalid id %d in table %d", key.objectId, m_index);
    return nullptr;
  }
  if (FindObject(key)) return nullptr;
  ForgetOrdersForNewKey(m_owner);
  if (key.objectId >= m_nextId) m_nextId = IdAfter(key.objectId);
  TCorvantineObject* object = TCorvantineObject::Create(key.objectId, order, m_index, m_owner, m_structure);
  Enlist(object);
  MarkIfMadeAtRunTime(object);
  return object;
}

TCorvantineObject* TTable::AddCopyOf(const TCorvantineObject& source, const TObjectKey& parentKey,
                                     int parentFieldId) {
  if (source.IsEmpty()) return nullptr;
  const int id = NextFreeId();
  TCorvantineObject* copy = TCorvantineObject::Create(id, source.GetOrder(), m_index, m_owner, m_structure);
  copy->CopyValuesFrom(source, true);
  if (parentKey.IsEmpty()) {
    copy->SetParentFieldId(source.GetParentFieldId());
    copy->SetParentKey(source.GetParentKey());
  } else {
    copy->SetParentFieldId(parentFieldId);
    copy->SetParentKey(parentKey);
    copy->SetOrder(-1);
  }
  Enlist(copy);
  MarkIfMadeAtRunTime(copy);
  return copy;
}

void TTable::RaiseNextId(int objectId) {
  if (objectId >= m_nextId) m_nextId = IdAfter(objectId);
}

// ---------------------------------------------------------------------------
// Finding objects
// ---------------------------------------------------------------------------

bool TTable::FindListedPlace(int objectId, int& place) const {
  const size_t dense = static_cast<size_t>(static_cast<uint32_t>(objectId) - static_cast<uint32_t>(m_baseId));
  if (objectId >= 0 && dense < m_denseEnd) {
    const TCorvantineObject* object = m_objects[dense];
    if (object && object->GetKey().objectId == objectId) {
      place = static_cast<int>(dense);
      return true;
    }
    // A hole (or an object emptied in place): an object of that id may still
    // be listed behind the prefix, with its entry.
  }
  int found = -1;
  if (m_idIndex.Find(objectId, found) && found >= 0 && static_cast<size_t>(found) < m_objects.size()) {
    const TCorvantineObject* object = m_objects[static_cast<size_t>(found)];
    if (object && object->GetKey().objectId == objectId) {
      place = found;
      return true;
    }
  }
  // Every listed object with an id of its own has its exact entry; only the
  // id that emptied objects carry (-1) is searched for in the list itself.
  if (objectId >= 0) return false;
  CompactIfHoles();
  const int lo = LowerBoundById(objectId);
  if (lo < GetObjectCount() && m_objects[static_cast<size_t>(lo)]->GetKey().objectId == objectId) {
    place = lo;
    return true;
  }
  return false;
}

bool TTable::FindPositionById(const TObjectKey& key, int& position) const {
  CompactIfHoles();
  return FindListedPlace(key.objectId, position);
}

TCorvantineObject* TTable::PlacedObject(int objectId) const {
  const size_t dense = static_cast<size_t>(static_cast<uint32_t>(objectId) - static_cast<uint32_t>(m_baseId));
  if (objectId >= 0 && dense < m_denseEnd) return m_objects[dense];
  return FindObject(TObjectKey(objectId, m_index));
}

TCorvantineObject* TTable::FindObject(const TObjectKey& key) const {
  int place = 0;
  return FindListedPlace(key.objectId, place) ? m_objects[static_cast<size_t>(place)] : nullptr;
}

bool TTable::FindObjectRef(const TObjectKey& key, TCorObjRef& out, bool quiet) const {
  TCorvantineObject* object = FindObject(key);
  if (!object) {
    if (!quiet) LOG_WARN(u"Can't find object %ld in table %s", key.objectId, GetXmlNameW(m_dictionaryId));
    return false;
  }
  out.Assign(object);
  return true;
}

bool TTable::GetObjectAt(int position, TCorvantineObject*& out) const {
  if (position < 0 || position >= GetObjectCount()) return false;
  CompactIfHoles();
  out = m_objects[static_cast<size_t>(position)];
  return true;
}

bool TTable::GetObjects(std::vector<TCorObjRef>& out, bool sorted) const {
  CompactIfHoles();
  out.clear();
  out.reserve(m_objects.size());
  for (TCorvantineObject* object : m_objects) out.emplace_back(object);
  if (sorted) {
    std::sort(out.begin(), out.end(),
              [](const TCorObjRef& a, const TCorObjRef& b) { return CompareObjectsByOrder(a.Get(), b.Get()); });
  }
  return true;
}

int TTable::NameLowerBound(const TUtf8Buffer& name) const {
  int lo = 0;
  int hi = static_cast<int>(m_nameIndex.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (m_nameIndex[static_cast<size_t>(mid)]->GetNameBuffer().Compare(name) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void TTable::BringNameIndexUpToDate() {
  if (!m_nameIndexBuilt) {
    CompactIfHoles();
    m_nameIndex = m_objects;
    std::stable_sort(m_nameIndex.begin(), m_nameIndex.end(), NameLess);
    m_nameIndexBuilt = true;
    m_pendingNames.clear();
    return;
  }
  if (m_pendingNames.empty()) return;
  std::stable_sort(m_pendingNames.begin(), m_pendingNames.end(), NameLess);
  if (m_nameIndex.empty()) {
    m_nameIndex.swap(m_pendingNames);
  } else {
    std::vector<TCorvantineObject*> merged;
    merged.reserve(m_nameIndex.size() + m_pendingNames.size());
    std::merge(m_nameIndex.begin(), m_nameIndex.end(), m_pendingNames.begin(), m_pendingNames.end(),
               std::back_inserter(merged), NameLess);
    m_nameIndex.swap(merged);
  }
  m_pendingNames.clear();
}

bool TTable::FindObjectByName(const WString& name, TCorObjRef& out) {
  BringNameIndexUpToDate();
  const TUtf8Buffer wanted(name);
  // An empty name matches no object, not even an unnamed one.
  if (!wanted.IsSet()) return false;
  const int position = NameLowerBound(wanted);
  if (position >= static_cast<int>(m_nameIndex.size())) return false;
  TCorvantineObject* object = m_nameIndex[static_cast<size_t>(position)];
  if (!object->GetNameBuffer().Equals(wanted)) return false;
  out.Assign(object);
  return true;
}

bool TTable::FindNamePosition(const TUtf8Buffer& name, const TObjectKey& key, int& position) const {
  if (!m_nameIndexBuilt) return false;
  for (int i = NameLowerBound(name); i < static_cast<int>(m_nameIndex.size()); ++i) {
    const TCorvantineObject* object = m_nameIndex[static_cast<size_t>(i)];
    if (!object->GetNameBuffer().Equals(name)) break;
    if (object->GetKey().objectId == key.objectId) {
      position = i;
      return true;
    }
  }
  return false;
}

bool TTable::FindNamePosition(const WString& name, const TObjectKey& key, int& position) const {
  return FindNamePosition(TUtf8Buffer(name), key, position);
}

void TTable::TakeOutOfNameIndex(TCorvantineObject* object) {
  int position = -1;
  if (FindNamePosition(object->GetNameBuffer(), object->GetKey(), position)) {
    m_nameIndex.erase(m_nameIndex.begin() + position);
    return;
  }
  // Not found by its name (renamed behind the index's back): by identity.
  auto it = std::find(m_nameIndex.begin(), m_nameIndex.end(), object);
  if (it != m_nameIndex.end()) {
    m_nameIndex.erase(it);
    return;
  }
  auto pending = std::find(m_pendingNames.begin(), m_pendingNames.end(), object);
  if (pending != m_pendingNames.end()) m_pendingNames.erase(pending);
}

void TTable::UpdateNameIndex(TCorvantineObject* object, int oldPosition) {
  if (!m_nameIndexBuilt) return;
  if (std::find(m_pendingNames.begin(), m_pendingNames.end(), object) != m_pendingNames.end()) return;
  if (oldPosition >= 0 && oldPosition < static_cast<int>(m_nameIndex.size()) &&
      m_nameIndex[static_cast<size_t>(oldPosition)] == object) {
    m_nameIndex.erase(m_nameIndex.begin() + oldPosition);
  } else {
    auto it = std::find(m_nameIndex.begin(), m_nameIndex.end(), object);
    if (it == m_nameIndex.end()) return;
    m_nameIndex.erase(it);
  }
  auto place = std::upper_bound(m_nameIndex.begin(), m_nameIndex.end(), object, NameLess);
  m_nameIndex.insert(place, object);
}

TCorvantineObject* FindObjectInNameSortedList(const std::vector<TCorvantineObject*>& list, const TUtf8Buffer& name) {
  if (!name.IsSet()) return nullptr;
  auto it = std::lower_bound(list.begin(), list.end(), name, [](const TCorvantineObject* object, const TUtf8Buffer& n) {
    return object->GetNameBuffer().Compare(n) < 0;
  });
  return it != list.end() && (*it)->GetNameBuffer().Equals(name) ? *it : nullptr;
}

TCorvantineObject* TTable::GetActiveObject(const TObjectKey& savedKey) const {
  if (m_savedObjectField == -1) {
    LOG_WARN(u"TTable::GetActiveObject: table %s (id: %d) does not store active objects", GetXmlNameW(m_dictionaryId),
             m_dictionaryId);
    return nullptr;
  }
  for (TCorvantineObject* object : m_objects) {
    if (!object) continue;
    const TCorvantineObject* saved = object->GetLinkTarget(m_savedObjectField);
    if (saved && saved->GetKey() == savedKey) return object;
  }
  return nullptr;
}

int64_t TTable::GetObjectMemorySize(const TObjectKey& key, bool) const {
  const TCorvantineObject* object = FindObject(key);
  return object ? object->GetMemorySize() : -1;
}

int64_t TTable::GetMemorySize() const {
  int64_t size = 0;
  for (const TCorvantineObject* object : m_objects) {
    if (object) size += object->GetMemorySize();
  }
  return size;
}

// ---------------------------------------------------------------------------
// Removing
// ---------------------------------------------------------------------------

bool TTable::RemoveObject(TCorvantineObject* object, bool release) {
  if (!object) return false;
  int place = 0;
  if (!FindListedPlace(object->GetKey().objectId, place) || m_objects[static_cast<size_t>(place)] != object) {
    return false;
  }
  if (m_nameIndexBuilt) TakeOutOfNameIndex(object);
  const int id = object->GetKey().objectId;
  if (static_cast<size_t>(place) < m_denseEnd) {
    --m_denseCount;
  } else {
    m_idIndex.Erase(id);
  }
  // The object leaves a hole; nothing behind it moves. Holes at the end go
  // at once, so that the last entry is always an object.
  m_objects[static_cast<size_t>(place)] = nullptr;
  if (m_holeCount == 0 || static_cast<size_t>(place) < m_firstHole) m_firstHole = static_cast<size_t>(place);
  ++m_holeCount;
  while (!m_objects.empty() && !m_objects.back()) {
    m_objects.pop_back();
    --m_holeCount;
  }
  m_denseEnd = std::min(m_denseEnd, m_objects.size());  // only holes went
  if (m_holeCount == 0) {
    m_firstHole = 0;
  } else if (TooManyHoles(m_holeCount, m_objects.size())) {
    Compact();
  }
  if (release) {
    // An object that handles still hold leaves the model now (it is empty from
    // here on) unless TCorvantineObject::Remove is doing that itself.
    if (object->GetRefCount() > 1 && !object->IsLeaving()) object->LeaveDataModel(false);
    object->Release();
  }
  return true;
}

void TTable::Clear() {
  ForgetAllLinkedOrders();  // ids start again from 0
  m_nextId = 0;
  m_versionedId = -1;
  m_highestId = -1;
  std::vector<TCorvantineObject*> objects;
  objects.swap(m_objects);
  m_holeCount = 0;
  m_firstHole = 0;
  m_denseEnd = 0;
  m_denseCount = 0;
  m_idIndex.Clear();
  m_nameIndex.clear();
  m_pendingNames.clear();
  m_nameIndexBuilt = false;
  // Each object gives up the table's reference.
  for (TCorvantineObject* object : objects) {
    if (object) object->Remove(TRemoveFlags::None);
  }
}

void TTable::ClearIfSavegameOnly() {
  if (IsSavegameOnly()) Clear();
}

// ---------------------------------------------------------------------------
// Order among siblings
// ---------------------------------------------------------------------------

bool TTable::GetSiblings(TCorvantineObject* object, std::vector<TCorObjRef>& siblings, int& position) const {
  if (!object) return false;
  TCorvantineObject* parent = object->GetParent();
  if (!parent) return false;
  parent->GetLinks(object->GetParentFieldId(), TLinkOrder::ByOrder, siblings);
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].Get() == object) {
      position = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool TTable::SwapOrders(TCorvantineObject* a, TCorvantineObject* b) {
  const int orderA = a->GetOrder();
  const int orderB = b->GetOrder();
  if (orderA == orderB) LOG_ERR(u"Object order is identical. Moving will not have any effect.");
  a->SetOrder(orderB);
  b->SetOrder(orderA);
  return true;
}

bool TTable::MoveObjectUp(TCorvantineObject* object) {
  std::vector<TCorObjRef> siblings;
  int position = 0;
  if (!GetSiblings(object, siblings, position) || position == 0) return false;
  return SwapOrders(object, siblings[static_cast<size_t>(position) - 1].Get());
}

bool TTable::MoveObjectDown(TCorvantineObject* object) {
  std::vector<TCorObjRef> siblings;
  int position = 0;
  if (!GetSiblings(object, siblings, position) || position + 1 >= static_cast<int>(siblings.size())) return false;
  TCorvantineObject* next = siblings[static_cast<size_t>(position) + 1].Get();
  if (!next) return false;
  return SwapOrders(object, next);
}

bool TTable::MoveObjectToFront(TCorvantineObject* object) {
  std::vector<TCorObjRef> siblings;
  int position = 0;
  if (!GetSiblings(object, siblings, position) || position == 0) return false;
  for (int i = position; i > 0; --i) {
    TCorvantineObject* a = siblings[static_cast<size_t>(i)].Get();
    TCorvantineObject* b = siblings[static_cast<size_t>(i) - 1].Get();
    const int orderA = a->GetOrder();
    a->SetOrder(b->GetOrder());
    b->SetOrder(orderA);
    std::swap(siblings[static_cast<size_t>(i)], siblings[static_cast<size_t>(i) - 1]);
  }
  return true;
}

bool TTable::MoveObjectToBack(TCorvantineObject* object) {
  std::vector<TCorObjRef> siblings;
  int position = 0;
  if (!GetSiblings(object, siblings, position)) return false;
  // Empty entries (which sort last) are not siblings.
  int last = static_cast<int>(siblings.size()) - 1;
  while (last >= 0 && !siblings[static_cast<size_t>(last)].Get()) --last;
  if (position >= last) return false;
  for (int i = position; i < last; ++i) {
    TCorvantineObject* a = siblings[static_cast<size_t>(i)].Get();
    TCorvantineObject* b = siblings[static_cast<size_t>(i) + 1].Get();
    const int orderA = a->GetOrder();
    a->SetOrder(b->GetOrder());
    b->SetOrder(orderA);
    std::swap(siblings[static_cast<size_t>(i)], siblings[static_cast<size_t>(i) + 1]);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Copying, saving, extra blocks
// ---------------------------------------------------------------------------

void TTable::FixCopiedObjects(bool notify) {
  CompactIfHoles();
  if (m_mark < 0 || m_mark >= GetObjectCount() || !m_owner) {
    m_mark = -1;
    return;
  }
  std::vector<TCorObjRef> copies(m_objects.begin() + m_mark, m_objects.end());
  for (const TCorObjRef& ref : copies) {
    TCorvantineObject* object = ref.Get();
    if (object->IsEmpty()) continue;
    const TObjectKey newParent = m_owner->FindCopiedKey(object->GetParentKey());
    if (!newParent.IsEmpty()) {
      object->SetParentKey(newParent);
      continue;
    }
    TCorvantineObject* parent = m_owner->FindObject(object->GetParentKey());
    if (!parent || parent == object) continue;
    const int field = object->GetParentFieldId();
    if (parent->GetFieldKind(field) == FK_LINKLIST && object->GetOrder() == -1) {
      object->SetOrder(parent->GetMaxLinkedOrder(field) + 1);
    }
    parent->SetOwnedLink(field, object->GetKey(), notify);
  }
  for (const TCorObjRef& ref : copies) {
    if (!ref.IsEmpty()) ref.Get()->RemapLinks();
  }
  m_mark = -1;
}

bool TTable::Write(TProjectFileWriter& writer) {
  if (!m_structure || !m_structure->TakesPartIn(writer.IsSavegame(), writer.GetWriteVersion())) return true;
  writer.BeginElement(m_dictionaryId);
  writer.WriteIntAttribute(XML_NEW_ID, m_nextId);
  writer.WriteIntAttribute(XML_VERSIONED_ID, m_versionedId);
  writer.WriteIntAttribute(XML_TABLE_ID, m_index);
  writer.EndStartTag(true);
  // A savegame carries an object made at run time in a part of its own.
  const bool savegame = writer.IsSavegame();
  for (TCorvantineObject* object : m_objects) {
    if (object && !object->IsTemporary() && !(savegame && object->IsMadeAtRunTime())) object->WriteXml(writer);
  }
  writer.EndElement(m_dictionaryId);
  return true;
}

void TTable::FreeExtraBlocks() {
  for (TCorvantineObject* object : m_objects) {
    if (object) object->FreeExtraBlock();
  }
}

void TTable::CreateExtraBlocks() {
  if (!m_structure || m_structure->GetMode() != TFieldDescriptor::kBoth) return;
  for (TCorvantineObject* object : m_objects) {
    if (object) object->CreateExtraBlock();
  }
}
