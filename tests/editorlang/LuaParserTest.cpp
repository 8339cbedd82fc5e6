// The Lua parser: the trees of statements and expressions (as
// S-expressions), operator precedence and grouping, the contexts' rule
// indexes, syntax errors with recovery, and the bound on how deep a text
// may nest, with what a parse takes of the main thread's stack.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "LuaTestSupport.h"

namespace lua_lang_test {
namespace {

// One source text and the S-expression of its whole tree. Rules print under their names, statement
// forms under their E labels and tokens as their own text, so one string pins down both the shape
// and the token order.
struct TTreeCase {
  const char* text;
  const char* tree;
};

// [SECTION] Statements
TEST(LuaParser, StatementsHaveTheirShapes) {
  // Even an empty text yields a block inside the chunk, and a comment leaves no trace in the tree.
  // A semicolon is a statement of its own (EColon), except after return, where it belongs to the
  // retstat. An attribute name is not checked here: <anything> parses as <const> does, and goto
  // nowhere parses without a label.
  const std::vector<TTreeCase> cases = {
      {"", "(chunk (block) <EOF>)"},
      {"-- only a comment\n", "(chunk (block) <EOF>)"},
      {";;;", "(chunk (block (EColon ;) (EColon ;) (EColon ;)) <EOF>)"},
      {"x = 1", "(chunk (block (EAssignOrCall (var_ x) = (explist (exp (number 1))))) <EOF>)"},
      {"a, b.c, d[1] = 1, 2",
       "(chunk (block (EAssignOrCall (var_ a) , (var_ b (varSuffix . c)) , (var_ d (varSuffix [ (exp (number 1)) ])) "
       "= (explist (exp (number 1)) , (exp (number 2))))) <EOF>)"},
      {"f(1)", "(chunk (block (EAssignOrCall (var_ f) (nameAndArgs (args ( (explist (exp (number 1))) ))))) <EOF>)"},
      {"obj:m 'text'", "(chunk (block (EAssignOrCall (var_ obj) (nameAndArgs : m (args (string 'text'))))) <EOF>)"},
      {"f{1}",
       "(chunk (block (EAssignOrCall (var_ f) (nameAndArgs (args (tableconstructor { (fieldlist (field (exp "
       "(number 1)))) }))))) <EOF>)"},
      {"a.b(1).c = 2",
       "(chunk (block (EAssignOrCall (var_ a (varSuffix . b) (varSuffix (nameAndArgs (args ( (explist (exp (number "
       "1))) ))) . c)) = (explist (exp (number 2))))) <EOF>)"},
      {"(f)(1)",
       "(chunk (block (EFunccall ( (exp (prefixexp (varOrExp (var_ f)))) ) (nameAndArgs (args ( (explist (exp "
       "(number 1))) ))))) <EOF>)"},
      {"local x <const>, y = 1",
       "(chunk (block (EDefLocalVar local (attnamelist x (attrib < const >) , y (attrib)) = (explist (exp (number "
       "1))))) <EOF>)"},
      {"local t <anything> = 1",
       "(chunk (block (EDefLocalVar local (attnamelist t (attrib < anything >)) = (explist (exp (number 1))))) "
       "<EOF>)"},
      {"local function f() end",
       "(chunk (block (EDefLocalFunc local function f (funcbody ( ) (block) end))) <EOF>)"},
      {"function a.b.c:m(x, ...) end",
       "(chunk (block (EDefFunc function (funcname a . b . c : m) (funcbody ( (parlist (namelist x) , ...) ) (block) "
       "end))) <EOF>)"},
      {"for i = 1, 10 do end",
       "(chunk (block (EFor for i = (exp (number 1)) , (exp (number 10)) do (block) end)) <EOF>)"},
      {"for key, value in next, t do end",
       "(chunk (block (EForIn for (namelist key , value) in (explist (exp (prefixexp (varOrExp (var_ next)))) , (exp "
       "(prefixexp (varOrExp (var_ t))))) do (block) end)) <EOF>)"},
      {"::top:: goto top", "(chunk (block (ELabel (label :: top ::)) (EGoto goto top)) <EOF>)"},
      {"goto nowhere", "(chunk (block (EGoto goto nowhere)) <EOF>)"},
      {"while x do break end repeat until y",
       "(chunk (block (EWhile while (exp (prefixexp (varOrExp (var_ x)))) do (block (EBreak break)) end) (ERepeat "
       "repeat (block) until (exp (prefixexp (varOrExp (var_ y)))))) <EOF>)"},
      {"if a then elseif b then else end",
       "(chunk (block (EIf if (exp (prefixexp (varOrExp (var_ a)))) then (block) elseif (exp (prefixexp (varOrExp "
       "(var_ b)))) then (block) else (block) end)) <EOF>)"},
      {"do return end", "(chunk (block (EDo do (block (retstat return)) end)) <EOF>)"},
      {"return;", "(chunk (block (retstat return ;)) <EOF>)"},
      {"t = {}", "(chunk (block (EAssignOrCall (var_ t) = (explist (exp (tableconstructor { }))))) <EOF>)"},
      {"t = {1, x = 2, [3] = 4;}",
       "(chunk (block (EAssignOrCall (var_ t) = (explist (exp (tableconstructor { (fieldlist (field (exp (number 1))) "
       "(fieldsep ,) (field x = (exp (number 2))) (fieldsep ,) (field [ (exp (number 3)) ] = (exp (number 4))) "
       "(fieldsep ;)) }))))) <EOF>)"},
  };
  for (const TTreeCase& c : cases) {
    TParsed parsed(c.text);
    EXPECT_EQ(parsed.Tree(), c.tree) << c.text;
    // The streamed operands are evaluated only when the expectation fails, so messages[0] is read
    // only if there is a message.
    EXPECT_TRUE(parsed.errors.messages.empty()) << c.text << ": " << parsed.errors.messages[0];
  }
}

TEST(LuaParser, ContextsAnswerTheirRuleIndexes) {
  TParsed parsed("x = 'a' ; ::l:: f(x)");
  // The lone semicolon counts too: the assignment, the semicolon, the label and the call make
  // four, which puts the label at index 2.
  const auto statements = parsed.Statements();
  ASSERT_EQ(statements.size(), 4u);
  // Every labelled form has its own context class but answers the index of the one rule they
  // share, so only a dynamic_cast tells an assignment from a label.
  for (LuaParser::StatContext* statement : statements) EXPECT_EQ(statement->getRuleIndex(), 2u);
  auto* assign = dynamic_cast<LuaParser::EAssignOrCallContext*>(statements[0]);
  ASSERT_NE(assign, nullptr);
  EXPECT_EQ(assign->var_(0)->getRuleIndex(), 15u);
  EXPECT_EQ(assign->explist()->exp(0)->string()->getRuleIndex(), 36u);
  EXPECT_TRUE(dynamic_cast<LuaParser::ELabelContext*>(statements[2]) != nullptr);

  TParsed name("function a.b:c() end");
  auto* definition = dynamic_cast<LuaParser::EDefFuncContext*>(name.Statements()[0]);
  ASSERT_NE(definition, nullptr);
  // NAME() gathers the names on both sides of the colon: a, b and c. T6 is the dot, which may
  // repeat and so comes as a list; T3 is the colon, which occurs at most once and so comes as a
  // single node.
  EXPECT_EQ(definition->funcname()->NAME().size(), 3u);
  EXPECT_EQ(definition->funcname()->T6().size(), 1u);
  EXPECT_NE(definition->funcname()->T3(), nullptr);
}

// A visitor that is no Lua visitor gets the children's visit.
TEST(LuaParser, AnotherVisitorVisitsTheChildren) {
  // Derives from the runtime's general visitor and not from the one generated for Lua, so it
  // overrides nothing but the visit of the leaves.
  struct TCounter : antlr4::tree::AbstractParseTreeVisitor {
    antlrcpp::Any visitTerminal(antlr4::tree::TerminalNode*) override {
      ++terminals;
      // The result carries nothing. The runtime's default aggregation keeps only the last child's
      // result, so the count has to live in the visitor.
      return antlrcpp::Any();
    }
    int terminals = 0;
  } counter;
  TParsed parsed("x = 1");
  parsed.chunk->accept(&counter);
  EXPECT_EQ(counter.terminals, 4);  // x = 1 <EOF>
}

// [SECTION] Expressions
TEST(LuaParser, OperatorsGroupByPrecedence) {
  // The expected strings bracket every operation, and a unary operator is printed without a space,
  // hence (nota). Power and concatenation group to the right, the other repeated operators here to
  // the left. In this grammar the bitwise operators bind loosest, below or: 1 & 2 or 3 becomes 1 &
  // (2 or 3), and a == b & c becomes (a == b) & c.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"2 ^ 3 ^ 2", "(2 ^ (3 ^ 2))"},
      {"a .. b .. c", "(a .. (b .. c))"},
      {"1 - 2 - 3", "((1 - 2) - 3)"},
      {"a < b < c", "((a < b) < c)"},
      {"not a == b", "((nota) == b)"},
      {"-x ^ 2", "(-(x ^ 2))"},
      {"2 ^ -x", "(2 ^ (-x))"},
      {"a + b .. c", "((a + b) .. c)"},
      {"a == b .. c", "(a == (b .. c))"},
      {"1 & 2 or 3", "(1 & (2 or 3))"},
      {"1 or 2 & 3", "((1 or 2) & 3)"},
      {"a == b & c", "((a == b) & c)"},
      {"1 << 2 + 3", "(1 << (2 + 3))"},
      {"a and b or c and d", "((a and b) or (c and d))"},
      {"a * b + c % d // e", "((a * b) + ((c % d) // e))"},
      {"#t ~ 1 | 2", "(((#t) ~ 1) | 2)"},
  };
  for (const auto& [text, grouping] : cases) {
    // An expression alone is no statement, so each one is parsed as the right side of an
    // assignment, where it is the first and only entry of the explist.
    TParsed parsed(std::string("x = ") + text);
    auto* assign = dynamic_cast<LuaParser::EAssignOrCallContext*>(parsed.Statements().at(0));
    ASSERT_NE(assign, nullptr) << text;
    EXPECT_EQ(Grouping(assign->explist()->exp(0)), grouping) << text;
    EXPECT_TRUE(parsed.errors.messages.empty()) << text;
  }
}

// [SECTION] Errors
TEST(LuaParser, SyntaxErrorsAreReportedAndTheTreeKept) {
  // The first three are expressions that neither call nor assign. The others lack a loop limit, go
  // on after a return, close a block nobody opened, or stop before the value or the end.
  const std::vector<const char*> wrong = {"(x)", "x", "a.b", "for i = 1 do end", "return 1 x = 2", "end",
                                          "x = ", "if x then"};
  for (const char* text : wrong) {
    TParsed parsed(text);
    EXPECT_FALSE(parsed.errors.messages.empty()) << text;
    EXPECT_NE(parsed.chunk, nullptr) << text;
  }
  TParsed stray("x = 1 end");
  // The token after the stray end is the expected <EOF>, so the parser can drop the one token and
  // go on. The dropped token stays in the tree, between the block and <EOF>.
  EXPECT_EQ(stray.errors.messages, std::vector<std::string>{"extraneous input 'end' expecting <EOF>"});
  EXPECT_EQ(stray.Tree(), "(chunk (block (EAssignOrCall (var_ x) = (explist (exp (number 1))))) end <EOF>)");
  TParsed late("return 1 x = 2");
  // Here dropping x would not help, since = follows it and not <EOF>. That is why the message says
  // mismatched and not extraneous.
  EXPECT_EQ(late.errors.messages, std::vector<std::string>{"mismatched input 'x' expecting <EOF>"});
}

// [SECTION] Nesting
// A text whose nesting opens more rules than the bound is not parsed: one
// error, the rest unread. Up to the bound the parse takes this much of the
// stack, which the main thread has many times over.
TEST(LuaParserNesting, DeepNestingIsRefusedWithinTheMainThreadsStack) {
  // For example, nested(2) gives x = ((1)).
  const auto nested = [](int depth) { return "x = " + std::string(size_t(depth), '(') + "1" + std::string(size_t(depth), ')'); };
  // Each parenthesis opens three rules (exp, prefixexp, varOrExp).
  const int fits = (LuaBaseParser::kMaxOpenRules - 8) / 3;
  // The address is taken before the parse, as the base to measure from. The stack grows downwards,
  // so the lowest frame the parser saw subtracted from this is the number of bytes used.
  const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  // The 8 rules held back in fits are for those open around and inside the parentheses, such as
  // chunk, block and explist. A grammar change that opens more rules per parenthesis has to change
  // the divisor as well.
  TParsed deep(nested(fits));
  EXPECT_TRUE(deep.errors.messages.empty());
  EXPECT_FALSE(deep.parser->NestingRefused());
  const uintptr_t used = here - deep.parser->LowestFrame();
  const int32_t opened = deep.parser->DeepestNesting();
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
  // The text may stop a little short of the bound, so the cost is taken per rule actually opened
  // and scaled up to the bound below.
  const double perRule = double(used) / double(opened);
  std::printf("%d rules open: %zu bytes of stack, %.0f a rule; the bound of %d takes %.0f KiB of %llu KiB\n",
              opened, size_t(used), perRule, LuaBaseParser::kMaxOpenRules,
              perRule * LuaBaseParser::kMaxOpenRules / 1024.0, (unsigned long long)(limit.rlim_cur / 1024));
  // The scope-tree walks and the visitor go down as far again: a quarter
  // of the stack at most.
  if (limit.rlim_cur != RLIM_INFINITY) {
    // The factor 2 counts the parse and the later walks. With a stack of 8 MiB the two together
    // must stay below 2 MiB, so the parse alone below 1 MiB.
    EXPECT_LT(2.0 * perRule * LuaBaseParser::kMaxOpenRules, double(limit.rlim_cur) / 4.0);
  }

  // Ten more parentheses open thirty more rules, well past the 8 held back. The valid statement at
  // the end shows that the parser does not recover and carry on after the refusal.
  TParsed refused(nested(fits + 10) + " y = 2");
  EXPECT_TRUE(refused.parser->NestingRefused());
  EXPECT_EQ(refused.errors.messages, std::vector<std::string>{"nesting too deep"});
  // Through the front end, a text with too many brackets open is refused
  // before the parse (whose prediction would look through all of them), and
  // every other kind of deep text by the parser: no tree, one diagnostic.
  std::string nots = "x = ";
  // Concatenation groups to the right, so each further operand lies one level deeper, unlike the
  // sum at the end of this test.
  std::string concatenation = "x = 1";
  std::string blocks;
  for (int i = 0; i < 3000; ++i) {
    nots += "not ";
    concatenation += " .. 1";
    blocks += "do ";
  }
  // Some of these texts also leave their blocks or braces unclosed. The refusal must still be the
  // only diagnostic, with no further errors about missing ends.
  const std::vector<std::string> hostile = {
      nots + "y", concatenation, blocks, "x = " + std::string(5000, '{'),
      std::string(3000, '(') + "f" + std::string(3000, ')') + "()", nested(fits + 10) + " y = 2"};
  for (const std::string& text : hostile) {
    TLuaFrontEnd frontEnd;
    TTokenList tokens;
    ASSERT_TRUE(frontEnd.Lex(text, tokens));
    std::vector<TLuaDiagnostic> diagnostics;
    // The texts run to thousands of characters, so a failure shows just the first twelve.
    EXPECT_EQ(frontEnd.Parse(tokens, diagnostics), nullptr) << text.substr(0, 12);
    ASSERT_EQ(diagnostics.size(), 1u) << text.substr(0, 12);
    EXPECT_EQ(diagnostics[0].message, kLuaNestingMessage);
  }
  // A long chain of a left-associative operator is no nesting.
  std::string sum = "x = 1";
  // A chain of + is parsed in a loop, so the number of open rules stays flat however long it
  // grows. The tree still groups to the left, as in ((1 + 1) + 1), so building the scope has to
  // cope with the long chain too.
  for (int i = 0; i < 5000; ++i) sum += " + 1";
  const std::unique_ptr<TScoped> scoped = BuildScope(sum, true);
  EXPECT_NE(scoped->root, nullptr);
  EXPECT_TRUE(scoped->diagnostics.empty());
}

}  // namespace
}  // namespace lua_lang_test
