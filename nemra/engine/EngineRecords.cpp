// The records of the classes whose natives call the game: the engine
// objects (actions, animations, characters, fonts, scene objects, scenes,
// curves, dialogs), Cor, Movie, System, Graphics, Network, the editor and
// player registrations and ObjectBehaviour's engine members. The physics
// classes are in PhysicsRecords.cpp; the classes of the runtime in
// nemra/runtime/bindings/.

#include "nemra/engine/EngineRecords.h"

#include "nemra/engine/EngineNatives.h"
#include "nemra/engine/natives/CorObjNatives.h"
#include "nemra/engine/natives/DrawNatives.h"
#include "nemra/engine/natives/GameObjectNatives.h"
#include "nemra/engine/natives/MediaNatives.h"
#include "nemra/engine/natives/SystemNatives.h"
#include "nemra/runtime/bindings/BehaviourBindings.h"
#include "nemra/runtime/bindings/NativeRecords.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/library/NumericNatives.h"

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
NR_PARAMS(kMovieDraw, {"this", kTypeMovie}, {"x", kTypeFloat}, {"y", kTypeFloat}, {"w", kTypeFloat}, {"h", kTypeFloat});
NR_PARAMS(kPartHook, {"command", kTypeActionCommand}, {"callback", kTypeActionPartHook});
NR_PARAMS(kEditorMessage, {"title", kTypeString}, {"message", kTypeString});
NR_PARAMS(kEditorPart, {"name", kTypeString}, {"Action", kTypeActionPartConfig});
NR_PARAMS(kEditorTranslation, {"langid", kTypeInt}, {"name", kTypeString}, {"translation", kTypeString});
NR_PARAMS(kPlayerPart, {"name", kTypeString}, {"Action", kTypeRegisteredPart});
NR_PARAMS(kFileName, {"file", kTypeString});
NR_PARAMS(kDrawFunc, {"scope", kTypeCallback}, {"position", kTypeInt});
NR_PARAMS(kDrawFuncOnly, {"scope", kTypeCallback});
NR_PARAMS(kSize, {"width", kTypeInt}, {"height", kTypeInt});
NR_PARAMS(kBufferMake, {"dynamic", kTypeBool}, {"size", kTypeInt});
NR_PARAMS(kUniformInt, {"shader", kTypeInt}, {"name", kTypeString}, {"value", kTypeInt});
NR_PARAMS(kUniformFloat, {"shader", kTypeInt}, {"name", kTypeString}, {"x", kTypeFloat});
NR_PARAMS(kUniformFloat2, {"shader", kTypeInt}, {"name", kTypeString}, {"x", kTypeFloat}, {"y", kTypeFloat});
NR_PARAMS(kUniformFloat3, {"shader", kTypeInt}, {"name", kTypeString}, {"x", kTypeFloat}, {"y", kTypeFloat},
          {"z", kTypeFloat});
NR_PARAMS(kUniformFloat4, {"shader", kTypeInt}, {"name", kTypeString}, {"x", kTypeFloat}, {"y", kTypeFloat},
          {"z", kTypeFloat}, {"w", kTypeFloat});
NR_PARAMS(kUniformMat4, {"shader", kTypeInt}, {"name", kTypeString}, {"mat", kTypeMat4});
NR_PARAMS(kUniformMat3, {"shader", kTypeInt}, {"name", kTypeString}, {"mat", kTypeMat3});
NR_PARAMS(kUniformTexture, {"shader", kTypeInt}, {"name", kTypeString}, {"texture", kTypeString});
NR_PARAMS(kUniformFramebuffer, {"shader", kTypeInt}, {"name", kTypeString}, {"texture", kTypeFramebuffer});
NR_PARAMS(kShaderAttrib, {"shader", kTypeInt}, {"name", kTypeString});
NR_PARAMS(kSetupOffsets, {"attrib", kTypeInt}, {"count", kTypeInt}, {"stride", kTypeInt}, {"offset", kTypeInt});
NR_PARAMS(kShaderUse, {"shader", kTypeInt});
NR_PARAMS(kDrawIndexed, {"offset", kTypeInt}, {"count", kTypeInt});
NR_PARAMS(kDrawLine, {"a", kTypePoint}, {"b", kTypePoint}, {"color", kTypeInt}, {"alpha", kTypeFloat});
NR_PARAMS(kBlendMode, {"src", kTypeInt}, {"tgt", kTypeInt}, {"src_a", kTypeInt}, {"tgt_a", kTypeInt});
NR_PARAMS(kNoise1, {"x", kTypeFloat});
NR_PARAMS(kNoise2, {"x", kTypeFloat}, {"y", kTypeFloat});
NR_PARAMS(kDownloadMemory, {"url", kTypeString}, {"callback", kTypeTextCallback});
NR_PARAMS(kDownloadFile, {"url", kTypeString}, {"file", kTypeString}, {"callback", kTypeCallback});

