// The tree creator's declarations: types and signatures, enums, classes,
// structs, interfaces and extensions, functions and constructors with their
// parameters, member variables and properties.

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TreeSupport.h"
#include "nemra/treecreator/TextParse.h"

namespace {

using CreatorDeclarations = TreeCreatorTest;

// The one class of a script.
ClassDef* OnlyClass(TSnippet& snippet) {
  // The checks are EXPECT because gtest's ASSERT returns without a value and cannot stand in a
  // function that returns a pointer. Callers therefore have to assert on the result before they
  // use it.
  EXPECT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
  CompileResult& unit = snippet.Unit();
  EXPECT_EQ(unit.classes.size(), 1u);
  // The class stays owned by the snippet's unit, so the pointer is good only while the snippet
  // lives. No class at all gives null rather than a read of an empty list.
  return unit.classes.empty() ? nullptr : unit.classes.front().get();
}

// Renders a parameter list as one line, so that a single comparison covers count, order, types and
// names: "C this, ref int x". An empty list gives an empty string.
std::string Params(const std::vector<std::unique_ptr<bpParam>>& params) {
  std::string text;
  for (const auto& param : params) {
    if (!text.empty()) text += ", ";
    text += ShapeOf(param->type) + " " + NameText(param->nameId);
  }
  return text;
}

// [SECTION] Types, signatures and enums

TEST_F(CreatorDeclarations, TypesAsWritten) {
  struct Case {
    const char* text;
    TTypeKind kind;
    const char* shape;
    // How many entries the type's args must hold. An array counts one, its element type, so
    // "int[][]" has 1 and not 2.
    size_t arguments;
  };
  // The pairs to watch are those around "Class": with exactly one argument it becomes
  // kNemraKindClassOf and its args stay empty, with two it is an ordinary generic class, and alone
  // it is a plain class. "Array<int>" and "int[]" give the same kind and the same shape.
  const Case cases[] = {
      {"int", kNemraKindInt, "int", 0},
      {"Foo", kNemraKindClass, "Foo", 0},
      {"ref Foo", kNemraKindClass, "ref Foo", 0},
      {"Map<string, Foo>", kNemraKindClass, "Map<string,Foo>", 2},
      {"Class<Foo>", kNemraKindClassOf, "Class<Foo>", 0},
      {"Class<ref Foo>", kNemraKindClassOf, "Class<ref Foo>", 0},
      {"Class<A, B>", kNemraKindClass, "Class<A,B>", 2},
      {"Class", kNemraKindClass, "Class", 0},
      {"int[]", kNemraKindArray, "int[]", 1},
      {"int[][]", kNemraKindArray, "int[][]", 1},
      {"ref int[]", kNemraKindArray, "ref int[]", 1},
      {"Array<int>", kNemraKindArray, "int[]", 1},
      {"Func<int, string>", kNemraKindFunc, "Func<int,string>", 2},
      {"IntPtr", kNemraKindIntPtr, "IntPtr", 0},
      {"byte", kNemraKindByte, "byte", 0},
  };
  for (const Case& c : cases) {
    const TypeDesc type = ParseTypeText(c.text);
    EXPECT_EQ(type.kind, c.kind) << c.text;
    EXPECT_EQ(ShapeOf(type), c.shape) << c.text;
    EXPECT_EQ(type.args.size(), c.arguments) << c.text;
    // Parsing does not link a type to a class definition; the type carries its name and nothing
    // more.
    EXPECT_EQ(type.classDef, nullptr) << c.text;
  }
  // A built-in such as "int" is told by its kind alone and has name 0. For "Class<Foo>" the name
  // is that of the argument, and a "ref" inside the brackets becomes part of that name instead of
  // setting a flag.
  EXPECT_EQ(ParseTypeText("int").nameId, 0);
  EXPECT_EQ(ParseTypeText("Foo").nameId, Name("Foo"));
  EXPECT_EQ(ParseTypeText("Class<Foo>").nameId, Name("Foo"));
  EXPECT_EQ(ParseTypeText("Class<ref Foo>").nameId, Name("ref Foo"));
  EXPECT_EQ(ParseTypeText("ref Foo").isRef, 1);
  // The "ref" belongs to the array as a whole; the element type inside it stays unmarked.
  EXPECT_EQ(ParseTypeText("ref int[]").args[0].isRef, 0);
}

TEST_F(CreatorDeclarations, TheTypeAtEachNameToken) {
  // Building the snippet fills the token map that the lookups below read. The map is reached
  // through a free function and not through the snippet, so the snippet has to be made first.
  TSnippet snippet("class C { ref int[] a; Map<string, Foo[]> m; Class<Bar> k; }");
  ASSERT_TRUE(snippet.Errors().empty());
  // Tokens: class C { ref(3) int(4) [](5) a ; Map(8) <(9) string(10) ,(11) Foo(12) [](13) > m ; Class(17) < Bar(19)
  auto at = [](int index) {
    // Find gives null for a token at which no type begins, which shows here as "none".
    const TypeDesc* type = TypeAtTokenMap().Find(index);
    return type ? ShapeOf(*type) : std::string("none");
  };
  EXPECT_EQ(at(4), "int[]");  // without the ref flag
  EXPECT_EQ(at(3), "none");
  EXPECT_EQ(at(8), "Map<string,Foo[]>");
  EXPECT_EQ(at(10), "string");
  // The entry sits at the element's name token and holds the whole array type, not the bare "Foo".
  // Tokens inside type arguments get entries of their own.
  EXPECT_EQ(at(12), "Foo[]");
  EXPECT_EQ(at(17), "Class<Bar>");
  EXPECT_EQ(at(19), "Bar");
}

TEST_F(CreatorDeclarations, Signatures) {
  // The leading dot is dropped, the type arguments stay in the name, and only the types in
  // parentheses go to args, so this signature has two args and not three.
  const TypeDesc add = ParseTypeListText(".Add<int>(string, ref Foo)");
  EXPECT_EQ(add.kind, kNemraKindFuncPtr);
  EXPECT_EQ(NameText(add.nameId), "Add<int>");
  ASSERT_EQ(add.args.size(), 2u);
  EXPECT_EQ(ShapeOf(add.args[0]), "string");
  EXPECT_EQ(ShapeOf(add.args[1]), "ref Foo");

  // Empty parentheses still make a signature, one with no args. Only an empty text, checked below,
  // gives kNemraKindAny.
  const TypeDesc none = ParseTypeListText("Go()");
  EXPECT_EQ(none.kind, kNemraKindFuncPtr);
  EXPECT_EQ(NameText(none.nameId), "Go");
  EXPECT_TRUE(none.args.empty());
  // Names are compared by id, so their spelling must be uniform: the space after the comma is gone
  // from the stored name.
  EXPECT_EQ(NameText(ParseTypeListText("Pair<ref A, B[]>(int)").nameId), "Pair<ref A,B[]>");
  EXPECT_EQ(ParseTypeListText("").kind, kNemraKindAny);

  // This entry point reads a bare list of types, with neither a name nor parentheses around it.
  const TTypeList list = ParseTypesText("int, ref Foo, string[]");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(ShapeOf(list[1]), "ref Foo");
  EXPECT_EQ(ShapeOf(list[2]), "string[]");
}

TEST_F(CreatorDeclarations, TypeTextsOfTheBlocks) {
  EXPECT_EQ(ParseTypeText("enum").kind, kNemraKindEnum);
  EXPECT_EQ(ParseTypeText("").kind, kNemraKindAny);
  const TypeDesc ref = ParseTypeText("ref List<int>");
  EXPECT_EQ(ref.isRef, 1);
  EXPECT_EQ(ShapeOf(ref), "ref List<int>");

  // A syntax error is logged at info level; the recovered tree is walked.
  TLogCapture log;
  // The parser skips the surplus "x" and goes on, so the type is still "int" although an error was
  // reported.
  const TypeDesc broken = ParseTypeText("int x");
  EXPECT_EQ(broken.kind, kNemraKindInt);
  EXPECT_TRUE(log.Contains("x extraneous input 'x' expecting <EOF>")) << log.Text();
  // Captures from warning level up, so the empty text below proves that an unfinished type such as
  // "List<" reports nothing at that level or above.
  TLogCapture quiet(LOG_WARNING);
  ParseTypeText("List<");
  EXPECT_EQ(quiet.Text(), "");
}

TEST_F(CreatorDeclarations, Enums) {
  // A value without a number is the one before it plus 1, and the first starts at 0. So E gives 0,
  // 5, 6, and H gives 16, 17, 2147483647 and then the wrapped INT32_MIN.
  TSnippet snippet("enum E { A, B = 5, C } enum H { X = 0x10, Y, Z = 2147483647, W } enum L { P = 5L, Q }");
  ASSERT_TRUE(snippet.Errors().empty());
  CompileResult& unit = snippet.Unit();
  ASSERT_EQ(unit.enums.size(), 3u);
  const EnumDef& e = *unit.enums[0];
  EXPECT_EQ(e.kind, TNodeKind::EnumDef);
  // Enums and their values carry no token range, so the source text cannot be read back from these
  // nodes.
  EXPECT_EQ(e.range, TokenRangeNone());
  EXPECT_EQ(NameText(e.nameId), "E");
  ASSERT_EQ(e.values.size(), 3u);
  EXPECT_EQ(e.values[0].name, "A");
  EXPECT_EQ(e.values[0].value, 0);
  EXPECT_EQ(e.values[1].value, 5);
  EXPECT_EQ(e.values[2].name, "C");
  EXPECT_EQ(e.values[2].value, 6);
  // The value is held twice, in the entry and in the node embedded in it, and the two must agree.
  EXPECT_EQ(e.values[2].node.value, 6);
  EXPECT_EQ(e.values[2].node.range, TokenRangeNone());
  const EnumDef& h = *unit.enums[1];
  ASSERT_EQ(h.values.size(), 4u);
  EXPECT_EQ(h.values[0].value, 16);
  EXPECT_EQ(h.values[1].value, 17);
  EXPECT_EQ(h.values[3].value, INT32_MIN);  // the count wraps like the literals
  // A long suffix is no digit.
  const EnumDef& l = *unit.enums[2];
  ASSERT_EQ(l.values.size(), 2u);
  EXPECT_EQ(l.values[0].value, 5);
  // The count goes on from the number before the suffix: "5L" is 5, so Q is 6.
  EXPECT_EQ(l.values[1].value, 6);
}

// [SECTION] Classes, structs, interfaces and extensions

TEST_F(CreatorDeclarations, ClassMembersAreSortedByKind) {
  // The members are deliberately mixed in the source, since the creator files them into separate
  // lists. An index below counts within one list and says nothing about the place among all the
  // members.
  TSnippet snippet(
      "sealed class Box<T> : Base<T>, IShow { void F(int a) { } int v; int P { get; } Box(int x) { } "
      "static void S(int b) { } T G<U>(U u) { return u; } int Q { get { return v; } set { v = newValue; } } }");
  ClassDef* cls = OnlyClass(snippet);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->kind, TNodeKind::ClassDef);
  EXPECT_EQ(cls->isBuiltin, 0);
  EXPECT_EQ(cls->isSealed, 1);
  EXPECT_EQ(NameText(cls->nameId), "Box");
  ASSERT_EQ(cls->typeParameters.size(), 1u);
  EXPECT_EQ(NameText(cls->typeParameters[0]), "T");
  // The base class and the interface share one list in the order written; the creator does not
  // separate them.
  ASSERT_EQ(cls->bases.size(), 2u);
  EXPECT_EQ(ShapeOf(cls->bases[0]), "Base<T>");
  EXPECT_EQ(ShapeOf(cls->bases[1]), "IShow");

