// Header, life cycle, listeners, storage and whole-object operations of the
// game-data object. The typed field access and the link operations are in
// FieldAccess.cpp.
#include "data/TCorvantineObject.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/Log.h"
#include "data/FieldValueOps.h"
#include "data/LinkedOrderCache.h"
#include "data/ObjectPool.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantine.h"
#include "data/TEventHandlerInterface.h"
#include "data/TProjectFileWriter.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/hooks/LuaHooks.h"
#include "data/hooks/ScriptHooks.h"
#include "files/XmlNames.h"

// Builds, counts, removes and writes out a single game object whose field values lie partly in
// memory allocated with the object and partly in a separate extra block. The structure describes
// the fields, and the registry resolves keys to objects and keeps the back-links. Creation hands
// out one count; Remove takes the object out of the model and gives that count up, while other
// handles may keep the emptied shell alive. LeaveDataModel therefore destroys the values and only
// then clears the key, and an object id of -1 tells the destructor that this has been done.
const char* const kDefaultObjectName = "Unnamed";
const char* const kInvalidName = "<invalid>";

namespace {
// Serial numbers of listener entries; a walk visits only the entries that were
// present when it started.
uint64_t g_nextListenerSerial = 1;

// The extra block carries, behind its values, the layout it was made with:
// a count and one {offset, kind} pair per extra field. A schema rebuild for
// another version changes the structure's extra fields, so the block's own
// record is what its values are found, checked and destroyed by.
struct TExtraEntry {
  // Counted in bytes from the start of the block, so it can be added to the block pointer
  // directly.
  int32_t offset;
  // The value handed to the FieldValue functions; a field with the same offset but another kind
  // must not use the stored value.
  int32_t kind;
};

// Rounds the size of the values up to a multiple of 8: 20 gives 24, and 24 stays 24. Writer and
// readers of the layout record share this calculation, so they must keep using the same valueSize
// for a block.
size_t ExtraLayoutStart(uint32_t valueSize) { return (static_cast<size_t>(valueSize) + 7u) & ~size_t(7); }

// Needs a block from NewExtraBlock together with the size returned with it; another size would
// read the count from the wrong place.
uint32_t ExtraEntryCount(const uint8_t* block, uint32_t valueSize) {
  uint32_t count = 0;
  std::memcpy(&count, block + ExtraLayoutStart(valueSize), sizeof count);
  return count;
}

// The index is not checked here, so callers keep i below ExtraEntryCount. Entries begin 8 bytes
// after the layout start, although the count itself takes only 4 of them.
TExtraEntry ExtraEntryAt(const uint8_t* block, uint32_t valueSize, uint32_t i) {
  TExtraEntry entry{};
  std::memcpy(&entry, block + ExtraLayoutStart(valueSize) + 8 + size_t(i) * sizeof(TExtraEntry), sizeof entry);
  return entry;
}

// A block for the structure's extra fields with their default values.
uint8_t* NewExtraBlock(const TTableStructure& structure, uint32_t& valueSize) {
  // Returned to the caller because it must be kept beside the block: without it the layout record
  // cannot be found again.
  valueSize = static_cast<uint32_t>(structure.GetExtraSize());
  std::vector<TExtraEntry> entries;
  for (int i = 0; i < structure.FieldCount(); ++i) {
    const TFieldDescriptor& d = structure.FieldAt(i);
    // Fields without a valid place in the block get no entry, so they are neither initialised here
    // nor destroyed later. ExtraBlockMatches applies the same two tests; if they differed, a new
    // block could fail to match its own structure.
    if (d.extra != 1 || d.offset < 0) continue;
    if (static_cast<uint64_t>(d.offset) + FieldKindSize(d.kind) > valueSize) continue;
    entries.push_back({d.offset, d.kind});
  }
  const size_t start = ExtraLayoutStart(valueSize);
  // With 20 bytes of values and two fields, the count lies at 24, the entries start at 32 and the
  // block takes 24 + 8 + 2 * 8 = 48 bytes.
  uint8_t* block = static_cast<uint8_t*>(::operator new(start + 8 + entries.size() * sizeof(TExtraEntry)));
  const uint32_t count = static_cast<uint32_t>(entries.size());
  std::memcpy(block + start, &count, sizeof count);
  if (!entries.empty()) std::memcpy(block + start + 8, entries.data(), entries.size() * sizeof(TExtraEntry));
  // The memory comes raw from operator new, so each recorded value has to be set up before
  // anything reads or destroys it.
  for (const TExtraEntry& e : entries) FieldValueInit(e.kind, block + e.offset);
  return block;
}

// Whether the block holds a value of that kind at that offset.
bool ExtraBlockHolds(const uint8_t* block, uint32_t valueSize, int offset, int kind) {
  const uint32_t count = ExtraEntryCount(block, valueSize);
  for (uint32_t i = 0; i < count; ++i) {
    const TExtraEntry e = ExtraEntryAt(block, valueSize, i);
    // The first entry at this offset decides. A different kind there means that the stored value
    // cannot be read as the requested one.
    if (e.offset == offset) return e.kind == kind;
  }
  return false;
}

// Whether the block was made for exactly the structure's extra fields.
bool ExtraBlockMatches(const uint8_t* block, uint32_t valueSize, const TTableStructure& structure) {
  // Checked first because a different size already rules out a match; the later tests can then use
  // one size for both the structure and the block.
  if (valueSize != static_cast<uint32_t>(structure.GetExtraSize())) return false;
  uint32_t seen = 0;
  for (int i = 0; i < structure.FieldCount(); ++i) {
    const TFieldDescriptor& d = structure.FieldAt(i);
    if (d.extra != 1 || d.offset < 0) continue;
    if (static_cast<uint64_t>(d.offset) + FieldKindSize(d.kind) > valueSize) continue;
    if (!ExtraBlockHolds(block, valueSize, d.offset, d.kind)) return false;
    ++seen;
  }
  // The loop proves that the structure's fields are in the block; the equal counts show that the
  // block holds no further ones. A block with three entries does not match a structure that now
  // has two of them.
  return seen == ExtraEntryCount(block, valueSize);
}

// Goes by the block's own record and never asks the structure, so it also works after the
// structure's extra fields were rebuilt. The values must be destroyed before the memory is freed,
// as the record and the values share one allocation.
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
  // A null structure is allowed and gives an object without field values. The caller receives the
  // count of 1 that the constructor sets.
  const size_t inlineSize = structure ? structure->GetInlineSize() : 0;
  void* memory = ::operator new(sizeof(TCorvantineObject) + inlineSize + 8);
  return new (memory) TCorvantineObject(objectId, order, tableIndex, owner, structure);
}

