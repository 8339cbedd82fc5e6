// The class table, the enum tables and the primitive names (see the header).

#include "nemra/runtime/bindings/NativeTables.h"

#include <cstring>
#include <string_view>

#include "data/schema/SchemaValues.h"
#include "nemra/runtime/bindings/BindingLists.h"
#include "nemra/runtime/bindings/RuntimeClasses.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

namespace {

// [SECTION] Primitive names
constexpr std::array<NativePrimitiveName, kNativePrimitiveCount> kPrimitives = {{
    {"void", 0}, {"any", 3}, {"int", 5}, {"string", 11}, {"char", 6}, {"bool", 4}, {"float", 7}, {"double", 8},
    {"long", 9}, {"Array", 14}, {"Func", 18}, {"MemFuncPtr", 17}, {"FuncPtr", 16}, {"range", 19}, {"byte", 22},
    {"IntPtr", 21},
}};

// [SECTION] Enums
constexpr NativeEnumValue kBodyTypes[] = {{"StaticBody", 0}, {"KinematicBody", 1}, {"DynamicBody", 2}, {}};
// The empty last entry has a null name and ends the list. NativeEnumDesc stores no count, so a new
// value has to go before it. The numbers are Box2D's own joint type numbers, which is why they are
// written out and not left to position.
constexpr NativeEnumValue kJointTypes[] = {
    {"Unknown", 0}, {"Revolute", 1}, {"Prismatic", 2}, {"Distance", 3}, {"Pulley", 4}, {"Mouse", 5}, {"Gear", 6},
    {"Wheel", 7},   {"Weld", 8},     {"Friction", 9},  {"Rope", 10},    {"Motor", 11}, {}};
// Numbered as in Box2D's shape type enum, so a value read from a shape can be compared with these
// names directly.
constexpr NativeEnumValue kShapeTypes[] = {{"Circle", 0}, {"Edge", 1}, {"Poly", 2}, {"Chain", 3}, {}};
constexpr NativeEnumValue kAlignments[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}, {}};
// Not interchangeable with CreateEventType below, although several names occur in both: WheelUp is
// 6 here and 7 there, WheelDown is 7 here and 6 there, and ControllerAxis is 13 here and 14 there.
constexpr NativeEnumValue kEventTypes[] = {
    {"MouseOver", 0},       {"MouseOut", 1},       {"MouseMove", 2},      {"MouseDown", 3},
    {"MouseUp", 4},         {"MouseDouble", 5},    {"WheelUp", 6},        {"WheelDown", 7},
    {"KeyChar", 8},         {"KeyDown", 9},        {"KeyUp", 10},         {"ControllerDown", 11},
    {"ControllerUp", 12},   {"ControllerAxis", 13}, {"TouchDown", 14},    {"TouchUp", 15},
    {"TouchMove", 16},      {"MultiGesture", 17},  {"DollarGesture", 18}, {"TextInput", 19},
    {"ControllerConnected", 20}, {"ControllerDisconnected", 21}, {}};
// A separate numbering from EventType: mouse buttons have one entry per button and direction here,
// so a number from one enum means something else in the other.
constexpr NativeEnumValue kCreateEventTypes[] = {
    {"LButtonDown", 0},    {"LButtonUp", 1},          {"MButtonDown", 2},  {"MButtonUp", 3},
    {"RButtonDown", 4},    {"RButtonUp", 5},          {"WheelDown", 6},    {"WheelUp", 7},
    {"AxisMouseMove", 8},  {"AxisCharacterMove", 9},  {"KeyboardDown", 10}, {"KeyboardUp", 11},
    {"ControllerKeyDown", 12}, {"ControllerKeyUp", 13}, {"ControllerAxis", 14}, {}};
// Each value is a single bit, so a sum identifies one combination: Ctrl with Shift is 2 + 4 = 6. A
// further modifier would need the next free bit, 8, not the next number, 5.
constexpr NativeEnumValue kKeyMods[] = {{"Alt", 1}, {"Ctrl", 2}, {"Shift", 4}, {}};