  ASSERT_EQ(cls->variables.size(), 1u);
  EXPECT_EQ(NameText(cls->variables[0]->nameId), "v");
  // The generic function first, then the plain ones in source order.
  ASSERT_EQ(cls->functions.size(), 3u);
  EXPECT_EQ(NameText(cls->functions[0]->nameId), "G");
  EXPECT_EQ(NameText(cls->functions[1]->nameId), "F");
  EXPECT_EQ(NameText(cls->functions[2]->nameId), "S");
  // Instance functions begin with "this" of the class's own type.
  EXPECT_EQ(Params(cls->functions[1]->params), "Box<T> this, int a");
  EXPECT_EQ(cls->functions[1]->params[0]->nameId, kNameThis);
  // This parameter is made by the creator and stands nowhere in the script, hence the empty range.
  EXPECT_EQ(cls->functions[1]->params[0]->range, TokenRangeNone());
  EXPECT_EQ(Params(cls->functions[0]->params), "Box<T> this, U u");
  // A static function has no "this", so its first parameter is the first one written.
  EXPECT_EQ(Params(cls->functions[2]->params), "int b");
  ASSERT_EQ(cls->properties.size(), 2u);
  // A bare "get;" gives no getter function. Only accessors with a body become functions, with
  // "this" in front and, for a setter, a "newValue" of the property's type behind it.
  EXPECT_EQ(cls->properties[0]->getter, nullptr);
  EXPECT_EQ(Params(cls->properties[1]->getter->params), "Box<T> this");
  EXPECT_EQ(Params(cls->properties[1]->setter->params), "Box<T> this, int newValue");
  ASSERT_NE(cls->constructors, nullptr);
  ASSERT_EQ(cls->constructors->functions.size(), 1u);
  // The constructors of a class hang under one overload node that has no place in the source
  // itself, while each constructor below it keeps its own range. Unlike instance functions they
  // get no "this" parameter.
  EXPECT_EQ(cls->constructors->kind, TNodeKind::Overload);
  EXPECT_EQ(cls->constructors->range, TokenRangeNone());
  EXPECT_EQ(Params(cls->constructors->functions[0]->params), "int x");
  EXPECT_EQ(snippet.Text(cls->constructors->functions[0]), "Box ( int x ) { }");
}

