// The event and hook commands: synthetic SDL events, the script handler
// registrations and the hook names.
#include "commands/EventCommands.h"

#include <SDL.h>

#include <cstring>
#include <iterator>

#include "base/Log.h"
#include "commands/framework/TArgSyntax.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/TGameController.h"
#include "scene/CommandState.h"
#include "world/WorldCommands.h"
#include "world/WorldDevices.h"

// [SECTION] Synthetic events
// [SECTION] createEvent
// [SECTION] registerEventHandler, unregisterEventHandler
// [SECTION] registerHookFunction

// ---------------------------------------------------------------------------
// [SECTION] Synthetic events

namespace {

using K = TSyntheticEvent;

void SetButton(SDL_Event& event, uint32_t type, uint8_t button) {
  event.type = type;
  event.button.button = button;
  event.button.clicks = 1;
}

}  // namespace

bool PushSyntheticEvent(int32_t kind, const TPoint& position, int32_t a, int32_t b) {
  if (kind < 0 || kind > int32_t(K::ControllerAxis)) return false;
  const K which = K(kind);
  if (which == K::ControllerAxisMouseMove || which == K::ControllerAxisCharacterMove) {
    TWorldDevices* devices = GetWorldDevices();
    TGameController* controller = devices != nullptr ? devices->GetGameController() : nullptr;
    if (controller == nullptr) return false;
    if (which == K::ControllerAxisMouseMove) {
      controller->SetAxisMouseMove(position, b, a);
    } else {
      controller->SetAxisCharacterMove(position, b);
    }
    return true;
  }
  SDL_Event event;
  SDL_memset(&event, 0, sizeof(event));
  switch (which) {
    case K::MouseLeftButtonDown: SetButton(event, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT); break;
    case K::MouseLeftButtonUp: SetButton(event, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT); break;
    case K::MouseMiddleButtonDown: SetButton(event, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE); break;
    case K::MouseMiddleButtonUp: SetButton(event, SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE); break;
    case K::MouseRightButtonDown: SetButton(event, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT); break;
    case K::MouseRightButtonUp: SetButton(event, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT); break;
    case K::MouseWheelDown:
    case K::MouseWheelUp:
      event.type = SDL_MOUSEWHEEL;
      event.wheel.y = which == K::MouseWheelUp ? 1 : -1;
      break;
    case K::KeyDown:
    case K::KeyUp:
      event.type = which == K::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.keysym.sym = b;
      event.key.keysym.mod = Uint16(a);
      break;
    case K::ControllerKeyDown:
    case K::ControllerKeyUp:
      event.type = which == K::ControllerKeyDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
      event.cbutton.which = a;
      event.cbutton.button = Uint8(b);
      break;
    case K::ControllerAxis:
      event.type = SDL_CONTROLLERAXISMOTION;
      event.caxis.which = a;
      event.caxis.axis = Uint8(b);
      event.caxis.value = Sint16(uint16_t(position.x & 0xFFFF));
      break;
    default: return false;
  }
  if (SDL_PushEvent(&event) == -1) {
    LOG_WARN(u"Event can't be pushed: %s", Utf8StdStringToWString(SDL_GetError()));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] createEvent

namespace {

// By kind.
constexpr const char16_t* kSyntheticEventNames[] = {
    u"eEvtMouseLeftButtonDown",     u"eEvtMouseLeftButtonUp",           u"eEvtMouseMiddleButtonDown",
    u"eEvtMouseMiddleButtonUp",     u"eEvtMouseRightButtonDown",        u"eEvtMouseRightButtonUp",
    u"eEvtMouseWheelDown",          u"eEvtMouseWheelUp",                u"eEvtControllerAxisMouseMove",
    u"eEvtControllerAxisCharacterMove", u"eEvtKeyDown",                 u"eEvtKeyUp",
    u"eEvtControllerKeyDown",       u"eEvtControllerKeyUp",             u"eEvtControllerAxis",
};

// The index of the first equal name, -1 for none.
template <size_t N>
int32_t FindName(const char16_t* const (&names)[N], const WString& name) {
  for (size_t i = 0; i < N; ++i) {
    if (name == names[i]) return int32_t(i);
  }
  return -1;
}

}  // namespace

void CmdCreateEvent::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Create the requested event.");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"event",
                          u"The event to create. Currently supported events: \"eEvtMouseLeftButtonDown\", "
                          u"\"eEvtMouseLeftButtonUp\", \"eEvtMouseMiddleButtonDown\", \"eEvtMouseMiddleButtonUp\", "
                          u"\"eEvtMouseRightButtonDown\", \"eEvtMouseRightButtonUp\", \"eEvtMouseWheelDown\", "
                          u"\"eEvtMouseWheelUp\", \"eEvtControllerAxisMouseMove\", "
                          u"\"eEvtControllerAxisCharacterMove\".");
  syntax.AddArgument(kArgPoint, false);
  syntax.DocumentArgument(u"controllerAxisPos", u"Controller axis position. controller axis position for controller "
                                                u"events.");
  syntax.AddArgument(kArgInt, false);
  syntax.DocumentArgument(u"controllerAxisThreshold", u"Controller axis threshold. controller axis threshold.");
  syntax.AddArgument(kArgInt, false);
  syntax.DocumentArgument(u"controllerAxisMouseAcceleration",
                          u"Controller axis mouse move acceleration. controller axis mouse acceleration.");
  syntax.DocumentResult(u"success", u"True if the value was set successfully, false if the operation failed.");
  syntax.AddExample(WString(),
                    u"function onKeyEvent(eventType, character, keycode, modifiers)\n"
                    u"  if eventType == eEvtControllerKeyDown and keycode == 1000001 then\n"
                    u"    createEvent(\"eEvtMouseLeftButtonDown\")\n"
                    u"    return true\n"
                    u"  elseif eventType == eEvtControllerKeyUp and keycode == 1000001 then\n"
                    u"    createEvent(\"eEvtMouseLeftButtonUp\")\n"
                    u"    return true\n"
                    u"  elseif eventType == eEvtControllerAxis then\n"
                    u"    createEvent(\"eEvtControllerAxisMouseMove\", {x=character.rightx, y=character.righty}, "
                    u"19, 9)\n"
                    u"    createEvent(\"eEvtControllerAxisCharacterMove\", {x=character.leftx, y=character.lefty}, "
                    u"25)\n"
                    u"  end\n"
                    u"  return false\n"
                    u"end\n"
                    u"registerEventHandler(\"keyEvent\", \"onKeyEvent\")");
}

