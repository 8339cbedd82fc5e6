// Type resolution over the tables, generic instances, closure and array
// classes, and member lookup through generic definitions, bases and the
// built-in array class.

#include <gtest/gtest.h>

#include "nemra/support/TestEngineApi.h"

namespace {

class Resolve : public NemraTest {
 protected:
  // Resolves a copy of the type; the copy and the result.
  std::pair<TypeDesc, bool> Resolved(TypeDesc type) {
    const bool ok = type.Resolve(context, nullptr);
    return {std::move(type), ok};
  }
  ClassDef* Local(std::string_view name) {
    ClassDef** slot = context.localClasses.Find(Name(name));
    return slot ? *slot : nullptr;
  }
  ClassDef* Engine(std::string_view name) {
    ClassDef** slot = EngineClassTable().Find(Name(name));
    return slot ? *slot : nullptr;
  }
  // A generic List<T> with a function Get(this, int) returning T.
  ClassDef* AddList() {
    ClassDef* list = api.AddGeneric("List", {"T"});
    list->baseClass = api.object;
    auto get = std::make_unique<FunctionDef>(TokenRange{10, 20});
    get->nameId = Name("Get");
    get->returnType = ClassType("T");
    get->body = std::make_unique<BlockNode>();
    get->params.push_back(std::make_unique<bpParam>(Name("index"), TypeDesc(kNemraKindInt), TokenRange{12, 12}));
    api.AddFunction(list, std::move(get));
    list->bases.push_back(ClassType("Enumerable", {ClassType("T")}));
    return list;
  }
};

}  // namespace

TEST_F(Resolve, NamedTypesBindTheirClassesAndKinds) {
  ClassDef* window = api.AddClass("Window");
  window->isNativePointer = 1;
  api.AddEnum("Mood", {"Happy", "Sad"});
  const struct {
    TypeDesc type;
    TTypeKind kind;
    ClassDef* cls;
  } cases[] = {
      {TypeDesc(), kNemraKindVoid, nullptr},
      {ClassType("object"), kNemraKindClass, api.object},
      {ClassType("wstring"), kNemraKindStruct, api.wstring},
      {TypeDesc::Named(kNemraKindClassOf, Name("wstring")), kNemraKindStruct, api.wstring},
      {TypeDesc::Named(kNemraKindClassOf, Name("object")), kNemraKindClassOf, api.object},
      {ClassType("Window"), kNemraKindIntPtr, window},
      {ClassType("Mood"), kNemraKindEnum, api.enumClass},
      {TypeDesc(kNemraKindIntPtr), kNemraKindIntPtr, api.intPtrClass},
      {FuncType(kNemraKindFuncPtr, {TypeDesc(kNemraKindInt)}), kNemraKindFuncPtr, api.intPtrClass},
      {TypeDesc(kNemraKindInt), kNemraKindInt, api.intClass},
      {TypeDesc(kNemraKindRange), kNemraKindRange, nullptr},
      {TypeDesc::Named(kNemraKindEnum, Name("Mood")), kNemraKindEnum, api.enumClass},
      {TypeDesc(kNemraKindEnum), kNemraKindEnum, api.enumClass},
  };
  for (const auto& c : cases) {
    auto [type, ok] = Resolved(c.type);
    EXPECT_TRUE(ok) << c.type.ToString();
    EXPECT_EQ(type.kind, c.kind) << c.type.ToString();
    EXPECT_EQ(type.classDef, c.cls) << c.type.ToString();
  }
  EXPECT_EQ(Resolved(ClassType("Mood")).first.enumDef->nameId, Name("Mood"));
  EXPECT_TRUE(window->isDeclared);  // binding declares the class
  EXPECT_TRUE(context.diagnostics.empty());
}

