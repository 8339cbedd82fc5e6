// The checks of calls and object creation: constructions by name,
// suspending natives, receivers made into references, overload choice,
// generic methods with function literals, new of a named type and of a
// class declared in place.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

class Calls : public AnalysisTest {
 protected:
  static FunctionCallNode* CallAt(ClassDef* cls, std::string_view function, size_t i) {
    INode* statement = Statement(cls, function, i);
    if (statement && statement->kind == TNodeKind::VarDef) statement = static_cast<VarDefNode*>(statement)->initialiser.get();
    return statement && statement->kind == TNodeKind::FunctionCall ? static_cast<FunctionCallNode*>(statement) : nullptr;
  }
};

// A function literal that notes the type it was expected to have.
class TNotingLambda : public FunctionNode {
 public:
  bool Check(ScopeContext& context) override {
    expected = context.expectedType ? context.expectedType->ToString() : "none";
    return true;
  }
  std::string expected;
};

}  // namespace

TEST_F(Calls, ConstructionsSuspensionsAndReceivers) {
  TScript script(R"(struct P { int x; int y; }
class A {
  P pos;
  void f() {
    P(1, 2);
    P p = P(1, 2);
    P q = P(3, 4);
    p.Assign(q);
    this.pos.Assign(q);
  }
  void fa() { A(); }
  void d() { Delay(1); }
  void g(P p) { p.Assign(p); }
})");
  Analyze(script);
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"refcount type must be instantiated with new", "A", ")"},
                                     {"arg cannot be converted to ref", "p", "p"},
                                 }));
  ClassDef* a = script.Class("A");
  FunctionCallNode* made = CallAt(a, "f", 0);
  ASSERT_TRUE(made && made->rewrite);
  EXPECT_EQ(made->rewrite->arguments.size(), 2u);
  EXPECT_EQ(made->rewrite->arguments[0].get(), made->arguments[0].get());  // borrowed
  EXPECT_EQ(made->TypeOf()->ToString(), "P");

  // Delay gets the state placeholder once and makes d a coroutine (the
  // body as it was checked, before the lowering, shows it).
  FunctionDef* d = Function(a, "d");
  EXPECT_TRUE(d->isCoroutine);
  ASSERT_TRUE(d->preLoweringBody);
  auto* delay = static_cast<FunctionCallNode*>(static_cast<BlockNode*>(d->preLoweringBody.get())->statements[0].get());
  ASSERT_EQ(delay->arguments.size(), 2u);
  EXPECT_EQ(delay->arguments[0]->kind, TNodeKind::Null);
  EXPECT_TRUE(delay->hasStatePlaceholder);
  {
    TStackGuard onNodeStack(context.nodeStack, static_cast<INode*>(d));
    EXPECT_TRUE(delay->Check(context));
  }
  EXPECT_EQ(delay->arguments.size(), 2u);

  // A ref receiver: a local becomes a reference, a field access one that writes back.
  FunctionCallNode* assign = CallAt(a, "f", 3);
  auto* receiver = static_cast<IndexNode*>(assign->callee.get())->object.get();
  ASSERT_EQ(receiver->kind, TNodeKind::Var);
  EXPECT_TRUE(static_cast<VarNode*>(receiver)->wantsReference);
  EXPECT_TRUE(receiver->TypeOf()->isRef);
  FunctionCallNode* onField = CallAt(a, "f", 4);
  auto* field = static_cast<IndexNode*>(static_cast<IndexNode*>(onField->callee.get())->object.get());
  EXPECT_TRUE(field->wantsReference);
  EXPECT_TRUE(field->allowsWriteBack);
  EXPECT_EQ(onField->TypeOf()->kind, kNemraKindVoid);
  EXPECT_TRUE(context.StacksEmpty());
}

TEST_F(Calls, CalleesAndOverloads) {
  TScript script(R"(class A {
  void o(int a) { }
  void o(string s) { }
  int one(int a) { return a; }
  static int twice(int a) { return a; }
  void fv() { int v = 5; v(1); }
  void fo() { this.o(1.5); }
  void fg() { var g = this.o; }
  void f() {
    this.o("s");
    int n = A.twice(1, 2);
    one(3);
  }
  void fr() { var r = new range(); }
})");
  Analyze(script);
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"can't call on left node", "v", ")"},
                                     {"no overloaded function matches arguments", "this", "o"},
                                     {"could not decide overloaded function", "this", "o"},
                                     {"parameter count mismatch, expected 1, got 2", "A", ")"},
                                     {"Type has no class and can't be newed", "new", ")"},
                                 }));
  ClassDef* a = script.Class("A");
  // Chosen by the argument's type.
  FunctionCallNode* chosen = CallAt(a, "f", 0);
  auto* access = static_cast<IndexNode*>(chosen->callee.get());
  EXPECT_EQ(access->resolved, a->functions[1].get());
  // A count that does not fit still types the call.
  FunctionCallNode* mismatch = CallAt(a, "f", 1);
  EXPECT_EQ(mismatch->TypeOf()->kind, kNemraKindInt);
  // A bare member name called: the name is kept, its member access is the callee.
  FunctionCallNode* bare = CallAt(a, "f", 2);
  ASSERT_TRUE(bare->calleeName);
  EXPECT_EQ(bare->callee->kind, TNodeKind::Index);
  EXPECT_EQ(bare->TypeOf()->kind, kNemraKindInt);
  // A set used as a value outside a call, and inside one.
  OverloadNode* set = static_cast<OverloadNode*>(Member(a, "o"));
  context.diagnostics.clear();
  EXPECT_FALSE(set->Check(context));
  StringNode text("s");
  VarNode self(kNameThis, TokenRangeNone(), true);
  self.type = ClassType("A");
  context.argumentLists.push_back({&self, &text});
  EXPECT_TRUE(set->Check(context));
  EXPECT_EQ(set->chosen, a->functions[1].get());  // o(string)
  context.argumentLists.pop_back();
  EXPECT_EQ(Messages(), std::vector<std::string>{"could not decide overloaded function"});
}

