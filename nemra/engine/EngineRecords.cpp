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
    NR_STATIC("GetBehaviours", &ObjectBehaviourGetBehaviours, kTypeVoid, kObjectEach),
    NR_STATIC("GetBehaviours", &ObjectBehaviourGetBehavioursOf, kTypeVoid, kObjectEachOf),
    NR_END,
};
constexpr auto kObjectBehaviourMethodList = JoinRecords(kObjectBehaviourHooks, kObjectBehaviourEngineMethods);
}  // namespace

constexpr NativeBinding kActionMethods[] = {
    NR_MEMBER("Start", &ActionStart, kTypeVoid, kActionThis),
    NR_MEMBER("Stop", &ActionStop, kTypeVoid, kActionThis),
    NR_MEMBER("GetActiveAction", &ActionGetActiveAction, kTypeActiveAction, kActionThis),
    NR_END,
};
constexpr NativeProperty kActionProperties[] = {
    NR_OBJECT_PROPERTY("IsRunning", &ActionIsRunning, NR_NONE, kTypeBool),
    NR_END,
};
constexpr NativeBinding kAnimationMethods[] = {
    NR_MEMBER("Start", &AnimationStart, kTypeVoid, kAnimationThis),
    NR_MEMBER("Start", &AnimationStartReversed, kTypeVoid, kAnimationReversed),
    NR_MEMBER("Stop", &AnimationStop, kTypeVoid, kAnimationThis),
    NR_END,
};
constexpr NativeBinding kActiveAnimationMethods[] = {
    NR_MEMBER("GetSize", &ActiveAnimationGetSize, kTypePoint, kActiveAnimationThis),
    NR_MEMBER("GetInnerSize", &ActiveAnimationGetInnerSize, kTypeRect, kActiveAnimationThis),
    NR_MEMBER("GetCurrentSprite", &ActiveAnimationGetCurrentSprite, kTypeSprite, kActiveAnimationThis),
    NR_END,
};
constexpr NativeProperty kCharacterProperties[] = {
    NR_OBJECT_PROPERTY("TextPosition", &CharacterGetTextPosition, NR_NONE, kTypePoint),
    NR_OBJECT_PROPERTY("CurrentAnimation", &CharacterGetCurrentAnimation, NR_NONE, kTypeActiveAnimation),
    NR_END,
};
constexpr NativeBinding kFontMethods[] = {
    NR_MEMBER("Dimension", &FontDimension, kTypePoint, kFontDimension),
    NR_MEMBER("Draw", &FontDraw, kTypeVoid, kFontDraw),
    NR_END,
};
constexpr NativeProperty kFontProperties[] = {
    NR_STATIC_PROPERTY("Current", &FontGetCurrent, NR_NONE, kTypeFont),
    NR_OBJECT_PROPERTY("LineHeight", &FontGetLineHeight, NR_NONE, kTypeInt),
    NR_END,
};
constexpr NativeBinding kObjectMethods[] = {
    NR_MEMBER("GetBody", &ObjectGetBody, kTypeB2Body, kObjectThis),
    NR_MEMBER("StartMovie", &ObjectStartMovie, kTypeVoid, kObjectMovie),
    NR_MEMBER("GetEntity", &CorObjEntityId, kTypeInt, kObjectThis),
    NR_END,
};
constexpr NativeProperty kObjectProperties[] = {
    NR_OBJECT_PROPERTY("Movie", &ObjectGetMovie, NR_NONE, kTypeMovie),
    NR_END,
};
constexpr NativeProperty kSceneProperties[] = {
    NR_OBJECT_PROPERTY("ActiveObjects", &SceneGetActiveObjects, NR_NONE, kTypeCorObjList),
    NR_END,
};
constexpr NativeBinding kCurveMethods[] = {
    NR_MEMBER("CurveAt", &CurveAt, kTypePoint, kCurveAt),
    NR_MEMBER("CurveDirection", &CurveDirection, kTypeDouble, kCurveAt),
    NR_MEMBER("CurveDerivate", &CurveDerivate, kTypeVec2, kCurveAt),
    NR_END,
};
constexpr NativeBinding kDialogMethods[] = {
    NR_MEMBER("SelectOption", &DialogSelectOption, kTypeVoid, kDialogThis),
    NR_END,
};
constexpr NativeProperty kDialogProperties[] = {
    NR_OBJECT_PROPERTY("CurrentOption", &DialogGetCurrentOption, &DialogSetCurrentOption, kTypeInt),
    NR_OBJECT_PROPERTY("ScrollPosition", &DialogGetScrollPosition, &DialogSetScrollPosition, kTypeInt),
    NR_OBJECT_PROPERTY("OptionCount", &DialogGetOptionCount, NR_NONE, kTypeInt),
    NR_END,
};
constexpr NativeBinding kCorMethods[] = {
    NR_STATIC0("ExecuteObject", &CorExecuteObject, kTypeVoid),
    NR_END,
};
constexpr NativeBinding kMovieMethods[] = {
    NR_STATIC("Open", &MovieOpen, kTypeMovie, kMovieOpen),
    NR_MEMBER("Draw", &MovieDraw, kTypeBool, kMovieThis),
    NR_MEMBER("Draw", &MovieDrawAt, kTypeBool, kMovieDraw),
    NR_MEMBER("Pause", &MoviePause, kTypeVoid, kMovieThis),
    NR_MEMBER("Resume", &MovieResume, kTypeVoid, kMovieThis),
    NR_MEMBER("Finish", &MovieFinish, kTypeVoid, kMovieThis),
    NR_END,
};
constexpr NativeProperty kMovieProperties[] = {
    NR_OBJECT_PROPERTY("Time", &MovieGetTime, &MovieSetTime, kTypeFloat),
    NR_OBJECT_PROPERTY("Duration", &MovieGetDuration, NR_NONE, kTypeFloat),
    NR_OBJECT_PROPERTY("Loop", &MovieGetLoop, &MovieSetLoop, kTypeBool),
    NR_OBJECT_PROPERTY("Blend", &MovieGetBlend, &MovieSetBlend, kTypeBool),
    NR_OBJECT_PROPERTY("Color", &MovieGetColor, &MovieSetColor, kTypeColor),
    NR_OBJECT_PROPERTY("Callback", &MovieGetCallback, &MovieSetCallback, kTypeCallback),
    NR_END,
};
constexpr NativeBinding kSystemMethods[] = {
    NR_STATIC("RegisterActionPartHook", &SystemRegisterActionPartHook, kTypeVoid, kPartHook),
    NR_END,
};
constexpr NativeProperty kSystemProperties[] = {
    NR_STATIC_PROPERTY("CursorPos", &SystemGetCursorPos, &SystemSetCursorPos, kTypePoint),
    NR_END,
};
constexpr NativeBinding kEditorMethods[] = {
    NR_STATIC("Message", &EditorMessage, kTypeVoid, kEditorMessage),
    NR_STATIC("RegisterActionPart", &EditorRegisterActionPart, kTypeVoid, kEditorPart),
    NR_STATIC("Translation", &EditorTranslation, kTypeVoid, kEditorTranslation),
    NR_END,
};
constexpr NativeBinding kPlayerMethods[] = {
    NR_STATIC("RegisterActionPart", &PlayerRegisterActionPart, kTypeVoid, kPlayerPart),
    NR_END,
};

