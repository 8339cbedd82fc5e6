// The native binding tables: their counts and order, the primitive names
// and enums, the type table, the abstract members and the lookup of a
// record, and the hook slots of the behaviour bases.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/schema/SchemaValues.h"
#include "nemra/ast/Definitions.h"
#include "nemra/ast/NameTable.h"
#include "nemra/engine/NativeClassTable.h"
#include "nemra/runtime/BindingsFixture.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/bindings/BehaviourBindings.h"
#include "nemra/runtime/objects/TypeTable.h"

namespace {

// Totals are checked as well as rows, so adding a member to one class means changing its row here
// and one of the three sums at the end. Inserting a class shifts the index of each class after it.
TEST(NativeTables, HoldNinetyClassesWithTheirMembersInOrder) {
  struct TRow {
    const char* name;
    // 0 stands for a class without a recorded value size. The other tests read it that way: field
    // offsets have no bound there, and the type need not be a struct.
    int64_t size;
    size_t methods, properties, fields;
  };
  // The whole table, in registration order.
  const TRow rows[] = {
      {"string", 0, 40, 10, 0},        {"wstring", 32, 39, 5, 0},        {"char", 0, 7, 1, 0},
      {"int", 0, 36, 2, 0},            {"long", 0, 36, 2, 0},            {"float", 0, 24, 1, 0},
      {"double", 0, 21, 0, 0},         {"bool", 0, 7, 0, 0},             {"Math", 0, 59, 1, 0},
      {"mat3", 36, 3, 0, 0},           {"mat4", 64, 19, 0, 0},           {"vec2", 8, 32, 2, 2},
      {"vec3", 12, 28, 2, 3},          {"vec4", 16, 27, 2, 4},           {"path", 32, 6, 0, 0},
      {"point", 8, 20, 0, 2},          {"Color", 16, 8, 3, 4},           {"range", 0, 9, 1, 3},
      {"sprite", 64, 7, 0, 0},         {"rect", 16, 5, 0, 4},            {"text", 40, 5, 0, 0},
      {"Regex", 0, 12, 0, 0},          {"DateTime", 48, 17, 10, 0},      {"Directory", 0, 6, 0, 0},
      {"File", 0, 17, 3, 0},           {"Shader", 0, 2, 0, 0},           {"Framebuffer", 0, 2, 0, 0},
      {"Buffer", 0, 3, 0, 0},          {"Tween", 0, 1, 0, 0},            {"H_CorObj", 0, 0, 0, 0},
      {"Action", 0, 3, 1, 0},          {"Animation", 0, 3, 0, 0},        {"ActiveAnimation", 0, 3, 0, 0},
      {"Character", 0, 0, 2, 0},       {"Font", 0, 2, 2, 0},             {"Object", 0, 3, 1, 0},
      {"Scene", 0, 0, 1, 0},           {"Curve", 0, 3, 0, 0},            {"Dialog", 0, 1, 3, 0},
      {"Cor", 0, 1, 0, 0},             {"Movie", 0, 6, 6, 0},            {"System", 0, 1, 1, 0},
      {"Picture", 0, 3, 2, 0},         {"Graphics", 0, 24, 3, 0},        {"JsonDocument", 0, 4, 0, 0},
      {"JsonObject", 0, 0, 0, 0},      {"Json", 0, 3, 0, 0},             {"Network", 0, 2, 0, 0},
      {"DynLib", 0, 2, 0, 0},          {"b2Transform", 16, 1, 0, 2},     {"b2FixtureDef", 40, 1, 0, 0},
      {"b2Body", 0, 16, 25, 0},        {"b2JointEdge", 0, 0, 4, 0},      {"b2BodyDef", 64, 1, 0, 0},
      {"b2Filter", 6, 1, 0, 0},        {"userdata", 8, 1, 0, 0},         {"b2AABB", 16, 9, 0, 2},
      {"b2Joint", 0, 4, 6, 0},         {"b2JointDef", 40, 1, 0, 5},      {"b2MouseJointDef", 64, 1, 0, 10},
      {"b2MouseJoint", 0, 0, 1, 0},    {"b2World", 0, 10, 18, 0},        {"b2Fixture", 0, 4, 7, 0},
      {"b2ContactEdge", 0, 0, 0, 0},   {"b2Contact", 0, 2, 10, 0},       {"b2ContactFilter", 0, 1, 0, 0},
      {"b2QueryCallback", 0, 1, 0, 0}, {"b2RayCastCallback", 0, 1, 0, 0}, {"TextRenderHook", 0, 1, 0, 0},
      {"TextTextHook", 0, 1, 0, 0},    {"MouseEvent", 16, 2, 0, 3},      {"ControllerEvent", 20, 0, 0, 5},
      {"KeyEvent", 48, 0, 0, 4},       {"CorvantineListener", 0, 1, 0, 0}, {"GameBehaviour", 0, 9, 0, 0},
      {"ObjectBehaviour", 0, 10, 1, 0}, {"CharacterBehaviour", 0, 7, 0, 0}, {"SceneBehaviour", 0, 6, 0, 0},
      {"ButtonBehaviour", 0, 6, 0, 0}, {"InterfaceBehaviour", 0, 6, 0, 0}, {"AudioSource", 0, 1, 0, 0},
      {"EditorPlugin", 0, 2, 0, 0},    {"Editor", 0, 3, 0, 0},           {"Player", 0, 1, 0, 0},
      {"APConfigLink", 40, 3, 0, 3},   {"APConfigIntegers", 48, 3, 0, 4}, {"APConfigInteger", 56, 3, 0, 6},
      {"APConfigLinkP", 40, 3, 0, 3},  {"APConfigLinkS", 48, 3, 0, 3},  {"ActionPartConfig", 0, 1, 0, 8},
  };
  const auto table = NativeClassTable();
  // Stops the test on a mismatch, because the loop below uses one index for both the rows and the
  // table and would run past the shorter one.
  ASSERT_EQ(std::size(rows), table.size());
  size_t methods = 0, properties = 0, fields = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    // Names the row in each failure message, so a class out of place shows up as a run of name
    // mismatches from that row on.
    SCOPED_TRACE(rows[i].name);
    EXPECT_STREQ(table[i].name, rows[i].name);
    EXPECT_EQ(table[i].valueSize, rows[i].size);
    EXPECT_EQ(CountMethods(table[i].methods), rows[i].methods);
    EXPECT_EQ(CountProperties(table[i].properties), rows[i].properties);
    EXPECT_EQ(CountFields(table[i].fields), rows[i].fields);
    methods += CountMethods(table[i].methods);
    properties += CountProperties(table[i].properties);
    fields += CountFields(table[i].fields);
  }
  // The sums of the three columns above. They also catch a row and a class that were changed
  // together by accident.
  EXPECT_EQ(methods, 689u);
  EXPECT_EQ(properties, 139u);
  EXPECT_EQ(fields, 80u);
}