TEST_F(CreatorDeclarations, ConstructorsDestructorsAndStructs) {
  TSnippet twice("class C { ~C { a(); } static { s(); } ~C { b(); } C() { } C(int x) : Base(1), m(2, 3) { } }");
  ClassDef* cls = OnlyClass(twice);
  ASSERT_NE(cls, nullptr);
  ASSERT_NE(cls->destructor, nullptr);
  // The class has two destructors and the later one is kept: the body holds b(), not a().
  EXPECT_EQ(Shape(cls->destructor->body.get()), "{ b() }");
  EXPECT_EQ(cls->destructor->functionKind, kFunctionDestructor);
  EXPECT_TRUE(cls->destructor->params.empty());
  EXPECT_EQ(cls->destructor->returnType.kind, kNemraKindVoid);
  ASSERT_NE(cls->staticConstructor, nullptr);
  EXPECT_EQ(cls->staticConstructor->functionKind, kFunctionStaticConstructor);
  EXPECT_EQ(Shape(cls->staticConstructor->body.get()), "{ s() }");
  ASSERT_EQ(cls->constructors->functions.size(), 2u);
  const FunctionDef& second = *cls->constructors->functions[1];
  EXPECT_EQ(second.functionKind, kFunctionConstructor);
  // A constructor goes without a name of its own, so it is told by its functionKind.
  EXPECT_EQ(second.nameId, 0);
  // The call of the base and the setting of a member stand in one list in source order. Nothing
  // but the name tells them apart here, and a member may take several arguments.
  ASSERT_EQ(second.initialisers.size(), 2u);
  EXPECT_EQ(NameText(second.initialisers[0].nameId), "Base");
  EXPECT_EQ(second.initialisers[0].arguments.size(), 1u);
  EXPECT_EQ(NameText(second.initialisers[1].nameId), "m");
  ASSERT_EQ(second.initialisers[1].arguments.size(), 2u);
  EXPECT_EQ(Shape(second.initialisers[1].arguments[1].get()), "3");

  TSnippet bare("class D { }");
  ClassDef* empty = OnlyClass(bare);
  ASSERT_NE(empty, nullptr);
  // A class without constructors still has the overload node, only empty. A struct has none at
  // all, as the last check of this test shows, so code that handles both must test for null.
  ASSERT_NE(empty->constructors, nullptr);
  EXPECT_TRUE(empty->constructors->functions.empty());
  EXPECT_EQ(empty->destructor, nullptr);
  EXPECT_EQ(empty->isSealed, 0);

  TSnippet structure("struct P<A> { int x, y; static float z = 1; }");
  ClassDef* s = OnlyClass(structure);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->isStruct, 1);
  // "int x, y" gives a variable for each name, which makes three together with z.
  ASSERT_EQ(s->variables.size(), 3u);
  EXPECT_EQ(NameText(s->variables[1]->nameId), "y");
  EXPECT_EQ(s->variables[2]->isStatic, 1);
  EXPECT_EQ(s->constructors, nullptr);
}

