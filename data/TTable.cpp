#include "data/TTable.h"

#include <algorithm>

#include "base/Log.h"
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

TTable::TIdIndex::TIdIndex() : fBuckets(kBuckets) {}

bool TTable::TIdIndex::Find(int id, int& position) const {
  for (const TEntry& e : fBuckets[Bucket(id)]) {
    if (e.id == id) {
      position = e.position;
      return true;
    }
  }
  return false;
}

void TTable::TIdIndex::Set(int id, int position) {
  std::vector<TEntry>& chain = fBuckets[Bucket(id)];
  for (TEntry& e : chain) {
    if (e.id == id) {
      e.position = position;
      return;
    }
  }
  chain.push_back({id, position});
  ++fCount;
}

void TTable::TIdIndex::Erase(int id) {
  std::vector<TEntry>& chain = fBuckets[Bucket(id)];
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i].id == id) {
      chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(i));
      --fCount;
      return;
    }
  }
}

void TTable::TIdIndex::ShiftFrom(int position, int delta) {
  for (std::vector<TEntry>& chain : fBuckets) {
    for (TEntry& e : chain) {
      if (e.position >= position) e.position += delta;
    }
  }
}

void TTable::TIdIndex::Clear() {
  // fCount counts the entries of all chains. An empty index returns at once:
  // a registry clears each of its tables several times while it is set up
  // and destroyed, and the walk over 4096 chains was most of that cost.
  if (fCount == 0) return;
  for (std::vector<TEntry>& chain : fBuckets) chain.clear();
  fCount = 0;
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

TTable::TTable(TCorvantine* owner, int dictionaryId, int index, const WString& enumName, TTableStructure* structure,
               int savedObjectField)
    : fIndex(index),
      fDictionaryId(dictionaryId),
      fEnumName(enumName),
      fStructure(structure),
      fSavedObjectField(savedObjectField),
      fOwner(owner) {}

TTable::~TTable() {
  Clear();
  delete fStructure;
}

bool TTable::GetTypeGroup(int& dictionaryId, TTableStructure*& structure) const {
  dictionaryId = fDictionaryId;
  structure = fStructure;
  return true;
}

bool TTable::IsSavegameOnly() const { return fStructure && fStructure->GetMode() == TFieldDescriptor::kSavegameOnly; }

// ---------------------------------------------------------------------------
// Creating objects
// ---------------------------------------------------------------------------

namespace {

// When an object is inserted or removed, the objects behind it move by one
// place. Setting their index entries one by one costs about 8 ns each; one
// walk over all 4096 buckets costs about 5 us plus 1.6 ns per object, however
// few moved. The cheaper of the two is taken. (An emptied object, id -1, gets
// no entry: lookups check the entry they find and fall back to the binary
// search.)
bool ReindexOneByOne(size_t moved, size_t objectCount) { return moved * 5 < 3200 + objectCount; }

}  // namespace

int TTable::LowerBoundById(int objectId) const {
  int lo = 0;
  int hi = static_cast<int>(fObjects.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (fObjects[static_cast<size_t>(mid)]->GetKey().objectId < objectId) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void TTable::Enlist(TCorvantineObject* object) {
  const int id = object->GetKey().objectId;
  if (fObjects.empty() || fObjects.back()->GetKey().objectId < id) {
    fObjects.push_back(object);
    fIdIndex.Set(id, static_cast<int>(fObjects.size()) - 1);
  } else {
    const int position = LowerBoundById(id);
    if (!ReindexOneByOne(fObjects.size() - static_cast<size_t>(position), fObjects.size())) {
      fIdIndex.ShiftFrom(position, 1);
      fObjects.insert(fObjects.begin() + position, object);
      fIdIndex.Set(id, position);
    } else {
      fObjects.insert(fObjects.begin() + position, object);
      ReindexFrom(position);
    }
  }
  if (fNameIndexBuilt) fPendingNames.push_back(object);
}

void TTable::ReindexFrom(int position) {
  for (size_t i = static_cast<size_t>(position); i < fObjects.size(); ++i) {
    const int id = fObjects[i]->GetKey().objectId;
    if (id >= 0) fIdIndex.Set(id, static_cast<int>(i));
  }
}

void TTable::RebuildIdIndex() {
  fIdIndex.Clear();
  for (size_t i = 0; i < fObjects.size(); ++i) fIdIndex.Set(fObjects[i]->GetKey().objectId, static_cast<int>(i));
}

int TTable::NextFreeId() {
  if (fNextId > kMaxObjectId || fNextId < 0) {
    LOG_INF(u"table %d index resetted", fIndex);
    fNextId = 0;
    // The index is rebuilt at once rather than left empty: the list still
    // holds every object.
    RebuildIdIndex();
  }
  // Never hand out the id of an object still in the table (ids come round
  // again after the counter ran out; loaded ids may lie ahead of it).
  int tries = 0;
  while (FindObject(TObjectKey(fNextId, fIndex)) && tries++ <= kMaxObjectId) {
    fNextId = fNextId >= kMaxObjectId ? 0 : fNextId + 1;
  }
  const int id = fNextId;
  fNextId = id + 1;  // may pass kMaxObjectId; the next creation wraps
  return id;
}

TCorvantineObject* TTable::CreateObject(TCorvantineObject* parent, int parentFieldId, bool ready) {
  const int id = NextFreeId();
  int order = id;
  if (parent && fOwner) {
    const TTableStructure* parentStructure = parent->GetStructure();
    if (parentStructure && parentStructure->GetFieldKind(parentFieldId, false) == FK_LINKLIST) {
      order = parent->GetMaxLinkedOrder(parentFieldId) + 1;
    }
  }
  TCorvantineObject* object = TCorvantineObject::Create(id, order, fIndex, fOwner, fStructure);
  Enlist(object);
  if (fIdIndex.Count() != GetObjectCount()) {
    LOG_ERR(u"table %d not in sync, recreating index", fIndex);
    RebuildIdIndex();
  }
  if (parent && parent != object) {
    // The creation hooks may ask where the new object lives (a new action's
    // defaults depend on its parent), so its parent is known before they run.
    object->SetParentKey(parent->GetKey());
    object->SetParentFieldId(parentFieldId);
  }
  if (fStructure) {
    fStructure->CallCreatedHook(object);
    if (ready) fStructure->CallReadyHook(object);
  }
  object->SetParent(parent, parentFieldId, ready);
  return object;
}

TCorvantineObject* TTable::CreateActiveObject(const TObjectKey& savedKey) {
  TCorvantineObject* object = CreateObject(nullptr, -1, false);
  if (fSavedObjectField == -1) return object;
  if (!savedKey.IsEmpty()) object->SetLink(fSavedObjectField, savedKey, false);
  return object;
}

// The id after objectId; an id at or past the end of the id range (a loaded
// file may carry any int) leaves the counter run out, so that the next
// creation starts again from 0 and looks for a free id.
static int IdAfter(int objectId) { return objectId >= kMaxObjectId ? kMaxObjectId + 1 : objectId + 1; }

TCorvantineObject* TTable::AddLoadedObject(int objectId) {
  // A negative or repeated id would leave the list and the id index
  // disagreeing, and a later removal would free the wrong entry.
  if (objectId < 0) {
    LOG_ERR(u"Refused object with invalid id %d in table %d", objectId, fIndex);
    return nullptr;
  }
  if (FindObject(TObjectKey(objectId, fIndex))) {
    LOG_ERR(u"Refused object with duplicate id %d in table %d", objectId, fIndex);
    return nullptr;
  }
  TCorvantineObject* object =
      TCorvantineObject::Create(objectId, static_cast<int>(fObjects.size()), fIndex, fOwner, fStructure);
  Enlist(object);
  RaiseNextId(objectId);
  return object;
}

TCorvantineObject* TTable::InsertObject(const TObjectKey& key, int order) {
  if (key.objectId < 0) {
    LOG_ERR(u"Refused object with invalid id %d in table %d", key.objectId, fIndex);
    return nullptr;
  }
  if (FindObject(key)) return nullptr;
  if (key.objectId >= fNextId) fNextId = IdAfter(key.objectId);
  TCorvantineObject* object = TCorvantineObject::Create(key.objectId, order, fIndex, fOwner, fStructure);
  Enlist(object);
  return object;
}

TCorvantineObject* TTable::AddCopyOf(const TCorvantineObject& source, const TObjectKey& parentKey,
                                     int parentFieldId) {
  if (source.IsEmpty()) return nullptr;
  const int id = NextFreeId();
  TCorvantineObject* copy = TCorvantineObject::Create(id, source.GetOrder(), fIndex, fOwner, fStructure);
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
  return copy;
}

void TTable::RaiseNextId(int objectId) {
  if (objectId >= fNextId) fNextId = IdAfter(objectId);
}

// ---------------------------------------------------------------------------
// Finding objects
// ---------------------------------------------------------------------------

bool TTable::FindPositionById(const TObjectKey& key, int& position) const {
  int found = -1;
  if (fIdIndex.Find(key.objectId, found) && found >= 0 && found < GetObjectCount() &&
      fObjects[static_cast<size_t>(found)]->GetKey().objectId == key.objectId) {
    position = found;
    return true;
  }
  const int lo = LowerBoundById(key.objectId);
  if (lo < GetObjectCount() && fObjects[static_cast<size_t>(lo)]->GetKey().objectId == key.objectId) {
    position = lo;
    return true;
  }
  return false;
}

TCorvantineObject* TTable::FindObject(const TObjectKey& key) const {
  int position = 0;
  return FindPositionById(key, position) ? fObjects[static_cast<size_t>(position)] : nullptr;
}

bool TTable::FindObjectRef(const TObjectKey& key, TCorObjRef& out, bool quiet) const {
  TCorvantineObject* object = FindObject(key);
  if (!object) {
    if (!quiet) LOG_WARN(u"Can't find object %ld in table %s", key.objectId, GetXmlNameW(fDictionaryId));
    return false;
  }
  out.Assign(object);
  return true;
}

bool TTable::GetObjectAt(int position, TCorvantineObject*& out) const {
  if (position < 0 || position >= GetObjectCount()) return false;
  out = fObjects[static_cast<size_t>(position)];
  return true;
}

bool TTable::GetObjects(std::vector<TCorObjRef>& out, bool sorted) const {
  out.clear();
  out.reserve(fObjects.size());
  for (TCorvantineObject* object : fObjects) out.emplace_back(object);
  if (sorted) {
    std::sort(out.begin(), out.end(),
              [](const TCorObjRef& a, const TCorObjRef& b) { return CompareObjectsByOrder(a.Get(), b.Get()); });
  }
  return true;
}

int TTable::NameLowerBound(const TUtf8Buffer& name) const {
  int lo = 0;
  int hi = static_cast<int>(fNameIndex.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (fNameIndex[static_cast<size_t>(mid)]->GetNameBuffer().Compare(name) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void TTable::BringNameIndexUpToDate() {
  if (!fNameIndexBuilt) {
    fNameIndex = fObjects;
    std::stable_sort(fNameIndex.begin(), fNameIndex.end(), NameLess);
    fNameIndexBuilt = true;
    fPendingNames.clear();
    return;
  }
  if (fPendingNames.empty()) return;
  std::stable_sort(fPendingNames.begin(), fPendingNames.end(), NameLess);
  if (fNameIndex.empty()) {
    fNameIndex.swap(fPendingNames);
  } else {
    std::vector<TCorvantineObject*> merged;
    merged.reserve(fNameIndex.size() + fPendingNames.size());
    std::merge(fNameIndex.begin(), fNameIndex.end(), fPendingNames.begin(), fPendingNames.end(),
               std::back_inserter(merged), NameLess);
    fNameIndex.swap(merged);
  }
  fPendingNames.clear();
}

bool TTable::FindObjectByName(const WString& name, TCorObjRef& out) {
  BringNameIndexUpToDate();
  const TUtf8Buffer wanted(name);
  // An empty name matches no object, not even an unnamed one.
  if (!wanted.IsSet()) return false;
  const int position = NameLowerBound(wanted);
  if (position >= static_cast<int>(fNameIndex.size())) return false;
  TCorvantineObject* object = fNameIndex[static_cast<size_t>(position)];
  if (!object->GetNameBuffer().Equals(wanted)) return false;
  out.Assign(object);
  return true;
}

bool TTable::FindNamePosition(const TUtf8Buffer& name, const TObjectKey& key, int& position) const {
  if (!fNameIndexBuilt) return false;
  for (int i = NameLowerBound(name); i < static_cast<int>(fNameIndex.size()); ++i) {
    const TCorvantineObject* object = fNameIndex[static_cast<size_t>(i)];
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
    fNameIndex.erase(fNameIndex.begin() + position);
    return;
  }
  // Not found by its name (renamed behind the index's back): by identity.
  auto it = std::find(fNameIndex.begin(), fNameIndex.end(), object);
  if (it != fNameIndex.end()) {
    fNameIndex.erase(it);
    return;
  }
  auto pending = std::find(fPendingNames.begin(), fPendingNames.end(), object);
  if (pending != fPendingNames.end()) fPendingNames.erase(pending);
}

void TTable::UpdateNameIndex(TCorvantineObject* object, int oldPosition) {
  if (!fNameIndexBuilt) return;
  if (std::find(fPendingNames.begin(), fPendingNames.end(), object) != fPendingNames.end()) return;
  if (oldPosition >= 0 && oldPosition < static_cast<int>(fNameIndex.size()) &&
      fNameIndex[static_cast<size_t>(oldPosition)] == object) {
    fNameIndex.erase(fNameIndex.begin() + oldPosition);
  } else {
    auto it = std::find(fNameIndex.begin(), fNameIndex.end(), object);
    if (it == fNameIndex.end()) return;
    fNameIndex.erase(it);
  }
  auto place = std::upper_bound(fNameIndex.begin(), fNameIndex.end(), object, NameLess);
  fNameIndex.insert(place, object);
}

TCorvantineObject* FindObjectInNameSortedList(const std::vector<TCorvantineObject*>& list, const TUtf8Buffer& name) {
  if (!name.IsSet()) return nullptr;
  auto it = std::lower_bound(list.begin(), list.end(), name, [](const TCorvantineObject* object, const TUtf8Buffer& n) {
    return object->GetNameBuffer().Compare(n) < 0;
  });
  return it != list.end() && (*it)->GetNameBuffer().Equals(name) ? *it : nullptr;
}

TCorvantineObject* TTable::GetActiveObject(const TObjectKey& savedKey) const {
  if (fSavedObjectField == -1) {
    LOG_WARN(u"TTable::GetActiveObject: table %s (id: %d) does not store active objects", GetXmlNameW(fDictionaryId),
             fDictionaryId);
    return nullptr;
  }
  for (TCorvantineObject* object : fObjects) {
    const TCorvantineObject* saved = object->GetLinkTarget(fSavedObjectField);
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
  for (const TCorvantineObject* object : fObjects) size += object->GetMemorySize();
  return size;
}

// ---------------------------------------------------------------------------
// Removing
// ---------------------------------------------------------------------------

bool TTable::RemoveObject(TCorvantineObject* object, bool release) {
  if (!object) return false;
  int position = 0;
  if (!FindPositionById(object->GetKey(), position) || fObjects[static_cast<size_t>(position)] != object) {
    return false;
  }
  if (fNameIndexBuilt) TakeOutOfNameIndex(object);
  const int id = object->GetKey().objectId;
  fIdIndex.Erase(id);
  fObjects.erase(fObjects.begin() + position);
  if (!ReindexOneByOne(fObjects.size() - static_cast<size_t>(position), fObjects.size())) {
    fIdIndex.ShiftFrom(position + 1, -1);
  } else {
    ReindexFrom(position);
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
  fNextId = 0;
  fVersionedId = -1;
  std::vector<TCorvantineObject*> objects;
  objects.swap(fObjects);
  fIdIndex.Clear();
  fNameIndex.clear();
  fPendingNames.clear();
  fNameIndexBuilt = false;
  // Each object gives up the table's reference.
  for (TCorvantineObject* object : objects) object->Remove(TRemoveFlags::None);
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
  if (fMark < 0 || fMark >= GetObjectCount() || !fOwner) {
    fMark = -1;
    return;
  }
  std::vector<TCorObjRef> copies(fObjects.begin() + fMark, fObjects.end());
  for (const TCorObjRef& ref : copies) {
    TCorvantineObject* object = ref.Get();
    if (object->IsEmpty()) continue;
    const TObjectKey newParent = fOwner->FindCopiedKey(object->GetParentKey());
    if (!newParent.IsEmpty()) {
      object->SetParentKey(newParent);
      continue;
    }
    TCorvantineObject* parent = fOwner->FindObject(object->GetParentKey());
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
  fMark = -1;
}

bool TTable::Write(TProjectFileWriter& writer) {
  if (!fStructure || !fStructure->TakesPartIn(writer.IsSavegame(), writer.GetWriteVersion())) return true;
  writer.BeginElement(fDictionaryId);
  writer.WriteIntAttribute(XML_NEW_ID, fNextId);
  writer.WriteIntAttribute(XML_VERSIONED_ID, fVersionedId);
  writer.WriteIntAttribute(XML_TABLE_ID, fIndex);
  writer.EndStartTag(true);
  for (TCorvantineObject* object : fObjects) {
    if (!object->IsTemporary()) object->WriteXml(writer);
  }
  writer.EndElement(fDictionaryId);
  return true;
}

void TTable::FreeExtraBlocks() {
  for (TCorvantineObject* object : fObjects) object->FreeExtraBlock();
}

void TTable::CreateExtraBlocks() {
  if (!fStructure || fStructure->GetMode() != TFieldDescriptor::kBoth) return;
  for (TCorvantineObject* object : fObjects) object->CreateExtraBlock();
}