// Walks the lists up to their closing record, the one whose name is null. A list pointer may
// itself be null when a class has no such members, hence the double condition in each loop.
TEST(NativeTables, EveryRecordIsWellFormed) {
  for (const NativeClassDesc& cls : NativeClassTable()) {
    SCOPED_TRACE(cls.name);
    for (const NativeBinding* m = cls.methods; m && m->name; ++m) {
      SCOPED_TRACE(m->name);
      // A native for every member but the abstract ones.
      EXPECT_EQ(m->function.Value() == 0u, m->isVirtual == kNativeAbstract);
      // BuiltinType gives null for a code outside the type table, so this proves that the result
      // code can be resolved.
      EXPECT_NE(BuiltinType(static_cast<int32_t>(m->resultType)), nullptr);
      const size_t count = CountParams(m->params);
      // 16 parameters at most (the 16-float mat4 constructor); an interface
      // member 7 with "this".
      EXPECT_LE(count, m->isVirtual == kNativeAbstract ? 7u : 16u);
      // paramNames is an optional second list beside params. Where it exists, both must give the
      // same name at the same position; operators leave it null.
      for (size_t p = 0; p < count; ++p) {
        EXPECT_NE(BuiltinType(m->params[p].type), nullptr);
        if (m->paramNames) { EXPECT_STREQ(m->paramNames[p], m->params[p].name); }
      }
      // A member counts its receiver as parameter 0. With no parameters the empty string is
      // compared instead, so the check fails without reading params[0].
      if (!m->isStatic) { EXPECT_STREQ(count > 0 ? m->params[0].name : "", "this"); }
    }
    // Only the getter is required. A property without a setter is read-only, as Body of
    // ObjectBehaviour is.
    for (const NativeProperty* p = cls.properties; p && p->name; ++p) {
      EXPECT_NE(p->getter.Value(), 0u) << p->name;
      EXPECT_NE(BuiltinType(p->type), nullptr) << p->name;
    }
    for (const NativeField* f = cls.fields; f && f->name; ++f) {
      EXPECT_NE(BuiltinType(f->type), nullptr) << f->name;
      // The bound applies only to classes with a size: range, for example, has three fields but
      // size 0. For vec2, with size 8, an offset of 8 would already fail.
      if (cls.valueSize > 0) { EXPECT_LT(f->offset, cls.valueSize) << f->name; }
    }
  }
}

