// Walking UTF-8 text by characters and words: the length of the character
// at or before a byte offset, where a word starts or ends, and how many
// bytes or characters a run spans. The text widgets address every position
// by a byte offset; the script language services and the Nemra runtime
// walk texts the same way. Texts are NUL-terminated byte strings; no
// function reads past the terminating NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The bytes of the character whose first byte p points to: 1 below 0x80,
// 2 for 0xC2 to 0xDF, 3 for 0xE0 to 0xEF, 4 for 0xF0 to 0xF4, and 1 for
// continuation bytes and bytes that never lead. The continuation bytes are
// not checked.
int64_t Utf8CharLength(const char* p);

// The length of the character that ends just before `offset` (1 to 4): the
// lead byte 4, 3 or 2 bytes back whose sequence ends exactly there, else 1.
// The bytes in between are not examined; offsets below 2 give 1.
int32_t Utf8PrevCharLength(const char* text, uint64_t offset);

// The twelve bytes that end a word: tab, line feed, space, '"', '(', ')',
// ',', '.', '[', ']', '{', '}'. Every other byte belongs to a word.
bool IsWordDelimiter(char c);

// Where the word before `offset` starts: walking back from offset - 1 (over
// spaces first, when asked) to a delimiter, the position after it - or the
// delimiter itself when it is the first byte looked at, so that the caret
// passes a single delimiter. 0 at the start of the text and for offset 0.
uint64_t WordStartBefore(const char* text, uint64_t offset, bool skipSpaces);
// Where the word at `offset` ends: walking forward (over spaces first, when
// asked) to a delimiter or the end; a delimiter that is the walk's first
// byte is stepped over, then a run of spaces after it.
uint64_t WordEndAfter(const char* text, uint64_t offset, bool skipSpaces);

// The bytes of the first `count` characters from `offset`, stopping at the
// text's NUL (a sequence cut by it counts up to the NUL).
int64_t Utf8BytesOfChars(const char* text, uint64_t offset, int64_t count);
// The characters whose first byte lies in [offset, offset + bytes), stopping
// at the text's NUL.
int64_t Utf8CharsInBytes(const char* text, uint64_t offset, int64_t bytes);

// The offset of the first byte at which the text stops being UTF-8 as
// RFC 3629 has it (no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut off by the end); npos for a valid text. NUL
// bytes are characters here.
size_t FindInvalidUtf8(std::string_view text);

// The index of the first rectangle ({x, y, width, height} of floats) that
// holds the point, edges included; the number of rectangles when none does.
template <class Rect>
uint32_t IndexOfRectAt(const std::vector<Rect>& rects, float x, float y) {
  for (size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    if (x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return uint32_t(i);
  }
  return uint32_t(rects.size());
}
