// Object sizes, the type-information records, method tables, the hand-over
// of functions to the code generator and the type-tested cast.

#include <gtest/gtest.h>

#include <new>

#include "LogCapture.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/CodegenHooks.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/support/TestEngineApi.h"

namespace {

// Builds classes by hand through the engine api and checks what ClassDef derives from them: byte
// sizes, locators with their shared hierarchy record, and method tables. The tests fill in base,
// interfaces, offsets and members first and call BuildTypeInfo or CompileFunctions afterwards,
// because a second call adds nothing. The cast test joins all of it: an object's first word leads
// to a method table, the word before that table to a locator, and the locator to the class. Code
// generation is replaced by hooks that note each function in g_compiled, which is shared by the
// whole process and has to be cleared before use.
class ClassRecords : public NemraTest {
 protected:
  // Registers the class with the api and hands back a plain pointer, so tests must not delete it.
  // Only baseClass is set; no type records or tables are requested here, which leaves the caller
  // free to add interfaces and fields first.
  ClassDef* Class(std::string_view name, ClassDef* base = nullptr) {
    ClassDef* cls = api.AddScriptClass(name);
    cls->baseClass = base;
    return cls;
  }
  // All fields share the name "f", since the size tests depend only on type, order and the static
  // mark. The mark goes on after the push because the vector owns the variable by then.
  void Field(ClassDef* cls, TTypeKind kind, bool isStatic = false) {
    cls->variables.push_back(std::make_unique<VariableDef>(Name("f"), std::make_unique<TypeDesc>(kind), -1));
    cls->variables.back()->isStatic = isStatic ? 1 : 0;
  }
};

// The functions the code generator was handed, in order.
std::vector<const void*> g_compiled;
// The address of an unrelated vector passed off as a module context. Nothing may read through it;
// the hooks installed below leave that parameter unnamed and unused.
TMirModuleContext* Module() { return reinterpret_cast<TMirModuleContext*>(&g_compiled); }

}  // namespace

// An object starts with 16 bytes before its first field. The argument of ComputeSize chooses
// whether the 8-byte table pointer of each interface is counted: with three interfaces the result
// is 16 + 24 = 40, without them it stays 16.
TEST_F(ClassRecords, SizesFollowTheFields) {
  ClassDef* plain = Class("Plain");
  EXPECT_EQ(plain->ComputeSize(false), 16);
  plain->interfaces = {api.object, api.pobject, api.map};
  EXPECT_EQ(plain->ComputeSize(true), 16 + 8 * 3);
  EXPECT_EQ(plain->ComputeSize(false), 16);

  ClassDef* fields = Class("Fields");
  Field(fields, kNemraKindBool);
  Field(fields, kNemraKindInt);
  Field(fields, kNemraKindString, true);  // static variables live in the static block
  // The bool and the int together take the size from 16 to 24, and the static string adds nothing.
  // The byte that follows gives 25, so the end of an object is not rounded up.
  EXPECT_EQ(fields->ComputeSize(false), 24);
  Field(fields, kNemraKindByte);
  EXPECT_EQ(fields->ComputeSize(false), 25);
  // A variable whose type is null is accepted and takes no room.
  fields->variables.push_back(std::make_unique<VariableDef>(Name("untyped"), nullptr, -1));
  EXPECT_EQ(fields->ComputeSize(false), 25);

  // A derived class counts its base's fields and each interface once.
  ClassDef* derived = Class("Derived", fields);
  Field(derived, kNemraKindDouble);
  derived->interfaces = {api.enumerable};
  fields->interfaces = {api.enumerable};
  // 41 in all: 25 for the base's part, 8 for the double and 8 for the one interface that both
  // classes list. Counting it per class would give 49.
  EXPECT_EQ(derived->ComputeSize(true), 25 + 8 + 8);

  ClassDef* point = Class("Point");
  // A struct has no 16-byte start, so two floats come to exactly 8.
  point->isStruct = 1;
  Field(point, kNemraKindFloat);
  Field(point, kNemraKindFloat);
  EXPECT_EQ(point->ComputeSize(false), 8);
}

