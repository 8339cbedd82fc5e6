// Header, life cycle, listeners, storage and whole-object operations of the
// game-data object. The typed field access and the link operations are in
// FieldAccess.cpp.
#include "data/TCorvantineObject.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/Log.h"
#include "data/FieldValueOps.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantine.h"
#include "data/TEventHandlerInterface.h"
#include "data/TProjectFileWriter.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/hooks/LuaHooks.h"
#include "data/hooks/ScriptHooks.h"
#include "files/XmlNames.h"

const char* const kDefaultObjectName = "Unnamed";
const char* const kInvalidName = "<invalid>";

namespace {
// Serial numbers of listener entries; a walk visits only the entries that were
// present when it started.
uint64_t gNextListenerSerial = 1;

// The extra block carries, behind its values, the layout it was made with:
// a count and one {offset, kind} pair per extra field. A schema rebuild for
// another version changes the structure's extra fields, so the block's own
// record is what its values are found, checked and destroyed by.
struct TExtraEntry {
  int32_t offset;
  int32_t kind;
};

size_t ExtraLayoutStart(uint32_t valueSize) { return (static_cast<size_t>(valueSize) + 7u) & ~size_t(7); }

uint32_t ExtraEntryCount(const uint8_t* block, uint32_t valueSize) {
  uint32_t count = 0;
  std::memcpy(&count, block + ExtraLayoutStart(valueSize), sizeof count);
  return count;
}

TExtraEntry ExtraEntryAt(const uint8_t* block, uint32_t valueSize, uint32_t i) {
  TExtraEntry entry{};
  std::memcpy(&entry, block + ExtraLayoutStart(valueSize) + 8 + size_t(i) * sizeof(TExtraEntry), sizeof entry);
  return entry;
}

// A block for the structure's extra fields with their default values.
uint8_t* NewExtraBlock(const TTableStructure& structure, uint32_t& valueSize) {
  valueSize = static_cast<uint32_t>(structure.GetExtraSize());
  std::vector<TExtraEntry> entries;
  for (int i = 0; i < structure.FieldCount(); ++i) {
    const TFieldDescriptor& d = structure.FieldAt(i);
    if (d.extra != 1 || d.offset < 0) continue;
    if (static_cast<uint64_t>(d.offset) + FieldKindSize(d.kind) > valueSize) continue;
    entries.push_back({d.offset, d.kind});
  }
  const size_t start = ExtraLayoutStart(valueSize);
  uint8_t* block = static_cast<uint8_t*>(::operator new(start + 8 + entries.size() * sizeof(TExtraEntry)));
  const uint32_t count = static_cast<uint32_t>(entries.size());
  std::memcpy(block + start, &count, sizeof count);
  if (!entries.empty()) std::memcpy(block + start + 8, entries.data(), entries.size() * sizeof(TExtraEntry));
  for (const TExtraEntry& e : entries) FieldValueInit(e.kind, block + e.offset);
  return block;
}

// Whether the block holds a value of that kind at that offset.
bool ExtraBlockHolds(const uint8_t* block, uint32_t valueSize, int offset, int kind) {
  const uint32_t count = ExtraEntryCount(block, valueSize);
  for (uint32_t i = 0; i < count; ++i) {
    const TExtraEntry e = ExtraEntryAt(block, valueSize, i);
    if (e.offset == offset) return e.kind == kind;
  }
  return false;
}

// Whether the block was made for exactly the structure's extra fields.
bool ExtraBlockMatches(const uint8_t* block, uint32_t valueSize, const TTableStructure& structure) {
  if (valueSize != static_cast<uint32_t>(structure.GetExtraSize())) return false;
  uint32_t seen = 0;
  for (int i = 0; i < structure.FieldCount(); ++i) {
    const TFieldDescriptor& d = structure.FieldAt(i);
    if (d.extra != 1 || d.offset < 0) continue;
    if (static_cast<uint64_t>(d.offset) + FieldKindSize(d.kind) > valueSize) continue;
    if (!ExtraBlockHolds(block, valueSize, d.offset, d.kind)) return false;
    ++seen;
  }
  return seen == ExtraEntryCount(block, valueSize);
}

void DeleteExtraBlock(uint8_t* block, uint32_t valueSize, TCorvantineObject* holder) {
  const uint32_t count = ExtraEntryCount(block, valueSize);
  for (uint32_t i = 0; i < count; ++i) {
    const TExtraEntry e = ExtraEntryAt(block, valueSize, i);
    FieldValueDestroy(e.kind, block + e.offset, holder);
  }
  ::operator delete(block);
}
}  // namespace