bool CmdCreateEvent::Run() {
  const WString& name = m_parser.GetArgumentOrNone(0).GetString();
  m_kind = FindName(kSyntheticEventNames, name);
  if (m_kind < 0) {
    LOG_WARN(u"Unsupported event '%s'.", name);
    return false;
  }
  if (const TArgValue* position = m_parser.GetArgument(1)) m_axisPosition = position->GetPoint();
  if (const TArgValue* threshold = m_parser.GetArgument(2)) m_threshold = threshold->GetInt();
  if (const TArgValue* acceleration = m_parser.GetArgument(3)) m_acceleration = acceleration->GetInt();
  return Execute();
}

bool CmdCreateEvent::Execute() {
  g_commandResult.SetBool(PushSyntheticEvent(m_kind, m_axisPosition, m_acceleration, m_threshold));
  g_commandResult.PushToLua();
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] registerEventHandler, unregisterEventHandler

namespace {

constexpr int32_t kEventAnimationStarted = 0;
constexpr int32_t kEventAnimationStopped = 1;
constexpr int32_t kEventTextStarted = 2;
constexpr int32_t kEventTextStopped = 3;
constexpr int32_t kEventMainLoop = 4;
constexpr int32_t kEventMouse = 5;
constexpr int32_t kEventKey = 6;
constexpr int32_t kEventEngine = 7;
constexpr int32_t kEventActionArea = 8;

struct TEventName {
  const char16_t* name;
  int32_t kind;
};

// In the order registerEventHandler tests them.
constexpr TEventName kRegisterEventNames[] = {
    {u"animationStarted", kEventAnimationStarted}, {u"animationStopped", kEventAnimationStopped},
    {u"textStarted", kEventTextStarted},           {u"textStopped", kEventTextStopped},
    {u"engineEvent", kEventEngine},                {u"actionArea", kEventActionArea},
    {u"mainLoop", kEventMainLoop},                 {u"mouseEvent", kEventMouse},
    {u"keyEvent", kEventKey},
};

// In the order unregisterEventHandler tests them: the lists only.
constexpr TEventName kUnregisterEventNames[] = {
    {u"mainLoop", kEventMainLoop}, {u"mouseEvent", kEventMouse},      {u"keyEvent", kEventKey},
    {u"engineEvent", kEventEngine}, {u"actionArea", kEventActionArea},
};

template <size_t N>
int32_t FindEvent(const TEventName (&names)[N], const WString& name) {
  for (const TEventName& entry : names) {
    if (name == entry.name) return entry.kind;
  }
  return -1;
}

// The mouse event codes eEvtMouseMove (1) to eEvtTouchMove (18).
constexpr int32_t kFirstMouseEventCode = 1;
constexpr int32_t kLastMouseEventCode = 18;

}  // namespace

