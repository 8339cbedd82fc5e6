// The records of the event values and text hooks, the engine listener and
// the action-part configuration values, with their natives: the values'
// constructors, assignments and clean-ups, the configuration object of a
// custom action part and the empty MouseEvent members. The interface
// members a script class implements are abstract. The engine objects'
// records stand beside their natives in nemra/engine/.

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "base/CompilerWarnings.h"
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
  // Storage for a script string, not a character buffer: it needs StringInit before use and
  // StringCleanUp at the end, and is copied with StringAssign.
  char text[32];
  uint8_t use;
  int32_t control;
};
struct NrAPConfigIntegers {
  // A whole int, unlike the one-byte use of the link values; the field record declares it as an
  // int accordingly.
  int32_t use;
  uint8_t useInt3;
  // The alignment moves the string to offset 8. A plain char array would follow useInt3 directly
  // at offset 5.
  alignas(8) char pointLabel[32];
  int32_t pointDialog;
};
struct NrAPConfigInteger {
  char text[32];
  int32_t control, min, max, val;
  // Assigning or cleaning up the value leaves the reference count of this array alone. Inside an
  // NrActionPartConfig the enclosing object releases it.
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
// The field records further down give their offsets as plain numbers, and these checks keep the
// structs in step with them. If a member moves, both places have to change.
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
  // Comes first so that a pointer to the configuration is also a pointer to its object header; the
  // script fields start behind it at offset 16.
  NrObjectHeader header;
  uint8_t isIf;
  alignas(8) char group[32];
  // link1 lies at 56 and link2 at 96, which brings integers to 136.
  NrAPConfigLink link1, link2;
  NrAPConfigIntegers integers;
  // The three lie at 184, 240 and 296, each 56 bytes long, so path follows at 352.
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
  // Creation and destruction both go through this list, so a text member added to the struct has
  // to be added here too, or it would be neither constructed nor cleaned up. The members scripts
  // can't see are included for the same reason.
  for (char* text : {config.group, config.link1.text, config.link2.text, config.integers.pointLabel,
                     config.integer1.text, config.integer2.text, config.integer3.text, config.path.text,
                     config.string.text}) {
    f(text);
  }
}
template <class F>
void ForEachConfigArray(NrActionPartConfig& config, F&& f) {
  // The callback gets the address of the member, not the array, so that it can clear the member.
  for (void** array : {&config.integer1.options, &config.integer2.options, &config.integer3.options,
                       &config.string.options, &config.link1Filter, &config.moreArrays[0], &config.moreArrays[1]}) {
    f(array);
  }
}

void DestroyActionPartConfig(void* object, int32_t flag) {
  auto& config = *static_cast<NrActionPartConfig*>(object);
  ForEachConfigArray(config, [](void** array) {
    // The member is cleared before the release, so code that runs during the release finds null
    // there and not an array that is going away.
    void* held = *array;
    *array = nullptr;
    if (held) ReleaseStrongRef(held);
  });
  ForEachConfigText(config, [](char* text) { StringCleanUp(text); });
  // Tested as a bit, so other flags may be set beside it. The arrays and texts are given up in
  // either case, and the memory goes last because both loops above still read it.
  if (flag & kDestroyFreeMemory) FreeScriptMemory(object);
}

// Everything 0, the texts empty.
template <class T>
T* MakeConfig(void* storage, std::initializer_list<size_t> texts) {
  // The storage may be raw, so it is zeroed completely, padding included, before the strings are
  // constructed at their offsets.
  std::memset(storage, 0, sizeof(T));
  for (size_t offset : texts) StringInit(static_cast<char*>(storage) + offset);
  return static_cast<T*>(storage);
}
// b's members copied over a's; the texts as strings, the rest as bytes.
template <class T>
void AssignConfig(void* a, const void* b, std::initializer_list<size_t> texts) {
  // Assigning a value to itself or with a null on either side changes nothing. The self test also
  // keeps memcpy from getting overlapping ranges.
  if (a == b || !a || !b) return;
  char* target = static_cast<char*>(a);
  const char* source = static_cast<const char*>(b);
  // The first byte not copied yet. The offsets have to be ascending, as offset - at is unsigned
  // and would wrap to a huge length. For NrAPConfigIntegers with {8}, bytes 0 to 7 are copied, the
  // string at 8 is assigned, at becomes 40, and the last 8 bytes follow after the loop.
  size_t at = 0;
  for (size_t offset : texts) {
    std::memcpy(target + at, source + at, offset - at);
    // The string can't be copied as bytes, as both values could then end up cleaning up the same
    // text. The target's string has to be constructed already.
    StringAssign(target + offset, source + offset);
    at = offset + kScriptStringSize;
  }
  // The tail includes the options pointer where the type has one; it is copied as it is, without a
  // new reference.
  std::memcpy(target + at, source + at, sizeof(T) - at);
}
// The text is the one thing these values own, so nothing else needs releasing.
void ReleaseConfigText(void* a, size_t offset) {
  if (a) StringCleanUp(static_cast<char*>(a) + offset);
}
}  // namespace

