// Calls slot k of a script object's method table as a plain function, the
// object first (the SysV convention; a struct result goes through an
// explicit buffer argument after the object, never a hidden one). Every
// engine call into script objects goes through it: a C++ virtual call on
// script memory would meet the sanitizer's vptr check, and script tables
// are no C++ vtables. Null slots are never called (the result is R{}).
#pragma once

#include <cstdint>

template <class Signature>
struct TCallSlot;

template <class R, class... Args>
struct TCallSlot<R(Args...)> {
  static R Call(void* object, int slot, Args... args) {
    if (!object) return R();
    void* const* table = *static_cast<void* const* const*>(object);
    if (!table || !table[slot]) return R();
    return reinterpret_cast<R (*)(void*, Args...)>(table[slot])(object, args...);
  }
};

template <class Signature, class... Args>
auto CallSlot(void* object, int slot, Args... args) {
  return TCallSlot<Signature>::Call(object, slot, args...);
}