// ---------------------------------------------------------------------------
// Creation and ownership
// ---------------------------------------------------------------------------

TCorvantineObject* TCorvantineObject::Create(int objectId, int order, int tableIndex, TCorvantine* owner,
                                             TTableStructure* structure) {
  const size_t inlineSize = structure ? structure->GetInlineSize() : 0;
  void* memory = ::operator new(sizeof(TCorvantineObject) + inlineSize + 8);
  return new (memory) TCorvantineObject(objectId, order, tableIndex, owner, structure);
}

TCorvantineObject* TCorvantineObject::CreatePlaceholder(bool anyObject, TCorvantine* owner,
                                                        const TTableStructure* structure) {
  const size_t inlineSize = structure ? structure->GetInlineSize() : 0;
  void* memory = ::operator new(sizeof(TCorvantineObject) + inlineSize + 8);
  TCorvantineObject* object = new (memory) TCorvantineObject(anyObject, owner);
  object->fInlineSize = static_cast<uint32_t>(inlineSize);
  return object;
}

TCorvantineObject::TCorvantineObject(int objectId, int order, int tableIndex, TCorvantine* owner,
                                     TTableStructure* structure)
    : fKey(objectId, tableIndex),
      fOrder(order),
      fOwner(owner),
      fRefCount(1),
      fParentFieldId(-1),
      fLuaRef(0),
      fExtraBlock(nullptr),
      fStructure(structure),
      fStampAndFlags(0x00FFFFFFu),
      fScriptWrapper(nullptr) {
  if (!TCorvantine::AreBackLinksOff()) fName.AssignCStr(kDefaultObjectName);
  if (!structure) return;
  fInlineSize = structure->GetInlineSize();
  if (structure->GetExtraSize() > 0) fExtraBlock = NewExtraBlock(*structure, fExtraSize);
  for (int i = 0; i < structure->FieldCount(); ++i) {
    const TFieldDescriptor& d = structure->FieldAt(i);
    if (d.extra != 0) continue;  // the new block's values are set up already
    if (uint8_t* storage = FieldStorage(d)) FieldValueInit(d.kind, storage);
  }
}

TCorvantineObject::TCorvantineObject(bool anyObject, TCorvantine* owner)
    : fOrder(-1),
      fOwner(owner),
      fRefCount(1),
      fParentFieldId(-1),
      fLuaRef(0),
      fExtraBlock(nullptr),
      fStructure(nullptr),
      fStampAndFlags(0x00FFFFFFu | (uint32_t(anyObject ? kObjectAnyObject : 0) << 24)),
      fScriptWrapper(nullptr) {}

TCorvantineObject::~TCorvantineObject() {
  if (fLuaRef != 0) ReleaseLuaRef(fKey, fLuaRef);
  if (fScriptWrapper) ScriptObjectDecRef(fScriptWrapper);
  if (TCorvantine::IsLiveRegistry(fOwner) && !fOwner->IsClearing() && fKey.objectId != -1 &&
      fKey.tableIndex != -1) {
    DropBackLinksToSelf(false);
  }
  // A removed object (objectId -1) gave up its values when it left the model.
  if (fStructure && fKey.objectId != -1) DestroyFieldValues();
  FreeExtraBlock();
  // Script listeners still attached hold a script reference that only this
  // object gives back; dropping the list alone would keep them alive for ever.
  ClearListeners();
}

void TCorvantineObject::DeletingDestructor(bool freeMemory) {
  this->~TCorvantineObject();
  if (freeMemory) ::operator delete(static_cast<void*>(this));
}

void TCorvantineObject::AddRef() { fRefCount.fetch_add(1, std::memory_order_relaxed); }

void TCorvantineObject::Release() {
  const int32_t before = fRefCount.fetch_sub(1, std::memory_order_acq_rel);
  assert(before > 0 && "released more counts than were taken");
  if (before == 1) DeletingDestructor(true);
}