TEST_F(CreatorDeclarations, InterfacesAndExtensions) {
  TSnippet snippet(
      "interface IList<T> { int Count(); void Add(T item); int Size { get; } T First { get; set; } } "
      "extension string<T> { int Len2() { } static int Make(T t) { } T Pick<U>(U u) { } }");
  ASSERT_TRUE(snippet.Errors().empty());
  CompileResult& unit = snippet.Unit();
  // Interfaces go into the same list as classes and are told by isInterface, but their functions
  // and properties have lists of their own.
  ASSERT_EQ(unit.classes.size(), 1u);
  const ClassDef& list = *unit.classes[0];
  EXPECT_EQ(list.isInterface, 1);
  ASSERT_EQ(list.interfaceFunctions.size(), 2u);
  const IFunctionDef& add = *list.interfaceFunctions[1];
  EXPECT_EQ(add.kind, TNodeKind::IFunctionDef);
  // The creator assigns no slot; -1 marks it as still open.
  EXPECT_EQ(add.vtableSlot, -1);
  EXPECT_EQ(NameText(add.nameId), "Add");
  // The interface's own type, without arguments.
  EXPECT_EQ(Params(add.params), "IList this, T item");
  EXPECT_EQ(ShapeOf(add.returnType), "void");
  EXPECT_EQ(ShapeOf(list.interfaceFunctions[0]->returnType), "int");
  ASSERT_EQ(list.interfaceProperties.size(), 2u);
  // An interface property records only whether it has a setter, as there are no accessor bodies to
  // keep.
  EXPECT_EQ(list.interfaceProperties[0]->hasSetter, 0);
  EXPECT_EQ(list.interfaceProperties[1]->hasSetter, 1);
  EXPECT_EQ(ShapeOf(list.interfaceProperties[1]->type), "T");
  EXPECT_EQ(NameText(list.interfaceProperties[1]->nameId), "First");

  ASSERT_EQ(unit.extensions.size(), 1u);
  const ExtensionDef& extension = *unit.extensions[0];
  // The usual range is left empty and the true place is kept in sourceRange, so messages about an
  // extension have to use the latter.
  EXPECT_EQ(extension.range, TokenRangeNone());
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for a prefix. Text joins the tokens with single spaces.
  EXPECT_EQ(snippet.Text(extension.sourceRange).rfind("extension string < T > {", 0), 0u);
  EXPECT_EQ(extension.extendedType, "string");
  EXPECT_EQ(extension.typeParameters, std::vector<std::string>{"T"});
  ASSERT_EQ(extension.functions.size(), 3u);
  // The extension holds its functions as plain nodes, hence the cast before the parameters can be
  // read.
  auto params = [&](size_t i) { return Params(static_cast<FunctionDef*>(extension.functions[i].get())->params); };
  EXPECT_EQ(params(0), "string<T> this, U u");  // the generic one first
  EXPECT_EQ(params(1), "string<T> this");
  EXPECT_EQ(params(2), "T t");
  // "this" keeps the type arguments of the extension and is of the class kind, even though the
  // extended name is "string".
  EXPECT_EQ(static_cast<FunctionDef*>(extension.functions[1].get())->params[0]->type.kind, kNemraKindClass);
}