// ActionCommand: the game schema's named command numbers, in order.
using TCommandNames = TSchemaValues<TActionCommand>;
constexpr size_t kCommandCount = std::size(TCommandNames::kNames);
// Pins the size of the schema's list. Adding or removing a command there stops the build here, so
// the script-visible enum cannot change unnoticed; the number has to be updated together with the
// schema.
static_assert(kCommandCount == 122);
// Builds the list at compile time from the schema's names, so the commands are not typed in twice.
// The array has one element more than there are commands, 123 for 122.
constexpr std::array<NativeEnumValue, kCommandCount + 1> MakeCommands() {
  std::array<NativeEnumValue, kCommandCount + 1> values{};
  // Stops before the extra element at index 122. That one keeps the null name from the value
  // initialization above and so serves as the terminator.
  for (size_t i = 0; i < kCommandCount; ++i) {
    // The number comes from the schema entry and not from the index, so gaps or a different order
    // in the schema carry over correctly. The name is the schema's pointer, not a copy of the
    // text.
    values[i] = {TCommandNames::kNames[i].name, static_cast<int64_t>(TCommandNames::kNames[i].value), 0};
  }
  return values;
}
// Has static storage, which lets the enum table below hold its data() pointer as a constant.
constexpr auto kCommands = MakeCommands();

// The array size is fixed by kNativeEnumCount. A ninth entry does not compile, but with one too
// few the last record would silently be empty with a null name, so the constant and the list must
// change together. The command list is a std::array, which does not convert to a pointer by
// itself, hence data().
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
// With C linkage the symbol carries the name alone, not the parameter types. If a definition's
// signature changes, the linker will not notice a stale declaration here, so both have to be
// edited together. Helpers declared with void pointers fit the descriptor's function pointers as
// they are; those declared with ScriptArg need the Untyped adapters.
void WStringDestroy(ScriptArg<kTypeWString> value);
void WStringCloneInto(void* storage, const void* source);
void WStringAssignValue(ScriptArg<kTypeRefWString> target, ScriptArg<kTypeWString> source);
void Vec2AssignValue(void* target, const void* source);
void Vec3AssignValue(void* target, const void* source);
void Vec4AssignValue(void* target, const void* source);
void PathDestroy(ScriptArg<kTypePath> value);
void PathCloneInto(ScriptArg<kTypePath> storage, ScriptArg<kTypePath> source);
void PathAssignValue(ScriptArg<kTypeRefPath> target, ScriptArg<kTypePath> source);
void PointCloneInto(void* storage, const void* source);
void PointAssignValue(void* target, const void* source);
void ColorCloneInto(void* storage, const void* source);
void ColorAssignValue(void* target, const void* source);
void SpriteDestroy(void* value);
void SpriteCloneInto(ScriptArg<kTypeSprite> storage, ScriptArg<kTypeSprite> source);
void SpriteAssignValue(ScriptArg<kTypeRefSprite> target, ScriptArg<kTypeSprite> source);
void RectCloneInto(void* storage, const void* source);
void RectAssignValue(void* target, const void* source);
void TextDestroy(void* value);
void TextCloneInto(ScriptArg<kTypeText> storage, ScriptArg<kTypeText> source);
void TextAssignValue(ScriptArg<kTypeRefText> target, ScriptArg<kTypeText> source);
void APConfigLinkDestroy(ScriptArg<kTypeAPConfigLink> value);
void APConfigLinkCloneInto(void* storage, const void* source);
// The target has the class's own type code here, whereas the assign helpers of wstring, path,
// sprite and text take a Ref type as target. The other APConfig helpers follow the same form.
void APConfigLinkAssignValue(ScriptArg<kTypeAPConfigLink> target, ScriptArg<kTypeAPConfigLink> source);
void APConfigIntegersDestroy(ScriptArg<kTypeAPConfigIntegers> value);
void APConfigIntegersCloneInto(void* storage, const void* source);
void APConfigIntegersAssignValue(ScriptArg<kTypeAPConfigIntegers> target, ScriptArg<kTypeAPConfigIntegers> source);
void APConfigIntegerDestroy(ScriptArg<kTypeAPConfigInteger> value);
void APConfigIntegerCloneInto(void* storage, const void* source);
void APConfigIntegerAssignValue(ScriptArg<kTypeAPConfigInteger> target, ScriptArg<kTypeAPConfigInteger> source);
void APConfigLinkPDestroy(ScriptArg<kTypeAPConfigLinkP> value);
void APConfigLinkPCloneInto(void* storage, const void* source);
void APConfigLinkPAssignValue(ScriptArg<kTypeAPConfigLinkP> target, ScriptArg<kTypeAPConfigLinkP> source);
void APConfigLinkSDestroy(ScriptArg<kTypeAPConfigLinkS> value);
void APConfigLinkSCloneInto(void* storage, const void* source);
void APConfigLinkSAssignValue(ScriptArg<kTypeAPConfigLinkS> target, ScriptArg<kTypeAPConfigLinkS> source);
}

