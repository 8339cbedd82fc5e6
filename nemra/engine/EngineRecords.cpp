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
// ObjectBehaviour: the runtime's hooks, then the engine's members.
constexpr NativeBinding kObjectBehaviourEngineMethods[] = {
    RunsScriptCode(NR_STATIC("GetBehaviours", &ObjectBehaviourGetBehaviours, "callback")),
    RunsScriptCode(NR_STATIC("GetBehaviours", &ObjectBehaviourGetBehavioursOf, "ID", "callback")),
    NR_END,
};
// The runtime's hooks come first and the engine's two GetBehaviours after them. The override table
// numbers those two 0 and 1, so their order in the list above matters.
constexpr auto kObjectBehaviourMethodList = JoinRecords(kObjectBehaviourHooks, kObjectBehaviourEngineMethods);
}  // namespace

// RunsScriptCode marks a native that may run script code before it returns; the lookup
// GetActiveAction goes without it. A native that starts to call scripts needs the mark added to
// its record.
constexpr NativeBinding kActionMethods[] = {
    RunsScriptCode(NR_MEMBER("Start", &ActionStart, "this")),
    RunsScriptCode(NR_MEMBER("Stop", &ActionStop, "this")),
    NR_MEMBER("GetActiveAction", &ActionGetActiveAction, "this"),
    NR_END,
};
// The getter comes first, then the setter. NR_NONE in the setter's place makes the property
// read-only for scripts.
constexpr NativeProperty kActionProperties[] = {
    NR_OBJECT_PROPERTY("IsRunning", &ActionIsRunning, NR_NONE),
    NR_END,
};
// Starting and stopping run the game's animation hooks before they return.
constexpr NativeBinding kAnimationMethods[] = {
    RunsScriptCode(NR_MEMBER("Start", &AnimationStart, "this")),
    RunsScriptCode(NR_MEMBER("Start", &AnimationStartReversed, "this", "reversed")),
    RunsScriptCode(NR_MEMBER("Stop", &AnimationStop, "this")),
    NR_END,
};
// NR_END closes the list. A list can be handed out as a bare pointer, as kObjectBehaviourMethods
// is, and then carries no length, so a reader without the end record would run past the array.
constexpr NativeBinding kActiveAnimationMethods[] = {
    NR_MEMBER("GetSize", &ActiveAnimationGetSize, "this"),
    NR_MEMBER("GetInnerSize", &ActiveAnimationGetInnerSize, "this"),
    NR_MEMBER("GetCurrentSprite", &ActiveAnimationGetCurrentSprite, "this"),
    NR_END,
};
constexpr NativeProperty kCharacterProperties[] = {
    NR_OBJECT_PROPERTY("TextPosition", &CharacterGetTextPosition, NR_NONE),
    NR_OBJECT_PROPERTY("CurrentAnimation", &CharacterGetCurrentAnimation, NR_NONE),
    NR_END,
};
// The strings after the function name its parameters in order. A member's list begins with "this",
// a static's has no "this"; Draw therefore takes three values from the script besides the font.
constexpr NativeBinding kFontMethods[] = {
    NR_MEMBER("Dimension", &FontDimension, "this", "s"),
    NR_MEMBER("Draw", &FontDraw, "this", "text", "pos", "alpha"),
    NR_END,
};
// Current is asked of the class itself, LineHeight of one font, hence the two different macros.
constexpr NativeProperty kFontProperties[] = {
    NR_STATIC_PROPERTY("Current", &FontGetCurrent, NR_NONE),
    NR_OBJECT_PROPERTY("LineHeight", &FontGetLineHeight, NR_NONE),
    NR_END,
};
// StartMovie names six parameters, "this" included; CoreSteps.h gives 0 to 7, or 16 for a
// function, as the counts a native record may have. GetEntity uses the native from
// EngineNatives.cpp, so scripts get -1 when the object has no entity.
constexpr NativeBinding kObjectMethods[] = {
    NR_MEMBER("GetBody", &ObjectGetBody, "this"),
    // The movie shown before goes, with the callback it kept.
    RunsScriptCode(NR_MEMBER("StartMovie", &ObjectStartMovie, "this", "path", "additive", "scale", "offset", "loop")),
    NR_MEMBER("GetEntity", &CorObjEntityId, "this"),
    NR_END,
};
constexpr NativeProperty kObjectProperties[] = {
    NR_OBJECT_PROPERTY("Movie", &ObjectGetMovie, NR_NONE),
    NR_END,
};
constexpr NativeProperty kSceneProperties[] = {
    NR_OBJECT_PROPERTY("ActiveObjects", &SceneGetActiveObjects, NR_NONE),
    NR_END,
};
// Each name occurs once, so each is overload 0 in the override table and these records can be
// reordered without touching it.
constexpr NativeBinding kCurveMethods[] = {
    NR_MEMBER("CurveAt", &CurveAt, "this", "t"),
    NR_MEMBER("CurveDirection", &CurveDirection, "this", "t"),
    NR_MEMBER("CurveDerivate", &CurveDerivate, "this", "t"),
    NR_END,
};
constexpr NativeBinding kDialogMethods[] = {
    RunsScriptCode(NR_MEMBER("SelectOption", &DialogSelectOption, "this")),
    NR_END,
};
// OptionCount can only be read, while the other two can be assigned. kProperties in
// EngineNativeOverrides.cpp repeats this split with a null setter.
constexpr NativeProperty kDialogProperties[] = {
    NR_OBJECT_PROPERTY("CurrentOption", &DialogGetCurrentOption, &DialogSetCurrentOption),
    NR_OBJECT_PROPERTY("ScrollPosition", &DialogGetScrollPosition, &DialogSetScrollPosition),
    NR_OBJECT_PROPERTY("OptionCount", &DialogGetOptionCount, NR_NONE),
    NR_END,
};
constexpr NativeBinding kCorMethods[] = {
    RunsScriptCode(NR_STATIC("ExecuteObject", &CorExecuteObject)),
    NR_END,
};
// The two Draw records are told apart by position: the one with only "this" is overload 0, the one
// with x, y, w and h is overload 1. Exchanging them here alone would bind each override to the
// other's parameters.
constexpr NativeBinding kMovieMethods[] = {
    NR_STATIC("Open", &MovieOpen, "file"),
    NR_MEMBER("Draw", &MovieDraw, "this"),
    NR_MEMBER("Draw", &MovieDrawAt, "this", "x", "y", "w", "h"),
    NR_MEMBER("Pause", &MoviePause, "this"),
    NR_MEMBER("Resume", &MovieResume, "this"),
    RunsScriptCode(NR_MEMBER("Finish", &MovieFinish, "this")),
    NR_END,
};
// Only assigning Callback is marked as running script code; reading it is not. Time and Duration
// also have rows in the override table, the other four do not, so for those a change of native is
// made here.
constexpr NativeProperty kMovieProperties[] = {
    NR_OBJECT_PROPERTY("Time", &MovieGetTime, &MovieSetTime),
    NR_OBJECT_PROPERTY("Duration", &MovieGetDuration, NR_NONE),
    NR_OBJECT_PROPERTY("Loop", &MovieGetLoop, &MovieSetLoop),
    NR_OBJECT_PROPERTY("Blend", &MovieGetBlend, &MovieSetBlend),
    NR_OBJECT_PROPERTY("Color", &MovieGetColor, &MovieSetColor),
    SetterRunsScriptCode(NR_OBJECT_PROPERTY("Callback", &MovieGetCallback, &MovieSetCallback)),
    NR_END,
};
constexpr NativeBinding kSystemMethods[] = {
    RunsScriptCode(NR_STATIC("RegisterActionPartHook", &SystemRegisterActionPartHook, "command", "callback")),
    NR_END,
};
constexpr NativeProperty kSystemProperties[] = {
    NR_STATIC_PROPERTY("CursorPos", &SystemGetCursorPos, &SystemSetCursorPos),
    NR_END,
};
constexpr NativeBinding kEditorMethods[] = {
    NR_STATIC("Message", &EditorMessage, "title", "message"),
    NR_STATIC("RegisterActionPart", &EditorRegisterActionPart, "name", "Action"),
    NR_STATIC("Translation", &EditorTranslation, "langid", "name", "translation"),
    NR_END,
};
// Same member name and parameter names as in Editor, but this one is marked as running script
// code. The class name keeps the two apart in the override table.
constexpr NativeBinding kPlayerMethods[] = {
    RunsScriptCode(NR_STATIC("RegisterActionPart", &PlayerRegisterActionPart, "name", "Action")),
    NR_END,
};

