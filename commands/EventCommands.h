// The event and hook commands: synthetic input events for the main loop
// (PushSyntheticEvent, which the script runtime's "CreateEvent" shares),
// the script handlers of frames, input, engine events, action areas,
// animations and texts, and the hook functions that replace pieces of the
// engine's behaviour. Handlers and hooks are kept as Lua function names.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "commands/framework/CommandFramework.h"
#include "commands/framework/TCommand.h"

// What PushSyntheticEvent makes happen, by createEvent's event names.
enum class TSyntheticEvent : int32_t {
  MouseLeftButtonDown = 0,    // "eEvtMouseLeftButtonDown"
  MouseLeftButtonUp = 1,      // "eEvtMouseLeftButtonUp"
  MouseMiddleButtonDown = 2,  // "eEvtMouseMiddleButtonDown"
  MouseMiddleButtonUp = 3,    // "eEvtMouseMiddleButtonUp"
  MouseRightButtonDown = 4,   // "eEvtMouseRightButtonDown"
  MouseRightButtonUp = 5,     // "eEvtMouseRightButtonUp"
  MouseWheelDown = 6,         // "eEvtMouseWheelDown"
  MouseWheelUp = 7,           // "eEvtMouseWheelUp"
  ControllerAxisMouseMove = 8,      // no event: the controller's axis mouse move
  ControllerAxisCharacterMove = 9,  // no event: the controller's axis character move
  KeyDown = 10,               // "eEvtKeyDown"
  KeyUp = 11,                 // "eEvtKeyUp"
  ControllerKeyDown = 12,     // "eEvtControllerKeyDown"
  ControllerKeyUp = 13,       // "eEvtControllerKeyUp"
  ControllerAxis = 14,        // "eEvtControllerAxis"
};

// Puts the event into SDL's queue for the main loop (every field zero but
// those the kind sets: the mouse button and one click, the wheel's y of -1
// or 1, the key b with the modifiers a, the controller button b or axis b
// of joystick a with the axis value position.x), or for the two axis moves
// sets the game controller's values (threshold b, acceleration a). False
// for a kind outside 0..14 and, with the warning "Event can't be pushed:
// %s", when SDL refuses the event (a filtered event counts as pushed).
bool PushSyntheticEvent(int32_t kind, const TPoint& position, int32_t a, int32_t b);

// createEvent(event [, axisPosition [, threshold [, acceleration]]]) -> the
// result of PushSyntheticEvent (for keys, the threshold is the key code and
// the acceleration the modifiers; for controller events, the button or
// axis and the joystick).
class CmdCreateEvent : public TCommand {
 public:
  static constexpr char16_t kName[] = u"createEvent";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  TPoint m_axisPosition;
  int32_t m_threshold = 0;
  int32_t m_acceleration = 0;
  int32_t m_kind = 0;
};

// registerEventHandler(event, handler [, eventFlags]): "animationStarted",
// "animationStopped", "textStarted", "textStopped" hold one name each; the
// lists "engineEvent", "actionArea", "mainLoop", "mouseEvent" (with the
// mouse event codes, 1 to 18 by default) and "keyEvent" hold each name once.
class CmdRegisterEventHandler : public TCommand {
 public:
  static constexpr char16_t kName[] = u"registerEventHandler";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_kind = 0;
  WString m_handler;
  std::vector<int32_t> m_mouseCodes;
};

// unregisterEventHandler(event, handler) for the five lists.
class CmdUnregisterEventHandler : public TCommand {
 public:
  static constexpr char16_t kName[] = u"unregisterEventHandler";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_kind = 0;
  WString m_handler;
};

// registerHookFunction(hook, function): "setTextPosition", "getActionText",
// "getCharacterAnimationIndex", "textRender", "textText".
class CmdRegisterHookFunction : public TCommand {
 public:
  static constexpr char16_t kName[] = u"registerHookFunction";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_kind = 0;
  WString m_function;
};
