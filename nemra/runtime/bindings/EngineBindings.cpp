// The records of the engine-object classes, the event values and text
// hooks, the editor and player registrations and the action-part
// configuration values. The engine-facing natives live in the engine API
// (nemra/engine/) and enter themselves through the override table; the
// configuration values, the configuration object of a custom action part
// and the empty MouseEvent members are here.

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/bindings/BindingSupport.h"
#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/library/NativeObjects.h"

// [SECTION] Action-part configuration values
// The layouts of the five values; the Options arrays are referenced, not
// owned.
struct NrAPConfigLink {
  char text[32];
  uint8_t use;
  int32_t control;
};
struct NrAPConfigIntegers {
  int32_t use;
  uint8_t useInt3;
  alignas(8) char pointLabel[32];
  int32_t pointDialog;
};
struct NrAPConfigInteger {
  char text[32];
  int32_t control, min, max, val;
  void* options;
};
struct NrAPConfigLinkP {
  char text[32];
  uint8_t use;
  int32_t filter;
};
struct NrAPConfigLinkS {
  char text[32];
  int32_t use;
  void* options;
};
static_assert(sizeof(NrAPConfigLink) == 40 && offsetof(NrAPConfigLink, use) == 32 &&
              offsetof(NrAPConfigLink, control) == 36);
static_assert(sizeof(NrAPConfigIntegers) == 48 && offsetof(NrAPConfigIntegers, useInt3) == 4 &&
              offsetof(NrAPConfigIntegers, pointLabel) == 8 && offsetof(NrAPConfigIntegers, pointDialog) == 40);
static_assert(sizeof(NrAPConfigInteger) == 56 && offsetof(NrAPConfigInteger, control) == 32 &&
              offsetof(NrAPConfigInteger, val) == 44 && offsetof(NrAPConfigInteger, options) == 48);
static_assert(sizeof(NrAPConfigLinkP) == 40 && offsetof(NrAPConfigLinkP, filter) == 36);
static_assert(sizeof(NrAPConfigLinkS) == 48 && offsetof(NrAPConfigLinkS, use) == 32 &&
              offsetof(NrAPConfigLinkS, options) == 40);

// The configuration of a custom action part (the script class
// ActionPartConfig): the header, then the settings an editor plug-in fills;
// the second link, the second and third integer and the last two arrays are
// not visible to scripts. The object owns its texts and one reference to
// each of its seven string arrays.
struct NrActionPartConfig {
  NrObjectHeader header;
  uint8_t isIf;
  alignas(8) char group[32];
  NrAPConfigLink link1, link2;
  NrAPConfigIntegers integers;
  NrAPConfigInteger integer1, integer2, integer3;
  NrAPConfigLinkP path;
  NrAPConfigLinkS string;
  void* link1Filter;
  void* moreArrays[2];
};
static_assert(offsetof(NrActionPartConfig, isIf) == 16 && offsetof(NrActionPartConfig, group) == 24 &&
              offsetof(NrActionPartConfig, link1) == 56 && offsetof(NrActionPartConfig, integers) == 136 &&
              offsetof(NrActionPartConfig, integer1) == 184 && offsetof(NrActionPartConfig, path) == 352 &&
              offsetof(NrActionPartConfig, string) == 392 && offsetof(NrActionPartConfig, link1Filter) == 440 &&
              sizeof(NrActionPartConfig) == 464);

