// The slot through which a subsystem installs one set of hooks: the
// do-nothing default stands until then and whenever null is installed. A slot
// is constant-initialized (declare it constinit), so hooks asked for during
// static initialization already find the default.
#pragma once

#include <cstdint>

#include "base/Seams.h"

template <class Hooks>
class THookSlot {
 public:
  constexpr THookSlot() : m_current(&m_default) {}
  THookSlot(const THookSlot&) = delete;
  THookSlot& operator=(const THookSlot&) = delete;

  // Installs hooks (not owned), null the default; returns the hooks installed
  // before, null when that was the default.
  Hooks* Install(Hooks* hooks) {
    Hooks* previous = m_current == &m_default ? nullptr : m_current;
    m_current = hooks ? hooks : &m_default;
    return previous;
  }
  Hooks& Get() { return *m_current; }
  // For RegisterSeam: 0 while the default stands, else the hooks' address.
  uint64_t SeamState() const { return m_current == &m_default ? 0 : PointerSeamState(m_current); }

 private:
  Hooks m_default;
  Hooks* m_current;
};
