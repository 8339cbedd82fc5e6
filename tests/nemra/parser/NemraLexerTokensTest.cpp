// The Nemra lexer's token lists: one table of source texts with the tokens
// each gives (display name, text, channel; the index is the position), the
// errors it reports and whether it ends back in the default mode with no
// string open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LexSupport.h"

namespace {

// An expected token: "NAME text", "'|'" (a fixed token, whose text is its
// literal) or either with a leading "~" for the hidden channel.
struct TExpected {
  std::string name;
  std::string text;
  size_t channel;
};

TExpected Parse(const std::string& spec) {
  TExpected e{spec, "", antlr4::Token::DEFAULT_CHANNEL};
  if (!e.name.empty() && e.name[0] == '~') {
    e.name.erase(0, 1);
    e.channel = antlr4::Token::HIDDEN_CHANNEL;
  }
  if (e.name.size() >= 2 && e.name[0] == '\'') {
    e.text = e.name.substr(1, e.name.size() - 2);
    return e;
  }
  const size_t space = e.name.find(' ');
  if (space != std::string::npos) {
    e.text = e.name.substr(space + 1);
    e.name.erase(space);
  }
  return e;
}

enum class TEnd { Clean, InString };

struct TLexCase {
  const char* source;
  std::vector<std::string> tokens;  // before EOF
  std::vector<std::string> errors = {};
  TEnd end = TEnd::Clean;
};

std::string Error(const std::string& text) { return "token recognition error at: '" + text + "'"; }

const std::string kRS = "INTERPOLATED_REGULAR_STRING_START \"";
const std::string kVS = "INTERPOLATED_VERBATIM_STRING_START @\"";
const std::string kQ = "DOUBLE_QUOTE_INSIDE \"";
const std::string kOpen = "~OPEN_BRACE_INSIDE ${";
const std::string kClose = "~'}'";
const std::string kFormatEnd = "~CLOSE_BRACE_INSIDE }";

const std::vector<TLexCase>& Cases() {
  static const std::vector<TLexCase> cases = {
      // [SECTION] Whole texts
      {"", {}},
      {"a b", {"NAME a", "NAME b"}},
      {"// line\n/* block */ #! rest\n", {"~LINE_COMMENT // line", "~COMMENT /* block */", "~SHEBANG #! rest"}},

      // [SECTION] Names, keywords and operators
      {"iff if get set in is getter function try", {"NAME iff", "'if'", "'get'", "'set'", "'in'", "'is'",
                                                     "NAME getter", "'function'", "'try'"}},
      {"a>>b", {"NAME a", "'>'", "'>'", "NAME b"}},
      {"a>>=b a<<b a<<=b", {"NAME a", "'>>='", "NAME b", "NAME a", "'<<'", "NAME b", "NAME a", "'<<='", "NAME b"}},
      {".. 1...5 1..<5 1..>5", {"'.'", "'.'", "INT 1", "'...'", "INT 5", "INT 1", "'..<'", "INT 5", "INT 1",
                                "'..>'", "INT 5"}},
      {"a?.b ?? c ? d || e [] =>", {"NAME a", "'?.'", "NAME b", "'?\?'", "NAME c", "'?'", "NAME d", "'||'",
                                    "NAME e", "'[]'", "'=>'"}},

      // [SECTION] Numbers
      {"1. .5 1.5 1e5 1.5e-3d 2E-3 1d 1.5e", {"INT 1", "'.'", "'.'", "INT 5", "FLOAT 1.5", "FLOAT 1e5",
                                              "FLOAT 1.5e-3d", "FLOAT 2E-3", "INT 1", "NAME d", "FLOAT 1.5",
                                              "NAME e"}},
      {"1.e5 5l 08", {"INT 1", "'.'", "NAME e5", "INT 5l", "INT 08"}},
      {"0x1F 0x1Fl 0X1fL 0x10L", {"HEX 0x1F", "HEX 0x1Fl", "HEX 0X1fL", "HEX 0x10L"}},
      {"0x1.8p3 0x.8p1 0x1p-2d 0x1.8 0x", {"HEX_FLOAT 0x1.8p3", "HEX_FLOAT 0x.8p1", "HEX_FLOAT 0x1p-2d",
                                           "HEX 0x1", "'.'", "INT 8", "INT 0", "NAME x"}},

      // [SECTION] Regular expressions and division
      {"/ab/", {"REGEX /ab/"}},
      {"/a/gi", {"REGEX /a/g", "NAME i"}},
      {"x/2/3", {"NAME x", "'/'", "INT 2", "'/'", "INT 3"}},
      {"a/b/c", {"NAME a", "'/'", "NAME b", "'/'", "NAME c"}},
      {"(/ab+c/g)", {"'('", "REGEX /ab+c/g", "')'"}},
      {"a[0] / b / c", {"NAME a", "'['", "INT 0", "']'", "REGEX / b /", "NAME c"}},
      {"x = /a+b/g", {"NAME x", "'='", "REGEX /a+b/g"}},
      {"=/[/]/ =/a\\/b/", {"'='", "REGEX /[/]/", "'='", "REGEX /a\\/b/"}},
      {"x /= 2", {"NAME x", "'/='", "INT 2"}},
      // A body and its closing "/" on one line, or it is division.
      {"= /a\n/", {"'='", "'/'", "NAME a", "'/'"}},
      // Hidden tokens do not count as the token before.
      {"a /*c*/ /b/", {"NAME a", "~COMMENT /*c*/", "'/'", "NAME b", "'/'"}},
      {"/*c*/ /b/", {"~COMMENT /*c*/", "REGEX /b/"}},
      {"\"s\" /b/", {kRS, "REGULAR_STRING_INSIDE s", kQ, "REGEX /b/"}},

      // [SECTION] Comments and "#!" lines
      {"//x", {"~LINE_COMMENT //x"}},
      {"/*x*/", {"~COMMENT /*x*/"}},
      {"/* a /* b */ c */", {"~COMMENT /* a /* b */", "NAME c", "'*'", "'/'"}},
      {"/* open", {"'/'", "'*'", "NAME open"}},
      {"x #!anything ; \"\ny", {"NAME x", "~SHEBANG #!anything ; \"", "NAME y"}},
      {"# !x", {"'#'", "'!'", "NAME x"}},

      // [SECTION] Character literals and lexical errors
      {"'a' ''' '\\n' '\\u{41}'", {"ONECHAR_STRING 'a'", "ONECHAR_STRING '''", "ONECHAR_STRING '\\n'",
                                   "ONECHAR_STRING '\\u{41}'"}},
      // The runtime drops what the failed match read plus one character.
      {"'ab'", {}, {Error("'ab"), Error("'")}},
      {"a\vb", {"NAME a", "NAME b"}, {Error("\v")}},
      {"n\xC3\xA9", {"NAME n"}, {Error("\xC3\xA9")}},
      {"$ @ x", {"NAME x"}, {Error("$"), Error("@ ")}},
      {"L\"w\" L \"n\"", {"INTERPOLATED_REGULAR_WSTRING_START L\"", "REGULAR_STRING_INSIDE w", kQ, "NAME L", kRS,
                          "REGULAR_STRING_INSIDE n", kQ}},

      // [SECTION] Braces and bars outside strings
      {"{ } } f(a | b)", {"'{'", "'}'", "'}'", "NAME f", "'('", "NAME a", "'|'", "NAME b", "')'"}},
      {"a | } b", {"NAME a", "'|'", "'}'", "NAME b"}},

      // [SECTION] Regular strings
      {R"("Hi ${name}!")", {kRS, "REGULAR_STRING_INSIDE Hi ", kOpen, "NAME name", kClose, "REGULAR_STRING_INSIDE !",
                            kQ}},
      {R"("${n|x2}")", {kRS, kOpen, "NAME n", "'|'", "FORMAT_STRING x2", kFormatEnd, kQ}},
      {R"("${(a|b)}")", {kRS, kOpen, "'('", "NAME a", "'|'", "NAME b", "')'", kClose, kQ}},
      {R"("${a | b}")", {kRS, kOpen, "NAME a", "'|'", "FORMAT_STRING  b", kFormatEnd, kQ}},
      {R"N("a${f("b${x}")}c")N", {kRS, "REGULAR_STRING_INSIDE a", kOpen, "NAME f", "'('", kRS,
                                  "REGULAR_STRING_INSIDE b", kOpen, "NAME x", kClose, kQ, "')'", kClose,
                                  "REGULAR_STRING_INSIDE c", kQ}},
      {R"("${a{b}c}")", {kRS, kOpen, "NAME a", "'{'", "NAME b", "'}'", "NAME c", kClose, kQ}},
      {R"("Hello $name, $$5 {x}")", {kRS, "REGULAR_STRING_INSIDE Hello ", "SIMPLE_NAME $name",
                                     "REGULAR_STRING_INSIDE , ", "'$$'", "REGULAR_STRING_INSIDE 5 {x}", kQ}},
      {R"("a\tb\u{41}")", {kRS, "REGULAR_STRING_INSIDE a", "REGULAR_CHAR_INSIDE \\t", "REGULAR_STRING_INSIDE b",
                           "REGULAR_CHAR_INSIDE \\u{41}", kQ}},
      {R"("\"\x4a\123\9")", {kRS, "REGULAR_CHAR_INSIDE \\\"", "REGULAR_CHAR_INSIDE \\x4a",
                             "REGULAR_CHAR_INSIDE \\123", "REGULAR_CHAR_INSIDE \\9", kQ}},
      {R"("a{b}")", {kRS, "REGULAR_STRING_INSIDE a{b}", kQ}},
      {R"("")", {kRS, kQ}},
      {"\"one\ntwo\"", {kRS, "REGULAR_STRING_INSIDE one\ntwo", kQ}},
      {R"("${x}${y}")", {kRS, kOpen, "NAME x", kClose, kOpen, "NAME y", kClose, kQ}},
      {R"("${a|b|c}")", {kRS, kOpen, "NAME a", "'|'", "NAME b", "'|'", "FORMAT_STRING c", kFormatEnd, kQ}},
      {R"("${a|}")", {kRS, kOpen, "NAME a", "'|'", kFormatEnd, kQ}},
      {R"("${x|y}}z}")", {kRS, kOpen, "NAME x", "'|'", "FORMAT_STRING y", "FORMAT_STRING }}", "FORMAT_STRING z",
                          kFormatEnd, kQ}},
      {R"("${x|"$"}")", {kRS, kOpen, "NAME x", "'|'", "FORMAT_STRING \"$\"", kFormatEnd, kQ}},
      // The look-ahead compares code points whole: U+017D and U+0129 end in
      // the bytes of "}" and ")".
      {"\"${a|\xC5\xBD)b}\"", {kRS, kOpen, "NAME a", "'|'", "')'", "NAME b", kClose, kQ}, {Error("\xC5\xBD")}},
      {"\"${a|\xC4\xA9}\"", {kRS, kOpen, "NAME a", "'|'", "FORMAT_STRING \xC4\xA9", kFormatEnd, kQ}},
      // A "$" that begins nothing, and a backslash that begins no escape.
      {R"("a$ b")", {kRS, "REGULAR_STRING_INSIDE a", "REGULAR_STRING_INSIDE b", kQ}, {Error("$ ")}},
      {R"("a\qb")", {kRS, "REGULAR_STRING_INSIDE a", "REGULAR_STRING_INSIDE b", kQ}, {Error("\\q")}},

      // [SECTION] Verbatim and nested strings
      {R"(@"C:\dir ""q"" $$")", {kVS, "VERBATIM_INSIDE_STRING C:\\dir ", "VERBATIM_DOUBLE_QUOTE_INSIDE \"\"",
                                 "VERBATIM_INSIDE_STRING q", "VERBATIM_DOUBLE_QUOTE_INSIDE \"\"",
                                 "VERBATIM_INSIDE_STRING  ", "'$$'", kQ}},
      {R"(@"""")", {kVS, "VERBATIM_DOUBLE_QUOTE_INSIDE \"\"", kQ}},
      {R"(@"a\n" "a\n")", {kVS, "VERBATIM_INSIDE_STRING a\\n", kQ, kRS, "REGULAR_STRING_INSIDE a",
                           "REGULAR_CHAR_INSIDE \\n", kQ}},
      {R"(@L"w")", {"INTERPOLATED_VERBATIM_WSTRING_START @L\"", "VERBATIM_INSIDE_STRING w", kQ}},
      // The outer string's kind comes back when an inner one closes.
      {R"("${@"v"}\t")", {kRS, kOpen, kVS, "VERBATIM_INSIDE_STRING v", kQ, kClose, "REGULAR_CHAR_INSIDE \\t", kQ}},
      {R"(@"${"\t"}\t")", {kVS, kOpen, kRS, "REGULAR_CHAR_INSIDE \\t", kQ, kClose, "VERBATIM_INSIDE_STRING \\t", kQ}},
      {R"("${ {a} | b}")", {kRS, kOpen, "'{'", "NAME a", "'}'", "'|'", "FORMAT_STRING  b", kFormatEnd, kQ}},

      // [SECTION] Texts that end inside a string
      {R"("${a|)", {kRS, kOpen, "NAME a", "'|'"}, {}, TEnd::InString},
      {R"("abc)", {kRS, "REGULAR_STRING_INSIDE abc"}, {}, TEnd::InString},
      {R"("${x|y)", {kRS, kOpen, "NAME x", "'|'", "NAME y"}, {}, TEnd::InString},
      {R"("${n|x2)", {kRS, kOpen, "NAME n", "'|'", "NAME x2"}, {}, TEnd::InString},
  };
  return cases;
}

TEST(NemraLexerTokens, EveryCaseGivesItsTokensErrorsAndEndState) {
  for (const TLexCase& c : Cases()) {
    SCOPED_TRACE(std::string("source: ") + c.source);
    const TLexed lexed = Lex(c.source);
    ASSERT_FALSE(lexed.tokens.empty());
    std::vector<std::string> seen;
    for (size_t i = 0; i + 1 < lexed.tokens.size(); ++i) {
      const TSeenToken& t = lexed.tokens[i];
      seen.push_back((t.channel == antlr4::Token::HIDDEN_CHANNEL ? "~" : "") + t.name + ": " + t.text);
      EXPECT_EQ(t.index, i) << "token " << i;
    }
    std::vector<std::string> expected;
    for (const std::string& spec : c.tokens) {
      const TExpected e = Parse(spec);
      expected.push_back((e.channel == antlr4::Token::HIDDEN_CHANNEL ? "~" : "") + e.name + ": " + e.text);
    }
    EXPECT_EQ(seen, expected);
    const TSeenToken& end = lexed.tokens.back();
    EXPECT_EQ(end.type, antlr4::Token::EOF);
    EXPECT_EQ(end.channel, antlr4::Token::DEFAULT_CHANNEL);
    EXPECT_EQ(end.index, lexed.tokens.size() - 1);  // numbered by position too
    EXPECT_EQ(lexed.errors, c.errors);
    if (c.end == TEnd::Clean) {
      EXPECT_EQ(lexed.mode, antlr4::Lexer::DEFAULT_MODE);
      EXPECT_EQ(lexed.modeStackSize, 0u);
      EXPECT_EQ(lexed.stringDepth, 0);
      EXPECT_EQ(lexed.verbatimDepth, 0u);
      EXPECT_EQ(lexed.braceDepths, 0u);
      EXPECT_FALSE(lexed.inVerbatim);
    } else {
      EXPECT_EQ(lexed.stringDepth, 1);
      EXPECT_EQ(lexed.verbatimDepth, 1u);
    }
  }
}

// Whether a "/" after a token opens a regular expression.
TEST(NemraLexerTokens, RegularExpressionsFollowOnlyTokensThatEndNoOperand) {
  const char* division[] = {"a--", "a++", "null", "false", "true", "()", "{}", "a", "1", "0x1", "1.5", "0x1p1"};
  for (const char* before : division) {
    SCOPED_TRACE(before);
    const TLexed lexed = Lex(std::string(before) + " /b/ 2");
    ASSERT_GE(lexed.tokens.size(), 4u);
    EXPECT_EQ(lexed.tokens[lexed.tokens.size() - 5].name, "'/'");
  }
  const char* regex[] = {"]", "(", "=", ",", "return", "\"s\"", "'c'", "a.", "?", "{", ";", "-", "in", "a |"};
  for (const char* before : regex) {
    SCOPED_TRACE(before);
    const TLexed lexed = Lex(std::string(before) + " /b/ 2");
    ASSERT_GE(lexed.tokens.size(), 3u);
    const TSeenToken& t = lexed.tokens[lexed.tokens.size() - 3];
    EXPECT_EQ(t.name, "REGEX");
    EXPECT_EQ(t.text, "/b/");
  }
}

TEST(NemraLexerTokens, ASecondLexerStartsFreshAfterOneThatEndedInAString) {
  NemraInputStream first(R"("${a + "b)");
  NemraLexer open(&first);
  open.removeErrorListeners();
  open.getAllTokens();
  EXPECT_EQ(open.stringDepth(), 2);
  EXPECT_EQ(open.braceDepthStack().size(), 1u);
  EXPECT_EQ(open.modeStack.size(), 3u);

  NemraInputStream second("x/2");
  NemraLexer fresh(&second);
  EXPECT_EQ(fresh.stringDepth(), 0);
  EXPECT_TRUE(fresh.verbatimStack().empty());
  EXPECT_TRUE(fresh.braceDepthStack().empty());
  EXPECT_FALSE(fresh.inVerbatim());
  EXPECT_FALSE(fresh.hasLastToken());
  const auto tokens = fresh.getAllTokens();
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[1]->getType(), NemraLexer::T22);  // division after the name
  EXPECT_EQ(fresh.mode, antlr4::Lexer::DEFAULT_MODE);
}

// Lexer errors are syntax errors: a listener on the lexer hears them.
TEST(NemraLexerTokens, AListenerOnTheLexerHearsRecognitionErrors) {
  NemraInputStream input(R"("a$ b")");
  NemraLexer lexer(&input);
  TErrorRecorder listener;
  lexer.removeErrorListeners();
  lexer.addErrorListener(&listener);
  lexer.getAllTokens();
  EXPECT_EQ(listener.messages, std::vector<std::string>{"token recognition error at: '$ '"});
  EXPECT_EQ(lexer.getNumberOfSyntaxErrors(), 1u);
}

TEST(NemraLexerTokens, TokensCarryLinesColumnsAndCharacterIndexes) {
  NemraInputStream input("a\n  \"x${b}\"");
  NemraLexer lexer(&input);
  const auto tokens = lexer.getAllTokens();
  ASSERT_EQ(tokens.size(), 8u);
  EXPECT_EQ(tokens[0]->getLine(), 1u);
  EXPECT_EQ(tokens[1]->getLine(), 2u);
  EXPECT_EQ(tokens[1]->getCharPositionInLine(), 2u);
  EXPECT_EQ(tokens[4]->getText(), "b");
  EXPECT_EQ(tokens[4]->getStartIndex(), 8u);
  EXPECT_EQ(tokens[4]->getStopIndex(), 8u);
}

}  // namespace
