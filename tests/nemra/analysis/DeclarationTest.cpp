// The declaration of classes and their members from source: bases and
// interfaces, generated special members, signatures, native tables, the
// member table, virtual slots and the virtual table, properties,
// extensions, the variable initialisers and captures.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/ScriptMemory.h"

namespace {

// Runs the declaration passes over short scripts and checks what they leave behind in classes,
// functions, properties and variables, together with the messages reported. Most tests pass a
// script to Declare, then look its classes up by name and read their state, with signatures
// compared in printed form. The expected messages carry the text of the first and last token they
// cover. The tests share the fixture's context, which collects messages and scopes, and its api,
// which holds the built-in classes. A few tests skip the script, building a class by hand or
// filling the scopes directly, to reach one step alone.
class Declaration : public AnalysisTest {
 protected:
  // The script declared (passes 1 to 6, no bodies).
  void Declare(TScript& script) {
    // A fatal assertion needs a function that returns void, and it leaves this helper only, not
    // the test that called it.
    ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
    Analyze(script, TBodies::Skip);
  }
  // Gives the parameter list as "type name" pairs, the implicit this included, for example "A
  // this, int a, string s". The separator depends on text being empty, which holds for the first
  // parameter only, since each pair adds at least a space.
  static std::string Params(const FunctionDef* function) {
    std::string text;
    for (const auto& param : function->params) text += (text.empty() ? "" : ", ") + param->type.ToString() + " " + GetInternedName(param->nameId);
    return text;
  }
};

}  // namespace

TEST_F(Declaration, BasesAndInterfaces) {
  TScript script(R"(
    interface I { }
    interface J { }
    class B { }
    class C { }
    sealed class S { }
    class A : B, C { }
    class T : S { }
    class Self : Self { }
    class X : Y { }
    class Y : X { }
    class Twice : I, I { }
    class Base : I { }
    class Derived : Base, I, J { }
  )");
  Declare(script);
  // Two classes give the "itself" message: Self directly, and one of X and Y for the loop they
  // form. The messages cover the whole class, from "class" to its closing brace, not the name of
  // the base.
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"class already has a baseclass", "class", "}"},
                                     {"superclass is sealed", "class", "}"},
                                     {"class can't be derived from itself", "class", "}"},
                                     {"class can't be derived from itself", "class", "}"},
                                     {"class already contains interface I", "class", "}"},
                                 }));
  // A refused base is not the same as an ignored one: the second base C replaces B, and the sealed
  // S below still becomes the base of T.
  EXPECT_EQ(script.Class("A")->baseClass, script.Class("C"));
  EXPECT_EQ(script.Class("T")->baseClass, script.Class("S"));
  // Self has no usable base left after the refusal, so it falls back to the default base, like a
  // class that names none.
  EXPECT_EQ(script.Class("Self")->baseClass, api.object);
  // X : Y : X: the second link is refused, so the chain ends.
  EXPECT_EQ(script.Class("Y")->baseClass, script.Class("X"));
  EXPECT_EQ(script.Class("X")->baseClass, api.object);
  ClassDef* i = script.Class("I");
  EXPECT_EQ(script.Class("Twice")->interfaces, (std::vector<ClassDef*>{i, i}));
  // An interface the base implements is not added again.
  EXPECT_EQ(script.Class("Derived")->interfaces, (std::vector<ClassDef*>{script.Class("J")}));
  // A built-in class has no default base, so no inherited list to consult.
  ClassDef* raw = api.AddClass("Raw", false);
  // The base is added by hand and Declare called directly, because this class comes from the api
  // and not from a script.
  raw->bases.push_back(ClassType("I"));
  raw->Declare(context);
  EXPECT_EQ(raw->baseClass, nullptr);
  EXPECT_EQ(raw->interfaces, (std::vector<ClassDef*>{i}));
  EXPECT_TRUE(context.StacksEmpty());
}

