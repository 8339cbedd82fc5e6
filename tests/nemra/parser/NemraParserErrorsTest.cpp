// The Nemra parser's entry rules and errors: the runtime's messages, the
// tree that still comes back, the listeners the callers rely on, and the
// bound on nesting that keeps a hostile script from overflowing the stack.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ParseSupport.h"
#include "nemra/ast/NemraLimits.h"

namespace {

std::string Repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * times);
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// [SECTION] Entry rules
TEST(NemraParserErrors, BlockStopsAtTheFirstTokenThatBeginsNoStatement) {
  TParse parse("x = 1; }", TEntry::Block);
  EXPECT_TRUE(parse.errors().empty());
  auto* block = dynamic_cast<NemraParser::BlockContext*>(parse.tree());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->stat().size(), 1u);
  EXPECT_EQ(parse.stream().LT(1)->getText(), "}");
}

TEST(NemraParserErrors, EveryEntryRuleReturnsItsContextOnBadInput) {
  struct TCase {
    TEntry entry;
    const char* text;
    const char* context;
  };
  const std::vector<TCase> cases = {
      {TEntry::CompileUnit, "int x;", "CompileUnit"}, {TEntry::BlockEof, "}", "BlockEof"},
      {TEntry::Block, ")", "Block"},                  {TEntry::TypeEof, "int x", "TypeEof"},
      {TEntry::Types, "", "Types"},                   {TEntry::TypeList, "F", "TypeList"},
  };
  for (const TCase& c : cases) {
    TParse parse(c.text, c.entry);
    ASSERT_NE(parse.tree(), nullptr) << c.text;
    EXPECT_EQ(ContextName(*parse.tree()), c.context);
    EXPECT_FALSE(parse.errors().empty() && c.entry != TEntry::Block) << c.text;
  }
}

// [SECTION] Messages
TEST(NemraParserErrors, ATopLevelVariableGetsTheRuntimesMessage) {
  TParse parse("int x;", TEntry::CompileUnit);
  ASSERT_FALSE(parse.errors().empty());
  EXPECT_EQ(parse.errors().front(),
            "line 1:0 mismatched input 'int' expecting {<EOF>, 'enum', 'class', 'struct', 'interface', 'extension', "
            "'sealed'}");
  // The tree comes back, the error kept in the unit's context.
  auto* unit = dynamic_cast<NemraParser::CompileUnitContext*>(parse.tree());
  ASSERT_NE(unit, nullptr);
  EXPECT_NE(unit->exception, nullptr);
}

TEST(NemraParserErrors, KeywordsNoRuleAcceptsAreErrorsAnywhere) {
  // Where the keyword stands: the text before it and after it.
  const std::vector<std::pair<std::string, std::string>> places = {
      {"", " { }"},
      {"class ", " { }"},
      {"class A { ", " x; }"},
      {"class A { void F() { ", "; } }"},
      {"class A { void F() { x = ", "; } }"},
      {"class A { void F() { x(", "); } }"},
  };
  for (const char* keyword : {"try", "catch", "repeat", "until", "function"}) {
    for (const auto& [before, after] : places) {
      const std::string text = before + keyword + after;
      TParse parse(text, TEntry::CompileUnit);
      EXPECT_FALSE(parse.errors().empty()) << text;
      EXPECT_NE(parse.tree(), nullptr) << text;
    }
  }
}

TEST(NemraParserErrors, LexerErrorsReachTheCallersListener) {
  TParse parse("class A { int x = 1 @ 2; }", TEntry::CompileUnit);
  ASSERT_FALSE(parse.errors().empty());
  EXPECT_EQ(parse.errors().front(), "line 1:20 token recognition error at: '@ '");
}

TEST(NemraParserErrors, TheConsoleListenerStaysBesideTheCallers) {
  TParserOver<> over("int x;");
  NemraParser& parser = over.parser;
  TErrorLines errors;
  parser.addErrorListener(&errors);
  testing::internal::CaptureStderr();
  parser.compileUnit();
  const std::string console = testing::internal::GetCapturedStderr();
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(console, errors.lines.front() + "\n");
  EXPECT_NE(dynamic_cast<antlr4::DefaultErrorStrategy*>(parser.getErrorHandler().get()), nullptr);
}

// [SECTION] Nesting
// A hostile script nests 100,000 levels deep: the parse reports one error
// and no context deeper than the bound, and reads no further.
constexpr int kHostileLevels = 100000;

void ExpectRefused(const char* name, const std::string& text) {
  TParse parse(text, TEntry::BlockEof, TStaged::AsTheFrontEnds);
  ASSERT_EQ(parse.errors().size(), 1u) << name;
  EXPECT_NE(parse.errors().front().find("nesting too deep"), std::string::npos) << name;
  if (parse.tree()) { EXPECT_LE(ContextDepth(parse.tree()), kMaxParseNesting) << name; }
  EXPECT_TRUE(parse.AtEnd()) << name;
}

