// Overload sets: order, lookups by signature and the three choices by
// argument nodes.

#include <gtest/gtest.h>

#include "nemra/support/TestEngineApi.h"

namespace {

class Overloads : public NemraTest {
 protected:
  // A function of the set with that signature; owned by the set.
  FunctionDef* Add(OverloadNode& set, TypeDesc signature, ClassDef* owner = nullptr) {
    auto function = std::make_unique<FunctionDef>(TokenRangeNone());
    function->signature = std::move(signature);
    function->ownerClass = owner;
    FunctionDef* raw = function.release();
    set.Add(raw);
    return raw;
  }
  // A node whose value has the type.
  INode* Value(TypeDesc type) {
    auto node = std::make_unique<VarNode>(Name("v"), TokenRange{1, 1}, false);
    node->type = std::move(type);
    node->classDef = node->type.classDef ? node->type.classDef : nullptr;
    return api.Keep(std::move(node));
  }
  TypeDesc Of(ClassDef* cls) {
    TypeDesc type = TypeDesc::Named(kNemraKindClass, cls->nameId);
    type.classDef = cls;
    return type;
  }
  const TypeDesc intType{kNemraKindInt};
  const TypeDesc floatType{kNemraKindFloat};
  const TypeDesc stringType{kNemraKindString};
  const TypeDesc voidType{};
};

}  // namespace

TEST_F(Overloads, NewestFirstAndEachOnce) {
  OverloadNode set;
  FunctionDef* a = Add(set, FuncType(kNemraKindFuncPtr, {intType, voidType}));
  FunctionDef* b = Add(set, FuncType(kNemraKindFuncPtr, {floatType, voidType}));
  set.Add(a);
  EXPECT_EQ(set.functions, (std::vector<FunctionDef*>{b, a}));
  EXPECT_EQ(set.FindBySignature(FuncType(kNemraKindFuncPtr, {intType, voidType})), a);
  EXPECT_EQ(set.FindBySignature(FuncType(kNemraKindFuncPtr, {stringType, voidType})), nullptr);
  // Both fit an integer literal; the one added last wins.
  IntNode literal(1);
  EXPECT_EQ(set.ChooseExact({&literal}), b);
}

TEST_F(Overloads, FindsTheFunctionAnOverrideReplaces) {
  OverloadNode set;
  FunctionDef* run = Add(set, FuncType(kNemraKindMemFuncPtr, {ClassType("Base"), intType, voidType}));
  Add(set, FuncType(kNemraKindMemFuncPtr, {ClassType("Base"), stringType, voidType}));
  EXPECT_EQ(set.FindOverridden(FuncType(kNemraKindMemFuncPtr, {ClassType("Derived"), intType, voidType})), run);
  EXPECT_EQ(set.FindOverridden(FuncType(kNemraKindMemFuncPtr, {ClassType("Derived"), floatType, voidType})), nullptr);
}

TEST_F(Overloads, ExactChoiceTakesLiteralsAndEqualTypesOnly) {
  ClassDef* base = api.AddScriptClass("Shape");
  ClassDef* derived = api.AddScriptClass("Circle");
  derived->baseClass = base;
  OverloadNode set;
  FunctionDef* none = Add(set, FuncType(kNemraKindFuncPtr, {stringType}));
  FunctionDef* onFloat = Add(set, FuncType(kNemraKindFuncPtr, {floatType, voidType}));
  FunctionDef* onShape = Add(set, FuncType(kNemraKindFuncPtr, {Of(base), voidType}));
  IntNode literal(2);
  EXPECT_EQ(set.ChooseExact({}), none);
  EXPECT_EQ(set.ChooseExact({&literal}), onFloat);
  EXPECT_EQ(set.ChooseExact({Value(intType)}), nullptr);  // an int variable is no float
  EXPECT_EQ(set.ChooseExact({Value(Of(base))}), onShape);
  EXPECT_EQ(set.ChooseExact({Value(Of(derived))}), nullptr);
  EXPECT_EQ(set.ChooseExact({nullptr}), nullptr);
}