TEST_F(Declaration, GeneratedSpecialMembers) {
  TScript script(R"(
    struct P { int x; float y; }
    struct Q { static int n; }
    class B { B(int a, string s) { } }
    class A : B { outlet int count; int other; ~A { } }
    class Counter { static int n; }
    class Plain { }
  )");
  Declare(script);
  // Only Q is reported. The static n of the class Counter is allowed and leads to its static
  // constructor and destructor further down.
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{{"struct cannot have static vars", "struct", "}"}}));

  // A struct: () and (x, y), Assign and Clone.
  ClassDef* p = script.Class("P");
  ASSERT_EQ(p->constructors->functions.size(), 2u);
  // (A struct type prints without "ref ": the first parameter is one.)
  EXPECT_EQ(Params(p->constructors->functions[0]), "P this");
  EXPECT_TRUE(p->constructors->functions[0]->params[0]->type.isRef);
  EXPECT_EQ(Params(p->constructors->functions[1]), "P this, int x, float y");
  // One initialiser for each of the two parameters after this, x and y.
  EXPECT_EQ(p->constructors->functions[1]->initialisers.size(), 2u);
  // The last type in a signature is the result. The struct constructor returns void, while the
  // class constructors below return their class, as in "MemFuncPtr<A,int,string,int,A>".
  EXPECT_EQ(p->constructors->functions[1]->signature.ToString(), "MemFuncPtr<P,int,float,void>");
  FunctionDef* assign = Function(p, "Assign");
  FunctionDef* clone = Function(p, "Clone");
  ASSERT_TRUE(assign && clone);
  EXPECT_EQ(assign->signature.ToString(), "MemFuncPtr<P,P,void>");
  EXPECT_TRUE(assign->signature.args[0].isRef);
  // P has two fields and its Assign two statements. Clone has no body at all and is recognised by
  // its function kind.
  EXPECT_EQ(assign->body->statements.size(), 2u);
  EXPECT_EQ(clone->functionKind, kFunctionStructCopy);
  EXPECT_FALSE(clone->body);

  // An outlet joins the base constructor's parameters.
  ClassDef* a = script.Class("A");
  ASSERT_EQ(a->constructors->functions.size(), 1u);
  const FunctionDef* made = a->constructors->functions[0];
  // B's a and s come first, then count. The field other is not an outlet, so it adds no parameter.
  EXPECT_EQ(Params(made), "A this, int a, string s, int count");
  // The first initialiser hands two arguments on to the base constructor B, the second sets the
  // outlet count.
  ASSERT_EQ(made->initialisers.size(), 2u);
  EXPECT_EQ(made->initialisers[0].nameId, Name("B"));
  EXPECT_EQ(made->initialisers[0].arguments.size(), 2u);
  EXPECT_EQ(made->initialisers[1].nameId, Name("count"));
  EXPECT_EQ(made->signature.ToString(), "MemFuncPtr<A,int,string,int,A>");

  // A destructor ends with this and destr_id.
  EXPECT_EQ(Params(a->destructor.get()), "A this, int destr_id");
  EXPECT_EQ(a->destructor->signature.ToString(), "MemFuncPtr<A,int,void>");
  // A class of its own gets (), a destructor, and with a static its static pair.
  ClassDef* counter = script.Class("Counter");
  // The static variable n is what calls for this pair; Plain has no static and gets no static
  // constructor.
  ASSERT_TRUE(counter->staticConstructor && counter->staticDestructor);
  EXPECT_EQ(counter->staticConstructor->signature.ToString(), "FuncPtr<void>");
  ASSERT_EQ(counter->constructors->functions.size(), 1u);
  EXPECT_EQ(counter->constructors->functions[0]->signature.ToString(), "MemFuncPtr<Counter,Counter>");
  EXPECT_TRUE(counter->destructor);
  EXPECT_FALSE(script.Class("Plain")->staticConstructor);

  // Declaring again changes nothing.
  const size_t functions = p->functions.size();
  // A second generation would show in the numbers below: more than two constructors for P, more
  // than one for A, or a second destr_id on the destructor.
  p->Declare(context);
  a->Declare(context);
  EXPECT_EQ(p->functions.size(), functions);
  EXPECT_EQ(p->constructors->functions.size(), 2u);
  EXPECT_EQ(a->constructors->functions.size(), 1u);
  EXPECT_EQ(Params(a->destructor.get()), "A this, int destr_id");
}

