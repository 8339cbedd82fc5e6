// Natives of engine-object wrappers, link lists and collections (see the
// header).

#include "nemra/runtime/frontend/ListNatives.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/HandlerLists.h"
#include "nemra/runtime/objects/ScriptArrays.h"

namespace {

TCorLinks* LinksOf(void* list) { return static_cast<TCorLinks*>(list); }

TTable* TableOf(int32_t tableIndex) {
  TCorvantine* registry = ScriptRegistry();
  return registry ? registry->GetTable(tableIndex) : nullptr;
}

const void* RecordOf(void* object) {
  const void* table = LoadAt<const void*>(object, kHeaderTableOffset);
  return table ? LoadAt<const void*>(table, kTableLocatorOffset) : nullptr;
}

// The first data word of a function object; 0 when its class has none (a
// function literal without captures is only the header).
uint64_t FirstDataWord(void* object) {
  const void* locator = RecordOf(object);
  const auto* cls = locator ? LoadAt<const ClassDef*>(locator, kLocatorClass) : nullptr;
  if (cls && cls->instanceSize <= static_cast<int32_t>(kObjectHeaderSize)) return 0;
  return LoadAt<uint64_t>(object, kObjectHeaderSize);
}

// Takes out every entry the predicate picks, then gives up their references
// (after the list is consistent again: a destructor may touch it).
template <class Pick>
void RemoveEntries(void* value, Pick pick) {
  auto* list = value ? LoadAt<THandlerList*>(value, 0) : nullptr;
  if (!list) return;
  THandlerList removed;
  auto kept = std::stable_partition(list->begin(), list->end(), [&](void* entry) { return !pick(entry); });
  removed.assign(kept, list->end());
  list->erase(kept, list->end());
  for (void* entry : removed) ReleaseStrongRef(entry);
}

}  // namespace

extern "C" {

uint8_t CorObjEq(void* a, void* b) {
  if (!a || !b) return !a && !b ? 1 : 0;
  return WrapperReference(a).Equals(WrapperReference(b)) ? 1 : 0;
}

uint8_t CorObjNeq(void* a, void* b) {
  if (!a || !b) return (a != nullptr) != (b != nullptr) ? 1 : 0;
  return WrapperReference(a).Equals(WrapperReference(b)) ? 0 : 1;
}

void* CorLinksIndex(void* list, int32_t i) {
  TCorLinks* links = LinksOf(list);
  if (!links || i < 0 || static_cast<size_t>(i) >= links->links.size()) return nullptr;
  return GetCorObjWrapper(links->links[static_cast<size_t>(i)]);
}

void* CorLinksIndexByName(void* list, const void* name) {
  TCorLinks* links = LinksOf(list);
  if (!links || !name) return nullptr;
  const std::string_view wanted = ScriptStringView(name);
  for (const TCorObjRef& link : links->links) {
    if (link.IsEmpty()) continue;
    const std::string_view have(link.GetNameBuffer().CStr());
    if (have == wanted) return GetCorObjWrapper(link);
  }
  return nullptr;
}

int32_t CorLinksLen(void* list) { return list ? static_cast<int32_t>(LinksOf(list)->links.size()) : 0; }

void CorLinksRemove(void* list, void* item) {
  TCorLinks* links = LinksOf(list);
  if (!links || !item || WrapperReference(item).IsEmpty()) return;
  const TCorObjRef& wanted = WrapperReference(item);
  auto found = std::find_if(links->links.begin(), links->links.end(),
                            [&](const TCorObjRef& link) { return link.Equals(wanted); });
  if (found != links->links.end()) links->links.erase(found);
  WriteLinksBack(*links);
}

void* CorLinksToArray(void* list) {
  TCorLinks* links = LinksOf(list);
  const int64_t length = links ? static_cast<int64_t>(links->links.size()) : 0;
  void* array = NewScriptArray("object[]", 8, length, TArrayElements::Objects);
  if (!array) return nullptr;
  if (length > 0) {
    if (void* table = TableArrayTable(links->links.front().GetKey().tableIndex)) {
      StoreAt<void*>(array, kHeaderTableOffset, table);
    }
  }
  for (int64_t i = 0; i < length; ++i) {
    const TCorObjRef& link = links->links[static_cast<size_t>(i)];
    void* wrapper = link.IsEmpty() ? NewCorObjWrapper(link) : GetCorObjWrapper(link);
    StoreAt<void*>(ScriptArrayElements(array), 8 * i, wrapper);
  }
  return array;
}

void* TableIndex(int32_t i, int32_t tableIndex) {
  TTable* table = TableOf(tableIndex);
  TCorvantineObject* object = nullptr;
  if (!table || i < 0 || i >= table->GetObjectCount() || !table->GetObjectAt(i, object) || !object) return nullptr;
  return NewCorObjWrapper(TCorObjRef(object));
}

void* TableIndexByName(const void* name, int32_t tableIndex) {
  TTable* table = TableOf(tableIndex);
  if (!table || !name) return nullptr;
  TCorObjRef found;
  if (!table->FindObjectByName(Utf8StdStringToWString(std::string(ScriptStringView(name))), found) ||
      found.IsEmpty()) {
    return nullptr;
  }
  return NewCorObjWrapper(found);
}

int32_t TableLen(int32_t tableIndex) {
  TTable* table = TableOf(tableIndex);
  return table ? table->GetObjectCount() : 0;
}

void* CorGetGame() {
  TCorvantine* registry = ScriptRegistry();
  return GetCorObjWrapper(registry ? registry->GetGameObjectRef() : TCorObjRef());
}

void* CorObjPtrGetObj(void* pointer) {
  // The value arrives by its address; it holds the object's address.
  auto* object = pointer ? LoadAt<TCorvantineObject*>(pointer, 0) : nullptr;
  return GetCorObjWrapper(object ? TCorObjRef(object) : TCorObjRef());
}

void HandlerListSubAssign(void* value, void* handler) {
  if (!handler) return;
  const void* record = RecordOf(handler);
  const uint64_t word = FirstDataWord(handler);
  RemoveEntries(value, [&](void* entry) { return entry && RecordOf(entry) == record && FirstDataWord(entry) == word; });
}

void HookListSubAssign(void* value, void* hook) {
  if (!hook) return;
  RemoveEntries(value, [&](void* entry) { return entry == hook; });
}

}  // extern "C"