TEST(NativeTables, MarkHandlesCallbacksBasesAndPrototypes) {
  const auto table = NativeClassTable();
  // The name must be in the table. An unknown one gives -1, which the cast turns into a huge
  // index.
  const auto at = [&](const char* name) -> const NativeClassDesc& {
    return table[static_cast<size_t>(NativeClassIndex(name))];
  };
  for (const char* handle : {"b2Body", "b2JointEdge", "b2Joint", "b2MouseJoint", "b2World", "b2Fixture",
                             "b2ContactEdge", "b2Contact"}) {
    EXPECT_EQ(at(handle).handleFlag, kNativeFlagHandle) << handle;
  }
  for (const char* callback : {"b2ContactFilter", "b2QueryCallback", "b2RayCastCallback"}) {
    EXPECT_EQ(at(callback).callbackFlag, kNativeFlagCallback) << callback;
  }
  // baseName is free text, not a link into this table: AudioSource names itself, and "Game" is no
  // class of the table.
  EXPECT_STREQ(at("GameBehaviour").baseName, "Game");
  EXPECT_STREQ(at("AudioSource").baseName, "AudioSource");
  EXPECT_STREQ(at("Regex").baseName, "object");
  // EditorPlugin has hooks with default bodies, which live in the prototype. TextRenderHook has
  // only an abstract member, so there is no body to hold.
  EXPECT_NE(at("EditorPlugin").prototype, nullptr);
  EXPECT_EQ(at("TextRenderHook").prototype, nullptr);
  // Value helpers: wstring all three, vec2 assignment only, mat4 none.
  EXPECT_TRUE(at("wstring").destroyFn && at("wstring").cloneFn && at("wstring").assignFn);
  EXPECT_TRUE(!at("vec2").destroyFn && !at("vec2").cloneFn && at("vec2").assignFn);
  EXPECT_TRUE(!at("mat4").destroyFn && !at("mat4").cloneFn && !at("mat4").assignFn);
  // The fourth combination: values of this class are destroyed and assigned through helpers but
  // have no clone helper. Code that uses these pointers must test each one separately.
  EXPECT_TRUE(at("APConfigLink").destroyFn && !at("APConfigLink").cloneFn && at("APConfigLink").assignFn);
  // An unknown name has to be -1 and not 0, because 0 is the index of string, the first class.
  EXPECT_EQ(NativeClassIndex("NoSuchClass"), -1);
}