namespace {
// Every text of the configuration, and every array it holds.
template <class F>
void ForEachConfigText(NrActionPartConfig& config, F&& f) {
  for (char* text : {config.group, config.link1.text, config.link2.text, config.integers.pointLabel,
                     config.integer1.text, config.integer2.text, config.integer3.text, config.path.text,
                     config.string.text}) {
    f(text);
  }
}
template <class F>
void ForEachConfigArray(NrActionPartConfig& config, F&& f) {
  for (void** array : {&config.integer1.options, &config.integer2.options, &config.integer3.options,
                       &config.string.options, &config.link1Filter, &config.moreArrays[0], &config.moreArrays[1]}) {
    f(array);
  }
}

void DestroyActionPartConfig(void* object, int32_t flag) {
  auto& config = *static_cast<NrActionPartConfig*>(object);
  ForEachConfigArray(config, [](void** array) {
    void* held = *array;
    *array = nullptr;
    if (held) ReleaseStrongRef(held);
  });
  ForEachConfigText(config, [](char* text) { StringCleanUp(text); });
  if (flag & kDestroyFreeMemory) FreeScriptMemory(object);
}

// Everything 0, the texts empty.
template <class T>
T* MakeConfig(void* storage, std::initializer_list<size_t> texts) {
  std::memset(storage, 0, sizeof(T));
  for (size_t offset : texts) StringInit(static_cast<char*>(storage) + offset);
  return static_cast<T*>(storage);
}
// b's members copied over a's; the texts as strings, the rest as bytes.
template <class T>
void AssignConfig(void* a, const void* b, std::initializer_list<size_t> texts) {
  if (a == b || !a || !b) return;
  char* target = static_cast<char*>(a);
  const char* source = static_cast<const char*>(b);
  size_t at = 0;
  for (size_t offset : texts) {
    std::memcpy(target + at, source + at, offset - at);
    StringAssign(target + offset, source + offset);
    at = offset + kScriptStringSize;
  }
  std::memcpy(target + at, source + at, sizeof(T) - at);
}
void ReleaseConfigText(void* a, size_t offset) {
  if (a) StringCleanUp(static_cast<char*>(a) + offset);
}
}  // namespace

extern "C" {
void APConfigLinkInit(void* result) { MakeConfig<NrAPConfigLink>(result, {0}); }
void APConfigLinkAssignValue(void* a, const void* b) { AssignConfig<NrAPConfigLink>(a, b, {0}); }
void APConfigLinkDestroy(void* a) { ReleaseConfigText(a, 0); }
void APConfigIntegersInit(void* result) { MakeConfig<NrAPConfigIntegers>(result, {8}); }
void APConfigIntegersAssignValue(void* a, const void* b) { AssignConfig<NrAPConfigIntegers>(a, b, {8}); }
void APConfigIntegersDestroy(void* a) { ReleaseConfigText(a, 8); }
void APConfigIntegerInit(void* result) { MakeConfig<NrAPConfigInteger>(result, {0}); }
void APConfigIntegerAssignValue(void* a, const void* b) { AssignConfig<NrAPConfigInteger>(a, b, {0}); }
void APConfigIntegerDestroy(void* a) { ReleaseConfigText(a, 0); }
void APConfigLinkPInit(void* result) { MakeConfig<NrAPConfigLinkP>(result, {0}); }
void APConfigLinkPAssignValue(void* a, const void* b) { AssignConfig<NrAPConfigLinkP>(a, b, {0}); }
void APConfigLinkPDestroy(void* a) { ReleaseConfigText(a, 0); }
void APConfigLinkSInit(void* result) { MakeConfig<NrAPConfigLinkS>(result, {0}); }
void APConfigLinkSAssignValue(void* a, const void* b) { AssignConfig<NrAPConfigLinkS>(a, b, {0}); }
void APConfigLinkSDestroy(void* a) { ReleaseConfigText(a, 0); }

// A new configuration: every text empty, every number and flag 0, every
// array null; the caller holds its one reference.
void* ActionPartConfigInit() {
  static void* const table = MakeNativeTable(&DestroyActionPartConfig);
  auto* config = static_cast<NrActionPartConfig*>(NewNativeObject(table, sizeof(NrActionPartConfig)));
  ForEachConfigText(*config, [](char* text) { StringInit(text); });
  return config;
}

// MouseEvent's Capture and Skip do nothing.
void MouseEventCapture(void*) {}
void MouseEventSkip(void*) {}
}