// Takes memory from the owner's pool where it can and falls back to the heap when there is no
// owner or the pool returns null. The name buffer is moved from, so the caller should not rely on
// its content afterwards.
TCorvantineObject* TCorvantineObject::CreateLoaded(int objectId, int order, int lastModified, TUtf8Buffer&& name,
                                                   int tableIndex, TCorvantine* owner, TTableStructure* structure) {
  const size_t inlineSize = structure ? structure->GetInlineSize() : 0;
  const size_t bytes = sizeof(TCorvantineObject) + inlineSize + 8;
  void* memory = owner ? owner->GetObjectPool().Allocate(bytes) : nullptr;
  const bool pooled = memory != nullptr;
  if (!pooled) memory = ::operator new(bytes);
  auto* object =
      new (memory) TCorvantineObject(objectId, order, lastModified, std::move(name), tableIndex, owner, structure);
  // Set after construction because the constructor writes the whole stamp-and-flags word.
  // DeletingDestructor reads this flag to return the memory to where it came from.
  if (pooled) object->SetFlags(object->GetFlags() | kObjectPooled);
  return object;
}

// Reserves the inline size of the given structure but leaves m_structure null, so the functions
// here that walk fields do nothing for a placeholder.
TCorvantineObject* TCorvantineObject::CreatePlaceholder(bool anyObject, TCorvantine* owner,
                                                        const TTableStructure* structure) {
  const size_t inlineSize = structure ? structure->GetInlineSize() : 0;
  void* memory = ::operator new(sizeof(TCorvantineObject) + inlineSize + 8);
  TCorvantineObject* object = new (memory) TCorvantineObject(anyObject, owner);
  object->m_inlineSize = static_cast<uint32_t>(inlineSize);
  return object;
}