TEST_F(Resolve, EveryFailureHasItsMessage) {
  api.AddGeneric("Pair", {"A", "B"});
  const struct {
    TypeDesc type;
    bool ok;
    const char* message;
  } cases[] = {
      {ClassType("Foo"), false, "can't resolve Foo"},
      {ClassType("Nope", {TypeDesc(kNemraKindInt)}), false, "can't resolve Nope<int>"},
      {ClassType("Pair", {TypeDesc(kNemraKindInt)}), false, "template arguments count mismatch"},
      {TypeDesc(kNemraKindArray), false, "array requires one type"},
      {TypeDesc::WithTwoArguments(kNemraKindArray, TypeDesc(kNemraKindInt), TypeDesc(kNemraKindInt)), false,
       "array requires one type"},
      {TypeDesc::WithArgument(kNemraKindArray, TypeDesc(kNemraKindNone)), true, "can't build array with type"},
      {TypeDesc::WithArgument(kNemraKindArray, ClassType("Foo")), false, "can't resolve Foo"},
      {TypeDesc::WithArgument(kNemraKindInt, TypeDesc(kNemraKindString)), false, "type cannot be templated"},
      {TypeDesc::Named(kNemraKindEnum, Name("Colour")), false, "can't resolve Colour"},
      {FuncType(kNemraKindFunc, {ClassType("Foo")}), false, "can't resolve Foo"},
  };
  for (const auto& c : cases) {
    context.diagnostics.clear();
    auto [type, ok] = Resolved(c.type);
    EXPECT_EQ(ok, c.ok) << c.message;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
  }
  // A message stands at the node it is given.
  IntNode at(0, TokenRange{4, 7});
  TypeDesc foo = ClassType("Foo");
  foo.Resolve(context, &at);
  EXPECT_EQ(context.diagnostics.back().firstToken, 4);
  EXPECT_EQ(context.diagnostics.back().lastToken, 7);
}

TEST_F(Resolve, GenericInstancesAreMadeOncePerTypeText) {
  ClassDef* list = AddList();
  auto [listOfInt, ok] = Resolved(ClassType("List", {TypeDesc(kNemraKindInt)}));
  ASSERT_TRUE(ok);
  ClassDef* instance = listOfInt.classDef;
  ASSERT_TRUE(instance);
  EXPECT_STREQ(GetInternedName(instance->nameId), "List<int>");
  EXPECT_EQ(Local("List<int>"), instance);  // batch-local while instances stay local
  EXPECT_EQ(Engine("List<int>"), nullptr);
  EXPECT_EQ(instance->genericDefinition, list);
  EXPECT_TRUE(instance->isDeclared);
  ASSERT_EQ(instance->functions.size(), 1u);
  EXPECT_EQ(instance->functions[0]->returnType.kind, kNemraKindInt);
  ASSERT_EQ(instance->bases.size(), 1u);
  EXPECT_EQ(instance->bases[0].ToString(), "Enumerable<int>");
  EXPECT_EQ(Resolved(ClassType("List", {TypeDesc(kNemraKindInt)})).first.classDef, instance);

  ClassDef* byReference = Resolved(ClassType("List", {RefOf(TypeDesc(kNemraKindInt))})).first.classDef;
  ASSERT_TRUE(byReference);
  EXPECT_NE(byReference, instance);
  EXPECT_STREQ(GetInternedName(byReference->nameId), "List<ref int>");

  // While the registration runs (or a global class is worked on), instances
  // go to the global table.
  auto global = ClassType("List", {TypeDesc(kNemraKindFloat)});
  ASSERT_TRUE(global.Resolve(api.registration, nullptr));
  EXPECT_EQ(Engine("List<float>"), global.classDef);
  context.classStack.push_back(api.object);
  auto worked = ClassType("List", {TypeDesc(kNemraKindBool)});
  ASSERT_TRUE(worked.Resolve(context, nullptr));
  context.classStack.pop_back();
  EXPECT_EQ(Engine("List<bool>"), worked.classDef);
}

TEST_F(Resolve, BatchLocalClassesComeFirst) {
  ClassDef* localObject = api.AddScriptClass("object");
  context.localClasses.GetOrAdd(kNameObject) = localObject;
  EXPECT_EQ(Resolved(ClassType("object")).first.classDef, localObject);

  // A generic definition of the batch makes its instances in the batch.
  ClassDef* box = api.AddGeneric("LocalBox", {"T"}, false);
  box->isStruct = 1;
  context.localClasses.GetOrAdd(box->nameId) = box;
  auto [instance, ok] = Resolved(ClassType("LocalBox", {ClassType("object")}));
  ASSERT_TRUE(ok);
  EXPECT_EQ(instance.kind, kNemraKindStruct);
  EXPECT_EQ(Local("LocalBox<object>"), instance.classDef);
  EXPECT_EQ(Resolved(ClassType("LocalBox", {})).first.classDef, box);

  // A name that is a class and an enum is the class.
  api.AddEnum("object", {"x"});
  EXPECT_EQ(Resolved(ClassType("object")).first.kind, kNemraKindClass);
}

