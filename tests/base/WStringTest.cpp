// Tests of the wide strings: UTF-8 decoding and encoding, the type-safe
// formatter's conversions, and the string helpers.
#include "base/WString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Takes the bytes as numbers, so a text can hold any byte value and a letter may follow a byte
// without being read as part of a hex escape.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back((char)c);
  return s;
}

// ---------------------------------------------------------------------------
// UTF-8 <-> UTF-16
// ---------------------------------------------------------------------------
struct TDecodeCase {
  std::string utf8;
  std::u16string expected;
};

TEST(WStringUtf8, DecodesAndDropsInvalidSequences) {
  const TDecodeCase cases[] = {
      {Bytes({0xC3, 0xA9}), u"\u00E9"},
      {Bytes({0xF0, 0x9F, 0x98, 0x80}), u"\xD83D\xDE00"},
      {Bytes({0xC0, 0x80}), u""},                       // overlong
      {Bytes({0x80, 'b'}), u"b"},                       // lone continuation, decoding goes on
      {Bytes({0xE2, 0x82, 'A'}), u"A"},                 // cut sequence: resumes at the offending byte
      {Bytes({0xE0, 0x80, 0x80}), u""},                 // overlong three-byte form
      {Bytes({0xF4, 0x90, 0x80, 0x80}), u""},           // above U+10FFFF
      {Bytes({0xED, 0xA0, 0x80}), u"\xD800"},           // a surrogate value stays one unit
      {Bytes({0xF5, 'x', 0xFF}), u"x"},                 // bytes that never lead
      {Bytes({'a', 0xE2, 0x82}), u"a"},                 // too few bytes before the end
      {Bytes({0xE2, 0x82, 0xAC}), u"\u20AC"},
      {Bytes({0xF0, 0x9F}), u""},
  };
  for (const TDecodeCase& c : cases) {
    // The message names the byte count, since the input itself may not be printable.
    EXPECT_EQ(Utf8StdStringToWString(c.utf8), c.expected) << "input of " << c.utf8.size() << " bytes";
  }
}

TEST(WStringUtf8, DecodeCodePointMovesOverAcceptedBytesOnly) {
  const std::string in = Bytes({0xE2, 0x82, 'A'});
  const unsigned char* p = (const unsigned char*)in.data();
  const unsigned char* end = p + in.size();
  // The caller has already taken the lead byte, so the cursor starts one behind it.
  const unsigned char* cursor = p + 1;
  EXPECT_EQ(Utf8DecodeCodePoint(p[0], cursor, end), -1);
  // 0x82 was accepted and "A" was not. The cursor rests on "A", so the caller's next round decodes
  // it as a character of its own.
  EXPECT_EQ(cursor, p + 2);

  EXPECT_EQ(Utf8SequenceLength('a'), 1);
  EXPECT_EQ(Utf8SequenceLength(0xC3), 2);
  EXPECT_EQ(Utf8SequenceLength(0xE2), 3);
  EXPECT_EQ(Utf8SequenceLength(0xF0), 4);
  // Bytes that cannot lead a sequence report 1, which keeps a loop that steps by this length
  // moving.
  EXPECT_EQ(Utf8SequenceLength(0x80), 1);
  EXPECT_EQ(Utf8SequenceLength(0xC1), 1);
  EXPECT_EQ(Utf8SequenceLength(0xF5), 1);
}

struct TEncodeCase {
  std::u16string wide;
  std::string expected;
};

TEST(WStringUtf8, EncodesAndDropsUnpairedSurrogates) {
  // A lone surrogate vanishes here although the decoder keeps one, so such a unit does not survive
  // a round trip. U+07FF is the last two-byte character and U+0800 the first three-byte one.
  const TEncodeCase cases[] = {
      {u"\u00E9", Bytes({0xC3, 0xA9})},
      {u"\xD800", ""},
      {u"\xD83D\xDE00", Bytes({0xF0, 0x9F, 0x98, 0x80})},
      {u"\xDE00\xD83D", ""},          // low first, then a high one at the end
      {u"\xD83Dx", "x"},              // high not followed by a low one
      {u"a\u07FF\u0800\uFFFF", Bytes({'a', 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF})},
  };
  for (const TEncodeCase& c : cases) EXPECT_EQ(WStringToUtf8(c.wide), c.expected);
}

