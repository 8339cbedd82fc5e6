// Engine-object wrappers and link lists (see the header).

#include "nemra/runtime/objects/CorObjects.h"

#include <algorithm>
#include <array>
#include <new>

#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/Enumerators.h"

namespace {

// Hands data objects to script code as counted wrappers and keeps their link lists in step with
// engine fields. GetCorObjWrapper is the main path: it reuses the wrapper cached on the object or
// makes one, and picks its method table from the tables bound by BindTableClasses. Member natives
// reach the data through WrapperReference, which turns a null wrapper into the shared empty
// reference. List changes go through WriteLinksBack to WriteLinks. The bindings are process-wide
// state, and a wrapper takes its table when it is made, so binding has to come before the first
// wrappers.
TCorvantine* g_registry = nullptr;
std::array<void*, kTableDispatchCount> g_tableTables{};
std::array<void*, kTableDispatchCount - 1> g_arrayTables{};

const TCorObjRef kEmptyReference;

TNativeTable<1>& CorObjTableRecord() {
  static TNativeTable<1> table = [] {
    TNativeTable<1> made;
    made.Set(0, reinterpret_cast<void*>(&CorObjDestroy));
    return made;
  }();
  return table;
}

TNativeTable<2>& CorLinksTableRecord() {
  static TNativeTable<2> table = [] {
    TNativeTable<2> made;
    made.Set(kCorLinksDestroySlot, reinterpret_cast<void*>(&CorLinksDestroy));
    made.Set(kCorLinksEnumeratorSlot, reinterpret_cast<void*>(&CorLinksGetEnumerator));
    return made;
  }();
  return table;
}

// Script memory arrives raw, so the reference is built with placement new; an assignment would
// first treat garbage as an old reference. The result has one count, owned by the caller, and is
// null when the allocation fails.
TCorObjWrapper* AllocateWrapper(const TCorObjRef& object) {
  void* memory = AllocateScriptMemory(sizeof(TCorObjWrapper));
  if (!memory) return nullptr;
  auto* wrapper = static_cast<TCorObjWrapper*>(memory);
  wrapper->table = CorObjNativeTable();
  wrapper->count = kStrongRefUnit;
  new (&wrapper->object) TCorObjRef(object);
  return wrapper;
}

// A script class wins over an engine class of the same name. The empty name is refused before it
// is interned.
ClassDef* ClassNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  const uint16_t id = InternName(name);
  if (ClassDef* cls = FindScriptClass(id)) return cls;
  if (ClassDef** cls = EngineClassTable().Find(static_cast<int16_t>(id)); cls && *cls) return *cls;
  return nullptr;
}

}  // namespace

void SetScriptRegistry(TCorvantine* registry) { g_registry = registry; }
TCorvantine* ScriptRegistry() { return g_registry; }

void* CorObjNativeTable() { return CorObjTableRecord().Table(); }
void* CorLinksNativeTable() { return CorLinksTableRecord().Table(); }

// Entry 0 belongs to the game object, so indexes shift by one: -1 reads entry 0 and 43 reads entry
// 44, the last. An index outside that range or an unbound entry falls back to the native table, so
// a wrapper is not left without one.
void* TableDispatchTable(int tableIndex) {
  const int at = tableIndex + 1;
  if (at < 0 || at >= kTableDispatchCount || !g_tableTables[at]) return CorObjNativeTable();
  return g_tableTables[at];
}

void SetTableDispatchTable(int tableIndex, void* table) {
  const int at = tableIndex + 1;
  if (at >= 0 && at < kTableDispatchCount) g_tableTables[at] = table;
}

// There is no entry for the game object here, so the index is used unshifted, and null tells the
// caller that no array class is bound.
void* TableArrayTable(int tableIndex) {
  if (tableIndex < 0 || tableIndex >= kTableDispatchCount - 1) return nullptr;
  return g_arrayTables[tableIndex];
}

void SetTableArrayTable(int tableIndex, void* table) {
  if (tableIndex >= 0 && tableIndex < kTableDispatchCount - 1) g_arrayTables[tableIndex] = table;
}

