// The slot that holds one installed world interface: null until a running
// game installs its own, and again once that game has taken it out.
#pragma once

template <class Interface>
class TWorldSlot {
 public:
  constexpr TWorldSlot() = default;
  TWorldSlot(const TWorldSlot&) = delete;
  TWorldSlot& operator=(const TWorldSlot&) = delete;

  Interface* Get() const { return m_current; }
  // Installs the interface (not owned); returns the one installed before.
  Interface* Install(Interface* installed) {
    Interface* previous = m_current;
    m_current = installed;
    return previous;
  }
  // Takes the interface out when it is the one installed: a game installed
  // later keeps its own.
  void Uninstall(const Interface* installed) {
    if (m_current == installed) m_current = nullptr;
  }

 private:
  Interface* m_current = nullptr;
};