namespace {
NR_PARAMS(kActionThis, {"this", kTypeAction});
NR_PARAMS(kAnimationThis, {"this", kTypeAnimation});
NR_PARAMS(kAnimationReversed, {"this", kTypeAnimation}, {"reversed", kTypeBool});
NR_PARAMS(kActiveAnimationThis, {"this", kTypeActiveAnimation});
NR_PARAMS(kFontDimension, {"this", kTypeFont}, {"s", kTypeString});
NR_PARAMS(kFontDraw, {"this", kTypeFont}, {"text", kTypeString}, {"pos", kTypePoint}, {"alpha", kTypeFloat});
NR_PARAMS(kObjectThis, {"this", kTypeObject});
NR_PARAMS(kObjectMovie, {"this", kTypeObject}, {"path", kTypePath}, {"additive", kTypeBool}, {"scale", kTypeFloat},
          {"offset", kTypePoint}, {"loop", kTypeBool});
NR_PARAMS(kCurveAt, {"this", kTypeCurve}, {"t", kTypeDouble});
NR_PARAMS(kDialogThis, {"this", kTypeDialog});
NR_PARAMS(kMovieOpen, {"file", kTypeString});
NR_PARAMS(kMovieThis, {"this", kTypeMovie});
NR_PARAMS(kMovieDraw, {"this", kTypeMovie}, {"x", kTypeFloat}, {"y", kTypeFloat}, {"w", kTypeFloat},
          {"h", kTypeFloat});
NR_PARAMS(kPartHook, {"command", kTypeActionCommand}, {"callback", kTypeActionPartHook});
NR_PARAMS(kMouseEventThis, {"this", kTypeMouseEvent});
NR_PARAMS(kTextRender, {"this", kTypeTextRenderHook}, {"text", kTypeActiveText}, {"strs", kTypeStringArray},
          {"widths", kTypeIntArray}, {"point", kTypePoint}, {"alignment", kTypeTextAlignment}, {"alpha", kTypeFloat});
NR_PARAMS(kTextText, {"this", kTypeTextTextHook}, {"text", kTypeActiveText});
NR_PARAMS(kOnEvent, {"this", kTypeCorvantineListener}, {"field", kTypeCorField}, {"ptr", kTypeCorObjPtr});
NR_PARAMS(kEditorMessage, {"title", kTypeString}, {"message", kTypeString});
NR_PARAMS(kEditorPart, {"name", kTypeString}, {"Action", kTypeActionPartConfig});
NR_PARAMS(kEditorTranslation, {"langid", kTypeInt}, {"name", kTypeString}, {"translation", kTypeString});
NR_PARAMS(kPlayerPart, {"name", kTypeString}, {"Action", kTypeRegisteredPart});
NR_PARAMS(kLinkAB, {"a", kTypeAPConfigLink}, {"b", kTypeAPConfigLink});
NR_PARAMS(kLinkA, {"a", kTypeAPConfigLink});
NR_PARAMS(kIntegersAB, {"a", kTypeAPConfigIntegers}, {"b", kTypeAPConfigIntegers});
NR_PARAMS(kIntegersA, {"a", kTypeAPConfigIntegers});
NR_PARAMS(kIntegerAB, {"a", kTypeAPConfigInteger}, {"b", kTypeAPConfigInteger});
NR_PARAMS(kIntegerA, {"a", kTypeAPConfigInteger});
NR_PARAMS(kLinkPAB, {"a", kTypeAPConfigLinkP}, {"b", kTypeAPConfigLinkP});
NR_PARAMS(kLinkPA, {"a", kTypeAPConfigLinkP});
NR_PARAMS(kLinkSAB, {"a", kTypeAPConfigLinkS}, {"b", kTypeAPConfigLinkS});
NR_PARAMS(kLinkSA, {"a", kTypeAPConfigLinkS});
}  // namespace