// Tables beyond index 43 are not bound and keep the native fallback.
void BindTableClasses(const TCorvantine& registry) {
  if (ClassDef* game = ClassNamed("Game")) SetTableDispatchTable(kGameTableIndex, game->MethodTable(0));
  for (int i = 0; i < registry.GetTableCount() && i < kTableDispatchCount - 1; ++i) {
    const std::string singular = registry.GetTableSingularName(i, false);
    if (ClassDef* cls = ClassNamed(singular)) SetTableDispatchTable(i, cls->MethodTable(0));
    // An empty singular name stays empty, so ClassNamed refuses it instead of looking up a bare
    // "[]".
    if (ClassDef* arrayClass = ClassNamed(singular.empty() ? singular : singular + "[]")) {
      SetTableArrayTable(i, ArrayClassTable(*arrayClass));
    }
  }
}

void ClearTableClasses() {
  g_tableTables.fill(nullptr);
  g_arrayTables.fill(nullptr);
}

void ReleaseCachedWrappers(const TCorvantine* registry) {
  // The pointer may outlive its registry, so it is checked against the live ones before the first
  // call through it.
  if (!registry || !TCorvantine::IsLiveRegistry(registry)) return;
  // The references are gathered first and the slots emptied afterwards, because dropping a wrapper
  // can run its destructor, which should not happen in the middle of the table walk.
  std::vector<TCorObjRef> objects;
  objects.push_back(registry->GetGameObjectRef());
  for (int i = 0; i < registry->GetTableCount(); ++i) {
    std::vector<TCorObjRef> rows;
    if (TTable* table = registry->GetTable(i); table && table->GetObjects(rows, false)) {
      objects.insert(objects.end(), rows.begin(), rows.end());
    }
  }
  for (const TCorObjRef& object : objects) {
    if (TCorvantineObject* engineObject = object.Get(); engineObject && engineObject->GetScriptWrapper()) {
      engineObject->SetScriptWrapper(TScriptRef());
    }
  }
}

void* NewCorObjWrapper(const TCorObjRef& object) { return AllocateWrapper(object); }

// An empty reference has no object to cache on, so each such request gets a new wrapper with the
// native table.
void* GetCorObjWrapper(const TCorObjRef& object) {
  if (object.IsEmpty()) return AllocateWrapper(kEmptyReference);
  TCorvantineObject* engineObject = object.Get();
  if (void* cached = engineObject->GetScriptWrapper().Get()) {
    AcquireStrongRef(cached);
    return cached;
  }
  // A new wrapper ends with two counts: the one from AllocateWrapper, adopted by the object's
  // slot, and the one acquired for the caller. When the caller lets go, the slot's count remains
  // and the next request finds the same wrapper.
  TCorObjWrapper* wrapper = AllocateWrapper(object);
  if (!wrapper) return nullptr;
  wrapper->table = TableDispatchTable(object.GetKey().tableIndex);
  // The slot keeps the wrapper's first reference; the caller gets another.
  engineObject->SetScriptWrapper(TScriptRef::Adopt(wrapper));
  AcquireStrongRef(wrapper);
  return wrapper;
}

const TCorObjRef& WrapperReference(const void* wrapper) {
  return wrapper ? static_cast<const TCorObjWrapper*>(wrapper)->object : kEmptyReference;
}

// The list takes over the vector and copies the owner. Field id -1 marks a free list, which
// WriteLinksBack skips.
TCorLinks* NewCorLinks(std::vector<TCorObjRef> links, const TCorObjRef& owner, int32_t fieldId) {
  void* memory = AllocateScriptMemory(sizeof(TCorLinks));
  if (!memory) return nullptr;
  auto* list = static_cast<TCorLinks*>(memory);
  list->table = CorLinksNativeTable();
  list->count = kStrongRefUnit;
  new (&list->links) std::vector<TCorObjRef>(std::move(links));
  new (&list->owner) TCorObjRef(owner);
  list->fieldId = fieldId;
  return list;
}

// Works on the difference between field and list. With A, B, C stored and C, D, A wanted, B is
// removed, D is set, and A and C keep their places, so the order of the list is not carried over.
void WriteLinks(const TCorObjRef& target, int fieldId, const std::vector<TCorObjRef>& links) {
  // A copy of its own, since the target can be the owner inside a list that script code run by the
  // notification may release.
  TCorObjRef owner = target;
  if (owner.IsEmpty()) return;
  std::vector<TCorObjRef> current;
  owner.GetLinks(fieldId, TLinkOrder::Stored, current);
  auto holds = [](const std::vector<TCorObjRef>& list, const TCorObjRef& link) {
    return std::any_of(list.begin(), list.end(), [&](const TCorObjRef& at) { return at.Equals(link); });
  };
  for (const TCorObjRef& link : current) {
    if (!link.IsEmpty() && !holds(links, link)) owner.RemoveLink(fieldId, link.GetKey(), false);
  }
  for (const TCorObjRef& link : links) {
    if (!link.IsEmpty() && !holds(current, link)) owner.SetLink(fieldId, link, false);
  }
  // Sent once after both loops, even when nothing differed, so listeners see the finished field.
  owner.NotifyFieldChanged(fieldId);
}

