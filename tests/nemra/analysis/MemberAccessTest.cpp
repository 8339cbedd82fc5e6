// The checks of member access and indexing: enum values, array members,
// the static rules, generic methods, methods as function values, optional
// chaining and the operator functions of indexing.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

class Members : public AnalysisTest {
 protected:
  // Picks the node a test wants from statement i: the initialiser of a variable definition, the
  // left side of an assignment, or else the statement itself. Callers cast the result without
  // testing its kind, so their indices must follow the statement order in the script.
  static INode* ValueOf(ClassDef* cls, std::string_view function, size_t i) {
    INode* statement = Statement(cls, function, i);
    if (!statement) return nullptr;
    if (statement->kind == TNodeKind::VarDef) return static_cast<VarDefNode*>(statement)->initialiser.get();
    if (statement->kind == TNodeKind::Assign) return static_cast<AssignNode*>(statement)->target.get();
    return statement;
  }
};

}  // namespace

// The accesses in f are all valid. Each of the eight small functions after it holds one faulty
// access, which gives eight diagnostics in script order.
TEST_F(Members, EnumsArraysAndTheStaticRules) {
  TScript script(R"(enum Color { Red, Green }
class A {
  int x;
  static int s;
  int P { get; }
  static int S { get; }
  void f() {
    var c = Color.Green;
    int[] a = [1, 2];
    int n = a.Len;
    IntPtr p = a.IntPtr;
    int e = a[1];
    var part = a[0...1];
  }
  void fd() { var d = Color.Blue; }
  void fy() { var y = this.y; }
  void fi() { var i = A.x; }
  void fj() { var j = this.s; }
  void fk() { var k = A.P; }
  void fl() { var l = this.S; }
  void fm() { var m = this[1]; }
  void fq() { range r = 1...2; var q = r.x; }
})");
  Analyze(script);
  // Each entry is the message, then the first and last token of its range. The static rules word a
  // plain variable as "var" and a property with a getter as "field", so x and P break the same
  // rule with different messages.
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"Class<Color> has no field Blue", "Color", "Blue"},
                                     {"A has no field y", "this", "y"},
                                     {"var cannot be accessed without an object", "A", "x"},
                                     {"var is static, cannot be accessed with object", "this", "s"},
                                     {"field cannot be accessed without an object", "A", "P"},
                                     {"field is static, cannot be accessed with object", "this", "S"},
                                     {"type A has no Index function", "this", "]"},
                                     {"can't index field", "r", "x"},
                                 }));
  ClassDef* a = script.Class("A");
  auto* green = static_cast<IndexNode*>(ValueOf(a, "f", 0));
  EXPECT_EQ(green->TypeOf()->kind, kNemraKindEnum);
  // An enum value resolves to an integer node while the access keeps the enum type. Red is 0, so
  // Green is 1.
  ASSERT_TRUE(green->resolved);
  EXPECT_EQ(static_cast<IntNode*>(green->resolved)->value, 1);
  // Statement 1 defines the array, so the accesses to it start at 2: a.Len, a.IntPtr, a[1] and
  // a[0...1]. A single index gives the element type, a range gives an array again.
  EXPECT_EQ(ValueOf(a, "f", 2)->TypeOf()->kind, kNemraKindInt);
  EXPECT_EQ(ValueOf(a, "f", 3)->TypeOf()->kind, kNemraKindIntPtr);
  EXPECT_EQ(ValueOf(a, "f", 4)->TypeOf()->kind, kNemraKindInt);
  EXPECT_EQ(ValueOf(a, "f", 5)->TypeOf()->ToString(), "int[]");  // a slice
  EXPECT_TRUE(context.StacksEmpty());
}