// [SECTION] The runtime's classes
constexpr NativeClassDesc kStringClass = PlainClass("string", kStringMethods, kStringProperties);
// Destroy and assign are typed for the records, so they pass through adapters that have exactly
// the descriptor's signature and forward the pointers unchanged. The clone helper is already
// untyped and is stored directly.
constexpr NativeClassDesc kWstringClass = ValueClass("wstring", 32, &UntypedDestroy<&WStringDestroy>, &WStringCloneInto, &UntypedAssign<&WStringAssignValue>, kWStringMethods, kWStringProperties);
constexpr NativeClassDesc kCharClass = PlainClass("char", kCharMethods, kCharProperties);
// A plain class leaves valueSize at 0 and has no destroy, clone or assign helper.
constexpr NativeClassDesc kIntClass = PlainClass("int", kIntMethods, kIntProperties);
constexpr NativeClassDesc kLongClass = PlainClass("long", kLongMethods, kLongProperties);
constexpr NativeClassDesc kFloatClass = PlainClass("float", kFloatMethods, kFloatProperties);
// The property list is left out and stays null, which CountProperties treats as zero entries.
constexpr NativeClassDesc kDoubleClass = PlainClass("double", kDoubleMethods);
constexpr NativeClassDesc kBoolClass = PlainClass("bool", kBoolMethods);
constexpr NativeClassDesc kMathClass = PlainClass("Math", kMathMethods, kMathProperties);
// 36 bytes are 3 x 3 elements of four bytes; mat4 below has 4 x 4 of them, 64 bytes. The three
// nulls are destroy, clone and assign, in that order.
constexpr NativeClassDesc kMat3Class = ValueClass("mat3", 36, nullptr, nullptr, nullptr, kMat3Methods);
constexpr NativeClassDesc kMat4Class = ValueClass("mat4", 64, nullptr, nullptr, nullptr, kMat4Methods);
// Sizes grow by four bytes per component: 8, 12 and 16 for vec2, vec3 and vec4. These classes
// supply an assign helper but neither destroy nor clone.
constexpr NativeClassDesc kVec2Class = ValueClass("vec2", 8, nullptr, nullptr, &Vec2AssignValue, kVec2Methods, kVec2Properties, kVec2Fields);
constexpr NativeClassDesc kVec3Class = ValueClass("vec3", 12, nullptr, nullptr, &Vec3AssignValue, kVec3Methods, kVec3Properties, kVec3Fields);
constexpr NativeClassDesc kVec4Class = ValueClass("vec4", 16, nullptr, nullptr, &Vec4AssignValue, kVec4Methods, kVec4Properties, kVec4Fields);
constexpr NativeClassDesc kPathClass = ValueClass("path", 32, &UntypedDestroy<&PathDestroy>, &UntypedClone<&PathCloneInto>, &UntypedAssign<&PathAssignValue>, kPathMethods);
// Arguments are positional, so the null after the methods stands for the absent property list.
// Without it the fields would land in the property parameter and fail to compile.
constexpr NativeClassDesc kPointClass = ValueClass("point", 8, nullptr, &PointCloneInto, &PointAssignValue, kPointMethods, nullptr, kPointFields);
constexpr NativeClassDesc kColorClass = ValueClass("Color", 16, nullptr, &ColorCloneInto, &ColorAssignValue, kColorMethods, kColorProperties, kColorFields);
// Has fields but is built as a plain class, so its valueSize is 0 and code that reads the
// descriptor cannot take the size of a range from it.
constexpr NativeClassDesc kRangeClass = PlainClass("range", kRangeMethods, kRangeProperties, kRangeFields);
// The reverse of wstring's mix: destroy is declared untyped and used directly, while clone and
// assign are typed and need adapters.
constexpr NativeClassDesc kSpriteClass = ValueClass("sprite", 64, &SpriteDestroy, &UntypedClone<&SpriteCloneInto>, &UntypedAssign<&SpriteAssignValue>, kSpriteMethods);
constexpr NativeClassDesc kRectClass = ValueClass("rect", 16, nullptr, &RectCloneInto, &RectAssignValue, kRectMethods, nullptr, kRectFields);
constexpr NativeClassDesc kTextClass = ValueClass("text", 40, &TextDestroy, &UntypedClone<&TextCloneInto>, &UntypedAssign<&TextAssignValue>, kTextMethods);
// The base is given by name and not by pointer, so the compiler does not check it: a misspelled
// base name still builds.
constexpr NativeClassDesc kRegexClass = BasedClass("Regex", "object", kRegexMethods);
constexpr NativeClassDesc kDateTimeClass = ValueClass("DateTime", 48, nullptr, nullptr, nullptr, kDateTimeMethods, kDateTimeProperties);
constexpr NativeClassDesc kDirectoryClass = PlainClass("Directory", kDirectoryMethods);
constexpr NativeClassDesc kFileClass = BasedClass("File", "object", kFileMethods, kFileProperties);
constexpr NativeClassDesc kShaderClass = PlainClass("Shader", kShaderMethods);
constexpr NativeClassDesc kFramebufferClass = BasedClass("Framebuffer", "object", kFramebufferMethods);
constexpr NativeClassDesc kBufferClass = BasedClass("Buffer", "object", kBufferMethods);
constexpr NativeClassDesc kTweenClass = PlainClass("Tween", kTweenMethods);
constexpr NativeClassDesc kPictureClass = BasedClass("Picture", "object", kPictureMethods, kPictureProperties);
constexpr NativeClassDesc kJsonDocumentClass = BasedClass("JsonDocument", "object", kJsonDocumentMethods);
// BasedClass has no default for the method list, so the null must be written out. CountMethods
// returns 0 for it.
constexpr NativeClassDesc kJsonObjectClass = BasedClass("JsonObject", "object", nullptr);
constexpr NativeClassDesc kJsonClass = PlainClass("Json", kJsonMethods);
constexpr NativeClassDesc kDynLibClass = BasedClass("DynLib", "object", kDynLibMethods);
constexpr NativeClassDesc kTextRenderHookClass = PlainClass("TextRenderHook", kTextRenderHookMethods);
constexpr NativeClassDesc kTextTextHookClass = PlainClass("TextTextHook", kTextTextHookMethods);
constexpr NativeClassDesc kMouseEventClass = ValueClass("MouseEvent", 16, nullptr, nullptr, nullptr, kMouseEventMethods, nullptr, kMouseEventFields);
// Fields alone: the five nulls are the three helpers, the methods and the properties.
constexpr NativeClassDesc kControllerEventClass = ValueClass("ControllerEvent", 20, nullptr, nullptr, nullptr, nullptr, nullptr, kControllerEventFields);
constexpr NativeClassDesc kKeyEventClass = ValueClass("KeyEvent", 48, nullptr, nullptr, nullptr, nullptr, nullptr, kKeyEventFields);
constexpr NativeClassDesc kCorvantineListenerClass = PlainClass("CorvantineListener", kCorvantineListenerMethods);
// The null fills the property position so that the prototype reaches its own parameter. The
// descriptor keeps only the prototype's address.
constexpr NativeClassDesc kGameBehaviourClass = BasedClass("GameBehaviour", "Game", kGameBehaviourMethods, nullptr, &kGameBehaviourPrototype);
constexpr NativeClassDesc kCharacterBehaviourClass = BasedClass("CharacterBehaviour", "Character", kCharacterBehaviourMethods, nullptr, &kCharacterBehaviourPrototype);
constexpr NativeClassDesc kSceneBehaviourClass = BasedClass("SceneBehaviour", "Scene", kSceneBehaviourMethods, nullptr, &kSceneBehaviourPrototype);
constexpr NativeClassDesc kButtonBehaviourClass = BasedClass("ButtonBehaviour", "Button", kButtonBehaviourMethods, nullptr, &kButtonBehaviourPrototype);
constexpr NativeClassDesc kInterfaceBehaviourClass = BasedClass("InterfaceBehaviour", "Interface", kInterfaceBehaviourMethods, nullptr, &kInterfaceBehaviourPrototype);
constexpr NativeClassDesc kAudioSourceClass = BasedClass("AudioSource", "AudioSource", kAudioSourceMethods, nullptr, &kAudioSourcePrototype);
constexpr NativeClassDesc kEditorPluginClass = BasedClass("EditorPlugin", "object", kEditorPluginMethods, nullptr, &kEditorPluginPrototype);
constexpr NativeClassDesc kAPConfigLinkClass = ValueClass("APConfigLink", 40, &UntypedDestroy<&APConfigLinkDestroy>, &APConfigLinkCloneInto, &UntypedAssign<&APConfigLinkAssignValue>, kAPConfigLinkMethods, nullptr,
          kAPConfigLinkFields);
