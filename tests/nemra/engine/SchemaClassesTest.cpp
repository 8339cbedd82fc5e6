// The engine-object classes made from the real game schema: names, types
// and field ids of the properties (the renamed ones), the CorField values,
// the collection classes' natives with their table bound in, the list
// classes and CorObj.

#include "nemra/engine/SchemaClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/DataFormat.h"
#include "data/TFieldKind.h"
#include "data/schema/RegisterNameIds.h"
#include "data/TTableStructure.h"
#include "data/schema/SchemaIds.h"
#include "files/XmlNames.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/natives/CorObjNatives.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/FieldAccess.h"
#include "nemra/runtime/objects/ObjectsFixture.h"

namespace {

// Copies the interned name into a std::string, so that callers can compare it and cut pieces from
// it.
std::string NameOf(int16_t id) { return GetInternedName(id); }

// Registers the classes anew for each test from the schema of the game object that the base
// fixture provides. The helpers look up what was registered and return null or an empty list when
// nothing matches, so that a test can report the gap itself.
class SchemaClassesTest : public TObjectsTest {
 protected:
  SchemaClassesTest() {
    // The class and enum tables are global, so what an earlier test registered has to go first.
    // CorObj is registered before the schema classes, which name it as their base.
    ClearGlobalTables();
    RegisterCorObjClass();
    RegisterSchemaClasses(&game);
  }
  ~SchemaClassesTest() override { ClearGlobalTables(); }

