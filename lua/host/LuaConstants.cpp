// The global constants, in their order of assignment (a later assignment of
// a name replaces the earlier one).
#include "lua/host/LuaConstants.h"

#include <lua.hpp>

#include <string>

namespace {

struct TLuaConstant {
  const char* name;
  int value;
};

const TLuaConstant kConstants[] = {
    // Action execution types (none for 4, 8..11, 29 and 30).
    {"eExecutionTypeRightMouseClick", 0},
    {"eExecutionTypeMouseEntersArea", 1},
    {"eExecutionTypeMouseLeavesArea", 2},
    {"eExecutionTypeFixtureDropped", 3},
    {"eExecutionTypeCalledByOtherAction", 5},
    {"eExecutionTypeActionCommand", 6},
    {"eExecutionTypeLeftMouseClickIm", 7},
    {"eExecutionTypeLeftMouseDblClick", 12},
    {"eExecutionTypeLeftMouseDblClickIm", 13},
    {"eExecutionTypeLeftMouseHold", 14},
    {"eExecutionTypeLeftMouseHoldIm", 15},
    {"eExecutionTypeRightMouseClickIm", 16},
    {"eExecutionTypeActionCommandIm", 17},
    {"eExecutionTypeCommandMouseClickIm", 18},
    {"eExecutionTypeCombinedCommandMouseClickIm", 19},
    {"eExecutionTypeFixtureDroppedIm", 20},
    {"eExecutionTypeActionCommandBoth", 21},
    {"eExecutionTypeActionCommandImBoth", 22},
    {"eExecutionTypeActionCommandOther", 23},
    {"eExecutionTypeActionCommandImOther", 24},
    {"eExecutionTypeFixtureDroppedBoth", 25},
    {"eExecutionTypeFixtureDroppedImBoth", 26},
    {"eExecutionTypeFixtureDroppedOther", 27},
    {"eExecutionTypeFixtureDroppedImOther", 28},
    {"eAtBeginningOfScene", 31},
    {"eAtEndOfScene", 32},
    // Animation replay.
    {"eReplayNormal", 0},
    {"eReplayReverse", 1},
    {"eReplayRandom", 2},
    // Button types.
    {"eButtonNormal", 0},
    {"eButtonCombined", 1},
    {"eButtonGive", 2},
    // Interface button kinds, then the button types once more.
    {"eButtonPlaceholder", 0},
    {"eButtonScrollUp", 1},
    {"eButtonScrollDown", 2},
    {"eButtonCommand", 3},
    {"eButtonActionArea", 4},
    {"eButtonCommandGroup", 5},
    {"eButtonCommandInGroup", 6},
    {"eButtonNormal", 0},
    {"eButtonCombined", 1},
    {"eButtonGive", 2},
    // Use on.
    {"eUseOnAll", 0},
    {"eUseOnCharacters", 1},
    {"eUseOnObjects", 2},
    // Character animation kinds.
    {"eNoAnim", 0},
    {"eWalkAnim", 1},
    {"eTalkAnim", 2},
    {"eStandingAnim", 3},
    {"eCharacterAnim", 4},
    {"eRandomAnim", 5},
    {"eTurningAnimation", 6},
    // Dialog return.
    {"eDialogReturnToSame", 0},
    {"eDialogReturnToUpper", 1},
    {"eDialogReturnToEnd", 2},
    // Interpolation.
    {"eLinearInterpolation", 0},
    {"eNearestNeighborInterpolation", 1},
    {"eTriLinearInterpolation", 2},
    // Containers.
    {"eMainContainer", 0},
    {"eSingleContainer", 1},
    {"eMultipleContainers", 2},
    // Standard command.
    {"eSetStdCommandAlways", 0},
    {"eSetStdCommandNever", 1},
    {"eSetStdCommandOnSuccess", 2},
    // Mouse action behaviour.
    {"eMouseActionBehaviourDoNotSendCharacter", 0},
    {"eMouseActionBehaviourSendCharacterToCursor", 1},
    {"eMouseActionBehaviourSendCharacterToObjects", 2},
    // Text output.
    {"eTextAndSpeechOutput", 0},
    {"eOnlySpeechOutput", 1},
    {"eOnlyTextOutput", 2},
    // Action text.
    {"eDrawNoActionText", 0},
    {"eDrawActionTextAtCurrentPos", 1},
    {"eDrawActionTextAtRect", 2},
    // Disable interaction.
    {"eDisableInteractionNever", 0},
    {"eDisableInteractionCharacterAnim", 1},
    {"eDisableInteractionAlways", 2},
    // Shader exclusion.
    {"eShaderExcludeNothing", 0},
    {"eShaderExcludeInterfaces", 1},
    {"eShaderExcludeTextsAndCursor", 2},
    {"eShaderExcludeCursor", 3},
    // Scene transition effects.
    {"eFadeNo", 0},
    {"eFadeIn", 1},
    {"eFadeOut", 2},
    {"eFadeInAndOut", 3},
    {"eFadeToNew", 4},
    {"eShiftLeft", 5},
    {"eShiftRight", 6},
    {"eShiftDown", 10},
    {"eShiftUp", 9},
    {"eTunnelEffect", 7},
    {"eTunnelEffectFadeOut", 11},
    {"eTunnelEffectFadeIn", 12},
    {"eFadeKeep", 13},
    {"eFadeShader", 8},
    // Interface displacement.
    {"eInterfaceDisplacementTop", 0},
    {"eInterfaceDisplacementBottom", 1},
    {"eInterfaceDisplacementLeft", 2},
    {"eInterfaceDisplacementRight", 3},
    {"eInterfaceDisplacementAbsolute", 4},
    {"eInterfaceDisplacementRelative", 5},
    // Script type.
    {"eScriptTypeExecution", 0},
    {"eScriptTypeDefinition", 1},
    // Alignment.
    {"eAlignLeft", 0},
    {"eAlignRight", 1},
    {"eAlignCentered", 2},
    {"eAlignLeftWithCenterPos", 3},
    {"eAlignRightWithCenterPos", 4},
    {"eAlignCenteredWithLeftPos", 5},
    // Volume kinds.
    {"eMusicVolume", 0},
    {"eSoundVolume", 1},
    {"eSpeechVolume", 2},
    {"eMovieVolume", 3},
    {"eGlobalVolume", 4},
    // Mouse and touch events.
    {"eEvtMouseMove", 1},
    {"eEvtMouseLeftButtonDoubleClick", 2},
    {"eEvtMouseLeftButtonDown", 3},
    {"eEvtMouseLeftButtonUp", 4},
    {"eEvtMouseLeftButtonHold", 5},
    {"eEvtMouseLeftButtonHolding", 6},
    {"eEvtMouseRightButtonDoubleClick", 7},
    {"eEvtMouseRightButtonDown", 8},
    {"eEvtMouseRightButtonUp", 9},
    {"eEvtMouseMiddleButtonDown", 10},
    {"eEvtMouseMiddleButtonUp", 11},
    {"eEvtMouseWheelUp", 12},
    {"eEvtMouseWheelDown", 13},
    {"eEvtMultiGesture", 14},
    {"eEvtDollarGesture", 15},
    {"eEvtTouchDown", 16},
    {"eEvtTouchUp", 17},
    {"eEvtTouchMove", 18},
    // Key and controller events.
    {"eEvtKeyUp", 2},
    {"eEvtKeyDown", 1},
    {"eEvtKeyTextInput", 3},
    {"eEvtControllerKeyUp", 5},
    {"eEvtControllerKeyDown", 4},
    {"eEvtControllerAxis", 6},
    // Controller messages.
    {"eMsgControllerConnected", 7},
    {"eMsgControllerDisconnected", 8},
    {"eMsgControllerRemapped", 9},
    // Key modifier bits (SDL's), the last four the unions of left and right.
    {"eKeyModLShift", 1},
    {"eKeyModRShift", 2},
    {"eKeyModLCtrl", 64},
    {"eKeyModRCtrl", 128},
    {"eKeyModLAlt", 256},
    {"eKeyModRAlt", 512},
    {"eKeyModLGui", 1024},
    {"eKeyModRGui", 2048},
    {"eKeyModNum", 4096},
    {"eKeyModCaps", 8192},
    {"eKeyModMode", 16384},
    {"eKeyModCtrl", 192},
    {"eKeyModShift", 3},
    {"eKeyModAlt", 768},
    {"eKeyModGui", 3072},
    // Keys (SDL key codes).
    {"eKeyReturn", 13},
    {"eKeyEscape", 27},
    {"eKeyBackspace", 8},
    {"eKeyTab", 9},
    {"eKeySpace", 32},
};

// The easing curves in the order of the engine's easing table (base/Easing.h).
const char* const kEasingCurves[] = {"Back", "Bounce", "Circ",  "Cubic", "Elastic", "Linear",
                                     "None", "Quad",   "Quart", "Quint", "Sine"};
const char* const kEasingModes[] = {"In", "Out", "InOut"};

}  // namespace

void RegisterLuaConstants(lua_State* L) {
  for (const TLuaConstant& c : kConstants) {
    lua_pushnumber(L, static_cast<lua_Number>(c.value));
    lua_setglobal(L, c.name);
  }
  int value = 0;
  for (const char* curve : kEasingCurves) {
    for (const char* mode : kEasingModes) {
      lua_pushnumber(L, static_cast<lua_Number>(value++));
      lua_setglobal(L, (std::string("ease") + curve + mode).c_str());
    }
  }
}
