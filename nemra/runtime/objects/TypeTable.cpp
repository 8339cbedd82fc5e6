// The built-in type table and the declaration constructors (see the header).

#include "nemra/runtime/objects/TypeTable.h"

#include <array>

#include "nemra/ast/Definitions.h"
#include "nemra/ast/NameTable.h"

namespace {

// One entry as written: a kind, a name (empty for the primitive kinds),
// the reference flag and up to three argument codes (-1 for none).
struct TEntrySpec {
  TTypeKind kind;
  const char* name;
  bool isRef;
  int32_t args[3];
};

constexpr TTypeKind kC = kNemraKindClass;
constexpr TTypeKind kS = kNemraKindStruct;
constexpr TTypeKind kE = kNemraKindEnum;
constexpr TTypeKind kP = kNemraKindIntPtr;  // a typed native pointer
constexpr TTypeKind kA = kNemraKindArray;
constexpr TTypeKind kF = kNemraKindFunc;

constexpr TEntrySpec Prim(TTypeKind kind, bool isRef = false) { return {kind, "", isRef, {-1, -1, -1}}; }
constexpr TEntrySpec Named(TTypeKind kind, const char* name, bool isRef = false) {
  return {kind, name, isRef, {-1, -1, -1}};
}
constexpr TEntrySpec Array(int32_t element) { return {kA, "", false, {element, -1, -1}}; }
constexpr TEntrySpec Func(int32_t a, int32_t b = -1, int32_t c = -1) { return {kF, "", false, {a, b, c}}; }

constexpr std::array<TEntrySpec, kTypeCodeCount> kSpecs = {{
    Prim(kNemraKindString), Array(kTypeChar), Prim(kNemraKindIntPtr), Prim(kNemraKindVoid),
    Prim(kNemraKindString, true), Prim(kNemraKindChar), Prim(kNemraKindBool), Prim(kNemraKindInt),
    Prim(kNemraKindRange), Array(kTypeString),
    // 10
    Named(kS, "wstring"), Named(kS, "wstring", true), Array(kTypeWString), Prim(kNemraKindFloat),
    Prim(kNemraKindDouble), Prim(kNemraKindLong), Prim(kNemraKindInt, true), Prim(kNemraKindByte),
    Prim(kNemraKindFloat, true), Named(kS, "vec2"),
    // 20
    Named(kS, "vec3"), Named(kS, "vec4"), Named(kS, "mat3"), Named(kS, "mat4"), Named(kS, "mat4", true),
    Named(kS, "vec2", true), Named(kS, "point"), Named(kS, "vec3", true), Named(kS, "vec4", true), Named(kS, "path"),
    // 30
    Named(kS, "path", true), Named(kS, "point", true), Named(kS, "Color"), Named(kS, "Color", true), Array(kTypeInt),
    Named(kS, "sprite"), Named(kS, "sprite", true), Named(kS, "rect"), Named(kS, "rect", true), Named(kS, "text"),
    // 40
    Named(kS, "text", true), Named(kC, "Regex"), Func(kTypeRegex, kTypeVoid), Func(kTypeRegex, kTypeString),
    // DateTime is a value of 48 bytes (its class's size), so a struct: as a
    // class, a result of it had no storage of its own to be written into.
    Named(kS, "DateTime"), Named(kS, "DateTime", true), Named(kC, "File"), Named(kC, "Shader"),
    Named(kC, "Framebuffer"), Array(kTypeByte),
    // 50
    Named(kC, "Buffer"), Array(kTypeFloat), Named(kE, "Ease"), Named(kC, "Action"), Named(kC, "ActiveAction"),
    Named(kC, "Animation"), Named(kC, "ActiveAnimation"), Named(kC, "Font"), Named(kC, "Object"),
    Named(kP, "b2Body"),
    // 60
    Named(kC, "Movie"), Named(kC, "CorObjList"), Named(kC, "Curve"), Named(kC, "Dialog"), Func(kTypeVoid),
    Named(kE, "ActionCommand"), Named(kC, "ActionPart"), Func(kTypeActionPart, kTypeBool), Named(kC, "Picture"),
    Named(kC, "JsonDocument"),
    // 70
    Named(kC, "JsonObject"), Named(kC, "object"), Func(kTypeString, kTypeVoid), Named(kC, "DynLib"),
    Named(kS, "b2Transform"), Named(kS, "b2FixtureDef"), Named(kP, "b2Fixture"), Named(kE, "b2BodyType"),
    Named(kP, "b2JointEdge"), Named(kP, "b2ContactEdge"),
    // 80
    Named(kP, "b2World"), Named(kP, "b2Joint"), Named(kS, "b2BodyDef"), Named(kS, "b2Filter"),
    Named(kS, "userdata"), Named(kS, "b2AABB"), Named(kE, "b2JointType"), Named(kS, "b2JointDef"),
    Named(kS, "b2MouseJointDef"), Named(kC, "b2ContactFilter"),
    // 90
    Named(kC, "b2QueryCallback"), Named(kC, "b2RayCastCallback"), Named(kP, "b2Contact"), Named(kE, "b2ShapeType"),
    Named(kC, "TextRenderHook"), Named(kC, "ActiveText"), Named(kE, "TextAlignment"), Named(kC, "TextTextHook"),
    Named(kE, "EventType"), Named(kS, "MouseEvent"),
    // 100
    Named(kC, "CorvantineListener"), Named(kE, "CorField"), Named(kS, "CorObjPtr"), Named(kC, "GameBehaviour"),
    Named(kS, "KeyEvent"), Named(kS, "ControllerEvent"), Named(kC, "ObjectBehaviour"),
    Func(kTypeObjectBehaviour, kTypeVoid), Named(kC, "CharacterBehaviour"), Named(kC, "SceneBehaviour"),
    // 110
    Named(kC, "ButtonBehaviour"), Named(kC, "InterfaceBehaviour"), Named(kC, "AudioSource"),
    Named(kC, "EditorPlugin"), Named(kC, "ActionPartConfig"), Func(kTypeActiveAction, kTypeActionPart, kTypeBool),
    Named(kS, "APConfigLink"), Named(kS, "APConfigIntegers"), Named(kS, "APConfigInteger"), Named(kS, "APConfigLinkP"),
    // 120
    Named(kS, "APConfigLinkS"),
}};

// An entry with its arguments built from their own specs: an argument may
// come later in the table ("char[]", code 1, names "char", code 5).
TypeDesc BuildEntry(int32_t code) {
  const TEntrySpec& spec = kSpecs[static_cast<size_t>(code)];
  TypeDesc type(spec.kind, spec.isRef);
  if (spec.name[0] != '\0') type.nameId = static_cast<int16_t>(InternName(spec.name));
  for (int32_t argument : spec.args) {
    if (argument >= 0) type.args.push_back(BuildEntry(argument));
  }
  return type;
}

std::vector<TypeDesc> BuildTable() {
  std::vector<TypeDesc> table;
  table.reserve(kTypeCodeCount);
  for (int32_t code = 0; code < kTypeCodeCount; ++code) table.push_back(BuildEntry(code));
  return table;
}

}  // namespace

