// The lowering of coroutine functions into state machines: each case is a
// script whose function "f" is a coroutine; its printout (the function
// with its new body, the machine class with its dispatch and, for an
// Enumerable, the enumerable class) is compared with a reviewed golden in
// goldens/, and the second check of the generated classes and the function
// must add no diagnostic unless the case names one.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"
#include "nemra/ast/CoroutineLowering.h"

namespace {

struct TLoweringCase {
  const char* name;
  const char* source;
  std::vector<std::string> messages;  // the diagnostics the case gives
};

const TLoweringCase kCases[] = {
    // a, Delay(1), b: two states; no loop, so the plain switch and "return false".
    {"coroutine_two_states", "class A { void a() { } void b() { } Coroutine<int> f() { a(); Delay(1); b(); } }", {}},
    // The void form makes the machine and runs it at once.
    {"void_coroutine", "class A { void a() { } void b() { } void f() { a(); Delay(1); b(); } }", {}},
    // Inside a lowered loop the suspension leaves the dispatch loop.
    {"delay_in_while", "class A { CoroutineVoid f() { int i = 0; while i < 3 { Delay(1); i++; } } }", {}},
    // States 0 (jump 1), 1 (head and body up to the yield), 2 (exit), 3 (rest).
    {"enumerable_while", "class A { Enumerable<int> f(int n) { while n > 0 { yield return n; } } }", {}},
    // A yielding break: at the top level a set only, in a loop also return false.
    {"yield_break",
     "class A { Enumerable<int> f(int n) { while n > 0 { yield break; } yield return 1; yield break; } }", {}},
    // A local that lives across a suspension, and two statements after a yield.
    {"hoisted_local", "class A { Coroutine<int> f() { int x = 5; Delay(1); yield return x; x = 6; x++; } }", {}},
    // The loop variable of a for is hoisted; condition, step and body use it.
    {"for_loop", "class A { CoroutineVoid f() { for (int i = 0; i < 3; i++) { Delay(i); } } }", {}},
    // A continue gets a state the end of the body also passes through.
    {"while_continue",
     "class A { CoroutineVoid f(int n) { int i = n; while i > 0 { i--; if i == 2 { continue; } Delay(1); } } }", {}},
    // An if without suspension inside a lowered loop keeps its shape; its
    // break and continue become jumps, a switch's own break stays.
    {"if_in_loop",
     "class A { CoroutineVoid f(int n) { int i = n; while i > 0 { Delay(1); if i == 1 { break; } "
     "switch i { case 5: break; } i--; } } }",
     {}},
    // A switch with a suspension in one case: every case and the default
    // jump to the state after it, as does a value no case matches.
    {"switch_case",
     "class A { CoroutineVoid f(int n) { int i = 0; switch n { case 1: Delay(1); i = 2; case 2: i = 3; "
     "default: i = 4; } i = 5; } }",
     {}},
    // A foreach through an enumerator becomes a while over MoveNext.
    {"foreach_enumerator",
     "class L : Enumerable<int> { override Enumerator<int> GetEnumerator() { return null; } } "
     "class A { CoroutineVoid f(L list) { for x in list { Delay(x); } } }",
     {}},
    // A do-while's body runs before the first test.
    {"do_while", "class A { CoroutineVoid f(int n) { int i = n; do { Delay(1); i--; } while i > 0; } }", {}},
    // An if with a suspension in its then part and an else part.
    {"branch_else",
     "class A { CoroutineVoid f(int n) { int i = 0; if n > 0 { Delay(1); i = 1; } else { i = 2; } i = 3; } }", {}},
    // A coroutine with an ordinary return type: "Resume" is virtual and
    // returns void, the machine has no base; the function still must return.
    {"ordinary_return", "class A { int f() { Delay(1); } }", {"must return something"}},
    // An action part that suspends returns CoroutineVoid.
    {"action_part", "class A { static bool __ap1() { Delay(1); return true; } }", {}},
    // Two locals of one name: one variable when their types are equal, else
    // "%s already defined" at the second.
    {"same_name_locals",
     "class A { CoroutineVoid f(int n) { if n > 0 { int i = 1; Delay(i); } if n > 1 { int i = 2; Delay(i); } "
     "if n > 2 { string i = \"s\"; Delay(1); } } }",
     {"i already defined", "unexpected type string, expected int"}},
    // A closure inside the machine is checked afresh there and reaches the
    // parameter through the machine, which it captures.
    {"closure_captures",
     "class A { CoroutineVoid f(int n) { Delay(1); Func<int,int> g = [n] x => x + n; int m = g(2); } }", {}},
    // A method of a parameter used as a value: the parameter is the
    // machine's now, so its closure captures the machine.
    {"bound_parameter",
     "class B { int m(int x) { return x; } } class A { CoroutineVoid f(B o) { Delay(1); Func<int,int> k = o.m; } }",
     {}},
};

class Lowering : public AnalysisTest {
 protected:
  // The function, its machine and the enumerable class, printed.
  static std::string Printout(FunctionDef& function) {
    std::string text = function.PrintSource(0);
    if (StateMachineInfo* info = function.stateMachine) {
      text += "\n";
      if (info->machineClass) text += info->machineClass->PrintSource(0);
      if (info->enumerableClass) text += "\n" + info->enumerableClass->PrintSource(0);
    }
    return StableNames(text);
  }
};

}  // namespace

