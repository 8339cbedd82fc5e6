// string and wstring: char arrays, trimming, Split and Join.

#include "LibraryTestSupport.h"
#include "nemra/runtime/library/StringNatives.h"

namespace {

using StringFunctions = TLibraryTest;

// Leading and inner empty pieces stay, while the empty piece after a last separator is dropped:
// "a,b,," style gaps keep their place, but "a,b," yields two pieces. An empty text yields an empty
// array, not one empty piece. After a cut at ", " just the comma is skipped, so "a, b" gives "a"
// and " b".
TEST_F(StringFunctions, SplitCutsAtEachSeparatorAndDropsItsFirstUnit) {
  struct TCase {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  };
  const TCase cases[] = {
      {"a,b,,c", ",", {"a", "b", "", "c"}},
      {"a,b,", ",", {"a", "b"}},
      {"a, b", ", ", {"a", " b"}},
      {"", ",", {}},
      {",a", ",", {"", "a"}},
      {"abc", ";", {"abc"}},
  };
  for (const TCase& c : cases) {
    TStr text(c.text);
    TStr separator(c.separator);
    TRef pieces(StringSplit(text.get(), separator.get()));
    EXPECT_EQ(StringsOf(pieces.get()), c.pieces) << c.text;

    // Widens byte by byte, which equals a UTF-16 conversion for ASCII alone. A new case with other
    // characters needs a real conversion here and in the loop over the expected pieces.
    std::u16string wideText(c.text, c.text + std::strlen(c.text));
    std::u16string wideSeparator(c.separator, c.separator + std::strlen(c.separator));
    TWide wtext(wideText);
    TWide wseparator(wideSeparator);
    TRef wpieces(WStringSplit(wtext.get(), wseparator.get()));
    std::vector<std::u16string> expected;
    for (const std::string& piece : c.pieces) expected.emplace_back(piece.begin(), piece.end());
    EXPECT_EQ(WidesOf(wpieces.get()), expected) << c.text;
  }
}

TEST_F(StringFunctions, TrimmingRemovesTheSixSpaceCharacters) {
  TStr text("\tin between\n");
  TResultStr trimmed;
  StringTrimmed(trimmed.place(), text.get());
  EXPECT_EQ(trimmed.text(), "in between");
  EXPECT_EQ(text.text(), "\tin between\n") << "Trimmed leaves the value alone";
  // Text made of spaces alone must shrink to the empty string.
  TStr spaces("   ");
  StringTrim(spaces.get());
  EXPECT_EQ(spaces.text(), "");
  TStr all("\v\f\r x \v\f\r");
  StringTrim(all.get());
  EXPECT_EQ(all.text(), "x");

  // A \x escape takes in each hex digit that follows it. Here 't' and the space end the escapes; a
  // letter such as 'a' in their place would become part of the number.
  TWide wide(u"\t\x00e9t\x00e9 \r");
  TWide wtrimmed;
  // The value already held in wtrimmed is cleaned up before the native gets its storage for the
  // result. The other wide results in these tests follow the same order.
  WStringCleanUpValue(wtrimmed.get());
  WStringTrimmed(wtrimmed.get(), wide.get());
  EXPECT_EQ(wtrimmed.text(), u"\x00e9t\x00e9");
  WStringTrimInPlace(wide.get());
  EXPECT_EQ(wide.text(), u"\x00e9t\x00e9");
}

TEST_F(StringFunctions, CharArraysCarryUtf16Units) {
  TRef chars(NewIntArray({72, 105}));
  TResultStr hi;
  StringInitCharArray(hi.place(), chars.get());
  EXPECT_EQ(hi.text(), "Hi");
  TStr emoji("a\xF0\x9F\x98\x80");
  TRef units(StringToCharArray(emoji.get()));
  // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00.
  EXPECT_EQ(IntsOf(units.get()), (std::vector<int32_t>{'a', 0xD83D, 0xDE00}));
  TResultStr back;
  StringInitCharArray(back.place(), units.get());
  EXPECT_EQ(back.text(), "a\xF0\x9F\x98\x80");
  TRef high(NewIntArray({0x10048}));  // only the low 16 bits count
  TResultStr low;
  StringInitCharArray(low.place(), high.get());
  EXPECT_EQ(low.text(), "H");

  TWide wide(u"\U0001F600");
  TRef wunits(WStringToCharArray(wide.get()));
  EXPECT_EQ(IntsOf(wunits.get()), (std::vector<int32_t>{0xD83D, 0xDE00}));
  TWide wback;
  WStringCleanUpValue(wback.get());
  WStringInitCharArray(wback.get(), wunits.get());
  EXPECT_EQ(wback.text(), u"\U0001F600");

  TResultStr none;
  StringInitPointer(none.place(), nullptr);
  EXPECT_EQ(none.text(), "");
  TResultStr copy;
  StringInitPointer(copy.place(), "from a pointer");
  EXPECT_EQ(copy.text(), "from a pointer");
}

TEST_F(StringFunctions, JoinPutsTheSeparatorBetweenElements) {
  TStr comma(",");
  TRef none(NewStringArray(std::vector<std::string>{}));
  TResultStr empty;
  StringJoin(empty.place(), comma.get(), none.get());
  EXPECT_EQ(empty.text(), "");
  TRef one(NewStringArray(std::vector<std::string>{"only"}));
  TResultStr alone;
  StringJoin(alone.place(), comma.get(), one.get());
  EXPECT_EQ(alone.text(), "only");
  // The empty middle element still gets a separator on both sides, hence two commas in a row.
  TRef three(NewStringArray(std::vector<std::string>{"a", "", "c"}));
  TResultStr joined;
  StringJoin(joined.place(), comma.get(), three.get());
  EXPECT_EQ(joined.text(), "a,,c");
  // The byte string needs UTF-8, so 0xE9 becomes two bytes and 0x20AC three. The wide join further
  // down takes the same array and keeps each number as one unit.
  TRef chars(NewIntArray({'x', 0xE9, 0x20AC}));
  TResultStr fromChars;
  StringJoinChars(fromChars.place(), comma.get(), chars.get());
  EXPECT_EQ(fromChars.text(), "x,\xC3\xA9,\xE2\x82\xAC");

  TWide wcomma(u", ");
  TRef wides(NewWStringArray({u"a", u"b"}));
  TWide wjoined;
  WStringCleanUpValue(wjoined.get());
  WStringJoin(wjoined.get(), wcomma.get(), wides.get());
  EXPECT_EQ(wjoined.text(), u"a, b");
  TWide wchars;
  WStringCleanUpValue(wchars.get());
  WStringJoinChars(wchars.get(), wcomma.get(), chars.get());
  EXPECT_EQ(wchars.text(), u"x, \x00e9, \x20ac");
}

}  // namespace
