// The object model's calls into the Nemra script runtime: the reference count
// of script objects (held through TScriptRef, data/hooks/ScriptRef.h; for
// behaviours attached as listeners, through the listener calls below) and the
// failure guard around calls into script code. Until the runtime installs its
// hooks no script object exists: counting does nothing and a guarded call
// simply runs.
#pragma once

#include <type_traits>

class TEventHandlerInterface;

class TScriptHooks {
 public:
  virtual ~TScriptHooks() = default;
  // scriptObject points at the complete script object; null is ignored.
  virtual void IncRef(void* scriptObject);
  // Gives up one reference; the last one runs the finaliser and frees it.
  virtual void DecRef(void* scriptObject);
  // The same for a behaviour attached as a script listener: the runtime finds
  // the complete script object from the listener interface it implements.
  virtual void IncRefListener(TEventHandlerInterface* listener);
  virtual void DecRefListener(TEventHandlerInterface* listener);
  // Runs fn(context) under a failure guard; false when the script code failed
  // and control came back through the guard.
  virtual bool RunGuarded(void (*fn)(void* context), void* context);
};

// Installs the runtime's hooks (not owned). Null puts back the do-nothing
// hooks. Returns the previous hooks.
TScriptHooks* InstallScriptHooks(TScriptHooks* hooks);
TScriptHooks& GetScriptHooks();

inline void ScriptListenerIncRef(TEventHandlerInterface* listener) {
  if (listener) GetScriptHooks().IncRefListener(listener);
}
inline void ScriptListenerDecRef(TEventHandlerInterface* listener) {
  if (listener) GetScriptHooks().DecRefListener(listener);
}

// Calls f() inside the Nemra failure guard; false when the call failed.
template <class F>
bool RunInNemraFailureGuard(F&& f) {
  using Fn = std::remove_reference_t<F>;
  return GetScriptHooks().RunGuarded([](void* c) { (*static_cast<Fn*>(c))(); }, const_cast<void*>(static_cast<const void*>(&f)));
}
