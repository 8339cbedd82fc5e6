// The built-in type table: the 121 ready-made type descriptors that the
// native binding records (nemra/runtime/bindings/) name by a small type
// code, and the small constructors of type descriptors, enum members and
// property nodes that the engine-API registration calls.
//
// An entry has its kind, reference flag, name id and type arguments; its
// class and enum pointers are empty: a declaration that uses an entry copies
// it and resolves the copy by name (TypeDesc::Resolve). The table is built
// on first use (array and function entries hold copies of their argument
// entries, which may come later in the table) and lives until the program
// ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nemra/ast/LiteralNodes.h"
#include "nemra/ast/TypeDesc.h"

class FieldDef;

// The type codes, in table order.
enum TTypeCode : int32_t {
  kTypeString = 0,
  kTypeCharArray,
  kTypeIntPtr,
  kTypeVoid,
  kTypeRefString,
  kTypeChar,
  kTypeBool,
  kTypeInt,
  kTypeRange,
  kTypeStringArray,
  kTypeWString,  // 10
  kTypeRefWString,
  kTypeWStringArray,
  kTypeFloat,
  kTypeDouble,
  kTypeLong,
  kTypeRefInt,
  kTypeByte,
  kTypeRefFloat,
  kTypeVec2,
  kTypeVec3,  // 20
  kTypeVec4,
  kTypeMat3,
  kTypeMat4,
  kTypeRefMat4,
  kTypeRefVec2,
  kTypePoint,
  kTypeRefVec3,
  kTypeRefVec4,
  kTypePath,
  kTypeRefPath,  // 30
  kTypeRefPoint,
  kTypeColor,
  kTypeRefColor,
  kTypeIntArray,
  kTypeSprite,
  kTypeRefSprite,
  kTypeRect,
  kTypeRefRect,
  kTypeText,
  kTypeRefText,  // 40
  kTypeRegex,
  kTypeRegexCallback,  // Func<Regex, void>
  kTypeRegexMapper,    // Func<Regex, string>
  kTypeDateTime,
  kTypeRefDateTime,
  kTypeFile,
  kTypeShader,
  kTypeFramebuffer,
  kTypeByteArray,
  kTypeBuffer,  // 50
  kTypeFloatArray,
  kTypeEase,
  kTypeAction,
  kTypeActiveAction,
  kTypeAnimation,
  kTypeActiveAnimation,
  kTypeFont,
  kTypeObject,
  kTypeB2Body,
  kTypeMovie,  // 60
  kTypeCorObjList,
  kTypeCurve,
  kTypeDialog,
  kTypeCallback,  // Func<void>
  kTypeActionCommand,
  kTypeActionPart,
  kTypeActionPartHook,  // Func<ActionPart, bool>
  kTypePicture,
  kTypeJsonDocument,
  kTypeJsonObject,  // 70
  kTypeScriptObject,  // "object"
  kTypeTextCallback,  // Func<string, void>
  kTypeDynLib,
  kTypeB2Transform,
  kTypeB2FixtureDef,
  kTypeB2Fixture,
  kTypeB2BodyType,
  kTypeB2JointEdge,
  kTypeB2ContactEdge,
  kTypeB2World,  // 80
  kTypeB2Joint,
  kTypeB2BodyDef,
  kTypeB2Filter,
  kTypeUserdata,
  kTypeB2AABB,
  kTypeB2JointType,
  kTypeB2JointDef,
  kTypeB2MouseJointDef,
  kTypeB2ContactFilter,
  kTypeB2QueryCallback,  // 90
  kTypeB2RayCastCallback,
  kTypeB2Contact,
  kTypeB2ShapeType,
  kTypeTextRenderHook,
  kTypeActiveText,
  kTypeTextAlignment,
  kTypeTextTextHook,
  kTypeEventType,
  kTypeMouseEvent,
  kTypeCorvantineListener,  // 100
  kTypeCorField,
  kTypeCorObjPtr,
  kTypeGameBehaviour,
  kTypeKeyEvent,
  kTypeControllerEvent,
  kTypeObjectBehaviour,
  kTypeBehaviourCallback,  // Func<ObjectBehaviour, void>
  kTypeCharacterBehaviour,
  kTypeSceneBehaviour,
  kTypeButtonBehaviour,  // 110
  kTypeInterfaceBehaviour,
  kTypeAudioSource,
  kTypeEditorPlugin,
  kTypeActionPartConfig,
  kTypeRegisteredPart,  // Func<ActiveAction, ActionPart, bool>
  kTypeAPConfigLink,
  kTypeAPConfigIntegers,
  kTypeAPConfigInteger,
  kTypeAPConfigLinkP,
  kTypeAPConfigLinkS,  // 120
  kTypeCodeCount
};
static_assert(kTypeCodeCount == 121);

// [SECTION] The entries as written
// Constant, so that the native records can read a code's kind and
// reference flag at compile time (NativeSignature.h).
namespace type_table_detail {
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
}  // namespace type_table_detail

// The kind and reference flag of a type code.
constexpr TTypeKind TypeCodeKind(int32_t code) { return type_table_detail::kSpecs[static_cast<size_t>(code)].kind; }
constexpr bool TypeCodeIsRef(int32_t code) { return type_table_detail::kSpecs[static_cast<size_t>(code)].isRef; }

// The entry of a type code; null outside 0 to 120.
const TypeDesc* BuiltinType(int32_t code);

// [SECTION] Enum members
// One value of an engine enum as the registration keeps it.
struct TEnumMember {
  std::string name;
  int32_t value = 0;
  IntNode constant;  // the same value, no source position, no statement mark

  TEnumMember(std::string_view name, int32_t value) : name(name), value(value), constant(value) {}
};
void AddEnumMember(std::vector<TEnumMember>& members, std::string_view name, int32_t value);

// [SECTION] Type descriptors
// A class type (kind 12) of a name (interned), with the reference flag.
TypeDesc ClassTypeNamed(std::string_view name, bool isRef = false);
TypeDesc ClassTypeOfId(int16_t nameId, bool isRef = false);
// Any kind with a name (interned or given by id) and the reference flag.
TypeDesc KindTypeNamed(TTypeKind kind, std::string_view name, bool isRef = false);
TypeDesc KindTypeOfId(TTypeKind kind, int16_t nameId, bool isRef = false);
// A kind with one argument of the argument kind ("int[]": kind 14, int).
TypeDesc KindTypeOfArgument(TTypeKind kind, TTypeKind argumentKind, bool isRef = false);
// A generic type of a name with a copy of the argument.
TypeDesc GenericTypeNamed(TTypeKind kind, std::string_view name, const TypeDesc& argument);
// The same shapes appended to a list (base classes, interfaces).
void AppendClassType(std::vector<TypeDesc>& list, std::string_view name);
void AppendGenericType(std::vector<TypeDesc>& list, TTypeKind kind, std::string_view name, const TypeDesc& argument);

// [SECTION] Property nodes
// A property backed by natives: read-only exactly when the setter is null;
// receiver 1 when the accessors receive the object. Its field id is -1.
std::unique_ptr<FieldDef> MakeNativeProperty(int16_t nameId, const TypeDesc& type, uint64_t getter, void* setter,
                                             bool receiver);
// A blank field node (receiver 1, field id -1, no type, no accessors).
std::unique_ptr<FieldDef> MakeBlankField();