TEST_F(Members, GenericMethodsAreMadeOncePerArguments) {
  TScript script(R"(class A {
  static T Pick<T>(T a, int b) { return a; }
  void f() {
    var s = A.Pick("s", 1);
    var t = A.Pick("t", 2);
    var i = A.Pick(3, 4);
    var u = A.Pick<string>("u", 5);
    var w = A.Pick<int, string>(1, 2);
  }
})");
  Analyze(script);
  // Pick has one type parameter, so the call written with <int, string> is refused and makes no
  // instance.
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{{"wrong number of template arguments", "A", ">"}}));
  ClassDef* a = script.Class("A");
  // An instance is a member under a name made of its type arguments, then its parameter types and
  // return type. With T as string, Pick(T a, int b) returning T becomes
  // Pick<string>(string,int,string).
  INode* instance = Member(a, "Pick<string>(string,int,string)");
  ASSERT_TRUE(instance);
  ASSERT_TRUE(Member(a, "Pick<int>(int,int,int)"));
  // The generic definition, then one instance per argument type.
  EXPECT_EQ(a->functions.size(), 4u);
  auto* first = static_cast<FunctionCallNode*>(ValueOf(a, "f", 0));
  auto* second = static_cast<FunctionCallNode*>(ValueOf(a, "f", 1));
  // Comparing pointers shows that the second call reuses the instance the first one made, rather
  // than an equal copy.
  EXPECT_EQ(static_cast<IndexNode*>(first->callee.get())->resolved, instance);
  EXPECT_EQ(static_cast<IndexNode*>(second->callee.get())->resolved, instance);
  EXPECT_EQ(first->TypeOf()->kind, kNemraKindString);
  EXPECT_EQ(static_cast<FunctionDef*>(instance)->signature.ToString(), "FuncPtr<string,int,string>");
  // The call wrote no type argument; the one inferred from "s" is stored on the access.
  EXPECT_EQ(static_cast<IndexNode*>(first->callee.get())->templateArguments.size(), 1u);
  // Statement 3 writes <string> itself and must reach the same instance as the inferred calls.
  auto* written = static_cast<FunctionCallNode*>(ValueOf(a, "f", 3));
  EXPECT_EQ(static_cast<IndexNode*>(written->callee.get())->resolved, instance);
}

TEST_F(Members, MethodsAsFunctionValuesAndOptionalChains) {
  TScript script(R"(class A {
  int m(int x, string y) { return x; }
  void o(int a) { }
  void o(string s) { }
  void v() { }
  A next;
  void fn() { Func<float,void> none = this.o; }
  void f() {
    Func<int,string,int> h = this.m;
    Func<string,void> g = this.o;
    this.next?.v();
    this.next?.m(1, "a");
    this.m = 1;
  }
})");
  Analyze(script);
  // The first entry comes from fn, where neither o(int) nor o(string) fits a float parameter.
  // this.next?.v() is accepted because v returns void, unlike m. The assignment to this.m gives
  // the last two messages.
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"no overloaded function matches arguments", "this", "o"},
                                     {"optional chaining does currently only work with void functions", "this", "m"},
                                     {"can't ref function/field", "this", "m"},
                                     {"can't change node", "this", "m"},
                                 }));
  ClassDef* a = script.Class("A");
  auto* bound = static_cast<IndexNode*>(ValueOf(a, "f", 0));
  // A method used as a value is replaced by a closure, kept in rewrite, with one generated
  // parameter for each parameter of m: an int and a string.
  ASSERT_TRUE(bound->rewrite);
  FunctionNode* closure = bound->rewrite.get();
  EXPECT_TRUE(closure->isMethodReference);
  ASSERT_EQ(closure->params.size(), 2u);
  EXPECT_STREQ(GetInternedName(closure->params[0]->nameId), "_arg1");
  EXPECT_STREQ(GetInternedName(closure->params[1]->nameId), "_arg2");
  EXPECT_EQ(closure->params[1]->type.kind, kNemraKindString);
  // The body calls m on the object, so this is all the closure needs to capture.
  ASSERT_EQ(closure->captures.size(), 1u);
  EXPECT_EQ(closure->captures[0]->nameId, kNameThis);
  EXPECT_EQ(closure->captures[0]->mode, kVariableWeak);
  // The closure check moved the body into the literal its closure class calls.
  auto* body = static_cast<BlockNode*>(closure->LoweredBody());
  ASSERT_TRUE(body);
  ASSERT_EQ(body->statements.size(), 1u);
  ASSERT_EQ(body->statements[0]->kind, TNodeKind::Return);  // m returns a value
  // A member of an overload set, chosen by the expected type's signature.
  auto* fromSet = static_cast<IndexNode*>(ValueOf(a, "f", 1));
  // Func<string,void> selects o(string), although o(int) is declared first. Unlike the single
  // method above, a choice from a set does not set isMethodReference.
  ASSERT_TRUE(fromSet->rewrite);
  EXPECT_FALSE(fromSet->rewrite->isMethodReference);
  auto* voidBody = static_cast<BlockNode*>(fromSet->rewrite->LoweredBody());
  ASSERT_TRUE(voidBody);
  // o returns nothing, so the call stands as a plain statement, where the closure for m wraps it
  // in a return.
  EXPECT_EQ(voidBody->statements[0]->kind, TNodeKind::FunctionCall);
}