// Overloads are numbered by their order here: ShaderUniform runs from 0 (int) to 8 (framebuffer),
// so the fourth record, with x, y and z, is 3. The mat4 and mat3 records have identical parameter
// names, as do the texture and framebuffer ones, so a swap is easy to miss when reading. A new
// overload goes after the existing ones of its name, or the numbers in the override table shift.
constexpr NativeBinding kGraphicsMethods[] = {
    NR_STATIC("LoadFromFile", &GraphicsLoadFromFile, "file"),
    NR_STATIC("AddDrawFunc", &GraphicsAddDrawFunction, "scope", "position"),
    RunsScriptCode(NR_STATIC("RemoveDrawFunc", &GraphicsRemoveDrawFunction, "scope")),
    RunsScriptCode(NR_STATIC("RemoveDrawFunc", &GraphicsRemoveCurrentDrawFunction)),
    NR_STATIC("CreateFramebuffer", &GraphicsNewFramebuffer, "width", "height"),
    NR_STATIC("CreateBuffer", &GraphicsNewBuffer, "dynamic", "size"),
    NR_STATIC("CreateIndexBuffer", &GraphicsNewIndexBuffer, "dynamic", "size"),
    NR_STATIC("ShaderUniform", &GraphicsUniformInt, "shader", "name", "value"),
    NR_STATIC("ShaderUniform", &GraphicsUniformFloat, "shader", "name", "x"),
    NR_STATIC("ShaderUniform", &GraphicsUniformVec2, "shader", "name", "x", "y"),
    NR_STATIC("ShaderUniform", &GraphicsUniformVec3, "shader", "name", "x", "y", "z"),
    NR_STATIC("ShaderUniform", &GraphicsUniformVec4, "shader", "name", "x", "y", "z", "w"),
    NR_STATIC("ShaderUniform", &GraphicsUniformMat4, "shader", "name", "mat"),
    NR_STATIC("ShaderUniform", &GraphicsUniformMat3, "shader", "name", "mat"),
    NR_STATIC("ShaderUniform", &GraphicsUniformTexture, "shader", "name", "texture"),
    NR_STATIC("ShaderUniform", &GraphicsUniformFramebuffer, "shader", "name", "texture"),
    NR_STATIC("ShaderAttrib", &GraphicsShaderAttribute, "shader", "name"),
    NR_STATIC("SetupOffsets", &GraphicsSetupOffsets, "attrib", "count", "stride", "offset"),
    NR_STATIC("ShaderUse", &GraphicsUseShader, "shader"),
    NR_STATIC("DrawIndexed", &GraphicsDrawIndexed, "offset", "count"),
    NR_STATIC("DrawLine", &GraphicsDrawLine, "a", "b", "color", "alpha"),
    NR_STATIC("SetBlendMode", &GraphicsSetBlendMode, "src", "tgt", "src_a", "tgt_a"),
    NR_STATIC("Noise", &GraphicsNoise1, "x"),
    NR_STATIC("Noise", &GraphicsNoise2, "x", "y"),
    NR_END,
};
// These are static, so no object is passed to the accessors. FontIndizes is the name scripts use
// and the key of its override row; both spellings must stay equal.
constexpr NativeProperty kGraphicsProperties[] = {
    NR_STATIC_PROPERTY("EnableCulling", &GraphicsGetEnableCulling, &GraphicsSetEnableCulling),
    NR_STATIC_PROPERTY("FontShader", &GraphicsGetFontShader, &GraphicsSetFontShader),
    NR_STATIC_PROPERTY("FontIndizes", &GraphicsGetFontIndices, &GraphicsSetFontIndices),
    NR_END,
};
// Both take a callback but carry no RunsScriptCode mark; a change that calls back before the
// native returns would need it.
constexpr NativeBinding kNetworkMethods[] = {
    NR_STATIC("DownloadMemory", &NetworkDownloadMemory, "url", "callback"),
    NR_STATIC("DownloadFile", &NetworkDownloadFile, "url", "file", "callback"),
    NR_END,
};

// Gives the joined list the pointer form. The list has static storage, so the pointer stays valid
// for the whole run.
const NativeBinding* const kObjectBehaviourMethods = kObjectBehaviourMethodList.data();
constexpr NativeProperty kObjectBehaviourProperties[] = {
    NR_OBJECT_PROPERTY("Body", &ObjectBehaviourGetBody, NR_NONE),
    NR_END,
};
