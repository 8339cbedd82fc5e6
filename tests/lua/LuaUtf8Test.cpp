// Tests of the Unicode utf8 module: code-point functions and patterns.

#include "LuaTestSupport.h"

using namespace lua_test;

namespace {

class LuaUtf8Test : public TLuaTest {};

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
  ExpectError(R"lua(utf8.codepoint("\u{7FFFFFFF}"))lua", "invalid UTF-8 code");
}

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
  ExpectError(R"lua(utf8.gsub("a", "a", function() error("inside") end))lua", "inside");
}

}  // namespace
