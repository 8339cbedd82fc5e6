// Scripts built to make the analysis run away: a generic class whose
// members name ever larger instances of itself, long operator chains and
// deeply nested literals and parentheses, and a tree as deep as the tree
// reader accepts. Each ends with its diagnostics, in time proportional to
// its size (a check that re-checked its children at every level would not
// finish), and checks and prints within the stack under ASan.

#include <gtest/gtest.h>

#include <string>

#include "AnalysisSupport.h"
#include "nemra/ast/NemraLimits.h"

namespace {

class Hostile : public AnalysisTest {};

}  // namespace

TEST_F(Hostile, AGenericClassThatGrowsItselfStops) {
  TScript script("class A<T> { A<A<T>> next; } class B { A<int> a; }");
  Analyze(script);
  ASSERT_FALSE(context.diagnostics.empty());
  EXPECT_EQ(context.diagnostics.back().message, "type arguments nest too deep");
  EXPECT_TRUE(context.StacksEmpty());
  EXPECT_LE(context.madeClasses.size(), kMaxTypeNesting + 2);
}

TEST_F(Hostile, LongSumsAndDeepLiteralsCheckOnce) {
  std::string sum = "1";
  for (int i = 1; i < 900; ++i) sum += " + 1";
  std::string nested = "1";
  for (int i = 0; i < 24; ++i) nested = "[" + nested + "]";
  TScript script("class A { void f() { int s = " + sum + "; var n = " + nested + "; var u = nothing." + "x + " +
                 sum + "; } }");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't resolve nothing"});
  EXPECT_TRUE(context.StacksEmpty());
}

TEST_F(Hostile, DeepExpressionsCheckAndPrint) {
  std::string sum = "1";
  for (int i = 1; i < 900; ++i) sum += " + 1";
  std::string parenthesised = "1";
  for (int i = 0; i < 100; ++i) parenthesised = "(" + parenthesised + ")";
  TScript script("class A { int f() { int s = " + sum + "; int p = " + parenthesised + "; return s + p; } }");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  const std::string printed = script.Class("A")->PrintSource(0);
  EXPECT_NE(printed.find("int p = 1;"), std::string::npos);  // parentheses leave no node
  EXPECT_NE(printed.find(".Add(1).Add(1)"), std::string::npos);
  EXPECT_TRUE(context.StacksEmpty());
}

TEST_F(Hostile, ATreeAsDeepAsTheReaderTakesChecksAndPrints) {
  // b.Not().Not()...: each Not is a call over a member access, two levels,
  // up to the tree reader's bound in all.
  TScript script("class A { bool f(bool b) { bool deep = b; return deep; } }");
  auto* definition = static_cast<VarDefNode*>(Statement(script.Class("A"), "f", 0));
  std::unique_ptr<INode> chain = std::move(definition->initialiser);
  for (int depth = 1; depth + 2 <= kMaxTreeDepth; depth += 2) {
    std::vector<std::unique_ptr<INode>> none;
    auto access = std::make_unique<IndexNode>(std::move(chain), std::make_unique<StringVarNode>(Name("Not")),
                                              TokenRangeNone(), true);
    chain = std::make_unique<FunctionCallNode>(std::move(access), none, TokenRangeNone());
  }
  definition->initialiser = std::move(chain);
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(definition->declaredType->kind, kNemraKindBool);
  const std::string printed = definition->PrintSource(0);
  EXPECT_EQ(printed.size(), std::string("bool deep = b").size() + (kMaxTreeDepth / 2 - 1) * std::string(".Not()").size());
  EXPECT_TRUE(context.StacksEmpty());
}
