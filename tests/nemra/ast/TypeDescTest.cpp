// Type descriptors: printing, sizes, comparisons, hashing, box information
// and release routines.

#include <gtest/gtest.h>

#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/support/TestEngineApi.h"

namespace {
const TypeDesc kInt(kNemraKindInt);
const TypeDesc kString(kNemraKindString);

// The type prints as Class<Foo>, while its display name is just Foo.
TypeDesc Kind20(std::string_view name) { return TypeDesc::Named(kNemraKindClassOf, Name(name)); }

// Routines of different signatures become plain addresses, so one table or comparison can hold
// them all.
template <class F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}
}  // namespace

TEST(TypeDesc, PrintsAsScriptsWriteTypes) {
  // This is a copy, so marking it as a reference leaves the shared null type as it is.
  TypeDesc nullRef = SharedTypes().nullType;
  nullRef.isRef = 1;
  TypeDesc named21 = TypeDesc::Named(kNemraKindIntPtr, Name("Window"));
  const TypeDesc refArray = RefOf(TypeDesc::WithArgument(kNemraKindArray, kInt));
  // The rows fix these rules: "ref " shows for numbers, classes, arrays, functions and ranges, but
  // not for structs, class-of types or the null type. Suppress drops only the outer prefix, so
  // List<ref int> keeps its inner one. An array prints as int[] only with exactly one argument;
  // with none or two it is "Array". A kind outside the known ones prints as nothing.
  const struct {
    TypeDesc type;
    TRefPrefix prefix;
    const char* text;
  } cases[] = {
      {refArray, TRefPrefix::Keep, "ref int[]"},
      {refArray, TRefPrefix::Suppress, "int[]"},
      {TypeDesc(kNemraKindArray), TRefPrefix::Keep, "Array"},
      {TypeDesc::WithTwoArguments(kNemraKindArray, kInt, kInt), TRefPrefix::Keep, "Array"},
      {TypeDesc::WithTwoArguments(kNemraKindFunc, kInt, kString), TRefPrefix::Keep, "Func<int,string>"},
      {RefOf(TypeDesc::WithTwoArguments(kNemraKindFunc, kInt, kString)), TRefPrefix::Keep, "ref Func<int,string>"},
      {FuncType(kNemraKindFuncPtr, {kInt}), TRefPrefix::Keep, "FuncPtr<int>"},
      {FuncType(kNemraKindMemFuncPtr, {ClassType("A"), kInt, ClassType("A")}), TRefPrefix::Keep, "MemFuncPtr<A,int,A>"},
      {SharedTypes().nullType, TRefPrefix::Keep, "object"},
      {nullRef, TRefPrefix::Keep, "object"},
      {nullRef, TRefPrefix::Suppress, "object"},
      {RefOf(ClassType("Door")), TRefPrefix::Keep, "ref Door"},
      {ClassType("List", {RefOf(kInt)}), TRefPrefix::Suppress, "List<ref int>"},
      {ClassType("Map", {kString, ClassType("List", {kInt})}), TRefPrefix::Keep, "Map<string,List<int>>"},
      {RefOf(StructType("point")), TRefPrefix::Keep, "point"},
      {StructType("Pair", {kInt, kInt}), TRefPrefix::Keep, "Pair<int,int>"},
      {Kind20("Foo"), TRefPrefix::Keep, "Class<Foo>"},
      {RefOf(Kind20("Foo")), TRefPrefix::Keep, "Class<Foo>"},
      {TypeDesc(kNemraKindIntPtr), TRefPrefix::Keep, "IntPtr"},
      {named21, TRefPrefix::Keep, "Window"},
      {RefOf(TypeDesc(kNemraKindRange)), TRefPrefix::Keep, "ref range"},
      {TypeDesc::Named(kNemraKindEnum, Name("Ease")), TRefPrefix::Keep, "Ease"},
      {TypeDesc(kNemraKindGraphFlow), TRefPrefix::Keep, "<>"},
      {TypeDesc(kNemraKindVoid), TRefPrefix::Keep, "void"},
      {TypeDesc(kNemraKindNone), TRefPrefix::Keep, ""},
      {TypeDesc(static_cast<TTypeKind>(200)), TRefPrefix::Keep, ""},
      {RefOf(kInt), TRefPrefix::Keep, "ref int"},
      {TypeDesc(kNemraKindByte), TRefPrefix::Keep, "byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.type.ToString(c.prefix), c.text) << c.text;
  EXPECT_EQ(Kind20("Foo").DisplayName(), "Foo");
  EXPECT_EQ(RefOf(kInt).DisplayName(TRefPrefix::Suppress), "int");
  // A negative name id gives an empty text instead of a name.
  EXPECT_EQ(TypeDesc::Named(kNemraKindClassOf, -5).DisplayName(), "");
  EXPECT_EQ(TypeDesc::KindName(kNemraKindClassOf), "type");
  EXPECT_EQ(TypeDesc::KindName(kNemraKindFunc), "");
}

TEST(TypeDesc, SizesByKind) {
  // A struct has no size of its own: it takes the 12 from the ClassDef it is bound to, and the row
  // for "unbound" gets 0.
  ClassDef point(TokenRangeNone());
  point.size = 12;
  TypeDesc pointType = StructType("point");
  pointType.classDef = &point;
  // Bool and char take 4 bytes like int, and only byte takes 1. A class value is an 8-byte
  // pointer, whereas a string's 32 bytes and a range's 16 are the value itself.
  const struct {
    TypeDesc type;
    int32_t size;
  } cases[] = {
      {TypeDesc(kNemraKindVoid), 0},  {TypeDesc(kNemraKindGraphPoint), 0}, {TypeDesc(kNemraKindGraphFlow), 0},
      {TypeDesc(kNemraKindAny), 8},   {TypeDesc(kNemraKindBool), 4},       {kInt, 4},
      {TypeDesc(kNemraKindChar), 4},  {TypeDesc(kNemraKindFloat), 4},      {TypeDesc(kNemraKindDouble), 8},
      {TypeDesc(kNemraKindLong), 8},  {TypeDesc(kNemraKindEnum), 4},       {kString, 32},
      {ClassType("A"), 8},            {pointType, 12},                     {StructType("unbound"), 0},
      {TypeDesc(kNemraKindArray), 8}, {TypeDesc(kNemraKindNone), 0},       {TypeDesc(kNemraKindFuncPtr), 8},
      {TypeDesc(kNemraKindFunc), 8},  {TypeDesc(kNemraKindRange), 16},     {Kind20("A"), 8},
      {TypeDesc(kNemraKindIntPtr), 8}, {TypeDesc(kNemraKindByte), 1},      {TypeDesc(kNemraKindGraphPoints), 0},
      {TypeDesc(static_cast<TTypeKind>(24)), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.type.SizeOf(), c.size) << c.type.ToString() << " kind " << int(c.type.kind);
  // Func and FuncPtr are both 8 bytes wide, but only Func is a counted object, so size cannot tell
  // which values need releasing.
  EXPECT_TRUE(TypeDesc(kNemraKindFunc).IsRefCounted());
  EXPECT_FALSE(TypeDesc(kNemraKindFuncPtr).IsRefCounted());
  EXPECT_TRUE(TypeDesc(kNemraKindRange).IsBlockValue());
  EXPECT_TRUE(TypeDesc(kNemraKindEnum).IsNumeric());
  // Long is left out of the numeric kinds although enum is in, so code that asks IsNumeric must
  // deal with long separately.
  EXPECT_FALSE(TypeDesc(kNemraKindLong).IsNumeric());
  EXPECT_TRUE(TypeDesc(kNemraKindByte).IsBoxable());
  EXPECT_TRUE(TypeDesc(kNemraKindMemFuncPtr).IsBoxable());
  EXPECT_FALSE(ClassType("A").IsBoxable());
  EXPECT_FALSE(TypeDesc(kNemraKindIntPtr).IsBoxable());
}

TEST(TypeDesc, EqualityIsOneWayForNull) {
  const TypeDesc object = ClassType("object");
  // The side that is asked matters: a class type accepts the null type, but the null type does not
  // accept a class. The operators keep the same order, with the left operand as the one that is
  // asked.
  EXPECT_TRUE(object.Equals(SharedTypes().nullType));
  EXPECT_FALSE(SharedTypes().nullType.Equals(object));
  EXPECT_TRUE(object == SharedTypes().nullType);
  EXPECT_TRUE(SharedTypes().nullType != object);
  EXPECT_TRUE(RefOf(kInt).Equals(kInt));  // isRef does not count
  // The reference mark is ignored inside the arguments too.
  EXPECT_TRUE(ClassType("List", {kInt}).Equals(ClassType("List", {RefOf(kInt)})));
  EXPECT_FALSE(ClassType("List", {kInt}).Equals(ClassType("List", {kString})));
  // A differing number of arguments is enough to make two types unequal.
  EXPECT_FALSE(ClassType("List", {kInt}).Equals(ClassType("List")));
  EXPECT_FALSE(ClassType("A").Equals(ClassType("B")));
  // For enums only the kind counts here, so two enums of different names are equal. Code that must
  // tell them apart has to compare the names itself.
  EXPECT_TRUE(TypeDesc::Named(kNemraKindEnum, Name("A")).Equals(TypeDesc::Named(kNemraKindEnum, Name("B"))));
  EXPECT_TRUE(TypeDesc(kNemraKindNone).Equals(TypeDesc(static_cast<TTypeKind>(99))));
}

TEST(TypeDesc, ParametersAndOverrides) {
  const TypeDesc boolType(kNemraKindBool);
  const TypeDesc floatType(kNemraKindFloat);
  // The last argument is the return type and is left out of the comparison: string against bool
  // does not matter, while int against float in the first place does.
  EXPECT_TRUE(FuncType(kNemraKindFunc, {kInt, kString}).SameParameters(FuncType(kNemraKindFunc, {kInt, boolType})));
  EXPECT_FALSE(FuncType(kNemraKindFunc, {kInt, kString}).SameParameters(FuncType(kNemraKindFunc, {floatType, kString})));
  // With a single argument there is only a return type, so no parameters are left to differ.
  EXPECT_TRUE(FuncType(kNemraKindFunc, {kInt}).SameParameters(FuncType(kNemraKindFunc, {kString})));
  EXPECT_TRUE(TypeDesc(kNemraKindFunc).SameParameters(TypeDesc(kNemraKindFunc)));

  // The first argument of a MemFuncPtr is the class that owns the method, then come the parameters
  // and last the return type.
  const TypeDesc base = FuncType(kNemraKindMemFuncPtr, {ClassType("Base"), kInt, boolType});
  // An override has its own class in the first place, so Base against Derived is accepted there.
  EXPECT_TRUE(FuncType(kNemraKindMemFuncPtr, {ClassType("Derived"), kInt, boolType}).MatchesOverride(base));
  EXPECT_FALSE(FuncType(kNemraKindMemFuncPtr, {ClassType("Derived"), floatType, boolType}).MatchesOverride(base));
  // Identical types still fail when the first argument is not a class, and so does a MemFuncPtr
  // with no arguments below.
  EXPECT_FALSE(FuncType(kNemraKindMemFuncPtr, {kInt, kInt, boolType}).MatchesOverride(
      FuncType(kNemraKindMemFuncPtr, {kInt, kInt, boolType})));
  EXPECT_FALSE(TypeDesc(kNemraKindMemFuncPtr).MatchesOverride(TypeDesc(kNemraKindMemFuncPtr)));
  // For class types the name decides and the arguments are not compared, but a struct of the same
  // name does not match.
  EXPECT_TRUE(ClassType("A", {kInt}).MatchesOverride(ClassType("A")));
  EXPECT_FALSE(StructType("A").MatchesOverride(ClassType("A")));
  EXPECT_TRUE(TypeDesc::Named(kNemraKindIntPtr, 7).MatchesOverride(TypeDesc::Named(kNemraKindIntPtr, 7)));
}

TEST(TypeDesc, AssignableFromDerivedClassesAndInterfaces) {
  // Derived reaches Face only through Base, so the search for an interface has to look at the base
  // classes' lists as well.
  ClassDef base(TokenRangeNone()), derived(TokenRangeNone()), face(TokenRangeNone()), other(TokenRangeNone());
  derived.baseClass = &base;
  base.interfaces.push_back(&face);
  // The relation is found through classDef, so each type must be bound to its class; the name
  // alone would not link them.
  auto typeOf = [](const char* name, ClassDef* cls) {
    TypeDesc type = ClassType(name);
    type.classDef = cls;
    return type;
  };
  const TypeDesc baseType = typeOf("Base", &base), derivedType = typeOf("Derived", &derived),
                 faceType = typeOf("Face", &face), otherType = typeOf("Other", &other);
  EXPECT_TRUE(baseType.IsAssignableFrom(&derivedType));
  EXPECT_TRUE(faceType.IsAssignableFrom(&derivedType));
  EXPECT_FALSE(derivedType.IsAssignableFrom(&baseType));
  EXPECT_FALSE(baseType.IsAssignableFrom(&otherType));
  // A null type is refused, as is a null node further down.
  EXPECT_FALSE(baseType.IsAssignableFrom(nullptr));
  EXPECT_TRUE(kInt.IsAssignableFrom(&kInt));

  IntNode literal(3);
  StringNode text("x");
  // An int literal may stand where a float is wanted, so a node can be accepted without having the
  // same type.
  EXPECT_TRUE(TypeDesc(kNemraKindFloat).AcceptsNode(&literal));
  EXPECT_TRUE(TypeDesc(kNemraKindFloat).IsAssignableFromNode(&literal));
  EXPECT_TRUE(kString.AcceptsNode(&text));
  EXPECT_FALSE(kInt.AcceptsNode(&text));
  EXPECT_FALSE(kInt.IsAssignableFromNode(nullptr));
}

TEST(TypeDesc, HashOfKindNameAndArguments) {
  // h = kind * 23054 + name * 23 + count, then each argument's kind and the
  // outer name * 23 again.
  EXPECT_EQ(kInt.Hash(1u << 31), 5u * 23054u);
  const TypeDesc list = TypeDesc::Named(kNemraKindClass, 50);
  TypeDesc listOfInt = list;
  listOfInt.args = {kInt, kString};
  // In numbers: 276648 + 1150 + 2 = 277800, then 1155 for the int argument and 1161 for the string
  // give 280116. With 128 buckets that is 52.
  EXPECT_EQ(listOfInt.Hash(1u << 31), 12u * 23054u + 50u * 23u + 2u + (5u + 50u * 23u) + (11u + 50u * 23u));
  EXPECT_EQ(listOfInt.Hash(128), listOfInt.Hash(1u << 31) % 128u);
  // The name id -1 takes part as a signed number: 276648 - 23 = 276625, which leaves 17 modulo
  // 128.
  EXPECT_EQ(TypeDesc::Named(kNemraKindClass, -1).Hash(128), static_cast<uint32_t>(12 * 23054 - 23) % 128u);
}

TEST(TypeDesc, BoxInformationIsMadeOncePerType) {
  const BoxTypeInfo* first = TypeDesc(kNemraKindDouble).BoxInfo();
  // Equal types must share one record, since a box is checked by the address of its information. A
  // reference to double uses double's record too.
  EXPECT_EQ(TypeDesc(kNemraKindDouble).BoxInfo(), first);
  EXPECT_EQ(RefOf(TypeDesc(kNemraKindDouble)).BoxInfo(), first);
  EXPECT_EQ(first->size, 8);
  // Plain numbers hold nothing to release, so they have no destroy routine.
  EXPECT_EQ(first->destroy, nullptr);
  EXPECT_EQ(TypeDesc(kNemraKindBool).BoxInfo()->size, 4);
  const BoxTypeInfo* text = kString.BoxInfo();
  EXPECT_EQ(text->size, 32);
  EXPECT_EQ(text->destroy, &StringCleanUp);
  EXPECT_EQ(text->assign, &StringAssign);
  EXPECT_EQ(text->copy, &StringClone);
  const BoxTypeInfo* closure = TypeDesc::WithArgument(kNemraKindFunc, kInt).BoxInfo();
  EXPECT_EQ(closure->flags, kBoxHoldsClosure);
  EXPECT_EQ(reinterpret_cast<void*>(closure->destroy), Address(&ReleaseClosureRef));
  // The arguments are part of the type here: Func<int> and Func<string> release alike but have
  // separate records.
  EXPECT_NE(TypeDesc::WithArgument(kNemraKindFunc, kString).BoxInfo(), closure);

  ClassDef vector(TokenRangeNone());
  vector.size = 12;
  // The address is only compared in this test, so the routine is never called.
  vector.boxDestroy = Address(&StringCleanUp);  // any routine will do
  TypeDesc vectorType = StructType("BoxedVector3");
  vectorType.classDef = &vector;
  const BoxTypeInfo* box = vectorType.BoxInfo();
  EXPECT_EQ(box->size, 12);
  EXPECT_EQ(reinterpret_cast<void*>(box->destroy), vector.boxDestroy);
}

TEST(TypeDesc, ReleaseRoutinesByKind) {
  ClassDef point(TokenRangeNone());
  point.boxDestroy = Address(&StringCleanUp);
  TypeDesc pointType = StructType("point");
  pointType.classDef = &point;
  const TypeDesc object = ClassType("Door");
  const TypeDesc closure = TypeDesc::WithArgument(kNemraKindFunc, kInt);
  // A reference does not own what it names, so it has no release routine unless IgnoreRef asks for
  // the one of the type behind it. Weak picks the weak release for an object. A struct uses its
  // class's boxDestroy and has none while unbound. For int and range there is nothing to release,
  // whatever the flags in their rows.
  const struct {
    TypeDesc type;
    TReleaseFlags flags;
    void* routine;
  } cases[] = {
      {kString, TReleaseFlags::None, Address(&StringCleanUp)},
      {object, TReleaseFlags::None, Address(&ReleaseStrongRef)},
      {object, TReleaseFlags::Weak, Address(&ReleaseWeakRef)},
      {RefOf(object), TReleaseFlags::None, nullptr},
      {RefOf(object), TReleaseFlags::IgnoreRef, Address(&ReleaseStrongRef)},
      {RefOf(object), TReleaseFlags::IgnoreRef | TReleaseFlags::Weak, Address(&ReleaseWeakRef)},
      {TypeDesc::WithArgument(kNemraKindArray, kInt), TReleaseFlags::None, Address(&ReleaseStrongRef)},
      {pointType, TReleaseFlags::None, point.boxDestroy},
      {StructType("unbound"), TReleaseFlags::None, nullptr},
      {closure, TReleaseFlags::None, Address(&ReleaseClosureRef)},
      {RefOf(closure), TReleaseFlags::None, nullptr},
      {RefOf(closure), TReleaseFlags::IgnoreRef, Address(&ReleaseClosureRef)},
      {kInt, TReleaseFlags::IgnoreRef, nullptr},
      {TypeDesc(kNemraKindRange), TReleaseFlags::None, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(c.type.ReleaseFunction(c.flags), c.routine) << c.type.ToString();
}