TEST_F(Declaration, AStructWithItsOwnAssignGetsNoCopies) {
  TScript script("struct P { int x; }");
  ClassDef* p = script.Class("P");
  // The function has no source text, hence the empty token range. It has to be in the class before
  // Declare runs, because that is where the generated members are added.
  auto own = std::make_unique<FunctionDef>(TokenRangeNone());
  own->nameId = kNameAssign;
  p->functions.push_back(std::move(own));
  Declare(script);
  // The hand-made Assign stays the only function: its presence holds back the generated Assign and
  // also Clone.
  EXPECT_EQ(p->functions.size(), 1u);
  EXPECT_FALSE(Function(p, "Clone"));
}

TEST_F(Declaration, VirtualSlotsAndTheVirtualTable) {
  TScript script(R"(
    class B { virtual void f() { } virtual void g() { } void plain() { } virtual int P { get; set; } }
    class A : B { override void g() { } virtual void h() { } override int P { get; set; } }
    class Bad : B { override void f(int x) { } }
  )");
  Declare(script);
  ClassDef* b = script.Class("B");
  ClassDef* a = script.Class("A");
  // Numbering starts at 1 because slot 0 belongs to the destructor, the first entry of the table
  // collected below. A function that is not virtual keeps -1.
  EXPECT_EQ(Function(b, "f")->vtableSlot, 1);
  EXPECT_EQ(Function(b, "g")->vtableSlot, 2);
  EXPECT_EQ(Function(b, "plain")->vtableSlot, -1);
  // A property with getter and setter takes two slots, here 3 for the getter and 4 for the setter,
  // which brings B's count to 5.
  EXPECT_EQ(b->properties[0]->vtableSlot, 3);
  EXPECT_EQ(b->slotCount, 5);
  EXPECT_EQ(Function(a, "g")->vtableSlot, 2);
  // New virtual functions go on from the base's count, so h gets 5 and A ends with 6. The
  // overrides g and P keep the slots that B gave them.
  EXPECT_EQ(Function(a, "h")->vtableSlot, 5);
  EXPECT_EQ(a->properties[0]->vtableSlot, 3);
  EXPECT_EQ(a->slotCount, 6);
  std::vector<FunctionDef*> table;
  a->CollectVirtualTable(table);
  // The order is the slot order. Where A overrides, its own function stands in B's place; f is not
  // overridden and stays B's. The destructor in slot 0 is A's own.
  EXPECT_EQ(table, (std::vector<FunctionDef*>{a->destructor.get(), Function(b, "f"), Function(a, "g"),
                                               a->properties[0]->getter.get(), a->properties[0]->setter.get(),
                                               Function(a, "h")}));
  // An override whose parameters differ is reported and takes the slot.
  EXPECT_EQ(Function(script.Class("Bad"), "f")->vtableSlot, 1);
  // Both types name B as the owner although the override stands in Bad, so the difference shown is
  // the parameter list alone.
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{{"unexpected type MemFuncPtr<B,int,void>, expected MemFuncPtr<B,void>", "override", "}"}}));
}

namespace {

// An engine class's native table in our own format: the locator word, then
// destroy(object, flag) and two methods.
void Destroy(void*, int32_t) {}
// The two methods return different values, so a linker that merges identical functions cannot give
// them one shared address, and the address checks below can tell them apart.
int32_t First(void*) { return 1; }
int32_t Second(void*) { return 2; }
// These arrays are static, so the pointers stored in the class and in the table itself stay valid
// for the whole run.
uint64_t g_typeRecord[kTypeRecordWords];
uint64_t g_locator[kLocatorWords];
uint64_t g_table[4];
// Fills the table and returns the address of its second word. Seen from there, the locator is at
// index -1, Destroy in slot 0, First in slot 1 and Second in slot 2. A repeated call stores the
// same values again.
void* NativeTable() {
  StoreAt<void*>(g_locator, kLocatorTypeRecord, g_typeRecord);
  g_table[0] = reinterpret_cast<uint64_t>(g_locator);
  g_table[1] = reinterpret_cast<uint64_t>(&Destroy);
  g_table[2] = reinterpret_cast<uint64_t>(&First);
  g_table[3] = reinterpret_cast<uint64_t>(&Second);
  return &g_table[1];
}

}  // namespace

