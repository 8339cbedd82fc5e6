// The checks of classes: the object layout and the static block, the
// interface tables, the rules of abstract, virtual and override functions
// and of interfaces, the virtual table, and the checks of properties.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

class Classes : public AnalysisTest {
 protected:
  static int32_t OffsetOf(ClassDef* cls, std::string_view variable) {
    INode* member = Member(cls, variable);
    return member && member->kind == TNodeKind::VariableDef ? static_cast<VariableDef*>(member)->staticOffset : -99;
  }
};

}  // namespace

TEST_F(Classes, ObjectLayout) {
  TScript script(R"(interface I { }
class A : I { int a; string s; }
struct V { float x; float y; }
class B { int a; int b; int c; int d; int e; int f; }
class C : B { int z; }
class D : B, I { int z; }
class S { static int a; static int b; static int c; int own; }
class N { int x; })");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  ClassDef* a = script.Class("A");
  EXPECT_EQ(a->interfaceOffsets, std::vector<uint32_t>{16});
  EXPECT_EQ(OffsetOf(a, "a"), 24);
  EXPECT_EQ(OffsetOf(a, "s"), 28);
  EXPECT_EQ(a->instanceSize, 60);
  ClassDef* v = script.Class("V");
  EXPECT_EQ(v->size, 8u);
  EXPECT_EQ(OffsetOf(v, "x"), 0);
  EXPECT_EQ(OffsetOf(v, "y"), 4);
  EXPECT_EQ(script.Class("B")->instanceSize, 40);
  EXPECT_EQ(OffsetOf(script.Class("C"), "z"), 40);
  ClassDef* d = script.Class("D");
  EXPECT_EQ(d->interfaceOffsets, std::vector<uint32_t>{40});
  EXPECT_EQ(OffsetOf(d, "z"), 48);

  // Statics: their own zeroed block; a class without any has none.
  ClassDef* s = script.Class("S");
  EXPECT_EQ(OffsetOf(s, "a"), 0);
  EXPECT_EQ(OffsetOf(s, "b"), 4);
  EXPECT_EQ(OffsetOf(s, "c"), 8);
  EXPECT_EQ(OffsetOf(s, "own"), 16);
  EXPECT_EQ(s->staticSize, 12u);
  ASSERT_TRUE(s->staticData);
  EXPECT_EQ(s->staticData[0], 0u);
  EXPECT_EQ(s->staticData[1], 0u);
  auto* b = static_cast<VariableDef*>(Member(s, "b"));
  EXPECT_EQ(b->staticAddress, reinterpret_cast<uint8_t*>(s->staticData.get()) + 4);
  ASSERT_TRUE(s->staticConstructor && s->staticDestructor);
  EXPECT_TRUE(s->staticConstructor->isChecked);
  ClassDef* n = script.Class("N");
  EXPECT_FALSE(n->staticData);
  EXPECT_FALSE(n->staticConstructor);
  EXPECT_EQ(n->staticSize, 0u);
}

// A struct variable's size is known when the class holding it is laid out,
// whichever of the two the batch checks first.
TEST_F(Classes, StructVariablesOfStructsCheckedLater) {
  TScript script(R"(class Holder { Later early; int after; static Later shared; static int count; }
struct Outer { int a; Later inner; int b; }
struct Later { int x; string s; })");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  ClassDef* holder = script.Class("Holder");
  EXPECT_EQ(OffsetOf(holder, "early"), 16);
  EXPECT_EQ(OffsetOf(holder, "after"), 52);
  EXPECT_EQ(holder->instanceSize, 56);
  EXPECT_EQ(OffsetOf(holder, "count"), 36);
  EXPECT_EQ(holder->staticSize, 40u);
  ClassDef* outer = script.Class("Outer");
  EXPECT_EQ(OffsetOf(outer, "b"), 40);
  EXPECT_EQ(outer->size, 44u);
}

TEST_F(Classes, InterfacesAndOverrides) {
  TScript script(R"(interface I { void f(); int g(int x); }
class A : I { void f() { } int g(int x) { return x; } }
class Inherits : A { }
class Missing : I { void f() { } }
class B { virtual void v() { } virtual void w() { } }
class Overrides : B { override void v() { } }
class Twice : B { virtual void v() { } }
class Unmarked : B { void v() { } }
class Nothing : B { override void u() { } }
class FromPlain : A { override void f() { } }
class NoEnumeration : Enumerator<int> { override bool MoveNext() { return true; } })");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  Analyze(script);
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"needs to override g from I", "class", "}"},
                                     {"cannot be virtual, superclass already has a virtual function", "virtual", "}"},
                                     {"override is missing", "void", "}"},
                                     {"no function found to override", "override", "}"},
                                     {"no function found to override", "override", "}"},
                                     {"needs to override Reset from Enumerator<int>", "class", "}"},
                                 }));
  // The interface table holds the implementing functions by slot; a
  // derived class takes its base's interfaces with their tables first.
  ClassDef* a = script.Class("A");
  ASSERT_EQ(a->interfaceTables.size(), 1u);
  EXPECT_EQ(a->interfaceTables[0], (std::vector<FunctionDef*>{Function(a, "f"), Function(a, "g")}));
  ClassDef* inherits = script.Class("Inherits");
  EXPECT_EQ(inherits->interfaces, a->interfaces);
  EXPECT_EQ(inherits->interfaceTables, a->interfaceTables);
  EXPECT_EQ(inherits->interfaceOffsets, a->interfaceOffsets);
  // An override takes its base function's slot in the virtual table.
  ClassDef* b = script.Class("B");
  ClassDef* overrides = script.Class("Overrides");
  EXPECT_EQ(Function(overrides, "v")->vtableSlot, Function(b, "v")->vtableSlot);
  ASSERT_EQ(overrides->virtualTable.size(), 3u);
  EXPECT_EQ(overrides->virtualTable[0], overrides->destructor.get());
  EXPECT_EQ(overrides->virtualTable[1], Function(overrides, "v"));
  EXPECT_EQ(overrides->virtualTable[2], Function(b, "w"));
}

TEST_F(Classes, PropertiesAndClosureClasses) {
  TScript script(R"(class A {
  int counted { get; set; } = 3;
  int written { get { return 1; } } = 5;
  void f() { Func<int> g = () => 1; }
})");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  Analyze(script);
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{{"non auto-property cannot have a default value", "5", "5"}}));
  ClassDef* a = script.Class("A");
  auto* written = static_cast<FieldDef*>(Member(a, "written"));
  EXPECT_TRUE(written->getter->isChecked);
  EXPECT_EQ(written->isInstance, 1);
  // A closure class has one virtual function: its table is destructor, Call.
  ClassDef* closure = nullptr;
  for (const auto& made : context.madeClasses) {
    if (made->isClosureClass) closure = made.get();
  }
  ASSERT_TRUE(closure);
  ASSERT_EQ(closure->virtualTable.size(), 2u);
  EXPECT_EQ(closure->virtualTable[0], closure->destructor.get());
  EXPECT_EQ(closure->virtualTable[1], Function(closure, "Call"));
  // A property without any getter does not check.
  FieldDef bare;
  EXPECT_FALSE(bare.Check(context));
}
