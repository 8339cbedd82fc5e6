// The input router's key, text and controller input: the one key handler
// that offers each event to the console, the game's behaviours and the Lua
// "keyEvent" handlers before the game's own cutscene skip and key actions,
// and the controller entries that turn axis and button events into it.

#include <SDL.h>

#include <string>

#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/DeveloperToolHooks.h"
#include "game/GameControl.h"
#include "game/InputRouter.h"
#include "lua/host/LuaHookCalls.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/ActionParts.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/RunningActions.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/texts/TSText.h"
#include "runtime/texts/TextsAndDialogs.h"

namespace F = SchemaId;

// [SECTION] Behaviour records
// [SECTION] The key handler
// [SECTION] Controller entries

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Behaviour records

constexpr int kEscapeKey = 27;

const char* const kAxisNames[] = {"LEFTX", "LEFTY", "RIGHTX", "RIGHTY", "TRIGGERLEFT", "TRIGGERRIGHT"};

// The text for text input and axis motion, the key's SDL name otherwise.
std::string KeyCharacter(TKeyKind kind, const WString& text, int keyCode) {
  if (kind == TKeyKind::KeyTextInput || kind == TKeyKind::ControllerAxis) return WStringToUtf8(text);
  const char* name = SDL_GetKeyName(static_cast<SDL_Keycode>(keyCode));
  return name != nullptr ? name : "";
}

TBehaviourEventType ControllerEventType(TKeyKind kind) {
  switch (kind) {
    case TKeyKind::ControllerKeyDown:
      return TBehaviourEventType::ControllerDown;
    case TKeyKind::ControllerKeyUp:
      return TBehaviourEventType::ControllerUp;
    case TKeyKind::ControllerAxis:
      return TBehaviourEventType::ControllerAxis;
    case TKeyKind::ControllerConnected:
      return TBehaviourEventType::ControllerConnected;
    case TKeyKind::ControllerDisconnected:
      return TBehaviourEventType::ControllerDisconnected;
    default: return TBehaviourEventType::ControllerDown;  // a remapped controller
  }
}

void CallGameBehaviours(const std::vector<TScriptRef>& behaviours, TKeyKind kind, const std::string& character,
                        int keyCode, uint16_t modifiers, int value) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // A behaviour's call may attach or remove behaviours: walk a copy.
  const std::vector<TScriptRef> list = behaviours;
  if (kind == TKeyKind::KeyDown || kind == TKeyKind::KeyUp || kind == TKeyKind::KeyTextInput) {
    TBehaviourKeyEvent event;
    event.type = int32_t(kind == TKeyKind::KeyDown ? TBehaviourEventType::KeyDown
                         : kind == TKeyKind::KeyUp ? TBehaviourEventType::KeyUp
                                                   : TBehaviourEventType::TextInput);
    event.keyCode = keyCode;
    event.character = character;
    event.modifiers = modifiers;
    for (const TScriptRef& behaviour : list) {
      RunInNemraFailureGuard([&] { hooks.CallBehaviourKeyEvent(behaviour, kGameBehaviourKeyboardEvent, event); });
    }
    return;
  }
  TBehaviourControllerEvent event;
  event.type = int32_t(ControllerEventType(kind));
  event.device = modifiers;
  if (kind == TKeyKind::ControllerRemapped) {
    event.button = -kControllerButtonBase;
  } else {
    event.value = float(keyCode) / 100.0f;
    event.axis = value;
    event.button = keyCode - kControllerButtonBase;
  }
  for (const TScriptRef& behaviour : list) {
    RunInNemraFailureGuard(
        [&] { hooks.CallBehaviourControllerEvent(behaviour, kGameBehaviourControllerEvent, event); });
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The key handler

void TInputRouter::KeyEventHandler(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers, bool repeat,
                                   int value) {
  if (GetDeveloperToolHooks().HandleKey(kind, text, keyCode, modifiers)) return;

  const std::string character = KeyCharacter(kind, text, keyCode);
  const std::vector<TScriptRef>& gameBehaviours = m_control.GetGameBehaviours();
  if (!gameBehaviours.empty()) CallGameBehaviours(gameBehaviours, kind, character, keyCode, modifiers, value);

  // A handler may register or remove handlers: walk by index over the list
  // as it is now.
  const std::vector<WString>& keyHandlers = m_control.HandlerLists().GetKeyEventHandlers();
  for (size_t i = 0; i < keyHandlers.size(); ++i) {
    const std::string handler = WStringToUtf8(keyHandlers[i]);
    TArgValue argKind;
    TArgValue argText;
    TArgValue argCode;
    TArgValue argModifiers;
    TArgValue argRepeat;
    TArgValue consumed;
    argKind.SetInt(int32_t(kind));
    argText.SetString(Utf8StdStringToWString(character));
    argCode.SetInt(keyCode);
    argModifiers.SetInt(modifiers);
    argRepeat.SetBool(repeat);
    consumed.SetBool(false);
    SetCurrentHookName("KeyEventHandler");
    const bool called =
        CallLuaHook(handler.c_str(), {&argKind, &argText, &argCode, &argModifiers, &argRepeat}, {&consumed});
    if (called && consumed.GetBool()) return;
  }

  if (m_control.GetSceneControl()->IsChanging() || m_control.FullScreenMovie().IsMoviePlaying()) return;
  if (m_control.GetGameRegistry() == nullptr) return;
  const TCorObjRef game = m_control.GetGameRegistry()->GetGameObjectRef();
  const bool cutscene = !game.GetLink(F::GameCutsceneAction).IsEmpty();
  if (cutscene && keyCode == kEscapeKey && kind == TKeyKind::KeyUp) {
    SkipCurrentCutscene();
    return;
  }

  if (!cutscene && !game.GetBool(F::GameHideCursor)) {
    m_control.TriggerKeyAction(keyCode, kind);
    return;
  }
  // Blocked by a cutscene or a hidden cursor: only an action that skips
  // texts runs, and only while a text is there to skip.
  if (!game.GetBool(F::GameAlwaysAllowSkipText)) return;
  const TSText* modalText = m_control.Texts().GetModalText();
  for (const TKeyAction& entry : m_control.GetKeyActions()) {
    if (entry.keyCode != keyCode || entry.eventKind != kind) continue;
    if (!entry.skipsText || modalText == nullptr || !modalText->GetBool(F::TextActive)) return;
    AddRunningAction(entry.action);
    return;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Controller entries

void TInputRouter::ControllerAxisEvent(int axis, int value, int instanceId) {
  if (axis < 0 || axis >= int(std::size(kAxisNames))) return;
  const int percent = value > 0 ? value * 100 / 32767 : value * 100 / 32768;
  KeyEventHandler(TKeyKind::ControllerAxis, Utf8StdStringToWString(kAxisNames[axis]), percent, uint16_t(instanceId),
                  false, axis);
}

void TInputRouter::ControllerButtonDown(const SDL_ControllerButtonEvent& event, int instanceId) {
  KeyEventHandler(TKeyKind::ControllerKeyDown, WString(), kControllerButtonBase + event.button, uint16_t(instanceId),
                  false, 0);
}

void TInputRouter::ControllerButtonUp(const SDL_ControllerButtonEvent& event, int instanceId) {
  KeyEventHandler(TKeyKind::ControllerKeyUp, WString(), kControllerButtonBase + event.button, uint16_t(instanceId),
                  false, 0);
}
