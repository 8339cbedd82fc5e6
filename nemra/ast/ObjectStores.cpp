// The counted, weak and plain reference stores over the count routines of
// ScriptObject.h.

#include "nemra/ast/ObjectStores.h"

#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"

extern "C" void ObjectAssign(void* slot, void* reference) {
  void* old = LoadAt<void*>(slot, 0);
  StoreAt<void*>(slot, 0, reference);
  AcquireStrongRef(reference);
  ReleaseStrongRef(old);
}

extern "C" void ObjectAssignWeak(void* slot, void* reference) {
  void* old = LoadAt<void*>(slot, 0);
  StoreAt<void*>(slot, 0, reference);
  AcquireWeakRef(reference);
  ReleaseWeakRef(old);
}

extern "C" void PointerAssign(void* slot, void* pointer) { StoreAt<void*>(slot, 0, pointer); }
