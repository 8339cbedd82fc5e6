// The checks of function literals: parameter types from the expected type,
// the closure classes with their captures, the classes of bound methods
// made once per method, and function-pointer literals without a class.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

class Closures : public AnalysisTest {
 protected:
  // The literal that a local definition statement initialises with.
  static FunctionNode* LiteralAt(ClassDef* cls, std::string_view function, size_t i) {
    auto* definition = NodeOf<VarDefNode>(Statement(cls, function, i), TNodeKind::VarDef);
    INode* value = definition ? definition->initialiser.get() : nullptr;
    if (auto* access = NodeOf<IndexNode>(value, TNodeKind::Index); access && access->rewrite) return access->rewrite.get();
    return NodeOf<FunctionNode>(value, TNodeKind::Function);
  }
  static VariableDef* VariableOf(ClassDef* cls, std::string_view name) {
    return NodeOf<VariableDef>(Member(cls, name), TNodeKind::VariableDef);
  }
};

}  // namespace

TEST_F(Closures, ParametersFromTheExpectedType) {
  TScript script(R"(class A {
  void f() {
    Func<int,int> g = x => x + 1;
    FuncPtr<int,int> p = x => x;
    var none = () { int a = 1; };
    var some = () { return 2; };
  }
  void h() { var u = x => x + 1; }
})");
  Analyze(script);
  // Without an expected type the parameter has none; the literal is still
  // made into its class, whose checks report what follows from that.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Can't resolve type of param from context",
                                                  "Can't resolve type of param", "Can't resolve x",
                                                  "parameter count mismatch, expected 0, got 1"}));
  ClassDef* a = script.Class("A");
  FunctionNode* g = LiteralAt(a, "f", 0);
  EXPECT_EQ(g->params[0]->type.ToString(), "int");
  EXPECT_EQ(g->TypeOf()->ToString(), "Func<int,int>");
  ASSERT_TRUE(g->closureClass && g->creation && g->innerLiteral);
  EXPECT_FALSE(g->body);  // it moved into the inner literal
  EXPECT_EQ(Function(g->closureClass, "Call")->returnType.ToString(), "int");
  // A function-pointer literal is a plain function of the class, with no class of its own.
  FunctionNode* p = LiteralAt(a, "f", 1);
  EXPECT_EQ(p->TypeOf()->ToString(), "FuncPtr<int,int>");
  EXPECT_FALSE(p->closureClass);
  EXPECT_NE(std::find(a->closures.begin(), a->closures.end(), p), a->closures.end());
  // Return types from the body: none, then int.
  EXPECT_EQ(LiteralAt(a, "f", 2)->TypeOf()->ToString(), "Func<void>");
  EXPECT_EQ(LiteralAt(a, "f", 3)->TypeOf()->ToString(), "Func<int>");
  EXPECT_TRUE(context.StacksEmpty());
}

TEST_F(Closures, CapturesAndClasses) {
  TScript script(R"(class A {
  int v;
  void f(A o, A p) {
    Func<int> g = [this] () => this.v;
    Func<int> h = [weak o, unowned p] () => 1;
  }
})");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  ClassDef* a = script.Class("A");
  FunctionNode* g = LiteralAt(a, "f", 0);
  FunctionNode* h = LiteralAt(a, "f", 1);
  ASSERT_TRUE(g->closureClass && h->closureClass);
  EXPECT_NE(g->closureClass, h->closureClass);
  EXPECT_EQ(std::string(GetInternedName(g->closureClass->nameId)).rfind("ScopeNode", 0), 0u);
  // A capture of this is kept as "_this"; the body still sees this.
  ASSERT_TRUE(VariableOf(g->closureClass, "_this"));
  EXPECT_EQ(VariableOf(g->closureClass, "_this")->type->classDef, a);
  ASSERT_EQ(g->innerLiteral->params.size(), 1u);
  EXPECT_EQ(g->innerLiteral->params[0]->nameId, kNameThis);
  // The capture modes stay on the class's variables.
  EXPECT_EQ(VariableOf(h->closureClass, "o")->mode, kVariableWeak);
  EXPECT_EQ(VariableOf(h->closureClass, "p")->mode, kVariableUnowned);
  // The creation hands the captured values to the constructor.
  EXPECT_EQ(StableNames(g->creation->PrintSource(0)), "new ScopeNode#(this)");
}