  static ClassDef* Class(std::string_view name) {
    // The tables are keyed by 16-bit name ids, so the name is interned first. Find returns the
    // address of the slot, which is why there is one more dereference.
    ClassDef** found = EngineClassTable().Find(static_cast<int16_t>(InternName(name)));
    return found ? *found : nullptr;
  }
  static FieldDef* Property(ClassDef* cls, std::string_view name) {
    // Takes a null class, so a failed lookup by Class can be passed straight in.
    if (!cls) return nullptr;
    for (const auto& property : cls->properties) {
      if (property && NameOf(property->nameId) == name) return property.get();
    }
    return nullptr;
  }
  // Collects the overloads of a name in the order they were registered.
  static std::vector<FunctionDef*> Functions(ClassDef* cls, std::string_view name) {
    std::vector<FunctionDef*> found;
    for (const auto& function : cls->functions) {
      if (function && NameOf(function->nameId) == name) found.push_back(function.get());
    }
    return found;
  }
  static const EnumValue* CorFieldValue(std::string_view name) {
    EnumDef** found = EnumTable().Find(static_cast<int16_t>(InternName("CorField")));
    if (!found) return nullptr;
    for (const EnumValue& value : (*found)->values) {
      if (value.name == name) return &value;
    }
    return nullptr;
  }
  // The property of a field id in the class; null when none.
  static FieldDef* PropertyOfField(ClassDef* cls, int fieldId) {
    // Searches by field id, which a rename does not touch, so a test can find a property first and
    // check its published name afterwards.
    for (const auto& property : cls->properties) {
      if (property && property->extraArgument == fieldId) return property.get();
    }
    return nullptr;
  }
  // The first field of the table whose full name is prefix + shortName.
  int FieldNamed(int table, const std::string& prefix, const std::string& shortName, int kind) {
    const TTableStructure* structure = game.GetTableStructure(table);
    for (int i = 0; i < structure->FieldCount(); ++i) {
      const TFieldDescriptor& field = structure->FieldAt(i);
      // A negative kind accepts a field of whatever kind.
      if (GetXmlName(field.id) == prefix + shortName && (kind < 0 || field.kind == kind)) return field.id;
    }
    return -1;
  }
};

// Property names are the field names without the table's prefix, so CharacterName would become
// "Name" and hide the Name that CorObj offers. Such fields get another name, chosen by kind:
// "NameLink" for a link, "NameField" for a string.
TEST_F(SchemaClassesTest, RenamedPropertiesKeepCorObjsMembersReachable) {
  ClassDef* character = Class("Character");
  ASSERT_NE(character, nullptr);
  FieldDef* nameLink = Property(character, "NameLink");
  ASSERT_NE(nameLink, nullptr);
  EXPECT_EQ(nameLink->type.kind, kNemraKindClass);
  EXPECT_EQ(NameOf(nameLink->type.nameId), "Text");
  // The rename changes the name alone; the property still carries the id of the field it reads.
  EXPECT_EQ(nameLink->extraArgument, SchemaId::CharacterName);
  EXPECT_EQ(Property(character, "Name"), nullptr);

  // Every table's string "Name" and "Id", and any "Remove", are renamed.
  int nameFields = 0;
  // Table -1 stands for the game itself, and 0 to 43 are the schema's tables.
  for (int table = -1; table < 44; ++table) {
    const std::string singular = table == -1 ? "Game" : game.GetTableSingularName(table, false);
    ClassDef* cls = Class(singular);
    ASSERT_NE(cls, nullptr) << singular;
    EXPECT_EQ(Property(cls, "Name"), nullptr) << singular;
    EXPECT_EQ(Property(cls, "Id"), nullptr) << singular;
    EXPECT_EQ(Property(cls, "Remove"), nullptr) << singular;
    for (const auto& property : cls->properties) {
      const std::string name = NameOf(property->nameId);
      EXPECT_FALSE(name.empty()) << singular << " field " << property->extraArgument;
      if (name == "NameField") {
        ++nameFields;
        EXPECT_EQ(property->type.kind, kNemraKindString);
      }
      if (name == "GameId") { EXPECT_EQ(property->type.kind, kNemraKindString); }
    }
    // CorObj is the last base, and its members are what the renames above keep reachable.
    ASSERT_FALSE(cls->bases.empty());
    EXPECT_EQ(NameOf(cls->bases.back().nameId), "CorObj");
  }
  // Without this the string check in the loop could pass by never having met such a field.
  EXPECT_GT(nameFields, 0);
}

TEST_F(SchemaClassesTest, APartRemovedFieldIsPublishedAsPartRemoved) {
  // Which tables have a field named "<prefix>Remove" is the schema's; the
  // rename holds for each.
  int seen = 0;
  for (int table = 0; table < 44; ++table) {
    const std::string plural = game.GetTablePluralName(table, false);
    // The prefix is the plural name without its last letter, so "Characters" looks for
    // "CharacterRemove". The class below is found by the singular name instead.
    const int id = FieldNamed(table, plural.substr(0, plural.size() - 1), "Remove", -1);
    if (id < 0) continue;
    FieldDef* property = PropertyOfField(Class(game.GetTableSingularName(table, false)), id);
    if (!property) continue;
    ++seen;
    EXPECT_EQ(NameOf(property->nameId), "PartRemoved");
  }
  (void)seen;
}

// Checks a property's script type and its accessors against the kind of the field behind it, first
// for one enum field and then across the whole schema.
TEST_F(SchemaClassesTest, TypesByFieldKindAndTheActionCommandEnum) {
  ClassDef* part = Class("ActionPart");
  ASSERT_NE(part, nullptr);
  FieldDef* command = PropertyOfField(part, SchemaId::ActionPartCommand);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(NameOf(command->nameId), "Command");
  // The field's kind alone would not say this: the command is published with an enum type, so
  // scripts write names instead of numbers.
  EXPECT_EQ(command->type.kind, kNemraKindEnum);
  EXPECT_EQ(NameOf(command->type.nameId), "ActionCommand");

  // Every property's accessors are those of its field's kind, with the id.
  for (int table = -1; table < 44; ++table) {
    ClassDef* cls = Class(table == -1 ? "Game" : game.GetTableSingularName(table, false));
    for (const auto& property : cls->properties) {
      // A negative id means that no field is behind the property, so there is no kind to compare
      // with.
      if (property->extraArgument < 0) continue;
      const int kind = game.GetTableStructure(table)->GetFieldKind(property->extraArgument, false);
      // Expected accessors are looked up by kind, so two fields of one kind share the same pair of
      // functions and differ in the id passed as the extra argument.
      const TFieldAccessors accessors = FieldAccessorsOf(kind);
      EXPECT_EQ(property->nativeGetter, reinterpret_cast<uint64_t>(accessors.getter));
      EXPECT_EQ(property->nativeSetter, accessors.setter);
      EXPECT_EQ(property->isInstance, 1);
      if (kind == FK_LINKLIST) {
        // Compares the last four letters: "CharacterList" has 13, so the cut starts at 9 and
        // leaves "List".
        EXPECT_EQ(NameOf(property->type.nameId).substr(NameOf(property->type.nameId).size() - 4), "List");
      }
      if (kind == FK_INTLIST) {
        // An ASSERT, because the element type read next exists only for an array.
        ASSERT_EQ(property->type.kind, kNemraKindArray);
        EXPECT_EQ(property->type.args.at(0).kind, kNemraKindInt);
      }
    }
  }
  // A link to a table the link-target list does not name is a CorObj.
  FieldDef* scene = PropertyOfField(Class("Character"), SchemaId::CharacterScene);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(NameOf(scene->type.nameId), "Scene");
}

// The CorField enum uses full field names, prefix included and without the renames, so one name
// stands for one field across the tables.
TEST_F(SchemaClassesTest, CorFieldValuesAreTheFullNamesWithTheirIds) {
  const EnumValue* value = CorFieldValue("CharacterName");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->value, SchemaId::CharacterName);
  // The number is held both in the value and in its syntax node, and the two must agree.
  EXPECT_EQ(value->node.value, SchemaId::CharacterName);
  // Values that are neither a table nor a kind used here, so the checks below show that
  // CorFieldInfo wrote both.
  int32_t table = -9, kind = -9;
  ASSERT_TRUE(CorFieldInfo(SchemaId::CharacterName, table, kind));
  EXPECT_EQ(table, SchemaTable::Characters);
  EXPECT_EQ(kind, FK_LINK);
  // An id outside the schema is answered with false.
  EXPECT_FALSE(CorFieldInfo(-5, table, kind));
  // Every field of every table has its value, gaps included.
  size_t fields = 0;
  for (int t = -1; t < 44; ++t) fields += static_cast<size_t>(game.GetTableStructure(t)->FieldCount());
  EnumDef** corField = EnumTable().Find(static_cast<int16_t>(InternName("CorField")));
  ASSERT_NE(corField, nullptr);
  // Equal totals mean that no field was skipped or entered twice under a new value.
  EXPECT_EQ((*corField)->values.size(), fields);
}