const TypeDesc* BuiltinType(int32_t code) {
  static const std::vector<TypeDesc> table = BuildTable();
  if (code < 0 || code >= kTypeCodeCount) return nullptr;
  return &table[static_cast<size_t>(code)];
}

void AddEnumMember(std::vector<TEnumMember>& members, std::string_view name, int32_t value) {
  members.emplace_back(name, value);
}

TypeDesc ClassTypeNamed(std::string_view name, bool isRef) {
  return KindTypeOfId(kNemraKindClass, static_cast<int16_t>(InternName(name)), isRef);
}
TypeDesc ClassTypeOfId(int16_t nameId, bool isRef) { return KindTypeOfId(kNemraKindClass, nameId, isRef); }
TypeDesc KindTypeNamed(TTypeKind kind, std::string_view name, bool isRef) {
  return KindTypeOfId(kind, static_cast<int16_t>(InternName(name)), isRef);
}
TypeDesc KindTypeOfId(TTypeKind kind, int16_t nameId, bool isRef) {
  TypeDesc type(kind, isRef);
  type.nameId = nameId;
  return type;
}
TypeDesc KindTypeOfArgument(TTypeKind kind, TTypeKind argumentKind, bool isRef) {
  TypeDesc type(kind, isRef);
  type.args.emplace_back(argumentKind);
  return type;
}
TypeDesc GenericTypeNamed(TTypeKind kind, std::string_view name, const TypeDesc& argument) {
  TypeDesc type = KindTypeNamed(kind, name);
  type.args.push_back(argument);
  return type;
}
void AppendClassType(std::vector<TypeDesc>& list, std::string_view name) { list.push_back(ClassTypeNamed(name)); }
void AppendGenericType(std::vector<TypeDesc>& list, TTypeKind kind, std::string_view name, const TypeDesc& argument) {
  list.push_back(GenericTypeNamed(kind, name, argument));
}

std::unique_ptr<FieldDef> MakeNativeProperty(int16_t nameId, const TypeDesc& type, uint64_t getter, void* setter,
                                             bool receiver) {
  auto field = FieldDef::FieldDefEngine(nameId, type, getter, setter, receiver);
  field->extraArgument = -1;
  return field;
}

std::unique_ptr<FieldDef> MakeBlankField() {
  auto field = std::make_unique<FieldDef>();
  field->isInstance = 1;
  field->extraArgument = -1;
  return field;
}