// An operator has its types in params but no paramNames list, so a reader of the records must test
// that pointer before using it, as CatalogueText does.
TEST(NativeTables, OperatorsAreDeclaredWithTypesOnly) {
  const NativeBinding* add = FindBinding("vec2", "Add");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->paramNames, nullptr);
  EXPECT_EQ(CountParams(add->params), 2u);
  // Abs of Math: four overloads of one parameter, by type.
  std::set<int32_t> types;
  // The last argument picks the overload, counted from 0 among the methods of that name.
  // Collecting the types in a set leaves the order of the four free but still demands four
  // different types.
  for (int i = 0; i < 4; ++i) {
    const NativeBinding* abs = FindBinding("Math", "Abs", i);
    ASSERT_NE(abs, nullptr);
    ASSERT_EQ(CountParams(abs->params), 1u);
    types.insert(abs->params[0].type);
  }
  EXPECT_EQ(types, (std::set<int32_t>{kTypeInt, kTypeLong, kTypeFloat, kTypeDouble}));
  // Overload 4 would be a fifth Abs. The lookup ends with null and does not fall back to another
  // overload, so callers can count overloads this way.
  EXPECT_EQ(FindBinding("Math", "Abs", 4), nullptr);
  // The constructor that sets the limit of 16 parameters in EveryRecordIsWellFormed.
  EXPECT_EQ(CountParams(FindBinding("mat4", "Init", 1)->params), 16u);
}

TEST(NativeTables, PrimitiveNamesAndEnumsAreInOrder) {
  const char* const names[] = {"void",  "any",   "int",        "string",  "char",  "bool", "float", "double",
                               "long",  "Array", "Func",       "MemFuncPtr", "FuncPtr", "range", "byte", "IntPtr"};
  // A kind is not the position in the list: int is third but has kind 5, and byte (22) comes
  // before IntPtr (21). Both orders are fixed here.
  const int64_t kinds[] = {0, 3, 5, 11, 6, 4, 7, 8, 9, 14, 18, 17, 16, 19, 22, 21};
  const auto primitives = NativePrimitiveNames();
  // The bound is the size of the primitive list itself, so a new primitive needs an entry in names
  // and in kinds.
  for (size_t i = 0; i < primitives.size(); ++i) {
    EXPECT_STREQ(primitives[i].name, names[i]);
    EXPECT_EQ(primitives[i].kind, kinds[i]) << names[i];
  }
  const char* const enums[] = {"b2BodyType", "b2JointType", "b2ShapeType", "TextAlignment",
                               "EventType",  "CreateEventType", "KeyMod",  "ActionCommand"};
  // The numbers of members in the order of the enums above, without the closing record whose name
  // is null.
  const size_t counts[] = {3, 12, 4, 3, 22, 15, 3, 122};
  const auto table = NativeEnumTable();
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(enums[i]);
    EXPECT_STREQ(table[i].name, enums[i]);
    size_t n = 0;
    while (table[i].values[n].name) ++n;
    EXPECT_EQ(n, counts[i]);
  }
  // ActionCommand: the schema's names and numbers, with gaps.
  const NativeEnumValue* commands = table[7].values;
  // The schema is the source of the names and numbers, so the native enum has to follow it entry
  // by entry.
  const auto& schema = TSchemaValues<TActionCommand>::kNames;
  for (size_t i = 0; i < std::size(schema); ++i) {
    EXPECT_STREQ(commands[i].name, schema[i].name);
    EXPECT_EQ(commands[i].value, schema[i].value);
  }
  // Fixed numbers besides the comparison with the schema: if the schema were renumbered, both
  // sides would move together and the loop would still pass. The index is not the value, since
  // entry 1 has value 5 and entry 121, the last of 122, has value 173.
  EXPECT_STREQ(commands[1].name, "Else");
  EXPECT_EQ(commands[1].value, 5);
  EXPECT_STREQ(commands[121].name, "MaxActionpartCommand");
  EXPECT_EQ(commands[121].value, 173);
  EXPECT_STREQ(table[6].values[2].name, "Shift");
  EXPECT_EQ(table[6].values[2].value, 4);
}

