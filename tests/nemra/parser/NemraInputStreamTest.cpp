// The Nemra input stream: valid UTF-8 as the runtime decodes it, one U+FFFD
// for each byte that begins no valid sequence, and no byte sequence that
// throws, here or in the lexer over it.
#include "nemra/parser/NemraInputStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LexSupport.h"

namespace {

std::u32string Decoded(const std::string& bytes) {
  NemraInputStream input(bytes);
  std::u32string out;
  for (size_t i = 1; i <= input.size(); ++i) out.push_back(static_cast<char32_t>(input.LA(static_cast<ssize_t>(i))));
  return out;
}

TEST(NemraInputStream, DecodesValidTextAsTheRuntimeDoes) {
  const std::string texts[] = {"", "plain", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
                               "\xEF\xBB\xBF" "after a mark", "\xED\x9F\xBF\xEE\x80\x80"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    antlr4::ANTLRInputStream runtime(text);
    NemraInputStream ours(text);
    ASSERT_EQ(ours.size(), runtime.size());
    for (size_t i = 1; i <= ours.size(); ++i) EXPECT_EQ(ours.LA(i), runtime.LA(i));
    if (ours.size() > 0) {
      EXPECT_EQ(ours.getText(antlr4::misc::Interval(size_t{0}, ours.size() - 1)),
                runtime.getText(antlr4::misc::Interval(size_t{0}, runtime.size() - 1)));
    }
  }
}

TEST(NemraInputStream, ReplacesEachBadByte) {
  struct TCase {
    std::string bytes;
    std::u32string decoded;
  };
  const TCase cases[] = {
      {"a\xFF" "b", U"a\uFFFDb"},
      {"caf\xE9", U"caf\uFFFD"},               // a sequence cut off at the end
      {"\xE2\x82", U"\uFFFD\uFFFD"},           // its every byte
      {"\xE2\x82x", U"\uFFFD\uFFFDx"},         // a sequence broken off inside
      {"\x80\xBF", U"\uFFFD\uFFFD"},           // stray continuation bytes
      {"\xC0\xAF", U"\uFFFD\uFFFD"},           // an overlong "/"
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Decoded(c.bytes), c.decoded);
  }
}

TEST(NemraInputStream, AStringWithABadByteIsOneStringWithAReplacement) {
  const TLexed lexed = Lex("\"a\xFF" "b\"");
  ASSERT_EQ(lexed.tokens.size(), 4u);
  EXPECT_EQ(lexed.tokens[1].name, "REGULAR_STRING_INSIDE");
  EXPECT_EQ(lexed.tokens[1].text, "a\xEF\xBF\xBD" "b");
  EXPECT_TRUE(lexed.errors.empty());
}

TEST(NemraInputStream, NoByteThrowsAnywhere) {
  // Every byte value, alone and after a lead byte, in each mode's places.
  const std::string places[] = {"x", "\"x\"", "@\"x\"", "\"${x}\"", "\"${a|x}\"", "'x'", "/x/", "//x", "/*x*/"};
  for (const std::string& place : places) {
    for (int b = 0; b < 256; ++b) {
      for (const std::string& lead : {std::string(), std::string("\xF0\x9F"), std::string("\xE2")}) {
        std::string text = place;
        text.replace(text.find('x'), 1, lead + static_cast<char>(b));
        EXPECT_NO_THROW({
          const TLexed lexed = Lex(text);
          EXPECT_EQ(lexed.tokens.back().type, antlr4::Token::EOF);
          for (const TSeenToken& t : lexed.tokens) EXPECT_FALSE(t.text.empty() && t.type != antlr4::Token::EOF);
        }) << place << " " << b;
      }
    }
  }
}

}  // namespace
