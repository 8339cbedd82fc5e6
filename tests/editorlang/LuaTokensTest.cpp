// The Lua lexer: its network's figures (and the parser's), its name tables,
// what every kind of text lexes to, its recovery from text no rule matches,
// and the token list the front end takes (numbered, EOF last, own texts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "nemra/parser/NetworkCounts.h"

namespace lua_lang_test {
namespace {

// [SECTION] The networks
// The figures of a network: words, states, rules, sets (lexer), edges,
// decisions, lexer actions.
using TFigures = std::vector<size_t>;
// Puts the counts into one vector, so a single comparison covers them and a mismatch prints the
// complete row. The order must match the expected lists: words, states, rules, sets, transitions,
// decisions, lexer actions.
TFigures FiguresOf(const TNetworkCounts& c) {
  return {c.words, c.states, c.rules, c.sets, c.transitions, c.decisions, c.lexerActions};
}

// The figures a grammar written to the rules gives with the tool's version-3
// serialization. The test prints them, so that a regenerated grammar that
// differs shows where.
TEST(LuaNetworks, LexerAndParserHaveTheirFigures) {
  // The text can be empty because the network belongs to the lexer itself and not to what it
  // reads.
  antlr4::ANTLRInputStream input("");
  LuaLexer lexer(&input);
  const TNetworkCounts l = CountNetwork(lexer.getSerializedATN());
  std::printf("lexer: %zu words, %zu states, %zu rules, %zu sets, %zu edges, %zu decisions, %zu actions\n", l.words,
              l.states, l.rules, l.sets, l.transitions, l.decisions, l.lexerActions);
  EXPECT_EQ(FiguresOf(l), (TFigures{5441, 601, 76, 17, 638, 40, 2}));
  EXPECT_EQ(l.version, 3u);
  EXPECT_EQ(l.grammarType, 0u);  // a lexer
  EXPECT_EQ(l.maxTokenType, 67u);
  EXPECT_EQ(l.modes, 1u);
  EXPECT_TRUE(l.endsWhereTheWordsEnd);
  // The runtime's own network, built from the same words, has to agree with the 40 decisions
  // counted above.
  EXPECT_EQ(lexer.getATN().getNumberOfDecisions(), 40u);
  // Compares addresses: a second lexer must use the same network and not build another. The
  // temporary lives until the end of the full expression.
  EXPECT_EQ(&lexer.getATN(), &LuaLexer(&input).getATN());  // shared

  TParsed parsed("");
  // The parser's network is read from the grammar tool's .interp file, so that file has to be in
  // LUA_GRAMMAR_OUT when the test runs.
  const TNetworkCounts p = CountNetwork(ReadInterpNetwork(std::string(LUA_GRAMMAR_OUT) + "/LuaParser.interp"));
  std::printf("parser: %zu words, %zu states, %zu rules, %zu edges, %zu decisions\n", p.words, p.states, p.rules,
              p.transitions, p.decisions);
  EXPECT_EQ(FiguresOf(p), (TFigures{3901, 440, 37, 8, 471, 40, 0}));
  EXPECT_EQ(p.version, 3u);
  EXPECT_EQ(p.grammarType, 1u);  // a parser
  EXPECT_EQ(p.maxTokenType, 67u);
  EXPECT_TRUE(p.endsWhereTheWordsEnd);
  const antlr4::atn::ATN& atn = parsed.parser->getATN();
  // Ties the file to the program: the parser that was built must have as many states as the file
  // describes.
  EXPECT_EQ(atn.states.size(), 440u);
  EXPECT_EQ(atn.getNumberOfDecisions(), 40u);
}

// [SECTION] Names
TEST(LuaNames, TokenRuleChannelAndModeNames) {
  antlr4::ANTLRInputStream input("");
  LuaLexer lexer(&input);
  const std::vector<std::string>& names = lexer.getTokenNames();
  // 67 token types and the slot for type 0, which is no valid token.
  ASSERT_EQ(names.size(), 68u);
  const std::vector<std::pair<size_t, const char*>> tokenNames = {
      {0, "<INVALID>"}, {10, "'then'"}, {25, "'::'"}, {56, "NAME"}, {67, "SHEBANG"}};
  for (const auto& [type, name] : tokenNames) EXPECT_EQ(names[type], name) << type;
  const antlr4::dfa::Vocabulary& vocabulary = lexer.getVocabulary();
  EXPECT_EQ(vocabulary.getSymbolicName(40), "TEQ");
  EXPECT_EQ(vocabulary.getSymbolicName(50), "T26");
  EXPECT_EQ(vocabulary.getSymbolicName(51), "T28");  // there is no T27
  EXPECT_EQ(vocabulary.getLiteralName(51), "'<<'");
  // NAME has no fixed spelling, so its literal name is empty.
  EXPECT_EQ(vocabulary.getLiteralName(56), "");

  const std::vector<std::string>& rules = lexer.getRuleNames();
  // Rules count from 0 and types from 1: TEQ is rule 39 and type 40. There are nine more rules
  // than types, because helpers such as HexDigit give no token; SHEBANG is therefore rule 75 but
  // type 67.
  ASSERT_EQ(rules.size(), 76u);
  const std::vector<std::pair<size_t, const char*>> ruleNames = {
      {0, "TSEMI"}, {39, "TEQ"}, {54, "T32"}, {55, "NAME"}, {59, "NESTED_STR"}, {71, "HexDigit"}, {75, "SHEBANG"}};
  for (const auto& [index, name] : ruleNames) EXPECT_EQ(rules[index], name) << index;
  EXPECT_EQ(lexer.getChannelNames(), (std::vector<std::string>{"DEFAULT_TOKEN_CHANNEL", "HIDDEN"}));
  EXPECT_EQ(lexer.getModeNames(), std::vector<std::string>{"DEFAULT_MODE"});
  EXPECT_EQ(lexer.getGrammarFileName(), "LuaLexer.g4");

  TParsed parsed("");
  EXPECT_EQ(parsed.parser->getGrammarFileName(), "LuaParser.g4");
  // Both must number the tokens alike, or the parser would read the lexer's types as other tokens.
  EXPECT_EQ(parsed.parser->getTokenNames(), names);
  ASSERT_EQ(parsed.parser->getRuleNames().size(), 37u);
  EXPECT_EQ(parsed.parser->getRuleNames()[15], "var_");
  EXPECT_EQ(parsed.parser->getRuleNames()[36], "string");
}

// [SECTION] Texts
struct TLexCase {
  const char* text;
  std::vector<std::string> tokens;  // "NAME:text" without EOF
};

TEST(LuaTokens, EveryKindOfTextLexesToItsTokens) {
  // The longest match wins, so "breaks" is a name and not the keyword with a rest, and "3..2"
  // splits into "3." and ".2". Where a longer form fails, the lexer falls back: "1e" gives INT and
  // NAME. Long brackets close just at their own level. An unclosed "--[[" is not a comment but
  // falls apart into single tokens, while "--[=x", which opens no long bracket, is a line comment.
  // A line comment takes its line end along; the shebang line does not.
  const std::vector<TLexCase> cases = {
      {"", {}},
      {" \t\n\f\r ", {}},
      {"local x = 1", {"TLOCAL:local", "NAME:x", "TEQ:=", "INT:1"}},
      {"breaks break", {"NAME:breaks", "TBREAK:break"}},
      {"goto continue", {"TGOTO:goto", "NAME:continue"}},
      {"goto1 ends", {"NAME:goto1", "NAME:ends"}},
      {"===", {"T16:==", "TEQ:="}},
      {"...=..", {"T4:...", "TEQ:=", "T5:.."}},
      {"a<=b<<c", {"NAME:a", "T13:<=", "NAME:b", "T28:<<", "NAME:c"}},
      {"::l::", {"T2:::", "NAME:l", "T2:::"}},
      {".5 5. 5.e3 1.5e-3", {"FLOAT:.5", "FLOAT:5.", "FLOAT:5.e3", "FLOAT:1.5e-3"}},
      {"08 0xA", {"INT:08", "HEX:0xA"}},
      {"0xAp-2 0x1. 0x1.8 0x.8p1 0X1P+4",
       {"HEX_FLOAT:0xAp-2", "HEX_FLOAT:0x1.", "HEX_FLOAT:0x1.8", "HEX_FLOAT:0x.8p1", "HEX_FLOAT:0X1P+4"}},
      {"3..2", {"FLOAT:3.", "FLOAT:.2"}},
      {"1.2.3", {"FLOAT:1.2", "FLOAT:.3"}},
      {"9e9e9", {"FLOAT:9e9", "NAME:e9"}},
      {"1e", {"INT:1", "NAME:e"}},
      {"0x", {"INT:0", "NAME:x"}},
      {"0x1p", {"HEX:0x1", "NAME:p"}},
      {".e5", {"T6:.", "NAME:e5"}},
      {"[[ a ]]]", {"LONGSTRING:[[ a ]]", "T10:]"}},
      {"[=[ ]] ]=]", {"LONGSTRING:[=[ ]] ]=]"}},
      {"[==[ a ]==] b ]==]", {"LONGSTRING:[==[ a ]==]", "NAME:b", "T10:]", "T16:==", "T10:]"}},
      {"a[[b]]", {"NAME:a", "LONGSTRING:[[b]]"}},
      {"[[a", {"T9:[", "T9:[", "NAME:a"}},
      {"--[[ x\ny", {"T20:-", "T20:-", "T9:[", "T9:[", "NAME:x", "NAME:y"}},
      {"--[=[ x", {"T20:-", "T20:-", "T9:[", "TEQ:=", "T9:[", "NAME:x"}},
      {"--[==[ a ]=] ]==] x", {"COMMENT:--[==[ a ]=] ]==]", "NAME:x"}},
      {"a--[[b]]c", {"NAME:a", "COMMENT:--[[b]]", "NAME:c"}},
      {"--[[a]]--b", {"COMMENT:--[[a]]", "LINE_COMMENT:--b"}},
      {"-- hi\nx", {"LINE_COMMENT:-- hi\n", "NAME:x"}},
      {"-- hi\r\nx", {"LINE_COMMENT:-- hi\r\n", "NAME:x"}},
      {"--", {"LINE_COMMENT:--"}},
      {"--[", {"LINE_COMMENT:--["}},
      {"--[=", {"LINE_COMMENT:--[="}},
      {"--x", {"LINE_COMMENT:--x"}},
      {"-->x", {"LINE_COMMENT:-->x"}},
      {"---[[x]]", {"LINE_COMMENT:---[[x]]"}},
      {"--[=x\ny", {"LINE_COMMENT:--[=x\n", "NAME:y"}},
      {"#!/usr/bin/lua\nx", {"SHEBANG:#!/usr/bin/lua", "NAME:x"}},
      {"x=#!t", {"NAME:x", "TEQ:=", "SHEBANG:#!t"}},
      {"#x", {"T30:#", "NAME:x"}},
      {"#", {"T30:#"}},
      {"\"a\nb\"", {"NORMALSTRING:\"a\nb\""}},
      {"\"a\\z\n  b\"", {"NORMALSTRING:\"a\\z\n  b\""}},
      {"'\\1234'", {"CHARSTRING:'\\1234'"}},
      {"'\\299' \"\\x4a\\u{1F600}\"", {"CHARSTRING:'\\299'", "NORMALSTRING:\"\\x4a\\u{1F600}\""}},
      {"local t <const> = 1", {"TLOCAL:local", "NAME:t", "T17:<", "NAME:const", "T18:>", "TEQ:=", "INT:1"}},
      {"$x", {"NAME:x"}},
  };
  // Texts leaves out EOF, and the lexer's errors are not compared here, so "$x" passes with its
  // name alone.
  for (const TLexCase& c : cases) EXPECT_EQ(Lex(c.text).Texts(), c.tokens) << c.text;
}

TEST(LuaTokens, CommentsAndTheShebangLineAreHidden) {
  const TLexed lexed = Lex("#!lua\n--[[a]] x -- b\n'c'");
  std::vector<size_t> channels;
  for (const auto& token : lexed.tokens) channels.push_back(token->getChannel());
  EXPECT_EQ(lexed.Names(), (std::vector<std::string>{"SHEBANG", "COMMENT", "NAME", "LINE_COMMENT", "CHARSTRING", "EOF"}));
  // Hidden tokens stay in the list and differ just by channel 1, so code that walks the list meets
  // them too.
  EXPECT_EQ(channels, (std::vector<size_t>{1, 1, 0, 1, 0, 0}));
  EXPECT_EQ(lexed.tokens[0]->getType(), 67u);
  EXPECT_EQ(lexed.tokens[4]->getType(), 58u);
}

// [SECTION] Recovery
TEST(LuaTokens, TextNoRuleMatchesIsDroppedWithAnError) {
  const TLexed escape = Lex("'a\\qb' c");
  EXPECT_EQ(escape.Texts(), std::vector<std::string>{"NAME:b"});
  // The bad escape ends the first attempt, and 'a\q is dropped. Lexing goes on at b, a plain name;
  // the quote that was meant to close the string now opens one with no end, so the rest is dropped
  // as well.
  EXPECT_EQ(escape.errors,
            (std::vector<std::string>{"token recognition error at: ''a\\q'", "token recognition error at: '' c'"}));

  const TLexed open = Lex("'abc");
  EXPECT_TRUE(open.Texts().empty());
  // An unclosed string is dropped as a whole with one error, not character by character.
  EXPECT_EQ(open.errors.size(), 1u);
  EXPECT_EQ(open.Names(), std::vector<std::string>{"EOF"});

  for (const char* stray : {"\v", "?", "$", "!", "\\"}) {
    const TLexed lexed = Lex(std::string("a") + stray + "b");
    // The stray character is dropped but still separates: the result is two names and not "ab".
    // The vertical tab is among these, although the form feed counts as a blank.
    EXPECT_EQ(lexed.Texts(), (std::vector<std::string>{"NAME:a", "NAME:b"})) << stray;
    EXPECT_EQ(lexed.errors.size(), 1u) << stray;
  }
}

// [SECTION] The token list
TEST(LuaTokens, TokensAreNumberedByPositionEofLastAndKeepTheirText) {
  TLuaFrontEnd frontEnd;
  TTokenList tokens;
  ASSERT_TRUE(frontEnd.Lex("x = 'é' -- c\ny", tokens));
  // x, =, the string, the comment, y and EOF: the comment takes a number as well, although it is
  // hidden.
  ASSERT_EQ(tokens.size(), 6u);
  for (size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(tokens[i]->getTokenIndex(), i);
  EXPECT_EQ(tokens.back()->getType(), size_t(antlr4::Token::EOF));
  // Indexes count code points; the text outlives the lexer's input.
  EXPECT_EQ(tokens[2]->getStartIndex(), 4u);
  // The string spans code points 4 to 6; counted in bytes it would end at 7, as é takes two.
  EXPECT_EQ(tokens[2]->getStopIndex(), 6u);
  TLuaFrontEnd other;
  TTokenList unused;
  other.Lex("", unused);
  // The same front end takes a new text, and the tokens of the first one are read afterwards.
  frontEnd.Lex("", unused);  // the first input is gone now
  EXPECT_EQ(tokens[2]->getText(), "'é'");
  EXPECT_EQ(tokens[3]->getText(), "-- c\n");
  EXPECT_EQ(tokens[4]->getLine(), 2u);

  TTokenList empty;
  ASSERT_TRUE(frontEnd.Lex("", empty));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0]->getType(), size_t(antlr4::Token::EOF));
}

TEST(LuaTokens, TextThatIsNotUtf8GivesNoTokens) {
  TLuaFrontEnd frontEnd;
  TTokenList tokens;
  EXPECT_FALSE(frontEnd.Lex("x = 'caf\xe9'", tokens));
  EXPECT_TRUE(tokens.empty());
  // Counted in bytes from 0: x = 'caf takes bytes 0 to 7, and the bad byte follows.
  EXPECT_EQ(frontEnd.InvalidByte(), 8u);
  // In order: an overlong form, a surrogate, a value above U+10FFFF and a sequence cut short at
  // the end of the text.
  for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ab\xe2\x82"}) {
    EXPECT_FALSE(frontEnd.Lex(bad, tokens)) << bad;
  }
  // The front end and list that just failed are used again, so a failure must not spoil the next
  // text.
  EXPECT_TRUE(frontEnd.Lex("\xEF\xBB\xBFx", tokens));
  EXPECT_EQ(tokens[0]->getStartIndex(), 0u);  // the mark is not a character
}

}  // namespace
}  // namespace lua_lang_test