// Brackets and type argument lists nested beyond the bound are refused
// before the parse, at the token that opens the first level past it: one
// error, and nothing parsed (a parse would look ahead through all of them
// at every level).
TEST(NemraParserErrors, DeepBracketsAreRefusedAtTheFirstLevelPastTheBound) {
  struct TCase {
    const char* name;
    std::string before, opener, inner, closer, after;
  };
  const TCase cases[] = {
      {"calls", "x = ", "Math.Abs(", "1", ")", ";"},
      {"array literals", "x = ", "[", "1", "]", ";"},
      {"type arguments", "", "G<", "int", ">", " x;"},
      {"blocks", "", "if a { ", "", "} ", ""},
  };
  const int levels = kHostileLevels / 10;
  for (const TCase& c : cases) {
    const std::string text = c.before + Repeat(c.opener, levels) + c.inner + Repeat(c.closer, levels) + c.after;
    TParse parse(text, TEntry::BlockEof, TStaged::AsTheFrontEnds);
    ASSERT_EQ(parse.errors().size(), 1u) << c.name;
    // At the opener of level kMaxBracketDepth + 1: its first character.
    const size_t column = c.before.size() + c.opener.size() * NemraBaseParser::kMaxBracketDepth +
                          (c.opener.find_first_of("([{<"));
    EXPECT_EQ(parse.errors().front(), "line 1:" + std::to_string(column) + " nesting too deep") << c.name;
    EXPECT_EQ(parse.tree(), nullptr) << c.name;
    EXPECT_TRUE(parse.AtEnd()) << c.name;
  }
  // Well inside the bound the text parses.
  const int inside = NemraBaseParser::kMaxBracketDepth / 2;
  TParse types(Repeat("G<", inside) + "int" + Repeat(">", inside) + " x;", TEntry::BlockEof, TStaged::AsTheFrontEnds);
  EXPECT_TRUE(types.errors().empty()) << types.errors().front();
}

// Angle brackets that are comparisons do not add up across a script.
TEST(NemraParserErrors, ComparisonsAreNoBrackets) {
  std::string text;
  for (int i = 0; i < 2 * NemraBaseParser::kMaxBracketDepth; ++i) text += "if a < b && c < d { x = a < b; }\n";
  TParse parse(text, TEntry::BlockEof, TStaged::AsTheFrontEnds);
  EXPECT_TRUE(parse.errors().empty()) << parse.errors().front();
  EXPECT_TRUE(parse.AtEnd());
}

TEST(NemraParserNesting, DeepNestingIsRefusedNotOverflowed) {
  const int n = kHostileLevels;
  ExpectRefused("parentheses", "x = " + Repeat("(", n) + "1" + Repeat(")", n) + ";");
  ExpectRefused("prefix minus", "x = " + Repeat("- ", n) + "1;");
  ExpectRefused("ternaries", "x = " + Repeat("a ? ", n) + "1" + Repeat(" : b", n) + ";");
  ExpectRefused("chained ternaries", "x = a" + Repeat(" ? a : b", n) + ";");
  ExpectRefused("lambdas", "x = " + Repeat("y => ", n) + "1;");
  ExpectRefused("if blocks", Repeat("if a { ", n) + Repeat("} ", n));
  ExpectRefused("a sum", "x = 1" + Repeat(" + 1", n) + ";");
  ExpectRefused("a member chain", "x = a" + Repeat(".b", n) + ";");
  ExpectRefused("calls", "f" + Repeat("()", n) + ";");
}

// Apart, for its time: the lexer reads each piece of a string without its
// shared cache (the string modes' rules begin with predicates).
TEST(NemraParserNesting, DeepInterpolationsAreRefusedNotOverflowed) {
  const int n = kHostileLevels;
  ExpectRefused("interpolations", "x = " + Repeat("\"${", n) + "1" + Repeat("}\"", n) + ";");
}

TEST(NemraParserErrors, NestingIsReportedAtTheTokenWhereItPassesTheBound) {
  // A sum's left operands stack one tree level each.
  const int terms = kMaxParseNesting + 10;
  TParse sum("x = 1" + Repeat(" + 1", terms) + ";", TEntry::BlockEof);
  ASSERT_EQ(sum.errors().size(), 1u);
  const std::string& error = sum.errors().front();
  EXPECT_EQ(error.substr(error.find(' ', 5) + 1), "nesting too deep");
  // The offending token is a "+", somewhere before the end.
  const size_t column = std::stoul(error.substr(error.find(':') + 1));
  const std::string text = "x = 1" + Repeat(" + 1", terms) + ";";
  ASSERT_LT(column, text.size());
  EXPECT_EQ(text[column], '+');
}

TEST(NemraParserErrors, ReasonableNestingParsesCleanly) {
  TParse parentheses("x = " + Repeat("(", 100) + "1" + Repeat(")", 100) + ";", TEntry::BlockEof);
  EXPECT_TRUE(parentheses.errors().empty());
  EXPECT_TRUE(parentheses.AtEnd());
  TParse sum("x = 1" + Repeat(" + 1", 899) + ";", TEntry::BlockEof);
  EXPECT_TRUE(sum.errors().empty());
  EXPECT_GT(ContextDepth(sum.tree()), 900);
  TParse blocks("class A { void F() { " + Repeat("if a { ", 60) + Repeat("} ", 60) + "} }", TEntry::CompileUnit);
  EXPECT_TRUE(blocks.errors().empty());
}

TEST(NemraParserErrors, ATypeTextThroughTheRuntimesStreamIsBoundedToo) {
  // The type-text readers parse with the runtime's own token stream. (Each
  // "<" is predicted by reading on towards its ">", so a type text costs
  // the square of its nesting before the bound: 1,000 levels suffice here.)
  const std::string text = Repeat("List<", 1000) + "int" + Repeat(">", 1000);
  NemraInputStream input(text);
  NemraLexer lexer(&input);
  lexer.removeErrorListeners();
  antlr4::CommonTokenStream stream(&lexer);
  NemraParser parser(&stream);
  TErrorLines errors;
  parser.removeErrorListeners();
  parser.addErrorListener(&errors);
  parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(
      antlr4::atn::PredictionMode::LL_EXACT_AMBIG_DETECTION);
  NemraParser::TypeEofContext* type = parser.typeEof();
  ASSERT_NE(type, nullptr);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(errors.lines.front(), "line 1:1275 nesting too deep");
}

}  // namespace
