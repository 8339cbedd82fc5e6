// Characters and words of NUL-terminated UTF-8 texts, on the lead-byte rule
// of Utf8SequenceLength.
#include "base/Utf8Words.h"

#include "base/WString.h"

namespace {

// The continuation bytes a byte announces (0 for ASCII, continuation bytes
// and bytes that never lead).
int ContinuationsOf(char c) { return Utf8SequenceLength(static_cast<unsigned char>(c)) - 1; }

// The length of the character at p, cut at a NUL inside its sequence.
int64_t CharLengthBeforeNul(const char* p) {
  // p must not point at the NUL itself: that would give 1 and carry a walk past the end, so both
  // callers test for it first.
  const int64_t length = Utf8CharLength(p);
  for (int64_t i = 1; i < length; ++i) {
    if (p[i] == '\0') return i;
  }
  return length;
}

}  // namespace

int64_t Utf8CharLength(const char* p) { return Utf8SequenceLength(static_cast<unsigned char>(*p)); }

int32_t Utf8PrevCharLength(const char* text, uint64_t offset) {
  if (offset < 2) return 1;
  // The guards keep the unsigned subtraction from wrapping below the text's start. With "a" and a
  // three-byte character before offset 4, the 'a' announces no continuations, then the lead at 1
  // announces two: 3.
  if (offset > 3 && ContinuationsOf(text[offset - 4]) == 3) return 4;
  if (offset >= 3 && ContinuationsOf(text[offset - 3]) == 2) return 3;
  if (ContinuationsOf(text[offset - 2]) == 1) return 2;
  return 1;
}

bool IsWordDelimiter(char c) {
  switch (c) {
    case '\t':
    case '\n':
    case ' ':
    case '"':
    case '(':
    case ')':
    case ',':
    case '.':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

uint64_t WordStartBefore(const char* text, uint64_t offset, bool skipSpaces) {
  if (offset == 0) return 0;
  uint64_t p = offset - 1;
  if (skipSpaces) {
    while (p > 0 && text[p] == ' ') --p;
  }
  // Taken after the spaces are skipped. In "ab, cd", offset 6 stops at the space at 3 and gives 4;
  // offset 4 gives 2, the comma, with skipSpaces and 3 without.
  const uint64_t first = p;
  // The byte at 0 is never tested: a word there starts at 0 either way.
  for (; p > 0; --p) {
    if (IsWordDelimiter(text[p])) return p == first ? p : p + 1;
  }
  return 0;
}

uint64_t WordEndAfter(const char* text, uint64_t offset, bool skipSpaces) {
  uint64_t p = offset;
  if (text[p] == '\0') return p;
  if (skipSpaces && text[p] == ' ') {
    while (text[p] == ' ') ++p;
    if (text[p] == '\0') return p;
  }
  const uint64_t start = p;
  while (text[p] != '\0' && !IsWordDelimiter(text[p])) ++p;
  if (text[p] == '\0') return p;
  // Without this step a caret on a delimiter would not move. In "ab, cd", offset 2 steps over the
  // comma and then the space, giving 4. The spaces after a word are passed too: "ab cd" from 0
  // gives 3.
  if (p == start) ++p;
  while (text[p] == ' ') ++p;
  return p;
}

int64_t Utf8BytesOfChars(const char* text, uint64_t offset, int64_t count) {
  const char* p = text + offset;
  // A count of 0 or less gives 0 bytes.
  for (int64_t i = 0; i < count && *p != '\0'; ++i) p += CharLengthBeforeNul(p);
  return p - (text + offset);
}

int64_t Utf8CharsInBytes(const char* text, uint64_t offset, int64_t bytes) {
  const char* p = text + offset;
  int64_t walked = 0;
  int64_t chars = 0;
  // A character that starts inside the range counts whole even if it ends beyond: 'a' and a
  // three-byte character within 2 bytes give 2.
  while (walked < bytes && p[walked] != '\0') {
    walked += CharLengthBeforeNul(p + walked);
    ++chars;
  }
  return chars;
}

size_t FindInvalidUtf8(std::string_view text) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = begin + text.size();
  for (const unsigned char* cursor = begin; cursor < end;) {
    const unsigned char lead = *cursor;
    if (lead < 0x80) {
      ++cursor;
      continue;
    }
    const unsigned char* next = cursor + 1;
    // The decoder moves next even when it fails; cursor stays on the lead byte, which is the
    // offset to report.
    const int codePoint = Utf8DecodeCodePoint(lead, next, end);
    // The decoder itself lets surrogates and values above the limit through: ED A0 80 decodes to
    // 0xD800, F4 90 80 80 to 0x110000.
    if (codePoint < 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return size_t(cursor - begin);
    }
    cursor = next;
  }
  return std::string_view::npos;
}
