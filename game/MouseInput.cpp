// The input router's mouse input: the dispatch of one mouse kind to the
// game's behaviours, the Lua "mouseEvent" handlers, the text scroll panes,
// the game's click reaction and the scene, interface and entity behaviours;
// the click reaction (modal text, dialog choices, the game's mouse actions,
// the active command and walking); the hover update of what lies under the
// cursor.

#include <SDL.h>

#include <algorithm>

#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DevSwitches.h"
#include "entity/TEntityRegistry.h"
#include "game/GameControl.h"
#include "game/InputRouter.h"
#include "lua/api/SystemFlags.h"
#include "lua/host/LuaHookCalls.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/RunningActions.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/TButton.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/CommandState.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "scene/TObject.h"
#include "ui/widgets/TextScrollPane.h"

namespace F = SchemaId;

// [SECTION] Event records
// [SECTION] The dispatch
// [SECTION] Clicks
// [SECTION] The hover

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Event records

using TEventType = TBehaviourEventType;

// GameLeftClickBehaviour and its siblings: the walk to the clicked point.
constexpr int kWalkToCursor = 1;
// GameDisableInteractionDuringAnim and CharacterAnimState.
constexpr int kDisableDuringCharacterAnim = 1;
// Despite the name, this blocks clicks only in the two animation states below, while the value 1
// blocks them in kCharacterAnim alone.
constexpr int kDisableAlways = 2;
constexpr int kCharacterAnim = 4;
constexpr int kRandomAnim = 5;

// What a mouse kind becomes for behaviours. Kinds without a button of their own, such as moves and
// wheel steps, carry the left button as a filler.
struct TMouseRecord {
  TEventType type;
  int32_t button;
};

// What the game's behaviours see of a mouse kind.
TMouseRecord GameRecord(TMouseKind kind) {
  switch (kind) {
    case TMouseKind::Move:
      return {TEventType::MouseMove, kMouseButtonLeft};
    case TMouseKind::LeftButtonDoubleClick:
      return {TEventType::MouseDouble, kMouseButtonLeft};
    case TMouseKind::LeftButtonDown:
      return {TEventType::MouseDown, kMouseButtonLeft};
    case TMouseKind::LeftButtonUp:
    // A finished hold looks like an ordinary left release to the game's behaviours, whereas
    // EntityRecord reports it as a move.
    case TMouseKind::LeftButtonHold:
      return {TEventType::MouseUp, kMouseButtonLeft};
    case TMouseKind::RightButtonDown:
      return {TEventType::MouseDown, kMouseButtonRight};
    case TMouseKind::RightButtonUp:
      return {TEventType::MouseUp, kMouseButtonRight};
    case TMouseKind::MiddleButtonDown:
      return {TEventType::MouseDown, kMouseButtonMiddle};
    case TMouseKind::MiddleButtonUp:
      return {TEventType::MouseUp, kMouseButtonMiddle};
    case TMouseKind::WheelUp:
      return {TEventType::WheelUp, kMouseButtonLeft};
    case TMouseKind::WheelDown:
      return {TEventType::WheelDown, kMouseButtonLeft};
    // Touches, gestures, a continuing hold and a right double click end up here. EntityRecord
    // relies on MouseOut as the mark for a kind this table does not know.
    default: return {TEventType::MouseOut, kMouseButtonLeft};
  }
}

// What the scene's, the interfaces' and the entities' behaviours see.
TMouseRecord EntityRecord(TMouseKind kind) {
  // Handles the kinds that differ from the game's view first and leaves the rest to GameRecord.
  switch (kind) {
    case TMouseKind::LeftButtonHold:
    case TMouseKind::LeftButtonHolding:
      return {TEventType::MouseMove, kMouseButtonLeft};
    case TMouseKind::RightButtonDoubleClick:
      return {TEventType::MouseDouble, kMouseButtonRight};
    case TMouseKind::MultiGesture:
      return {TEventType::MultiGesture, kMouseButtonLeft};
    case TMouseKind::DollarGesture:
      return {TEventType::DollarGesture, kMouseButtonLeft};
    case TMouseKind::TouchDown:
      return {TEventType::TouchDown, kMouseButtonLeft};
    case TMouseKind::TouchUp:
      return {TEventType::TouchUp, kMouseButtonLeft};
    case TMouseKind::TouchMove:
      return {TEventType::TouchMove, kMouseButtonLeft};
    default: {
      const TMouseRecord record = GameRecord(kind);
      // A kind unknown to both tables becomes a plain move, so MouseOut is not passed on from
      // here.
      return record.type == TEventType::MouseOut ? TMouseRecord{TEventType::MouseMove, kMouseButtonLeft} : record;
    }
  }
}