TEST_F(Lowering, EveryCaseGivesItsStates) {
  for (const TLoweringCase& entry : kCases) {
    SCOPED_TRACE(entry.name);
    TScript script(entry.source);
    ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
    context.diagnostics.clear();
    Analyze(script);
    EXPECT_EQ(Messages(), entry.messages);
    ClassDef* a = script.Class("A");
    FunctionDef* f = Function(a, "f");
    if (!f) f = Function(a, "__ap1");
    ASSERT_TRUE(f && f->stateMachine);
    EXPECT_TRUE(f->preLoweringBody);
    EXPECT_TRUE(f->stateMachine->machineClass->isChecked);
    ExpectGolden("lowering_" + std::string(entry.name), Printout(*f));
    EXPECT_TRUE(context.StacksEmpty());
    context.localClasses.Clear();
    ClearNameNodeIndex();
  }
}

TEST_F(Lowering, TheGeneratedClasses) {
  TScript script(R"(class A {
  Enumerable<int> each(int from, string label) { yield return from; }
  Coroutine<int> run() { yield return 1; }
  void plain() { Delay(1); }
})");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  ClassDef* a = script.Class("A");
  // Enumerable<int>: the machine derives from Enumerator<int> with MoveNext,
  // Reset, Current, current and __state; the enumerable class from
  // Enumerable<int>, with GetEnumerator and one "__" variable per parameter.
  StateMachineInfo* each = Function(a, "each")->stateMachine;
  ASSERT_TRUE(each && each->enumerableClass);
  ClassDef* machine = each->machineClass;
  EXPECT_EQ(machine->baseClass->genericDefinition, api.enumerator);
  EXPECT_TRUE(Function(machine, "MoveNext"));
  EXPECT_TRUE(Function(machine, "Reset"));
  EXPECT_TRUE(Member(machine, "Current"));
  EXPECT_TRUE(Member(machine, "current"));
  EXPECT_TRUE(Member(machine, "__state"));
  EXPECT_TRUE(Member(machine, "__from"));
  ClassDef* enumerable = each->enumerableClass;
  EXPECT_EQ(enumerable->baseClass->genericDefinition, api.enumerable);
  EXPECT_TRUE(Function(enumerable, "GetEnumerator"));
  for (const char* name : {"__this", "__from", "__label"}) EXPECT_TRUE(Member(enumerable, name)) << name;
  EXPECT_EQ(std::string(GetInternedName(enumerable->nameId)).rfind("nrStateMachineI", 0), 0u);
  // Coroutine: one class whose Resume returns bool and overrides the base's.
  StateMachineInfo* run = Function(a, "run")->stateMachine;
  EXPECT_FALSE(run->enumerableClass);
  FunctionDef* resume = Function(run->machineClass, "Resume");
  EXPECT_EQ(resume->returnType.kind, kNemraKindBool);
  EXPECT_EQ(resume->virtualMode, kVirtualOverride);
  EXPECT_EQ(run->machineClass->baseClass->genericDefinition, api.coroutine);
  // An ordinary return type: a virtual Resume returning void, no base but object.
  StateMachineInfo* plain = Function(a, "plain")->stateMachine;
  FunctionDef* start = Function(plain->machineClass, "Resume");
  EXPECT_EQ(start->returnType.kind, kNemraKindVoid);
  EXPECT_EQ(start->virtualMode, kVirtualVirtual);
  EXPECT_EQ(plain->machineClass->baseClass, api.object);
  ASSERT_EQ(plain->machineClass->virtualTable.size(), 2u);
  EXPECT_EQ(plain->machineClass->virtualTable[1], start);
  // A function is lowered once: a further check changes nothing.
  FunctionDef* each_ = Function(a, "each");
  const std::string before = each_->PrintSource(0);
  const size_t classes = context.madeClasses.size();
  each_->isChecked = 0;
  each_->Check(context);
  EXPECT_EQ(each_->PrintSource(0), before);
  EXPECT_EQ(context.madeClasses.size(), classes);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(Lowering, ForeachOverAnArrayCannotSuspend) {
  TScript script("class A { CoroutineVoid f(int[] xs) { for x in xs { Delay(x); } } }");
  Analyze(script);
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{{"foreach cannot be used with states inside", "for", "}"}}));
}

TEST_F(Lowering, AFunctionWithoutClassIsNotLowered) {
  // The editor's snippet: a free-standing function whose body suspends.
  TScript script("class A { void f() { Delay(1); } }");
  FunctionDef* f = Function(script.Class("A"), "f");
  auto snippet = std::make_unique<FunctionDef>(f->range);
  snippet->body = std::move(f->body);
  snippet->ResolveSignature(context);
  context.checkingBodies = 1;
  EXPECT_TRUE(snippet->Check(context));
  EXPECT_TRUE(snippet->isCoroutine);
  EXPECT_FALSE(snippet->stateMachine);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_TRUE(context.StacksEmpty());
  // Given a hidden owner class, as the editor does, it is lowered.
  ClassDef* owner = api.AddScriptClass("Snippet");
  snippet->ownerClass = owner;
  snippet->isChecked = 0;
  EXPECT_TRUE(snippet->Check(context));
  EXPECT_TRUE(snippet->stateMachine);
  EXPECT_TRUE(context.StacksEmpty());
}
