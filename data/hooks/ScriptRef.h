// One counted reference to a script object of the Nemra runtime. Whatever the
// engine keeps of a script object (behaviours, plug-ins, callables,
// coroutines, the wrapper of a data object) it keeps as a TScriptRef: a copy
// adds a reference, the end of one gives its reference up, both through
// the installed TScriptHooks; the release runs inside the failure guard, so
// a failing finaliser comes back here.
#pragma once

#include <utility>

#include "data/hooks/ScriptHooks.h"

class TScriptRef {
 public:
  constexpr TScriptRef() = default;
  // Takes over the one reference the caller holds: what the runtime hands
  // out counted (a new object, a wrapper, a coroutine).
  static TScriptRef Adopt(void* object) { return TScriptRef(object); }
  // Adds a reference of its own to an object the caller only borrows (an
  // argument of a script native).
  static TScriptRef Retain(void* object) {
    if (object) GetScriptHooks().IncRef(object);
    return TScriptRef(object);
  }

  TScriptRef(const TScriptRef& other) : m_object(other.m_object) {
    if (m_object) GetScriptHooks().IncRef(m_object);
  }
  TScriptRef(TScriptRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  TScriptRef& operator=(const TScriptRef& other) {
    if (this != &other) *this = TScriptRef(other);
    return *this;
  }
  TScriptRef& operator=(TScriptRef&& other) noexcept {
    if (this != &other) {
      Reset();
      m_object = std::exchange(other.m_object, nullptr);
    }
    return *this;
  }
  ~TScriptRef() { Reset(); }

  // Gives the reference up (none held: nothing).
  void Reset() {
    if (void* object = std::exchange(m_object, nullptr)) {
      RunInNemraFailureGuard([object] { GetScriptHooks().DecRef(object); });
    }
  }
  // The object, for a call into the runtime; null for none.
  void* Get() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  friend bool operator==(const TScriptRef& a, const TScriptRef& b) { return a.m_object == b.m_object; }

 private:
  explicit TScriptRef(void* object) : m_object(object) {}

  void* m_object = nullptr;
};

// Empties a container of references: they are moved out first, so a
// finaliser that changes the container finds it empty, never half cleared.
template <class Container>
void ReleaseScriptRefs(Container& container) {
  Container released = std::move(container);
  container.clear();
}