// Literal codes are positions in the type table, the same order as kTypeNames in the catalogue
// test: 4 is RefString, 16 RefInt, 18 RefFloat. Inserting a type in the middle would shift them.
TEST(BuiltinTypeTable, NamesEveryCodeWithItsKindFlagAndArguments) {
  EXPECT_EQ(BuiltinType(kTypeVoid)->kind, kNemraKindVoid);
  EXPECT_EQ(BuiltinType(kTypeBool)->kind, kNemraKindBool);
  EXPECT_EQ(BuiltinType(kTypeInt)->kind, kNemraKindInt);
  EXPECT_EQ(BuiltinType(kTypeString)->kind, kNemraKindString);
  EXPECT_EQ(BuiltinType(3)->kind, kNemraKindVoid);
  // A reference type keeps the kind of its target and differs by isRef alone, so code that looks
  // only at the kind takes RefInt for int.
  for (int32_t code : {4, 16, 18}) EXPECT_EQ(BuiltinType(code)->isRef, 1) << code;
  EXPECT_EQ(BuiltinType(4)->kind, kNemraKindString);
  EXPECT_EQ(BuiltinType(16)->kind, kNemraKindInt);
  EXPECT_EQ(BuiltinType(18)->kind, kNemraKindFloat);
  EXPECT_EQ(BuiltinType(kTypeInt)->isRef, 0);

  // A function type lists its parameters first and its result last: code 42 takes a Regex (41) and
  // returns void.
  const TypeDesc* regexCallback = BuiltinType(42);
  ASSERT_EQ(regexCallback->args.size(), 2u);
  EXPECT_EQ(regexCallback->kind, kNemraKindFunc);
  EXPECT_EQ(regexCallback->args[0], *BuiltinType(41));
  EXPECT_EQ(regexCallback->args[1].kind, kNemraKindVoid);
  // Code 115 takes an ActiveAction (54) and an ActionPart (66) and answers a bool, again with the
  // result in last place.
  const TypeDesc* part = BuiltinType(115);
  ASSERT_EQ(part->args.size(), 3u);
  EXPECT_EQ(part->args[0], *BuiltinType(54));
  EXPECT_EQ(part->args[1], *BuiltinType(66));
  EXPECT_EQ(part->args[2].kind, kNemraKindBool);
  // The element of an array type is its single argument: WStringArray (12) holds WString (10).
  const TypeDesc* wideArray = BuiltinType(12);
  EXPECT_EQ(wideArray->kind, kNemraKindArray);
  ASSERT_EQ(wideArray->args.size(), 1u);
  EXPECT_EQ(wideArray->args[0], *BuiltinType(10));
  // char[] comes before char in the table: its element is char all the same.
  const TypeDesc* chars = BuiltinType(kTypeCharArray);
  EXPECT_EQ(chars->kind, kNemraKindArray);
  ASSERT_EQ(chars->args.size(), 1u);
  EXPECT_EQ(chars->args[0], *BuiltinType(kTypeChar));

  EXPECT_EQ(BuiltinType(kTypeVec2)->kind, kNemraKindStruct);
  EXPECT_STREQ(GetInternedName(BuiltinType(kTypeVec2)->nameId), "vec2");
  // A Box2D body is a bare pointer to the type table, unlike vec2, whose values have storage of
  // their own.
  EXPECT_EQ(BuiltinType(kTypeB2Body)->kind, kNemraKindIntPtr);
  EXPECT_EQ(BuiltinType(kTypeEase)->kind, kNemraKindEnum);
  EXPECT_EQ(BuiltinType(kTypeWString)->nameId, kNameWString);
  // Interning a known name again gives the same id, so the ids can be compared as numbers. The
  // cast brings the result to the width of nameId.
  EXPECT_EQ(BuiltinType(kTypeAPConfigLinkS)->nameId, static_cast<int16_t>(InternName("APConfigLinkS")));
  EXPECT_EQ(BuiltinType(kTypeRegex)->classDef, nullptr);
  // Both ends of the range: -1 lies before the first code and kTypeCodeCount is one past the last.
  // Callers can test an unchecked code for null.
  EXPECT_EQ(BuiltinType(-1), nullptr);
  EXPECT_EQ(BuiltinType(kTypeCodeCount), nullptr);
}