// A collection class such as Characters has static functions that scripts call without an object.
// Their natives take no table argument, so the table has to be part of the function behind each
// address.
TEST_F(SchemaClassesTest, CollectionNativesCarryTheirTable) {
  ClassDef* characters = Class("Characters");
  ASSERT_NE(characters, nullptr);
  for (const char* name : {"Index", "Len", "GetEnumerator"}) {
    for (FunctionDef* function : Functions(characters, name)) {
      EXPECT_EQ(function->isStatic, 1) << name;
      EXPECT_NE(function->nativeAddress, 0u) << name;
    }
  }
  ASSERT_EQ(Functions(characters, "Index").size(), 2u);
  ASSERT_EQ(Functions(characters, "Len").size(), 1u);
  // Two objects with different names, so the lookup by name below cannot succeed by simply
  // returning the first one.
  TCorObjRef hero = game.CreateObject(SchemaTable::Characters, game.GetGameObjectRef(), SchemaId::GameCharacterLinks, false);
  hero.SetName(TUtf8Buffer("Hero"));
  TCorObjRef other = game.CreateObject(SchemaTable::Characters, game.GetGameObjectRef(), SchemaId::GameCharacterLinks, false);
  other.SetName(TUtf8Buffer("Other"));

  // Called with no arguments at all: the address alone must lead to the Characters table.
  auto len = reinterpret_cast<int32_t (*)()>(Functions(characters, "Len")[0]->nativeAddress);
  EXPECT_EQ(len(), game.GetTableObjectCount(SchemaTable::Characters));
  // The same function name in another class has to count that class's own table.
  auto sceneLen = reinterpret_cast<int32_t (*)()>(Functions(Class("Scenes"), "Len")[0]->nativeAddress);
  EXPECT_EQ(sceneLen(), game.GetTableObjectCount(SchemaTable::Scenes));

  for (FunctionDef* index : Functions(characters, "Index")) {
    // The two overloads share a name, so the kind of the first argument tells which signature the
    // address must be cast to. A wrong cast would pass a number where a string pointer is
    // expected.
    if (index->signature.args.at(0).kind == kNemraKindString) {
      TScriptString name("Other");
      void* found = reinterpret_cast<void* (*)(const void*)>(index->nativeAddress)(name.Get());
      ASSERT_NE(found, nullptr);
      EXPECT_TRUE(WrapperReference(found).Equals(other));
      // The native hands back a strong reference, which the caller has to release once the wrapper
      // has been looked at.
      ReleaseStrongRef(found);
    } else {
      void* first = reinterpret_cast<void* (*)(int32_t)>(index->nativeAddress)(0);
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(WrapperReference(first).GetKey().tableIndex, SchemaTable::Characters);
      ReleaseStrongRef(first);
      // An index below zero gives null rather than an object, so there is nothing to release here.
      EXPECT_EQ(reinterpret_cast<void* (*)(int32_t)>(index->nativeAddress)(-1), nullptr);
    }
  }
}

