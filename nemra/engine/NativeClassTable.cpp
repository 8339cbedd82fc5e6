// The class table in registration order (see the header).

#include "nemra/engine/NativeClassTable.h"

#include <cstring>

#include "nemra/engine/EngineRecords.h"
#include "nemra/runtime/bindings/RuntimeClasses.h"

namespace {

// The runtime's descriptors are constants: they are in place before this
// table is filled.
const std::array<NativeClassDesc, kNativeClassCount> kClasses = {{
    kStringClass,
    kWstringClass,
    kCharClass,
    kIntClass,
    kLongClass,
    kFloatClass,
    kDoubleClass,
    kBoolClass,
    kMathClass,
    kMat3Class,
    kMat4Class,
    kVec2Class,
    kVec3Class,
    kVec4Class,
    kPathClass,
    kPointClass,
    kColorClass,
    kRangeClass,
    kSpriteClass,
    kRectClass,
    kTextClass,
    kRegexClass,
    kDateTimeClass,
    kDirectoryClass,
    kFileClass,
    kShaderClass,
    kFramebufferClass,
    kBufferClass,
    kTweenClass,
    PlainClass("H_CorObj"),
    PlainClass("Action", kActionMethods, kActionProperties),
    PlainClass("Animation", kAnimationMethods),
    PlainClass("ActiveAnimation", kActiveAnimationMethods),
    PlainClass("Character", nullptr, kCharacterProperties),
    PlainClass("Font", kFontMethods, kFontProperties),
    PlainClass("Object", kObjectMethods, kObjectProperties),
    PlainClass("Scene", nullptr, kSceneProperties),
    PlainClass("Curve", kCurveMethods),
    PlainClass("Dialog", kDialogMethods, kDialogProperties),
    PlainClass("Cor", kCorMethods),
    BasedClass("Movie", "object", kMovieMethods, kMovieProperties),
    PlainClass("System", kSystemMethods, kSystemProperties),
    kPictureClass,
    PlainClass("Graphics", kGraphicsMethods, kGraphicsProperties),
    kJsonDocumentClass,
    kJsonObjectClass,
    kJsonClass,
    PlainClass("Network", kNetworkMethods),
    kDynLibClass,
    ValueClass("b2Transform", 16, nullptr, nullptr, nullptr, kB2TransformMethods, nullptr, kB2TransformFields),
    ValueClass("b2FixtureDef", 40, nullptr, nullptr, nullptr, kB2FixtureDefMethods),
    HandleClass("b2Body", kB2BodyMethods, kB2BodyProperties),
    HandleClass("b2JointEdge", nullptr, kB2JointEdgeProperties),
    ValueClass("b2BodyDef", 64, nullptr, nullptr, nullptr, kB2BodyDefMethods),
    ValueClass("b2Filter", 6, nullptr, nullptr, nullptr, kB2FilterMethods),
    ValueClass("userdata", 8, nullptr, nullptr, nullptr, kUserdataMethods),
    ValueClass("b2AABB", 16, nullptr, nullptr, nullptr, kB2AABBMethods, nullptr, kB2AABBFields),
    HandleClass("b2Joint", kB2JointMethods, kB2JointProperties),
    ValueClass("b2JointDef", 40, nullptr, nullptr, nullptr, kB2JointDefMethods, nullptr, kB2JointDefFields),
    ValueClass("b2MouseJointDef", 64, nullptr, nullptr, nullptr, kB2MouseJointDefMethods, nullptr,
               kB2MouseJointDefFields),
    HandleClass("b2MouseJoint", nullptr, kB2MouseJointProperties),
    HandleClass("b2World", kB2WorldMethods, kB2WorldProperties),
    HandleClass("b2Fixture", kB2FixtureMethods, kB2FixtureProperties),
    HandleClass("b2ContactEdge", nullptr, nullptr),
    HandleClass("b2Contact", kB2ContactMethods, kB2ContactProperties),
    CallbackClass("b2ContactFilter", kB2ContactFilterMethods),
    CallbackClass("b2QueryCallback", kB2QueryCallbackMethods),
    CallbackClass("b2RayCastCallback", kB2RayCastCallbackMethods),
    kTextRenderHookClass,
    kTextTextHookClass,
    kMouseEventClass,
    kControllerEventClass,
    kKeyEventClass,
    kCorvantineListenerClass,
    kGameBehaviourClass,
    BasedClass("ObjectBehaviour", "Object", kObjectBehaviourMethods, kObjectBehaviourProperties,
               &kObjectBehaviourPrototype),
    kCharacterBehaviourClass,
    kSceneBehaviourClass,
    kButtonBehaviourClass,
    kInterfaceBehaviourClass,
    kAudioSourceClass,
    kEditorPluginClass,
    PlainClass("Editor", kEditorMethods),
    PlainClass("Player", kPlayerMethods),
    kAPConfigLinkClass,
    kAPConfigIntegersClass,
    kAPConfigIntegerClass,
    kAPConfigLinkPClass,
    kAPConfigLinkSClass,
    kActionPartConfigClass,
}};

}  // namespace