// A class of the table with a value size is a struct wherever the type table
// names it, so that its values get storage of their size (DateTime was a
// class there, and a result of it was written through no storage at all).
TEST(BuiltinTypeTable, ValueClassesAreStructs) {
  for (int32_t code = 0; code < kTypeCodeCount; ++code) {
    const TypeDesc* type = BuiltinType(code);
    // A nameId of 0 means the type has no name to look up in the class table.
    if (!type || type->nameId == 0) continue;
    const int32_t index = NativeClassIndex(GetInternedName(type->nameId));
    // The index has to be tested first, since -1 cannot be used to read the table. Names that are
    // no native class and classes of size 0, such as Regex, are left out.
    if (index < 0 || NativeClassTable()[static_cast<size_t>(index)].valueSize == 0) continue;
    EXPECT_EQ(type->kind, kNemraKindStruct) << GetInternedName(type->nameId) << " (code " << code << ")";
  }
}

TEST(BuiltinTypeTable, BuildsPropertiesEnumMembersAndTypes) {
  // The null setter is what makes the property read-only, and the last argument ends up in
  // isInstance.
  const auto readOnly = MakeNativeProperty(static_cast<int16_t>(InternName("Len")), *BuiltinType(kTypeInt), 1, nullptr, true);
  EXPECT_EQ(readOnly->isReadOnly, 1);
  EXPECT_EQ(readOnly->extraArgument, -1);
  EXPECT_EQ(readOnly->isInstance, 1);
  // Only the address matters: any pointer that is not null makes the property writable, and this
  // test never calls it.
  int setter = 0;
  const auto writable = MakeNativeProperty(static_cast<int16_t>(InternName("Gravity")), *BuiltinType(kTypeVec2), 1, &setter, false);
  EXPECT_EQ(writable->isReadOnly, 0);
  EXPECT_EQ(writable->isInstance, 0);
  const auto blank = MakeBlankField();
  EXPECT_EQ(blank->isInstance, 1);
  EXPECT_EQ(blank->extraArgument, -1);
  EXPECT_EQ(blank->nativeGetter, 0u);

  std::vector<TEnumMember> members;
  // The value is the one passed in, not the position: the first member of the list has 5 here. The
  // range of its constant starts at -1.
  AddEnumMember(members, "Mouse", 5);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "Mouse");
  EXPECT_EQ(members[0].constant.value, 5);
  EXPECT_EQ(members[0].constant.range.first, -1);

  const TypeDesc listOfInt = GenericTypeNamed(kNemraKindClass, "List", *BuiltinType(kTypeInt));
  EXPECT_EQ(listOfInt.ToString(), "List<int>");
  EXPECT_EQ(KindTypeOfArgument(kNemraKindArray, kNemraKindInt).ToString(), "int[]");
  EXPECT_EQ(ClassTypeNamed("Action", true).isRef, 1);
  std::vector<TypeDesc> bases;
  AppendClassType(bases, "object");
  EXPECT_EQ(bases[0].nameId, kNameObject);
}

// [SECTION] Abstract members and the lookup of records
TEST(NativeTables, InterfaceMembersAreAbstract) {
  // The interfaces a script class implements, and nothing else.
  const std::set<std::string> expected = {
      "b2ContactFilter.ShouldCollide", "b2QueryCallback.ReportFixture", "b2RayCastCallback.ReportFixture",
      "TextRenderHook.TextRender",     "TextTextHook.TextText",         "CorvantineListener.OnEvent"};
  std::set<std::string> abstract;
  for (const NativeClassDesc& cls : NativeClassTable()) {
    for (const NativeBinding* m = cls.methods; m && m->name; ++m) {
      if (m->isVirtual == kNativeAbstract) {
        abstract.insert(std::string(cls.name) + "." + m->name);
        // Taken with the check on virtual members below, this keeps a class from mixing the two
        // sorts: abstract members forbid a prototype and hooks with a default body require one.
        EXPECT_EQ(cls.prototype, nullptr) << cls.name;
        EXPECT_EQ(m->isStatic, 0) << cls.name;
      }
      // A hook's default body is its class prototype's.
      if (m->isVirtual == kNativeVirtual) { EXPECT_NE(cls.prototype, nullptr) << cls.name << "." << m->name; }
    }
  }
  // Comparing whole sets fails both for an interface member that is no longer abstract and for a
  // new abstract member not listed above.
  EXPECT_EQ(abstract, expected);
}