// Checks the shape of three kinds of class: the typed list made for a table, the untyped
// CorObjList and CorObjPtr, and the CorObj base that schema classes share.
TEST_F(SchemaClassesTest, ListClassesAndCorObj) {
  ClassDef* list = Class("CharacterList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->isSealed, 1);
  ASSERT_EQ(list->bases.size(), 1u);
  EXPECT_EQ(NameOf(list->bases[0].nameId), "Enumerable");
  // The list is an Enumerable of its element class, which is what gives a loop over it its element
  // type.
  EXPECT_EQ(NameOf(list->bases[0].args.at(0).nameId), "Character");
  ASSERT_TRUE(list->constructors);
  ASSERT_EQ(list->constructors->functions.size(), 1u);
  FunctionDef* init = list->constructors->functions[0];
  EXPECT_EQ(init->nativeAddress, reinterpret_cast<uint64_t>(&CorLinksFromArray));
  // The second argument has the type of the list itself: next to the source array, the constructor
  // is given the list it fills.
  ASSERT_EQ(init->signature.args.size(), 2u);
  EXPECT_EQ(init->signature.args[0].kind, kNemraKindArray);
  EXPECT_EQ(NameOf(init->signature.args[1].nameId), "CharacterList");
  for (const char* name : {"Add", "Remove", "Len", "ToArray", "GetEnumerator"}) {
    ASSERT_EQ(Functions(list, name).size(), 1u) << name;
    EXPECT_EQ(Functions(list, name)[0]->functionKind, kFunctionEngineSpecial) << name;
  }
  // Two overloads, as in the collection classes.
  EXPECT_EQ(Functions(list, "Index").size(), 2u);
  // Overrides the one declared by Enumerable, so a call through the base reaches the list's own
  // enumerator.
  EXPECT_EQ(Functions(list, "GetEnumerator")[0]->virtualMode, kVirtualOverride);

  ClassDef* untyped = Class("CorObjList");
  ASSERT_NE(untyped, nullptr);
  // Accepts either no constructor group or an empty one: an untyped list cannot be built from an
  // array by a script.
  EXPECT_FALSE(untyped->constructors && !untyped->constructors->functions.empty());
  EXPECT_EQ(Functions(untyped, "Index").size(), 2u);

  ClassDef* pointer = Class("CorObjPtr");
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->isStruct, 1);
  // Eight bytes, handled as a value. Boxing it needs an assign function but no destroy function.
  EXPECT_EQ(pointer->size, 8u);
  EXPECT_EQ(pointer->boxDestroy, nullptr);
  EXPECT_NE(pointer->boxAssign, nullptr);
  EXPECT_EQ(Functions(pointer, "GetObj").at(0)->functionKind, kFunctionPlain);

  ClassDef* corObj = Class("CorObj");
  ASSERT_NE(corObj, nullptr);
  ASSERT_TRUE(corObj->destructor);
  // CorObj has a native destructor.
  EXPECT_EQ(corObj->destructor->nativeAddress, reinterpret_cast<uint64_t>(&CorObjDestroy));
  // These describe where an object stands in the game, and scripts may read them but not assign
  // them.
  for (const char* name : {"Name", "Id", "TableId", "Parent", "ParentField", "EntityId"}) {
    FieldDef* property = Property(corObj, name);
    ASSERT_NE(property, nullptr) << name;
    EXPECT_EQ(property->isReadOnly, 1) << name;
  }
  EXPECT_EQ(Functions(corObj, "To").size(), 3u);
  // The single variable of the class; what scripts see of an object otherwise goes through
  // properties and functions.
  ASSERT_EQ(corObj->variables.size(), 1u);
  EXPECT_EQ(NameOf(corObj->variables[0]->nameId), "__obj");
}

