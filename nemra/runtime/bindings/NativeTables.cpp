// The class table, the enum tables and the primitive names (see the header).

#include "nemra/runtime/bindings/NativeTables.h"

#include <cstdio>
#include <cstring>

#include "data/schema/SchemaValues.h"
#include "nemra/runtime/bindings/BindingLists.h"
#include "nemra/runtime/frontend/CallGuard.h"

void native_tables_detail::FailNotImplemented(const char* member) {
  // No destructor may be pending: the failure leaves this frame by a jump.
  static char message[160];
  std::snprintf(message, sizeof message, "not implemented: %s", member);
  ScriptFail(message);
}

namespace {

// [SECTION] Primitive names
constexpr std::array<NativePrimitiveName, kNativePrimitiveCount> kPrimitives = {{
    {"void", 0}, {"any", 3}, {"int", 5}, {"string", 11}, {"char", 6}, {"bool", 4}, {"float", 7}, {"double", 8},
    {"long", 9}, {"Array", 14}, {"Func", 18}, {"MemFuncPtr", 17}, {"FuncPtr", 16}, {"range", 19}, {"byte", 22},
    {"IntPtr", 21},
}};

// [SECTION] Enums
constexpr NativeEnumValue kBodyTypes[] = {{"StaticBody", 0}, {"KinematicBody", 1}, {"DynamicBody", 2}, {}};
constexpr NativeEnumValue kJointTypes[] = {
    {"Unknown", 0}, {"Revolute", 1}, {"Prismatic", 2}, {"Distance", 3}, {"Pulley", 4}, {"Mouse", 5}, {"Gear", 6},
    {"Wheel", 7},   {"Weld", 8},     {"Friction", 9},  {"Rope", 10},    {"Motor", 11}, {}};
constexpr NativeEnumValue kShapeTypes[] = {{"Circle", 0}, {"Edge", 1}, {"Poly", 2}, {"Chain", 3}, {}};
constexpr NativeEnumValue kAlignments[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}, {}};
constexpr NativeEnumValue kEventTypes[] = {
    {"MouseOver", 0},       {"MouseOut", 1},       {"MouseMove", 2},      {"MouseDown", 3},
    {"MouseUp", 4},         {"MouseDouble", 5},    {"WheelUp", 6},        {"WheelDown", 7},
    {"KeyChar", 8},         {"KeyDown", 9},        {"KeyUp", 10},         {"ControllerDown", 11},
    {"ControllerUp", 12},   {"ControllerAxis", 13}, {"TouchDown", 14},    {"TouchUp", 15},
    {"TouchMove", 16},      {"MultiGesture", 17},  {"DollarGesture", 18}, {"TextInput", 19},
    {"ControllerConnected", 20}, {"ControllerDisconnected", 21}, {}};
constexpr NativeEnumValue kCreateEventTypes[] = {
    {"LButtonDown", 0},    {"LButtonUp", 1},          {"MButtonDown", 2},  {"MButtonUp", 3},
    {"RButtonDown", 4},    {"RButtonUp", 5},          {"WheelDown", 6},    {"WheelUp", 7},
    {"AxisMouseMove", 8},  {"AxisCharacterMove", 9},  {"KeyboardDown", 10}, {"KeyboardUp", 11},
    {"ControllerKeyDown", 12}, {"ControllerKeyUp", 13}, {"ControllerAxis", 14}, {}};
constexpr NativeEnumValue kKeyMods[] = {{"Alt", 1}, {"Ctrl", 2}, {"Shift", 4}, {}};

// ActionCommand: the game schema's named command numbers, in order.
using TCommandNames = TSchemaValues<TActionCommand>;
constexpr size_t kCommandCount = std::size(TCommandNames::kNames);
static_assert(kCommandCount == 122);
constexpr std::array<NativeEnumValue, kCommandCount + 1> MakeCommands() {
  std::array<NativeEnumValue, kCommandCount + 1> values{};
  for (size_t i = 0; i < kCommandCount; ++i) {
    values[i] = {TCommandNames::kNames[i].name, static_cast<int64_t>(TCommandNames::kNames[i].value), 0};
  }
  return values;
}
constexpr auto kCommands = MakeCommands();

