// The Nemra lexer's class-wide tables: the counts of its serialized network
// (a regenerated grammar must give exactly these), the token, rule, mode and
// channel names, and the vocabulary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LexSupport.h"
#include "NetworkCounts.h"

namespace {

// [SECTION] The serialized network
TEST(NemraLexerTables, TheNetworkHasItsExactFigures) {
  NemraInputStream input("");
  NemraLexer lexer(&input);
  const TNetworkCounts counts = CountNetwork(lexer.getSerializedATN());
  EXPECT_EQ(counts.words, 8568u);
  EXPECT_EQ(counts.version, 3u);
  EXPECT_EQ(counts.feature, "59627784-3BE5-417A-B9EB-8131A7286089");
  EXPECT_EQ(counts.grammarType, 0u);  // a lexer
  EXPECT_EQ(counts.maxTokenType, 117u);
  EXPECT_EQ(counts.states, 966u);
  EXPECT_EQ(counts.rules, 129u);
  EXPECT_EQ(counts.modes, 3u);
  EXPECT_EQ(counts.sets, 22u);
  EXPECT_EQ(counts.transitions, 1002u);
  EXPECT_EQ(counts.decisions, 47u);
  EXPECT_EQ(counts.lexerActions, 16u);
  EXPECT_TRUE(counts.endsWhereTheWordsEnd);

  // The deserialized network the lexers share agrees.
  const antlr4::atn::ATN& atn = lexer.getATN();
  EXPECT_EQ(&atn, &NemraLexer(&input).getATN());
  EXPECT_EQ(atn.states.size(), 966u);
  EXPECT_EQ(atn.ruleToStartState.size(), 129u);
  EXPECT_EQ(atn.modeToStartState.size(), 3u);
  EXPECT_EQ(atn.getNumberOfDecisions(), 47u);
  EXPECT_EQ(atn.lexerActions.size(), 16u);
  EXPECT_EQ(atn.maxTokenType, 117u);
}

// [SECTION] Names
TEST(NemraLexerTables, TokenNamesAreLiteralsElseSymbols) {
  NemraInputStream input("");
  NemraLexer lexer(&input);
  const std::vector<std::string>& names = lexer.getTokenNames();
  ASSERT_EQ(names.size(), 118u);
  EXPECT_EQ(names[0], "<INVALID>");
  EXPECT_EQ(names[1], "REGEX");
  EXPECT_EQ(names[2], "'^'");
  EXPECT_EQ(names[90], "'{'");
  EXPECT_EQ(names[93], "NAME");
  EXPECT_EQ(names[104], "INTERPOLATED_REGULAR_STRING_START");
  EXPECT_EQ(names[109], "'$$'");
  EXPECT_EQ(names[116], "FORMAT_STRING");
  EXPECT_EQ(names[117], "'}}'");

  const antlr4::dfa::Vocabulary& vocabulary = lexer.getVocabulary();
  EXPECT_EQ(vocabulary.getMaxTokenType(), 117u);
  EXPECT_EQ(vocabulary.getLiteralName(9), "'<<='");
  EXPECT_EQ(vocabulary.getLiteralName(64), "'class'");
  EXPECT_EQ(vocabulary.getLiteralName(93), "");
  EXPECT_EQ(vocabulary.getLiteralName(104), "");
  EXPECT_EQ(vocabulary.getSymbolicName(0), "");
  EXPECT_EQ(vocabulary.getSymbolicName(2), "T0");
  EXPECT_EQ(vocabulary.getSymbolicName(117), "DOUBLE_CURLY_CLOSE_INSIDE");
  // Types 2 to 92 all have a literal; from 93 on only "$$" and "}}" have one.
  for (size_t type = 2; type <= 117; ++type) {
    const bool literal = type <= 92 || type == 109 || type == 117;
    EXPECT_EQ(!vocabulary.getLiteralName(type).empty(), literal) << type;
    EXPECT_FALSE(vocabulary.getSymbolicName(type).empty()) << type;
  }
}

TEST(NemraLexerTables, RuleModeAndChannelNamesInTheirOrder) {
  NemraInputStream input("");
  NemraLexer lexer(&input);
  const std::vector<std::string> rules = {
      "REGEX", "T0", "T1", "T2", "T3", "T4", "T5", "TAM", "TASL", "TASR", "TABA", "TABO", "TAP", "T7", "T11",
      "T12", "T13", "T14", "TQIndex", "T15", "T16", "T17", "T18", "T19", "T20", "T21", "T22", "T23", "T24", "T25",
      "T26", "T27", "T28", "T29", "T30", "T31", "T32", "T33", "T34", "T35", "T36", "T37", "T38", "T39", "T40",
      "T41", "T42", "TAS", "T43", "TCONT", "T44", "T45", "T46", "T47", "T48", "T50", "T51", "T52", "T53", "T54",
      "T55", "T56", "TENUM", "TCLASS", "TSTRUCT", "TINTERFACE", "TOVERRIDE", "TUNOWNED", "TWEAK", "TVIRTUAL",
      "TEXT", "TOUTLET", "TDO", "TVAR", "TRANGE", "TRANGEL", "TRANGER", "TNEW", "TSWITCH", "TCASE", "TDEFAULT",
      "TGET", "TSET", "TREF", "TSTATIC", "TARR", "TYIELD", "TSEALED", "EXP_OPEN", "BLOCK_OPEN", "EXP_CLOSE",
      "BLOCK_CLOSE", "NAME", "INT", "HEX", "FLOAT", "HEX_FLOAT", "ExponentPart", "HexExponentPart",
      "EscapeSequence", "DecimalEscape", "HexEscape", "UtfEscape", "Digit", "HexDigit",
      "RegularExpressionFirstChar", "RegularExpressionChar", "RegularExpressionClassChar",
      "RegularExpressionBackslashSequence", "WS", "SHEBANG", "COMMENT", "LINE_COMMENT",
      "INTERPOLATED_REGULAR_WSTRING_START", "INTERPOLATED_VERBATIM_WSTRING_START",
      "INTERPOLATED_REGULAR_STRING_START", "INTERPOLATED_VERBATIM_STRING_START", "ONECHAR_STRING",
      "OPEN_BRACE_INSIDE", "SIMPLE_NAME", "DOUBLE_DOLLAR", "REGULAR_CHAR_INSIDE", "VERBATIM_DOUBLE_QUOTE_INSIDE",
      "DOUBLE_QUOTE_INSIDE", "REGULAR_STRING_INSIDE", "VERBATIM_INSIDE_STRING", "DOUBLE_CURLY_CLOSE_INSIDE",
      "CLOSE_BRACE_INSIDE", "FORMAT_STRING"};
  ASSERT_EQ(rules.size(), 129u);
  EXPECT_EQ(lexer.getRuleNames(), rules);
  EXPECT_EQ(lexer.getModeNames(),
            (std::vector<std::string>{"DEFAULT_MODE", "INTERPOLATION_STRING", "INTERPOLATION_FORMAT"}));
  EXPECT_EQ(lexer.getChannelNames(), (std::vector<std::string>{"DEFAULT_TOKEN_CHANNEL", "HIDDEN"}));
  EXPECT_EQ(lexer.getGrammarFileName(), "NemraLexer.g4");
  EXPECT_EQ(NemraLexer::INTERPOLATION_STRING, 1u);
  EXPECT_EQ(NemraLexer::INTERPOLATION_FORMAT, 2u);
  EXPECT_EQ(NemraLexer::DOUBLE_CURLY_CLOSE_INSIDE, 117u);
}

}  // namespace
