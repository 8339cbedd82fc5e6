// The shared text algorithms (see the header).

#include "nemra/runtime/bindings/TextAlgorithms.h"

namespace {

// The exclusive end and start of a range, absent as nullopt-like flags,
// after making negative bounds relative to the end (length + 1 added).
struct TBounds {
  // Both flags stay false for a bound equal to kRangeOpen; each caller then puts in its own
  // default.
  bool hasStart = false, hasEnd = false;
  int64_t start = 0, end = 0;
};

// With length 5, kind 0 includes its end: 3 becomes 4 and -1 becomes 5. Kind 1 excludes it: 3
// stays 3 and -1 becomes 4. Other kinds exclude a non-negative end but include a negative one.
// Nothing is clamped, so results may lie outside 0 to length.
TBounds BoundsOf(const NrRange& range, size_t length) {
  TBounds bounds;
  const int64_t l = static_cast<int64_t>(length);
  if (range.end != kRangeOpen) {
    const int64_t e = range.end;
    bounds.hasEnd = true;
    if (range.kind == 0) bounds.end = e >= 0 ? e + 1 : e;
    else if (range.kind == 1) bounds.end = e >= 0 ? e : e - 1;
    else bounds.end = e;
    if (bounds.end < 0) bounds.end += l + 1;
  }
  if (range.start != kRangeOpen) {
    const int64_t s = range.start;
    bounds.hasStart = true;
    // The extra -1 cancels the + 1 below, so -1 names the last unit: with length 5, -2 + 6 is 4.
    bounds.start = s < 0 ? s - 1 : s;
    if (bounds.start < 0) bounds.start += l + 1;
  }
  return bounds;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ReadSlice(const NrRange& range, size_t length, TSlice& slice) {
  const TBounds b = BoundsOf(range, length);
  const int64_t l = static_cast<int64_t>(length);
  int64_t start = b.hasStart ? b.start : 0;
  int64_t end = b.hasEnd ? b.end : l;
  if (b.hasStart && start < 0) return false;
  // With an open start, an end outside the text selects all of it; with a given start, the end is
  // only clamped.
  if (!b.hasStart && (end < 0 || end > l)) end = l;
  slice.startPastEnd = start > l;
  if (start > l) start = l;
  if (end > l) end = l;
  if (end < start) end = start;
  slice.start = static_cast<size_t>(start);
  slice.count = static_cast<size_t>(end - start);
  return true;
}

bool WriteSlice(const NrRange& range, size_t length, TSlice& slice) {
  const TBounds b = BoundsOf(range, length);
  const int64_t l = static_cast<int64_t>(length);
  if (b.hasStart && b.hasEnd && b.end <= b.start) return false;
  const int64_t start = b.hasStart ? b.start : 0;
  if (start < 0 || start > l) return false;
  int64_t end = b.hasEnd ? b.end : l;
  // Only an open start can still have an end below it here; that gives an empty slice at 0, where
  // ReadSlice would take the whole text.
  if (end < start || end > l) end = end < start ? start : l;
  slice.start = static_cast<size_t>(start);
  slice.count = static_cast<size_t>(end - start);
  return true;
}

std::string FromHexString(std::string_view input) {
  if (input.size() % 2 != 0) return std::string();
  std::string out;
  out.reserve(input.size() / 2);
  for (size_t i = 0; i < input.size(); i += 2) {
    const int high = Hex(input[i]), low = Hex(input[i + 1]);
    if (high < 0 || low < 0) return std::string();
    out.push_back(static_cast<char>(high * 16 + low));
  }
  return out;
}

std::string HexString(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char byte : bytes) {
    // A plain char may be signed, and a negative value would index before kDigits.
    const auto value = static_cast<unsigned char>(byte);
    out.push_back(kDigits[value >> 4]);
    out.push_back(kDigits[value & 0x0F]);
  }
  return out;
}