constexpr NativeClassDesc kAPConfigIntegersClass = ValueClass("APConfigIntegers", 48, &UntypedDestroy<&APConfigIntegersDestroy>, &APConfigIntegersCloneInto, &UntypedAssign<&APConfigIntegersAssignValue>,
          kAPConfigIntegersMethods, nullptr, kAPConfigIntegersFields);
constexpr NativeClassDesc kAPConfigIntegerClass = ValueClass("APConfigInteger", 56, &UntypedDestroy<&APConfigIntegerDestroy>, &APConfigIntegerCloneInto, &UntypedAssign<&APConfigIntegerAssignValue>,
          kAPConfigIntegerMethods, nullptr, kAPConfigIntegerFields);
constexpr NativeClassDesc kAPConfigLinkPClass = ValueClass("APConfigLinkP", 40, &UntypedDestroy<&APConfigLinkPDestroy>, &APConfigLinkPCloneInto, &UntypedAssign<&APConfigLinkPAssignValue>, kAPConfigLinkPMethods,
          nullptr, kAPConfigLinkPFields);
constexpr NativeClassDesc kAPConfigLinkSClass = ValueClass("APConfigLinkS", 48, &UntypedDestroy<&APConfigLinkSDestroy>, &APConfigLinkSCloneInto, &UntypedAssign<&APConfigLinkSAssignValue>, kAPConfigLinkSMethods,
          nullptr, kAPConfigLinkSFields);