void TCorvantineObject::DropBackLinksToSelf(bool notify) {
  std::vector<TBackLink> links;
  fOwner->GetBackLinks(fKey, links);
  const TObjectKey self = fKey;
  for (const TBackLink& link : links) {
    if (TCorvantineObject* source = fOwner->FindObject(link.source)) {
      source->RemoveLink(link.fieldId, self, FlagIf(notify, TRemoveFlags::Notify) | TRemoveFlags::Release);
    }
  }
}

void TCorvantineObject::DestroyFieldValues() {
  for (int i = 0; i < fStructure->FieldCount(); ++i) {
    const TFieldDescriptor& d = fStructure->FieldAt(i);
    if (d.extra != 0) continue;
    if (uint8_t* storage = FieldStorage(d)) FieldValueDestroy(d.kind, storage, this);
  }
  FreeExtraBlock();
}

void TCorvantineObject::LeaveDataModel(bool notify) {
  if (fLuaRef != 0) {
    ReleaseLuaRef(fKey, fLuaRef);
    fLuaRef = 0;
  }
  if (fOwner && !fOwner->IsClearing() && fKey.objectId != -1 && fKey.tableIndex != -1) DropBackLinksToSelf(notify);
  // The values go now, not with the last handle: the structure and the
  // registry that they need may be gone by then.
  if (fStructure && fKey.objectId != -1) DestroyFieldValues();
  fKey = TObjectKey();
  fParentKey = TObjectKey();
  fParentFieldId = -1;
}

void TCorvantineObject::Remove(TRemoveFlags flags) {
  const bool fromTable = HasFlag(flags, TRemoveFlags::FromTable);
  if (fromTable && fOwner && fOwner->GetGameObject() == this) {
    // The registry keeps its game object for its whole life; emptying it would
    // leave the registry holding an object of key (-1, -1) that every lookup of
    // the empty key then finds.
    LOG_ERR(u"The game object cannot be removed");
    Release();
    return;
  }
  SetFlags(GetFlags() | kObjectLeaving);
  if (fromTable && fOwner) fOwner->RemoveObject(this, flags);
  LeaveDataModel(HasFlag(flags, TRemoveFlags::Notify));
  SetFlags(GetFlags() & ~kObjectLeaving);
  Release();
}

bool TCorvantineObject::Move(TMoveKind kind) { return fOwner && fOwner->MoveObject(TCorObjRef(this), kind); }

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

TCorvantineObject* TCorvantineObject::GetParent() const {
  if (IsEmpty() || !fOwner) return nullptr;
  return fOwner->FindObject(fParentKey);
}

void TCorvantineObject::SetParent(TCorvantineObject* parent, int fieldId, bool notify) {
  if (parent == this) {
    LOG_ERR(u"Object %d in table %d cannot be its own parent", fKey.objectId, fKey.tableIndex);
    return;
  }
  fParentFieldId = static_cast<int16_t>(fieldId);
  if (!parent) return;
  fParentKey = parent->GetKey();
  if (!parent->IsEmpty()) parent->SetOwnedLink(fieldId, fKey, notify);
}

bool TCorvantineObject::SetName(const TUtf8Buffer& name) {
  if (IsEmpty()) return false;
  TTable* table = fOwner ? fOwner->GetTable(fKey.tableIndex) : nullptr;
  int position = -1;
  if (table && !table->FindNamePosition(fName, fKey, position)) position = -1;
  if (fName.Equals(name)) return false;
  fName.Assign(name);
  SetModified();
  MarkChanged();
  if (table) table->UpdateNameIndex(this, position);
  SetModified();
  return true;
}

WString TCorvantineObject::GetNameWithParents(int count) const {
  WString result = fName.ToWString();
  const TCorvantineObject* current = this;
  for (int i = 0; i < count; ++i) {
    const TCorvantineObject* parent = current->GetParent();
    if (!parent || parent->fKey.objectId == -1 || parent->fKey.tableIndex == -1) break;
    result = parent->fName.ToWString() + u": " + result;
    current = parent;
  }
  return result;
}

WString TCorvantineObject::GetDisplayName() const {
  if (IsEmpty()) return WString();
  WString text = fName.ToWString();
  if (fStructure) fStructure->GetObjectText(const_cast<TCorvantineObject*>(this), text);
  return text;
}

int TCorvantineObject::GetLastModified() const {
  int32_t value = static_cast<int32_t>(fStampAndFlags & 0x00FFFFFFu);
  if (value & 0x00800000) value -= 0x01000000;
  return value;
}