TEST_F(Resolve, ClosureTypesShareOneClass) {
  const TypeDesc closure = FuncType(kNemraKindFunc, {TypeDesc(kNemraKindInt), TypeDesc(kNemraKindString)});
  auto [first, ok] = Resolved(closure);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(first.classDef);
  EXPECT_EQ(Engine("Func<int,string>"), first.classDef);
  EXPECT_EQ(first.classDef->baseClass, api.object);
  EXPECT_TRUE(first.classDef->isDeclared);
  EXPECT_TRUE(first.classDef->isBuiltin);
  EXPECT_EQ(Resolved(RefOf(closure)).first.classDef, first.classDef);
  EXPECT_EQ(first.args[0].classDef, api.intClass);  // the arguments are resolved
}

TEST_F(Resolve, ArrayClassesComeFromTheRuntime) {
  auto [ints, ok] = Resolved(TypeDesc::WithArgument(kNemraKindArray, TypeDesc(kNemraKindInt)));
  ASSERT_TRUE(ok);
  ASSERT_TRUE(ints.classDef);
  EXPECT_TRUE(ints.classDef->isArrayClass);
  EXPECT_EQ(Engine("int[]"), ints.classDef);
  EXPECT_EQ(Resolved(TypeDesc::WithArgument(kNemraKindArray, TypeDesc(kNemraKindInt))).first.classDef, ints.classDef);

  // Arrays of class elements stay with the batch while instances do.
  auto [doors, doorsOk] = Resolved(TypeDesc::WithArgument(kNemraKindArray, ClassType("object")));
  ASSERT_TRUE(doorsOk);
  EXPECT_EQ(Local("object[]"), doors.classDef);
  EXPECT_TRUE(context.diagnostics.empty());

  // Without the runtime's maker no array class exists.
  InstallNemraAstHooks(nullptr);
  auto [floats, floatsOk] = Resolved(TypeDesc::WithArgument(kNemraKindArray, TypeDesc(kNemraKindFloat)));
  InstallNemraAstHooks(&api);
  EXPECT_TRUE(floatsOk);
  EXPECT_EQ(floats.classDef, nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"can't build array with type"});
}

TEST_F(Resolve, SubstitutionReplacesOnlyClassAndStructParameters) {
  const std::vector<int16_t> names{Name("T")};
  const std::vector<TypeDesc> arguments{TypeDesc(kNemraKindFloat)};
  const TTypeSubstitution substitution{names, arguments};
  EXPECT_EQ(StructType("T").Substitute(substitution).kind, kNemraKindFloat);
  EXPECT_EQ(TypeDesc::Named(kNemraKindClassOf, Name("T")).Substitute(substitution).ToString(), "Class<T>");
  EXPECT_EQ(TypeDesc::WithArgument(kNemraKindArray, ClassType("T")).Substitute(substitution).ToString(), "float[]");
  EXPECT_EQ(ClassType("U").Substitute(substitution).ToString(), "U");
}

TEST_F(Resolve, InstantiationCopiesTheMembersButNotTheStaticConstructor) {
  ClassDef* list = AddList();
  list->isStruct = 1;
  list->variables.push_back(std::make_unique<VariableDef>(Name("items"), std::make_unique<TypeDesc>(ClassType("T")), -1));
  list->staticConstructor = std::make_unique<FunctionDef>(TokenRangeNone());
  list->destructor = std::make_unique<FunctionDef>(TokenRangeNone());
  list->constructors = std::make_unique<OverloadNode>(std::make_unique<FunctionDef>(TokenRangeNone()));
  auto instance = ClassDef::Instantiate(*list, {TypeDesc(kNemraKindString)});
  EXPECT_STREQ(GetInternedName(instance->nameId), "List<string>");
  EXPECT_TRUE(instance->isStruct);
  EXPECT_TRUE(instance->isBuiltin);
  EXPECT_FALSE(instance->isDeclared);
  EXPECT_EQ(instance->variables[0]->type->kind, kNemraKindString);
  EXPECT_TRUE(instance->destructor);
  EXPECT_EQ(instance->constructors->functions.size(), 1u);
  EXPECT_FALSE(instance->staticConstructor);
  EXPECT_EQ(instance->typeArguments.size(), 1u);
}