// The low 24 bits of m_stampAndFlags hold the last-modified value and the high 8 the flags, so
// 0x00FFFFFF means -1 with no flags set.
TCorvantineObject::TCorvantineObject(int objectId, int order, int tableIndex, TCorvantine* owner,
                                     TTableStructure* structure)
    : m_key(objectId, tableIndex),
      m_order(order),
      m_owner(owner),
      m_refCount(1),
      m_parentFieldId(-1),
      m_luaRef(0),
      m_extraBlock(nullptr),
      m_structure(structure),
      m_stampAndFlags(0x00FFFFFFu),
      m_scriptWrapper() {
  // While back-links are switched off the name stays as default-constructed, without the default
  // text.
  if (!TCorvantine::AreBackLinksOff()) m_name.AssignCStr(kDefaultObjectName);
  InitFieldValues();
}

// Only the low 24 bits of lastModified are kept; the mask stops a negative value from setting the
// flag bits above them.
TCorvantineObject::TCorvantineObject(int objectId, int order, int lastModified, TUtf8Buffer&& name, int tableIndex,
                                     TCorvantine* owner, TTableStructure* structure)
    : m_key(objectId, tableIndex),
      m_order(order),
      m_owner(owner),
      m_refCount(1),
      m_parentFieldId(-1),
      m_luaRef(0),
      m_name(std::move(name)),
      m_extraBlock(nullptr),
      m_structure(structure),
      m_stampAndFlags(static_cast<uint32_t>(lastModified) & 0x00FFFFFFu),
      m_scriptWrapper() {
  InitFieldValues();
}

// Shared by the two constructors that take a structure. It relies on m_structure being set
// already, and without one it leaves the object with no extra block.
void TCorvantineObject::InitFieldValues() {
  const TTableStructure* structure = m_structure;
  if (!structure) return;
  m_inlineSize = structure->GetInlineSize();
  if (structure->GetExtraSize() > 0) m_extraBlock = NewExtraBlock(*structure, m_extraSize);
  // Every inline field lies within the inline size, so the structure's image
  // of initial values sets them all (the extra block's are set up already).
  if (m_inlineSize > 0) std::memcpy(InlineArea(), structure->GetInitialInlineValues(), m_inlineSize);
}

// Gives no key, so the members keep their default keys. The any-object flag is shifted by 24 into
// the flag byte.
TCorvantineObject::TCorvantineObject(bool anyObject, TCorvantine* owner)
    : m_order(-1),
      m_owner(owner),
      m_refCount(1),
      m_parentFieldId(-1),
      m_luaRef(0),
      m_extraBlock(nullptr),
      m_structure(nullptr),
      m_stampAndFlags(0x00FFFFFFu | (uint32_t(anyObject ? kObjectAnyObject : 0) << 24)),
      m_scriptWrapper() {}

TCorvantineObject::~TCorvantineObject() {
  if (m_luaRef != 0) ReleaseLuaRef(m_key, m_luaRef);
  m_scriptWrapper.Reset();
  // The liveness test has to stay first: a handle can keep an object beyond its registry, and
  // m_owner may be dereferenced only once the registry is known to exist. A registry that is
  // clearing is skipped too.
  if (TCorvantine::IsLiveRegistry(m_owner) && !m_owner->IsClearing() && m_key.objectId != -1 &&
      m_key.tableIndex != -1) {
    DropBackLinksToSelf(false);
  }
  // A removed object (objectId -1) gave up its values when it left the model.
  if (m_structure && m_key.objectId != -1) DestroyFieldValues();
  // Does nothing if DestroyFieldValues has freed the block already; it matters for an object that
  // skipped that call.
  FreeExtraBlock();
  // Script listeners still attached hold a script reference that only this
  // object gives back; dropping the list alone would keep them alive for ever.
  ClearListeners();
}

// The flag is read before the destructor runs, since the object may not be read afterwards. With
// freeMemory false only the destructor runs and the memory stays with the caller.
void TCorvantineObject::DeletingDestructor(bool freeMemory) {
  const bool pooled = (GetFlags() & kObjectPooled) != 0;
  this->~TCorvantineObject();
  if (!freeMemory) return;
  if (pooled) {
    TObjectPool::Free(static_cast<void*>(this));
  } else {
    ::operator delete(static_cast<void*>(this));
  }
}

// Relaxed order is enough because whoever adds a count already holds one, so the object cannot go
// away meanwhile.
void TCorvantineObject::AddRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }

