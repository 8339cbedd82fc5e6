// The natives of string and wstring, called through their records on
// values made in the test.

#include <gtest/gtest.h>

#include <string>

#include "BindingsFixture.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "support/LogCapture.h"

namespace {

using TUnary = void (*)(void*, const void*);
using TBinary = void (*)(void*, const void*, const void*);

// The step is fixed at 1. Kind 0 includes the end position, while the slice cases show kinds 1 and
// 2 leaving it out.
NrRange Range(int32_t start, int32_t end, int32_t kind = 0) { return NrRange{start, end, 1, kind}; }

std::string Slice(const std::string& text, NrRange range) {
  TScriptText value(text);
  TStringResult result;
  // The last argument picks among the natives that share a name: Index 0 reads one position, Index
  // 1 takes a range. The function type given here must match the chosen native, since the call
  // goes through it with raw pointers.
  NativeAt<void (*)(void*, const void*, const void*)>("string", "Index", 1)(result.Raw(), value.Raw(), &range);
  return result.Text();
}

// Whether the call failed the script with "rangecheck fail".
template <class F>
bool FailsRangeCheck(F&& call) {
  // The capture has to exist before the guarded call, or the message would be missed. Both signs
  // are required: a call that fails with another message does not count, nor does a logged message
  // from a call that ran through.
  TLogCapture log(LOG_ERROR);
  const bool ran = RunScriptGuarded(call);
  return !ran && log.Text().find("rangecheck fail") != std::string::npos;
}

// Negative positions have the length added: in "abc", -1 becomes 2 and -2 becomes 1, so -2..-1
// reads "bc". An end past the text is cut to it, and a start equal to the length gives an empty
// slice.
TEST(StringNatives, SlicesCountFromBothEnds) {
  const int32_t open = kRangeOpen;
  struct TCase {
    NrRange range;
    const char* expected;
  } const cases[] = {
      {Range(0, -1), "abc"},      {Range(0, -1, 1), "ab"},  {Range(1, open), "bc"}, {Range(open, 1), "ab"},
      {Range(2, 1), ""},          {Range(-2, -1), "bc"},    {Range(open, open), "abc"},
      {Range(open, -9), "abc"},   {Range(1, 99), "bc"},     {Range(3, open), ""},   {Range(0, 1, 2), "a"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.range.start) + ".." + std::to_string(test.range.end));
    EXPECT_EQ(Slice("abc", test.range), test.expected);
  }
  // A start still before the text after counting from the end.
  EXPECT_TRUE(FailsRangeCheck([] { Slice("abc", Range(-9, 1)); }));
}

// A written range is resolved like a read one and the replacement may differ in length. With kind
// 1, 0..-1 becomes 0 up to but not including 2, so "ab" makes way for "X" and "Xc" remains.
TEST(StringNatives, SliceWritesReplaceTheirPart) {
  const auto write = NativeAt<void (*)(void*, const void*, const void*)>("string", "Newindex", 1);
  struct TCase {
    NrRange range;
    const char* expected;
  } const cases[] = {
      {Range(1, 1), "aXc"}, {Range(kRangeOpen, 0), "Xbc"}, {Range(2, kRangeOpen), "abX"},
      {Range(kRangeOpen, kRangeOpen), "X"}, {Range(0, -1, 1), "Xc"},
  };
  for (const TCase& test : cases) {
    // The write changes its target, so each case starts from a new "abc".
    TScriptText text("abc"), repl("X");
    write(text.Raw(), &test.range, repl.Raw());
    EXPECT_EQ(text.Text(), test.expected);
  }
  // Writing is stricter than reading: 2..1 reads as an empty slice but fails as a write target.
  // The other two starts lie outside the text, 5 beyond its length of 3 and -9 at -6 after
  // counting from the end.
  for (const NrRange bad : {Range(2, 1), Range(5, kRangeOpen), Range(-9, kRangeOpen)}) {
    EXPECT_TRUE(FailsRangeCheck([&] {
      TScriptText text("abc"), repl("X");
      write(text.Raw(), &bad, repl.Raw());
    })) << bad.start << ".." << bad.end;
  }
}