constexpr std::array<NativeEnumDesc, kNativeEnumCount> kEnums = {{
    {"b2BodyType", 0, kBodyTypes},
    {"b2JointType", 0, kJointTypes},
    {"b2ShapeType", 0, kShapeTypes},
    {"TextAlignment", 0, kAlignments},
    {"EventType", 0, kEventTypes},
    {"CreateEventType", 0, kCreateEventTypes},
    {"KeyMod", 0, kKeyMods},
    {"ActionCommand", 0, kCommands.data()},
}};

}  // namespace

// [SECTION] Value helpers of the value classes (defined with their families)
extern "C" {
void WStringDestroy(void* value);
void WStringCloneInto(void* storage, const void* source);
void WStringAssignValue(void* target, const void* source);
void Vec2AssignValue(void* target, const void* source);
void Vec3AssignValue(void* target, const void* source);
void Vec4AssignValue(void* target, const void* source);
void PathDestroy(void* value);
void PathCloneInto(void* storage, const void* source);
void PathAssignValue(void* target, const void* source);
void PointCloneInto(void* storage, const void* source);
void PointAssignValue(void* target, const void* source);
void ColorCloneInto(void* storage, const void* source);
void ColorAssignValue(void* target, const void* source);
void SpriteDestroy(void* value);
void SpriteCloneInto(void* storage, const void* source);
void SpriteAssignValue(void* target, const void* source);
void RectCloneInto(void* storage, const void* source);
void RectAssignValue(void* target, const void* source);
void TextDestroy(void* value);
void TextCloneInto(void* storage, const void* source);
void TextAssignValue(void* target, const void* source);
void APConfigLinkDestroy(void* value);
void APConfigLinkAssignValue(void* target, const void* source);
void APConfigIntegersDestroy(void* value);
void APConfigIntegersAssignValue(void* target, const void* source);
void APConfigIntegerDestroy(void* value);
void APConfigIntegerAssignValue(void* target, const void* source);
void APConfigLinkPDestroy(void* value);
void APConfigLinkPAssignValue(void* target, const void* source);
void APConfigLinkSDestroy(void* value);
void APConfigLinkSAssignValue(void* target, const void* source);
}

