// Characters and words of UTF-8 texts: lead-byte lengths, the character
// before an offset, word starts and ends, byte and character counts (never
// past the text's NUL), and the rectangle under a point.
#include "base/Utf8Words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8Words, CharacterLengthsFollowTheLeadByte) {
  // Continuation bytes (0x80 to 0xBF), the overlong leads 0xC0 and 0xC1 and everything from 0xF5
  // up count as one byte, so a walk over broken text still moves forward.
  const struct {
    unsigned char lead;
    int64_t length;
  } cases[] = {{'a', 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 1}, {0xC1, 1}, {0xC2, 2}, {0xDF, 2},
               {0xE0, 3}, {0xE2, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 1}, {0xFF, 1}};
  for (const auto& c : cases) {
    // The NUL follows the lead byte directly, so the length has to come from the lead alone.
    const char byte[2] = {char(c.lead), 0};
    EXPECT_EQ(Utf8CharLength(byte), c.length) << std::hex << int(c.lead);
  }
}

TEST(Utf8Words, TheCharacterBeforeAnOffsetEndsThere) {
  // The characters take 1, 2, 3, 4 and 1 bytes and so end at offsets 1, 3, 6, 10 and 11, the
  // offsets asked for below.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  EXPECT_EQ(Utf8PrevCharLength(text.c_str(), 1), 1);
  EXPECT_EQ(Utf8PrevCharLength(text.c_str(), 3), 2);
  EXPECT_EQ(Utf8PrevCharLength(text.c_str(), 6), 3);
  EXPECT_EQ(Utf8PrevCharLength(text.c_str(), 10), 4);
  EXPECT_EQ(Utf8PrevCharLength(text.c_str(), 11), 1);
  EXPECT_EQ(Utf8PrevCharLength("\xC3\xA9", 2), 2) << "a two-byte character at the start";
  // 0xC3 announces two bytes but just one lies before offset 3, so the step back is a single byte.
  EXPECT_EQ(Utf8PrevCharLength("ab\xC3", 3), 1) << "a lead byte whose sequence would not end here";
}

// Shared by the two word tests. Offsets and results count bytes, not characters.
struct TWordCase {
  const char* text;
  uint64_t offset;
  bool skipSpaces;
  uint64_t expected;
};

TEST(Utf8Words, WordStartsBeforeAnOffset) {
  // With skipSpaces, "foo  bar  " from 10 first passes the two trailing spaces and then "bar",
  // which starts at 5. Offset 0 stays at 0.
  const TWordCase cases[] = {
      {"foo bar", 7, false, 4},     {"foo (", 5, false, 4},  // a single delimiter is passed alone
      {"foo  bar  ", 10, true, 5},  {"   ", 3, true, 0},     {"foo", 3, false, 0},
      {"a.b", 2, false, 1},         {"foo bar", 0, false, 0}, {"x,y", 3, false, 2},
  };
  for (const TWordCase& c : cases) {
    EXPECT_EQ(WordStartBefore(c.text, c.offset, c.skipSpaces), c.expected) << "'" << c.text << "' " << c.offset;
  }
}

TEST(Utf8Words, WordsEndAfterTheirSpaces) {
  // A word takes the spaces behind it along: "foo bar" from 0 ends at 4, where "bar" starts. So
  // does a lone delimiter: "a(  b" from 1 passes "(" and two spaces to 4. With skipSpaces the
  // spaces at the offset go first, then the "(" in "a  (b".
  const TWordCase cases[] = {
      {"foo bar", 0, false, 4}, {"foo.bar", 3, false, 4}, {"a  ", 1, true, 3},   {"foo", 3, true, 3},
      {"foo", 0, false, 3},     {"a(  b", 1, false, 4},   {"a  (b", 1, true, 4}, {"foo bar", 5, false, 7},
  };
  for (const TWordCase& c : cases) {
    EXPECT_EQ(WordEndAfter(c.text, c.offset, c.skipSpaces), c.expected) << "'" << c.text << "' " << c.offset;
  }
}

TEST(Utf8Words, MultiByteCharactersBelongToWords) {
  const std::string text = "caf\xC3\xA9 bar";
  // The last letter fills bytes 3 and 4 and the space is byte 5, so the next word starts at 6.
  // Were its bytes taken for delimiters, the word would end at 3.
  EXPECT_EQ(WordEndAfter(text.c_str(), 0, false), 6u);
  EXPECT_EQ(WordStartBefore(text.c_str(), 5, false), 0u);
}

TEST(Utf8Words, ByteAndCharacterCountsStopAtTheEnd) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC";  // a é €
  EXPECT_EQ(Utf8BytesOfChars(text.c_str(), 0, 2), 3);
  // Starting at byte 1, the two characters take 2 + 3 bytes.
  EXPECT_EQ(Utf8BytesOfChars(text.c_str(), 1, 2), 5);
  EXPECT_EQ(Utf8BytesOfChars(text.c_str(), 0, 99), 6) << "stops at the NUL";
  EXPECT_EQ(Utf8CharsInBytes(text.c_str(), 0, 6), 3);
  EXPECT_EQ(Utf8CharsInBytes(text.c_str(), 1, 5), 2);
  EXPECT_EQ(Utf8CharsInBytes(text.c_str(), 0, 0), 0);
  // A sequence cut by the text's end is counted up to the NUL, never past it.
  const std::string cut = "a\xF0\x9F";
  // 0xF0 announces four bytes but two are left, so the sum is 1 + 2 = 3.
  EXPECT_EQ(Utf8BytesOfChars(cut.c_str(), 0, 5), 3);
  // The cut sequence still counts as one character beside the "a".
  EXPECT_EQ(Utf8CharsInBytes(cut.c_str(), 0, 10), 2);
}

// The search is handed this local type, so it needs nothing but the four fields by these names.
struct TRectOfFloats {
  float x, y, width, height;
};

TEST(Utf8Words, TheRectangleUnderAPointIncludesItsEdges) {
  const std::vector<TRectOfFloats> none;
  // "Not found" is the number of rectangles, which is 0 for an empty list. Callers must compare
  // the result with the size before they use it as an index.
  EXPECT_EQ(IndexOfRectAt(none, 1, 1), 0u);
  const std::vector<TRectOfFloats> rects = {{0, 0, 10, 10}, {5, 5, 10, 10}};
  EXPECT_EQ(IndexOfRectAt(rects, 10, 10), 0u) << "the first one holding it";
  // The far edge belongs to the rectangle: 5 + 10 = 15 is still inside.
  EXPECT_EQ(IndexOfRectAt(rects, 15, 15), 1u);
  EXPECT_EQ(IndexOfRectAt(rects, 15.5f, 1), 2u);
}

}  // namespace