TEST_F(Closures, BoundMethodsShareAClassPerMethod) {
  ClassDef* engine = api.AddClass("Engine");
  engine->baseClass = api.object;
  const TypeDesc self = ClassType("Engine");
  api.AddFunction(engine, FunctionDef::FunctionDefEngineMethod(Name("Count"), TypeDesc(kNemraKindInt), &self));
  TScript script(R"(class A {
  int m(int x) { return x; }
  void f(A o, Engine e) {
    Func<int,int> g = o.m;
    Func<int,int> h = o.m;
    Func<int> c = e.Count;
    Func<int> d = e.Count;
  }
})");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  ClassDef* a = script.Class("A");
  FunctionNode* g = LiteralAt(a, "f", 0);
  FunctionNode* h = LiteralAt(a, "f", 1);
  ASSERT_TRUE(g && h && g->closureClass);
  EXPECT_EQ(g->closureClass, h->closureClass);
  EXPECT_STREQ(GetInternedName(g->closureClass->nameId), "ScopeNodeA_m");
  EXPECT_EQ(Function(a, "m")->closureClassCache, g->closureClass);
  EXPECT_EQ(h->TypeOf()->ToString(), "Func<int,int>");
  // An engine method outlives the batch: its class is kept by the batch.
  FunctionNode* c = LiteralAt(a, "f", 2);
  FunctionNode* d = LiteralAt(a, "f", 3);
  ASSERT_TRUE(c && d && c->closureClass);
  EXPECT_EQ(c->closureClass, d->closureClass);
  EXPECT_FALSE(Function(engine, "Count")->closureClassCache);
  ASSERT_EQ(context.boundMethodClasses.size(), 1u);
  EXPECT_EQ(context.boundMethodClasses[0].second, c->closureClass);
}

TEST_F(Closures, TheExpectedReturnTypeReachesTheBody) {
  // The literal's value meets the return type its expected type names.
  TScript script(R"(class A { int v; }
extension A { int Twice() { Func<float,float> f = x => 1; Func<int> g = [this] () => this.v;
  FuncPtr<int,int> p = x => x; return g() + p(1); } })");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // A plain literal of an extension's function is the extended class's.
  ClassDef* a = script.Class("A");
  ASSERT_EQ(a->closures.size(), 1u);
  EXPECT_EQ(a->closures[0]->TypeOf()->ToString(), "FuncPtr<int,int>");
  int own = 0;
  for (const auto& made : context.madeClasses) {
    if (!made->isClosureClass) continue;
    ++own;
    EXPECT_EQ(made->closures.size(), 1u);  // its inner literal
  }
  EXPECT_EQ(own, 2);
  EXPECT_TRUE(a->isChecked);
}

TEST_F(Closures, AMethodOfAMemberCapturesThis) {
  // b.m for a field b: the closure captures this and reads b through it
  // (b is no variable to capture); a class made for m with another capture
  // type is not taken for it.
  TScript script(R"(class B { int m(int x) { return x; } }
class A {
  B b;
  void f(B o) {
    Func<int,int> g = b.m;
    Func<int,int> h = o.m;
  }
})");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  ClassDef* a = script.Class("A");
  FunctionNode* g = LiteralAt(a, "f", 0);
  FunctionNode* h = LiteralAt(a, "f", 1);
  ASSERT_TRUE(g && h && g->closureClass && h->closureClass);
  ASSERT_EQ(g->captures.size(), 1u);
  EXPECT_EQ(g->captures[0]->nameId, kNameThis);
  EXPECT_STREQ(GetInternedName(g->closureClass->nameId), "ScopeNodeB_m");
  EXPECT_NE(h->closureClass, g->closureClass);
  EXPECT_EQ(Function(script.Class("B"), "m")->closureClassCache, g->closureClass);
}