// [SECTION] Functions, constructors and parameters

TEST_F(CreatorDeclarations, FunctionsAndParameters) {
  TSnippet snippet(
      "class C { override int A() { } virtual void B() { } static void S() { } ref Foo R() { } "
      "void P(ref int x, Foo[] y) { return; } static T Two<T, U>(T t) { } }");
  ClassDef* cls = OnlyClass(snippet);
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->functions.size(), 6u);
  // The generic function is written last but comes first in the list, so the others follow in
  // source order from index 1.
  const FunctionDef& two = *cls->functions[0];
  EXPECT_EQ(two.typeParameters, (std::vector<int16_t>{Name("T"), Name("U")}));
  EXPECT_EQ(two.isStatic, 1);
  EXPECT_EQ(two.virtualMode, kVirtualNone);
  EXPECT_EQ(ShapeOf(two.returnType), "T");
  const FunctionDef& a = *cls->functions[1];
  EXPECT_EQ(a.virtualMode, kVirtualOverride);
  EXPECT_EQ(a.isStatic, 0);
  EXPECT_EQ(a.functionKind, kFunctionPlain);
  EXPECT_EQ(snippet.Text(&a), "override int A ( ) { }");
  EXPECT_EQ(cls->functions[2]->virtualMode, kVirtualVirtual);
  const FunctionDef& s = *cls->functions[3];
  EXPECT_EQ(s.isStatic, 1);
  EXPECT_EQ(s.virtualMode, kVirtualNone);
  EXPECT_TRUE(s.params.empty());
  EXPECT_EQ(ShapeOf(cls->functions[4]->returnType), "ref Foo");
  const FunctionDef& p = *cls->functions[5];
  EXPECT_EQ(Params(p.params), "C this, ref int x, Foo[] y");
  // A parameter's range covers its name only, without the type or the "ref" in front.
  EXPECT_EQ(snippet.Text(p.params[1]->range), "x");
  EXPECT_EQ(p.params[1]->isStatement, 0);
  EXPECT_EQ(Shape(p.body.get()), "{ return }");
  // The block's range runs over its statements and leaves out the braces, while the range of the
  // function above includes them.
  EXPECT_EQ(snippet.Text(p.body.get()), "return ;");
}