// Reading or writing a byte needs a position from 0 to length - 1. Substring and Insert also
// accept the length itself, as the tests below show with 5 on a text of five bytes, so their first
// failing position is 6.
TEST(StringNatives, PositionsOutsideTheTextFailTheRangeCheck) {
  const auto index = NativeAt<int32_t (*)(const void*, int32_t)>("string", "Index", 0);
  const auto newindex = NativeAt<void (*)(void*, int32_t, int32_t)>("string", "Newindex", 0);
  const auto substring = NativeAt<void (*)(void*, const void*, int32_t, int32_t)>("string", "Substring");
  const auto insert = NativeAt<void (*)(void*, int32_t, const void*)>("string", "Insert");
  const auto remove = NativeAt<void (*)(void*, int32_t, int32_t)>("string", "Remove");
  const auto resize = NativeAt<void (*)(void*, int32_t)>("string", "Resize");
  TScriptText text("hello"), other("x");
  EXPECT_EQ(index(text.Raw(), 4), 'o');
  EXPECT_TRUE(FailsRangeCheck([&] { index(text.Raw(), 5); }));
  EXPECT_TRUE(FailsRangeCheck([&] { index(text.Raw(), -1); }));
  EXPECT_TRUE(FailsRangeCheck([&] { newindex(text.Raw(), 5, 'x'); }));
  EXPECT_TRUE(FailsRangeCheck([&] {
    TStringResult result;
    substring(result.Raw(), text.Raw(), 6, 1);
  }));
  EXPECT_TRUE(FailsRangeCheck([&] { insert(text.Raw(), 6, other.Raw()); }));
  EXPECT_TRUE(FailsRangeCheck([&] { remove(text.Raw(), -1, 1); }));
  EXPECT_TRUE(FailsRangeCheck([&] { resize(text.Raw(), -1); }));
  // The failed calls all worked on this one value, so this also proves that none of them changed
  // it before failing.
  EXPECT_EQ(text.Text(), "hello");
}

// Each step works on the result of the one before, so moving or removing one changes the expected
// text of those after it.
TEST(StringNatives, EditInPlace) {
  TScriptText text("hello"), other("XY");
  NativeAt<void (*)(void*, int32_t, int32_t)>("string", "Newindex", 0)(text.Raw(), 0, 'j');
  EXPECT_EQ(text.Text(), "jello");
  // Position 5 is the length of "jello", where an insert appends.
  NativeAt<void (*)(void*, int32_t, const void*)>("string", "Insert")(text.Raw(), 5, other.Raw());
  EXPECT_EQ(text.Text(), "jelloXY");
  // Five places are not there to remove from position 4, let alone 99: the count is cut to the
  // rest of the text and "oXY" goes.
  NativeAt<void (*)(void*, int32_t, int32_t)>("string", "Remove")(text.Raw(), 4, 99);
  EXPECT_EQ(text.Text(), "jell");
  NativeAt<void (*)(void*, int32_t)>("string", "Resize")(text.Raw(), 6);
  // Growing from 4 to 6 fills with zero bytes. The explicit length is needed because a std::string
  // made from the bare literal would end at the first zero.
  EXPECT_EQ(text.Text(), std::string("jell\0\0", 6));
  // The number is a character code and is appended as UTF-8. 0x20AC takes three bytes, which
  // brings the length from 6 to 9.
  NativeAt<void (*)(void*, int32_t)>("string", "AddAssign", 1)(text.Raw(), 0x20AC);
  EXPECT_EQ(text.Text(), std::string("jell\0\0\xE2\x82\xAC", 9));
  TScriptText byte("\xC3");
  // A byte is read sign-extended: 0xC3 is 195, and 195 - 256 is -61. The wide string does the
  // opposite and reads its units zero-extended.
  EXPECT_EQ((NativeAt<int32_t (*)(const void*, int32_t)>("string", "Index")(byte.Raw(), 0)), -61);
}