extern "C" {
void APConfigLinkInit(ScriptResult<kTypeAPConfigLink> result) { MakeConfig<NrAPConfigLink>(result, {0}); }
void APConfigLinkAssignValue(ScriptArg<kTypeAPConfigLink> a, ScriptArg<kTypeAPConfigLink> b) {
  AssignConfig<NrAPConfigLink>(a, b, {0});
}
void APConfigLinkDestroy(ScriptArg<kTypeAPConfigLink> a) { ReleaseConfigText(a, 0); }
// 8 is the offset of pointLabel, the one string of the five values that isn't at offset 0. Init,
// Assign and CleanUp all have to pass the same offset.
void APConfigIntegersInit(ScriptResult<kTypeAPConfigIntegers> result) { MakeConfig<NrAPConfigIntegers>(result, {8}); }
void APConfigIntegersAssignValue(ScriptArg<kTypeAPConfigIntegers> a, ScriptArg<kTypeAPConfigIntegers> b) {
  AssignConfig<NrAPConfigIntegers>(a, b, {8});
}
void APConfigIntegersDestroy(ScriptArg<kTypeAPConfigIntegers> a) { ReleaseConfigText(a, 8); }
void APConfigIntegerInit(ScriptResult<kTypeAPConfigInteger> result) { MakeConfig<NrAPConfigInteger>(result, {0}); }
void APConfigIntegerAssignValue(ScriptArg<kTypeAPConfigInteger> a, ScriptArg<kTypeAPConfigInteger> b) {
  AssignConfig<NrAPConfigInteger>(a, b, {0});
}
// The options array is left as it is, since the value holds no reference to it.
void APConfigIntegerDestroy(ScriptArg<kTypeAPConfigInteger> a) { ReleaseConfigText(a, 0); }
void APConfigLinkPInit(ScriptResult<kTypeAPConfigLinkP> result) { MakeConfig<NrAPConfigLinkP>(result, {0}); }
void APConfigLinkPAssignValue(ScriptArg<kTypeAPConfigLinkP> a, ScriptArg<kTypeAPConfigLinkP> b) {
  AssignConfig<NrAPConfigLinkP>(a, b, {0});
}
void APConfigLinkPDestroy(ScriptArg<kTypeAPConfigLinkP> a) { ReleaseConfigText(a, 0); }
void APConfigLinkSInit(ScriptResult<kTypeAPConfigLinkS> result) { MakeConfig<NrAPConfigLinkS>(result, {0}); }
void APConfigLinkSAssignValue(ScriptArg<kTypeAPConfigLinkS> a, ScriptArg<kTypeAPConfigLinkS> b) {
  AssignConfig<NrAPConfigLinkS>(a, b, {0});
}
void APConfigLinkSDestroy(ScriptArg<kTypeAPConfigLinkS> a) { ReleaseConfigText(a, 0); }

// A new configuration: every text empty, every number and flag 0, every
// array null; the caller holds its one reference.
CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
ScriptArg<kTypeActionPartConfig> ActionPartConfigInit() {
  // Built at the first call and shared by every configuration afterwards; it is how a released
  // object reaches DestroyActionPartConfig.
  static void* const table = MakeNativeTable(&DestroyActionPartConfig);
  auto* config = static_cast<NrActionPartConfig*>(NewNativeObject(table, sizeof(NrActionPartConfig)));
  // Constructs the same nine texts that the destructor cleans up, those of link2, integer2 and
  // integer3 among them.
  ForEachConfigText(*config, [](char* text) { StringInit(text); });
  return config;
}
CORV_IGNORE_C_LINKAGE_RETURN_END

// MouseEvent's Capture and Skip do nothing.
void MouseEventCapture(ScriptArg<kTypeMouseEvent>) {}
void MouseEventSkip(ScriptArg<kTypeMouseEvent>) {}
}