TEST_F(Resolve, MembersOfGenericInstancesAreMadeOnFirstUse) {
  // An instance not declared yet (declaring enters the functions it was
  // made with): its member functions are made on first use.
  ClassDef* list = AddList();
  ClassDef* instance = context.AddLocalClass(Name("List<int>"), ClassDef::Instantiate(*list, {TypeDesc(kNemraKindInt)}));
  ASSERT_TRUE(instance);
  const size_t before = instance->functions.size();
  INode* get = ClassDef::FindMember(instance, Name("Get"), &context);
  ASSERT_TRUE(get);
  ASSERT_EQ(get->kind, TNodeKind::FunctionDef);
  EXPECT_EQ(static_cast<FunctionDef*>(get)->returnType.kind, kNemraKindInt);
  EXPECT_EQ(instance->functions.size(), before + 1);
  EXPECT_EQ(ClassDef::FindMember(instance, Name("Get"), &context), get);  // not cloned again
  EXPECT_EQ(instance->functions.size(), before + 1);
  EXPECT_TRUE(context.classStack.empty());
  EXPECT_EQ(ClassDef::FindMember(instance, Name("Missing"), &context), nullptr);
  EXPECT_EQ(ClassDef::FindMember(nullptr, Name("Get"), &context), nullptr);

  // Through a class whose base is an instance.
  ClassDef* derived = api.AddScriptClass("Numbers");
  ClassDef* floats = Resolved(ClassType("List", {TypeDesc(kNemraKindFloat)})).first.classDef;
  derived->baseClass = floats;
  INode* inherited = ClassDef::FindMember(derived, Name("Get"), nullptr);
  ASSERT_TRUE(inherited);
  EXPECT_EQ(static_cast<FunctionDef*>(inherited)->returnType.kind, kNemraKindFloat);
  EXPECT_EQ(*floats->members.Find(Name("Get")), inherited);
  EXPECT_EQ(*derived->members.Find(Name("Get")), inherited);
  EXPECT_EQ(ClassDef::FindMember(derived, Name("Get"), nullptr), inherited);
}

TEST_F(Resolve, InheritedFunctionsJoinTheBasesSet) {
  AddList();
  ClassDef* instance = Resolved(ClassType("List", {TypeDesc(kNemraKindInt)})).first.classDef;
  ASSERT_TRUE(instance);
  ClassDef* derived = api.AddScriptClass("IntList");
  derived->baseClass = instance;

  // The base's own function of that name is the answer; nothing is cloned.
  auto own = std::make_unique<FunctionDef>(TokenRangeNone());
  own->nameId = Name("Get");
  FunctionDef* existing = own.get();
  instance->functions.push_back(std::move(own));
  instance->members.GetOrAdd(Name("Get")) = existing;
  const size_t before = instance->functions.size();
  EXPECT_EQ(ClassDef::FindMember(derived, Name("Get"), &context), existing);
  EXPECT_EQ(instance->functions.size(), before);
  EXPECT_EQ(*derived->members.Find(Name("Get")), existing);

  // A set there takes the new function first.
  ClassDef* other = api.AddScriptClass("OtherList");
  other->baseClass = instance;
  auto set = OverloadNode::Borrowing();
  set->Add(existing);
  OverloadNode* bases = set.get();
  instance->mergedOverloads.push_back(std::move(set));
  instance->members.GetOrAdd(Name("Get")) = bases;
  INode* found = ClassDef::FindMember(other, Name("Get"), &context);
  ASSERT_TRUE(found);
  EXPECT_NE(found, existing);
  ASSERT_EQ(bases->functions.size(), 2u);
  EXPECT_EQ(bases->functions[0], found);
  EXPECT_EQ(bases->functions[1], existing);
  EXPECT_EQ(*other->members.Find(Name("Get")), found);
  bases->Add(static_cast<FunctionDef*>(found));  // already there: nothing changes
  EXPECT_EQ(bases->functions.size(), 2u);
}

TEST_F(Resolve, ArrayClassesHaveTheMembersOfArray) {
  ClassDef* ints = Resolved(TypeDesc::WithArgument(kNemraKindArray, TypeDesc(kNemraKindInt))).first.classDef;
  ASSERT_TRUE(ints);
  INode* clear = ClassDef::FindMember(ints, Name("Clear"), &context);
  ASSERT_TRUE(clear);
  EXPECT_EQ(static_cast<FunctionDef*>(clear)->ownerClass, api.array);
  EXPECT_TRUE(ClassDef::FindMember(ints, kNameLen, &context));  // its own
  EXPECT_EQ(ClassDef::FindMember(api.array, Name("Missing"), &context), nullptr);
  ClassDef* brackets = api.AddClass("[]");  // too short to be an array class
  EXPECT_EQ(ClassDef::FindMember(brackets, Name("Clear"), &context), nullptr);
}
