// The natives of the engine's members, entered into the override table:
// each replaces the "not implemented" native of its record (class, member,
// overload position in table order; properties by accessor). The physics
// classes' natives (PhysicsBindings.h) are entered from PhysicsOverrides.cpp.

#include "nemra/engine/EngineNatives.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/natives/DrawNatives.h"
#include "nemra/engine/natives/GameObjectNatives.h"
#include "nemra/engine/natives/MediaNatives.h"
#include "nemra/engine/natives/PhysicsOverrides.h"
#include "nemra/engine/natives/SystemNatives.h"
#include "nemra/runtime/bindings/NativeOverrides.h"

namespace {

template <class F>
void* Native(F* function) {
  return OverrideNative(function);
}

const TNativeOverrideEntry kMethods[] = {
    // Graphics (the ShaderUniform overloads in the records' order: int,
    // float, two, three and four floats, mat4, mat3, texture path,
    // framebuffer)
    {"Graphics", "AddDrawFunc", 0, Native(&GraphicsAddDrawFunction)},
    {"Graphics", "RemoveDrawFunc", 0, Native(&GraphicsRemoveDrawFunction)},
    {"Graphics", "RemoveDrawFunc", 1, Native(&GraphicsRemoveCurrentDrawFunction)},
    {"Graphics", "CreateFramebuffer", 0, Native(&GraphicsNewFramebuffer)},
    {"Graphics", "CreateBuffer", 0, Native(&GraphicsNewBuffer)},
    {"Graphics", "CreateIndexBuffer", 0, Native(&GraphicsNewIndexBuffer)},
    {"Graphics", "ShaderUniform", 0, Native(&GraphicsUniformInt)},
    {"Graphics", "ShaderUniform", 1, Native(&GraphicsUniformFloat)},
    {"Graphics", "ShaderUniform", 2, Native(&GraphicsUniformVec2)},
    {"Graphics", "ShaderUniform", 3, Native(&GraphicsUniformVec3)},
    {"Graphics", "ShaderUniform", 4, Native(&GraphicsUniformVec4)},
    {"Graphics", "ShaderUniform", 5, Native(&GraphicsUniformMat4)},
    {"Graphics", "ShaderUniform", 6, Native(&GraphicsUniformMat3)},
    {"Graphics", "ShaderUniform", 7, Native(&GraphicsUniformTexture)},
    {"Graphics", "ShaderUniform", 8, Native(&GraphicsUniformFramebuffer)},
    {"Graphics", "ShaderAttrib", 0, Native(&GraphicsShaderAttribute)},
    {"Graphics", "SetupOffsets", 0, Native(&GraphicsSetupOffsets)},
    {"Graphics", "ShaderUse", 0, Native(&GraphicsUseShader)},
    {"Graphics", "DrawIndexed", 0, Native(&GraphicsDrawIndexed)},
    // System, Editor, Player, Dialog, Cor
    {"System", "RegisterActionPartHook", 0, Native(&SystemRegisterActionPartHook)},
    {"Editor", "Message", 0, Native(&EditorMessage)},
    {"Editor", "RegisterActionPart", 0, Native(&EditorRegisterActionPart)},
    {"Editor", "Translation", 0, Native(&EditorTranslation)},
    {"Player", "RegisterActionPart", 0, Native(&PlayerRegisterActionPart)},
    {"Dialog", "SelectOption", 0, Native(&DialogSelectOption)},
    {"Cor", "ExecuteObject", 0, Native(&CorExecuteObject)},
    // Game objects
    {"Action", "Start", 0, Native(&ActionStart)},
    {"Action", "Stop", 0, Native(&ActionStop)},
    {"Action", "GetActiveAction", 0, Native(&ActionGetActiveAction)},
    {"Animation", "Start", 0, Native(&AnimationStart)},
    {"Animation", "Start", 1, Native(&AnimationStartReversed)},
    {"Animation", "Stop", 0, Native(&AnimationStop)},
    {"ActiveAnimation", "GetSize", 0, Native(&ActiveAnimationGetSize)},
    {"ActiveAnimation", "GetInnerSize", 0, Native(&ActiveAnimationGetInnerSize)},
    {"ActiveAnimation", "GetCurrentSprite", 0, Native(&ActiveAnimationGetCurrentSprite)},
    {"Font", "Dimension", 0, Native(&FontDimension)},
    {"Font", "Draw", 0, Native(&FontDraw)},
    {"Object", "GetBody", 0, Native(&ObjectGetBody)},
    {"Object", "StartMovie", 0, Native(&ObjectStartMovie)},
    {"Object", "GetEntity", 0, Native(&CorObjEntityId)},
    {"Curve", "CurveAt", 0, Native(&CurveAt)},
    {"Curve", "CurveDirection", 0, Native(&CurveDirection)},
    {"Curve", "CurveDerivate", 0, Native(&CurveDerivate)},
    {"ObjectBehaviour", "GetBehaviours", 0, Native(&ObjectBehaviourGetBehaviours)},
    {"ObjectBehaviour", "GetBehaviours", 1, Native(&ObjectBehaviourGetBehavioursOf)},
    // Movie and Network
    {"Movie", "Open", 0, Native(&MovieOpen)},
    {"Movie", "Draw", 0, Native(&MovieDraw)},
    {"Movie", "Draw", 1, Native(&MovieDrawAt)},
    {"Movie", "Pause", 0, Native(&MoviePause)},
    {"Movie", "Resume", 0, Native(&MovieResume)},
    {"Movie", "Finish", 0, Native(&MovieFinish)},
    {"Network", "DownloadMemory", 0, Native(&NetworkDownloadMemory)},
    {"Network", "DownloadFile", 0, Native(&NetworkDownloadFile)},
};

const TPropertyOverrideEntry kProperties[] = {
    {"Graphics", "FontShader", Native(&GraphicsGetFontShader), Native(&GraphicsSetFontShader)},
    {"Graphics", "FontIndizes", Native(&GraphicsGetFontIndices), Native(&GraphicsSetFontIndices)},
    {"System", "CursorPos", Native(&SystemGetCursorPos), Native(&SystemSetCursorPos)},
    {"Dialog", "CurrentOption", Native(&DialogGetCurrentOption), Native(&DialogSetCurrentOption)},
    {"Dialog", "ScrollPosition", Native(&DialogGetScrollPosition), Native(&DialogSetScrollPosition)},
    {"Dialog", "OptionCount", Native(&DialogGetOptionCount), nullptr},
    {"Action", "IsRunning", Native(&ActionIsRunning), nullptr},
    {"Character", "TextPosition", Native(&CharacterGetTextPosition), nullptr},
    {"Character", "CurrentAnimation", Native(&CharacterGetCurrentAnimation), nullptr},
    {"Font", "Current", Native(&FontGetCurrent), nullptr},
    {"Font", "LineHeight", Native(&FontGetLineHeight), nullptr},
    {"Object", "Movie", Native(&ObjectGetMovie), nullptr},
    {"Scene", "ActiveObjects", Native(&SceneGetActiveObjects), nullptr},
    {"ObjectBehaviour", "Body", Native(&ObjectBehaviourGetBody), nullptr},
    {"Movie", "Time", Native(&MovieGetTime), Native(&MovieSetTime)},
    {"Movie", "Duration", Native(&MovieGetDuration), nullptr},
};

}  // namespace

void EnterEngineNativeOverrides() {
  EnterNativeOverrides(kMethods, kProperties);
  EnterPhysicsNativeOverrides();
}
