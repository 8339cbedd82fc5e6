// TCorObjRef: the counted handle's assignment and counting, and the
// forwarding of every object operation with its null-handle answer.
#include "data/TCorObjRef.h"

#include <cassert>

#include "data/TCorvantine.h"

namespace {
// GetKey returns a reference, so the null handle needs a key that outlives the call; both of its
// numbers are -1.
const TObjectKey kNoKey{-1, -1};

// GetNameBuffer also answers by reference, so its fallback must outlive the call. The static is
// built on first use and shared by all null handles.
const TUtf8Buffer& SharedEmptyBuffer() {
  static const TUtf8Buffer buffer;
  return buffer;
}
}  // namespace

TCorObjRef::TCorObjRef(const TCorObjRef& other) : m_object(other.m_object) {
  if (m_object) m_object->AddRef();
}

// The handle adds a count of its own and leaves the caller's alone, so a caller that already holds
// one must still release it.
TCorObjRef::TCorObjRef(TCorvantineObject* object) : m_object(object) {
  if (m_object) m_object->AddRef();
}

TCorObjRef::~TCorObjRef() { Reset(); }

TCorObjRef& TCorObjRef::operator=(const TCorObjRef& other) {
  if (this != &other) Assign(other.m_object);
  return *this;
}

// The count travels with the pointer, so the moved object sees neither AddRef nor Release. Without
// the self test, moving a handle onto itself would null it and give its count away.
TCorObjRef& TCorObjRef::operator=(TCorObjRef&& other) noexcept {
  if (this != &other) {
    TCorvantineObject* old = m_object;
    m_object = other.m_object;
    other.m_object = nullptr;
    // Released last, when this handle already holds the new object, so code run by the old
    // object's end finds the handle in its final state.
    if (old) old->Release();
  }
  return *this;
}

void TCorObjRef::Assign(TCorvantineObject* object) {
  // Take the new count first, so that assigning the handle's own object (or an
  // object that only the old count keeps alive) never frees it in between.
  if (object) object->AddRef();
  TCorvantineObject* old = m_object;
  m_object = object;
  if (old) old->Release();
}

// The pointer is cleared before the release, so a destruction started by it cannot reach the dying
// object through this handle. A second Reset finds null and does nothing.
void TCorObjRef::Reset() {
  TCorvantineObject* old = m_object;
  m_object = nullptr;
  if (old) old->Release();
}

TCorvantineObject* TCorObjRef::AddRefObject() const {
  if (m_object) m_object->AddRef();
  return m_object;
}

bool TCorObjRef::Equals(const TCorObjRef& other) const {
  if (this == &other) return true;
  // Two null handles are equal, but a null handle differs from one that still points at a removed
  // object. EqualsObject below goes by IsEmpty instead, so there a null handle does match a
  // removed object.
  if (!m_object || !other.m_object) return !m_object && !other.m_object;
  return m_object->Equals(*other.m_object);
}

bool TCorObjRef::EqualsObject(const TCorvantineObject& object) const {
  if (!m_object) return object.IsEmpty();
  return m_object->Equals(object);
}

const TObjectKey& TCorObjRef::GetKey() const { return m_object ? m_object->GetKey() : kNoKey; }

// The fallback is evaluated only for a null handle, and it must convert to the type of the
// forwarded call because both are branches of one conditional.
#define FORWARD(call, fallback) return m_object ? m_object->call : (fallback)

// The accessor list is expanded here into definitions and in the header into declarations, so an
// entry added to it gets both. A null handle answers a getter with the entry's own NullAnswer, a
// list getter with 0 and a setter with false.
#define CORV_FIELD_GET(Type, Name, NullAnswer) \
  Type TCorObjRef::Name(int f) const { FORWARD(Name(f), NullAnswer); }
#define CORV_FIELD_GET_LIST(Name, Out) \
  int TCorObjRef::Name(int f, Out o) const { FORWARD(Name(f, o), 0); }
#define CORV_FIELD_SET(Name, Value) \
  bool TCorObjRef::Name(int f, Value v, int m) { FORWARD(Name(f, v, m), false); }
#include "data/TypedFieldAccessors.def"

TCorObjRef TCorObjRef::GetLink(int f) const { return TCorObjRef(m_object ? m_object->GetLinkTarget(f) : nullptr); }
bool TCorObjRef::GetLinks(int f, TLinkOrder s, std::vector<TCorObjRef>& o) const { FORWARD(GetLinks(f, s, o), false); }
bool TCorObjRef::GetSortedLinks(int f, std::vector<TCorObjRef>& o) const { FORWARD(GetSortedLinks(f, o), false); }
void TCorObjRef::GetChildren(std::vector<TCorObjRef>& o) const {
  if (m_object) m_object->GetChildren(o);
}
bool TCorObjRef::FindLinkedByName(const WString& name, int f, TCorObjRef& out) const {
  // Both name searches write to out only on a hit; after false it still holds whatever it held
  // before.
  TCorvantineObject* found = m_object ? m_object->FindLinkedByName(name, f) : nullptr;
  if (!found) return false;
  out.Assign(found);
  return true;
}
bool TCorObjRef::FindLinkedByNameNoCase(const WString& name, int f, TCorObjRef& out) const {
  TCorvantineObject* found = m_object ? m_object->FindLinkedByNameNoCase(name, f) : nullptr;
  if (!found) return false;
  out.Assign(found);
  return true;
}
TCorObjRef TCorObjRef::GetParent() const { return TCorObjRef(m_object ? m_object->GetParent() : nullptr); }
int TCorObjRef::GetParentField() const { FORWARD(GetParentFieldId(), -1); }
int TCorObjRef::GetOrder() const { FORWARD(GetOrder(), -1); }
int TCorObjRef::GetLastModified() const { FORWARD(GetLastModified(), -1); }
const TUtf8Buffer& TCorObjRef::GetNameBuffer() const { FORWARD(GetNameBuffer(), SharedEmptyBuffer()); }
WString TCorObjRef::GetName(int count) const { FORWARD(GetNameWithParents(count), WString()); }
TCorvantine* TCorObjRef::GetOwner() const { FORWARD(GetOwner(), nullptr); }
int64_t TCorObjRef::GetMemorySize() const { FORWARD(GetMemorySize(), 0); }
bool TCorObjRef::IsAnyObject() const { FORWARD(IsAnyObject(), false); }