// [SECTION] Member variables and properties

TEST_F(CreatorDeclarations, MemberVariables) {
  TSnippet snippet("class C { static int a = 1, b; var x = 5; weak Foo f(1); outlet unowned Bar g; }");
  ClassDef* cls = OnlyClass(snippet);
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->variables.size(), 5u);
  const VariableDef& a = *cls->variables[0];
  const VariableDef& b = *cls->variables[1];
  EXPECT_EQ(a.kind, TNodeKind::VariableDef);
  EXPECT_EQ(a.isStatic, 1);
  // One declaration with several names gives each variable the same modifiers, so b is static too
  // although the word stands only once.
  EXPECT_EQ(b.isStatic, 1);
  EXPECT_EQ(ShapeOf(*a.type), "int");
  EXPECT_EQ(ShapeOf(*b.type), "int");
  // The two types are equal in content but are separate objects, so a change to the type of one
  // variable does not reach the other.
  EXPECT_NE(a.type.get(), b.type.get());
  EXPECT_EQ(Shape(a.initialiser.get()), "1");
  EXPECT_EQ(b.initialiser, nullptr);
  EXPECT_EQ(snippet.Text(&a), "static int a = 1 , b");
  // Both variables span the whole declaration, from "static" to the last name and without the
  // semicolon, so a range does not identify one variable of the list.
  EXPECT_EQ(b.range, a.range);
  EXPECT_EQ(a.staticOffset, -1);
  EXPECT_EQ(a.ownerClass, nullptr);
  const VariableDef& x = *cls->variables[2];
  // "var" is recorded as a null type, which readers have to test for before they follow the
  // pointer.
  EXPECT_EQ(x.type, nullptr);
  EXPECT_EQ(Shape(x.initialiser.get()), "5");
  const VariableDef& f = *cls->variables[3];
  EXPECT_EQ(f.mode, kVariableWeak);
  // Arguments behind the name are turned into an object creation of the declared type, so "Foo
  // f(1)" has the same kind of initialiser as a written "new Foo(1)".
  EXPECT_EQ(Shape(f.initialiser.get()), "new Foo(1)");
  const VariableDef& g = *cls->variables[4];
  // The outlet flag is separate from the ownership mode, so one variable can carry both.
  EXPECT_EQ(g.isOutlet, 1);
  EXPECT_EQ(g.mode, kVariableUnowned);
  EXPECT_EQ(g.isStatic, 0);
}