// BasedClass takes no field list, so the descriptor is made first and its fields are set
// afterwards. The lambda runs during compilation, which keeps the result a constant like its
// neighbours.
constexpr NativeClassDesc kActionPartConfigClass = [] {
      NativeClassDesc desc = BasedClass("ActionPartConfig", "object", kActionPartConfigMethods);
      desc.fields = kActionPartConfigFields;
      return desc;
    }();

namespace {
// A descriptor becomes reachable through RuntimeNativeClasses and FindRuntimeClass only by being
// listed here; defining it above is not enough. The order is the table order that callers see.
// There are 53 entries, while kNativeClassCount, 90, also covers the engine's classes, so adding
// one here affects that total too.
constexpr const NativeClassDesc* kRuntimeClasses[] = {
    &kStringClass,
    &kWstringClass,
    &kCharClass,
    &kIntClass,
    &kLongClass,
    &kFloatClass,
    &kDoubleClass,
    &kBoolClass,
    &kMathClass,
    &kMat3Class,
    &kMat4Class,
    &kVec2Class,
    &kVec3Class,
    &kVec4Class,
    &kPathClass,
    &kPointClass,
    &kColorClass,
    &kRangeClass,
    &kSpriteClass,
    &kRectClass,
    &kTextClass,
    &kRegexClass,
    &kDateTimeClass,
    &kDirectoryClass,
    &kFileClass,
    &kShaderClass,
    &kFramebufferClass,
    &kBufferClass,
    &kTweenClass,
    &kPictureClass,
    &kJsonDocumentClass,
    &kJsonObjectClass,
    &kJsonClass,
    &kDynLibClass,
    &kTextRenderHookClass,
    &kTextTextHookClass,
    &kMouseEventClass,
    &kControllerEventClass,
    &kKeyEventClass,
    &kCorvantineListenerClass,
    &kGameBehaviourClass,
    &kCharacterBehaviourClass,
    &kSceneBehaviourClass,
    &kButtonBehaviourClass,
    &kInterfaceBehaviourClass,
    &kAudioSourceClass,
    &kEditorPluginClass,
    &kAPConfigLinkClass,
    &kAPConfigIntegersClass,
    &kAPConfigIntegerClass,
    &kAPConfigLinkPClass,
    &kAPConfigLinkSClass,
    &kActionPartConfigClass,
};
}  // namespace