// In "abcabc" the letter c stands at 2 and 5. A forward search from 3 finds 5, and a backward
// search from 3 finds 2.
TEST(StringNatives, SearchesAndSubstrings) {
  const auto indexOf = NativeAt<int32_t (*)(const void*, const void*)>("string", "IndexOf", 0);
  const auto indexOfFrom = NativeAt<int32_t (*)(const void*, const void*, int32_t)>("string", "IndexOf", 1);
  const auto lastIndexOf = NativeAt<int32_t (*)(const void*, const void*)>("string", "LastIndexOf", 0);
  const auto lastFrom = NativeAt<int32_t (*)(const void*, const void*, int32_t)>("string", "LastIndexOf", 1);
  TScriptText text("abcabc"), c("c"), empty, abc("abc"), bc("bc");
  EXPECT_EQ(indexOfFrom(text.Raw(), c.Raw(), 3), 5);
  EXPECT_EQ(lastIndexOf(text.Raw(), c.Raw()), 5);
  EXPECT_EQ(lastFrom(text.Raw(), c.Raw(), 3), 2);
  // For a backward search, -1 stands for the end of the text. The forward search gives no such
  // meaning to -1 and reports no match.
  EXPECT_EQ(lastFrom(text.Raw(), c.Raw(), -1), 5);
  EXPECT_EQ(indexOf(abc.Raw(), empty.Raw()), 0);
  // A start beyond the length, here 7 against 6, is an ordinary miss with result -1 and not a
  // range check failure.
  EXPECT_EQ(indexOfFrom(text.Raw(), c.Raw(), 7), -1);
  EXPECT_EQ(indexOfFrom(text.Raw(), c.Raw(), -1), -1);
  // The empty string counts as contained, in line with IndexOf finding it at 0.
  EXPECT_EQ((NativeAt<uint8_t (*)(const void*, const void*)>("string", "Contains")(abc.Raw(), empty.Raw())), 1);
  EXPECT_EQ((NativeAt<uint8_t (*)(const void*, const void*)>("string", "EndsWith")(abc.Raw(), bc.Raw())), 1);
  EXPECT_EQ((NativeAt<uint8_t (*)(const void*, const void*)>("string", "StartsWith")(abc.Raw(), bc.Raw())), 0);
  const auto substring = NativeAt<void (*)(void*, const void*, int32_t, int32_t)>("string", "Substring");
  TScriptText hello("hello");
  TStringResult ell, ello, none;
  substring(ell.Raw(), hello.Raw(), 1, 3);
  // A length of -1 takes the rest of the text.
  substring(ello.Raw(), hello.Raw(), 1, -1);
  // Start 5 equals the length of "hello", which is allowed; the two bytes asked for are not there,
  // so the result is empty.
  substring(none.Raw(), hello.Raw(), 5, 2);
  EXPECT_EQ(ell.Text(), "ell");
  EXPECT_EQ(ello.Text(), "ello");
  EXPECT_EQ(none.Text(), "");
}

// The search goes on behind each match in the source text. Were replacements searched too, "a" to
// "aa" would not end, and "aaaa" with "aa" to "a" would shrink past "aa". An empty search string
// matches nowhere and leaves the text as it was.
TEST(StringNatives, ReplaceNeverSearchesItsReplacements) {
  const auto replace = NativeAt<void (*)(void*, const void*, const void*, const void*)>("string", "Replace");
  struct TCase {
    const char *text, *search, *repl, *expected;
  } const cases[] = {
      {"aaa", "a", "aa", "aaaaaa"}, {"abab", "ab", "", ""}, {"abc", "", "x", "abc"}, {"abcab", "ab", "X", "XcX"},
      {"aaaa", "aa", "a", "aa"},
  };
  for (const TCase& test : cases) {
    TScriptText text(test.text), search(test.search), repl(test.repl);
    TStringResult result;
    replace(result.Raw(), text.Raw(), search.Raw(), repl.Raw());
    EXPECT_EQ(result.Text(), test.expected) << test.text << " / " << test.search;
  }
}

TEST(StringNatives, ComparisonsAreUnsignedAndByLength) {
  const auto compare = [](const char* op, const char* a, const char* b) {
    TScriptText x(a), y(b);
    return NativeAt<uint8_t (*)(const void*, const void*)>("string", op)(x.Raw(), y.Raw());
  };
  EXPECT_EQ(compare("Ge", "b", "a"), 1);
  EXPECT_EQ(compare("Le", "ab", "abc"), 1);
  EXPECT_EQ(compare("Geq", "a", "a"), 1);
  // Read unsigned, \xC3 is 195 and sorts after 'a' at 97. As a signed char it would be -61 and the
  // order would turn round.
  EXPECT_EQ(compare("Le", "a", "\xC3"), 1);
  EXPECT_EQ(compare("Eq", "ab", "ab"), 1);
  EXPECT_EQ(compare("Neq", "ab", "abc"), 1);
  EXPECT_EQ(compare("Leq", "b", "a"), 0);
}

