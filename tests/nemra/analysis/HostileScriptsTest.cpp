// Scripts built to make the analysis run away: a generic class whose
// members name ever larger instances of itself, long operator chains and
// deeply nested literals. Each ends with its diagnostics, in time
// proportional to its size (a check that re-checked its children at every
// level would not finish).

#include <gtest/gtest.h>

#include <string>

#include "AnalysisSupport.h"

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