// The old value decides: the caller that sees 1 gave up the last count and destroys the object.
// Acquire-release order makes the work of other threads on the object visible before that. The
// object must not be touched after this call unless another count is held.
void TCorvantineObject::Release() {
  const int32_t before = m_refCount.fetch_sub(1, std::memory_order_acq_rel);
  assert(before > 0 && "released more counts than were taken");
  if (before == 1) DeletingDestructor(true);
}

// Asks each object that links to this one to remove its link. It needs m_owner and the key still
// in place, so it has to run before the key is cleared.
void TCorvantineObject::DropBackLinksToSelf(bool notify) {
  // A copy of the entries, as removing links changes the registry's back-link index during the
  // walk.
  std::vector<TBackLink> links;
  m_owner->GetBackLinks(m_key, links);
  const TObjectKey self = m_key;
  for (const TBackLink& link : links) {
    // Looked up anew for each link, so an entry whose source can no longer be found is passed
    // over.
    if (TCorvantineObject* source = m_owner->FindObject(link.source)) {
      source->RemoveLink(link.fieldId, self, FlagIf(notify, TRemoveFlags::Notify) | TRemoveFlags::Release);
    }
  }
}

void TCorvantineObject::DestroyFieldValues() {
  for (int i = 0; i < m_structure->FieldCount(); ++i) {
    const TFieldDescriptor& d = m_structure->FieldAt(i);
    // Extra fields are left to FreeExtraBlock, which destroys them by the block's own record
    // instead of the present structure.
    if (d.extra != 0) continue;
    if (uint8_t* storage = FieldStorage(d)) FieldValueDestroy(d.kind, storage, this);
  }
  FreeExtraBlock();
}

// Empties the object while handles to it may still exist. Back-links and values go first because
// both steps use the key, and clearing it at the end makes the destructor skip them.
void TCorvantineObject::LeaveDataModel(bool notify) {
  if (m_luaRef != 0) {
    ReleaseLuaRef(m_key, m_luaRef);
    // Zero keeps the destructor from releasing the same reference a second time.
    m_luaRef = 0;
  }
  // The script wrapper holds a count of this object and the slot holds the
  // wrapper: an object that leaves lets go of it, or neither would ever go.
  m_scriptWrapper.Reset();
  if (m_owner && !m_owner->IsClearing() && m_key.objectId != -1 && m_key.tableIndex != -1) DropBackLinksToSelf(notify);
  // The values go now, not with the last handle: the structure and the
  // registry that they need may be gone by then.
  if (m_structure && m_key.objectId != -1) DestroyFieldValues();
  m_key = TObjectKey();
  m_parentKey = TObjectKey();
  m_parentFieldId = -1;
}

// Gives up one count, normally the one from creation, so a caller that needs the object afterwards
// must hold its own. FromTable also takes it out of the registry; without that flag the caller has
// to see to the table.
void TCorvantineObject::Remove(TRemoveFlags flags) {
  const bool fromTable = HasFlag(flags, TRemoveFlags::FromTable);
  if (fromTable && m_owner && m_owner->GetGameObject() == this) {
    // The registry keeps its game object for its whole life; emptying it would
    // leave the registry holding an object of key (-1, -1) that every lookup of
    // the empty key then finds.
    LOG_ERR(u"The game object cannot be removed");
    Release();
    return;
  }
  // Marks the object for as long as the removal runs, so code called from these steps can tell
  // that it is on its way out.
  SetFlags(GetFlags() | kObjectLeaving);
  // Comes before LeaveDataModel, while the object still has the key under which the registry knows
  // it.
  if (fromTable && m_owner) m_owner->RemoveObject(this, flags);
  LeaveDataModel(HasFlag(flags, TRemoveFlags::Notify));
  SetFlags(GetFlags() & ~kObjectLeaving);
  Release();
}

bool TCorvantineObject::Move(TMoveKind kind) { return m_owner && m_owner->MoveObject(TCorObjRef(this), kind); }

// ---------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------

TCorvantineObject* TCorvantineObject::GetParent() const {
  // The parent is stored as a key and looked up on each call, so a parent that has left the
  // registry is not reached through a stale pointer.
  if (IsEmpty() || !m_owner) return nullptr;
  return m_owner->FindObject(m_parentKey);
}