void CallMouseBehaviours(const std::vector<TScriptRef>& behaviours, int slot, const TBehaviourMouseEvent& event) {
  if (behaviours.empty()) return;
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // A behaviour may attach or remove behaviours: walk a copy.
  const std::vector<TScriptRef> list = behaviours;
  for (const TScriptRef& behaviour : list) {
    // The guard is around each call, not around the loop.
    RunInNemraFailureGuard([&] { hooks.CallBehaviourMouseEvent(behaviour, slot, event); });
  }
}

// An empty link starts nothing, so callers need not test whether an action is set.
void StartLinkedAction(const TCorObjRef& object, int field) {
  const TCorObjRef action = object.GetLink(field);
  if (!action.IsEmpty()) AddRunningAction(action);
}

}  // namespace

TInteractionKind CommandEventOfMouseKind(TMouseKind kind) { return MouseKindToInteraction(kind); }

// ---------------------------------------------------------------------------
// [SECTION] The dispatch

void TInputRouter::MouseEventDispatch(TMouseKind kind, const TPoint& position) {
  // Later steps, HandleClick among them, use the registry without testing it again, so this check
  // has to come first.
  if (m_control.GetGameRegistry() == nullptr) return;
  const std::vector<TScriptRef>& gameBehaviours = m_control.GetGameBehaviours();
  if (!gameBehaviours.empty()) {
    // The game's behaviours and the Lua handlers come before the movie check, so they also hear of
    // input during a full-screen movie. They run before the hover is updated too, which is why the
    // entity is just 0 here.
    const TMouseRecord record = GameRecord(kind);
    TBehaviourMouseEvent event;
    event.kind = int32_t(record.type);
    event.position = position;
    event.button = record.button;
    event.entity = 0;
    CallMouseBehaviours(gameBehaviours, kGameBehaviourMouseEvent, event);
  }

  // A handler may register or remove handlers: walk by index over a copy.
  using TMouseEventHandler = TScriptHandlerLists::TMouseEventHandler;
  const std::vector<TMouseEventHandler> handlers = m_control.HandlerLists().GetMouseEventHandlers();
  for (const TMouseEventHandler& handler : handlers) {
    // A handler is called only for the mouse kinds it registered.
    if (std::find(handler.codes.begin(), handler.codes.end(), int32_t(kind)) == handler.codes.end()) continue;
    TArgValue argKind;
    TArgValue argPosition;
    argKind.SetInt(int32_t(kind));
    argPosition.SetPoint(position);
    SetCurrentHookName("MouseMoveHandler");
    // No result is read back, so a mouse handler cannot stop the event, unlike a key handler with
    // its consumed flag.
    CallLuaHook(WStringToUtf8(handler.name).c_str(), {&argKind, &argPosition}, {});
  }

  // During a movie the stored cursor position stays at its earlier value.
  if (m_control.FullScreenMovie().IsMoviePlaying()) return;
  m_cursorPosition = position;

  // Moves are left out because UpdateHover offers them to the panes itself; otherwise a pane would
  // get each move twice.
  if (kind != TMouseKind::Move) {
    // The loop runs over a copy, so a change to the shown list during a call does not disturb it.
    for (TextScrollPane* pane : std::vector<TextScrollPane*>(m_control.GetTextScrollPanes())) {
      // A pane that takes the event ends the dispatch: no click reaction follows, and the scene,
      // interface and entity behaviours hear nothing.
      if (pane->HandleMouseEvent(kind, position)) return;
    }
  }

  switch (kind) {
    case TMouseKind::Move:
      UpdateHover(position);
      break;
    case TMouseKind::LeftButtonDoubleClick:
    case TMouseKind::LeftButtonUp:
    case TMouseKind::LeftButtonHold:
    case TMouseKind::RightButtonUp:
    case TMouseKind::MiddleButtonUp:
    case TMouseKind::WheelUp:
    case TMouseKind::WheelDown:
      HandleClick(position, kind);
      break;
    case TMouseKind::LeftButtonHolding:
      if (TCursorControl* cursors = m_control.GetCursorControl(); cursors != nullptr && cursors->IsInteractive()) {
        StartLinkedAction(m_control.GetGameRegistry()->GetGameObjectRef(), F::GameLeftHoldingAction);
      }
      break;
    // Button presses, touches and gestures cause no reaction of the game itself, but still go on
    // to the behaviours below.
    default: break;
  }

  const TMouseRecord record = EntityRecord(kind);
  TBehaviourMouseEvent event;
  event.kind = int32_t(record.type);
  event.position = m_cursorPosition;
  event.button = record.button;
  // Read after the switch, because a move or a click may just have changed the current object.
  const uint32_t entity = CurrentObjectEntity(*m_control.GetCommandState());
  // Here -1 means nothing under the cursor, unlike the fixed 0 given to the game's behaviours.
  event.entity = entity == kNoEntity ? -1 : int32_t(entity);
  if (TGScene* scene = m_control.GetCurrentScene()) CallMouseBehaviours(scene->GetBehaviours(), kSceneBehaviourMouseEvent, event);
  if (!m_control.AreInterfacesHidden()) {
    for (TGInterface* shown : m_control.GetShownInterfaces()) {
      // The test uses the position of the last hover update, not this event's own. Only the first
      // interface that is hit gets the event, even when several overlap.
      if (!shown->HitTest(m_lastHoverPosition)) continue;
      CallMouseBehaviours(shown->GetBehaviours(), kBehaviourMouseEvent, event);
      break;
    }
  }
  if (entity == kNoEntity) return;
  TEntityRegistry& registry = GetEntityRegistry();
  // The three lookups are independent, so an entity with more than one of these components passes
  // the event to each. The component may exist and still hold a null pointer, hence both tests.
  if (TObject** object = registry.TryGet<TObject*>(entity); object != nullptr && *object != nullptr) {
    CallMouseBehaviours((*object)->GetBehaviours(), kObjectBehaviourMouseEvent, event);
  }
  if (TButton** button = registry.TryGet<TButton*>(entity); button != nullptr && *button != nullptr) {
    CallMouseBehaviours((*button)->GetBehaviours(), kBehaviourMouseEvent, event);
  }
  if (TGCharacter** character = registry.TryGet<TGCharacter*>(entity); character != nullptr && *character != nullptr) {
    CallMouseBehaviours((*character)->GetBehaviours(), kCharacterBehaviourMouseEvent, event);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Clicks

void TInputRouter::HandleClick(const TPoint& position, TMouseKind kind) {
  // Needs a game registry; MouseEventDispatch has checked for one before calling.
  TCorObjRef game = m_control.GetGameRegistry()->GetGameObjectRef();
  TCursorControl* cursors = m_control.GetCursorControl();
  TCommandState& commands = *m_control.GetCommandState();
  // A released hold is not a left click here, so it neither advances a text nor picks a dialog
  // choice.
  const bool leftClick = kind == TMouseKind::LeftButtonDoubleClick || kind == TMouseKind::LeftButtonUp;
  // A missing cursor control counts as interactive. While the player may not interact, every click
  // ends here, whether or not it advanced a text.
  if (cursors != nullptr && !cursors->IsInteractive()) {
    const bool skipAllowed = !game.GetBool(F::GameHideCursor) || game.GetBool(F::GameAlwaysAllowSkipText);
    if (leftClick && skipAllowed) m_control.Texts().AdvanceModalText();
    return;
  }
  TDialogBox& dialogBox = m_control.Texts().GetDialogBox();
  // A shown dialog box takes all clicks, including those it has no use for, so nothing behind it
  // reacts.
  if (dialogBox.IsShown()) {
    if (leftClick) {
      dialogBox.SelectPart();
    } else if (kind == TMouseKind::WheelUp || kind == TMouseKind::WheelDown) {
      dialogBox.ScrollByWheel(kind);
    }
    return;
  }
  const int disable = game.GetInt(F::GameDisableInteractionDuringAnim);
  const TCorObjRef characterObject = m_control.GetCurrentCharacterObject();
  // Without a current character the state is 0, which neither setting blocks. In state 5, for
  // example, the setting 1 lets the click through and the setting 2 stops it.
  const int animState = characterObject.IsEmpty() ? 0 : characterObject.GetInt(F::CharacterAnimState);
  if (disable == kDisableDuringCharacterAnim && animState == kCharacterAnim) return;
  if (disable == kDisableAlways && (animState == kCharacterAnim || animState == kRandomAnim)) return;

  int walkMode = 0;
  // Set once the active command has run inside the switch, so that the last line does not run it a
  // second time.
  bool handled = false;
  switch (kind) {
    case TMouseKind::LeftButtonDoubleClick:
      StartLinkedAction(game, F::GameLeftDblClickAction);
      // There is no walking setting of its own for a double click; it shares the single click's.
      walkMode = game.GetInt(F::GameLeftClickBehaviour);
      break;
    case TMouseKind::LeftButtonUp:
      StartLinkedAction(game, F::GameLeftClickAction);
      walkMode = game.GetInt(F::GameLeftClickBehaviour);
      break;
    case TMouseKind::LeftButtonHold:
      StartLinkedAction(game, F::GameLeftHoldAction);
      walkMode = game.GetInt(F::GameLeftHoldBehaviour);
      break;
    case TMouseKind::RightButtonUp:
      // With an item held, the right click calls ReleaseUsedItem in place of the game's right
      // click action. The active command runs in both cases.
      if (cursors != nullptr && !cursors->GetHeldItem().IsEmpty()) {
        ReleaseUsedItem(true);
      } else {
        StartLinkedAction(game, F::GameRightClickAction);
      }
      ExecuteActiveCommand(commands, TInteractionKind::RightClick);
      handled = true;
      walkMode = game.GetInt(F::GameRightClickBehaviour);
      break;
    case TMouseKind::MiddleButtonUp:
      StartLinkedAction(game, F::GameMiddleClickAction);
      ExecuteActiveCommand(commands, TInteractionKind::MiddleClick);
      handled = true;
      walkMode = game.GetInt(F::GameMiddleClickBehaviour);
      break;
    case TMouseKind::WheelUp:
    case TMouseKind::WheelDown:
      StartLinkedAction(game, kind == TMouseKind::WheelUp ? F::GameMouseWheelUpAction : F::GameMouseWheelDownAction);
      ExecuteActiveCommand(commands, CommandEventOfMouseKind(kind));
      // Wheel steps stop here and never select a savegame or make the character walk.
      return;
    default: break;
  }

  TGScene* scene = m_control.GetCurrentScene();
  if (scene != nullptr && scene->IsMenu()) scene->SelectSavegameAt(position);

  TCorObjRef character = characterObject;
  // The character can be sent walking only when its own scene is the one now shown. This is
  // evaluated after the linked actions were started.
  const bool inScene = m_control.GetCurrentCharacter() != nullptr && !character.IsEmpty() &&
                       character.GetLink(F::CharacterScene).Equals(m_control.GetSceneControl()->GetSceneObject());
  auto walkThere = [&] {
    // The click is in screen coordinates and the destination in scene coordinates. Only the
    // destination is written here; the walk itself is not run.
    const TPoint target = scene != nullptr ? scene->ScreenToScene(position) : position;
    character.SetPoint(F::CharacterDestination, target);
  };
  // With nothing under the cursor, walking depends on the click's behaviour setting. There is no
  // return, so a left click still reaches the active command below.
  if (HasNoCurrentObject(commands) && m_hoverList.empty()) {
    if (!g_pauseEngineUpdate && walkMode == kWalkToCursor && inScene) walkThere();
  }
  // A plain walkable object is walked to whatever walkMode says, so even a left click with mode 0
  // sets the destination. The return keeps a left click from also running the active command, even
  // when the walk is held back.
  if (m_hoverList.empty() && IsCurrentObjectPlainWalkable(commands)) {
    if (!g_pauseEngineUpdate && inScene) walkThere();
    return;
  }
  if (!handled) ExecuteActiveCommand(commands, CommandEventOfMouseKind(kind));
}

// ---------------------------------------------------------------------------
// [SECTION] The hover

bool TInputRouter::UpdateHover(const TPoint& position) {
  TCursorControl* cursors = m_control.GetCursorControl();
  if (cursors != nullptr) cursors->SetPosition(position);
  // Stored before any check, so that RefreshHover can later evaluate a position that arrived while
  // the player could not interact.
  m_lastHoverPosition = position;
  m_pendingHoverPosition = position;
  if (cursors != nullptr && !cursors->IsInteractive()) return false;
  if (m_control.GetGameRegistry() == nullptr) return false;
  TDialogBox& dialogBox = m_control.Texts().GetDialogBox();
  // While the dialog box is shown, the current object and the hover list stay as they were, and no
  // leave action starts. A pane that takes the move below has the same effect.
  if (dialogBox.IsShown()) {
    dialogBox.UpdateHover(position);
    return true;
  }
  for (TextScrollPane* pane : std::vector<TextScrollPane*>(m_control.GetTextScrollPanes())) {
    if (pane->HandleMouseEvent(TMouseKind::Move, position)) return true;
  }

  const std::vector<TCorObjRef> before = std::move(m_hoverList);
  // A moved-from vector has no guaranteed content, so it is emptied before being filled again.
  m_hoverList.clear();
  TCommandState& commands = *m_control.GetCommandState();
  if (!m_control.AreInterfacesHidden()) {
    for (TGInterface* shown : m_control.GetShownInterfaces()) {
      if (!shown->HitTest(position)) continue;
      // The first interface hit decides the current object; those hit after it only join the list.
      // With A before B and both under the cursor, A supplies the element and both count as
      // hovered.
      if (m_hoverList.empty()) SetCurrentObject(commands, shown->FindElementAt(position));
      m_hoverList.push_back(shown->GetDataObject());
    }
  }
  // The scene is searched only when no interface is under the cursor. During an engine pause it is
  // not searched, and the current object stays what it was.
  if (m_hoverList.empty() && !g_pauseEngineUpdate) {
    TGScene* scene = m_control.GetCurrentScene();
    SetCurrentObject(commands, scene != nullptr ? scene->FindEntityAt(position) : kNoEntity);
  }
  // Runs after the new list is complete, so an interface that is merely at another place in it
  // does not count as left. From A and B to B alone, only A's leave action starts.
  for (const TCorObjRef& left : before) {
    const bool stillHovered = std::any_of(m_hoverList.begin(), m_hoverList.end(),
                                          [&](const TCorObjRef& now) { return now.Equals(left); });
    if (!stillHovered) StartLinkedAction(left, F::InterfaceLeaveAction);
  }
  return true;
}

bool TInputRouter::RefreshHover() {
  // (-1, -1) is the mark ResetHover sets for no position yet.
  if (m_lastHoverPosition == TPoint(-1, -1)) return false;
  // This can also give false, when the player may not interact or no game registry exists.
  return UpdateHover(m_lastHoverPosition);
}

// Resets only the two hover positions. The hover list and the cursor position are kept;
// ClearHoverList empties the list.
void TInputRouter::ResetHover() {
  const TPoint noHover(-1, -1);
  m_lastHoverPosition = noHover;
  m_pendingHoverPosition = noHover;
}
