// Tests of the Unicode utf8 module: code-point functions and patterns, and
// the results of luautf8 0.1.5 (its documentation and its test suite) that
// scripts ported from other engines rely on.

#include <initializer_list>
#include <string>

#include "LuaTestSupport.h"

using namespace lua_test;

namespace {

// A call and the values it should return, both Lua expression lists ("" is
// no value at all).
struct TCase {
  const char* call;
  // ExpectCases pastes this as Lua expressions too, while ExpectErrors takes it as plain text that
  // the error message must contain.
  const char* expected;
};

class LuaUtf8Test : public TLuaTest {
 protected:
  // Builds one chunk per case that packs both lists and compares them by count and then value by
  // value. table.pack records the count in n, so "nil" (n is 1) and "" (n is 0) are different
  // expectations, and a missing or extra result fails the case. A failed case does not stop the
  // ones after it.
  void ExpectCases(std::initializer_list<TCase> cases) {
    for (const TCase& c : cases) {
      // The call is the last argument of table.pack, so all its results are kept. The level 0
      // given to error leaves the chunk position out of the message.
      const std::string chunk = std::string("local got = table.pack(") + c.call + ")\n" +
                                "local want = table.pack(" + c.expected + ")\n" + R"lua(
        local function show(t)
          local parts = {}
          for i = 1, t.n do
            parts[i] = type(t[i]) == "string" and ("%q"):format(t[i]) or tostring(t[i])
          end
          return "(" .. table.concat(parts, ", ") .. ")"
        end
        local same = got.n == want.n
        for i = 1, got.n do same = same and got[i] == want[i] end
        if not same then error("got " .. show(got) .. ", expected " .. show(want), 0) end
      )lua";
      EXPECT_TRUE(Run(chunk)) << c.call << "\n  -> " << error();
    }
  }
  // The assignment lets any expression stand as a statement. A chunk that fails to compile also
  // counts as an error here, so the expected text has to be specific enough to tell the two apart.
  void ExpectErrors(std::initializer_list<TCase> cases) {
    for (const TCase& c : cases) ExpectError(std::string("local r = ") + c.call, c.expected);
  }
};

// One pass over the functions with small inputs. In "你好world" the first two characters take 3
// bytes each, so the third starts at byte 7 and is w (119). For widthindex the same two characters
// cover columns 1-2 and 3-4, so column 4 is the second column of character 2, which is 2 wide. In
// the escape text %123 and %u{65} are decimal and %x41 is hexadecimal, which gives "{", "A" and
// "A". clean turns the run of two bad bytes into a single U+FFFD.
TEST_F(LuaUtf8Test, CodePointFunctions) {
  Expect(R"lua(
    assert(utf8.sub("äöü", 2, 2) == "ö" and utf8.sub("äöü", -1) == "ü" and utf8.sub("äöü", 4) == "")
    assert(utf8.len("äöü") == 3 and utf8.len("\xff") == nil)
    assert(select(2, utf8.len("a\xffb")) == 2)
    assert(utf8.byte("äb", 1, -1) == 228 and select(2, utf8.byte("äb", 1, -1)) == 98)
    assert(utf8.char(228, 0x20AC) == "ä€" and utf8.codepoint("€") == 0x20AC)
    assert(utf8.reverse("aäb") == "bäa")
    assert(utf8.upper("äöü x") == "ÄÖÜ X")
    assert(utf8.lower("ÄÖÜ") == "äöü" and utf8.title("é") == "É" and utf8.fold("Ä") == "ä")
    assert(utf8.upper(0x61) == 0x41)
    assert(utf8.ncasecmp("Hello", "hELLO") == 0 and utf8.ncasecmp("abc", "DEF") == -1)
    assert(utf8.escape("%123%x{20AC}%x41%u{65}%%") == "{€AA%")
    assert(utf8.charpos("你好world", 3) == 7 and select(2, utf8.charpos("你好world", 3)) == 119)
    assert(utf8.next("你好", 1) == 4)
    assert(utf8.insert("你好", 2, "!") == "你!好" and utf8.insert("ab", "c") == "abc")
    assert(utf8.remove("你好world") == "你好worl" and utf8.remove("你好world", 2, 3) == "你orld")
    assert(utf8.width("你好") == 4 and utf8.width("hello") == 5)
    local idx, offset, width = utf8.widthindex("你好world", 4)
    assert(idx == 2 and offset == 2 and width == 2)
    assert(utf8.isvalid("你好") and not utf8.isvalid("\xff\xfe"))
    local clean, valid = utf8.clean("a\xff\xfeb")
    assert(clean == "a\u{FFFD}b" and valid == false)
    assert(utf8.invalidoffset("你好\xffworld") == 7 and utf8.invalidoffset("ok") == nil)
    assert(utf8.offset("äb", 2) == 3 and utf8.codepoint("\u{7FFFFFFF}", 1, 1, true) == 0x7FFFFFFF)
    local n = 0 for p, c in utf8.codes("äb") do n = n + 1 end assert(n == 2)
    assert(("ä"):match(utf8.charpattern) == "ä")
  )lua");
  // The same code point is accepted in the chunk above, where the fourth argument turns lax on.
  // Without it, values beyond Unicode's range raise.
  ExpectError(R"lua(utf8.codepoint("\u{7FFFFFFF}"))lua", "invalid UTF-8 code");
}