TEST_F(Declaration, EngineClassesTakeTheirNativeTable) {
  ClassDef* window = api.AddClass("Window");
  // The table function and the base are set before Declare, which reads the table and fills in
  // addresses, slots and the runtime type.
  window->nativeTableFunction = &NativeTable;
  window->baseClass = api.object;
  // The methods take the table's slots in the order they are registered, so First has to be added
  // before Second to meet its own address.
  FunctionDef* first = api.AddFunction(window, FunctionDef::FunctionDefEngineMethod(Name("First"), TypeDesc(kNemraKindInt)));
  FunctionDef* second = api.AddFunction(window, FunctionDef::FunctionDefEngineMethod(Name("Second"), TypeDesc(kNemraKindInt)));
  window->Declare(context);
  EXPECT_EQ(first->nativeAddress, reinterpret_cast<uint64_t>(&First));
  EXPECT_EQ(second->nativeAddress, reinterpret_cast<uint64_t>(&Second));
  EXPECT_EQ(first->vtableSlot, 1);
  EXPECT_EQ(second->vtableSlot, 2);
  // Destroy in slot 0 counts as well as the two methods.
  EXPECT_EQ(window->slotCount, 3);
  EXPECT_EQ(window->nativeTables, (std::vector<void*>{&g_table[1]}));
  // The type record is reached through the locator word just before slot 0.
  EXPECT_EQ(window->runtimeType, g_typeRecord);
  // The engine form's signature stays what the registration gave.
  EXPECT_EQ(first->signature.ToString(), "MemFuncPtr<int>");
  EXPECT_TRUE(context.diagnostics.empty());
}

TEST_F(Declaration, TheMemberTable) {
  TScript script(R"(
    class A {
      void f(int a) { }
      void f(int b) { }
      int g(int a) { return a; }
      string g(int b) { return ""; }
      int x;
      void x() { }
    }
    class B { int x; void f(int a) { } void h(int a) { } int Count { get; } }
    class D : B { int x; void f(string s) { } void h(int b) { } override int Count { get; } }
    class E : B { float Count { get; } }
    class V { virtual int Count { get; } }
    class W : V { int Count { get; } }
  )");
  Declare(script);
  // In A the clash over x is reported at the variable, although the method x is written after it:
  // functions enter the table before variables. The second x message is D's, whose base B already
  // has one. The three Count messages belong to D, E and W in that order.
  EXPECT_EQ(Diagnostics(script),
            (std::vector<TDiagnostic>{
                {"f already exists with these parameters", "void", "}"},
                {"g cannot be only different by return type", "string", "}"},
                {"Name x is already taken", "int", "x"},
                {"Name x is already taken", "int", "x"},
                {"Can't override field Count, is not virtual", "override", "}"},
                {"Can't override field Count, different types", "float", "}"},
                {"Field Count must have override specifier", "int", "}"},
            }));
  ClassDef* a = script.Class("A");
  EXPECT_EQ(Member(a, "f"), a->functions[0].get());  // the first stays
  EXPECT_EQ(Member(a, "x"), a->variables[0].get());  // entered anyway
  // Base f(int) and derived f(string): a set, the derived first.
  ClassDef* b = script.Class("B");
  ClassDef* d = script.Class("D");
  // The kind is asserted first because the cast below is valid only for an overload node.
  ASSERT_EQ(Member(d, "f")->kind, TNodeKind::Overload);
  EXPECT_EQ(static_cast<OverloadNode*>(Member(d, "f"))->functions,
            (std::vector<FunctionDef*>{Function(d, "f"), Function(b, "f")}));
  // With equal parameters there is no choice to make between the two, so D's h alone holds the
  // name and no overload set is made.
  EXPECT_EQ(Member(d, "h"), Function(d, "h"));  // the same parameters: replaced
  EXPECT_EQ(Member(d, "x"), d->variables[0].get());
}