namespace {
// The first parameter is the receiver; the order of the others is the order in which a script's
// override gets them.
NR_PARAMS(kTextRender, {"this", kTypeTextRenderHook}, {"text", kTypeActiveText}, {"strs", kTypeStringArray},
          {"widths", kTypeIntArray}, {"point", kTypePoint}, {"alignment", kTypeTextAlignment}, {"alpha", kTypeFloat});
NR_PARAMS(kTextText, {"this", kTypeTextTextHook}, {"text", kTypeActiveText});
NR_PARAMS(kOnEvent, {"this", kTypeCorvantineListener}, {"field", kTypeCorField}, {"ptr", kTypeCorObjPtr});
}  // namespace


// Both are registered although they do nothing, so that script code calling them still finds the
// members.
constexpr NativeBinding kMouseEventMethods[] = {
    NR_MEMBER("Capture", &MouseEventCapture, "this"),
    NR_MEMBER("Skip", &MouseEventSkip, "this"),
    NR_END,
};
// Position takes the 8 bytes from 4 to 11, so Button follows at 12. The empty entry ends the list,
// here and in the other field lists.
constexpr NativeField kMouseEventFields[] = {
    {"Type", kTypeEventType, 0}, {"Position", kTypePoint, 4}, {"Button", kTypeInt, 12}, {}};
constexpr NativeField kControllerEventFields[] = {{"Type", kTypeEventType, 0}, {"Value", kTypeFloat, 4},
                                                  {"Axis", kTypeInt, 8},       {"Device", kTypeInt, 12},
                                                  {"Button", kTypeInt, 16},    {}};
// The string in Char takes 32 bytes from offset 8, which puts Mod at 40.
constexpr NativeField kKeyEventFields[] = {
    {"Type", kTypeEventType, 0}, {"KeyCode", kTypeInt, 4}, {"Char", kTypeString, 8}, {"Mod", kTypeInt, 40}, {}};
constexpr NativeBinding kTextRenderHookMethods[] = {
    NR_ABSTRACT("TextRender", kTypeBool, kTextRender),
    NR_END,
};
constexpr NativeBinding kTextTextHookMethods[] = {
    NR_ABSTRACT("TextText", kTypeVoid, kTextText),
    NR_END,
};
constexpr NativeBinding kCorvantineListenerMethods[] = {
    NR_ABSTRACT("OnEvent", kTypeVoid, kOnEvent),
    NR_END,
};


// Pastes the class name into the names of the list and the natives, so each class needs functions
// called exactly Init, AssignValue and Destroy after its name. APConfigLink yields
// kAPConfigLinkMethods with APConfigLinkInit, APConfigLinkAssignValue and APConfigLinkDestroy;
// scripts see them as Init, Assign and CleanUp.
#define NR_CONFIG_METHODS(cls)                                                                             \
  constexpr NativeBinding k##cls##Methods[] = {                                                            \
      NR_STATIC("Init", &cls##Init), NR_STATIC("Assign", &cls##AssignValue, "a", "b"),                     \
      NR_STATIC("CleanUp", &cls##Destroy, "a"), NR_END,                                                    \
  }
NR_CONFIG_METHODS(APConfigLink);
NR_CONFIG_METHODS(APConfigIntegers);
NR_CONFIG_METHODS(APConfigInteger);
NR_CONFIG_METHODS(APConfigLinkP);
NR_CONFIG_METHODS(APConfigLinkS);
#undef NR_CONFIG_METHODS

// Use is one byte at 32; three bytes of padding follow before the int at 36.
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
// Use ends at 36, but the pointer needs 8-byte alignment and so stands at 40.
constexpr NativeField kAPConfigLinkSFields[] = {
    {"Text", kTypeString, 0}, {"Use", kTypeInt, 32}, {"Options", kTypeStringArray, 40}, {}};

// Unlike the five values this is a reference-counted object, so it has no Assign or CleanUp: its
// end comes through the destructor in its dispatch table.
constexpr NativeBinding kActionPartConfigMethods[] = {
    NR_STATIC("Init", &ActionPartConfigInit),
    NR_END,
};
// The gaps are the hidden members: 96 to 135 is link2, 240 to 351 is integer2 and integer3, and
// moreArrays starts at 448 behind the last entry.
constexpr NativeField kActionPartConfigFields[] = {
    {"IsIf", kTypeBool, 16},           {"Group", kTypeString, 24},          {"Link1", kTypeAPConfigLink, 56},
    {"Integers", kTypeAPConfigIntegers, 136}, {"Integer1", kTypeAPConfigInteger, 184}, {"Path", kTypeAPConfigLinkP, 352},
    {"String", kTypeAPConfigLinkS, 392}, {"Link1Filter", kTypeStringArray, 440}, {}};