// Positions count characters, not bytes: in "aäb" the b is found at 3 although it is the fourth
// byte, and "()" captures on the same scale. gsub takes a string, a function or a table as
// replacement, and a match without an entry in the table stays as it was, so "a b" with {a = "x"}
// becomes "x b".
TEST_F(LuaUtf8Test, PatternsOverCodePoints) {
  Expect(R"lua(
    assert(utf8.find("aäb", "b") == 3)
    local s, e = utf8.find("xüberx", "über") assert(s == 2 and e == 5)
    assert(utf8.match("Grüße Welt", "%a+") == "Grüße")
    assert(utf8.match("ÄÖ ab", "%u+") == "ÄÖ" and utf8.match("ÄÖ ab", "%l+") == "ab")
    assert(utf8.match("x١٢٣", "%d+") == "١٢٣")
    assert(utf8.match("a b", "()b") == 3)
    assert(utf8.match("[äöü]", "%[(.-)%]") == "äöü")
    assert(utf8.find("ää", "[ä-ö]") == 1)
    local words = {} for w in utf8.gmatch("eins zwei drei", "%a+") do words[#words + 1] = w end
    assert(#words == 3 and words[3] == "drei")
    local r, n = utf8.gsub("häh", "ä", "a") assert(r == "hah" and n == 1)
    assert(utf8.gsub("abc", "%w", "%0%0") == "aabbcc")
    assert(utf8.gsub("über", "(ü)(b)", "%2%1") == "büer")
    assert(utf8.gsub("a b", "%w", function(c) return c:upper() end) == "A B")
    assert(utf8.gsub("a b", "%w", {a = "x"}) == "x b")
    assert(utf8.gsub("(x)", "%b()", "") == "")
    assert(utf8.gsub("THE (quick) fox", "%f[%a]%a+", "W") == "W (W) W")
    assert(utf8.find("a.b", ".", 1, true) == 2)
  )lua");
  ExpectError(R"lua(utf8.find("a", "[a"))lua", "malformed pattern (missing ']')");
  ExpectError(R"lua(utf8.gsub("a", "a", "%2"))lua", "invalid capture index %2");
  // An error raised in the replacement function has to pass through gsub to the caller with its
  // message.
  ExpectError(R"lua(utf8.gsub("a", "a", function() error("inside") end))lua", "inside");
}

// Index 0 and no index append; a negative index counts characters from the
// end, so -1 inserts before the last one.
TEST_F(LuaUtf8Test, InsertCountsLikeLuautf8) {
  // The case with "你好" shows that -1 lands on a character boundary: the mark goes between the two
  // 3-byte characters, not before the last byte.
  ExpectCases({
      {R"(utf8.insert("abcdef", "..."))", R"("abcdef...")"},
      {R"(utf8.insert("abcdef", 0, "..."))", R"("abcdef...")"},
      {R"(utf8.insert("abcdef", 1, "..."))", R"("...abcdef")"},
      {R"(utf8.insert("abcdef", 3, "..."))", R"("ab...cdef")"},
      {R"(utf8.insert("abcdef", 6, "..."))", R"("abcde...f")"},
      {R"(utf8.insert("abcdef", 7, "..."))", R"("abcdef...")"},
      {R"(utf8.insert("abcdef", -1, "..."))", R"("abcde...f")"},
      {R"(utf8.insert("abcdef", -3, "..."))", R"("abc...def")"},
      {R"(utf8.insert("abcdef", -6, "..."))", R"("...abcdef")"},
      {R"(utf8.insert("你好", -1, "!"))", R"("你!好")"},
      {R"(utf8.insert("", 0, "x"))", R"("x")"},
  });
  // For six characters the lowest accepted index is -6 and the highest is 7, which appends. One
  // step further on either side raises instead of being clamped to the end.
  ExpectErrors({
      {R"(utf8.insert("abcdef", 8, "..."))", "invalid index"},
      {R"(utf8.insert("abcdef", -7, "..."))", "invalid index"},
  });
}

// "a\u{ff}bc" is 5 bytes: a at 1, ÿ at 2-3, b at 4, c at 5.
TEST_F(LuaUtf8Test, CharposAndNextEndBeforeTheFirstAndAfterTheLast) {
  // With one number charpos counts characters: 3 is b, which starts at byte 4, and -3 is ÿ. With
  // two numbers the first is a byte position and the second a number of steps: from 6, one past
  // the end, three steps back pass c and b and reach ÿ at byte 2. Running off either end returns
  // no values, and the loops below depend on that to stop.
  ExpectCases({
      {R"(utf8.charpos("a\u{ff}bc"))", "1, 97"},
      {R"(utf8.charpos("a\u{ff}bc", 0))", "1, 97"},
      {R"(utf8.charpos("a\u{ff}bc", 2))", "2, 255"},
      {R"(utf8.charpos("a\u{ff}bc", 3))", "4, 98"},
      {R"(utf8.charpos("a\u{ff}bc", 4))", "5, 99"},
      {R"(utf8.charpos("a\u{ff}bc", 5))", ""},
      {R"(utf8.charpos("a\u{ff}bc", -1))", "5, 99"},
      {R"(utf8.charpos("a\u{ff}bc", -3))", "2, 255"},
      {R"(utf8.charpos("a\u{ff}bc", -4))", "1, 97"},
      {R"(utf8.charpos("a\u{ff}bc", -5))", ""},
      {R"(utf8.charpos("a\u{ff}bc", -6))", ""},
      // From inside ÿ (its second byte): that character is the first step back.
      {R"(utf8.charpos("a\u{ff}bc", 3, -1))", "2, 255"},
      {R"(utf8.charpos("a\u{ff}bc", 3, 0))", "2, 255"},
      {R"(utf8.charpos("a\u{ff}bc", 3, 1))", "4, 98"},
      {R"(utf8.charpos("a\u{ff}bc", 6, -3))", "2, 255"},
      {R"(utf8.charpos("a\u{ff}bc", 6, -4))", "1, 97"},
      {R"(utf8.charpos("a\u{ff}bc", 6, -5))", ""},
      {R"(utf8.charpos("a\u{ff}bc", 1, -1))", ""},
      {R"(utf8.next("你好"))", "1, 20320"},
      {R"(utf8.next("你好", 1))", "4, 22909"},
      {R"(utf8.next("你好", 4))", ""},
      {R"(utf8.next("你好", 4, -1))", "1, 20320"},
      {R"(utf8.next("你好", 1, -1))", ""},
  });
  // Loops that step until nil end, in both directions.
  Expect(R"lua(
    local s, back, forth = "a\u{ff}bc", {}, {}
    local p = #s + 1
    while true do
      p = utf8.charpos(s, p, -1)
      if not p then break end
      back[#back + 1] = p
    end
    assert(table.concat(back, " ") == "5 4 2 1", table.concat(back, " "))
    for pos in utf8.next, s do forth[#forth + 1] = pos end
    assert(table.concat(forth, " ") == "1 2 4 5", table.concat(forth, " "))
  )lua");
}

// For ASCII every class is Lua's own (string's %p takes the symbols
// $ + < = > ^ ` | ~ too), and escaping with %p makes any text a literal
// pattern.
TEST_F(LuaUtf8Test, AsciiClassesAreThoseOfLuaStrings) {
  // Runs string.find and utf8.find side by side for ten classes, each in its lower and its negated
  // upper form, alone and inside a set, over all 128 ASCII codes. In the replacement "%%%0" the
  // first pair is a literal percent sign and %0 is the match, so each punctuation character gets a
  // percent sign before it. The escaped text is then found at 3, right after "ab".
  Expect(R"lua(
    for _, class in ipairs{"a", "c", "d", "g", "l", "p", "s", "u", "w", "x"} do
      for _, cl in ipairs{"%" .. class, "%" .. class:upper()} do
        for code = 0, 127 do
          local ch = string.char(code)
          assert((string.find(ch, cl) ~= nil) == (utf8.find(ch, cl) ~= nil), cl .. " " .. code)
          local set = "[" .. cl .. "]"
          assert((string.find(ch, set) ~= nil) == (utf8.find(ch, set) ~= nil), set .. " " .. code)
        end
      end
    end
    assert(utf8.gsub("x^[]+$", "%p", "%%%0") == "x%^%[%]%+%$")
    local magic = "^$()%.[]*+-?`|~<=>"
    local literal = utf8.gsub(magic, "%p", "%%%0")
    assert(utf8.find("ab" .. magic .. "c", literal) == 3)
    assert(select(2, utf8.gsub("$+<=>^`|~", "%p", "")) == 9 and utf8.gsub("$+<=>^`|~", "%P", "") == "$+<=>^`|~")
  )lua");
}

// The frontier cases rest on both ends of the text counting as the NUL character. "%f[^%z]"
// matches at 1 in "a" because NUL lies before it, and being empty it ends at 0. "%f[%z]" matches
// in "aba" only at 4, past the end. With "[%l%z]" the start and all the letters are in the set, so
// there is no place where the text enters it, and the result is nil.
TEST_F(LuaUtf8Test, PercentZIsTheNulCharacter) {
  ExpectCases({
      {R"(utf8.find("a\0b", "%z"))", "2, 2"},
      {R"(utf8.find("zZ", "%z"))", "nil"},
      {R"(utf8.gsub("a\0b\0", "%Z", ""))", R"("\0\0", 2)"},
      {R"(utf8.match("ab\0", "[%z]"))", R"("\0")"},
      {R"(utf8.match("\0\0a", "[^%z]"))", R"("a")"},
      {R"(utf8.find("a", "%f[^%z]"))", "1, 0"},
      {R"(utf8.find("aba", "%f[a%z]"))", "3, 2"},
      {R"(utf8.find("aba", "%f[%z]"))", "4, 3"},
      {R"(utf8.find("aba", "%f[%l%z]"))", "nil"},
      {R"(utf8.find("aba", "%f[^%l%z]"))", "nil"},
  });
}

// Classes beyond ASCII follow luautf8's Unicode properties: %a Alphabetic
// (with vowel signs and Roman numerals), %l and %u Lowercase and
// Uppercase, %s White_Space, %c controls and formats, %w letters and all
// numbers, %x Hex_Digit (the fullwidth digits too).
TEST_F(LuaUtf8Test, UnicodeClassesFollowLuautf8) {
  ExpectCases({
      {R"(utf8.match("x\u{FF10}\u{FF21}\u{FF46}g", "%x+"))", R"("\u{FF10}\u{FF21}\u{FF46}")"},
      {R"(utf8.match("\u{FF10}g", "%X"))", R"("g")"},
      {R"(utf8.find("\u{661}", "%x"))", "nil"},
      {R"(utf8.find("\u{661}", "%d"))", "1, 1"},
      {R"(utf8.match("\u{915}\u{93E}\u{216B}!", "%a+"))", R"("\u{915}\u{93E}\u{216B}")"},
      {R"(utf8.match("\u{AA}\u{2B0}A", "%l+"))", R"("\u{AA}\u{2B0}")"},
      {R"(utf8.match("\u{24B6}a", "%u+"))", R"("\u{24B6}")"},
      {R"(utf8.match("x\u{85}\u{3000}\u{A0}y", "%s+"))", R"("\u{85}\u{3000}\u{A0}")"},
      {R"(utf8.match("a\u{200B}\u{61C}b", "%c+"))", R"("\u{200B}\u{61C}")"},
      {R"(utf8.match("\u{BD}\u{B2}7x", "%w+"))", R"("\u{BD}\u{B2}7x")"},
      {R"(utf8.match(" \u{301}a\u{3000}", "%g+"))", R"("\u{301}a")"},
      {R"(utf8.match("\u{A9}", "%p"))", "nil"},
  });
}

// Without lax a combining mark stays behind its character and invalid
// UTF-8 raises; with lax the characters turn one by one.
TEST_F(LuaUtf8Test, ReverseKeepsCombiningMarksWithTheirCharacter) {
  // In the first case U+094D belongs to U+0938 and U+0947 to U+0924, so six code points form four
  // groups, and the groups change places while each keeps its inner order. With lax the same text
  // turns code point by code point. The encoded surrogate in the last case still moves as one unit
  // of three bytes.
  ExpectCases({
      {R"(utf8.reverse("\u{928}\u{92E}\u{938}\u{94D}\u{924}\u{947}"))",
       R"("\u{924}\u{947}\u{938}\u{94D}\u{92E}\u{928}")"},
      {R"(utf8.reverse("e\u{301}a"))", R"("ae\u{301}")"},
      {R"(utf8.reverse("\u{928}\u{92E}\u{938}\u{94D}\u{924}\u{947} ", true))",
       R"(" \u{947}\u{924}\u{94D}\u{938}\u{92E}\u{928}")"},
      {R"(utf8.reverse("\0\1\2\3"))", R"("\3\2\1\0")"},
      {R"(utf8.reverse(""))", R"("")"},
      // A mark with no character before it is kept, at the end.
      {R"(utf8.reverse("\u{301}ab"))", R"("ba\u{301}")"},
      {R"(utf8.reverse("\xED\xA0\x80a", true))", R"("a\xED\xA0\x80")"},
  });
  // Both a surrogate built with escape and a stray byte count as invalid when lax is not given.
  ExpectErrors({
      {R"(utf8.reverse(utf8.escape("%xD800")))", "invalid UTF-8 code"},
      {R"(utf8.reverse("a\xffb"))", "invalid UTF-8 code"},
  });
}

// Without lax the result is nil and the byte position of the first bad sequence. With lax,
// "\xff\xfea" counts 3, one for each byte, but "\234\128\97" counts 2, so a sequence that is cut
// off is not counted byte by byte. The range is given in bytes: "a€b" from byte 2 leaves two
// characters.
TEST_F(LuaUtf8Test, LaxLengthCountsMalformedBytes) {
  ExpectCases({
      {R"(utf8.len("\234\128\97", nil, nil, true))", "2"},
      {R"(utf8.len("\234\128\97"))", "nil, 1"},
      {R"(utf8.len("\240\128\128\128\128"))", "nil, 1"},
      {R"(utf8.len("\xff\xfea", 1, -1, true))", "3"},
      {R"(utf8.len("a\u{20AC}b", 2, -1, true))", "2"},
      {R"(utf8.len(utf8.escape("%xD800"), 1, -1, true))", "1"},
  });
}

// luautf8 0.1.5's width(s [, ambi_is_double [, default_width]]): wide and
// fullwidth 2, ambiguous 1 or 2, marks and default ignorables
// default_width, everything else (controls too) 1.
TEST_F(LuaUtf8Test, WidthsOfEastAsianAmbiguousAndControlCharacters) {
  // Three ambiguous characters at 2 each make 6. The Devanagari text has four letters at 1, two
  // marks at 0 and a control character at 1, so 5. A number is taken as one code point, so 65313
  // is the fullwidth A. In "ab¡cd" column 4 is c while the ambiguous sign is narrow, but when it
  // is double it covers columns 3 and 4, and the offset tells which half was hit. Column 7 of
  // "abcdef" lies past the text and gives only the index 7.
  ExpectCases({
      {R"(utf8.width("\u{a1}"))", "1"},
      {R"(utf8.width("\u{a1}", 2))", "2"},
      {R"(utf8.width("\u{a1}", true))", "2"},
      {R"(utf8.width(0xA1, true))", "2"},
      {R"(utf8.width("\u{a7}\u{b0}\u{3b1}", true))", "6"},
      {R"(utf8.width("\2"))", "1"},
      {R"(utf8.width("a\tb\127"))", "4"},
      {R"(utf8.width("\u{928}\u{92E}\u{938}\u{94D}\u{924}\u{947}\2"))", "5"},
      {R"(utf8.width("\u{61C}"))", "0"},
      {R"(utf8.width("\u{200B}", false, 4))", "4"},
      {R"(utf8.width("e\u{301}", nil, 1))", "2"},
      {R"(utf8.width("\u{FF21}"))", "2"},
      {R"(utf8.width(65313))", "2"},
      {R"(utf8.width("你好world"))", "9"},
      {R"(utf8.width("\u{1F600}"))", "2"},
      {R"(utf8.widthindex("ab\u{a1}cd", 4))", "4, 1, 1"},
      {R"(utf8.widthindex("ab\u{a1}cd", 4, true))", "3, 2, 2"},
      {R"(utf8.widthindex("ab\u{a1}cd", 3, true))", "3, 1, 2"},
      {R"(utf8.widthindex("abcdef", 7))", "7"},
  });
  // An explicit nil is refused as the text, although the optional arguments accept nil. upper
  // refuses a table with the same wording as width.
  ExpectErrors({
      {"utf8.width(true)", "number/string expected, got boolean"},
      {"utf8.width(nil)", "number/string expected, got nil"},
      {"utf8.upper({})", "number/string expected, got table"},
  });
}

// A run of bad bytes gets one replacement, not one per byte, and an empty replacement removes the
// run. The second result tells whether the text was valid to begin with.
TEST_F(LuaUtf8Test, CleanChecksItsReplacement) {
  ExpectCases({
      {R"(utf8.clean("a\xff\xfeb", "?"))", R"("a?b", false)"},
      {R"(utf8.clean("a\xffb", ""))", R"("ab", false)"},
      {R"(utf8.clean("ok", "\u{2026}"))", R"("ok", true)"},
  });
  // The replacement is checked even when the text has nothing to replace, as "abc" shows.
  ExpectErrors({
      {R"(utf8.clean("abc", "\255"))", "replacement string must be valid UTF-8"},
      {R"(utf8.clean("a\xffb", utf8.escape("%xD800")))", "replacement string must be valid UTF-8"},
  });
}

// One code point to one: UnicodeData's simple mappings for lower, upper and
// title, CaseFolding's C and S entries for fold and ncasecmp.
TEST_F(LuaUtf8Test, CaseMappingIsOneToOne) {
  // ß has no single uppercase character, so upper and title leave it alone, while the capital
  // U+1E9E does lower to ß. Sigma and final sigma fold to the same letter and the Kelvin sign
  // folds to k. Cherokee folds the other way, from the small U+AB70 to the capital U+13A0. U+0130
  // has no C or S entry and stays, so it compares greater than i. A number as input gives a number
  // back.
  ExpectCases({
      {R"(utf8.upper("\u{DF}"))", R"("\u{DF}")"},
      {R"(utf8.upper(0xDF))", "0xDF"},
      {R"(utf8.title("\u{DF}"))", R"("\u{DF}")"},
      {R"(utf8.lower("\u{1E9E}"))", R"("\u{DF}")"},
      {R"(utf8.upper("stra\u{DF}e"))", R"("STRA\u{DF}E")"},
      {R"(utf8.fold("\u{130}"))", R"("\u{130}")"},
      {R"(utf8.fold("\u{1E9E}"))", R"("\u{DF}")"},
      {R"(utf8.fold("\u{3A3}\u{3C2}\u{212A}"))", R"("\u{3C3}\u{3C3}k")"},
      {R"(utf8.fold("\u{AB70}"))", R"("\u{13A0}")"},
      {R"(utf8.fold(0x13A0))", "0x13A0"},
      {R"(utf8.ncasecmp("\u{AB70}", "\u{13A0}"))", "0"},
      {R"(utf8.ncasecmp("\u{130}", "i"))", "1"},
  });
}

TEST_F(LuaUtf8Test, EscapeFormsAndErrors) {
  // Digits without a letter and after u are decimal, those after x are hexadecimal, and braces are
  // optional: %xabc and %x{ABC} both give 2748. The letter may be upper or lower case. Before
  // other characters, or when no digits follow, the percent sign just drops out, so %d is d (100)
  // and a lone %x is x.
  ExpectCases({
      {R"(utf8.byte(utf8.escape("%123%xabc%x{ABC}%d%u{456}"), 1, -1))", "123, 2748, 2748, 100, 456"},
      {R"(utf8.escape("%%123%?%d%%u"))", R"("%123?d%u")"},
      {R"(utf8.escape("%u{8364}%U8364%X41%x{20ac}"))", R"("\u{20AC}\u{20AC}A\u{20AC}")"},
      {R"(utf8.escape("%x"))", R"("x")"},
      {R"(utf8.escape("%\u{E9}"))", R"("\u{E9}")"},
  });
  // Inside braces each character must be a digit of the form's base: a is refused in a decimal
  // escape and x in a hexadecimal one.
  ExpectErrors({
      {R"(utf8.escape("%{1a1}"))", "invalid escape 'a'"},
      {R"(utf8.escape("%x{xyz}"))", "invalid escape 'x'"},
  });
}

// Where Lua 5.4's string rules differ from those luautf8 0.1.5 keeps, the
// library follows Lua 5.4, as string does.
TEST_F(LuaUtf8Test, FindAndGsubFollowLuaStrings) {
  // Compares with string itself instead of fixed results. A start of -10 in six characters is
  // clamped to the first one, so "b." is found at 2-3. The patterns that can match nothing check
  // that no empty match is taken right where the last match ended: "b*" on "abc" gives "-a-c-"
  // with three replacements. The texts are ASCII, so byte and character positions agree.
  Expect(R"lua(
    local a, b = utf8.find("abcabc", "b.", -10)
    local c, d = string.find("abcabc", "b.", -10)
    assert(a == c and b == d and a == 2 and b == 3, tostring(a))
    for _, case in ipairs{{"abc", "%w*", "-"}, {"hello world", "%w*", "X"}, {"abc", "b*", "-"}} do
      local got, n = utf8.gsub(case[1], case[2], case[3])
      local want, m = string.gsub(case[1], case[2], case[3])
      assert(got == want and n == m, got .. " " .. want)
      local count, expected = 0, 0
      for _ in utf8.gmatch(case[1], case[2]) do count = count + 1 end
      for _ in string.gmatch(case[1], case[2]) do expected = expected + 1 end
      assert(count == expected, case[1] .. " " .. count)
    end
  )lua");
}

}  // namespace