TEST_F(CreatorDeclarations, Properties) {
  TSnippet snippet(
      "class C { int Auto { get; set; } int Fixed { get; } int Both { get { return 1; } set { f(newValue); } } "
      "int Arrow => 7; int GetArrow { get => 8; set; } int Dropped { get; set { f(); } } "
      "int Start { get; set; } = 3; static int V { get; } virtual int W { get; } override int O { get; } }");
  ClassDef* cls = OnlyClass(snippet);
  ASSERT_NE(cls, nullptr);
  ASSERT_EQ(cls->properties.size(), 10u);
  // The return type is written out because a lambda would otherwise return by value, and the
  // addresses taken from the result would be those of a copy.
  auto property = [&](size_t i) -> const FieldDef& { return *cls->properties[i]; };

  EXPECT_EQ(property(0).kind, TNodeKind::FieldDef);
  // Bare accessors mark the property as automatic and leave both functions null. Whether a "set"
  // was written shows only in isReadOnly, which differs between the first two properties.
  EXPECT_EQ(property(0).isAuto, 1);
  EXPECT_EQ(property(0).isReadOnly, 0);
  EXPECT_EQ(property(0).getter, nullptr);
  EXPECT_EQ(property(0).setter, nullptr);
  EXPECT_EQ(property(0).vtableSlot, -1);
  EXPECT_EQ(property(0).isInstance, 1);
  EXPECT_EQ(property(1).isAuto, 1);
  EXPECT_EQ(property(1).isReadOnly, 1);

  const FieldDef& both = property(2);
  ASSERT_NE(both.getter, nullptr);
  EXPECT_EQ(ShapeOf(both.getter->returnType), "int");
  EXPECT_EQ(Shape(both.getter->body.get()), "{ return 1 }");
  EXPECT_EQ(snippet.Text(both.getter.get()), "return 1 ;");
  ASSERT_NE(both.setter, nullptr);
  EXPECT_EQ(Params(both.setter->params), "C this, int newValue");
  EXPECT_EQ(both.setter->params[1]->nameId, kNameNewValue);
  EXPECT_EQ(both.setter->params[1]->range, TokenRangeNone());
  EXPECT_EQ(ShapeOf(both.setter->returnType), "void");
  EXPECT_EQ(both.isAuto, 0);
  EXPECT_EQ(both.isReadOnly, 0);

  // An expression body is a block returning the expression, at its range.
  const FieldDef& arrow = property(3);
  ASSERT_NE(arrow.getter, nullptr);
  EXPECT_EQ(Shape(arrow.getter->body.get()), "{ return 7 }");
  EXPECT_EQ(snippet.Text(arrow.getter.get()), "7");
  EXPECT_EQ(snippet.Text(arrow.getter->body->statements.at(0).get()), "7");
  EXPECT_EQ(arrow.isReadOnly, 1);
  EXPECT_EQ(arrow.setter, nullptr);
  const FieldDef& getArrow = property(4);
  EXPECT_EQ(Shape(getArrow.getter->body.get()), "{ return 8 }");
  // A bare "set;" gives no setter function, yet it keeps the property from being read-only. A null
  // setter alone does not mean that the property cannot be written.
  EXPECT_EQ(getArrow.isReadOnly, 0);
  EXPECT_EQ(getArrow.setter, nullptr);
  const FieldDef& dropped = property(5);
  // One bare "get;" is enough to make the property automatic, and the body written for "set" is
  // then not kept.
  EXPECT_EQ(dropped.isAuto, 1);
  EXPECT_EQ(dropped.setter, nullptr);
  EXPECT_EQ(dropped.isReadOnly, 0);
  EXPECT_EQ(Shape(property(6).initialValue.get()), "3");
  EXPECT_EQ(property(7).isStatic, 1);
  EXPECT_EQ(property(7).isVirtual, 0);
  EXPECT_EQ(property(8).isVirtual, 1);
  EXPECT_EQ(property(9).isOverride, 1);
  EXPECT_EQ(snippet.Text(&property(1)), "int Fixed { get ; }");
}

}  // namespace