void CmdRegisterEventHandler::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"3.6");
  syntax.SetDescription(u"Registers an event handler function for a specific event.");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"event",
                          u"The event which triggers the event handler to be called. Currently supported events: "
                          u"\"mainLoop\", \"mouseEvent\", \"keyEvent\", \"animationStarted\", \"animationStopped\", "
                          u"\"textStarted\", \"textStopped\".");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(
      u"eventHandler",
      u"The name of the lua function which is called when the event occurs. The function arguments depend on the "
      u"event:\n"
      u"animationStarted, animationStopped, textStarted, textStopped: exactly one argument, the affected animation "
      u"or text object.\n"
      u"mainLoop: no arguments.\n"
      u"mouseEvent: the mouse event and the mouse position (a table with x and y).\n"
      u"keyEvent: eventType, character, keycode and modifiers. If the function returns true the key is not handled "
      u"by the engine. eEvtKeyDown may be called repeatedly while a key is held down, eEvtKeyTextInput carries text "
      u"input and eEvtKeyUp is called once when the key is released. character contains printable characters only; "
      u"keycode is only valid for eEvtKeyDown and eEvtKeyUp.");
  syntax.AddArgument(kArgIntList, false);
  syntax.DocumentArgument(u"eventFlags",
                          u"Only for the event \"mouseEvent\": the mouse events for which the handler is called. If "
                          u"left out the handler is called for all mouse events.");
  syntax.AddExample(u"mainLoop", u"function onMainLoop()\n  -- called once a frame\nend\n"
                                 u"registerEventHandler(\"mainLoop\", \"onMainLoop\")");
  syntax.AddExample(u"mouseEvent",
                    u"function onMouseEvent(event, position)\n  -- react to the mouse\nend\n"
                    u"registerEventHandler(\"mouseEvent\", \"onMouseEvent\", {eEvtMouseMove, "
                    u"eEvtMouseLeftButtonDoubleClick, eEvtMouseLeftButtonDown, eEvtMouseLeftButtonUp, "
                    u"eEvtMouseLeftButtonHold, eEvtMouseLeftButtonHolding, eEvtMouseRightButtonDoubleClick, "
                    u"eEvtMouseRightButtonDown, eEvtMouseRightButtonUp, eEvtMouseMiddleButtonDown, "
                    u"eEvtMouseMiddleButtonUp, eEvtMouseWheelUp, eEvtMouseWheelDown})");
  syntax.AddExample(u"keyEvent", u"function onKeyEvent(eventType, character, keycode, modifiers)\n"
                                 u"  if keycode == 27 then -- escape\n"
                                 u"    return true -- the engine does not handle it\n"
                                 u"  end\n"
                                 u"  return false\n"
                                 u"end\n"
                                 u"registerEventHandler(\"keyEvent\", \"onKeyEvent\")");
}

bool CmdRegisterEventHandler::Run() {
  const WString& event = m_parser.GetArgumentOrNone(0).GetString();
  m_handler = m_parser.GetArgumentOrNone(1).GetString();
  m_kind = FindEvent(kRegisterEventNames, event);
  if (m_kind < 0) {
    LOG_WARN(u"Unsupported event '%s'.", event);
    return false;
  }
  m_mouseCodes.clear();
  if (const TArgValue* flags = m_parser.GetArgument(2)) {
    if (m_kind != kEventMouse) {
      LOG_WARN(u"The parameter \"eventFlags\" cannot be specified for the event '%s'.", event);
      return false;
    }
    m_mouseCodes = flags->GetIntList();
  } else {
    for (int32_t code = kFirstMouseEventCode; code <= kLastMouseEventCode; ++code) m_mouseCodes.push_back(code);
  }
  return Execute();
}

bool CmdRegisterEventHandler::Execute() {
  switch (m_kind) {
    case kEventAnimationStarted: SetAnimationStartedHandler(m_handler); return true;
    case kEventAnimationStopped: SetAnimationStoppedHandler(m_handler); return true;
    case kEventTextStarted: SetTextStartedHandler(m_handler); return true;
    case kEventTextStopped: SetTextStoppedHandler(m_handler); return true;
    default: break;
  }
  TScriptHandlerLists* handlers = GetScriptHandlerLists();
  if (handlers == nullptr) return true;
  switch (m_kind) {
    case kEventMainLoop: handlers->AddMainLoopHandler(WStringToUtf8(m_handler)); break;
    case kEventMouse: handlers->AddMouseEventHandler(m_handler, m_mouseCodes); break;
    case kEventKey: handlers->AddKeyEventHandler(m_handler); break;
    case kEventEngine: handlers->AddEngineEventHandler(m_handler); break;
    case kEventActionArea: handlers->AddActionAreaHandler(WStringToUtf8(m_handler)); break;
    default: break;
  }
  return true;
}