TEST(StringNatives, DigestsAndCodings) {
  // These names are looked up as property getters, the decoders below as methods; the two lookups
  // are separate, so a name has to go through the matching helper.
  const auto property = [](const char* name, const std::string& text) {
    TScriptText value(text);
    TStringResult result;
    GetterOf<TUnary>("string", name)(result.Raw(), value.Raw());
    return result.Text();
  };
  EXPECT_EQ(property("Sha1", "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(property("MD5", "abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(property("HexString", "\x01\xAB"), "01AB");
  // Case changes touch ASCII letters alone. The two bytes of the accented letter pass through
  // unchanged, which keeps the UTF-8 intact.
  EXPECT_EQ(property("Uppercased", "abc-\xC3\xA9"), "ABC-\xC3\xA9");
  EXPECT_EQ(property("Lowercased", "ABC"), "abc");
  const auto decode = [](const char* name, const std::string& text) {
    TScriptText value(text);
    TStringResult result;
    NativeAt<TUnary>("string", name)(result.Raw(), value.Raw());
    return result.Text();
  };
  EXPECT_EQ(decode("FromHexString", "4A"), "J");
  // Decoding accepts upper-case digits, the form that HexString writes. Lower-case digits and an
  // odd number of digits give an empty string, not a partial result.
  EXPECT_EQ(decode("FromHexString", "4a"), "");
  EXPECT_EQ(decode("FromHexString", "4A5"), "");
  // Decoding ends at the first '=' and ignores what follows. Padding is optional, so "YQ" is
  // enough for "a", but a lone "Y" holds six bits, too few for one byte.
  EXPECT_EQ(decode("FromBase64", "YWJj=ZZZZ"), "abc");
  EXPECT_EQ(decode("FromBase64", "YQ"), "a");
  EXPECT_EQ(decode("FromBase64", "Y"), "");
  // Base64 and back, for all 256 byte values, at every length remainder.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  // Base64 works on groups of three bytes. The lengths 256, 255 and 254 leave remainders of 1, 0
  // and 2, so each form of the last group occurs.
  for (size_t cut : {256u, 255u, 254u}) {
    const std::string part = bytes.substr(0, cut);
    EXPECT_EQ(decode("FromBase64", property("Base64", part)), part) << cut;
  }
  TScriptText text("abc");
  // Both sides are char pointers, and EXPECT_EQ compares their addresses: the property must point
  // at the value's own bytes, not at a copy.
  EXPECT_EQ(static_cast<const char*>(GetterOf<void* (*)(const void*)>("string", "IntPtr")(text.Raw())),
            ScriptStringView(text.Raw()).data());
  EXPECT_EQ(GetterOf<int32_t (*)(const void*)>("string", "Len")(text.Raw()), 3);
  NrRange range{};
  GetterOf<void (*)(void*, const void*)>("string", "Range")(&range, text.Raw());
  EXPECT_EQ(range.start, 0);
  // The end is inclusive with kind 0, so three bytes give 0..2.
  EXPECT_EQ(range.end, 2);
  EXPECT_EQ(range.kind, 0);
}

TEST(StringNatives, ConcatenationAndCopies) {
  TScriptText a("ab"), b("cd");
  TStringResult joined, withChar, copy, reversed;
  NativeAt<TBinary>("string", "Add", 0)(joined.Raw(), a.Raw(), b.Raw());
  // The second Add takes a character code. 0xE9 is encoded as UTF-8 and adds two bytes.
  NativeAt<void (*)(void*, const void*, int32_t)>("string", "Add", 1)(withChar.Raw(), a.Raw(), 0xE9);
  NativeAt<TUnary>("string", "Clone")(copy.Raw(), a.Raw());
  NativeAt<TUnary>("string", "Reverse")(reversed.Raw(), b.Raw());
  EXPECT_EQ(joined.Text(), "abcd");
  EXPECT_EQ(withChar.Text(), "ab\xC3\xA9");
  EXPECT_EQ(copy.Text(), "ab");
  EXPECT_EQ(reversed.Text(), "dc");
  NativeAt<void (*)(void*, const void*)>("string", "Assign")(a.Raw(), b.Raw());
  // Assigning a value to itself must not release the text before it is copied; "cd" has to
  // survive.
  NativeAt<void (*)(void*, const void*)>("string", "Assign")(a.Raw(), a.Raw());
  EXPECT_EQ(a.Text(), "cd");
}

// [SECTION] wstring
TEST(WideStringNatives, UnitsReadZeroExtendedAndPositionsAreChecked) {
  TWideText text(u"a\uFFFFc");
  const auto index = NativeAt<int32_t (*)(const void*, int32_t)>("wstring", "Index", 0);
  // The largest unit must come back as 65535. Sign extension would turn it into -1.
  EXPECT_EQ(index(text.Raw(), 1), 65535);
  EXPECT_TRUE(FailsRangeCheck([&] { index(text.Raw(), 3); }));
  EXPECT_TRUE(FailsRangeCheck([&] { index(text.Raw(), -1); }));
  const auto newindex = NativeAt<void (*)(void*, int32_t, int32_t)>("wstring", "Newindex", 0);
  EXPECT_TRUE(FailsRangeCheck([&] { newindex(text.Raw(), 3, 'x'); }));
  newindex(text.Raw(), 0, 0x120041);  // the low 16 bits
  EXPECT_EQ(text.Units(), u"\x0041\uFFFFc");
  EXPECT_EQ(GetterOf<int32_t (*)(const void*)>("wstring", "Len")(text.Raw()), 3);
}

TEST(WideStringNatives, SearchSliceReplaceAndConvert) {
  TWideText text(u"h\u00E9llo w\u00F6rld"), search(u"l"), repl(u"L");
  TWideText result;
  // Result storage is emptied of its default value before a native fills it. TWideText starts with
  // a live value, so each wide result below gets this step first.
  WStringCleanUpValue(result.Raw());
  NativeAt<void (*)(void*, const void*, const void*, const void*)>("wstring", "Replace")(result.Raw(), text.Raw(),
                                                                                          search.Raw(), repl.Raw());
  EXPECT_EQ(result.Units(), u"h\u00E9LLo w\u00F6rLd");
  // The eleven units have l at 2, 3 and 9, so the last match is 9.
  EXPECT_EQ((NativeAt<int32_t (*)(const void*, const void*)>("wstring", "LastIndexOf")(text.Raw(), search.Raw())), 9);
  // With length 11, -2 and -1 become 9 and 10, the final two units.
  const NrRange last{-2, -1, 1, 0};
  TWideText tail;
  WStringCleanUpValue(tail.Raw());
  NativeAt<void (*)(void*, const void*, const void*)>("wstring", "Index", 1)(tail.Raw(), text.Raw(), &last);
  EXPECT_EQ(tail.Units(), u"ld");
  TStringResult utf8;
  NativeAt<void (*)(void*, const void*)>("wstring", "ToString")(utf8.Raw(), text.Raw());
  EXPECT_EQ(utf8.Text(), "h\xC3\xA9llo w\xC3\xB6rld");
  TScriptText source("\xE2\x82\xAC!");
  TWideText wide;
  WStringCleanUpValue(wide.Raw());
  // Init 1 decodes a UTF-8 string: the three bytes of the euro sign become one unit, followed by
  // the '!'.
  NativeAt<void (*)(void*, const void*)>("wstring", "Init", 1)(wide.Raw(), source.Raw());
  EXPECT_EQ(wide.Units(), u"\u20AC!");
  TWideText upper;
  WStringCleanUpValue(upper.Raw());
  GetterOf<void (*)(void*, const void*)>("wstring", "Uppercased")(upper.Raw(), text.Raw());
  EXPECT_EQ(upper.Units(), u"H\u00E9LLO W\u00F6RLD");  // towupper in the C locale: ASCII only
  TWideText a(u"ab"), b(u"abc");
  EXPECT_EQ((NativeAt<uint8_t (*)(const void*, const void*)>("wstring", "Le")(a.Raw(), b.Raw())), 1);
  EXPECT_EQ((NativeAt<uint8_t (*)(const void*, const void*)>("wstring", "Eq")(a.Raw(), a.Raw())), 1);
}

TEST(WideStringNatives, GrowPastTheInlineUnits) {
  TWideText text(u"abc");
  // Adds the units 'x' to 'x' + 4, which are x, y, z, { and |, so the text grows one unit at a
  // time from 3 to 8.
  for (int i = 0; i < 5; ++i) NativeAt<void (*)(void*, int32_t)>("wstring", "AddAssign", 2)(text.Raw(), 'x' + i);
  EXPECT_EQ(text.Units(), u"abcxyz{|");
  TWideText copy;
  WStringCleanUpValue(copy.Raw());
  // The clone function fills storage whose old value was cleaned up, while the assign function
  // right after it writes over a live value.
  FindRuntimeClass("wstring")->cloneFn(copy.Raw(), text.Raw());
  FindRuntimeClass("wstring")->assignFn(text.Raw(), copy.Raw());
  EXPECT_EQ(text.Units(), copy.Units());
  TScriptText tail("\xC3\xA9");
  // This AddAssign takes a UTF-8 string, so the two bytes of the accented letter arrive as a
  // single unit.
  NativeAt<void (*)(void*, const void*)>("wstring", "AddAssign", 1)(copy.Raw(), tail.Raw());
  EXPECT_EQ(copy.Units(), u"abcxyz{|\u00E9");
}

}  // namespace