TEST_F(ClassRecords, TypeInformationListsTheChainThenTheInterfaces) {
  ClassDef* base = Class("Vehicle");
  ClassDef* car = Class("Car", base);
  ClassDef* first = Class("Driveable");
  ClassDef* second = Class("Insurable");
  car->interfaces = {first, second};
  car->interfaceOffsets = {24, 32};
  car->BuildTypeInfo();

  // One locator for each view of the object: the object itself at offset 0, then one per interface
  // with the offset from interfaceOffsets. The three differ in offset and index alone and share
  // the type record, hierarchy and class.
  ASSERT_EQ(car->locators.size(), 3u);
  const struct {
    int32_t offset;
    int32_t index;
  } views[] = {{0, 0}, {24, 1}, {32, 2}};
  for (size_t i = 0; i < 3; ++i) {
    const void* locator = car->locators[i];
    EXPECT_EQ(LoadAt<int32_t>(locator, kLocatorSignature), 0);
    EXPECT_EQ(LoadAt<int32_t>(locator, kLocatorOffset), views[i].offset);
    EXPECT_EQ(LoadAt<int32_t>(locator, kLocatorOffset + 4), 0);  // read as 64 bits by generated code
    EXPECT_EQ(LoadAt<int32_t>(locator, kLocatorIndex), views[i].index);
    EXPECT_EQ(LoadAt<void*>(locator, kLocatorTypeRecord), car->runtimeType);
    EXPECT_EQ(LoadAt<void*>(locator, kLocatorHierarchy), car->hierarchy);
    EXPECT_EQ(LoadAt<const ClassDef*>(locator, kLocatorClass), car);
  }
  EXPECT_STREQ(LoadAt<const char*>(car->runtimeType, kTypeRecordName), "Car");

  const void* hierarchy = car->hierarchy;
  EXPECT_EQ(LoadAt<int32_t>(hierarchy, kHierarchyAttributes), 1);
  ASSERT_EQ(LoadAt<int32_t>(hierarchy, kHierarchyBaseCount), 4);
  // Two loads are needed: the word in the hierarchy leads to a cell whose first word is the
  // address of the list of 8-byte record pointers.
  const void* bases = LoadAt<const void*>(LoadAt<const void*>(hierarchy, kHierarchyBaseArray), 0);
  // Order matters here: the class itself, its base chain, then the interfaces. Bases sit at
  // displacement 0 because a derived object begins with its base's part, while an interface is
  // found at its own offset.
  const struct {
    ClassDef* cls;
    int32_t contained;
    int32_t displacement;
  } expected[] = {{car, 1, 0}, {base, 1, 0}, {first, 0, 24}, {second, 0, 32}};
  for (int i = 0; i < 4; ++i) {
    const void* record = LoadAt<const void*>(bases, 8 * i);
    EXPECT_EQ(LoadAt<void*>(record, kBaseTypeRecord), expected[i].cls->runtimeType) << i;
    EXPECT_EQ(LoadAt<int32_t>(record, kBaseContainedCount), expected[i].contained) << i;
    EXPECT_EQ(LoadAt<int32_t>(record, kBaseMemberDisplacement), expected[i].displacement) << i;
    EXPECT_EQ(LoadAt<int32_t>(record, kBaseTableDisplacement), -1) << i;
    EXPECT_EQ(LoadAt<void*>(record, kBaseHierarchy), nullptr) << i;
  }

  const size_t blocks = car->ownedBlocks.size();
  car->BuildTypeInfo();  // once
  EXPECT_EQ(car->ownedBlocks.size(), blocks);
  ClassDef* point = Class("Point");
  point->isStruct = 1;
  point->BuildTypeInfo();
  EXPECT_TRUE(point->locators.empty());
  EXPECT_EQ(point->hierarchy, nullptr);
}

