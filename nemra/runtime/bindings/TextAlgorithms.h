// The text algorithms that string and wstring share: unsigned comparison,
// the slice positions of a range (which array slices take too), replacing
// every occurrence, and the hex decoder and encoder of string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "nemra/codegen/ScriptLayouts.h"

// -1, 0 or 1: units compared as unsigned numbers; on a common prefix the
// shorter text is smaller.
template <class Unit>
int CompareUnits(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b) {
  using U = std::make_unsigned_t<Unit>;
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const U x = static_cast<U>(a[i]), y = static_cast<U>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The part of a text (or an array) of length L that a range slices.
struct TSlice {
  size_t start = 0;
  size_t count = 0;
  bool startPastEnd = false;  // reading: the start lay beyond the end (the slice is empty)
};
// Reading: false when the start lies before the text after the bounds are
// made relative to the end.
bool ReadSlice(const NrRange& range, size_t length, TSlice& slice);
// Writing: false also when both bounds are given and the end is not past
// the start, and when the start lies beyond the text.
bool WriteSlice(const NrRange& range, size_t length, TSlice& slice);

// A copy with every occurrence of search replaced by repl, searching on
// after each inserted repl; an empty search gives the unchanged copy.
template <class Unit>
std::basic_string<Unit> ReplaceAll(std::basic_string_view<Unit> text, std::basic_string_view<Unit> search,
                                   std::basic_string_view<Unit> repl) {
  std::basic_string<Unit> out;
  if (search.empty()) return std::basic_string<Unit>(text);
  out.reserve(text.size());
  size_t at = 0;
  while (true) {
    const size_t found = text.find(search, at);
    if (found == std::basic_string_view<Unit>::npos) break;
    out.append(text.substr(at, found - at));
    out.append(repl);
    at = found + search.size();
  }
  out.append(text.substr(at));
  return out;
}

// Pairs of upper-case hex digits to bytes; "" for an odd length or any
// other character.
std::string FromHexString(std::string_view input);
// Every byte as two upper-case hex digits.
std::string HexString(std::string_view bytes);