constexpr NativeBinding kActionMethods[] = {
    NR_MEMBER("Start", NR_TODO("Action.Start"), kTypeVoid, kActionThis),
    NR_MEMBER("Stop", NR_TODO("Action.Stop"), kTypeVoid, kActionThis),
    NR_MEMBER("GetActiveAction", NR_TODO("Action.GetActiveAction"), kTypeActiveAction, kActionThis),
    NR_END,
};
constexpr NativeProperty kActionProperties[] = {
    NR_OBJECT_PROPERTY("IsRunning", NR_TODO("Action.IsRunning"), NR_NONE, kTypeBool),
    NR_END,
};
constexpr NativeBinding kAnimationMethods[] = {
    NR_MEMBER("Start", NR_TODO("Animation.Start"), kTypeVoid, kAnimationThis),
    NR_MEMBER("Start", NR_TODO("Animation.Start"), kTypeVoid, kAnimationReversed),
    NR_MEMBER("Stop", NR_TODO("Animation.Stop"), kTypeVoid, kAnimationThis),
    NR_END,
};
constexpr NativeBinding kActiveAnimationMethods[] = {
    NR_MEMBER("GetSize", NR_TODO("ActiveAnimation.GetSize"), kTypePoint, kActiveAnimationThis),
    NR_MEMBER("GetInnerSize", NR_TODO("ActiveAnimation.GetInnerSize"), kTypeRect, kActiveAnimationThis),
    NR_MEMBER("GetCurrentSprite", NR_TODO("ActiveAnimation.GetCurrentSprite"), kTypeSprite, kActiveAnimationThis),
    NR_END,
};
constexpr NativeProperty kCharacterProperties[] = {
    NR_OBJECT_PROPERTY("TextPosition", NR_TODO("Character.TextPosition"), NR_NONE, kTypePoint),
    NR_OBJECT_PROPERTY("CurrentAnimation", NR_TODO("Character.CurrentAnimation"), NR_NONE, kTypeActiveAnimation),
    NR_END,
};
constexpr NativeBinding kFontMethods[] = {
    NR_MEMBER("Dimension", NR_TODO("Font.Dimension"), kTypePoint, kFontDimension),
    NR_MEMBER("Draw", NR_TODO("Font.Draw"), kTypeVoid, kFontDraw),
    NR_END,
};
constexpr NativeProperty kFontProperties[] = {
    NR_STATIC_PROPERTY("Current", NR_TODO("Font.Current"), NR_NONE, kTypeFont),
    NR_OBJECT_PROPERTY("LineHeight", NR_TODO("Font.LineHeight"), NR_NONE, kTypeInt),
    NR_END,
};
constexpr NativeBinding kObjectMethods[] = {
    NR_MEMBER("GetBody", NR_TODO("Object.GetBody"), kTypeB2Body, kObjectThis),
    NR_MEMBER("StartMovie", NR_TODO("Object.StartMovie"), kTypeVoid, kObjectMovie),
    NR_MEMBER("GetEntity", NR_TODO("Object.GetEntity"), kTypeInt, kObjectThis),
    NR_END,
};
constexpr NativeProperty kObjectProperties[] = {
    NR_OBJECT_PROPERTY("Movie", NR_TODO("Object.Movie"), NR_NONE, kTypeMovie),
    NR_END,
};
constexpr NativeProperty kSceneProperties[] = {
    NR_OBJECT_PROPERTY("ActiveObjects", NR_TODO("Scene.ActiveObjects"), NR_NONE, kTypeCorObjList),
    NR_END,
};
constexpr NativeBinding kCurveMethods[] = {
    NR_MEMBER("CurveAt", NR_TODO("Curve.CurveAt"), kTypePoint, kCurveAt),
    NR_MEMBER("CurveDirection", NR_TODO("Curve.CurveDirection"), kTypeDouble, kCurveAt),
    NR_MEMBER("CurveDerivate", NR_TODO("Curve.CurveDerivate"), kTypeVec2, kCurveAt),
    NR_END,
};
constexpr NativeBinding kDialogMethods[] = {
    NR_MEMBER("SelectOption", NR_TODO("Dialog.SelectOption"), kTypeVoid, kDialogThis),
    NR_END,
};
constexpr NativeProperty kDialogProperties[] = {
    NR_OBJECT_PROPERTY("CurrentOption", NR_TODO("Dialog.CurrentOption"), NR_TODO("Dialog.CurrentOption"), kTypeInt),
    NR_OBJECT_PROPERTY("ScrollPosition", NR_TODO("Dialog.ScrollPosition"), NR_TODO("Dialog.ScrollPosition"), kTypeInt),
    NR_OBJECT_PROPERTY("OptionCount", NR_TODO("Dialog.OptionCount"), NR_NONE, kTypeInt),
    NR_END,
};
constexpr NativeBinding kCorMethods[] = {
    NR_STATIC0("ExecuteObject", NR_TODO("Cor.ExecuteObject"), kTypeVoid),
    NR_END,
};
constexpr NativeBinding kMovieMethods[] = {
    NR_STATIC("Open", NR_TODO("Movie.Open"), kTypeMovie, kMovieOpen),
    NR_MEMBER("Draw", NR_TODO("Movie.Draw"), kTypeBool, kMovieThis),
    NR_MEMBER("Draw", NR_TODO("Movie.Draw"), kTypeBool, kMovieDraw),
    NR_MEMBER("Pause", NR_TODO("Movie.Pause"), kTypeVoid, kMovieThis),
    NR_MEMBER("Resume", NR_TODO("Movie.Resume"), kTypeVoid, kMovieThis),
    NR_MEMBER("Finish", NR_TODO("Movie.Finish"), kTypeVoid, kMovieThis),
    NR_END,
};
constexpr NativeProperty kMovieProperties[] = {
    NR_OBJECT_PROPERTY("Time", NR_TODO("Movie.Time"), NR_TODO("Movie.Time"), kTypeFloat),
    NR_OBJECT_PROPERTY("Duration", NR_TODO("Movie.Duration"), NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY("Loop", &MovieGetLoop, &MovieSetLoop, kTypeBool),
    NR_OBJECT_PROPERTY("Blend", &MovieGetBlend, &MovieSetBlend, kTypeBool),
    NR_OBJECT_PROPERTY("Color", &MovieGetColor, &MovieSetColor, kTypeColor),
    NR_OBJECT_PROPERTY("Callback", &MovieGetCallback, &MovieSetCallback, kTypeCallback),
    NR_END,
};
constexpr NativeBinding kSystemMethods[] = {
    NR_STATIC("RegisterActionPartHook", NR_TODO("System.RegisterActionPartHook"), kTypeVoid, kPartHook),
    NR_END,
};
constexpr NativeProperty kSystemProperties[] = {
    NR_STATIC_PROPERTY("CursorPos", NR_TODO("System.CursorPos"), NR_TODO("System.CursorPos"), kTypePoint),
    NR_END,
};

constexpr NativeBinding kMouseEventMethods[] = {
    NR_MEMBER("Capture", &MouseEventCapture, kTypeVoid, kMouseEventThis),
    NR_MEMBER("Skip", &MouseEventSkip, kTypeVoid, kMouseEventThis),
    NR_END,
};
constexpr NativeField kMouseEventFields[] = {
    {"Type", kTypeEventType, 0}, {"Position", kTypePoint, 4}, {"Button", kTypeInt, 12}, {}};
constexpr NativeField kControllerEventFields[] = {{"Type", kTypeEventType, 0}, {"Value", kTypeFloat, 4},
                                                  {"Axis", kTypeInt, 8},       {"Device", kTypeInt, 12},
                                                  {"Button", kTypeInt, 16},    {}};
constexpr NativeField kKeyEventFields[] = {
    {"Type", kTypeEventType, 0}, {"KeyCode", kTypeInt, 4}, {"Char", kTypeString, 8}, {"Mod", kTypeInt, 40}, {}};
constexpr NativeBinding kTextRenderHookMethods[] = {
    NR_VIRTUAL("TextRender", NR_TODO("TextRenderHook.TextRender"), kTypeBool, kTextRender),
    NR_END,
};
constexpr NativeBinding kTextTextHookMethods[] = {
    NR_VIRTUAL("TextText", NR_TODO("TextTextHook.TextText"), kTypeVoid, kTextText),
    NR_END,
};
constexpr NativeBinding kCorvantineListenerMethods[] = {
    NR_VIRTUAL("OnEvent", NR_TODO("CorvantineListener.OnEvent"), kTypeVoid, kOnEvent),
    NR_END,
};

constexpr NativeBinding kEditorMethods[] = {
    NR_STATIC("Message", NR_TODO("Editor.Message"), kTypeVoid, kEditorMessage),
    NR_STATIC("RegisterActionPart", NR_TODO("Editor.RegisterActionPart"), kTypeVoid, kEditorPart),
    NR_STATIC("Translation", NR_TODO("Editor.Translation"), kTypeVoid, kEditorTranslation),
    NR_END,
};
constexpr NativeBinding kPlayerMethods[] = {
    NR_STATIC("RegisterActionPart", NR_TODO("Player.RegisterActionPart"), kTypeVoid, kPlayerPart),
    NR_END,
};

#define NR_CONFIG_METHODS(cls, type, ab, a)                                   \
  constexpr NativeBinding k##cls##Methods[] = {                              \
      NR_STATIC0("Init", &cls##Init, type),                      \
      NR_STATIC("Assign", &cls##AssignValue, kTypeVoid, ab),     \
      NR_STATIC("CleanUp", &cls##Destroy, kTypeVoid, a),         \
      NR_END,                                                                \
  }
NR_CONFIG_METHODS(APConfigLink, kTypeAPConfigLink, kLinkAB, kLinkA);
NR_CONFIG_METHODS(APConfigIntegers, kTypeAPConfigIntegers, kIntegersAB, kIntegersA);
NR_CONFIG_METHODS(APConfigInteger, kTypeAPConfigInteger, kIntegerAB, kIntegerA);
NR_CONFIG_METHODS(APConfigLinkP, kTypeAPConfigLinkP, kLinkPAB, kLinkPA);
NR_CONFIG_METHODS(APConfigLinkS, kTypeAPConfigLinkS, kLinkSAB, kLinkSA);
#undef NR_CONFIG_METHODS

constexpr NativeField kAPConfigLinkFields[] = {
    {"Text", kTypeString, 0}, {"Use", kTypeBool, 32}, {"Control", kTypeInt, 36}, {}};
constexpr NativeField kAPConfigIntegersFields[] = {
    {"Use", kTypeInt, 0}, {"UseInt3", kTypeBool, 4}, {"PointLabel", kTypeString, 8}, {"PointDialog", kTypeInt, 40}, {}};
constexpr NativeField kAPConfigIntegerFields[] = {{"Text", kTypeString, 0}, {"Control", kTypeInt, 32},
                                                  {"Min", kTypeInt, 36},     {"Max", kTypeInt, 40},
                                                  {"Val", kTypeInt, 44},     {"Options", kTypeStringArray, 48},
                                                  {}};
constexpr NativeField kAPConfigLinkPFields[] = {
    {"Text", kTypeString, 0}, {"Use", kTypeBool, 32}, {"Filter", kTypeInt, 36}, {}};
constexpr NativeField kAPConfigLinkSFields[] = {
    {"Text", kTypeString, 0}, {"Use", kTypeInt, 32}, {"Options", kTypeStringArray, 40}, {}};

constexpr NativeBinding kActionPartConfigMethods[] = {
    NR_STATIC0("Init", &ActionPartConfigInit, kTypeActionPartConfig),
    NR_END,
};
constexpr NativeField kActionPartConfigFields[] = {
    {"IsIf", kTypeBool, 16},           {"Group", kTypeString, 24},          {"Link1", kTypeAPConfigLink, 56},
    {"Integers", kTypeAPConfigIntegers, 136}, {"Integer1", kTypeAPConfigInteger, 184}, {"Path", kTypeAPConfigLinkP, 352},
    {"String", kTypeAPConfigLinkS, 392}, {"Link1Filter", kTypeStringArray, 440}, {}};