// Zero is the answer for the class itself, for an interface the class does not list and for a null
// class alike, so a result of 0 does not prove that the interface is implemented.
TEST_F(ClassRecords, InterfaceOffsets) {
  ClassDef* car = Class("Car");
  ClassDef* face = Class("Driveable");
  ClassDef* other = Class("Flying");
  car->interfaces = {face};
  car->interfaceOffsets = {40};
  EXPECT_EQ(ClassDef::InterfaceOffset(face, car), 40);
  EXPECT_EQ(ClassDef::InterfaceOffset(car, car), 0);
  EXPECT_EQ(ClassDef::InterfaceOffset(other, car), 0);
  EXPECT_EQ(ClassDef::InterfaceOffset(face, nullptr), 0);
}

TEST_F(ClassRecords, FunctionsGoToTheCodeGeneratorOnceInOrder) {
  TFunctionCodegen hooks;
  // Setting mirItem is what marks a function as compiled. Without it the second CompileFunctions
  // call below would hand over everything again.
  hooks.compileFunction = [](FunctionDef& function, TMirModuleContext&) {
    g_compiled.push_back(&function);
    function.mirItem = &function;
    return true;
  };
  hooks.compileLiteral = [](FunctionNode& literal, ClassDef&, TMirModuleContext&) {
    g_compiled.push_back(&literal);
    literal.mirItem = &literal;
    return true;
  };
  InstallFunctionCodegen(hooks);
  g_compiled.clear();

  ClassDef* cls = Class("Lamp");
  auto function = [] { return std::make_unique<FunctionDef>(TokenRangeNone()); };
  cls->constructors = std::make_unique<OverloadNode>(function());
  cls->constructors->Add(function().release());
  cls->destructor = function();
  cls->staticConstructor = function();
  cls->staticDestructor = function();
  cls->functions.push_back(function());
  cls->functions.push_back(function());
  cls->functions[1]->mirItem = cls;  // compiled already
  cls->functions.push_back(function());
  auto native = std::make_unique<FieldDef>();
  // A non-zero nativeGetter keeps this property out of the expected list although it has a getter
  // function. It is properties[0], which is why the list names properties[1].
  native->nativeGetter = 1;
  native->getter = function();
  cls->properties.push_back(std::move(native));
  auto property = std::make_unique<FieldDef>();
  property->getter = function();
  property->setter = function();
  cls->properties.push_back(std::move(property));
  FunctionNode literal;
  cls->closures.push_back(&literal);
  // Slot 0 is left empty on purpose, so the literal must turn up at byte 8 of the table.
  cls->virtualSlots = {nullptr, &literal};

  cls->CompileFunctions(*Module());
  const std::vector<const void*> expected = {
      cls->constructors->functions[0], cls->constructors->functions[1], cls->destructor.get(),
      cls->staticConstructor.get(),    cls->staticDestructor.get(),     cls->functions[0].get(),
      cls->functions[2].get(),         cls->properties[1]->getter.get(), cls->properties[1]->setter.get(),
      &literal,
  };
  EXPECT_EQ(g_compiled, expected);
  cls->CompileFunctions(*Module());
  EXPECT_EQ(g_compiled.size(), expected.size());

  // The primary method table: the locator word, the slots, two spare words.
  ASSERT_EQ(cls->methodTables.size(), 1u);
  // MethodTable gives the address of slot 0, one word into the allocated block, so the locator
  // lies 8 bytes before the address that objects carry. Index 0 is the object's own table; this
  // class has no interface, so index 1 gives null.
  void* table = cls->MethodTable(0);
  EXPECT_EQ(table, cls->methodTables[0].get() + 1);
  EXPECT_EQ(LoadAt<void*>(table, 8), &literal);
  EXPECT_EQ(LoadAt<void*>(cls->runtimeType, kTypeRecordTable), table);
  EXPECT_EQ(cls->MethodTable(1), nullptr);

  // Generic definitions and built-in classes are never compiled.
  g_compiled.clear();
  ClassDef* generic = api.AddGeneric("Box", {"T"}, false);
  generic->functions.push_back(function());
  generic->CompileFunctions(*Module());
  api.object->CompileFunctions(*Module());
  EXPECT_TRUE(g_compiled.empty());
  EXPECT_TRUE(generic->methodTables.empty());
  // The hooks are not tied to the fixture. An empty set is put back so that later tests which call
  // CompileFunctions do not record into g_compiled.
  InstallFunctionCodegen(TFunctionCodegen{});
}