void TCorvantineObject::SetParent(TCorvantineObject* parent, int fieldId, bool notify) {
  if (parent == this) {
    LOG_ERR(u"Object %d in table %d cannot be its own parent", m_key.objectId, m_key.tableIndex);
    return;
  }
  m_parentFieldId = static_cast<int16_t>(fieldId);
  if (!parent) return;
  m_parentKey = parent->GetKey();
  // The parent's owned link is set as well, so that the two directions agree; an empty parent has
  // no fields to hold it.
  if (!parent->IsEmpty()) parent->SetOwnedLink(fieldId, m_key, notify);
}

bool TCorvantineObject::SetName(const TUtf8Buffer& name) { return Rename(name, nullptr); }

bool TCorvantineObject::SetName(TUtf8Buffer&& name) { return Rename(name, &name); }

// Serves both SetName forms: taken is null for a copy, otherwise it is the same buffer as name and
// is emptied into m_name. The result is false when nothing changed, which covers an empty object
// and an equal name.
bool TCorvantineObject::Rename(const TUtf8Buffer& name, TUtf8Buffer* taken) {
  if (IsEmpty()) return false;
  TTable* table = m_owner ? m_owner->GetTable(m_key.tableIndex) : nullptr;
  int position = -1;
  // The table finds the entry by the old name, so this has to happen before m_name changes. The
  // position is handed to UpdateNameIndex below, with -1 if none was found.
  if (table && !table->FindNamePosition(m_name, m_key, position)) position = -1;
  // Compared before anything is taken, so an equal name leaves the caller's buffer and the
  // modified state alone.
  if (m_name.Equals(name)) return false;
  if (taken) {
    m_name.AssignTaking(*taken);
  } else {
    m_name.Assign(name);
  }
  SetModified();
  MarkChanged();
  if (table) table->UpdateNameIndex(this, position);
  SetModified();
  return true;
}

// Puts up to count ancestors in front, outermost first: an object "Key" in "Box" in "Room" gives
// "Box: Key" for 1 and "Room: Box: Key" for 2. It stops early where the parents end, and the limit
// also ends a walk around a cycle.
WString TCorvantineObject::GetNameWithParents(int count) const {
  WString result = m_name.ToWString();
  const TCorvantineObject* current = this;
  for (int i = 0; i < count; ++i) {
    const TCorvantineObject* parent = current->GetParent();
    if (!parent || parent->m_key.objectId == -1 || parent->m_key.tableIndex == -1) break;
    result = parent->m_name.ToWString() + u": " + result;
    current = parent;
  }
  return result;
}

WString TCorvantineObject::GetDisplayName() const {
  if (IsEmpty()) return WString();
  WString text = m_name.ToWString();
  if (m_structure) m_structure->GetObjectText(const_cast<TCorvantineObject*>(this), text);
  return text;
}

int TCorvantineObject::GetLastModified() const {
  int32_t value = static_cast<int32_t>(m_stampAndFlags & 0x00FFFFFFu);
  // Extends the sign of the 24-bit value: 0x00FFFFFF becomes 0x00FFFFFF - 0x01000000 = -1. The
  // range is -8388608 to 8388607.
  if (value & 0x00800000) value -= 0x01000000;
  return value;
}

void TCorvantineObject::SetLastModified(int value) {
  if (IsEmpty()) return;
  // The flag byte is kept; bits of value above the low 24 are dropped.
  m_stampAndFlags = (m_stampAndFlags & 0xFF000000u) | (static_cast<uint32_t>(value) & 0x00FFFFFFu);
}

void TCorvantineObject::StampLastModified() {
  if (m_owner) SetLastModified(m_owner->GetRevision());
}

void TCorvantineObject::SetTemporary(bool temporary) {
  SetFlags(temporary ? (GetFlags() | kObjectTemporary) : (GetFlags() & ~kObjectTemporary));
}

void TCorvantineObject::SetMadeAtRunTime(bool madeAtRunTime) {
  SetFlags(madeAtRunTime ? (GetFlags() | kObjectMadeAtRunTime) : (GetFlags() & ~kObjectMadeAtRunTime));
}

// The any-object equals only another any-object. Otherwise an id of -1 on both sides is equal
// whatever the tables, so (-1, 3) equals (-1, 5), while (4, 2) and (4, 3) differ.
bool TCorvantineObject::Equals(const TCorvantineObject& other) const {
  const bool anyA = IsAnyObject();
  const bool anyB = other.IsAnyObject();
  if (anyA || anyB) return anyA && anyB;
  if (m_key.objectId == -1 || other.m_key.objectId == -1) return m_key.objectId == other.m_key.objectId;
  return m_key.objectId == other.m_key.objectId && m_key.tableIndex == other.m_key.tableIndex;
}