TEST_F(Members, IndexingThroughOperatorFunctions) {
  TScript script(R"(class L {
  int Index(int i) { return i; }
  void Newindex(int i, int v) { }
}
class A {
  var bad = g();
  void g() { }
  void f() {
    L l = new L();
    var e = l[1];
    l[1] = 5;
    int[] a = [1];
    a[0] = 2;
    var b = this.bad;
  }
})");
  Analyze(script);
  // g returns void, so bad gets no type. That is reported once for the declaration, and the read
  // in f then gives its own message instead of passing unnoticed.
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"type can't be inferred", "class", "}"},
                                     {"field has no type", "this", "bad"},
                                 }));
  ClassDef* a = script.Class("A");
  ClassDef* l = script.Class("L");
  // Statement 1 reads l[1], so it resolves to Index and takes that function's return type.
  auto* read = static_cast<IndexNode*>(ValueOf(a, "f", 1));
  EXPECT_EQ(read->resolved, Function(l, "Index"));
  EXPECT_EQ(read->TypeOf()->kind, kNemraKindInt);
  // ValueOf returns the left side of l[1] = 5. Being written to, it resolves to Newindex, which
  // takes the index and the new value.
  auto* written = static_cast<IndexNode*>(ValueOf(a, "f", 2));
  EXPECT_EQ(written->resolved, Function(l, "Newindex"));
  // An array element is assignable as it is.
  auto* element = static_cast<IndexNode*>(ValueOf(a, "f", 4));
  // The assignment asks its target for a reference, and a[0] can give one, so its type is a ref
  // and no operator function is involved.
  EXPECT_TRUE(element->wantsReference);
  EXPECT_TRUE(element->TypeOf()->isRef);
}

// An extension of a generic class with two functions of one name: both
// reach the instances, the class's own and its derived classes', and the
// call picks by its arguments.
TEST_F(Members, OverloadedExtensionsOfAGenericClassReachItsInstances) {
  // In Box<string>, Pick(1) returns T and so fits string s, while Pick(1, 2) returns int.
  // Crate<float> declares no Pick and gets both through its base, Box<float>. If an instance had
  // only one of the two, a call with the other argument count would be reported.
  TScript script(R"(class Box<T> { T item; }
class Crate<T> : Box<T> { }
extension Box<T> {
  T Pick(int n) { return item; }
  int Pick(int n, int m) { return n + m; }
}
class A {
  void f() {
    Box<string> b = new Box<string>();
    string s = b.Pick(1);
    int k = b.Pick(1, 2);
    Crate<float> c = new Crate<float>();
    float x = c.Pick(3);
    int y = c.Pick(3, 4);
  }
})");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}