TEST(NativeTables, FindARecordByClassMemberAndOverload) {
  const NativeBinding* movieMethods = NativeClassTable()[static_cast<size_t>(NativeClassIndex("Movie"))].methods;
  // Draw(x, y, w, h) is the second Draw of Movie, record 2.
  EXPECT_EQ(FindNativeMethod("Movie", "Draw", 1), &movieMethods[2]);
  // Without a number the lookup takes overload 0. That is record 1 here, because record 0 of Movie
  // has another name and does not count.
  EXPECT_EQ(FindNativeMethod("Movie", "Draw"), &movieMethods[1]);
  EXPECT_EQ(FindNativeMethod("Movie", "Draw", 2), nullptr);
  EXPECT_EQ(FindNativeMethod("Nothing", "Draw"), nullptr);
  const NativeProperty* body = FindNativeProperty("ObjectBehaviour", "Body");
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->getter.Value(), 0u);
  EXPECT_EQ(body->setter.Value(), 0u);
  EXPECT_EQ(FindNativeProperty("Movie", "Nothing"), nullptr);
  // Inline codes come through as they are.
  const NativeBinding* add = FindNativeMethod("int", "Add");
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->function.IsInline());
  // For an inline method Value() is the op code itself. That is why EveryRecordIsWellFormed can
  // ask for a value other than 0 from inline members too.
  EXPECT_EQ(add->function.Value(), static_cast<uint64_t>(add->function.opCode));
}

// [SECTION] Behaviour bases
// The names of a class's virtual records in slot order (slot 1 first).
std::vector<std::string> Hooks(const char* cls) {
  std::vector<std::string> names;
  // The class must exist, as -1 would become a huge index.
  const NativeClassDesc& desc = NativeClassTable()[static_cast<size_t>(NativeClassIndex(cls))];
  for (const NativeBinding* m = desc.methods; m && m->name; ++m) {
    // Any value but 0 counts, so abstract members are listed as well as hooks with a default body.
    // Other methods take no slot and do not shift those after them.
    if (m->isVirtual) names.push_back(m->name);
  }
  return names;
}
// Slots start at 1 because slot 0 of a prototype's table is the destructor. Awake, the first
// virtual record of GameBehaviour, is slot 1; a name that is no hook gives -1.
int SlotOf(const char* cls, const char* hook) {
  const std::vector<std::string> names = Hooks(cls);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == hook) return static_cast<int>(i + 1);
  }
  return -1;
}