TEST_F(Declaration, PropertiesGetTheirParts) {
  TScript script(R"(
    class A {
      int Count { get; set; }
      string Name { get; } = "n";
      static int Total { get; set; }
      int Twice => 2;
      int Size { get { return 1; } set { } }
    }
  )");
  Declare(script);
  EXPECT_TRUE(context.diagnostics.empty());
  ClassDef* a = script.Class("A");
  FieldDef* count = a->properties[0].get();
  ASSERT_TRUE(count->getter && count->setter);
  EXPECT_STREQ(GetInternedName(count->getter->nameId), "Count_get");
  EXPECT_STREQ(GetInternedName(count->setter->nameId), "Count_set");
  EXPECT_EQ(count->getter->signature.ToString(), "MemFuncPtr<A,int>");
  // The setter takes the new value as its one parameter after the owner and returns nothing.
  EXPECT_EQ(count->setter->signature.ToString(), "MemFuncPtr<A,int,void>");
  // One backing variable each for the three automatic properties.
  ASSERT_EQ(a->variables.size(), 3u);
  // The backing variables follow the order of the properties: Count, Name, Total. Twice and Size
  // have written accessors and need none.
  EXPECT_TRUE(a->variables[0]->isBacking);
  // A result of 0 from rfind with start 0 means the name begins with this text; what follows the
  // prefix is left open.
  EXPECT_EQ(std::string(GetInternedName(a->variables[0]->nameId)).rfind("_backing_Count_", 0), 0u);
  EXPECT_NE(a->variables[0]->nameId, a->variables[1]->nameId);
  // The read-only one has no setter; its value moved to the variable.
  FieldDef* name = a->properties[1].get();
  EXPECT_FALSE(name->setter);
  EXPECT_FALSE(name->initialValue);
  EXPECT_TRUE(a->variables[1]->initialiser);
  // A static one has static accessors and variable.
  FieldDef* total = a->properties[2].get();
  EXPECT_TRUE(a->variables[2]->isStatic);
  // Without an object there is no owner in the signature, hence FuncPtr and not MemFuncPtr.
  EXPECT_EQ(total->getter->signature.ToString(), "FuncPtr<int>");
  // Written accessors are named as well.
  EXPECT_STREQ(GetInternedName(a->properties[3]->getter->nameId), "Twice_get");
  EXPECT_EQ(a->properties[4]->setter->signature.ToString(), "MemFuncPtr<A,int,void>");
  EXPECT_EQ(Member(a, "Count"), count);
}

TEST_F(Declaration, Extensions) {
  TScript script(R"(
    class A { void f(int a) { } }
    extension A { virtual void v() { } void g() { } void f(int b) { } int f(int c) { return c; } void f(string s) { } }
    extension string { int Twice() { return 2; } }
    extension Missing { void m() { } }
  )");
  Declare(script);
  // The refused functions are v and the two versions of f that take an int. The message for
  // Missing has no token range, so both texts are empty.
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"extension can't be virtual or override", "virtual", "}"},
                                     {"f already exists with these parameters", "void", "}"},
                                     {"f cannot be only different by return type", "int", "}"},
                                     {"can't resolve Missing", "", ""},
                                 }));
  ClassDef* a = script.Class("A");
  ASSERT_TRUE(Member(a, "g"));
  // The function's owner is the extended class itself, so it is found and typed like a member
  // written there.
  EXPECT_EQ(static_cast<FunctionDef*>(Member(a, "g"))->ownerClass, a);
  EXPECT_EQ(a->extensionFunctions.size(), 1u);
  ASSERT_EQ(Member(a, "f")->kind, TNodeKind::Overload);
  // The set holds A's own f(int) and the extension's f(string); the two refused versions have not
  // joined it.
  EXPECT_EQ(static_cast<OverloadNode*>(Member(a, "f"))->functions.size(), 2u);
  // The extension of a built-in kind: its this is a value of that kind.
  INode* twice = Member(api.stringClass, "Twice");
  ASSERT_TRUE(twice);
  EXPECT_EQ(static_cast<FunctionDef*>(twice)->signature.ToString(), "MemFuncPtr<string,int>");
}