bool TCorObjRef::SetLinks(int f, const std::vector<TCorObjRef>& r, bool n) { FORWARD(SetLinks(f, r, n), false); }
// A null o is not refused here: its key of -1 and -1 goes on to the object's SetLink.
bool TCorObjRef::SetLink(int f, const TCorObjRef& o, bool n) { FORWARD(SetLink(f, o.GetKey(), n), false); }
bool TCorObjRef::ClearLink(int f, bool n) { FORWARD(ClearLink(f, n), false); }
bool TCorObjRef::SetAnyObjectLink(int f, bool n) { FORWARD(SetAnyObjectLink(f, n), false); }
bool TCorObjRef::RemoveLink(int f, const TObjectKey& k, bool n) {
  // n only decides about Notify; Release is passed in either case.
  FORWARD(RemoveLink(f, k, FlagIf(n, TRemoveFlags::Notify) | TRemoveFlags::Release), false);
}
bool TCorObjRef::SetName(const TUtf8Buffer& name) { FORWARD(SetName(name), false); }
bool TCorObjRef::Move(TMoveKind kind) { FORWARD(Move(kind), false); }

#undef FORWARD

void TCorObjRef::SetTemporary(bool temporary) {
  if (m_object) m_object->SetTemporary(temporary);
}
void TCorObjRef::SetParentKey(const TObjectKey& key) {
  if (m_object) m_object->SetParentKey(key);
}
void TCorObjRef::SetLastModified(int value) {
  if (m_object) m_object->SetLastModified(value);
}
void TCorObjRef::StampLastModified() {
  if (m_object) m_object->StampLastModified();
}
void TCorObjRef::NotifyFieldChanged(int fieldId, const TObjectKey* key) {
  if (m_object) m_object->NotifyFieldChanged(fieldId, key);
}
void TCorObjRef::AttachRuntimeObject(TEventHandlerInterface* listener, bool scriptListener) {
  if (m_object) m_object->AttachRuntimeObject(listener, scriptListener);
}
void TCorObjRef::DetachRuntimeObject(TEventHandlerInterface* listener) {
  if (m_object) m_object->DetachRuntimeObject(listener);
}
void TCorObjRef::CopyFrom(const TCorObjRef& other, bool withName, const std::vector<int>* fieldFilter) {
  if (m_object && other.m_object) m_object->CopyFrom(*other.m_object, withName, fieldFilter);
}

void TCorObjRef::RemoveObject() {
  TCorvantineObject* object = m_object;
  if (!object) return;
  // The handle's count is handed to Remove, which releases it.
  m_object = nullptr;
  object->Remove(TRemoveFlags::FromTable | TRemoveFlags::Release);
}

void ObjRefVectorAssign(std::vector<TCorObjRef>& target, const std::vector<TCorObjRef>& source) {
  if (&target != &source) target = source;
}
void ObjRefVectorPushRef(std::vector<TCorObjRef>& list, const TCorObjRef& ref, bool allowEmpty) {
  // IsEmpty is also true for a removed object, so without allowEmpty such a handle is left out
  // too, while ObjRefVectorPushObject tests only for null.
  if (ref.IsEmpty() && !allowEmpty) return;
  list.push_back(ref);
}
void ObjRefVectorPushObject(std::vector<TCorObjRef>& list, TCorvantineObject* object) {
  if (object) list.emplace_back(object);
}
void ObjRefVectorErase(std::vector<TCorObjRef>& list, size_t position) {
  // A position past the end is ignored. Later handles move down by one, so a loop that erases must
  // look at the same position again.
  if (position < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
}
void ObjRefVectorPopBack(std::vector<TCorObjRef>& list) {
  if (!list.empty()) list.pop_back();
}
void ObjRefVectorClear(std::vector<TCorObjRef>& list) { list.clear(); }
TCorObjRef& ObjRefVectorAt(std::vector<TCorObjRef>& list, size_t position) {
  // The position must be in range, as the assert is gone in builds with NDEBUG. The returned
  // reference lasts only until the list reallocates or the element is erased.
  assert(position < list.size());
  return list[position];
}

// With keys {A, B}, a reference to B gives 1 and leaves the list alone, while one to C appends it
// and gives 2. Only the key is stored, so the list keeps no object alive.
int FindOrAddObjectRef(const TCorObjRef& reference, std::vector<TObjectKey>& keys) {
  if (reference.IsEmpty()) return -1;
  const TObjectKey& key = reference.GetKey();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) return static_cast<int>(i);
  }
  keys.push_back(key);
  return static_cast<int>(keys.size()) - 1;
}

int FindOrAddObjectRef(const TCorObjRef& reference, std::vector<TCorObjRef>& references) {
  if (reference.IsEmpty()) return -1;
  for (size_t i = 0; i < references.size(); ++i) {
    // Compared through Equals rather than by position or address. The copy appended below owns a
    // count, so this list does keep its objects alive.
    if (references[i].Equals(reference)) return static_cast<int>(i);
  }
  references.push_back(reference);
  return static_cast<int>(references.size()) - 1;
}