// ObjectBehaviour: the runtime's hooks, then the engine's members.
NR_PARAMS(kObjectEach, {"callback", kTypeBehaviourCallback});
NR_PARAMS(kObjectEachOf, {"ID", kTypeInt}, {"callback", kTypeBehaviourCallback});
constexpr NativeBinding kObjectBehaviourEngineMethods[] = {
    NR_STATIC_AS("GetBehaviours", &ObjectBehaviourGetBehaviours, kTypeVoid, kObjectEach),
    NR_STATIC_AS("GetBehaviours", &ObjectBehaviourGetBehavioursOf, kTypeVoid, kObjectEachOf),
    NR_END,
};
constexpr auto kObjectBehaviourMethodList = JoinRecords(kObjectBehaviourHooks, kObjectBehaviourEngineMethods);
}  // namespace

constexpr NativeBinding kActionMethods[] = {
    NR_MEMBER_AS("Start", &ActionStart, kTypeVoid, kActionThis),
    NR_MEMBER_AS("Stop", &ActionStop, kTypeVoid, kActionThis),
    NR_MEMBER_AS("GetActiveAction", &ActionGetActiveAction, kTypeActiveAction, kActionThis),
    NR_END,
};
constexpr NativeProperty kActionProperties[] = {
    NR_OBJECT_PROPERTY_AS("IsRunning", &ActionIsRunning, NR_NONE, kTypeBool),
    NR_END,
};
constexpr NativeBinding kAnimationMethods[] = {
    NR_MEMBER_AS("Start", &AnimationStart, kTypeVoid, kAnimationThis),
    NR_MEMBER_AS("Start", &AnimationStartReversed, kTypeVoid, kAnimationReversed),
    NR_MEMBER_AS("Stop", &AnimationStop, kTypeVoid, kAnimationThis),
    NR_END,
};
constexpr NativeBinding kActiveAnimationMethods[] = {
    NR_MEMBER_AS("GetSize", &ActiveAnimationGetSize, kTypePoint, kActiveAnimationThis),
    NR_MEMBER_AS("GetInnerSize", &ActiveAnimationGetInnerSize, kTypeRect, kActiveAnimationThis),
    NR_MEMBER_AS("GetCurrentSprite", &ActiveAnimationGetCurrentSprite, kTypeSprite, kActiveAnimationThis),
    NR_END,
};
constexpr NativeProperty kCharacterProperties[] = {
    NR_OBJECT_PROPERTY_AS("TextPosition", &CharacterGetTextPosition, NR_NONE, kTypePoint),
    NR_OBJECT_PROPERTY_AS("CurrentAnimation", &CharacterGetCurrentAnimation, NR_NONE, kTypeActiveAnimation),
    NR_END,
};
constexpr NativeBinding kFontMethods[] = {
    NR_MEMBER_AS("Dimension", &FontDimension, kTypePoint, kFontDimension),
    NR_MEMBER_AS("Draw", &FontDraw, kTypeVoid, kFontDraw),
    NR_END,
};
constexpr NativeProperty kFontProperties[] = {
    NR_STATIC_PROPERTY_AS("Current", &FontGetCurrent, NR_NONE, kTypeFont),
    NR_OBJECT_PROPERTY_AS("LineHeight", &FontGetLineHeight, NR_NONE, kTypeInt),
    NR_END,
};
constexpr NativeBinding kObjectMethods[] = {
    NR_MEMBER_AS("GetBody", &ObjectGetBody, kTypeB2Body, kObjectThis),
    NR_MEMBER_AS("StartMovie", &ObjectStartMovie, kTypeVoid, kObjectMovie),
    NR_MEMBER_AS("GetEntity", &CorObjEntityId, kTypeInt, kObjectThis),
    NR_END,
};
constexpr NativeProperty kObjectProperties[] = {
    NR_OBJECT_PROPERTY_AS("Movie", &ObjectGetMovie, NR_NONE, kTypeMovie),
    NR_END,
};
constexpr NativeProperty kSceneProperties[] = {
    NR_OBJECT_PROPERTY_AS("ActiveObjects", &SceneGetActiveObjects, NR_NONE, kTypeCorObjList),
    NR_END,
};
constexpr NativeBinding kCurveMethods[] = {
    NR_MEMBER_AS("CurveAt", &CurveAt, kTypePoint, kCurveAt),
    NR_MEMBER_AS("CurveDirection", &CurveDirection, kTypeDouble, kCurveAt),
    NR_MEMBER_AS("CurveDerivate", &CurveDerivate, kTypeVec2, kCurveAt),
    NR_END,
};
constexpr NativeBinding kDialogMethods[] = {
    NR_MEMBER_AS("SelectOption", &DialogSelectOption, kTypeVoid, kDialogThis),
    NR_END,
};
constexpr NativeProperty kDialogProperties[] = {
    NR_OBJECT_PROPERTY_AS("CurrentOption", &DialogGetCurrentOption, &DialogSetCurrentOption, kTypeInt),
    NR_OBJECT_PROPERTY_AS("ScrollPosition", &DialogGetScrollPosition, &DialogSetScrollPosition, kTypeInt),
    NR_OBJECT_PROPERTY_AS("OptionCount", &DialogGetOptionCount, NR_NONE, kTypeInt),
    NR_END,
};
constexpr NativeBinding kCorMethods[] = {
    NR_STATIC0_AS("ExecuteObject", &CorExecuteObject, kTypeVoid),
    NR_END,
};
constexpr NativeBinding kMovieMethods[] = {
    NR_STATIC_AS("Open", &MovieOpen, kTypeMovie, kMovieOpen),
    NR_MEMBER_AS("Draw", &MovieDraw, kTypeBool, kMovieThis),
    NR_MEMBER_AS("Draw", &MovieDrawAt, kTypeBool, kMovieDraw),
    NR_MEMBER_AS("Pause", &MoviePause, kTypeVoid, kMovieThis),
    NR_MEMBER_AS("Resume", &MovieResume, kTypeVoid, kMovieThis),
    NR_MEMBER_AS("Finish", &MovieFinish, kTypeVoid, kMovieThis),
    NR_END,
};
constexpr NativeProperty kMovieProperties[] = {
    NR_OBJECT_PROPERTY_AS("Time", &MovieGetTime, &MovieSetTime, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("Duration", &MovieGetDuration, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY_AS("Loop", &MovieGetLoop, &MovieSetLoop, kTypeBool),
    NR_OBJECT_PROPERTY_AS("Blend", &MovieGetBlend, &MovieSetBlend, kTypeBool),
    NR_OBJECT_PROPERTY_AS("Color", &MovieGetColor, &MovieSetColor, kTypeColor),
    NR_OBJECT_PROPERTY_AS("Callback", &MovieGetCallback, &MovieSetCallback, kTypeCallback),
    NR_END,
};
constexpr NativeBinding kSystemMethods[] = {
    NR_STATIC_AS("RegisterActionPartHook", &SystemRegisterActionPartHook, kTypeVoid, kPartHook),
    NR_END,
};
constexpr NativeProperty kSystemProperties[] = {
    NR_STATIC_PROPERTY_AS("CursorPos", &SystemGetCursorPos, &SystemSetCursorPos, kTypePoint),
    NR_END,
};
constexpr NativeBinding kEditorMethods[] = {
    NR_STATIC_AS("Message", &EditorMessage, kTypeVoid, kEditorMessage),
    NR_STATIC_AS("RegisterActionPart", &EditorRegisterActionPart, kTypeVoid, kEditorPart),
    NR_STATIC_AS("Translation", &EditorTranslation, kTypeVoid, kEditorTranslation),
    NR_END,
};
constexpr NativeBinding kPlayerMethods[] = {
    NR_STATIC_AS("RegisterActionPart", &PlayerRegisterActionPart, kTypeVoid, kPlayerPart),
    NR_END,
};

constexpr NativeBinding kGraphicsMethods[] = {
    NR_STATIC_AS("LoadFromFile", &GraphicsLoadFromFile, kTypePicture, kFileName),
    NR_STATIC_AS("AddDrawFunc", &GraphicsAddDrawFunction, kTypeVoid, kDrawFunc),
    NR_STATIC_AS("RemoveDrawFunc", &GraphicsRemoveDrawFunction, kTypeVoid, kDrawFuncOnly),
    NR_STATIC0_AS("RemoveDrawFunc", &GraphicsRemoveCurrentDrawFunction, kTypeVoid),
    NR_STATIC_AS("CreateFramebuffer", &GraphicsNewFramebuffer, kTypeFramebuffer, kSize),
    NR_STATIC_AS("CreateBuffer", &GraphicsNewBuffer, kTypeBuffer, kBufferMake),
    NR_STATIC_AS("CreateIndexBuffer", &GraphicsNewIndexBuffer, kTypeBuffer, kBufferMake),
    NR_STATIC_AS("ShaderUniform", &GraphicsUniformInt, kTypeVoid, kUniformInt),
    NR_STATIC_AS("ShaderUniform", &GraphicsUniformFloat, kTypeVoid, kUniformFloat),
    NR_STATIC_AS("ShaderUniform", &GraphicsUniformVec2, kTypeVoid, kUniformFloat2),
    NR_STATIC_AS("ShaderUniform", &GraphicsUniformVec3, kTypeVoid, kUniformFloat3),
    NR_STATIC_AS("ShaderUniform", &GraphicsUniformVec4, kTypeVoid, kUniformFloat4),
    NR_STATIC_AS("ShaderUniform", &GraphicsUniformMat4, kTypeVoid, kUniformMat4),
    NR_STATIC_AS("ShaderUniform", &GraphicsUniformMat3, kTypeVoid, kUniformMat3),
    NR_STATIC_AS("ShaderUniform", &GraphicsUniformTexture, kTypeVoid, kUniformTexture),
    NR_STATIC_AS("ShaderUniform", &GraphicsUniformFramebuffer, kTypeVoid, kUniformFramebuffer),
    NR_STATIC_AS("ShaderAttrib", &GraphicsShaderAttribute, kTypeInt, kShaderAttrib),
    NR_STATIC_AS("SetupOffsets", &GraphicsSetupOffsets, kTypeVoid, kSetupOffsets),
    NR_STATIC_AS("ShaderUse", &GraphicsUseShader, kTypeVoid, kShaderUse),
    NR_STATIC_AS("DrawIndexed", &GraphicsDrawIndexed, kTypeVoid, kDrawIndexed),
    NR_STATIC_AS("DrawLine", &GraphicsDrawLine, kTypeVoid, kDrawLine),
    NR_STATIC_AS("SetBlendMode", &GraphicsSetBlendMode, kTypeVoid, kBlendMode),
    NR_STATIC_AS("Noise", &GraphicsNoise1, kTypeFloat, kNoise1),
    NR_STATIC_AS("Noise", &GraphicsNoise2, kTypeFloat, kNoise2),
    NR_END,
};
constexpr NativeProperty kGraphicsProperties[] = {
    NR_STATIC_PROPERTY_AS("EnableCulling", &GraphicsGetEnableCulling, &GraphicsSetEnableCulling, kTypeBool),
    NR_STATIC_PROPERTY_AS("FontShader", &GraphicsGetFontShader, &GraphicsSetFontShader, kTypeInt),
    NR_STATIC_PROPERTY_AS("FontIndizes", &GraphicsGetFontIndices, &GraphicsSetFontIndices, kTypeIntArray),
    NR_END,
};
constexpr NativeBinding kNetworkMethods[] = {
    NR_STATIC_AS("DownloadMemory", &NetworkDownloadMemory, kTypeVoid, kDownloadMemory),
    NR_STATIC_AS("DownloadFile", &NetworkDownloadFile, kTypeVoid, kDownloadFile),
    NR_END,
};

const NativeBinding* const kObjectBehaviourMethods = kObjectBehaviourMethodList.data();
constexpr NativeProperty kObjectBehaviourProperties[] = {
    NR_OBJECT_PROPERTY_AS("Body", &ObjectBehaviourGetBody, NR_NONE, kTypeB2Body),
    NR_END,
};
