// Script listeners (see the header).

#include "nemra/runtime/objects/Listeners.h"

#include <cstdint>
#include <map>
#include <utility>

#include "data/TCorObjRef.h"
#include "data/TCorvantineObject.h"
#include "data/TEventHandlerInterface.h"
#include "data/hooks/ScriptRef.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/CorObjects.h"

namespace {

// Ties script listeners to engine objects through adapters kept in one shared map, keyed by the
// object and the listener. Adding makes or finds the pair's adapter and attaches it to the object.
// The counts then come in through IncRefScriptListener and DecRefScriptListener, and the drop to
// zero takes the adapter out of the map and deletes it. Removing only detaches, so the map shrinks
// on the counting path alone.
inline constexpr int kListenerEventSlot = 0;

class TScriptListenerAdapter final : public TEventHandlerInterface {
 public:
  TScriptListenerAdapter(TCorvantineObject* target, void* listener)
      : m_target(target), m_listener(TScriptRef::Retain(listener)) {}
  void OnFieldChanged(int fieldId, TCorvantineObject* object) override {
    // The CorObjPtr value travels by its address.
    TCorvantineObject* pointer = object;
    CallSlot<void(int32_t, void*)>(m_listener.Get(), kListenerEventSlot, static_cast<int32_t>(fieldId),
                                   static_cast<void*>(&pointer));
  }
  TCorvantineObject* Target() const { return m_target; }
  void* Listener() const { return m_listener.Get(); }
  // Starts at 0: making the adapter counts nothing, only IncRefScriptListener does.
  int count = 0;

 private:
  TCorvantineObject* m_target;
  TScriptRef m_listener;
};

using TAdapterKey = std::pair<TCorvantineObject*, void*>;
std::map<TAdapterKey, TScriptListenerAdapter*>& Adapters() {
  static std::map<TAdapterKey, TScriptListenerAdapter*> adapters;
  return adapters;
}

TScriptListenerAdapter* Find(TEventHandlerInterface* listener) {
  // Compares addresses only and casts nothing, since the interface may be some other kind of
  // handler; the cost grows with the number of adapters.
  for (const auto& [key, adapter] : Adapters()) {
    if (adapter == listener) return adapter;
  }
  return nullptr;
}

}  // namespace

bool IncRefScriptListener(TEventHandlerInterface* listener) {
  TScriptListenerAdapter* adapter = Find(listener);
  if (!adapter) return false;
  ++adapter->count;
  return true;
}

bool DecRefScriptListener(TEventHandlerInterface* listener) {
  TScriptListenerAdapter* adapter = Find(listener);
  if (!adapter) return false;
  if (--adapter->count <= 0) {
    // Must come before the delete, because the key is read from the adapter itself.
    Adapters().erase({adapter->Target(), adapter->Listener()});
    delete adapter;
  }
  return true;
}

extern "C" {

void CorObjAddListener(void* wrapper, void* listener) {
  TCorObjRef object = WrapperReference(wrapper);
  if (object.IsEmpty() || !listener) return;
  // For a new pair this inserts a null entry that the next line fills; adding the same pair again
  // reuses its adapter.
  TScriptListenerAdapter*& adapter = Adapters()[{object.Get(), listener}];
  if (!adapter) adapter = new TScriptListenerAdapter(object.Get(), listener);
  // The reference above points into the map entry, which a drop to zero erases; this copy does not
  // depend on the entry.
  TScriptListenerAdapter* attached = adapter;
  object.AttachRuntimeObject(attached, true);
}

void CorObjRemoveListener(void* wrapper, void* listener) {
  TCorObjRef object = WrapperReference(wrapper);
  if (object.IsEmpty() || !listener) return;
  auto found = Adapters().find({object.Get(), listener});
  if (found == Adapters().end()) return;
  // The entry is not erased here. If the detach drops the last count, DecRefScriptListener erases
  // it, so the iterator must not be used afterwards.
  object.DetachRuntimeObject(found->second);
}

}  // extern "C"