TEST_F(Calls, AnIntLiteralChosenForAFloatOverloadIsThatFloat) {
  TScript script(R"(class A {
  static float g(int a) { return 1; }
  static float g(float a) { return a; }
  void h(int a, string s) { }
  void h(float a, int b) { }
  void f() {
    float x = A.g(3);
    this.h(2, 4);
    this.h(5, "s");
  }
})");
  Analyze(script);
  EXPECT_EQ(Diagnostics(script), std::vector<TDiagnostic>{});
  ClassDef* a = script.Class("A");
  // The newest function that fits is chosen; its float parameter makes the
  // literal a float, while an int parameter keeps it an int.
  auto* first = static_cast<IntNode*>(CallAt(a, "f", 0)->arguments[0].get());
  EXPECT_EQ(first->TypeOf()->kind, kNemraKindFloat);
  FunctionCallNode* pair = CallAt(a, "f", 1);
  EXPECT_EQ(pair->arguments[0]->TypeOf()->kind, kNemraKindFloat);
  EXPECT_EQ(pair->arguments[1]->TypeOf()->kind, kNemraKindInt);
  EXPECT_EQ(CallAt(a, "f", 2)->arguments[0]->TypeOf()->kind, kNemraKindInt);
}

TEST_F(Calls, FunctionLiteralsOfGenericMethodsGetTheirParameterTypes) {
  TScript script(R"(class Box {
  int value;
  static U Map<U>(Func<int,U> f) { return default(U); }
  static T Fold<T>(T start, Func<T,T> step) { return start; }
  void f() {
    Box.Map(x => x);
    Box.Fold(1, x => x);
    Box.Fold(x => x, 1);
  }
})");
  ClassDef* box = script.Class("Box");
  FunctionDef* f = Function(box, "f");
  // Each literal is replaced by one that notes its expected type.
  std::vector<TNotingLambda*> lambdas;
  for (const auto& statement : f->body->statements) {
    auto* call = static_cast<FunctionCallNode*>(statement.get());
    for (auto& argument : call->arguments) {
      if (argument->kind != TNodeKind::Function) continue;
      auto noting = std::make_unique<TNotingLambda>();
      noting->params.push_back(std::make_unique<bpParam>(Name("x"), TypeDesc(), TokenRangeNone()));
      lambdas.push_back(noting.get());
      argument = std::move(noting);
    }
  }
  Analyze(script);
  ASSERT_EQ(lambdas.size(), 3u);
  EXPECT_EQ(lambdas[0]->expected, "Func<int,void>");  // a concrete first type argument
  EXPECT_EQ(lambdas[1]->expected, "Func<int,void>");  // T bound by the argument before
  EXPECT_EQ(lambdas[2]->expected, "none");            // T not bound
}

TEST_F(Calls, CreationOfNamedAndInlineClasses) {
  TScript script(R"(class B { int v; B() { } }
class A {
  void f() {
    var b = new B { v = 1 };
    var c = new B(1);
    var d = new B { int w; void g() { } };
  }
})");
  Analyze(script);
  EXPECT_EQ(Diagnostics(script).size(), 1u);
  EXPECT_EQ(Diagnostics(script)[0].message.rfind("no overloaded constructor found", 0), 0u);
  ClassDef* a = script.Class("A");
  auto* named = static_cast<NewNode*>(static_cast<VarDefNode*>(Statement(a, "f", 0))->initialiser.get());
  ASSERT_EQ(named->initialisers.size(), 1u);
  EXPECT_EQ(named->initialisers[0].value->kind, TNodeKind::Assign);  // becomes this.v = 1 on the new object
  auto* inline_ = static_cast<NewClassNode*>(static_cast<VarDefNode*>(Statement(a, "f", 2))->initialiser.get());
  ASSERT_EQ(inline_->kind, TNodeKind::NewClass);
  EXPECT_EQ(inline_->type.kind, kNemraKindClass);
  ClassDef* made = inline_->classDef;
  ASSERT_TRUE(context.localClasses.Find(made->nameId));
  EXPECT_EQ(*context.localClasses.Find(made->nameId), made);
  EXPECT_TRUE(made->isDeclared);
  EXPECT_TRUE(made->isChecked);
  EXPECT_EQ(made->baseClass, script.Class("B"));
  EXPECT_TRUE(Member(made, "w"));
  EXPECT_TRUE(Member(made, "v"));  // inherited
}