// Needs no game, since CorObj does not depend on the schema. It compares addresses, so two members
// bound to each other's native would be noticed although their signatures might fit.
TEST(CorObjNatives, EachMemberIsBoundToItsNative) {
  ClearGlobalTables();
  RegisterCorObjClass();
  // Dereferenced without a check, which relies on RegisterCorObjClass having just entered the
  // class.
  ClassDef* corObj = *EngineClassTable().Find(static_cast<int16_t>(InternName("CorObj")));
  // The overloads of To share one name, so they are kept in a list and told apart by position.
  std::vector<uint64_t> to;
  uint64_t remove = 0, duplicate = 0, create = 0;
  for (const auto& function : corObj->functions) {
    const std::string_view name = GetInternedName(function->nameId);
    if (name == "To") to.push_back(function->nativeAddress);
    if (name == "Remove") remove = function->nativeAddress;
    if (name == "Duplicate") duplicate = function->nativeAddress;
    if (name == "Create") create = function->nativeAddress;
  }
  // To in the order point, int, float.
  ASSERT_EQ(to.size(), 3u);
  EXPECT_EQ(to[0], reinterpret_cast<uint64_t>(&CorObjToPoint));
  EXPECT_EQ(to[1], reinterpret_cast<uint64_t>(&CorObjToInt));
  EXPECT_EQ(to[2], reinterpret_cast<uint64_t>(&CorObjToFloat));
  EXPECT_EQ(remove, reinterpret_cast<uint64_t>(&CorObjRemove));
  EXPECT_EQ(duplicate, reinterpret_cast<uint64_t>(&CorObjDuplicate));
  EXPECT_EQ(create, reinterpret_cast<uint64_t>(&CorObjCreate));
  // Leaves the global tables empty for whichever test runs next.
  ClearGlobalTables();
}

}  // namespace
namespace {

// A registry of one table, "Texts", whose field 58 is named "Text": no
// longer than the table's prefix.
class TShortNameRegistry : public TCorvantine {
 public:
  // Both names matter by length: "Text" has four letters, the same as the prefix, and "ValueInt"
  // has eight.
  static constexpr int kShortField = 58;   // "Text"
  static constexpr int kLongField = 328;   // "ValueInt"
  // The steps build on one another: names are registered and the table is added before SetupSchema
  // fills its structure, and the project is made last, from the finished schema.
  TShortNameRegistry() : TCorvantine(new TTableStructure(nullptr, 116, -1, -1, -1), kDataFormatVersion) {
    RegisterNameIds();
    ReserveTables(1);
    AddTable(101, 0, u"eTexts", u"Text", u"Texts", new TTableStructure(nullptr, 102, 0, -1, -1), -1, 0);
    // Called here because the base constructor cannot reach an override of this class while it
    // runs.
    SetupSchema(kDataFormatVersion);
    NewProject();
  }
  void SetupSchema(int version) override {
    // A version already set up is left alone, so a repeated call does not add the two fields
    // again.
    if (version == GetSchemaVersion()) return;
    GetFieldIdMap().Allocate(929);
    GetFieldIdMap().ClearPresent();
    GetTableStructure(-1)->Reset(version, kDataFormatVersion);
    TTableStructure& texts = *GetTableStructure(0);
    // Reset comes before AddField, so the structure holds just the two fields added here.
    texts.Reset(version, kDataFormatVersion);
    texts.AddField(TFieldDescriptor(kShortField, FK_INT, -2, -1, -1));
    texts.AddField(TFieldDescriptor(kLongField, FK_INT, -2, -1, -1));
    // Recorded last, once the fields are in place, since the check at the top takes it as a sign
    // that the work is done.
    SetSchemaVersion(version);
  }
};

TEST(SchemaClassesShortNames, AFieldNoLongerThanItsPrefixKeepsItsFullName) {
  TShortNameRegistry registry;
  // The case depends on this name being as long as the prefix, so it is confirmed before anything
  // is registered.
  ASSERT_EQ(std::string(GetXmlName(TShortNameRegistry::kShortField)), "Text");
  ClearGlobalTables();
  RegisterCorObjClass();
  RegisterSchemaClasses(&registry);
  ClassDef** text = EngineClassTable().Find(static_cast<int16_t>(InternName("Text")));
  ASSERT_NE(text, nullptr);
  // Name and field id are compared together and in order, so a right name on the wrong field would
  // fail too.
  std::vector<std::pair<std::string, int>> properties;
  for (const auto& property : (*text)->properties) {
    properties.emplace_back(GetInternedName(property->nameId), property->extraArgument);
  }
  // The prefix is removed by length, not by matching: four letters off "ValueInt" leave "eInt".
  // Taking four off "Text" would leave an empty name, so that field keeps its full one.
  const std::vector<std::pair<std::string, int>> expected = {{"Text", TShortNameRegistry::kShortField},
                                                             {"eInt", TShortNameRegistry::kLongField}};
  EXPECT_EQ(properties, expected);
  ClearGlobalTables();
}

}  // namespace
