// Handler lists and text hooks (see the header).

#include "nemra/runtime/objects/HandlerLists.h"

#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"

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

extern "C" {

THandlerList* NewHandlerList() { return new THandlerList(); }
THandlerList* TextTextHookListValue() { return &TextTextHooks(); }
THandlerList* TextRenderHookListValue() { return &TextRenderHooks(); }

void HandlerListAssign(void* target, const void* source) { StoreAt<void*>(target, 0, LoadAt<void*>(source, 0)); }

void* HandlerListClone(void* storage, const void* source) {
  HandlerListAssign(storage, source);
  return storage;
}

void HandlerListDestroy(void*) {}

void HandlerListAddAssign(void* value, void* handler) {
  auto* list = value ? LoadAt<THandlerList*>(value, 0) : nullptr;
  if (!list || !handler) return;
  AcquireStrongRef(handler);
  list->push_back(handler);
}

}  // extern "C"
