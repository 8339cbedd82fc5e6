// The checks of statements: blocks and their executable statements, the
// conditions of if, for and while, the static type test, break and
// continue targets, the foreach protocols and loop variables, switch and
// its constant rule, and what returns are checked against.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

class Statements : public AnalysisTest {
 protected:
  // The diagnostics of a script on its own.
  std::vector<TDiagnostic> DiagnosticsOf(const std::string& source) {
    TScript script(source);
    EXPECT_TRUE(script.SyntaxErrors().empty()) << source;
    context.diagnostics.clear();
    Analyze(script);
    std::vector<TDiagnostic> found = Diagnostics(script);
    EXPECT_TRUE(context.StacksEmpty()) << source;
    context.localClasses.Clear();
    ClearNameNodeIndex();
    return found;
  }
};

struct TStatementCase {
  const char* source;
  std::vector<TDiagnostic> diagnostics;
};

}  // namespace

TEST_F(Statements, BlocksConditionsAndReturns) {
  const TStatementCase cases[] = {
      // A bare name is no statement; the block goes on.
      {"class A { void f() { int a = 1; a; a = 2; } }", {{"statement is not executable", "a", "a"}}},
      // A failing statement ends its block.
      {"class A { void f() { int a = 1; nothing = 2; other = 3; } }", {{"Can't resolve nothing", "nothing", "nothing"}}},
      // if and for conditions are converted to bool, a while's is not.
      {"class A { void f() { if 1 { } for (; 2; ) { } while 3 { } } }",
       {{"unexpected type int, expected bool", "1", "1"}, {"unexpected type int, expected bool", "2", "2"}}},
      // A for's variable is not seen after the loop.
      {"class A { void f() { for (int i = 0; i < 3; i++) { int j = i; } int k = i; } }",
       {{"Can't resolve i", "i", "i"}}},
      // A coroutine delivers its element type until it is lowered.
      {"class A { Coroutine<int> f() { return 5; } Coroutine<int> g() { return \"s\"; } }",
       {{"unexpected type string, expected int", "return", ";"}}},
      {"class A { CoroutineVoid f() { return 1; } }", {{"unexpected type int, expected void", "return", ";"}}},
      // A returned value takes the function's type where it can (an int literal as a float).
      {"class A { float f() { return 1; } double g() { return 2.5; } }",
       {{"unexpected type float, expected double", "return", ";"}}},
      // A closure's first return fixes its return type.
      {"class A { void f() { var c = (bool b) { if b { return 1; } return 1.5; }; } }",
       {{"unexpected type float, expected int", "return", ";"}}},
      // A var definition of a void value has no type, and fails.
      {"class A { void g() { } void f() { var v = g(); nothing = 1; } }", {{"type can't be infered", "var", ")"}}},
      // A struct local without initialiser is constructed.
      {"class A { void f() { wstring w; } }", {{"no constructor found", "wstring", "w"}}},
      {"struct P { int x; } class A { void f() { P p; } }", {}},
      // break and continue find their loop; a closure stops the search.
      {"class A { void f() { while true { var g = () { break; }; } } }", {{"Can't break anything", "break", ";"}}},
      {"class A { void f() { continue; } }", {{"Can't continue anything", "continue", ";"}}},
  };
  for (const TStatementCase& entry : cases) EXPECT_EQ(DiagnosticsOf(entry.source), entry.diagnostics) << entry.source;
}

TEST_F(Statements, TargetsAndTheStaticTypeTest) {
  TScript script(R"(class B { }
class D : B { }
class A {
  void f(D d, B b, int n) {
    while n > 0 { switch n { case 1: continue; } }
    if d is B { int x = 1; } else { nothing = 2; }
    if d is A { nothing = 3; }
    if b is D { int y = 1; } else { int z = 2; }
  }
})");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // The continue in the switch resumes the while.
  auto* loop = static_cast<WhileNode*>(Statement(script.Class("A"), "f", 0));
  auto* choice = static_cast<SwitchNode*>(static_cast<BlockNode*>(loop->body.get())->statements[0].get());
  auto* resume = static_cast<ContinueNode*>(static_cast<BlockNode*>(choice->caseBodies[0].get())->statements[0].get());
  EXPECT_EQ(resume->target, loop);
  // A test the hierarchy decides checks one block; the other keeps its
  // unresolved names. An open test checks both.
  auto* decided = static_cast<BranchNode*>(Statement(script.Class("A"), "f", 1));
  EXPECT_TRUE(static_cast<VarDefNode*>(decided->thenBlock->statements[0].get())->declaredType->classDef);
  auto* open = static_cast<BranchNode*>(Statement(script.Class("A"), "f", 3));
  EXPECT_TRUE(static_cast<VarDefNode*>(open->thenBlock->statements[0].get())->declaredType->classDef);
  EXPECT_TRUE(static_cast<VarDefNode*>(static_cast<BlockNode*>(open->elseBlock.get())->statements[0].get())
                  ->declaredType->classDef);
}