void TCorvantineObject::SetOrder(int order) {
  m_order = order;
  // The cache remembers the highest order per link list, and this object may have supplied that
  // number.
  ForgetAllLinkedOrders();
}

// Writes the header directly: the table index and flags stay, and unlike SetName it neither
// updates the table's name index nor marks the registry modified.
void TCorvantineObject::SetLoadedHeader(int objectId, int order, int lastModified, const TUtf8Buffer& name) {
  ForgetAllLinkedOrders();
  m_key.objectId = objectId;
  m_order = order;
  m_stampAndFlags = (m_stampAndFlags & 0xFF000000u) | (static_cast<uint32_t>(lastModified) & 0x00FFFFFFu);
  m_name.Assign(name);
}

void TCorvantineObject::SetModified() {
  if (m_owner) m_owner->SetModified(true);
}

// ---------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------

void TCorvantineObject::AttachRuntimeObject(TEventHandlerInterface* listener, bool scriptListener) {
  if (!listener) return;
  // The new entry's reference is taken before the old entry's is given up, so
  // a script listener is never attached without one.
  if (scriptListener) ScriptListenerIncRef(listener);
  auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                         [listener](const TListenerEntry& e) { return e.listener == listener; });
  if (it != m_listeners.end()) {
    const bool wasScript = it->scriptListener;
    m_listeners.erase(it);
    if (wasScript) ScriptListenerDecRef(listener);
  }
  // Attaching again moves the listener to the end under a new serial, so a notification already
  // under way does not visit the new entry.
  m_listeners.push_back({listener, scriptListener, g_nextListenerSerial++});
}

void TCorvantineObject::DetachRuntimeObject(TEventHandlerInterface* listener) {
  auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                         [listener](const TListenerEntry& e) { return e.listener == listener; });
  if (it == m_listeners.end()) return;
  const bool wasScript = it->scriptListener;
  // The entry goes before its reference is given up, so code run by the release no longer finds it
  // in the list.
  m_listeners.erase(it);
  if (wasScript) ScriptListenerDecRef(listener);
}

void TCorvantineObject::ClearListeners() {
  std::vector<TListenerEntry> old;
  // Swapped out first: releasing a script reference may run code that changes m_listeners, which
  // would invalidate a loop over it.
  old.swap(m_listeners);
  for (const TListenerEntry& e : old) {
    if (e.scriptListener) ScriptListenerDecRef(e.listener);
  }
}

