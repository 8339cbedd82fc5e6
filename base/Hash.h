// The one-at-a-time hash of names, shared by the name maps and the composed
// containers so both always agree. The state is 64 bits wide and wraps; 8-bit
// names add their bytes as signed numbers (bytes from 0x80 add a negative
// amount), wide names add their UTF-16 units as unsigned numbers. Maps take
// the state modulo their bucket count; containers keep its low 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hash_detail {

constexpr uint64_t Step(uint64_t state, uint64_t unit) {
  state = (state + unit) * 1025u;
  return state ^ (state >> 6);
}

constexpr uint64_t Finish(uint64_t state) {
  state *= 9u;
  state ^= state >> 11;
  return state * 32769u;
}

}  // namespace hash_detail

constexpr uint64_t NameHash64(std::string_view name) {
  uint64_t state = 0;
  for (const char c : name) state = hash_detail::Step(state, (uint64_t)(int64_t)(signed char)c);
  return hash_detail::Finish(state);
}

constexpr uint64_t NameHash64(std::u16string_view name) {
  uint64_t state = 0;
  for (const char16_t c : name) state = hash_detail::Step(state, (uint64_t)c);
  return hash_detail::Finish(state);
}

// The 32-bit form stored in composed-container tables.
constexpr uint32_t NameHash32(std::u16string_view name) { return (uint32_t)NameHash64(name); }
constexpr uint32_t NameHash32(std::string_view name) { return (uint32_t)NameHash64(name); }
