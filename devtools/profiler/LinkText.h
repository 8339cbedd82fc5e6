// The text fields of the debug link's payloads: numbers in decimal ("%d;"),
// times and Lua numbers with six decimals and '.' as the decimal point
// ("%f;", whatever the locale), and counted texts ("%d;%s;": the UTF-8 byte
// length, then the bytes; "0;;" for an empty text).
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

inline void AppendLinkInt(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
  out.push_back(';');
}

// "%f": six decimals.
inline std::string FixedText(double value) {
  char digits[400];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  return std::string(digits, result.ptr);
}

inline void AppendLinkFixed(std::string& out, double value) {
  out += FixedText(value);
  out.push_back(';');
}

inline void AppendLinkText(std::string& out, std::string_view text) {
  AppendLinkInt(out, (int64_t)text.size());
  out.append(text);
  out.push_back(';');
}
