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
