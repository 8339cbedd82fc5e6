// Float-to-integer truncation that never overflows: the engine turns physics
// positions, opacities and transformed points into pixels and percentages,
// and a value out of the int range (or NaN) must not become undefined code.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero; values beyond the int32 range give its nearest end,
// NaN gives 0.
inline int32_t SaturatingFloatToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The int32 nearest to a 64-bit value: sums and differences of two ints
// (a width from two edges) taken in 64 bits and brought back.
inline int32_t SaturatingToInt(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
