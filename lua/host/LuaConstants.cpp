// The global constants, in their order of assignment (a later assignment of
// a name replaces the earlier one).
#include "lua/host/LuaConstants.h"

#include <lua.hpp>
#include <string>

#include "data/schema/SchemaValues.h"

namespace {

// One row is one global assignment. Rows are plain data built from literals and enum casts, so the
// table needs no Lua state and can be walked again for each new one.
struct TLuaConstant {
  // Points at a string literal, so nothing is owned or freed; Lua makes its own copy of the name
  // when the global is set.
  const char* name;
  // An int converts to Lua's usual double without loss, so the scripts get exactly the number
  // written in the row.
  int value;
};

// The stored number of a value of the schema's vocabularies.
template <class E>
constexpr int V(E value) {
  // The cast takes the enumerator's own number without any range check. Rows that go through here
  // follow the schema when a value there is renumbered; rows with a plain number do not and have
  // to be changed by hand to stay in step with the code that reads them.
  return static_cast<int>(value);
}

// Values are unique only within their group: eNoAnim, eUseOnAll and eAlignLeft are all 0, so a
// number alone does not tell its group. A row's position says nothing about its value either:
// among the transitions eShiftDown (10) stands before eShiftUp (9), and eFadeShader (8) comes
// last. The button names listed twice carry the same 0, 1 and 2 both times, so the repeat changes
// nothing for scripts. The modifier unions are the sums of their two bits, as in 64 + 128 = 192
// for eKeyModCtrl, and must change together with them.
const TLuaConstant kConstants[] = {
    // Action execution types (none for 4, 8..11, 29 and 30).
    {"eExecutionTypeRightMouseClick", V(TExecutionType::RightMouseClick)},
    {"eExecutionTypeMouseEntersArea", V(TExecutionType::MouseEntersArea)},
    {"eExecutionTypeMouseLeavesArea", V(TExecutionType::MouseLeavesArea)},
    {"eExecutionTypeFixtureDropped", V(TExecutionType::FixtureDropped)},
    {"eExecutionTypeCalledByOtherAction", V(TExecutionType::CalledByOtherAction)},
    {"eExecutionTypeActionCommand", V(TExecutionType::ActionCommand)},
    {"eExecutionTypeLeftMouseClickIm", V(TExecutionType::LeftMouseClickIm)},
    {"eExecutionTypeLeftMouseDblClick", V(TExecutionType::LeftMouseDblClick)},
    {"eExecutionTypeLeftMouseDblClickIm", V(TExecutionType::LeftMouseDblClickIm)},
    {"eExecutionTypeLeftMouseHold", V(TExecutionType::LeftMouseHold)},
    {"eExecutionTypeLeftMouseHoldIm", V(TExecutionType::LeftMouseHoldIm)},
    {"eExecutionTypeRightMouseClickIm", V(TExecutionType::RightMouseClickIm)},
    {"eExecutionTypeActionCommandIm", V(TExecutionType::ActionCommandIm)},
    {"eExecutionTypeCommandMouseClickIm", V(TExecutionType::CommandMouseClickIm)},
    {"eExecutionTypeCombinedCommandMouseClickIm", V(TExecutionType::CombinedCommandMouseClickIm)},
    {"eExecutionTypeFixtureDroppedIm", V(TExecutionType::FixtureDroppedIm)},
    {"eExecutionTypeActionCommandBoth", V(TExecutionType::ActionCommandBoth)},
    {"eExecutionTypeActionCommandImBoth", V(TExecutionType::ActionCommandImBoth)},
    {"eExecutionTypeActionCommandOther", V(TExecutionType::ActionCommandOther)},
    {"eExecutionTypeActionCommandImOther", V(TExecutionType::ActionCommandImOther)},
    {"eExecutionTypeFixtureDroppedBoth", V(TExecutionType::FixtureDroppedBoth)},
    {"eExecutionTypeFixtureDroppedImBoth", V(TExecutionType::FixtureDroppedImBoth)},
    {"eExecutionTypeFixtureDroppedOther", V(TExecutionType::FixtureDroppedOther)},
    {"eExecutionTypeFixtureDroppedImOther", V(TExecutionType::FixtureDroppedImOther)},
    {"eAtBeginningOfScene", V(TExecutionType::AtBeginningOfScene)},
    {"eAtEndOfScene", V(TExecutionType::AtEndOfScene)},
    // Animation replay.
    {"eReplayNormal", 0},
    {"eReplayReverse", 1},
    {"eReplayRandom", 2},
    // Button types.
    {"eButtonNormal", 0},
    {"eButtonCombined", 1},
    {"eButtonGive", 2},
    // Interface button kinds, then the button types once more.
    {"eButtonPlaceholder", V(TButtonType::Placeholder)},
    {"eButtonScrollUp", V(TButtonType::ScrollUp)},
    {"eButtonScrollDown", V(TButtonType::ScrollDown)},
    {"eButtonCommand", V(TButtonType::Command)},
    {"eButtonActionArea", V(TButtonType::ActionArea)},
    {"eButtonCommandGroup", V(TButtonType::CommandGroup)},
    {"eButtonCommandInGroup", V(TButtonType::CommandInGroup)},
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
    {"eInterfaceDisplacementTop", V(TInterfaceDisplacement::Top)},
    {"eInterfaceDisplacementBottom", V(TInterfaceDisplacement::Bottom)},
    {"eInterfaceDisplacementLeft", V(TInterfaceDisplacement::Left)},
    {"eInterfaceDisplacementRight", V(TInterfaceDisplacement::Right)},
    {"eInterfaceDisplacementAbsolute", V(TInterfaceDisplacement::Absolute)},
    {"eInterfaceDisplacementRelative", V(TInterfaceDisplacement::Relative)},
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
    {"eEvtMouseMove", V(TMouseKind::Move)},
    {"eEvtMouseLeftButtonDoubleClick", V(TMouseKind::LeftButtonDoubleClick)},
    {"eEvtMouseLeftButtonDown", V(TMouseKind::LeftButtonDown)},
    {"eEvtMouseLeftButtonUp", V(TMouseKind::LeftButtonUp)},
    {"eEvtMouseLeftButtonHold", V(TMouseKind::LeftButtonHold)},
    {"eEvtMouseLeftButtonHolding", V(TMouseKind::LeftButtonHolding)},
    {"eEvtMouseRightButtonDoubleClick", V(TMouseKind::RightButtonDoubleClick)},
    {"eEvtMouseRightButtonDown", V(TMouseKind::RightButtonDown)},
    {"eEvtMouseRightButtonUp", V(TMouseKind::RightButtonUp)},
    {"eEvtMouseMiddleButtonDown", V(TMouseKind::MiddleButtonDown)},
    {"eEvtMouseMiddleButtonUp", V(TMouseKind::MiddleButtonUp)},
    {"eEvtMouseWheelUp", V(TMouseKind::WheelUp)},
    {"eEvtMouseWheelDown", V(TMouseKind::WheelDown)},
    {"eEvtMultiGesture", V(TMouseKind::MultiGesture)},
    {"eEvtDollarGesture", V(TMouseKind::DollarGesture)},
    {"eEvtTouchDown", V(TMouseKind::TouchDown)},
    {"eEvtTouchUp", V(TMouseKind::TouchUp)},
    {"eEvtTouchMove", V(TMouseKind::TouchMove)},
    // Key and controller events.
    {"eEvtKeyUp", V(TKeyKind::KeyUp)},
    {"eEvtKeyDown", V(TKeyKind::KeyDown)},
    {"eEvtKeyTextInput", V(TKeyKind::KeyTextInput)},
    {"eEvtControllerKeyUp", V(TKeyKind::ControllerKeyUp)},
    {"eEvtControllerKeyDown", V(TKeyKind::ControllerKeyDown)},
    {"eEvtControllerAxis", V(TKeyKind::ControllerAxis)},
    // Controller messages.
    {"eMsgControllerConnected", V(TKeyKind::ControllerConnected)},
    {"eMsgControllerDisconnected", V(TKeyKind::ControllerDisconnected)},
    {"eMsgControllerRemapped", V(TKeyKind::ControllerRemapped)},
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
// The order counts as much as that of the curves: a global's number is curve index * 3 + mode
// index. easeCubicInOut is 3 * 3 + 2 = 11. Inserting or moving an entry in either list renumbers
// the names behind it, and the numbers would no longer fit an easing table that kept its old
// order.
const char* const kEasingModes[] = {"In", "Out", "InOut"};

}  // namespace

// SetupLuaEnvironment calls this after it has set the field ids and the table names, so a constant
// of the same name would replace one of those. It also runs before RecordBuiltinGlobalNames, which
// is what makes these names count as built-in; a constant set later would be missing from that
// record.
void RegisterLuaConstants(lua_State* L) {
  for (const TLuaConstant& c : kConstants) {
    // Pushed as a float, unlike the table names, which SetupLuaEnvironment pushes as integers. For
    // scripts eKeyReturn == 13 holds, and as a table key it finds the same entry as 13, but
    // tostring gives "13.0". Code that builds text or names from a constant sees that ending. Bit
    // operations still work, because Lua converts a float with a whole value to an integer first.
    lua_pushnumber(L, static_cast<lua_Number>(c.value));
    // Pops the number just pushed, so each round leaves the stack level and a single free slot is
    // enough for the whole table.
    lua_setglobal(L, c.name);
  }
  // Counts on through both loops and is not reset per curve. With 11 curves and 3 modes it runs
  // from 0 for easeBackIn to 32 for easeSineInOut.
  int value = 0;
  for (const char* curve : kEasingCurves) {
    // The modes have to be the inner loop, so that the three numbers of a curve lie side by side:
    // Back takes 0 to 2, Bounce 3 to 5. Swapping the loops would keep the names but give nearly
    // all of them other numbers.
    for (const char* mode : kEasingModes) {
      // Linear and None get three names like every other curve (15 to 17 and 18 to 20); leaving
      // out any of them would shift the numbers of Quad and the curves after it.
      lua_pushnumber(L, static_cast<lua_Number>(value++));
      // The joined name is a temporary that lives until the end of this statement, long enough for
      // lua_setglobal, which copies it. The pointer must not be kept beyond that.
      lua_setglobal(L, (std::string("ease") + curve + mode).c_str());
    }
  }
}