void TCorvantineObject::SetLastModified(int value) {
  if (IsEmpty()) return;
  fStampAndFlags = (fStampAndFlags & 0xFF000000u) | (static_cast<uint32_t>(value) & 0x00FFFFFFu);
}

void TCorvantineObject::StampLastModified() {
  if (fOwner) SetLastModified(fOwner->GetRevision());
}

void TCorvantineObject::SetTemporary(bool temporary) {
  SetFlags(temporary ? (GetFlags() | kObjectTemporary) : (GetFlags() & ~kObjectTemporary));
}

bool TCorvantineObject::Equals(const TCorvantineObject& other) const {
  const bool anyA = IsAnyObject();
  const bool anyB = other.IsAnyObject();
  if (anyA || anyB) return anyA && anyB;
  if (fKey.objectId == -1 || other.fKey.objectId == -1) return fKey.objectId == other.fKey.objectId;
  return fKey.objectId == other.fKey.objectId && fKey.tableIndex == other.fKey.tableIndex;
}

void TCorvantineObject::SetLoadedHeader(int objectId, int order, int lastModified, const TUtf8Buffer& name) {
  fKey.objectId = objectId;
  fOrder = order;
  fStampAndFlags = (fStampAndFlags & 0xFF000000u) | (static_cast<uint32_t>(lastModified) & 0x00FFFFFFu);
  fName.Assign(name);
}

void TCorvantineObject::SetModified() {
  if (fOwner) fOwner->SetModified(true);
}

// ---------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------

void TCorvantineObject::AttachRuntimeObject(TEventHandlerInterface* listener, bool scriptListener) {
  if (!listener) return;
  // The new entry's reference is taken before the old entry's is given up, so
  // a script listener is never attached without one.
  if (scriptListener) ScriptListenerIncRef(listener);
  auto it = std::find_if(fListeners.begin(), fListeners.end(),
                         [listener](const TListenerEntry& e) { return e.listener == listener; });
  if (it != fListeners.end()) {
    const bool wasScript = it->scriptListener;
    fListeners.erase(it);
    if (wasScript) ScriptListenerDecRef(listener);
  }
  fListeners.push_back({listener, scriptListener, gNextListenerSerial++});
}

void TCorvantineObject::DetachRuntimeObject(TEventHandlerInterface* listener) {
  auto it = std::find_if(fListeners.begin(), fListeners.end(),
                         [listener](const TListenerEntry& e) { return e.listener == listener; });
  if (it == fListeners.end()) return;
  const bool wasScript = it->scriptListener;
  fListeners.erase(it);
  if (wasScript) ScriptListenerDecRef(listener);
}

void TCorvantineObject::ClearListeners() {
  std::vector<TListenerEntry> old;
  old.swap(fListeners);
  for (const TListenerEntry& e : old) {
    if (e.scriptListener) ScriptListenerDecRef(e.listener);
  }
}

void TCorvantineObject::NotifyFieldChanged(int fieldId, const TObjectKey* key) {
  if (fListeners.empty()) return;
  TCorObjRef linked;
  if (key && !key->IsEmpty() && fOwner) linked.Assign(fOwner->FindObject(*key));
  // A listener may drop the last other count of this object or detach
  // listeners; the walk holds a count and visits only entries that are still
  // attached and were attached when it began.
  TCorObjRef self(this);
  std::vector<uint64_t> serials;
  serials.reserve(fListeners.size());
  for (const TListenerEntry& e : fListeners) serials.push_back(e.serial);
  for (uint64_t serial : serials) {
    auto it = std::find_if(fListeners.begin(), fListeners.end(),
                           [serial](const TListenerEntry& e) { return e.serial == serial; });
    if (it == fListeners.end()) continue;
    TEventHandlerInterface* listener = it->listener;
    if (it->scriptListener) {
      if (!RunInNemraFailureGuard([&] { listener->OnFieldChanged(fieldId, this); })) {
        LOG_WARN(u"A script listener of object %d in table %d failed on field %d", fKey.objectId, fKey.tableIndex,
                 fieldId);
      }
    } else {
      listener->OnFieldChanged(fieldId, linked.Get());
    }
  }
}

// ---------------------------------------------------------------------------
// Storage
// ---------------------------------------------------------------------------