TEST_F(ClassRecords, CastsFindTheTargetViewOrNothing) {
  // Car : Vehicle, implementing Driveable (its table pointer at byte 16).
  ClassDef* vehicle = Class("Vehicle");
  ClassDef* car = Class("Car", vehicle);
  ClassDef* face = Class("Driveable");
  ClassDef* other = Class("Boat");
  car->interfaces = {face};
  car->interfaceOffsets = {16};
  // One empty slot list for the one interface. The interface still gets a method table of its own,
  // which makes two with the primary one.
  car->interfaceSlots = {{}};
  for (ClassDef* cls : {vehicle, car, face, other}) cls->BuildTypeInfo();
  car->CompileFunctions(*Module());
  ASSERT_EQ(car->methodTables.size(), 2u);
  // The runtime fills the word before each table with its view's locator.
  StoreAt<void*>(car->methodTables[0].get(), 0, car->locators[0]);
  StoreAt<void*>(car->methodTables[1].get(), 0, car->locators[1]);
  ASSERT_EQ(car->ComputeSize(true), 24);
  auto* object = static_cast<unsigned char*>(AllocateScriptMemory(24));
  // The object is laid out by hand: primary table at byte 0, a counter-sized word at 8 and the
  // interface's table at 16, matching both the computed size of 24 and the interface offset.
  StoreAt<void*>(object, 0, car->MethodTable(0));
  StoreAt<uint64_t>(object, 8, 1);
  StoreAt<void*>(object, 16, car->MethodTable(1));

  const void* carType = car->runtimeType;
  EXPECT_EQ(ScriptDynamicCast(object, carType, carType, kCastMayFail), object);
  EXPECT_EQ(ScriptDynamicCast(object, carType, vehicle->runtimeType, kCastMayFail), object);
  EXPECT_EQ(ScriptDynamicCast(object, carType, face->runtimeType, kCastMayFail), object + 16);
  // Starting from the interface view, the locator in front of table 1 carries offset 16, which
  // leads from object + 16 back to object. The next cast goes on from there to a base class.
  EXPECT_EQ(ScriptDynamicCast(object + 16, face->runtimeType, carType, kCastMayFail), object);
  EXPECT_EQ(ScriptDynamicCast(object + 16, face->runtimeType, vehicle->runtimeType, kCastMayFail), object);
  // Null stays null even under kCastMustSucceed and is not counted as a failure: castFailures is
  // still 0 when it is checked below.
  EXPECT_EQ(ScriptDynamicCast(nullptr, carType, carType, kCastMustSucceed), nullptr);
  {
    TLogCapture log;
    EXPECT_EQ(ScriptDynamicCast(object, carType, other->runtimeType, kCastMayFail), nullptr);
    EXPECT_EQ(api.castFailures, 0);
    EXPECT_FALSE(log.Contains("Bad dynamic_cast!"));
    // A cast that must succeed also returns null when it fails. The mode only adds the count and
    // the single log line, so callers still have to deal with null.
    EXPECT_EQ(ScriptDynamicCast(object, carType, other->runtimeType, kCastMustSucceed), nullptr);
    EXPECT_EQ(api.castFailures, 1);
    EXPECT_EQ(log.Count("Bad dynamic_cast!"), 1);
  }
  FreeScriptMemory(object);
}