// Tells the listeners about a change of one field. Script listeners receive this object, the
// others the object found under key.
void TCorvantineObject::NotifyFieldChanged(int fieldId, const TObjectKey* key) {
  if (m_listeners.empty()) return;
  TCorObjRef linked;
  if (key && !key->IsEmpty() && m_owner) linked.Assign(m_owner->FindObject(*key));
  // A listener may drop the last other count of this object or detach
  // listeners; the walk holds a count and visits only entries that are still
  // attached and were attached when it began.
  TCorObjRef self(this);
  std::vector<uint64_t> serials;
  serials.reserve(m_listeners.size());
  for (const TListenerEntry& e : m_listeners) serials.push_back(e.serial);
  for (uint64_t serial : serials) {
    // Searched again by serial for every call, because a listener may have changed the vector. A
    // detached entry is not found and is skipped, even if the same listener was attached again
    // since.
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [serial](const TListenerEntry& e) { return e.serial == serial; });
    if (it == m_listeners.end()) continue;
    // Copied out before the call; the iterator may be invalid once the listener has run.
    TEventHandlerInterface* listener = it->listener;
    if (it->scriptListener) {
      if (!RunInNemraFailureGuard([&] { listener->OnFieldChanged(fieldId, this); })) {
        LOG_WARN(u"A script listener of object %d in table %d failed on field %d", m_key.objectId, m_key.tableIndex,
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

uint8_t* TCorvantineObject::ExtraFieldStorage(const TFieldDescriptor& d) const {
  if (d.offset < 0) return nullptr;
  // Computed in 64 bits so that a large offset cannot wrap around and pass the size test.
  const uint64_t end = static_cast<uint64_t>(d.offset) + static_cast<uint64_t>(FieldKindSize(d.kind));
  if (m_extraBlock && end <= m_extraSize && ExtraBlockHolds(m_extraBlock, m_extraSize, d.offset, d.kind)) {
    return m_extraBlock + d.offset;
  }
  return nullptr;
}

// Can be called repeatedly: a block that fits is kept with its values. Replacing one that does not
// fit starts from defaults, and its old values are lost.
void TCorvantineObject::CreateExtraBlock() {
  if (!m_structure || IsEmpty()) return;
  // A block made for another version's extra fields cannot be read through
  // this structure; it gives way to one that can.
  if (m_extraBlock && !ExtraBlockMatches(m_extraBlock, m_extraSize, *m_structure)) FreeExtraBlock();
  if (m_extraBlock || m_structure->GetExtraSize() == 0) return;
  m_extraBlock = NewExtraBlock(*m_structure, m_extraSize);
}

void TCorvantineObject::FreeExtraBlock() {
  if (!m_extraBlock) return;
  uint8_t* block = m_extraBlock;
  const uint32_t size = m_extraSize;
  // The members are cleared before the values are destroyed, so code reached through the holder
  // meanwhile finds no block instead of a half-destroyed one.
  m_extraBlock = nullptr;
  m_extraSize = 0;
  DeleteExtraBlock(block, size, this);
}

int64_t TCorvantineObject::GetMemorySize() const {
  int64_t size = 136 + static_cast<int64_t>(m_inlineSize);
  if (IsEmpty() || !m_structure) return size;
  for (int i = 0; i < m_structure->FieldCount(); ++i) {
    const TFieldDescriptor& d = m_structure->FieldAt(i);
    // Adds the heap memory behind each value that can be reached; an extra field without a
    // matching block has no storage and counts nothing.
    if (uint8_t* storage = FieldStorage(d)) size += FieldValueHeapSize(d.kind, storage);
  }
  return size;
}

// ---------------------------------------------------------------------------
// Whole-object operations
// ---------------------------------------------------------------------------

bool TCorvantineObject::ProcessSelectedFields(TFieldAction action, TProjectFileWriter* writer) {
  // An empty object counts as success, as there is nothing to process; a missing writer fails only
  // the two writing actions.
  if (IsEmpty() || !m_structure) return true;
  if (action != TFieldAction::Reset && !writer) return false;
  for (const TFieldDescriptor* d : m_structure->GetSelection()) {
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
  ForgetAllLinkedOrders();  // the link lists are emptied in place
  // Assigned directly, past Rename, so no table index is updated for it.
  m_name.AssignCStr(kDefaultObjectName);
  ProcessSelectedFields(TFieldAction::Reset, nullptr);
  ClearListeners();
}

// The order follows from XML: attributes can be written only until the start tag is closed, and
// elements only after it. If an element fails, the result is false and the end tag is not written,
// so the output is incomplete.
bool TCorvantineObject::WriteXml(TProjectFileWriter& writer) {
  if (!m_structure) return false;
  writer.BeginElement(m_structure->GetObjectNameId());
  writer.WriteStringAttribute(XML_NAME, m_name);
  writer.WriteIntAttribute(XML_ID, m_key.objectId);
  writer.WriteIntAttribute(XML_ORDER, m_order);
  writer.WriteIntAttribute(XML_LAST_MODIFIED, GetLastModified());
  ProcessSelectedFields(TFieldAction::WriteAttributes, &writer);
  writer.EndStartTag(true);
  if (!ProcessSelectedFields(TFieldAction::WriteElements, &writer)) return false;
  writer.EndElement(m_structure->GetObjectNameId());
  return true;
}

void TCorvantineObject::CopyFrom(const TCorvantineObject& source, bool withName,
                                 const std::vector<int>* fieldFilter) {
  // Copying from itself is refused as well, since the values would be source and target at once.
  if (&source == this || IsEmpty() || source.IsEmpty() || !m_structure || !source.m_structure) return;
  // The values without the name; the name only through SetName.
  CopyFieldValues(source, false, fieldFilter);
  // SetName keeps the table's name index in step, which a plain assignment would not.
  if (withName && !source.m_name.Equals(m_name)) SetName(source.m_name);
}
