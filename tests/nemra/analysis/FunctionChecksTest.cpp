// The checks of function bodies: the return rule, the initialiser list and
// the implicit base constructor, the action parts that suspend, and a
// check that runs once.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

class Functions : public AnalysisTest {};

// When reported is true, the case expects exactly one diagnostic, running from the int return type
// to a closing brace; when false, it expects none.
struct TReturnCase {
  const char* source;
  bool reported;
};

}  // namespace

// An if without an else can fall through to the end, so its return does not satisfy the rule; a
// return in both branches does. Void functions, constructors, destructors and the coroutine return
// types may reach their end without one.
TEST_F(Functions, TheReturnRule) {
  const TReturnCase cases[] = {
      {"class A { int f() { } }", true},
      {"class A { int f(bool b) { if b { return 1; } } }", true},
      {"class A { int f(bool b) { if b { return 1; } else { return 2; } } }", false},
      {"class A { void f() { } }", false},
      {"class A { A() { } }", false},
      {"class A { ~A { } }", false},
      {"class A { Coroutine<int> f() { } }", false},
      {"class A { CoroutineVoid f() { } }", false},
      {"class A { Enumerable<int> f() { } }", false},
  };
  for (const TReturnCase& entry : cases) {
    TScript script(entry.source);
    ASSERT_TRUE(script.SyntaxErrors().empty()) << entry.source;
    // The context outlives the loop body, so a diagnostic left from one case would show up in the
    // next comparison.
    context.diagnostics.clear();
    Analyze(script);
    const std::vector<TDiagnostic> expected =
        entry.reported ? std::vector<TDiagnostic>{{"must return something", "int", "}"}} : std::vector<TDiagnostic>{};
    EXPECT_EQ(Diagnostics(script), expected) << entry.source;
    EXPECT_TRUE(context.StacksEmpty());
    // The script dies at the end of each iteration and the next one declares another class A, so
    // the table must not carry entries over.
    context.localClasses.Clear();
  }
}

TEST_F(Functions, InitialiserListsAndTheBaseConstructor) {
  TScript script(R"(class P { P(int a, int b) { } }
class B { B(int x) { } }
class A : B {
  P m;
  int k;
  A() : this(1), B(2) { }
  A(int x) : B(x), m(1, 2), k(x) { }
  A(string s) : nowhere(1) { }
}
class NoCall : B { NoCall() { } }
class FromObject { FromObject() { } }
class FromEnumerator : Enumerator<int> { FromEnumerator() { }
  override bool MoveNext() { return false; } override void Reset() { } })");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  Analyze(script);
  const std::vector<TDiagnostic> diagnostics = Diagnostics(script);
  // One message comes from A(), two from A(string) and one from NoCall. FromObject and
  // FromEnumerator add none, as their bases accept a call without arguments. The assertion also
  // guards the indexing below.
  ASSERT_EQ(diagnostics.size(), 4u);
  // this(1) then B(2): one message, at the second entry's argument; both are checked.
  EXPECT_EQ(diagnostics[0], (TDiagnostic{"already has a superconstructor", "2", "2"}));
  // A(string) calls no constructor of its own: B's () is checked and does not fit.
  EXPECT_EQ(diagnostics[1], (TDiagnostic{"can't resolve nowhere", "A", "}"}));
  // rfind with position 0 is a prefix test. The empty line after "got" is the empty argument list
  // of the implicit base call; the text that follows it is not compared.
  EXPECT_EQ(diagnostics[2].message.rfind("no overloaded constructor found\ngot \n", 0), 0u) << diagnostics[2].message;
  EXPECT_EQ(diagnostics[2].first, "A");
  EXPECT_EQ(diagnostics[3].message.rfind("no overloaded constructor found\ngot \n", 0), 0u);
  EXPECT_EQ(diagnostics[3].first, "NoCall");

  // m(1, 2) is this.m = new P(1, 2); k(x) is this.k = x.
  FunctionDef* second = script.Class("A")->constructors->functions[1];
  // Index 1 is A(int x), the second constructor in the script. Its entries keep their written
  // order: B(x), m(1, 2), k(x), so the two fields are at 1 and 2.
  ASSERT_EQ(second->initialisers.size(), 3u);
  // After the check the whole assignment stands as the entry's first argument, in place of the
  // arguments written in the script.
  auto* m = NodeOf<AssignNode>(second->initialisers[1].arguments[0].get(), TNodeKind::Assign);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->PrintSource(0), "this.m = new P(1, 2)");
  EXPECT_EQ(m->value->TypeOf()->classDef, script.Class("P"));
  auto* k = NodeOf<AssignNode>(second->initialisers[2].arguments[0].get(), TNodeKind::Assign);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->PrintSource(0), "this.k = x");
  // A constructor's implicit this.
  ASSERT_TRUE(second->thisDef);
  EXPECT_EQ(second->thisDef->nameId, kNameThis);
  EXPECT_EQ(second->thisDef->TypeOf()->classDef, script.Class("A"));
  EXPECT_TRUE(context.StacksEmpty());
}

// Delay(1) is the only difference that matters between the two functions: __ap7 loses its declared
// bool, while its "return true" still gives no message.
TEST_F(Functions, ActionPartsThatSuspendRunAsCoroutineVoid) {
  TScript script(R"(class __ActionPartsNR {
  static bool __ap7() { Delay(1); return true; }
  static bool __ap8() { return true; }
})");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  FunctionDef* suspends = Function(script.Class("__ActionPartsNR"), "__ap7");
  EXPECT_EQ(suspends->returnType.ToString(), "CoroutineVoid");
  // The signature has to change together with the return type. A FuncPtr lists the parameter types
  // first and the return type last, so without parameters only CoroutineVoid remains.
  EXPECT_EQ(suspends->signature.ToString(), "FuncPtr<CoroutineVoid>");
  EXPECT_TRUE(suspends->stateMachine);
  FunctionDef* plain = Function(script.Class("__ActionPartsNR"), "__ap8");
  EXPECT_EQ(plain->returnType.ToString(), "bool");
  EXPECT_FALSE(plain->stateMachine);
}

TEST_F(Functions, ACheckRunsOnce) {
  TScript script(R"(class A {
  int f(int x) { int y = x; return y; }
  T g<T>(T t) { return nothing; }
})");
  Analyze(script);
  // The name "nothing" resolves to no declaration, so checking the body of g would have added a
  // message here.
  EXPECT_EQ(Messages(), std::vector<std::string>{});  // the generic function is not checked
  FunctionDef* f = Function(script.Class("A"), "f");
  EXPECT_TRUE(f->isChecked);
  // Checking rewrites the tree, so the printout taken after the first check would differ if a
  // second one rewrote it again.
  const std::string printed = f->PrintSource(0);
  f->Check(context);
  EXPECT_EQ(f->PrintSource(0), printed);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // A native function is left alone.
  auto native = FunctionDef::FunctionDefEngine(Name("n"), 1, TypeDesc(kNemraKindInt));
  // With a body present, Check has something it could walk; it must still succeed and leave
  // isChecked unset.
  native->body = std::make_unique<BlockNode>();
  EXPECT_TRUE(native->Check(context));
  EXPECT_FALSE(native->isChecked);
  EXPECT_TRUE(context.StacksEmpty());
}
