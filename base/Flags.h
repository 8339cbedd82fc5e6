// Flag sets as enum classes: CORV_FLAGS(E) gives an enum class of bits the
// operators |, & and ~ and HasFlag, so that a call names every option it
// sets (Remove(TRemoveFlags::FromTable | TRemoveFlags::Release)) instead of
// passing a row of bare booleans. FlagIf turns a condition into a flag.
#pragma once

#include <type_traits>

template <class E>
constexpr std::underlying_type_t<E> FlagBits(E e) {
  return static_cast<std::underlying_type_t<E>>(e);
}

#define CORV_FLAGS(E)                                                                   \
  constexpr E operator|(E a, E b) { return static_cast<E>(FlagBits(a) | FlagBits(b)); } \
  constexpr E operator&(E a, E b) { return static_cast<E>(FlagBits(a) & FlagBits(b)); } \
  constexpr E operator~(E a) { return static_cast<E>(~FlagBits(a)); }                   \
  constexpr E& operator|=(E& a, E b) { return a = a | b; }                              \
  constexpr bool HasFlag(E set, E flag) { return (set & flag) == flag; }

// flag when on holds, else no flag.
template <class E>
constexpr E FlagIf(bool on, E flag) {
  return on ? flag : E{};
}
