// Handler lists and text hooks (see the header).

#include "nemra/runtime/objects/HandlerLists.h"

#include <unordered_set>

#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"

namespace {

// The lists NewHandlerList made and nothing has freed: only these are
// counted, so a value that outlives the runtime's release, or one that
// designates a global hook list, changes nothing.
std::unordered_set<THandlerList*>& LiveLists() {
  static std::unordered_set<THandlerList*> lists;
  return lists;
}

void FreeList(THandlerList* list) {
  // Taken out first: a destructor that reaches the list finds it empty.
  THandlerList entries;
  entries.swap(*list);
  delete list;
  for (void* entry : entries) {
    if (entry) ReleaseStrongRef(entry);
  }
}

void AddValue(THandlerList* list) {
  if (list && LiveLists().count(list)) ++list->values;
}

void DropValue(THandlerList* list) {
  if (!list || !LiveLists().count(list) || --list->values > 0) return;
  LiveLists().erase(list);
  FreeList(list);
}

}  // namespace

THandlerList& TextTextHooks() {
  static THandlerList hooks;
  return hooks;
}

THandlerList& TextRenderHooks() {
  static THandlerList hooks;
  return hooks;
}

void ReleaseTextHooks() {
  for (THandlerList* list : {&TextRenderHooks(), &TextTextHooks()}) {
    // Taken out first: a finaliser that touches the list finds it empty.
    THandlerList released;
    released.swap(*list);
    for (void* hook : released) ReleaseStrongRef(hook);
  }
}

void ReleaseHandlerLists() {
  std::unordered_set<THandlerList*> lists;
  lists.swap(LiveLists());
  for (THandlerList* list : lists) FreeList(list);
}

size_t LiveHandlerListCount() { return LiveLists().size(); }

extern "C" {

THandlerList* NewHandlerList() {
  auto* list = new THandlerList();
  LiveLists().insert(list);
  return list;
}
THandlerList* TextTextHookListValue() { return &TextTextHooks(); }
THandlerList* TextRenderHookListValue() { return &TextRenderHooks(); }

void HandlerListAssign(void* target, const void* source) {
  auto* list = LoadAt<THandlerList*>(source, 0);
  auto* old = LoadAt<THandlerList*>(target, 0);
  if (list == old) return;
  AddValue(list);
  StoreAt<THandlerList*>(target, 0, list);
  DropValue(old);
}

void* HandlerListClone(void* storage, const void* source) {
  auto* list = LoadAt<THandlerList*>(source, 0);
  AddValue(list);
  StoreAt<THandlerList*>(storage, 0, list);
  return storage;
}

void HandlerListDestroy(void* value) {
  if (!value) return;
  auto* list = LoadAt<THandlerList*>(value, 0);
  StoreAt<THandlerList*>(value, 0, nullptr);
  DropValue(list);
}

void HandlerListAddAssign(void* value, void* handler) {
  auto* list = value ? LoadAt<THandlerList*>(value, 0) : nullptr;
  if (!list || !handler) return;
  AcquireStrongRef(handler);
  list->push_back(handler);
}

}  // extern "C"