TEST_F(Overloads, ChoiceByArgumentsConvertsClasses) {
  ClassDef* base = api.AddScriptClass("Shape");
  ClassDef* face = api.AddScriptClass("Drawable");
  ClassDef* derived = api.AddScriptClass("Circle");
  derived->baseClass = base;
  base->interfaces.push_back(face);
  ClassDef* unrelated = api.AddScriptClass("Sound");
  OverloadNode set;
  FunctionDef* draw = Add(set, FuncType(kNemraKindMemFuncPtr, {Of(unrelated), Of(face), voidType}));
  // The receiver may be any class object; the other parameters convert.
  EXPECT_EQ(set.ChooseByArguments({Value(Of(base)), Value(Of(derived))}), draw);
  EXPECT_EQ(set.ChooseByArguments({Value(intType), Value(Of(derived))}), nullptr);
  EXPECT_EQ(set.ChooseByArguments({Value(Of(base)), Value(Of(unrelated))}), nullptr);
  EXPECT_EQ(set.ChooseExact({Value(Of(unrelated)), Value(Of(derived))}), nullptr);

  OverloadNode plain;
  FunctionDef* zero = Add(plain, FuncType(kNemraKindFuncPtr, {intType}));
  FunctionDef* onFloat = Add(plain, FuncType(kNemraKindFuncPtr, {floatType, floatType}));
  IntNode literal(3);
  EXPECT_EQ(plain.ChooseByArguments({}), zero);
  EXPECT_EQ(plain.ChooseByArguments({&literal}), onFloat);
  EXPECT_EQ(plain.ChooseByArguments({Value(intType)}), nullptr);
  // An argument without a type fails.
  LocalNode untyped;
  EXPECT_EQ(plain.ChooseByArguments({&untyped}), nullptr);
}

TEST_F(Overloads, GenericMethodsMatchTheirClosureLiterals) {
  OverloadNode set;
  const TypeDesc pairClosure = FuncType(kNemraKindFunc, {ClassType("T"), ClassType("T"), intType});
  FunctionDef* sort = Add(set, FuncType(kNemraKindFuncPtr, {pairClosure, voidType}));
  sort->typeParameters = {Name("T")};
  auto literal = [](int parameters) {
    auto node = std::make_unique<FunctionNode>(TokenRange{1, 1});
    for (int i = 0; i < parameters; ++i) node->params.push_back(std::make_unique<bpParam>());
    return node;
  };
  auto two = literal(2);
  auto three = literal(3);
  EXPECT_EQ(set.ChooseByArguments({two.get()}), sort);
  EXPECT_EQ(set.ChooseByArguments({three.get()}), nullptr);
}

TEST_F(Overloads, ConstructorsSkipTheObjectBeingBuilt) {
  ClassDef* door = api.AddScriptClass("Door");
  OverloadNode constructors;
  FunctionDef* byInt = Add(constructors, FuncType(kNemraKindMemFuncPtr, {Of(door), intType, Of(door)}), door);
  IntNode one(1), two(2);
  EXPECT_EQ(constructors.ChooseConstructor({&one}), byInt);
  EXPECT_EQ(constructors.ChooseConstructor({&one, &two}), nullptr);
  EXPECT_EQ(constructors.ChooseConstructor({}), nullptr);

  // A value type's first parameter is its storage.
  ClassDef* point = api.AddScriptClass("Point");
  point->isStruct = 1;
  OverloadNode values;
  FunctionDef* xy = Add(values, FuncType(kNemraKindFuncPtr, {StructType("Point"), floatType, floatType, voidType}), point);
  EXPECT_EQ(values.ChooseConstructor({&one, &two}), xy);
  ClassDef* text = api.AddScriptClass("string");
  OverloadNode strings;
  FunctionDef* fromInt = Add(strings, FuncType(kNemraKindFuncPtr, {stringType, intType, voidType}), text);
  EXPECT_EQ(strings.ChooseConstructor({&one}), fromInt);
  // Without the skip every parameter takes an argument.
  OverloadNode plain;
  FunctionDef* make = Add(plain, FuncType(kNemraKindFuncPtr, {intType, intType, Of(door)}), door);
  EXPECT_EQ(plain.ChooseConstructor({&one, &two}), make);
  Add(plain, TypeDesc(kNemraKindFuncPtr), door);  // no type arguments: skipped
  EXPECT_EQ(plain.ChooseConstructor({&one, nullptr}), nullptr);
}

TEST_F(Overloads, ParameterTexts) {
  FunctionDef function(TokenRangeNone());
  function.signature = FuncType(kNemraKindMemFuncPtr, {RefOf(ClassType("A")), intType, stringType});
  EXPECT_EQ(function.ParameterText(), "(A,int,string)");
  IFunctionDef face;
  face.signature = FuncType(kNemraKindMemFuncPtr, {ClassType("A"), RefOf(floatType)});
  EXPECT_EQ(face.ParameterText(), "(A,float)");
  EXPECT_EQ(FunctionDef(TokenRangeNone()).ParameterText(), "()");
}