// The constants are the slots the runtime calls, while SlotOf derives them from the order of the
// records. Moving or inserting a virtual record in a class would make the engine call the wrong
// hook.
TEST(BehaviourBases, HooksTakeTheEnginesSlots) {
  EXPECT_EQ(SlotOf("GameBehaviour", "Awake"), 1);
  EXPECT_EQ(SlotOf("GameBehaviour", "SceneChanged"), kGameBehaviourSceneChanged);
  EXPECT_EQ(SlotOf("GameBehaviour", "Update"), kGameBehaviourUpdate);
  EXPECT_EQ(SlotOf("GameBehaviour", "KeyboardEvent"), kGameBehaviourKeyboardEvent);
  EXPECT_EQ(SlotOf("GameBehaviour", "ControllerEvent"), kGameBehaviourControllerEvent);
  EXPECT_EQ(SlotOf("CharacterBehaviour", "Update"), 6);
  EXPECT_EQ(SlotOf("CharacterBehaviour", "MouseEvent"), kCharacterBehaviourMouseEvent);
  EXPECT_EQ(SlotOf("ObjectBehaviour", "Update"), kObjectBehaviourUpdate);
  EXPECT_EQ(SlotOf("ObjectBehaviour", "OnContactEnd"), kObjectBehaviourContactEnd);
  EXPECT_EQ(SlotOf("ObjectBehaviour", "MouseEvent"), kObjectBehaviourMouseEvent);
  EXPECT_EQ(SlotOf("SceneBehaviour", "BeginScene"), kSceneBehaviourBeginScene);
  EXPECT_EQ(SlotOf("SceneBehaviour", "FixedUpdate"), kSceneBehaviourFixedUpdate);
  for (const char* cls : {"ButtonBehaviour", "InterfaceBehaviour"}) {
    EXPECT_EQ(SlotOf(cls, "Awake"), kBehaviourAwake) << cls;
    EXPECT_EQ(SlotOf(cls, "MouseEvent"), kBehaviourMouseEvent) << cls;
    EXPECT_EQ(SlotOf(cls, "Update"), kBehaviourUpdate) << cls;
    EXPECT_EQ(SlotOf(cls, "FixedUpdate"), kBehaviourFixedUpdate) << cls;
  }
  // The class has ten methods in the table, and the two that are not virtual stay out of the
  // count.
  EXPECT_EQ(Hooks("ObjectBehaviour").size(), 8u);  // GetBehaviours is no hook
  // The runtime's hook records of each base are the class's.
  for (const char* cls : {"GameBehaviour", "ObjectBehaviour", "CharacterBehaviour", "SceneBehaviour", "ButtonBehaviour",
                          "InterfaceBehaviour", "AudioSource", "EditorPlugin"}) {
    // The runtime finds a base by its own lookup, so its hooks and its prototype are compared with
    // those of the class table. The prototype must be the very same object, not an equal copy.
    const TBehaviourBase* base = FindBehaviourBase(cls);
    ASSERT_NE(base, nullptr) << cls;
    std::vector<std::string> hooks;
    for (const NativeBinding* m = base->hooks; m && m->name; ++m) {
      if (m->isVirtual) hooks.push_back(m->name);
    }
    EXPECT_EQ(hooks, Hooks(cls)) << cls;
    EXPECT_EQ(base->prototype, NativeClassTable()[static_cast<size_t>(NativeClassIndex(cls))].prototype) << cls;
  }
  // Being in the class table is not enough: Object is a native class but no base for behaviours.
  EXPECT_EQ(FindBehaviourBase("Object"), nullptr);
  EXPECT_EQ(SlotOf("AudioSource", "FillBuffer"), 1);
  EXPECT_EQ(SlotOf("EditorPlugin", "Update"), 2);
}

TEST(BehaviourBases, PrototypesGiveEmptyDefaults) {
  // Just enough of an object for the defaults to run on, with the function table pointer in first
  // place, where the real objects have it.
  struct TObject {
    void* const* table;
    uint64_t count;
  };
  for (const NativeClassDesc& cls : NativeClassTable()) {
    if (!cls.prototype) continue;
    SCOPED_TRACE(cls.name);
    const size_t hooks = Hooks(cls.name).size();
    // The object lives on the stack, so the destructor call at the end must pass 0 for its flag;
    // with the delete flag it would try to free stack memory.
    TObject object{cls.prototype->table, 1};
    // Runs up to and including hooks, since slot 0 is the destructor: two hooks fill slots 1 and
    // 2.
    for (size_t slot = 1; slot <= hooks; ++slot) {
      ASSERT_NE(cls.prototype->table[slot], nullptr);
      // Every default takes the object and ignores what else it is given.
      const bool load = std::strcmp(cls.name, "EditorPlugin") == 0 && slot == 1;
      if (load) {
        // The first hook of EditorPlugin has a result, so it is called through a type of its own,
        // and its default must answer 0.
        EXPECT_EQ(reinterpret_cast<uint8_t (*)(void*)>(cls.prototype->table[slot])(&object), 0);
      } else {
        reinterpret_cast<void (*)(void*, float)>(cls.prototype->table[slot])(&object, 0.5f);
      }
    }
    // The destructor keeps the memory without the delete flag.
    reinterpret_cast<void (*)(void*, int32_t)>(cls.prototype->table[0])(&object, 0);
  }
}

}  // namespace