namespace {

constexpr NativeClassDesc Plain(const char* name, const NativeBinding* m = nullptr, const NativeProperty* p = nullptr,
                                const NativeField* f = nullptr) {
  NativeClassDesc desc{};
  desc.name = name;
  desc.methods = m;
  desc.properties = p;
  desc.fields = f;
  return desc;
}
constexpr NativeClassDesc Value(const char* name, int64_t size, void (*d)(void*), void (*c)(void*, const void*),
                                void (*a)(void*, const void*), const NativeBinding* m, const NativeProperty* p = nullptr,
                                const NativeField* f = nullptr) {
  NativeClassDesc desc = Plain(name, m, p, f);
  desc.valueSize = size;
  desc.destroyFn = d;
  desc.cloneFn = c;
  desc.assignFn = a;
  return desc;
}
constexpr NativeClassDesc Based(const char* name, const char* base, const NativeBinding* m,
                                const NativeProperty* p = nullptr, const NativePrototype* prototype = nullptr) {
  NativeClassDesc desc = Plain(name, m, p);
  desc.baseName = base;
  desc.prototype = prototype;
  return desc;
}
constexpr NativeClassDesc Handle(const char* name, const NativeBinding* m, const NativeProperty* p) {
  NativeClassDesc desc = Plain(name, m, p);
  desc.handleFlag = kNativeFlagHandle;
  return desc;
}
constexpr NativeClassDesc Callback(const char* name, const NativeBinding* m) {
  NativeClassDesc desc = Plain(name, m);
  desc.callbackFlag = kNativeFlagCallback;
  return desc;
}

constexpr std::array<NativeClassDesc, kNativeClassCount> kClasses = {{
    Plain("string", kStringMethods, kStringProperties),
    Value("wstring", 32, &WStringDestroy, &WStringCloneInto, &WStringAssignValue, kWStringMethods, kWStringProperties),
    Plain("char", kCharMethods, kCharProperties),
    Plain("int", kIntMethods, kIntProperties),
    Plain("long", kLongMethods, kLongProperties),
    Plain("float", kFloatMethods, kFloatProperties),
    Plain("double", kDoubleMethods),
    Plain("bool", kBoolMethods),
    Plain("Math", kMathMethods, kMathProperties),
    Value("mat3", 36, nullptr, nullptr, nullptr, kMat3Methods),
    // 10
    Value("mat4", 64, nullptr, nullptr, nullptr, kMat4Methods),
    Value("vec2", 8, nullptr, nullptr, &Vec2AssignValue, kVec2Methods, kVec2Properties, kVec2Fields),
    Value("vec3", 12, nullptr, nullptr, &Vec3AssignValue, kVec3Methods, kVec3Properties, kVec3Fields),
    Value("vec4", 16, nullptr, nullptr, &Vec4AssignValue, kVec4Methods, kVec4Properties, kVec4Fields),
    Value("path", 32, &PathDestroy, &PathCloneInto, &PathAssignValue, kPathMethods),
    Value("point", 8, nullptr, &PointCloneInto, &PointAssignValue, kPointMethods, nullptr, kPointFields),
    Value("Color", 16, nullptr, &ColorCloneInto, &ColorAssignValue, kColorMethods, kColorProperties, kColorFields),
    Plain("range", kRangeMethods, kRangeProperties, kRangeFields),
    Value("sprite", 64, &SpriteDestroy, &SpriteCloneInto, &SpriteAssignValue, kSpriteMethods),
    Value("rect", 16, nullptr, &RectCloneInto, &RectAssignValue, kRectMethods, nullptr, kRectFields),
    // 20
    Value("text", 40, &TextDestroy, &TextCloneInto, &TextAssignValue, kTextMethods),
    Based("Regex", "object", kRegexMethods),
    Value("DateTime", 48, nullptr, nullptr, nullptr, kDateTimeMethods, kDateTimeProperties),
    Plain("Directory", kDirectoryMethods),
    Based("File", "object", kFileMethods, kFileProperties),
    Plain("Shader", kShaderMethods),
    Based("Framebuffer", "object", kFramebufferMethods),
    Based("Buffer", "object", kBufferMethods),
    Plain("Tween", kTweenMethods),
    Plain("H_CorObj"),
    // 30
    Plain("Action", kActionMethods, kActionProperties),
    Plain("Animation", kAnimationMethods),
    Plain("ActiveAnimation", kActiveAnimationMethods),
    Plain("Character", nullptr, kCharacterProperties),
    Plain("Font", kFontMethods, kFontProperties),
    Plain("Object", kObjectMethods, kObjectProperties),
    Plain("Scene", nullptr, kSceneProperties),
    Plain("Curve", kCurveMethods),
    Plain("Dialog", kDialogMethods, kDialogProperties),
    Plain("Cor", kCorMethods),
    // 40
    Based("Movie", "object", kMovieMethods, kMovieProperties),
    Plain("System", kSystemMethods, kSystemProperties),
    Based("Picture", "object", kPictureMethods, kPictureProperties),
    Plain("Graphics", kGraphicsMethods, kGraphicsProperties),
    Based("JsonDocument", "object", kJsonDocumentMethods),
    Based("JsonObject", "object", nullptr),
    Plain("Json", kJsonMethods),
    Plain("Network", kNetworkMethods),
    Based("DynLib", "object", kDynLibMethods),
    Value("b2Transform", 16, nullptr, nullptr, nullptr, kB2TransformMethods, nullptr, kB2TransformFields),
    // 50
    Value("b2FixtureDef", 40, nullptr, nullptr, nullptr, kB2FixtureDefMethods),
    Handle("b2Body", kB2BodyMethods, kB2BodyProperties),
    Handle("b2JointEdge", nullptr, kB2JointEdgeProperties),
    Value("b2BodyDef", 64, nullptr, nullptr, nullptr, kB2BodyDefMethods),
    Value("b2Filter", 6, nullptr, nullptr, nullptr, kB2FilterMethods),
    Value("userdata", 8, nullptr, nullptr, nullptr, kUserdataMethods),
    Value("b2AABB", 16, nullptr, nullptr, nullptr, kB2AABBMethods, nullptr, kB2AABBFields),
    Handle("b2Joint", kB2JointMethods, kB2JointProperties),
    Value("b2JointDef", 40, nullptr, nullptr, nullptr, kB2JointDefMethods, nullptr, kB2JointDefFields),
    Value("b2MouseJointDef", 64, nullptr, nullptr, nullptr, kB2MouseJointDefMethods, nullptr, kB2MouseJointDefFields),
    // 60
    Handle("b2MouseJoint", nullptr, kB2MouseJointProperties),
    Handle("b2World", kB2WorldMethods, kB2WorldProperties),
    Handle("b2Fixture", kB2FixtureMethods, kB2FixtureProperties),
    Handle("b2ContactEdge", nullptr, nullptr),
    Handle("b2Contact", kB2ContactMethods, kB2ContactProperties),
    Callback("b2ContactFilter", kB2ContactFilterMethods),
    Callback("b2QueryCallback", kB2QueryCallbackMethods),
    Callback("b2RayCastCallback", kB2RayCastCallbackMethods),
    Plain("TextRenderHook", kTextRenderHookMethods),
    Plain("TextTextHook", kTextTextHookMethods),
    // 70
    Value("MouseEvent", 16, nullptr, nullptr, nullptr, kMouseEventMethods, nullptr, kMouseEventFields),
    Value("ControllerEvent", 20, nullptr, nullptr, nullptr, nullptr, nullptr, kControllerEventFields),
    Value("KeyEvent", 48, nullptr, nullptr, nullptr, nullptr, nullptr, kKeyEventFields),
    Plain("CorvantineListener", kCorvantineListenerMethods),
    Based("GameBehaviour", "Game", kGameBehaviourMethods, nullptr, &kGameBehaviourPrototype),
    Based("ObjectBehaviour", "Object", kObjectBehaviourMethods, kObjectBehaviourProperties,
          &kObjectBehaviourPrototype),
    Based("CharacterBehaviour", "Character", kCharacterBehaviourMethods, nullptr, &kCharacterBehaviourPrototype),
    Based("SceneBehaviour", "Scene", kSceneBehaviourMethods, nullptr, &kSceneBehaviourPrototype),
    Based("ButtonBehaviour", "Button", kButtonBehaviourMethods, nullptr, &kButtonBehaviourPrototype),
    Based("InterfaceBehaviour", "Interface", kInterfaceBehaviourMethods, nullptr, &kInterfaceBehaviourPrototype),
    // 80
    Based("AudioSource", "AudioSource", kAudioSourceMethods, nullptr, &kAudioSourcePrototype),
    Based("EditorPlugin", "object", kEditorPluginMethods, nullptr, &kEditorPluginPrototype),
    Plain("Editor", kEditorMethods),
    Plain("Player", kPlayerMethods),
    Value("APConfigLink", 40, &APConfigLinkDestroy, nullptr, &APConfigLinkAssignValue, kAPConfigLinkMethods, nullptr,
          kAPConfigLinkFields),
    Value("APConfigIntegers", 48, &APConfigIntegersDestroy, nullptr, &APConfigIntegersAssignValue,
          kAPConfigIntegersMethods, nullptr, kAPConfigIntegersFields),
    Value("APConfigInteger", 56, &APConfigIntegerDestroy, nullptr, &APConfigIntegerAssignValue,
          kAPConfigIntegerMethods, nullptr, kAPConfigIntegerFields),
    Value("APConfigLinkP", 40, &APConfigLinkPDestroy, nullptr, &APConfigLinkPAssignValue, kAPConfigLinkPMethods,
          nullptr, kAPConfigLinkPFields),
    Value("APConfigLinkS", 48, &APConfigLinkSDestroy, nullptr, &APConfigLinkSAssignValue, kAPConfigLinkSMethods,
          nullptr, kAPConfigLinkSFields),
    [] {
      NativeClassDesc desc = Based("ActionPartConfig", "object", kActionPartConfigMethods);
      desc.fields = kActionPartConfigFields;
      return desc;
    }(),
}};

}  // namespace

std::span<const NativeClassDesc, kNativeClassCount> NativeClassTable() { return kClasses; }
std::span<const NativeEnumDesc, kNativeEnumCount> NativeEnumTable() { return kEnums; }
std::span<const NativePrimitiveName, kNativePrimitiveCount> NativePrimitiveNames() { return kPrimitives; }

int32_t NativeClassIndex(const char* name) {
  if (!name) return -1;
  for (size_t i = 0; i < kClasses.size(); ++i) {
    if (std::strcmp(kClasses[i].name, name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

size_t CountMethods(const NativeBinding* list) {
  size_t count = 0;
  while (list && list[count].name) ++count;
  return count;
}
size_t CountProperties(const NativeProperty* list) {
  size_t count = 0;
  while (list && list[count].name) ++count;
  return count;
}
size_t CountFields(const NativeField* list) {
  size_t count = 0;
  while (list && list[count].name) ++count;
  return count;
}
size_t CountParams(const NativeParam* list) {
  size_t count = 0;
  while (list && list[count].name) ++count;
  return count;
}