TEST_F(Statements, ForeachProtocols) {
  TScript script(R"(class E : Enumerator<int> {
  override bool MoveNext() { return false; }
  override void Reset() { }
  override int Current { get { return 1; } }
}
class L { E GetEnumerator() { return new E(); } }
class X { int Len() { return 0; } string Index(int i) { return ""; } }
class N { }
class F { bool MoveNext() { return false; } int Current() { return 1; } }
class M { F GetEnumerator() { return new F(); } }
class A {
  void f(L l, X x, int[] xs, string e) {
    for e in l { int a = e; }
    for s in x { string t = s; }
    for v in xs { int w = v; }
    for v in xs { int u = v; }
    for r in 1...3 { int q = r; }
    for e in xs { int inside = e; }
    string after = e;
  }
  void g(N n) { for z in n { } }
  void h() { for z in 5 { } }
  void k(M m) { for c in m { int i = c; } }
})");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  Analyze(script);
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"can't enumerate: no Len or no IndexInt member", "n", "n"},
                                     {"can't enumerate", "5", "5"},
                                     // A Current that is no property binds nothing.
                                     {"Can't resolve c", "c", "c"},
                                 }));
  ClassDef* a = script.Class("A");
  auto element = [&](size_t i) {
    return static_cast<ForeachNode*>(Statement(a, "f", i))->elementType.ToString();
  };
  EXPECT_EQ(element(0), "int");   // Current of the enumerator
  EXPECT_EQ(element(1), "string");  // Index's return type
  EXPECT_EQ(element(2), "int[]");   // an array keeps its type; the variable is its element
  EXPECT_EQ(element(4), "int");     // a range
  auto* byEnumerator = static_cast<ForeachNode*>(Statement(a, "f", 0));
  EXPECT_TRUE(byEnumerator->getEnumerator && byEnumerator->moveNext && byEnumerator->current);
  auto* byIndex = static_cast<ForeachNode*>(Statement(a, "f", 1));
  EXPECT_TRUE(byIndex->lenMember && byIndex->indexMember);
  EXPECT_TRUE(context.StacksEmpty());
}

TEST_F(Statements, Switches) {
  const TStatementCase cases[] = {
      {"class A { void f(float v) { switch v { case 1.5: nothing = 1; } } }",
       {{"can't switch on type float", "v", "v"}, {"Can't resolve nothing", "nothing", "nothing"}}},
      {"class A { void f(int n) { switch n { case 1, 'a': int a = 2; case 1: int b = 3; default: int c = 4; } } }", {}},
      {"class A { void f(int n) { switch n { case 1.5: int a = 2; } } }",
       {{"unexpected type float, expected int", "1.5", "1.5"}, {"switch value must not be calculated", "1.5", "1.5"}}},
      {"enum Color { Red, Green } class A { void f(Color c) { switch c { case Color.Green: var d = Color.Red; } } }",
       {}},
      {"class A { void f(string s) { switch s { case \"a\": var t = \"b\"; } } }", {}},
  };
  for (const TStatementCase& entry : cases) EXPECT_EQ(DiagnosticsOf(entry.source), entry.diagnostics) << entry.source;

  // A value computed at run time (a tree no script writes: the grammar
  // takes only literals), a missing value and a missing subject.
  TScript script("class A { void f(int n) { switch n { case 1: int a = 2; } } void g(int n) { switch n { case 1: int a = 2; } } }");
  ClassDef* a = script.Class("A");
  auto* computed = static_cast<SwitchNode*>(Statement(a, "f", 0));
  const TokenRange at = computed->caseValues[0][0]->range;
  std::vector<std::unique_ptr<INode>> two;
  two.push_back(std::make_unique<IntNode>(2, at));
  computed->caseValues[0][0] =
      std::make_unique<FunctionCallNode>(std::make_unique<IndexNode>(std::make_unique<IntNode>(1, at),
                                                                     std::make_unique<StringVarNode>(Name("Add")), at,
                                                                     true),
                                         two, at);
  auto* missing = static_cast<SwitchNode*>(Statement(a, "g", 0));
  missing->caseValues[0][0].reset();
  Analyze(script);
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"switch value must not be calculated", "1", "1"},
                                     {"case requires a value", "switch", "}"},
                                 }));
  missing->subject.reset();
  context.diagnostics.clear();
  EXPECT_FALSE(missing->Check(context));
  EXPECT_EQ(Messages(), std::vector<std::string>{"requires a value"});
  EXPECT_TRUE(context.StacksEmpty());
}

TEST_F(Statements, AYieldInAClosureMarksTheFunction) {
  // Kept as scripts have it: the function around the closure becomes the
  // coroutine, not the closure's "Call".
  TScript script("class A { void f() { var c = () { yield return 1; }; } }");
  Analyze(script);
  FunctionDef* f = Function(script.Class("A"), "f");
  EXPECT_TRUE(f->isCoroutine);
  EXPECT_TRUE(f->stateMachine);
  for (const auto& made : context.madeClasses) {
    if (!made->isClosureClass) continue;
    for (const auto& function : made->functions) EXPECT_FALSE(function->stateMachine);
  }
}