TEST(WStringUtf8, BufferFormsMeasureAndRefuseSmallOutputs) {
  const std::string smiley = Bytes({'a', 0xF0, 0x9F, 0x98, 0x80});
  // A null output measures: one unit for "a" and two for the pair.
  EXPECT_EQ(Utf8ToUtf16Buffer(smiley.data(), smiley.size(), nullptr, 0), 3);
  char16_t out[4] = {};
  EXPECT_EQ(Utf8ToUtf16Buffer(smiley.data(), smiley.size(), out, 2), -1);  // the pair needs two free units
  // Three units fit a capacity of exactly three, so no room for a terminator is asked for and
  // callers must go by the returned length.
  EXPECT_EQ(Utf8ToUtf16Buffer(smiley.data(), smiley.size(), out, 3), 3);
  EXPECT_EQ(std::u16string(out, 3), u"a\xD83D\xDE00");
  // A null input counts as empty whatever length comes with it.
  EXPECT_EQ(Utf8ToUtf16Buffer(nullptr, 5, out, 4), 0);
  EXPECT_EQ(Utf8ToUtf16Buffer("abc", 3, out, 2), -1);  // plain ASCII is refused the same way
  // Four bytes become three units, so the capacity is checked against what is written and not
  // against the input's length.
  EXPECT_EQ(Utf8ToUtf16Buffer("ab\xC3\xA9", 4, out, 3), 3);
  EXPECT_EQ(std::u16string(out, 3), u"ab\u00E9");

  const char16_t wide[] = u"\u00E9\u20AC";
  // Two bytes for the first character and three for the second, which is why a capacity of 4 is
  // refused below and 5 is enough.
  EXPECT_EQ(Utf16ToUtf8Buffer(wide, 2, nullptr, 0), 5);
  char bytes[8] = {};
  EXPECT_EQ(Utf16ToUtf8Buffer(wide, 2, bytes, 4), -1);
  EXPECT_EQ(Utf16ToUtf8Buffer(wide, 2, bytes, 5), 5);
  EXPECT_EQ(std::string(bytes, 5), Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
}

TEST(WStringUtf8, AssigningEmptyOrInvalidTextLeavesTheTarget) {
  WString target = u"keep";
  // Empty, null and wholly invalid input all leave the old text standing. A caller that wants the
  // target cleared has to do that itself.
  Utf8ToWString(target, "");
  EXPECT_EQ(target, u"keep");
  Utf8ToWString(target, nullptr);
  EXPECT_EQ(target, u"keep");
  // This text is not empty, but it decodes to nothing and is treated the same.
  Utf8ToWString(target, "\xC0\x80");
  EXPECT_EQ(target, u"keep");
  Utf8ToWString(target, "new");
  EXPECT_EQ(target, u"new");

  AppendUtf8ToWString(target, "\xC3\xA9");
  EXPECT_EQ(target, u"new\u00E9");
  AppendUtf8ToWString(target, nullptr);
  EXPECT_EQ(target, u"new\u00E9");

  // The form that returns a new string has no old text to keep, so null gives an empty one.
  EXPECT_EQ(MakeWideString(nullptr), u"");
  EXPECT_EQ(MakeWideString("ab"), u"ab");

  std::string narrow = "keep";
  // The same rule holds in the other direction.
  AssignUtf8FromWide(narrow, u"");
  EXPECT_EQ(narrow, "keep");
  AssignUtf8FromWide(narrow, nullptr);
  EXPECT_EQ(narrow, "keep");
  AssignUtf8FromWide(narrow, u"\u00E9");
  EXPECT_EQ(narrow, "\xC3\xA9");

  std::string result = "old";
  WStringToUtf8StdString(u"x", result);
  EXPECT_EQ(result, "x");
  // In contrast to the assigning forms above, this one overwrites its result even with an empty
  // text.
  WStringToUtf8StdString(u"", result);
  EXPECT_EQ(result, "");
}

// ---------------------------------------------------------------------------
// The formatter
// ---------------------------------------------------------------------------
TEST(WStringFormat, IntegerConversions) {
  // Several results differ from printf on purpose of the table: the padding goes in front of the
  // sign, so -42 at width 5 reads "00-42", and unsigned numbers are padded with zeros without a
  // "0" flag. For "%c", 0xE9 as a signed byte is -23, which widens to 0xFFE9.
  struct {
    WString got;
    const char16_t* expected;
  } cases[] = {
      {FormatWString(u"%05d", 42), u"00042"},
      {FormatWString(u"%5d", -42), u"  -42"},
      {FormatWString(u"%05d", -42), u"00-42"},
      {FormatWString(u"%x", 255), u"ff"},
      {FormatWString(u"%4x", 255), u"00ff"},  // the hex conversions always pad with zeros
      {FormatWString(u"%X", 255), u"FF"},
      {FormatWString(u"%o", 8), u"10"},
      {FormatWString(u"%4u", 7u), u"0007"},
      {FormatWString(u"%i|%d", -7, 0), u"-7|0"},
      {FormatWString(u"%-5d|", 42), u"   42|"},  // "-" has no effect
      {FormatWString(u"%+d %#x", 42, 255), u"42 ff"},  // sign and prefix only for floats
      {FormatWString(u"%.3d", 5), u"5"},  // precision has no effect on integers
      {FormatWString(u"%hd", 12), u"12"},
      {FormatWString(u"%d", INT_MIN), u"-2147483648"},
      {FormatWString(u"%u", -1), u"4294967295"},
      {FormatWString(u"%d", 4294967295u), u"-1"},
      {FormatWString(u"%x", -1), u"ffffffff"},
      {FormatWString(u"%c%c", 'A', u'z'), u"Az"},
      {FormatWString(u"%5c", 'A'), u"A"},  // no width on "c"
      {FormatWString(u"%c", 0xE9), u"\xFFE9"},  // the low 8 bits, sign-extended
      {FormatWString(u"100%%"), u"100%"},
      {FormatWString(u"%d", true), u"1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(WStringFormat, LongIs32BitsAndLongLongOrI64Is64Bits) {
  const long long big = 5000000000LL;  // 0x12A05F200
  // 5000000000 - 4294967296 = 705032704.
  EXPECT_EQ(FormatWString(u"%d", big), u"705032704");  // a 64-bit value cut to its low 32 bits
  // One "l" does not widen the number, even where the platform's long has 64 bits. 64-bit values
  // need "ll" or "I64".
  EXPECT_EQ(FormatWString(u"%ld", big), u"705032704");
  EXPECT_EQ(FormatWString(u"%lld", big), u"5000000000");
  EXPECT_EQ(FormatWString(u"%I64d", big), u"5000000000");
  EXPECT_EQ(FormatWString(u"%I64u", ~0ULL), u"18446744073709551615");
  EXPECT_EQ(FormatWString(u"%llx", 0x123456789ABCULL), u"123456789abc");
  // The smallest value has no positive counterpart in 64 signed bits, so simply negating it to get
  // the digits would overflow.
  EXPECT_EQ(FormatWString(u"%lld", LLONG_MIN), u"-9223372036854775808");
  EXPECT_EQ(FormatWString(u"%Id", 3), u"3");   // "I" without "64" is skipped
  EXPECT_EQ(FormatWString(u"%d", (size_t)7), u"7");
  // 0x1FFFFFFFF has 33 bits set. The low 32 of them remain, which is the largest unsigned 32-bit
  // number.
  EXPECT_EQ(FormatWString(u"%lu", (unsigned long)0x1FFFFFFFFUL), u"4294967295");
}

TEST(WStringFormat, FloatingPoint) {
  // Without a precision up to six decimals are printed and trailing zeros go, except for one
  // behind the point ("3.0"). With a precision the count is fixed ("1.500"), but a zero value
  // shrinks to "0" even then. 1e300 is a multiple of 2^32, so its wrapped integer part is 0.
  struct {
    WString got;
    const char16_t* expected;
  } cases[] = {
      {FormatWString(u"%.2f", 3.14159), u"3.14"},
      {FormatWString(u"%.4f", 3.14159), u"3.1415"},  // truncated, not rounded
      {FormatWString(u"%f", 2.5), u"2.5"},
      {FormatWString(u"%+f", 2.5), u"+2.5"},
      {FormatWString(u"%.2f", 0.0), u"0"},
      {FormatWString(u"%#f", 0.0), u"0."},
      {FormatWString(u"%f", 3.0), u"3.0"},
      {FormatWString(u"%f", 0.25), u"0.25"},
      {FormatWString(u"%g", 0.25), u"0.25"},
      {FormatWString(u"%f", -1.5), u"-1.5"},
      {FormatWString(u"%f", 2.3), u"2.3"},
      {FormatWString(u"%f", 2.3f), u"2.3"},  // a float arrives widened and still reads 2.3
      {FormatWString(u"%.1f", 2.3f), u"2.3"},
      {FormatWString(u"%f", 0.1 + 0.2), u"0.3"},
      {FormatWString(u"%f", 1.0 / 3.0), u"0.333333"},
      {FormatWString(u"%f", 0.9999999), u"0.999999"},
      {FormatWString(u"%.0f", 7.9), u"7"},
      {FormatWString(u"%#.0f", 7.9), u"7."},
      {FormatWString(u"%.3f", 1.5), u"1.500"},
      {FormatWString(u"%8.2f", -3.14159), u"   -3.14"},
      {FormatWString(u"%08.2f", -3.14159), u"000-3.14"},
      {FormatWString(u"%f", 5000000000.5), u"705032704.5"},  // the integer part wraps modulo 2^32
      {FormatWString(u"%f", 1e300), u"0.0"},
      {FormatWString(u"%f", 16777216.25), u"16777216.25"},
      {FormatWString(u"%f", 7), u"7.0"},  // an integer argument is taken by value
      {FormatWString(u"%f", std::numeric_limits<double>::infinity()), u"inf"},
      {FormatWString(u"%f", -std::numeric_limits<double>::infinity()), u"-inf"},
      {FormatWString(u"%f", std::nan("")), u"nan"},
      {FormatWString(u"%.2f", -0.0), u"0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(WStringFormat, Strings) {
  const WString name = u"abc";
  // A typed null pointer and the bare nullptr reach the formatter as different argument types, and
  // both must print "NULL".
  const char16_t* none = nullptr;
  EXPECT_EQ(FormatWString(u"%s", none), u"NULL");
  EXPECT_EQ(FormatWString(u"%s", nullptr), u"NULL");
  EXPECT_EQ(FormatWString(u"[%s]", name), u"[abc]");
  EXPECT_EQ(FormatWString(u"[%5s]", u"ab"), u"[   ab]");
  // The "0" flag pads strings as well.
  EXPECT_EQ(FormatWString(u"[%05s]", u"ab"), u"[000ab]");
  EXPECT_EQ(FormatWString(u"[%.1s]", u"abc"), u"[abc]");  // precision has no effect on strings
  EXPECT_EQ(FormatWString(u"%s=%d", u"k", 3), u"k=3");
  EXPECT_EQ(FormatWString(u"%ls", u"wide"), u"wide");
  // A number given for "%s" prints as the number.
  EXPECT_EQ(FormatWString(u"%s %s %s", -4, 5u, 1.5), u"-4 5 1.5");
}

TEST(WStringFormat, UnknownConversionsAndMissingArgumentsAreDefined) {
  // An unknown conversion takes no argument, so the 7 is still there for "%d".
  EXPECT_EQ(FormatWString(u"%q%d", 7), u"7");
  // Flags and width disappear together with the unknown letter.
  EXPECT_EQ(FormatWString(u"%-08q|%d", 7), u"|7");
  EXPECT_EQ(FormatWString(u"%zu", 7), u"u");  // "z" is no modifier: it vanishes, "u" stays text
  EXPECT_EQ(FormatWString(u"%P", 7), u"");     // "P" is only a conversion of the buffer form
  // With no arguments at all, the conversions print nothing and the text around them stays.
  EXPECT_EQ(FormatWString(u"a%d b%s c%f d%c"), u"a b c d");
  EXPECT_EQ(FormatWString(u"%d %d", 1), u"1 ");
  // Surplus arguments are ignored.
  EXPECT_EQ(FormatWString(u"%d", 1, 2, 3), u"1");
  // A format that breaks off after the percent sign, the width or the length modifier drops that
  // unfinished piece and must not read past its end.
  EXPECT_EQ(FormatWString(u"end%"), u"end");
  EXPECT_EQ(FormatWString(u"end%5"), u"end");
  EXPECT_EQ(FormatWString(u"end%ll"), u"end");
  EXPECT_EQ(FormatWString(nullptr), u"");
  // A wild width is held to a sane size instead of allocating gigabytes.
  EXPECT_LE(FormatWString(u"%999999999999d", 1).size(), 65536u);
  const void* p = (const void*)0x1234;
  // Lower-case hex digits without "0x" and without padding to the pointer's size.
  EXPECT_EQ(FormatWString(u"%p", p), u"1234");
  // A string given to a number conversion prints as 0, so its address does not show up in the
  // text.
  EXPECT_EQ(FormatWString(u"%d", u"text"), u"0");
  EXPECT_EQ(FormatWString(u"%f", u"text"), u"0");
  EXPECT_EQ(FormatWString(u"%d", 3.9), u"3");
  // The fraction is cut towards zero, not rounded down to -4.
  EXPECT_EQ(FormatWString(u"%d", -3.9), u"-3");
}

TEST(WStringFormat, StringFormAppends) {
  WString result = u"x=";
  const TFormatArg args[] = {TFormatArg(5)};
  // The 4 is the length of the whole string afterwards, "x=" included. The call itself adds two
  // characters.
  EXPECT_EQ(FormatWStringV(result, u"%d;", args, 1), 4u);
  EXPECT_EQ(result, u"x=5;");
}

TEST(WStringFormat, BufferForm) {
  char16_t buffer[64];
  // The buffer form keeps all six decimals where the string form gives "2.5".
  EXPECT_EQ(FormatWBuffer(buffer, 64, u"%f", 2.5), 8);
  EXPECT_EQ(WString(buffer), u"2.500000");
  // The double nearest to 2.3 lies slightly below it, so cutting after six digits shows 2.299999.
  // The string form above gives "2.3" for the same number.
  EXPECT_EQ(FormatWBuffer(buffer, 64, u"%f", 2.3), 8);
  EXPECT_EQ(WString(buffer), u"2.299999");  // the binary value, truncated digit by digit
  // A zero value still shrinks to "0" in this form, which makes 4 + 1 + 1 = 6 characters.
  EXPECT_EQ(FormatWBuffer(buffer, 64, u"%.2f|%f", 3.14159, 0.0), 6);
  EXPECT_EQ(WString(buffer), u"3.14|0");
  // "%P" gives upper-case digits and "%p" lower-case ones.
  EXPECT_EQ(FormatWBuffer(buffer, 64, u"%P|%p", 0xABCDu, 0xABCDu), 9);
  EXPECT_EQ(WString(buffer), u"ABCD|abcd");
  EXPECT_EQ(FormatWBuffer(buffer, 64, u"%d:%02d:%02d.%03d: ", 9, 5, 7, 42), 13);
  EXPECT_EQ(WString(buffer), u"9:05:07.042: ");

  // Cut at capacity - 1 with the terminator behind what was written; nothing past the array.
  char16_t small[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
  // Capacity counts the terminator: 4 leaves room for three characters, and the result is the
  // number written, not the length the full text would have had.
  EXPECT_EQ(FormatWBuffer(small, 4, u"abcdef"), 3);
  EXPECT_EQ(WString(small), u"abc");
  // With capacity 4 the terminator sits at index 3, so index 4 must still hold its filler.
  EXPECT_EQ(small[4], u'#');
  EXPECT_EQ(FormatWBuffer(small, 4, u"%s", u"abcdef"), 3);
  EXPECT_EQ(WString(small), u"abc");
  // The full text is seven spaces and "1". The cut falls inside the padding, so the digit is lost.
  EXPECT_EQ(FormatWBuffer(small, 4, u"%8d", 1), 3);
  EXPECT_EQ(WString(small), u"   ");
  // A capacity of 1 holds just the terminator.
  EXPECT_EQ(FormatWBuffer(small, 1, u"abc"), 0);
  EXPECT_EQ(small[0], 0);
  // With capacity 0 there is no room even for a terminator, and a null buffer is treated alike:
  // the result is 0.
  EXPECT_EQ(FormatWBuffer(small, 0, u"abc"), 0);
  EXPECT_EQ(FormatWBuffer(nullptr, 10, u"abc"), 0);
}

// ---------------------------------------------------------------------------
// String helpers
// ---------------------------------------------------------------------------
TEST(WStringHelpers, CompareFindAndTest) {
  // The results are exactly -1, 0 and 1, not merely negative or positive. A text that is the
  // beginning of another sorts before it.
  EXPECT_EQ(WStringCompare(u"a", u"b"), -1);
  EXPECT_EQ(WStringCompare(u"b", u"a"), 1);
  EXPECT_EQ(WStringCompare(u"ab", u"ab"), 0);
  EXPECT_EQ(WStringCompare(u"ab", u"abc"), -1);
  EXPECT_EQ(WStringCompare(u"\xE9", u"z"), 1);  // units compare unsigned
  EXPECT_EQ(WStringCompareNoCase(u"Hello", u"hELLO"), 0);
  // Case is ignored beyond ASCII too.
  EXPECT_EQ(WStringCompareNoCase(u"\u00C9T\u00C9", u"\u00E9t\u00E9"), 0);
  EXPECT_EQ(WStringCompareNoCase(u"abc", u"ABD"), -1);
  EXPECT_EQ(WStringCompareNoCase(u"ABC", u"ab"), 1);

  EXPECT_EQ(WStringFind(u"hello", u"ll"), 2);
  EXPECT_EQ(WStringFind(u"hello", u"x"), -1);
  EXPECT_TRUE(WStringContains(u"hello", u"ell"));
  EXPECT_FALSE(WStringContains(u"hello", u"le"));
  EXPECT_TRUE(WStringStartsWith(u"hello", u"he"));
  EXPECT_FALSE(WStringStartsWith(u"hello", u"el"));
  // ".svg" also occurs earlier in the text, so looking at the first match alone would give the
  // wrong answer.
  EXPECT_TRUE(WStringEndsWith(u"x.svg/a.svg", u".svg"));
  // The ending is longer than the text. Subtracting the unsigned lengths without a check would
  // wrap around.
  EXPECT_FALSE(WStringEndsWith(u"svg", u".svg"));
  EXPECT_EQ(WStringGetChar(u"ab", 1), u'b');
  // The index just behind the last character gives 0 instead of failing.
  EXPECT_EQ(WStringGetChar(u"ab", 2), 0);
  EXPECT_TRUE(StdWStringEmpty(u""));
  EXPECT_TRUE(StdWStringNotEmpty(u"a"));
  EXPECT_EQ(WStringLength(u"\xD83D\xDE00"), 2u);  // lengths count UTF-16 units

  EXPECT_EQ(WCharToLower(u'A'), u'a');
  EXPECT_EQ(WCharToUpper(u'\u00E9'), u'\u00C9');
  EXPECT_EQ(WCharToLower(u'\u0416'), u'\u0436');  // Cyrillic Zhe
  EXPECT_EQ(WCharToUpper(u'\u03C9'), u'\u03A9');  // Greek omega
  // The sign sits in the middle of the accented capitals, whose small letters lie 0x20 higher. The
  // same shift would turn it into U+00F7, the division sign.
  EXPECT_EQ(WCharToLower(u'\u00D7'), u'\u00D7');  // the multiplication sign has no case
  WString s = u"MiXeD \u00C4";
  WStringMakeLower(s);
  EXPECT_EQ(s, u"mixed \u00E4");
}

TEST(WStringHelpers, PiecesAndEdits) {
  EXPECT_EQ(WStringMid(u"hello", 1, 3), u"ell");
  EXPECT_EQ(WStringMid(u"hello", 2), u"llo");
  // A count that reaches past the end is cut to what is there.
  EXPECT_EQ(WStringMid(u"hello", 3, 99), u"lo");
  EXPECT_EQ(WStringMid(u"hello", 5), u"");
  EXPECT_EQ(WStringMid(u"hello", 99, 2), u"");  // a start past the end gives an empty string

  WString s = u"world";
  WStringPrepend(s, u"hello ");
  EXPECT_EQ(s, u"hello world");
  // The first "=" splits the text, so the value may contain further ones.
  EXPECT_EQ(WStringAfterFirst(u"key=value=2", u'='), u"value=2");
  EXPECT_EQ(WStringBeforeFirst(u"key=value=2", u'='), u"key");
  // Without the delimiter, the part after it is empty and the part before it is the whole text.
  EXPECT_EQ(WStringAfterFirst(u"key", u'='), u"");
  EXPECT_EQ(WStringBeforeFirst(u"key", u'='), u"key");

  const struct {
    const char16_t* in;
    const char16_t* out;
  } trims[] = {{u" \t \t", u""}, {u"\r\n a b \t", u"a b"}, {u"x", u"x"}, {u"", u""}};
  for (const auto& t : trims) {
    WString v = t.in;
    WStringTrim(v);
    EXPECT_EQ(v, t.out);
  }

  WString r = u"a-b-c";
  // The last argument false stops after the first occurrence.
  EXPECT_EQ(WStringReplace(r, u"-", u"+", false), 1);
  EXPECT_EQ(r, u"a+b-c");
  // An empty search text matches nothing. Otherwise it would match at every position.
  EXPECT_EQ(WStringReplace(r, u"", u"x"), 0);
  EXPECT_EQ(WStringReplace(r, u"b", u"bb"), 1);  // the replacement is not searched again
  EXPECT_EQ(r, u"a+bb-c");
  WString f = u"aXaXaX";
  // The X's stand at 1, 3 and 5. Starting from 2 removes the last two and leaves the first.
  EXPECT_EQ(WStringReplaceFrom(f, u"X", u"", 2), 2);
  EXPECT_EQ(f, u"aXaa");
  EXPECT_EQ(WStringReplaceFrom(f, u"X", u"", 99), 0);
  EXPECT_EQ(WStringReplaced(u"a.b.c", u".", u"::"), u"a::b::c");
  EXPECT_EQ(WStringReplaced(u"a.b.c", u".", u"::", 2), u"a.b::c");
  EXPECT_EQ(WStringReplaced(u"a.b", u"", u"::"), u"a.b");
  // The scan goes left to right and continues behind a match, so the third "a" has no partner
  // left.
  EXPECT_EQ(WStringReplaced(u"aaa", u"aa", u"b"), u"ba");  // occurrences do not overlap
  EXPECT_EQ(WStringReplaced(u"xaax", u"a", u""), u"xx");

  // A long text with many occurrences is rebuilt once, not moved per occurrence.
  WString longText;
  for (int i = 0; i < 200000; ++i) longText += u"ab";
  EXPECT_EQ(WStringReplace(longText, u"a", u"xyz"), 200000);
  // Every "ab" grows to "xyzb", and 200000 * 4 = 800000.
  EXPECT_EQ(longText.size(), 800000u);
  EXPECT_EQ(longText.substr(0, 8), u"xyzbxyzb");
  // The first "xyz" starts at 0, before the start position 4, so it stays and one fewer is
  // removed.
  EXPECT_EQ(WStringReplaceFrom(longText, u"xyz", u"", 4), 199999);
  EXPECT_EQ(longText.substr(0, 6), u"xyzbbb");
}

TEST(WStringHelpers, NumberParsing) {
  long v = -1;
  EXPECT_TRUE(WStringToLong(u"42", &v));
  EXPECT_EQ(v, 42);
  // Leading spaces and text behind the number are accepted.
  EXPECT_TRUE(WStringToLong(u"  -17xyz", &v));
  EXPECT_EQ(v, -17);
  EXPECT_TRUE(WStringToLong(u"ff", &v, 16));
  EXPECT_EQ(v, 255);
  // Base 0 lets the prefix choose the base, here 16.
  EXPECT_TRUE(WStringToLong(u"0x10", &v, 0));
  EXPECT_EQ(v, 16);
  EXPECT_FALSE(WStringToLong(u"abc", &v));
  // A failed parse still writes 0, so the earlier value does not survive.
  EXPECT_EQ(v, 0);
  // Out of the 32-bit range: clamped, and reported.
  EXPECT_FALSE(WStringToLong(u"99999999999999999999999", &v));
  EXPECT_EQ(v, INT32_MAX);
  // This number would fit a 64-bit long. It is refused all the same, so results agree wherever
  // long has another size.
  EXPECT_FALSE(WStringToLong(u"-3000000000", &v));
  EXPECT_EQ(v, INT32_MIN);
  // Number bases run from 2 to 36, so 99 is refused.
  EXPECT_FALSE(WStringToLong(u"12", &v, 99));

  double d = -1;
  EXPECT_TRUE(WStringToDouble(u"2.5", &d));
  EXPECT_EQ(d, 2.5);
  EXPECT_TRUE(WStringToDouble(u"-1e3", &d));
  EXPECT_EQ(d, -1000.0);
  EXPECT_FALSE(WStringToDouble(u"x", &d));
  // The 8-bit form: the longest prefix, hexadecimal texts, overflow as strtod.
  EXPECT_TRUE(StringToDouble("0x1.8p1", &d));
  // 0x1.8 is 1.5, and p1 doubles it.
  EXPECT_EQ(d, 3.0);
  EXPECT_TRUE(StringToDouble("2.5f", &d));
  EXPECT_EQ(d, 2.5);
  // Overflow counts as success here and yields infinity, whereas WStringToLong reports it as a
  // failure.
  EXPECT_TRUE(StringToDouble("1e999", &d));
  EXPECT_TRUE(std::isinf(d));
  EXPECT_FALSE(StringToDouble("", &d));
  EXPECT_FALSE(StringToDouble(nullptr, &d));
  EXPECT_EQ(d, 0.0);

  // ParseWFloat knows no exponent and no plus sign: "1e5" stops at the "e" and gives 1, and "+3"
  // stops at once and gives 0. A second point ends the number too.
  const struct {
    const char16_t* in;
    double out;
  } floats[] = {
      {u"3.25", 3.25}, {u"-0.5", -0.5}, {u"12", 12.0}, {u"1e5", 1.0}, {u".5", 0.5}, {u"-", 0.0},
      {u"abc", 0.0},   {u"+3", 0.0},    {u"7.", 7.0},  {u"1.2.3", 1.2},
  };
  for (const auto& f : floats) EXPECT_DOUBLE_EQ(ParseWFloat(f.in), f.out);
  EXPECT_EQ(ParseWFloat(nullptr), 0.0);
  // Many digits neither overflow nor lose the value.
  const WString longFraction = u"0." + WString(400, u'5');
  // 0.555... is 5/9. Gathering all 400 digits into one number before dividing would exceed a
  // double's range of about 1.8e308.
  EXPECT_DOUBLE_EQ(ParseWFloat(longFraction.c_str()), 5.0 / 9.0);
  const WString longInteger = WString(400, u'9');
  // Here the value itself is too large for a double, so infinity is the right result.
  EXPECT_TRUE(std::isinf(ParseWFloat(longInteger.c_str())));
}

TEST(WStringHelpers, SplittingKeepsInnerEmptyPiecesOnly) {
  const std::vector<WString> expected = {u"a", u"", u"b"};
  EXPECT_EQ(SplitWString(u"a;;b;", u';'), expected);
  EXPECT_EQ(SplitWString(u";a", u';'), (std::vector<WString>{u"", u"a"}));
  // The single delimiter closes one empty piece and opens none after it.
  EXPECT_EQ(SplitWString(u";", u';'), (std::vector<WString>{u""}));
  EXPECT_TRUE(SplitWString(u"", u';').empty());

  // The old entry shows that the pieces replace the vector's content and are not appended.
  std::vector<WString> pieces = {u"old"};
  SplitWCString(u"a;;b;", u';', pieces);
  EXPECT_EQ(pieces, expected);
  // A null text also clears the vector, unlike the assigning functions, which leave their target
  // alone.
  SplitWCString(nullptr, u';', pieces);
  EXPECT_TRUE(pieces.empty());

  std::vector<std::string> narrow = {"old"};
  SplitString("a;;b;", ';', narrow);
  EXPECT_EQ(narrow, (std::vector<std::string>{"a", "", "b"}));

  // Splits 8-bit text but delivers decoded wide pieces, so the two-byte letter arrives as one
  // unit.
  SplitUtf8String("\xC3\xA9,x", ',', pieces);
  EXPECT_EQ(pieces, (std::vector<WString>{u"\u00E9", u"x"}));
}

}  // namespace