uint8_t* TCorvantineObject::FieldStorage(const TFieldDescriptor& d) const {
  if (d.offset < 0) return nullptr;
  // A structure rebuilt for another version may describe more storage than
  // this object was made with; such a field has no storage here.
  const uint64_t end = static_cast<uint64_t>(d.offset) + static_cast<uint64_t>(FieldKindSize(d.kind));
  if (d.extra == 0) return end <= fInlineSize ? InlineArea() + d.offset : nullptr;
  if (fExtraBlock && end <= fExtraSize && ExtraBlockHolds(fExtraBlock, fExtraSize, d.offset, d.kind)) {
    return fExtraBlock + d.offset;
  }
  return nullptr;
}

void TCorvantineObject::CreateExtraBlock() {
  if (!fStructure || IsEmpty()) return;
  // A block made for another version's extra fields cannot be read through
  // this structure; it gives way to one that can.
  if (fExtraBlock && !ExtraBlockMatches(fExtraBlock, fExtraSize, *fStructure)) FreeExtraBlock();
  if (fExtraBlock || fStructure->GetExtraSize() == 0) return;
  fExtraBlock = NewExtraBlock(*fStructure, fExtraSize);
}

void TCorvantineObject::FreeExtraBlock() {
  if (!fExtraBlock) return;
  uint8_t* block = fExtraBlock;
  const uint32_t size = fExtraSize;
  fExtraBlock = nullptr;
  fExtraSize = 0;
  DeleteExtraBlock(block, size, this);
}

int64_t TCorvantineObject::GetMemorySize() const {
  int64_t size = 136 + static_cast<int64_t>(fInlineSize);
  if (IsEmpty() || !fStructure) return size;
  for (int i = 0; i < fStructure->FieldCount(); ++i) {
    const TFieldDescriptor& d = fStructure->FieldAt(i);
    if (uint8_t* storage = FieldStorage(d)) size += FieldValueHeapSize(d.kind, storage);
  }
  return size;
}

// ---------------------------------------------------------------------------
// Whole-object operations
// ---------------------------------------------------------------------------

bool TCorvantineObject::ProcessSelectedFields(TFieldAction action, TProjectFileWriter* writer) {
  if (IsEmpty() || !fStructure) return true;
  if (action != TFieldAction::Reset && !writer) return false;
  for (const TFieldDescriptor* d : fStructure->GetSelection()) {
    uint8_t* storage = FieldStorage(*d);
    switch (action) {
      case TFieldAction::WriteElements:
        if (!WriteFieldElement(*writer, d->kind, d->id, storage)) {
          LOG_INF(u"Problem reading from field %s", GetXmlNameW(d->id));
          return false;
        }
        break;
      case TFieldAction::WriteAttributes:
        WriteFieldAttribute(*writer, d->kind, d->id, storage);
        break;
      case TFieldAction::Reset:
        // Links are emptied without back-link bookkeeping: the registry resets
        // the game object only while it clears everything.
        if (storage) FieldValueReset(d->kind, storage);
        break;
    }
  }
  return true;
}

void TCorvantineObject::ResetToDefaults() {
  fName.AssignCStr(kDefaultObjectName);
  ProcessSelectedFields(TFieldAction::Reset, nullptr);
  ClearListeners();
}

bool TCorvantineObject::WriteXml(TProjectFileWriter& writer) {
  if (!fStructure) return false;
  writer.BeginElement(fStructure->GetObjectNameId());
  writer.WriteStringAttribute(XML_NAME, fName);
  writer.WriteIntAttribute(XML_ID, fKey.objectId);
  writer.WriteIntAttribute(XML_ORDER, fOrder);
  writer.WriteIntAttribute(XML_LAST_MODIFIED, GetLastModified());
  ProcessSelectedFields(TFieldAction::WriteAttributes, &writer);
  writer.EndStartTag(true);
  if (!ProcessSelectedFields(TFieldAction::WriteElements, &writer)) return false;
  writer.EndElement(fStructure->GetObjectNameId());
  return true;
}

void TCorvantineObject::CopyFrom(const TCorvantineObject& source, bool withName,
                                 const std::vector<int>* fieldFilter) {
  if (&source == this || IsEmpty() || source.IsEmpty() || !fStructure || !source.fStructure) return;
  // The values without the name; the name only through SetName.
  CopyFieldValues(source, false, fieldFilter);
  if (withName && !source.fName.Equals(fName)) SetName(source.fName);
}