void WriteLinksBack(const TCorLinks& list) {
  if (list.fieldId == -1) return;
  WriteLinks(list.owner, list.fieldId, list.links);
}

extern "C" {

void* CorObjName(void* wrapper, void* result) {
  const TCorObjRef& object = WrapperReference(wrapper);
  StringInitChar(result, object.IsEmpty() ? "" : object.GetNameBuffer().CStr());
  return result;
}

int32_t CorObjId(void* wrapper) {
  const TCorObjRef& object = WrapperReference(wrapper);
  return object.IsEmpty() ? -1 : object.GetKey().objectId;
}

// The game object's index is also -1, so this result alone does not tell it from an empty
// reference.
int32_t CorObjTableId(void* wrapper) {
  const TCorObjRef& object = WrapperReference(wrapper);
  return object.IsEmpty() ? -1 : object.GetKey().tableIndex;
}

void* CorObjParent(void* wrapper) {
  const TCorObjRef& object = WrapperReference(wrapper);
  return GetCorObjWrapper(object.IsEmpty() ? kEmptyReference : object.GetParent());
}

int32_t CorObjParentField(void* wrapper) {
  const TCorObjRef& object = WrapperReference(wrapper);
  return object.IsEmpty() ? -1 : object.GetParentField();
}

// Builds just the reference; table and count are left as they are. It must run once on raw
// storage, because an existing reference would be overwritten without being released.
void CorObjInit(void* wrapper) { new (&static_cast<TCorObjWrapper*>(wrapper)->object) TCorObjRef(); }

void CorObjInitFrom(void* wrapper, void* other) {
  new (&static_cast<TCorObjWrapper*>(wrapper)->object) TCorObjRef(WrapperReference(other));
}

// The id lands at byte 24, right behind the wrapper, so the object must be allocated with room for
// it.
void CorObjInitFromWithId(void* wrapper, void* other, int32_t id) {
  CorObjInitFrom(wrapper, other);
  StoreAt<int32_t>(wrapper, sizeof(TCorObjWrapper), id);
}

// The wrapper may come from a derived class, so the native table is put back before the reference
// goes. Without the free bit the memory stays with the caller.
void CorObjDestroy(void* wrapper, int32_t flag) {
  auto* object = static_cast<TCorObjWrapper*>(wrapper);
  object->table = CorObjNativeTable();
  object->object.~TCorObjRef();
  if (flag & kDestroyFreeMemory) FreeScriptMemory(wrapper);
}

// A null array gives an empty list. The list keeps the references, not the wrappers, so the array
// can be dropped afterwards.
void* CorLinksFromArray(void* array) {
  std::vector<TCorObjRef> links;
  if (array) {
    const int64_t length = LoadAt<int64_t>(array, kArrayLengthOffset);
    for (int64_t i = 0; i < length; ++i) {
      void* element = LoadAt<void*>(array, kArrayElementsOffset + 8 * i);
      if (element && !WrapperReference(element).IsEmpty()) links.push_back(WrapperReference(element));
    }
  }
  return NewCorLinks(std::move(links), kEmptyReference, -1);
}

// No check for duplicates is made. On a live list the whole list is written: if it holds A, B and
// the field has meanwhile gained C, adding D leaves A, B, D in the field.
void CorLinksAdd(void* list, void* item) {
  if (!list || !item || WrapperReference(item).IsEmpty()) return;
  auto* links = static_cast<TCorLinks*>(list);
  links->links.push_back(WrapperReference(item));
  WriteLinksBack(*links);
}

// The members were built by placement new in script memory, so their destructors have to be called
// by hand before it is freed.
void CorLinksDestroy(void* list, int32_t flag) {
  auto* links = static_cast<TCorLinks*>(list);
  links->links.~vector();
  links->owner.~TCorObjRef();
  if (flag & kDestroyFreeMemory) FreeScriptMemory(list);
}

}  // extern "C"