// Returns a view of the one static array, not a copy, so the span and pointers to its records stay
// usable while the program runs. The extent is part of the type: changing the number of entries
// means changing kNativeClassCount with it, and a position in the span is the same number
// NativeClassIndex returns.
std::span<const NativeClassDesc, kNativeClassCount> NativeClassTable() { return kClasses; }

// A linear search by exact, case-sensitive name; the first match wins. Counting from 0, "Cor" is
// 39 and "Movie" is 40, while "movie" gives -1. Adding a class in the middle of the table shifts
// the index of every class after it.
int32_t NativeClassIndex(const char* name) {
  if (!name) return -1;
  // Each name is handed to strcmp, so every place in the table needs a descriptor with a name that
  // is not null.
  for (size_t i = 0; i < kClasses.size(); ++i) {
    if (std::strcmp(kClasses[i].name, name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

// Looks only in the class's own records: a member of the base named in a BasedClass entry is not
// found through the derived class. The result points into the static record list, so the caller
// must not free it.
const NativeBinding* FindNativeMethod(const char* cls, const char* member, int32_t overload) {
  const int32_t index = NativeClassIndex(cls);
  // The index has to be tested before the cast below, which would turn -1 into a huge position.
  if (index < 0 || !member) return nullptr;
  const NativeBinding* methods = kClasses[static_cast<size_t>(index)].methods;
  // The list has no stored length: a record with a null name ends it, and a class without methods
  // has a null list. A record list without that end mark would be read past its last entry.
  for (int32_t i = 0, seen = 0; methods && methods[i].name; ++i) {
    // seen goes up only when the name matches, because && skips the second test otherwise. For
    // "Draw" with overload 1, the first Draw compares 0 with 1 and raises seen to 1, and the
    // second compares 1 with 1 and is returned. An overload of 2 with two such records, or a
    // negative one, runs to the end and gives null.
    if (std::strcmp(methods[i].name, member) == 0 && seen++ == overload) return &methods[i];
  }
  return nullptr;
}

// Works like FindNativeMethod but without an overload position, so of two properties with one name
// only the first can be reached. Base classes are not searched here either.
const NativeProperty* FindNativeProperty(const char* cls, const char* property) {
  const int32_t index = NativeClassIndex(cls);
  if (index < 0 || !property) return nullptr;
  const NativeProperty* properties = kClasses[static_cast<size_t>(index)].properties;
  // A null list, as "Animation" has, skips the loop and gives null, the same answer as for an
  // unknown class or property.
  for (int32_t i = 0; properties && properties[i].name; ++i) {
    if (std::strcmp(properties[i].name, property) == 0) return &properties[i];
  }
  return nullptr;
}
