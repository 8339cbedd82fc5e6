// Flag sets as enum classes, the one flag mechanism of the tree:
// CORV_FLAGS(E) gives an enum class of bits the operators |, &, ~, |= and &=,
// HasFlag and HasAnyFlag, so that a call names every option it sets
// (Remove(TRemoveFlags::FromTable | TRemoveFlags::Release)) instead of
// passing a row of bare booleans. FlagIf turns a condition into a flag.
#pragma once

#include <type_traits>

template <class E>
constexpr std::underlying_type_t<E> FlagBits(E e) {
  return static_cast<std::underlying_type_t<E>>(e);
}

// HasFlag(set, flags): every bit of flags is in set (true for no bits).
// HasAnyFlag(set, flags): at least one bit of flags is in set.
// Maybe unused: a set declared in a source file's anonymous namespace
// rarely needs every operator.
#define CORV_FLAGS(E)                                                                                    \
  [[maybe_unused]] constexpr E operator|(E a, E b) { return static_cast<E>(FlagBits(a) | FlagBits(b)); } \
  [[maybe_unused]] constexpr E operator&(E a, E b) { return static_cast<E>(FlagBits(a) & FlagBits(b)); } \
  [[maybe_unused]] constexpr E operator~(E a) { return static_cast<E>(~FlagBits(a)); }                   \
  [[maybe_unused]] constexpr E& operator|=(E& a, E b) { return a = a | b; }                              \
  [[maybe_unused]] constexpr E& operator&=(E& a, E b) { return a = a & b; }                              \
  [[maybe_unused]] constexpr bool HasFlag(E set, E flags) { return (set & flags) == flags; }             \
  [[maybe_unused]] constexpr bool HasAnyFlag(E set, E flags) { return FlagBits(set & flags) != 0; }

// flag when on holds, else no flag.
template <class E>
constexpr E FlagIf(bool on, E flag) {
  return on ? flag : E{};
}
