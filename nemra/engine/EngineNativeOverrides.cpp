// The natives of the engine's members, entered into the override table:
// each replaces the "not implemented" native of its record (class, member,
// overload position in table order; properties by accessor). The physics
// classes' natives (PhysicsBindings.h) are entered from PhysicsOverrides.cpp.

#include "nemra/engine/EngineNatives.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/SchemaClasses.h"
#include "nemra/engine/natives/CorObjNatives.h"
#include "nemra/engine/natives/DrawNatives.h"
#include "nemra/engine/natives/GameObjectNatives.h"
#include "nemra/engine/natives/MediaNatives.h"
#include "nemra/engine/natives/PhysicsOverrides.h"
#include "nemra/engine/natives/SystemNatives.h"
#include "nemra/runtime/bindings/NativeOverrides.h"

namespace {

// The number counts the records of one name within a class, from 0, in the order of
// EngineRecords.cpp. RemoveDrawFunc 1, for example, is the second RemoveDrawFunc record of
// Graphics, the one without parameters. Moving a record among its overloads there means
// renumbering here, or a native lands on the wrong signature. Class and member are matched as
// text, so a renamed record needs its row renamed too. There is no end row as in the record lists:
// the array is passed whole and its type carries the size.
const TNativeOverrideEntry kMethods[] = {
    // Graphics (the ShaderUniform overloads in the records' order: int,
    // float, two, three and four floats, mat4, mat3, texture path,
    // framebuffer)
    {"Graphics", "AddDrawFunc", 0, OverrideNative(&GraphicsAddDrawFunction)},
    {"Graphics", "RemoveDrawFunc", 0, OverrideNative(&GraphicsRemoveDrawFunction)},
    {"Graphics", "RemoveDrawFunc", 1, OverrideNative(&GraphicsRemoveCurrentDrawFunction)},
    {"Graphics", "CreateFramebuffer", 0, OverrideNative(&GraphicsNewFramebuffer)},
    {"Graphics", "CreateBuffer", 0, OverrideNative(&GraphicsNewBuffer)},
    {"Graphics", "CreateIndexBuffer", 0, OverrideNative(&GraphicsNewIndexBuffer)},
    {"Graphics", "ShaderUniform", 0, OverrideNative(&GraphicsUniformInt)},
    {"Graphics", "ShaderUniform", 1, OverrideNative(&GraphicsUniformFloat)},
    {"Graphics", "ShaderUniform", 2, OverrideNative(&GraphicsUniformVec2)},
    {"Graphics", "ShaderUniform", 3, OverrideNative(&GraphicsUniformVec3)},
    {"Graphics", "ShaderUniform", 4, OverrideNative(&GraphicsUniformVec4)},
    {"Graphics", "ShaderUniform", 5, OverrideNative(&GraphicsUniformMat4)},
    {"Graphics", "ShaderUniform", 6, OverrideNative(&GraphicsUniformMat3)},
    {"Graphics", "ShaderUniform", 7, OverrideNative(&GraphicsUniformTexture)},
    {"Graphics", "ShaderUniform", 8, OverrideNative(&GraphicsUniformFramebuffer)},
    {"Graphics", "ShaderAttrib", 0, OverrideNative(&GraphicsShaderAttribute)},
    {"Graphics", "SetupOffsets", 0, OverrideNative(&GraphicsSetupOffsets)},
    {"Graphics", "ShaderUse", 0, OverrideNative(&GraphicsUseShader)},
    {"Graphics", "DrawIndexed", 0, OverrideNative(&GraphicsDrawIndexed)},
    // System, Editor, Player, Dialog, Cor
    {"System", "RegisterActionPartHook", 0, OverrideNative(&SystemRegisterActionPartHook)},
    {"Editor", "Message", 0, OverrideNative(&EditorMessage)},
    {"Editor", "RegisterActionPart", 0, OverrideNative(&EditorRegisterActionPart)},
    {"Editor", "Translation", 0, OverrideNative(&EditorTranslation)},
    {"Player", "RegisterActionPart", 0, OverrideNative(&PlayerRegisterActionPart)},
    {"Dialog", "SelectOption", 0, OverrideNative(&DialogSelectOption)},
    {"Cor", "ExecuteObject", 0, OverrideNative(&CorExecuteObject)},
    // Game objects
    {"Action", "Start", 0, OverrideNative(&ActionStart)},
    {"Action", "Stop", 0, OverrideNative(&ActionStop)},
    {"Action", "GetActiveAction", 0, OverrideNative(&ActionGetActiveAction)},
    {"Animation", "Start", 0, OverrideNative(&AnimationStart)},
    {"Animation", "Start", 1, OverrideNative(&AnimationStartReversed)},
    {"Animation", "Stop", 0, OverrideNative(&AnimationStop)},
    {"ActiveAnimation", "GetSize", 0, OverrideNative(&ActiveAnimationGetSize)},
    {"ActiveAnimation", "GetInnerSize", 0, OverrideNative(&ActiveAnimationGetInnerSize)},
    {"ActiveAnimation", "GetCurrentSprite", 0, OverrideNative(&ActiveAnimationGetCurrentSprite)},
    {"Font", "Dimension", 0, OverrideNative(&FontDimension)},
    {"Font", "Draw", 0, OverrideNative(&FontDraw)},
    {"Object", "GetBody", 0, OverrideNative(&ObjectGetBody)},
    {"Object", "StartMovie", 0, OverrideNative(&ObjectStartMovie)},
    {"Object", "GetEntity", 0, OverrideNative(&CorObjEntityId)},
    {"Curve", "CurveAt", 0, OverrideNative(&CurveAt)},
    {"Curve", "CurveDirection", 0, OverrideNative(&CurveDirection)},
    {"Curve", "CurveDerivate", 0, OverrideNative(&CurveDerivate)},
    {"ObjectBehaviour", "GetBehaviours", 0, OverrideNative(&ObjectBehaviourGetBehaviours)},
    {"ObjectBehaviour", "GetBehaviours", 1, OverrideNative(&ObjectBehaviourGetBehavioursOf)},
    // Movie and Network
    {"Movie", "Open", 0, OverrideNative(&MovieOpen)},
    {"Movie", "Draw", 0, OverrideNative(&MovieDraw)},
    {"Movie", "Draw", 1, OverrideNative(&MovieDrawAt)},
    {"Movie", "Pause", 0, OverrideNative(&MoviePause)},
    {"Movie", "Resume", 0, OverrideNative(&MovieResume)},
    {"Movie", "Finish", 0, OverrideNative(&MovieFinish)},
    {"Network", "DownloadMemory", 0, OverrideNative(&NetworkDownloadMemory)},
    {"Network", "DownloadFile", 0, OverrideNative(&NetworkDownloadFile)},
};

// Getter first, then setter. A property has no overloads, so class and name are enough to find it.
// Where the setter is null the record in EngineRecords.cpp has NR_NONE in the same place, and the
// two should change together: OptionCount of Dialog is read-only in both, ScrollPosition has both
// accessors in both. The names must be spelled as in the records, so it is FontIndizes here
// although the functions say Indices. Graphics' EnableCulling and Movie's Loop, Blend, Color and
// Callback have records but no row in this table.
const TPropertyOverrideEntry kProperties[] = {
    {"Graphics", "FontShader", OverrideNative(&GraphicsGetFontShader), OverrideNative(&GraphicsSetFontShader)},
    {"Graphics", "FontIndizes", OverrideNative(&GraphicsGetFontIndices), OverrideNative(&GraphicsSetFontIndices)},
    {"System", "CursorPos", OverrideNative(&SystemGetCursorPos), OverrideNative(&SystemSetCursorPos)},
    {"Dialog", "CurrentOption", OverrideNative(&DialogGetCurrentOption), OverrideNative(&DialogSetCurrentOption)},
    {"Dialog", "ScrollPosition", OverrideNative(&DialogGetScrollPosition), OverrideNative(&DialogSetScrollPosition)},
    {"Dialog", "OptionCount", OverrideNative(&DialogGetOptionCount), nullptr},
    {"Action", "IsRunning", OverrideNative(&ActionIsRunning), nullptr},
    {"Character", "TextPosition", OverrideNative(&CharacterGetTextPosition), nullptr},
    {"Character", "CurrentAnimation", OverrideNative(&CharacterGetCurrentAnimation), nullptr},
    {"Font", "Current", OverrideNative(&FontGetCurrent), nullptr},
    {"Font", "LineHeight", OverrideNative(&FontGetLineHeight), nullptr},
    {"Object", "Movie", OverrideNative(&ObjectGetMovie), nullptr},
    {"Scene", "ActiveObjects", OverrideNative(&SceneGetActiveObjects), nullptr},
    {"ObjectBehaviour", "Body", OverrideNative(&ObjectBehaviourGetBody), nullptr},
    {"Movie", "Time", OverrideNative(&MovieGetTime), OverrideNative(&MovieSetTime)},
    {"Movie", "Duration", OverrideNative(&MovieGetDuration), nullptr},
};

// CorObj is registered with explicit signatures, not from the records.
struct TCorObjEntry {
  // Points at a string literal in the table below, so it lives as long as the program and nobody
  // frees it.
  const char* member;
  // Counts from 0 among the CorObj members of the same name: To uses 0, 1 and 2, while Duplicate,
  // Create and Remove each have only 0.
  int32_t overload;
  // The function's type is gone once it is stored here, so the compiler cannot tell whether it
  // fits the overload. Exchanging the natives of To 1 and To 2 would still build, and calls would
  // then go through the wrong signature.
  void* native;
};
// CorObj has no rows in kMethods or kProperties. A further native for it belongs here, with the
// position its overload has in the explicit registration, and the loop below picks it up by
// itself.
const TCorObjEntry kCorObjMembers[] = {
    {"To", 0, OverrideNative(&CorObjToPoint)},
    {"To", 1, OverrideNative(&CorObjToInt)},
    {"To", 2, OverrideNative(&CorObjToFloat)},
    {"Duplicate", 0, OverrideNative(&CorObjDuplicate)},
    {"Create", 0, OverrideNative(&CorObjCreate)},
    {"Remove", 0, OverrideNative(&CorObjRemove)},
};

}  // namespace

// Enters the natives by three routes: the two tables keyed by class and member, the physics
// classes' own function, and the CorObj rows one by one. It only passes addresses on and calls
// none of the natives in these tables, so it needs neither a game nor a script here.
void EnterEngineNativeOverrides() {
  EnterNativeOverrides(kMethods, kProperties);
  EnterPhysicsNativeOverrides();
  for (const TCorObjEntry& entry : kCorObjMembers) {
    // The entry point takes the address as a 64-bit integer, wide enough for a pointer on 32-bit
    // and 64-bit targets alike. No class name is passed, since this call serves CorObj alone.
    EnterCorObjOverride(entry.member, entry.overload, reinterpret_cast<uint64_t>(entry.native));
  }
}
