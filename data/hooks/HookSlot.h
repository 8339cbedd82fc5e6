// The slot through which a subsystem installs one set of hooks: the
// do-nothing default stands until then and whenever null is installed. A slot
// is constant-initialized (declare it constinit), so hooks asked for during
// static initialization already find the default.
#pragma once

template <class Hooks>
class THookSlot {
 public:
  constexpr THookSlot() : fCurrent(&fDefault) {}
  THookSlot(const THookSlot&) = delete;
  THookSlot& operator=(const THookSlot&) = delete;

  // Installs hooks (not owned), null the default; returns the hooks installed
  // before, null when that was the default.
  Hooks* Install(Hooks* hooks) {
    Hooks* previous = fCurrent == &fDefault ? nullptr : fCurrent;
    fCurrent = hooks ? hooks : &fDefault;
    return previous;
  }
  Hooks& Get() { return *fCurrent; }

 private:
  Hooks fDefault;
  Hooks* fCurrent;
};