void CmdUnregisterEventHandler::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Unregisters an event handler function for a specific event.");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"event", u"The event which triggers the event handler to be called. Currently supported "
                                    u"events: \"mainLoop\", \"mouseEvent\".");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"eventHandler", u"The name of the lua function which is called when the event occurs. ");
  syntax.AddExample(WString(), u"function onMainLoop()\n"
                               u"  if Conditions[\"done\"].Value then\n"
                               u"    unregisterEventHandler(\"mainLoop\", \"onMainLoop\")\n"
                               u"  end\n"
                               u"end\n"
                               u"registerEventHandler(\"mainLoop\", \"onMainLoop\")");
}

bool CmdUnregisterEventHandler::Run() {
  const WString& event = m_parser.GetArgumentOrNone(0).GetString();
  m_kind = FindEvent(kUnregisterEventNames, event);
  if (m_kind < 0) {
    LOG_WARN(u"Unsupported event '%s'.", event);
    return false;
  }
  m_handler = m_parser.GetArgumentOrNone(1).GetString();
  return Execute();
}

bool CmdUnregisterEventHandler::Execute() {
  TScriptHandlerLists* handlers = GetScriptHandlerLists();
  if (handlers == nullptr) return true;
  switch (m_kind) {
    case kEventMainLoop: handlers->RemoveMainLoopHandler(WStringToUtf8(m_handler)); break;
    case kEventMouse: handlers->RemoveMouseEventHandler(m_handler); break;
    case kEventKey: handlers->RemoveKeyEventHandler(m_handler); break;
    case kEventEngine: handlers->RemoveEngineEventHandler(m_handler); break;
    case kEventActionArea: handlers->RemoveActionAreaHandler(WStringToUtf8(m_handler)); break;
    default: break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] registerHookFunction

namespace {

constexpr int32_t kHookTextPosition = 0;
constexpr int32_t kHookActionText = 1;
constexpr int32_t kHookCharacterAnimationIndex = 2;
constexpr int32_t kHookTextRender = 3;
constexpr int32_t kHookTextText = 4;

// By kind.
constexpr const char16_t* kHookNames[] = {u"setTextPosition", u"getActionText", u"getCharacterAnimationIndex",
                                          u"textRender", u"textText"};

}  // namespace

void CmdRegisterHookFunction::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetDescription(u"Registers a hook function for a specific operation.");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"hook",
                          u"The operation which should be hooked. Currently supported hooks:\n"
                          u"\"setTextPosition\": called every time the position of a displayed text is set.\n"
                          u"\"getActionText\": called every time to get the displayed action text.\n"
                          u"\"getCharacterAnimationIndex\": called every time a character changes its direction "
                          u"while walking.");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(
      u"hookFunction",
      u"The name of the lua function which is called:\n"
      u"setTextPosition: the function gets the text object and returns true if it set the text position itself.\n"
      u"getActionText: the function gets the mouse position and returns the action text.\n"
      u"getCharacterAnimationIndex: the function gets the character, the animation type and the new direction in "
      u"degrees and returns the 0-based index of the walk animation, or -1 to let the engine choose.");
  syntax.AddExample(u"setTextPosition",
                    u"function onSetTextPosition(text)\n"
                    u"  if text.Owner:getName() == \"Hero\" then\n"
                    u"    local pos = text.Owner.CharacterPosition\n"
                    u"    text.TextPosition = {x=pos.x, y=pos.y + 10}\n"
                    u"    return true\n"
                    u"  end\n"
                    u"  return false\n"
                    u"end\n"
                    u"registerHookFunction(\"setTextPosition\", \"onSetTextPosition\")");
  syntax.AddExample(u"getActionText",
                    u"function onGetActionText(mousePosition)\n"
                    u"  local object = game.GameCurrentObject\n"
                    u"  if object:isEmpty() then\n"
                    u"    return \"<empty>\"\n"
                    u"  end\n"
                    u"  return object:getName()\n"
                    u"end\n"
                    u"registerHookFunction(\"getActionText\", \"onGetActionText\")");
}

bool CmdRegisterHookFunction::Run() {
  const WString& hook = m_parser.GetArgumentOrNone(0).GetString();
  m_kind = FindName(kHookNames, hook);
  if (m_kind < 0) {
    LOG_WARN(u"Unsupported hook '%s'.", hook);
    return false;
  }
  m_function = m_parser.GetArgumentOrNone(1).GetString();
  return Execute();
}

bool CmdRegisterHookFunction::Execute() {
  switch (m_kind) {
    case kHookTextPosition: SetTextPositionHook(m_function); break;
    case kHookActionText:
      if (GetWorldCommands() != nullptr) GetWorldCommands()->GetCommandState()->actionTextHook = m_function;
      break;
    case kHookCharacterAnimationIndex: SetCharacterDirectionHook(m_function); break;
    case kHookTextRender: SetTextRenderHook(m_function); break;
    case kHookTextText: SetTextTextHook(m_function); break;
    default: break;
  }
  return true;
}