TEST_F(Declaration, VariableInitialisersInferTheirTypes) {
  TScript script(R"(
    class A {
      var count = 3;
      var name = "a";
      int typed = 4;
      void g() { }
      var nothing = g();
      var type = A;
    }
  )");
  Declare(script);
  ClassDef* a = script.Class("A");
  // A variable with neither type nor initialiser, which gives the "var needs a value" message.
  auto hand = std::make_unique<VariableDef>();
  hand->nameId = Name("empty");
  a->variables.push_back(std::move(hand));
  // The flag makes the check run once per class. Clearing it lets the call below go through the
  // variables again, now with the added one; the last call finds the flag set and reports nothing
  // new.
  a->staticsChecked = 0;
  a->CheckStaticVariables(context);
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"type can't be inferred", "class", "}"},
                                     {"var needs a value", "class", "}"},
                                 }));
  EXPECT_EQ(a->variables[0]->type->ToString(), "int");
  EXPECT_EQ(a->variables[1]->type->ToString(), "string");
  // Index 4 is the variable named type, whose value is a class name. It is left without a type
  // after the report.
  EXPECT_FALSE(a->variables[4]->type);
  EXPECT_TRUE(context.StacksEmpty());
  // Once per class.
  a->CheckStaticVariables(context);
  EXPECT_EQ(context.diagnostics.size(), 2u);
}

TEST_F(Declaration, CapturesFindTheEnclosingNames) {
  context.PushScope(true);
  bpParam x(Name("x"), TypeDesc(kNemraKindInt), TokenRange{1, 1});
  // The 2 given here is the tag that the capture of x carries as localTag after it is resolved.
  context.DefineParameter(&x, &x.type, 2, Name("x"));
  VarDefNode z(std::make_unique<TypeDesc>(kNemraKindFloat), Name("z"), nullptr, TokenRange{2, 2}, kVariablePlain);
  context.DefineVariable(&z, Name("z"));
  context.PushScope(true);  // the closure's own scope: captures pass boundaries
  // The closure covers tokens 5 to 9 and the captures lie within it, so the position of a message
  // shows which of the two ranges was used.
  FunctionNode closure(TokenRange{5, 9});
  bpCapture first(Name("x"), false, kVariablePlain, TokenRange{6, 6});
  bpCapture second(Name("z"), false, kVariablePlain, TokenRange{7, 7});
  bpCapture missing(Name("y"), false, kVariablePlain, TokenRange{8, 8});
  EXPECT_TRUE(first.Resolve(context, &closure, 0));
  EXPECT_EQ(first.type.kind, kNemraKindInt);
  EXPECT_EQ(first.localTag, 2);
  // The last argument is the capture's position in the closure and ends up in index. A captured
  // variable also keeps the address of its declaring node.
  EXPECT_TRUE(second.Resolve(context, &closure, 1));
  EXPECT_EQ(second.type.kind, kNemraKindFloat);
  EXPECT_EQ(second.localSlot, &z);
  EXPECT_EQ(second.index, 1);
  EXPECT_FALSE(missing.Resolve(context, &closure, 2));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Could not resolve y for capturing"});
  // The failed capture is reported at the closure's first token, 5, and not at its own token, 8.
  EXPECT_EQ(context.diagnostics[0].firstToken, 5);
  // Undoes both pushes, the closure's scope first, while x and z, whose addresses were given to
  // the outer scope, still exist.
  context.PopScope();
  context.PopScope();
}

TEST_F(Declaration, SignaturesAreRebuiltNotAppended) {
  TScript script("class A { int f(int a, ref string b) { return a; } static void s() { } }");
  Declare(script);
  FunctionDef* f = Function(script.Class("A"), "f");
  EXPECT_EQ(f->signature.ToString(), "MemFuncPtr<A,int,ref string,int>");
  // Declare has already resolved this signature. Resolving it again must start from an empty list,
  // or the owner and the two arguments would appear twice.
  f->ResolveSignature(context);
  EXPECT_EQ(f->signature.ToString(), "MemFuncPtr<A,int,ref string,int>");
  EXPECT_EQ(Function(script.Class("A"), "s")->signature.ToString(), "FuncPtr<void>");
  EXPECT_EQ(TypeDesc(kNemraKindInt).CopyAsReference().ToString(), "ref int");
}
