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
// The figures a grammar written to the rules gives with the tool's version-3
// serialization. The test prints them, so that a regenerated grammar that
// differs shows where.
TEST(LuaNetworks, LexerAndParserHaveTheirFigures) {
  antlr4::ANTLRInputStream input("");
  LuaLexer lexer(&input);
  const TNetworkCounts l = CountNetwork(lexer.getSerializedATN());
  std::printf("lexer: %zu words, %zu states, %zu rules, %zu sets, %zu edges, %zu decisions, %zu actions\n", l.words,
              l.states, l.rules, l.sets, l.transitions, l.decisions, l.lexerActions);
  EXPECT_EQ(l.version, 3u);
  EXPECT_EQ(l.grammarType, 0u);
  EXPECT_EQ(l.maxTokenType, 67u);
  EXPECT_EQ(l.words, 5441u);
  EXPECT_EQ(l.states, 601u);
  EXPECT_EQ(l.rules, 76u);
  EXPECT_EQ(l.modes, 1u);
  EXPECT_EQ(l.sets, 17u);
  EXPECT_EQ(l.transitions, 638u);
  EXPECT_EQ(l.decisions, 40u);
  EXPECT_EQ(l.lexerActions, 2u);
  EXPECT_TRUE(l.endsWhereTheWordsEnd);
  EXPECT_EQ(lexer.getATN().getNumberOfDecisions(), 40u);
  EXPECT_EQ(&lexer.getATN(), &LuaLexer(&input).getATN());  // shared

  TParsed parsed("");
  const std::vector<uint16_t> words = ReadInterpNetwork(std::string(LUA_GRAMMAR_OUT) + "/LuaParser.interp");
  const TNetworkCounts p = CountNetwork(words);
  std::printf("parser: %zu words, %zu states, %zu rules, %zu edges, %zu decisions\n", p.words, p.states, p.rules,
              p.transitions, p.decisions);
  EXPECT_EQ(p.version, 3u);
  EXPECT_EQ(p.grammarType, 1u);
  EXPECT_EQ(p.maxTokenType, 67u);
  EXPECT_EQ(p.words, 3901u);
  EXPECT_EQ(p.states, 440u);
  EXPECT_EQ(p.rules, 37u);
  EXPECT_EQ(p.decisions, 40u);
  EXPECT_TRUE(p.endsWhereTheWordsEnd);
  const antlr4::atn::ATN& atn = parsed.parser->getATN();
  EXPECT_EQ(atn.states.size(), 440u);
  EXPECT_EQ(atn.getNumberOfDecisions(), 40u);
  EXPECT_EQ(atn.ruleToStartState.size(), 37u);
}

// [SECTION] Names
TEST(LuaNames, TokenRuleChannelAndModeNames) {
  antlr4::ANTLRInputStream input("");
  LuaLexer lexer(&input);
  const std::vector<std::string>& names = lexer.getTokenNames();
  ASSERT_EQ(names.size(), 68u);
  EXPECT_EQ(names[0], "<INVALID>");
  EXPECT_EQ(names[10], "'then'");
  EXPECT_EQ(names[25], "'::'");
  EXPECT_EQ(names[56], "NAME");
  EXPECT_EQ(names[67], "SHEBANG");
  const antlr4::dfa::Vocabulary& vocabulary = lexer.getVocabulary();
  EXPECT_EQ(vocabulary.getSymbolicName(40), "TEQ");
  EXPECT_EQ(vocabulary.getSymbolicName(50), "T26");
  EXPECT_EQ(vocabulary.getSymbolicName(51), "T28");  // there is no T27
  EXPECT_EQ(vocabulary.getLiteralName(51), "'<<'");
  EXPECT_EQ(vocabulary.getLiteralName(56), "");

  const std::vector<std::string>& rules = lexer.getRuleNames();
  ASSERT_EQ(rules.size(), 76u);
  EXPECT_EQ(rules[0], "TSEMI");
  EXPECT_EQ(rules[39], "TEQ");
  EXPECT_EQ(rules[54], "T32");
  EXPECT_EQ(rules[55], "NAME");
  EXPECT_EQ(rules[59], "NESTED_STR");
  EXPECT_EQ(rules[71], "HexDigit");
  EXPECT_EQ(rules[75], "SHEBANG");
  EXPECT_EQ(lexer.getChannelNames(), (std::vector<std::string>{"DEFAULT_TOKEN_CHANNEL", "HIDDEN"}));
  EXPECT_EQ(lexer.getModeNames(), std::vector<std::string>{"DEFAULT_MODE"});
  EXPECT_EQ(lexer.getGrammarFileName(), "LuaLexer.g4");

  TParsed parsed("");
  EXPECT_EQ(parsed.parser->getGrammarFileName(), "LuaParser.g4");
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
  for (const TLexCase& c : cases) EXPECT_EQ(Lex(c.text).Texts(), c.tokens) << c.text;
}

