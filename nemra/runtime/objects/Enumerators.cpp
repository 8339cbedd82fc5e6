// Table and link-list enumerators (see the header).

#include "nemra/runtime/objects/Enumerators.h"

#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/runtime/objects/CorObjects.h"

namespace {

// Lets foreach step through the objects of a data table or the entries of a CorLinks. The two
// GetEnumerator functions allocate a counted enumerator at position -1, so MoveNext must run
// before Current gives anything. Size and entries are read afresh on each step rather than copied
// at the start. A links enumerator holds a reference on its list, while a table enumerator stores
// just an index and owns nothing.
void DestroyGlobals(void* enumerator, int32_t flag) {
  if (flag & kDestroyFreeMemory) FreeScriptMemory(enumerator);
}

// Gives back the reference taken in CorLinksGetEnumerator. With the pointer cleared, MoveNext and
// Current treat the walk as finished.
void DestroyLinks(void* enumerator, int32_t flag) {
  auto* links = static_cast<TEnumeratorLinks*>(enumerator);
  ReleaseStrongRef(links->list);
  links->list = nullptr;
  if (flag & kDestroyFreeMemory) FreeScriptMemory(enumerator);
}

// Built on the first call and shared by all table enumerators; being static, it outlives them.
void* GlobalsTable() {
  static TNativeTable<4> table = [] {
    TNativeTable<4> made;
    made.Set(0, reinterpret_cast<void*>(&DestroyGlobals));
    made.Set(kEnumeratorMoveNextSlot, reinterpret_cast<void*>(&EnumeratorGlobalsMoveNext));
    made.Set(kEnumeratorResetSlot, reinterpret_cast<void*>(&EnumeratorGlobalsReset));
    made.Set(kEnumeratorCurrentSlot, reinterpret_cast<void*>(&EnumeratorGlobalsCurrent));
    return made;
  }();
  return table.Table();
}

void* LinksTable() {
  static TNativeTable<4> table = [] {
    TNativeTable<4> made;
    made.Set(0, reinterpret_cast<void*>(&DestroyLinks));
    made.Set(kEnumeratorMoveNextSlot, reinterpret_cast<void*>(&EnumeratorLinksMoveNext));
    made.Set(kEnumeratorResetSlot, reinterpret_cast<void*>(&EnumeratorLinksReset));
    made.Set(kEnumeratorCurrentSlot, reinterpret_cast<void*>(&EnumeratorLinksCurrent));
    return made;
  }();
  return table.Table();
}

// Null before a registry is set, which the callers treat as an empty table.
TTable* TableOf(int32_t tableIndex) {
  TCorvantine* registry = ScriptRegistry();
  return registry ? registry->GetTable(tableIndex) : nullptr;
}

}  // namespace

extern "C" {

// The index is not checked here; if it names no table, the first MoveNext returns 0.
void* TableGetEnumerator(int32_t tableIndex) {
  auto* enumerator = static_cast<TEnumeratorGlobals*>(AllocateScriptMemory(sizeof(TEnumeratorGlobals)));
  if (!enumerator) return nullptr;
  *enumerator = {GlobalsTable(), kStrongRefUnit, tableIndex, -1};
  return enumerator;
}

void* CorLinksGetEnumerator(void* list) {
  auto* enumerator = static_cast<TEnumeratorLinks*>(AllocateScriptMemory(sizeof(TEnumeratorLinks)));
  if (!enumerator) return nullptr;
  // Keeps the list alive when the loop is its last user. It is taken after the allocation
  // succeeded, so a failure leaves the count unchanged.
  AcquireStrongRef(list);
  *enumerator = {LinksTable(), kStrongRefUnit, list, -1};
  return enumerator;
}

// Steps first, then tests: with two objects the position goes 0, 1, 2 and the results are 1, 1, 0.
uint8_t EnumeratorGlobalsMoveNext(void* enumerator) {
  auto* walk = static_cast<TEnumeratorGlobals*>(enumerator);
  ++walk->position;
  TTable* table = TableOf(walk->tableIndex);
  return table && walk->position < table->GetObjectCount() ? 1 : 0;
}

void EnumeratorGlobalsReset(void* enumerator) { static_cast<TEnumeratorGlobals*>(enumerator)->position = -1; }

void* EnumeratorGlobalsCurrent(void* enumerator) {
  auto* walk = static_cast<TEnumeratorGlobals*>(enumerator);
  TTable* table = TableOf(walk->tableIndex);
  TCorvantineObject* object = nullptr;
  // The row is asked for again here, so a table that shrank since MoveNext gives null.
  if (!table || walk->position < 0 || !table->GetObjectAt(walk->position, object) || !object) return nullptr;
  return GetCorObjWrapper(TCorObjRef(object));
}

uint8_t EnumeratorLinksMoveNext(void* enumerator) {
  auto* walk = static_cast<TEnumeratorLinks*>(enumerator);
  ++walk->position;
  const auto* list = static_cast<const TCorLinks*>(walk->list);
  // The size is made signed so that the comparison with the signed position stays signed.
  return list && walk->position < static_cast<int64_t>(list->links.size()) ? 1 : 0;
}

void EnumeratorLinksReset(void* enumerator) { static_cast<TEnumeratorLinks*>(enumerator)->position = -1; }

// Each call hands out a new reference, even for the same position.
void* EnumeratorLinksCurrent(void* enumerator) {
  auto* walk = static_cast<TEnumeratorLinks*>(enumerator);
  const auto* list = static_cast<const TCorLinks*>(walk->list);
  // Outside the list (before the first step, after the last): null.
  if (!list || walk->position < 0 || walk->position >= static_cast<int64_t>(list->links.size())) return nullptr;
  return GetCorObjWrapper(list->links[static_cast<size_t>(walk->position)]);
}

}  // extern "C"