constexpr NativeBinding kGraphicsMethods[] = {
    NR_STATIC("LoadFromFile", &GraphicsLoadFromFile, kTypePicture, kFileName),
    NR_STATIC("AddDrawFunc", &GraphicsAddDrawFunction, kTypeVoid, kDrawFunc),
    NR_STATIC("RemoveDrawFunc", &GraphicsRemoveDrawFunction, kTypeVoid, kDrawFuncOnly),
    NR_STATIC0("RemoveDrawFunc", &GraphicsRemoveCurrentDrawFunction, kTypeVoid),
    NR_STATIC("CreateFramebuffer", &GraphicsNewFramebuffer, kTypeFramebuffer, kSize),
    NR_STATIC("CreateBuffer", &GraphicsNewBuffer, kTypeBuffer, kBufferMake),
    NR_STATIC("CreateIndexBuffer", &GraphicsNewIndexBuffer, kTypeBuffer, kBufferMake),
    NR_STATIC("ShaderUniform", &GraphicsUniformInt, kTypeVoid, kUniformInt),
    NR_STATIC("ShaderUniform", &GraphicsUniformFloat, kTypeVoid, kUniformFloat),
    NR_STATIC("ShaderUniform", &GraphicsUniformVec2, kTypeVoid, kUniformFloat2),
    NR_STATIC("ShaderUniform", &GraphicsUniformVec3, kTypeVoid, kUniformFloat3),
    NR_STATIC("ShaderUniform", &GraphicsUniformVec4, kTypeVoid, kUniformFloat4),
    NR_STATIC("ShaderUniform", &GraphicsUniformMat4, kTypeVoid, kUniformMat4),
    NR_STATIC("ShaderUniform", &GraphicsUniformMat3, kTypeVoid, kUniformMat3),
    NR_STATIC("ShaderUniform", &GraphicsUniformTexture, kTypeVoid, kUniformTexture),
    NR_STATIC("ShaderUniform", &GraphicsUniformFramebuffer, kTypeVoid, kUniformFramebuffer),
    NR_STATIC("ShaderAttrib", &GraphicsShaderAttribute, kTypeInt, kShaderAttrib),
    NR_STATIC("SetupOffsets", &GraphicsSetupOffsets, kTypeVoid, kSetupOffsets),
    NR_STATIC("ShaderUse", &GraphicsUseShader, kTypeVoid, kShaderUse),
    NR_STATIC("DrawIndexed", &GraphicsDrawIndexed, kTypeVoid, kDrawIndexed),
    NR_STATIC("DrawLine", &GraphicsDrawLine, kTypeVoid, kDrawLine),
    NR_STATIC("SetBlendMode", &GraphicsSetBlendMode, kTypeVoid, kBlendMode),
    NR_STATIC("Noise", &GraphicsNoise1, kTypeFloat, kNoise1),
    NR_STATIC("Noise", &GraphicsNoise2, kTypeFloat, kNoise2),
    NR_END,
};
constexpr NativeProperty kGraphicsProperties[] = {
    NR_STATIC_PROPERTY("EnableCulling", &GraphicsGetEnableCulling, &GraphicsSetEnableCulling, kTypeBool),
    NR_STATIC_PROPERTY("FontShader", &GraphicsGetFontShader, &GraphicsSetFontShader, kTypeInt),
    NR_STATIC_PROPERTY("FontIndizes", &GraphicsGetFontIndices, &GraphicsSetFontIndices, kTypeIntArray),
    NR_END,
};
constexpr NativeBinding kNetworkMethods[] = {
    NR_STATIC("DownloadMemory", &NetworkDownloadMemory, kTypeVoid, kDownloadMemory),
    NR_STATIC("DownloadFile", &NetworkDownloadFile, kTypeVoid, kDownloadFile),
    NR_END,
};

const NativeBinding* const kObjectBehaviourMethods = kObjectBehaviourMethodList.data();
constexpr NativeProperty kObjectBehaviourProperties[] = {
    NR_OBJECT_PROPERTY("Body", &ObjectBehaviourGetBody, NR_NONE, kTypeB2Body),
    NR_END,
};