// A view of static constants, so it stays valid for the whole run and nothing is copied. The count
// is part of the span's type.
std::span<const NativeEnumDesc, kNativeEnumCount> NativeEnumTable() { return kEnums; }
// The kinds do not follow the position: "byte" is 22 and comes before "IntPtr", 21. Take the kind
// from the record, never from the index.
std::span<const NativePrimitiveName, kNativePrimitiveCount> NativePrimitiveNames() { return kPrimitives; }

std::span<const NativeClassDesc* const> RuntimeNativeClasses() { return kRuntimeClasses; }

// A linear search through the runtime's own classes; engine classes are not found here. The match
// is exact and case-sensitive: "string" gives kStringClass, "String" gives null.
const NativeClassDesc* FindRuntimeClass(std::string_view name) {
  for (const NativeClassDesc* desc : kRuntimeClasses) {
    // Compares the characters, not the pointers, because name is a string_view. The descriptor's
    // name is read up to its terminating zero, so a listed class must not have a null name. If two
    // classes shared a name, the earlier one would win.
    if (name == desc->name) return desc;
  }
  return nullptr;
}

// Counts up to the first null name. The list pointer is tested first, so a null list counts as 0.
// A list without its empty last entry would be read past its end.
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
// Each record type has its own counter because the step from one entry to the next is the size of
// that record.
size_t CountFields(const NativeField* list) {
  size_t count = 0;
  while (list && list[count].name) ++count;
  return count;
}
// Works for a binding without parameters, whose params is null: the result is 0. Two named
// parameters followed by the empty entry give 2; the terminator is not counted.
size_t CountParams(const NativeParam* list) {
  size_t count = 0;
  while (list && list[count].name) ++count;
  return count;
}
