// Small helpers of the native families (internal to the bindings): string
// and wide-string results in raw storage, texts of values, and the
// float-to-int conversion that natives use.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"

// A string value of the text constructed in raw storage.
inline void SetStringResult(void* result, std::string_view text) {
  StringInit(result);
  ScriptStringSet(result, text);
}
inline std::string_view TextOf(const void* string) { return string ? ScriptStringView(string) : std::string_view(); }

// A wide string value of the units constructed in raw storage.
void SetWideResult(void* result, std::u16string_view units);
// Replaces the units of a constructed wide string.
void SetWideText(void* wide, std::u16string_view units);
inline std::u16string_view WideOf(const void* wide) { return wide ? WStringView(wide) : std::u16string_view(); }

// Truncation toward zero; NaN and values outside the int range give the
// minimum int (what x86's conversion yields), without undefined behaviour.
inline int32_t TruncateToInt(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The UTF-8 bytes of one UTF-16 unit (one to three); a lone surrogate or 0
// gives none. Returns the count written.
inline size_t EncodeCodeUnit(uint16_t unit, char out[3]) {
  if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) return 0;
  if (unit < 0x80) {
    out[0] = static_cast<char>(unit);
    return 1;
  }
  if (unit < 0x800) {
    out[0] = static_cast<char>(0xC0 | (unit >> 6));
    out[1] = static_cast<char>(0x80 | (unit & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | (unit >> 12));
  out[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (unit & 0x3F));
  return 3;
}