TEST(LuaTokens, CommentsAndTheShebangLineAreHidden) {
  const TLexed lexed = Lex("#!lua\n--[[a]] x -- b\n'c'");
  std::vector<size_t> channels;
  for (const auto& token : lexed.tokens) channels.push_back(token->getChannel());
  EXPECT_EQ(lexed.Names(), (std::vector<std::string>{"SHEBANG", "COMMENT", "NAME", "LINE_COMMENT", "CHARSTRING", "EOF"}));
  EXPECT_EQ(channels, (std::vector<size_t>{1, 1, 0, 1, 0, 0}));
  EXPECT_EQ(lexed.tokens[0]->getType(), 67u);
  EXPECT_EQ(lexed.tokens[4]->getType(), 58u);
}

// [SECTION] Recovery
TEST(LuaTokens, TextNoRuleMatchesIsDroppedWithAnError) {
  const TLexed escape = Lex("'a\\qb' c");
  EXPECT_EQ(escape.Texts(), std::vector<std::string>{"NAME:b"});
  EXPECT_EQ(escape.errors,
            (std::vector<std::string>{"token recognition error at: ''a\\q'", "token recognition error at: '' c'"}));

  const TLexed open = Lex("'abc");
  EXPECT_TRUE(open.Texts().empty());
  EXPECT_EQ(open.errors.size(), 1u);
  EXPECT_EQ(open.Names(), std::vector<std::string>{"EOF"});

  for (const char* stray : {"\v", "?", "$", "!", "\\"}) {
    const TLexed lexed = Lex(std::string("a") + stray + "b");
    EXPECT_EQ(lexed.Texts(), (std::vector<std::string>{"NAME:a", "NAME:b"})) << stray;
    EXPECT_EQ(lexed.errors.size(), 1u) << stray;
  }
}

// [SECTION] The token list
TEST(LuaTokens, TokensAreNumberedByPositionEofLastAndKeepTheirText) {
  TLuaFrontEnd frontEnd;
  TTokenList tokens;
  ASSERT_TRUE(frontEnd.Lex("x = 'é' -- c\ny", tokens));
  ASSERT_EQ(tokens.size(), 6u);
  for (size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(tokens[i]->getTokenIndex(), i);
  EXPECT_EQ(tokens.back()->getType(), size_t(antlr4::Token::EOF));
  // Indexes count code points; the text outlives the lexer's input.
  EXPECT_EQ(tokens[2]->getStartIndex(), 4u);
  EXPECT_EQ(tokens[2]->getStopIndex(), 6u);
  TLuaFrontEnd other;
  TTokenList unused;
  other.Lex("", unused);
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
  EXPECT_EQ(frontEnd.InvalidByte(), 8u);
  for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "ab\xe2\x82"}) {
    EXPECT_FALSE(frontEnd.Lex(bad, tokens)) << bad;
  }
  EXPECT_TRUE(frontEnd.Lex("\xEF\xBB\xBFx", tokens));
  EXPECT_EQ(tokens[0]->getStartIndex(), 0u);  // the mark is not a character
}

}  // namespace
}  // namespace lua_lang_test
