// The Nemra parser's class-wide tables: the figures of its network (a
// regenerated grammar must give exactly these), the shared network and
// decision cache, the names, and the precedence predicates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetworkCounts.h"
#include "ParseSupport.h"

namespace {

constexpr int kExpRule = 42;
constexpr int kFunctioncallOrIndexRule = 43;

// [SECTION] The network
TEST(NemraParserTables, TheNetworkHasItsExactFigures) {
  // The runtime keeps no serialized form for a parser; the tool's .interp
  // file holds the words the generated code carries.
  const TNetworkCounts counts = CountNetwork(ReadInterpNetwork(NEMRA_GRAMMAR_OUT "/NemraParser.interp"));
  EXPECT_EQ(counts.words, 9364u);
  EXPECT_EQ(counts.version, 3u);
  EXPECT_EQ(counts.feature, "59627784-3BE5-417A-B9EB-8131A7286089");
  EXPECT_EQ(counts.grammarType, 1u);  // a parser
  EXPECT_EQ(counts.maxTokenType, 117u);
  EXPECT_EQ(counts.states, 1036u);
  EXPECT_TRUE(counts.nonGreedyStates.empty());
  EXPECT_EQ(counts.rules, 68u);
  EXPECT_EQ(counts.modes, 0u);
  EXPECT_EQ(counts.sets, 11u);
  EXPECT_EQ(counts.transitions, 1147u);
  EXPECT_EQ(counts.decisions, 112u);
  EXPECT_TRUE(counts.endsWhereTheWordsEnd);
  // The precedence rules are exp and functioncallOrIndex.
  ASSERT_EQ(counts.ruleStartStates.size(), 68u);
  EXPECT_EQ(counts.precedenceStates,
            (std::vector<uint16_t>{counts.ruleStartStates[kExpRule], counts.ruleStartStates[kFunctioncallOrIndexRule]}));

  // The deserialized network agrees.
  TParse parse("", TEntry::CompileUnit);
  const antlr4::atn::ATN& atn = parse.parser().getATN();
  EXPECT_EQ(atn.states.size(), 1036u);
  EXPECT_EQ(atn.maxTokenType, 117u);
  EXPECT_EQ(atn.getNumberOfDecisions(), 112u);
  ASSERT_EQ(atn.ruleToStartState.size(), 68u);
  for (size_t rule = 0; rule < atn.ruleToStartState.size(); ++rule) {
    const bool precedence = rule == kExpRule || rule == kFunctioncallOrIndexRule;
    EXPECT_EQ(atn.ruleToStartState[rule]->isLeftRecursiveRule, precedence) << rule;
  }
  // No serialized form: the runtime's answer, a C string.
  try {
    parse.parser().getSerializedATN();
    ADD_FAILURE() << "getSerializedATN returned";
  } catch (const char* text) {
    EXPECT_STREQ(text, "there is no serialized ATN");
  }
}

TEST(NemraParserTables, ParsersShareTheNetworkAndTheDecisionCache) {
  const std::string source = "class A { int F(int x) { return x * 2 + F(x - 1); } }";
  auto first = std::make_unique<TParse>(source, TEntry::CompileUnit);
  TParse second("", TEntry::CompileUnit);
  auto* firstSimulator = first->parser().getInterpreter<antlr4::atn::ParserATNSimulator>();
  auto* secondSimulator = second.parser().getInterpreter<antlr4::atn::ParserATNSimulator>();
  EXPECT_NE(firstSimulator, secondSimulator);
  EXPECT_EQ(&first->parser().getATN(), &second.parser().getATN());
  EXPECT_EQ(&firstSimulator->decisionToDFA, &secondSimulator->decisionToDFA);
  EXPECT_EQ(firstSimulator->decisionToDFA.size(), 112u);
  for (size_t d = 0; d < firstSimulator->decisionToDFA.size(); ++d) {
    EXPECT_EQ(firstSimulator->decisionToDFA[d].decision, d);
  }
  EXPECT_EQ(first->CleanShape().rfind("(CompileUnit", 0), 0u);

  // The second parser goes on after the first is gone.
  first.reset();
  TParse third(source, TEntry::CompileUnit);
  EXPECT_TRUE(third.errors().empty());
  EXPECT_EQ(ContextName(*third.tree()), "CompileUnit");
}

// [SECTION] Names
TEST(NemraParserTables, NamesAndVocabulary) {
  TParse parse("", TEntry::CompileUnit);
  NemraParser& parser = parse.parser();
  EXPECT_EQ(parser.getGrammarFileName(), "NemraParser.g4");
  const std::vector<std::string>& names = parser.getTokenNames();
  ASSERT_EQ(names.size(), 118u);
  EXPECT_EQ(names[0], "<INVALID>");
  EXPECT_EQ(names[2], "'^'");
  EXPECT_EQ(names[93], "NAME");
  EXPECT_EQ(names[117], "'}}'");
  EXPECT_EQ(parser.getVocabulary().getMaxTokenType(), 117u);
  EXPECT_EQ(parser.getVocabulary().getSymbolicName(93), "NAME");

  const std::vector<std::string>& rules = parser.getRuleNames();
  ASSERT_EQ(rules.size(), 68u);
  EXPECT_EQ(rules[0], "compileUnit");
  EXPECT_EQ(rules[31], "block");
  EXPECT_EQ(rules[kExpRule], "exp");
  EXPECT_EQ(rules[kFunctioncallOrIndexRule], "functioncallOrIndex");
  EXPECT_EQ(rules[67], "t_double");
  EXPECT_EQ(NemraParser::RuleT_double, 67u);
  EXPECT_EQ(NemraParser::DOUBLE_CURLY_CLOSE_INSIDE, 117u);
}

// [SECTION] Precedence predicates
// Answers the parser's predicate query as if the innermost left-recursive
// rule had been entered at the given precedence.
class TPredicateProbe : public NemraParser {
 public:
  using NemraParser::NemraParser;
  bool Ask(size_t rule, size_t predicate, int precedence) {
    _precedenceStack.push_back(precedence);
    const bool answer = sempred(nullptr, rule, predicate);
    _precedenceStack.pop_back();
    return answer;
  }
  // The lowest precedence at which the predicate fails (the level it tests
  // is one below), or -1 when it never does.
  int LevelTested(size_t rule, size_t predicate) {
    for (int precedence = 0; precedence <= 20; ++precedence) {
      if (!Ask(rule, predicate, precedence)) return precedence - 1;
    }
    return -1;
  }
};

TEST(NemraParserTables, PredicatesTestTheLevelsOfTheirAlternatives) {
  TParserOver<TPredicateProbe> over("");
  TPredicateProbe& parser = over.parser;
  // exp: MulDiv .. Range (levels 12 down to 1), then UnaryPost, Is, As.
  const std::vector<int> expLevels = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 15, 14, 13};
  for (size_t p = 0; p < expLevels.size(); ++p) {
    EXPECT_EQ(parser.LevelTested(kExpRule, p), expLevels[p]) << "exp predicate " << p;
  }
  // functioncallOrIndex: the suffixes ?., call, member, index.
  const std::vector<int> chainLevels = {13, 12, 11, 10};
  for (size_t q = 0; q < chainLevels.size(); ++q) {
    EXPECT_EQ(parser.LevelTested(kFunctioncallOrIndexRule, 15 + q), chainLevels[q]) << "chain predicate " << q;
  }
  // Out of range: true whatever the precedence.
  EXPECT_EQ(parser.LevelTested(kExpRule, 20), -1);
  EXPECT_EQ(parser.LevelTested(kExpRule, 15), -1);
  EXPECT_EQ(parser.LevelTested(kFunctioncallOrIndexRule, 3), -1);
  EXPECT_EQ(parser.LevelTested(5, 0), -1);
}

}  // namespace
