// The command state and the object interaction.
//
// An interaction runs in three passes over the target's actions: pass 1 for
// the requested kinds, pass 2 (double click and hold) as a left click, and
// pass 3 on the actions of the used item with the target as their fixture.
// Then, when nothing ran, an item is picked up, the character comments or
// walks to the target, and the active command returns to its interface's
// standard command as GameCommandBehaviour says.
//
// [SECTION] Helpers            [SECTION] Current and saved object
// [SECTION] Action text        [SECTION] Used item
// [SECTION] Matching           [SECTION] Interactions

#include "scene/CommandState.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/Flags.h"
#include "data/PolygonGeometry.h"
#include "data/hooks/ScriptHooks.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/ActionOperations.h"
#include "data/schema/InterfaceOperations.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaTables.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LuaReports.h"
#include "entity/EntitySetters.h"
#include "lua/host/LuaHookCalls.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/RunningActions.h"
#include "runtime/TButton.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "scene/TObject.h"
#include "world/WorldDevices.h"
#include "world/WorldInterfaces.h"
#include "world/WorldPointer.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] Helpers
namespace {

// Keeps track of the object under the cursor and the saved object, and turns mouse input on them
// into actions, walks, comments and command changes. The state holds entity handles that are
// resolved at each use, while the matching links on the game object tell the listeners. Callers
// build a request from the active or the stored destination command and pass it to
// RunObjectInteraction, which collects the requested kinds, matches them with the target's actions
// and then applies the after-effects. An interaction that has to wait for a walk or a turn is
// stored in the game object and replayed through ExecuteDestinationCommand.
TCorObjRef GameObject() {
  TCorvantineGame* registry = GetWorldRegistry() ? GetWorldRegistry()->GetGameRegistry() : nullptr;
  return registry ? registry->GetGameObjectRef() : TCorObjRef();
}

// The runtime character of GameCurrentCharacter.
TGCharacter* CurrentCharacter() {
  return GetWorldScene() ? GetWorldScene()->FindCharacter(GameObject().GetLink(F::GameCurrentCharacter)) : nullptr;
}

TCursorControl* Cursors() { return GetWorldDevices() ? GetWorldDevices()->GetCursorControl() : nullptr; }

bool IsMenuScene() {
  TGScene* scene = GetWorldScene() ? GetWorldScene()->GetCurrentScene() : nullptr;
  return scene && scene->IsMenu();
}

// Writes the link and tells the listeners even when it does not change.
void SetLinkAlways(TCorObjRef& object, int fieldId, const TCorObjRef& target) {
  if (object.GetLink(fieldId).Equals(target)) {
    object.NotifyFieldChanged(fieldId);
  } else {
    object.SetLink(fieldId, target, true);
  }
}

// The data object of the entity, or empty; the registry's empty object
// counts as empty.
TCorObjRef DataObjectOf(uint32_t entity) {
  if (entity == kNoEntity) return TCorObjRef();
  return TCorObjRef(GetEntityObject(entity));
}

void SetCurrentObjectField(uint32_t entity) {
  TCorObjRef game = GameObject();
  const TCorObjRef data = DataObjectOf(entity);
  // An entity without a data object clears the link, just like no entity.
  if (data.IsEmpty()) {
    game.ClearLink(F::GameCurrentObject, true);
  } else {
    game.SetLink(F::GameCurrentObject, data, true);
  }
}

template <class E>
bool IsKindOneOf(E kind, std::initializer_list<E> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Carries no command and no used item, so entering and leaving do not depend on what the player
// has selected.
TInteractionRequest HoverRequest(TInteractionKind kind) {
  TInteractionRequest request;
  request.kind = kind;
  request.character = GetCurrentCharacterOnScene();
  return request;
}

// Takes the item, its picked flag and the command as they are now. The interaction keeps using
// these values even when its actions change the game object, which is why later steps can compare
// the two.
TInteractionRequest ActiveRequest(TInteractionKind kind) {
  const TCorObjRef game = GameObject();
  TInteractionRequest request;
  request.usedItem = game.GetLink(F::GameUsedItem);
  request.usedItemPicked = game.GetBool(F::GameUsedItemPicked);
  request.kind = kind;
  request.command = game.GetLink(F::GameActiveCommand);
  request.character = GetCurrentCharacterOnScene();
  return request;
}

// Each of the three senders looks for its own component, so an entity without that component is
// passed over.
void SendMouseEvents(int eventKind, uint32_t entity) {
  SendObjectMouseEvent(eventKind, entity);
  SendButtonMouseEvent(eventKind, entity);
  SendCharacterMouseEvent(eventKind, entity);
}

void CallMouseEvent(const std::vector<TScriptRef>& behaviours, int slot, int eventKind) {
  if (behaviours.empty()) return;
  TBehaviourMouseEvent event;
  event.kind = eventKind;
  if (TWorldPointer* input = GetWorldPointer()) event.position = input->GetCursorGamePosition();
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // A copy, so that a handler that changes the object's behaviours does not disturb the loop.
  const std::vector<TScriptRef> copy = behaviours;
  for (const TScriptRef& behaviour : copy) {
    RunInNemraFailureGuard([&] { hooks.CallBehaviourMouseEvent(behaviour, slot, event); });
  }
}

}  // namespace

void SendObjectMouseEvent(int eventKind, uint32_t entity) {
  TObject** object = GetEntityRegistry().TryGet<TObject*>(entity);
  if (object && *object) CallMouseEvent((*object)->GetBehaviours(), kObjectBehaviourMouseEvent, eventKind);
}

void SendButtonMouseEvent(int eventKind, uint32_t entity) {
  TButton** button = GetEntityRegistry().TryGet<TButton*>(entity);
  if (button && *button) CallMouseEvent((*button)->GetBehaviours(), kBehaviourMouseEvent, eventKind);
}

void SendCharacterMouseEvent(int eventKind, uint32_t entity) {
  TGCharacter** character = GetEntityRegistry().TryGet<TGCharacter*>(entity);
  if (character && *character) {
    CallMouseEvent((*character)->GetBehaviours(), kCharacterBehaviourMouseEvent, eventKind);
  }
}

// [SECTION] Current and saved object
uint32_t CurrentObjectEntity(const TCommandState& state) { return GetEntityRegistry().Resolve(state.currentObject); }

uint32_t SavedObjectEntity(const TCommandState& state) { return GetEntityRegistry().Resolve(state.savedObject); }

// Moves the cursor's object from one entity to another: the old one gets its Leave interaction and
// event, then the new one its Enter, and only then do the state and GameCurrentObject change.
// Calling it again with the same live entity does nothing, so Enter is not repeated while the
// cursor rests on it.
void SetCurrentObject(TCommandState& state, uint32_t entity) {
  const uint32_t previous = CurrentObjectEntity(state);
  // A current object that has gone is cleared like one that is left.
  if (entity == previous && (previous != kNoEntity || state.currentObject == TEntityHandle{})) return;
  if (previous != kNoEntity) {
    const TCorvantineObject* data = GetEntityObject(previous);
    // An entity whose data object is missing or has no owner is left without Leave actions or
    // events.
    if (data && data->GetOwner()) {
      RunObjectInteraction(state, previous, HoverRequest(TInteractionKind::Leave));
      SendMouseEvents(kMouseEventLeave, previous);
    }
  }
  // Taken after the Leave interaction, whose actions may delete entities. An empty handle means
  // there is nothing to enter, so the current object is cleared instead.
  const TEntityHandle handle = GetEntityRegistry().GetHandle(entity);
  if (handle == TEntityHandle{}) {
    state.currentObject = TEntityHandle{};
    GameObject().ClearLink(F::GameCurrentObject, true);
    return;
  }
  // While the Enter actions run, the state still holds the previous object.
  RunObjectInteraction(state, entity, HoverRequest(TInteractionKind::Enter));
  SendMouseEvents(kMouseEventEnter, entity);
  // The entity first: the game object's listener then finds it current.
  state.currentObject = handle;
  SetCurrentObjectField(entity);
}

// Forgets the object without running Leave actions or events, unlike SetCurrentObject with
// kNoEntity.
void ClearCurrentObject(TCommandState& state) {
  state.currentObject = TEntityHandle{};
  GameObject().ClearLink(F::GameCurrentObject, true);
}

// Drops the saved and the current object without Leave interactions. A link is cleared only when
// its handle was set, so listeners hear nothing about an object that was not held.
void ResetCurrentObject(TCommandState& state, uint32_t) {
  TCorObjRef game = GameObject();
  if (state.savedObject != TEntityHandle{}) {
    state.savedObject = TEntityHandle{};
    game.ClearLink(F::GameSavedObject, true);
  }
  if (state.currentObject != TEntityHandle{}) {
    state.currentObject = TEntityHandle{};
    game.ClearLink(F::GameCurrentObject, true);
  }
}

// Saving with no current object empties the saved one. The link goes through SetLinkAlways, so
// listeners are told even when the same object is saved twice in a row.
void SaveCurrentObject(TCommandState& state) {
  const uint32_t current = CurrentObjectEntity(state);
  state.savedObject = GetEntityRegistry().GetHandle(current);
  TCorObjRef game = GameObject();
  SetLinkAlways(game, F::GameSavedObject, DataObjectOf(current));
}

// Rebuilds the handle from the GameSavedObject link, since the handle names a runtime entity and
// the link names the data. An empty link or a missing registry leaves no saved object.
void RestoreSavedObject(TCommandState& state) {
  const TCorObjRef saved = GameObject().GetLink(F::GameSavedObject);
  const uint32_t entity = saved.IsEmpty() || !GetWorldRegistry() ? kNoEntity : GetWorldRegistry()->FindEntityId(saved);
  state.savedObject = GetEntityRegistry().GetHandle(entity);
}

// Acts as if the saved object were clicked again with the active command. The object that is
// current now gets its Leave interaction unless it is the saved one; the saved one gets no Enter,
// only the left click. State and link are changed before the click, so its actions find the saved
// object current.
void MakeSavedObjectCurrent(TCommandState& state) {
  const uint32_t current = CurrentObjectEntity(state);
  const uint32_t saved = SavedObjectEntity(state);
  if (current != kNoEntity && (current != saved || saved == kNoEntity)) {
    RunObjectInteraction(state, current, HoverRequest(TInteractionKind::Leave));
  }
  state.currentObject = GetEntityRegistry().GetHandle(saved);
  SetCurrentObjectField(saved);
  if (saved != kNoEntity) RunObjectInteraction(state, saved, ActiveRequest(TInteractionKind::LeftClick));
}

int GetCurrentObjectId(const TCommandState& state) { return static_cast<int>(CurrentObjectEntity(state)); }

// An entity whose data reference has object id -1 counts as no object too.
bool HasNoCurrentObject(const TCommandState& state) {
  const uint32_t current = CurrentObjectEntity(state);
  return current == kNoEntity || GetEntityObjectRef(current).GetKey().objectId == -1;
}

// True for a walkable object that is not an item, and only while the interface's standard command
// is active and no item is picked. A used item that is not picked does not matter here.
bool IsCurrentObjectPlainWalkable(const TCommandState& state) {
  const TCorObjRef object = GetEntityObjectRef(CurrentObjectEntity(state));
  if (object.GetKey().tableIndex != T::Objects) return false;
  if (!object.GetBool(F::ObjectIsWalkable) || object.GetBool(F::ObjectIsItem)) return false;
  const TCorObjRef game = GameObject();
  return IsStandardCommandOfInterface(game.GetLink(F::GameActiveCommand)) && !game.GetBool(F::GameUsedItemPicked);
}

bool IsObjectIdUsable(uint32_t entity) {
  if (entity == kNoEntity) return false;
  const TCorObjRef object = DataObjectOf(entity);
  return !(object.GetKey().tableIndex == T::Buttons &&
           object.GetIntAs<TButtonType>(F::ButtonType) == TButtonType::Placeholder);
}

// Falls back to the registry's empty object, so callers can read the key and fields without a
// check of their own.
TCorObjRef GetEntityObjectRef(uint32_t entity) {
  TCorObjRef object = DataObjectOf(entity);
  if (!object.IsEmpty()) return object;
  TCorvantineGame* registry = GetWorldRegistry() ? GetWorldRegistry()->GetGameRegistry() : nullptr;
  return registry ? registry->GetEmptyObjectRef() : TCorObjRef();
}

// Gives null when the current character stands on another scene than the one shown. Requests built
// with that null have no acting character: nobody is turned, walks or comments, and a target that
// needs walking does not count as reached.
TGCharacter* GetCurrentCharacterOnScene() {
  if (!GetWorldScene()) return nullptr;
  TGCharacter* character = CurrentCharacter();
  TGScene* scene = GetWorldScene()->GetCurrentScene();
  if (!character || !scene) return nullptr;
  return character->GetLink(F::CharacterScene).Equals(*scene) ? character : nullptr;
}

void GetInteractionFilter(const TCommandState&, TInteractionFilter& filter) {
  filter = TInteractionFilter();
  const TCorObjRef command = GameObject().GetLink(F::GameActiveCommand);
  if (command.IsEmpty()) {
    // Without a command only the areas are tested.
    filter.testAreas = true;
    return;
  }
  const int use = command.GetInt(F::ButtonUse);
  switch (use) {
    case kUseOnObjects: filter.testAreas = true; return;
    case kUseOnCharacters: filter.testPictures = true; break;
    // Use on all, and any other value, tries both.
    default: filter.testAreas = filter.testPictures = true; break;
  }
  // An unknown use value tests both kinds but leaves here, so the current character is not skipped
  // for it.
  if (use != kUseOnAll && use != kUseOnCharacters) return;
  // A command that may be used on the current character must be able to hit it; for the others
  // that character's entity is passed over.
  if (command.GetBool(F::ButtonUseOnCurrentCharacter)) return;
  if (TGCharacter* current = CurrentCharacter()) {
    filter.skipEntity = current->GetEntity();
  }
}

// [SECTION] Action text
void BuildActionText(TCommandState& state, WString& text) {
  // Puts the line together from the command, the used item with its conjunction, and the target.
  // With a command named "Use", conjunction "with", item "key" and target "door", the text grows
  // from "Use " to "Use key with " and ends as "Use key with door".
  text.clear();
  if (!IsMenuScene()) {
    const TCorObjRef game = GameObject();
    const TCorObjRef command = game.GetLink(F::GameActiveCommand);
    const WString name = ButtonNameText(command);
    if (!name.empty()) text += name + u" ";
    const TCorObjRef item = game.GetLink(F::GameUsedItem);
    if (!item.IsEmpty()) {
      const WString conjunction = ButtonConjunctionText(command);
      // The item is named only together with a conjunction; without one the text goes straight
      // from command to target.
      if (!conjunction.empty()) text += ObjectNameText(item) + u" " + conjunction + u" ";
    }
    const uint32_t saved = SavedObjectEntity(state);
    // The saved object wins, so the text keeps naming it while the cursor moves over other things.
    const uint32_t target = saved != kNoEntity ? saved : CurrentObjectEntity(state);
    const TCorObjRef object = DataObjectOf(target);
    if (object.GetKey().tableIndex == T::Characters) {
      text += GetTextInCurrentLanguage(object.GetLink(F::CharacterName));
    } else if (object.GetKey().tableIndex == T::Objects) {
      text += GetTextInCurrentLanguage(object.GetLink(F::ObjectName));
    }
  }
  // The hook also runs on menu scenes, where it gets an empty text. Its answer replaces the text
  // only when the call succeeds.
  if (!state.actionTextHook.empty()) {
    TArgValue position;
    TWorldPointer* input = GetWorldPointer();
    position.SetPoint(input ? input->GetCursorGamePosition() : TPoint());
    TArgValue sofar;
    sofar.SetString(text);
    TArgValue result;
    result.Reset(kArgString);
    SetCurrentHookName("GetActionTextHook");
    const std::string hook = WStringToUtf8(state.actionTextHook);
    if (CallLuaHook(hook.c_str(), {&position, &sofar}, {&result})) text = result.GetString();
  }
}

// [SECTION] Used item
void SetUsedItem(const TCorObjRef& item, bool picked) {
  TCorObjRef game = GameObject();
  TCursorControl* cursors = Cursors();
  game.SetLink(F::GameUsedItem, item, true);
  // The picked flag becomes true only together with an item. Asking for picked with an empty item
  // falls through and stores false.
  if (picked && !item.IsEmpty()) {
    game.SetBool(F::GameUsedItemPicked, true, kSetIfChanged);
    if (cursors) cursors->SetHeldItem(item);
    return;
  }
  game.SetBool(F::GameUsedItemPicked, false, kSetIfChanged);
  if (!cursors) return;
  // Two ways to end up without a picked item: a picked request with an empty item passes the empty
  // reference to the cursor, any other request clears the held item.
  if (picked) {
    cursors->SetHeldItem(TCorObjRef());
  } else {
    cursors->ClearHeldItem();
  }
}

// Lets the used item go. With onlyIfPicked, an item that is merely selected stays. For an unpicked
// item only the link is cleared, and the cursor is left alone because this item was not being held
// there.
void ReleaseUsedItem(bool onlyIfPicked) {
  TCorObjRef game = GameObject();
  const bool picked = game.GetBool(F::GameUsedItemPicked);
  if (onlyIfPicked && !picked) return;
  game.ClearLink(F::GameUsedItem, true);
  if (!picked) return;
  if (TCursorControl* cursors = Cursors()) cursors->ClearHeldItem();
  game.SetBool(F::GameUsedItemPicked, false, kSetIfChanged);
}

void ReleaseUsedItemIf(const TCorObjRef& item) {
  if (GameObject().GetLink(F::GameUsedItem).Equals(item)) ReleaseUsedItem(false);
}

// Unlike ReleaseUsedItem, clears the cursor and the flag whatever the picked flag says.
void ClearUsedItem() {
  TCorObjRef game = GameObject();
  game.ClearLink(F::GameUsedItem, true);
  if (TCursorControl* cursors = Cursors()) cursors->ClearHeldItem();
  game.SetBool(F::GameUsedItemPicked, false, kSetIfChanged);
}

// [SECTION] Matching
namespace {

using E = TExecutionType;

// The requested kinds of an interaction and the flags that come with them.
void CollectRequestedKinds(uint32_t entity, const TInteractionRequest& request, bool noWalk,
                           std::vector<TExecutionType>& kinds, TInteractionMatch& match) {
  // Both outputs start afresh, so a second call for the same interaction carries nothing over from
  // the first. The order in which kinds are added matters: TryObjectActions takes the first kind
  // that an action answers.
  kinds.clear();
  match = TInteractionMatch();
  const bool menu = IsMenuScene();
  const TCorObjRef game = GameObject();
  // Targets that need no walking count as reached even without a character. For others there must
  // be a character, and it must be in place.
  match.atTarget = noWalk || (request.character && IsCharacterAtTarget(entity, *request.character));
  // The game decides per mouse button whether the character is sent to the target. Menu scenes
  // skip this and keep the default.
  auto sendFrom = [&](int field) {
    if (!menu) match.sendCharacter = game.GetInt(field) != 0;
  };
  const bool hasItem = !request.usedItem.IsEmpty();
  switch (request.kind) {
    case TInteractionKind::LeftClick:
      kinds.push_back(E::LeftMouseClickIm);
      if (!menu) {
        // A selected item asks for command kinds combined with a fixture, a picked item for the
        // dropped kinds, and no item for the plain command kinds. On menus only the immediate left
        // click is asked for.
        if (hasItem && !request.usedItemPicked) {
          kinds.insert(kinds.end(), {E::CombinedCommandMouseClick, E::ActionCommandBoth, E::CombinedCommandMouseClickIm,
                                     E::ActionCommandImBoth});
        } else if (hasItem) {
          kinds.insert(kinds.end(),
                       {E::FixtureDropped, E::FixtureDroppedBoth, E::FixtureDroppedIm, E::FixtureDroppedImBoth});
        } else {
          kinds.insert(kinds.end(), {E::CommandMouseClick, E::CommandMouseClickIm});
        }
        // The character comments only when it has reached the target; from further away it may be
        // sent there instead.
        match.comment = match.atTarget;
      }
      sendFrom(F::GameLeftClickBehaviour);
      if (hasItem && request.usedItemPicked) match.itemPicked = true;
      break;
    case TInteractionKind::RightClick:
      if (!menu) kinds.push_back(E::RightMouseClick);
      kinds.push_back(E::RightMouseClickIm);
      sendFrom(F::GameRightClickBehaviour);
      break;
    case TInteractionKind::DoubleClick:
      // Menu scenes ask only for the immediate kind, here and for the other buttons.
      if (!menu) kinds.push_back(E::LeftMouseDblClick);
      kinds.push_back(E::LeftMouseDblClickIm);
      sendFrom(F::GameLeftClickBehaviour);
      break;
    case TInteractionKind::Hold:
      if (!menu) kinds.push_back(E::LeftMouseHold);
      kinds.push_back(E::LeftMouseHoldIm);
      sendFrom(F::GameLeftHoldBehaviour);
      break;
    case TInteractionKind::Enter:
      kinds.push_back(E::MouseEntersArea);
      break;
    case TInteractionKind::Leave:
      kinds.push_back(E::MouseLeavesArea);
      break;
    case TInteractionKind::MiddleClick:
      if (!menu) kinds.push_back(E::MiddleMouseClick);
      kinds.push_back(E::MiddleMouseClickIm);
      sendFrom(F::GameMiddleClickBehaviour);
      break;
    case TInteractionKind::WheelUp:
      kinds.push_back(E::MouseWheelUp);
      break;
    case TInteractionKind::WheelDown:
      kinds.push_back(E::MouseWheelDown);
      break;
    default: break;
  }
  // The standard command without an item is not worth a comment when nothing happens, and menus
  // have none at all.
  if (menu || (!hasItem && IsStandardCommandOfInterface(request.command))) match.comment = false;
}

// The action names the command itself, or a command group that holds it.
bool CommandMatches(const TCorObjRef& actionCommand, const TCorObjRef& command) {
  if (command.IsEmpty() || actionCommand.IsEmpty()) return false;
  // A command without a special type does not match by being equal; it must be found in the group
  // below.
  if (ButtonHasSpecialType(actionCommand) && actionCommand.Equals(command)) return true;
  std::vector<TCorObjRef> group;
  actionCommand.GetLinks(F::ButtonGroup, TLinkOrder::Stored, group);
  return std::any_of(group.begin(), group.end(), [&](const TCorObjRef& b) { return b.Equals(command); });
}

// How an action fits the interaction: its command matches, its fixture is
// the used item (or any object), it needs no item.
enum class TActionFit : uint8_t { None = 0, Command = 1, Fixture = 2, NoFixture = 4 };
CORV_FLAGS(TActionFit)

// Whether an action of the execution type answers the requested kind. The
// command kinds find the actions of the command (ActionCommand) and of the
// immediate command (ActionCommandIm).
bool MatchesKind(TExecutionType kind, TExecutionType type, TActionFit fit) {
  // Checks one kind against one action. The same ActionCommand action answers CommandMouseClick
  // when it names no fixture, and CombinedCommandMouseClick when its fixture is the used item or
  // any object. The dropped kinds look at the fixture alone, so the active command does not matter
  // for them.
  const bool command = HasFlag(fit, TActionFit::Command);
  const bool fixture = HasFlag(fit, TActionFit::Fixture);
  const bool none = HasFlag(fit, TActionFit::NoFixture);
  switch (kind) {
    case E::FixtureDropped:
    case E::FixtureDroppedIm:
    case E::FixtureDroppedBoth:
    case E::FixtureDroppedImBoth:
    case E::FixtureDroppedOther:
    case E::FixtureDroppedImOther:
      return type == kind && fixture;
    case E::CommandMouseClick:
      return type == E::ActionCommand && command && none;
    case E::CombinedCommandMouseClick:
      return type == E::ActionCommand && command && fixture;
    case E::CommandMouseClickIm:
      return type == E::ActionCommandIm && command && none;
    case E::CombinedCommandMouseClickIm:
      return type == E::ActionCommandIm && command && fixture;
    case E::ActionCommandBoth:
    case E::ActionCommandImBoth:
    case E::ActionCommandOther:
    case E::ActionCommandImOther:
      return type == kind && command && fixture;
    // Mouse kinds such as clicks, holds and wheel steps need only the same type; command and
    // fixture are not considered.
    default: return type == kind;
  }
}

// The kinds of an item used with a command or dropped on a target, both
// ways round or on the other one (ActionCommandBoth to FixtureDroppedImOther).
bool IsBothOrOtherKind(TExecutionType kind) {
  // Relies on the order of the enum: a value inserted between these two ends becomes part of the
  // range.
  return int32_t(kind) >= int32_t(E::ActionCommandBoth) && int32_t(kind) <= int32_t(E::FixtureDroppedImOther);
}

void AlignCharacter(TGCharacter& character, uint32_t entity) {
  character.StopWalk();
  const EWalkPosition* walk = GetEntityRegistry().TryGet<EWalkPosition>(entity);
  const TPoint to = walk ? walk->position : TPoint();
  const TPoint from = character.GetPosition();
  // The angle comes from the way to the walk position: from (100, 50) to (160, 50) it is computed
  // from (60, 0).
  character.SetInt(F::CharacterDirection,
                   DirectionToAngle(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y)),
                   kSetIfChanged);
}

// Goes through the actions in their order and starts at most one. For each action the first kind
// that it answers decides: it runs now, asks the character to walk first, or leaves the search
// open for the next action. The outcome goes into match, where RunObjectInteraction reads it.
void TryObjectActions(uint32_t entity, const std::vector<TCorObjRef>& actions, const std::vector<TExecutionType>& kinds,
                      const TInteractionRequest& request, TInteractionMatch& match, bool noWalk) {
  // Only these two results are reset. The other fields of match, such as comment, sendCharacter
  // and anyObject, carry over from the pass before.
  match.executeNow = false;
  match.walkMatch = false;
  const bool align = GameObject().GetBool(F::GameAlignCharacterOnImExecution);
  for (const TCorObjRef& action : actions) {
    const TCorObjRef fixture = action.GetLink(F::ActionFixture);
    const bool any = fixture.IsAnyObject();
    // An "any object" fixture must not pass for a missing one, or the action would answer the
    // plain command kinds as well.
    const bool none = fixture.IsEmpty() && !any;
    const bool fixtureMatches = any || (!fixture.IsEmpty() && fixture.Equals(request.usedItem));
    const TExecutionType type = action.GetIntAs<TExecutionType>(F::ActionExecutionType);
    const TActionFit fit =
        FlagIf(CommandMatches(action.GetLink(F::ActionCommand), request.command), TActionFit::Command) |
        FlagIf(fixtureMatches, TActionFit::Fixture) | FlagIf(none, TActionFit::NoFixture);
    bool ended = false;
    for (TExecutionType kind : kinds) {
      if (!MatchesKind(kind, type, fit)) continue;
      if (IsBothOrOtherKind(kind) && any) match.anyObject = true;
      // Three outcomes. At the target the action runs. Further away, a kind that is listed by
      // IsListedExecutionType runs from where the character stands, and the character is not sent.
      // Any other kind is only noted as a reason to walk, except for an action with an "any
      // object" fixture: that one decides nothing, so a more specific action later in the list can
      // still match.
      if (match.atTarget) {
        match.executeNow = true;
        ended = true;
      } else if (IsListedExecutionType(kind)) {
        match.executeNow = true;
        match.sendCharacter = false;
        ended = true;
      } else if (!any) {
        match.walkMatch = true;
        ended = true;
      }
      // Turns the character before the action is started. Applies only with the game's align
      // option on, for a target that involves walking, and for the immediate kinds listed here.
      if (request.character && !noWalk && align &&
          IsKindOneOf(kind, {E::LeftMouseDblClickIm, E::LeftMouseHoldIm, E::RightMouseClickIm, E::CommandMouseClickIm,
                             E::CombinedCommandMouseClickIm, E::FixtureDroppedIm, E::MiddleMouseClickIm})) {
        AlignCharacter(*request.character, entity);
      }
      if (match.executeNow) AddRunningAction(action);
      // One kind per action is enough; going on could add the same action twice.
      break;
    }
    if (ended) return;
  }
}

// Returns a list of its own, so the passes keep working on the same actions even if one of them
// changes the target's links. Targets from other tables have no actions here.
std::vector<TCorObjRef> ActionsOf(const TCorObjRef& target) {
  std::vector<TCorObjRef> actions;
  switch (target.GetKey().tableIndex) {
    case T::Buttons: target.GetSortedLinks(F::ButtonActions, actions); break;
    case T::Characters: target.GetSortedLinks(F::CharacterActions, actions); break;
    case T::Objects: target.GetSortedLinks(F::ObjectActions, actions); break;
    default: break;
  }
  return actions;
}

// Pass 3 asks the used item's actions for these kinds.
std::vector<TExecutionType> ItemPassKinds(const std::vector<TExecutionType>& kinds) {
  // Turns the kinds around for the item's side. A click with a picked item has LeftMouseClickIm,
  // FixtureDropped, FixtureDroppedBoth, FixtureDroppedIm and FixtureDroppedImBoth; this gives
  // FixtureDroppedOther, FixtureDroppedBoth, FixtureDroppedImOther and FixtureDroppedImBoth. The
  // Both kinds are added with their plain partners, so they are not copied a second time. Kinds
  // without an item give an empty list, and pass 3 is left out.
  std::vector<TExecutionType> out;
  for (TExecutionType kind : kinds) {
    switch (kind) {
      case E::FixtureDropped:
        out.insert(out.end(), {E::FixtureDroppedOther, E::FixtureDroppedBoth});
        break;
      case E::FixtureDroppedIm:
        out.insert(out.end(), {E::FixtureDroppedImOther, E::FixtureDroppedImBoth});
        break;
      case E::CombinedCommandMouseClick:
        out.insert(out.end(), {E::ActionCommandOther, E::ActionCommandBoth});
        break;
      case E::CombinedCommandMouseClickIm:
        out.insert(out.end(), {E::ActionCommandImOther, E::ActionCommandImBoth});
        break;
      default: break;
    }
  }
  return out;
}

int64_t ScrolledPosition(int position, int step, bool up) {
  // Computed in 64 bits, so a position near the int limit cannot overflow before the caller clamps
  // it. From 40 with step 15, up gives 25 and down gives 55.
  return up ? int64_t(position) - step : int64_t(position) + step;
}

}  // namespace

// A character target is reached when it is within reach, any other target only when the character
// stands exactly on its walk position: at (101, 50) it has not reached (100, 50). An entity
// without a walk position counts as reached from everywhere.
bool IsCharacterAtTarget(uint32_t entity, const TCorObjRef& character) {
  const TCorObjRef target = DataObjectOf(entity);
  if (target.GetKey().tableIndex == T::Characters) {
    TGCharacter* runtime = GetWorldScene() ? GetWorldScene()->FindCharacter(target) : nullptr;
    return runtime && runtime->IsWithinReach(character, false);
  }
  const EWalkPosition* walk = GetEntityRegistry().TryGet<EWalkPosition>(entity);
  if (!walk) return true;
  return character.GetPoint(F::CharacterPosition) == walk->position;
}

// [SECTION] Interactions
void ExecuteActiveCommand(TCommandState& state, TInteractionKind kind) {
  const TInteractionRequest request = ActiveRequest(kind);
  const uint32_t current = CurrentObjectEntity(state);
  if (current != kNoEntity) RunObjectInteraction(state, current, request);
}

// Replays the interaction that StoreDestinationCommand wrote down, with the command and item of
// that moment instead of the active ones. The acting character is not stored; it is the one
// current on the scene now.
void ExecuteDestinationCommand(TCommandState& state, uint32_t entity) {
  if (entity == kNoEntity) return;
  const TCorObjRef game = GameObject();
  TInteractionRequest request;
  request.usedItem = game.GetLink(F::GameDestinationItem);
  request.usedItemPicked = game.GetBool(F::GameDestinationItemPicked);
  request.kind = game.GetIntAs<TInteractionKind>(F::GameDestinationEvent);
  request.command = game.GetLink(F::GameDestinationCommand);
  request.character = GetCurrentCharacterOnScene();
  RunObjectInteraction(state, entity, request);
}

// Runs the stored command only when the character that arrived is the current one on the shown
// scene, so other walking characters do not set it off. The object must also have an entity on
// that scene.
void ExecuteDestinationCommandOnArrival(TCommandState& state, TGCharacter* arriving, const TCorObjRef& object) {
  TGCharacter* current = GetCurrentCharacterOnScene();
  if (!current || !arriving || !current->Equals(*arriving)) return;
  TGScene* scene = GetWorldScene() ? GetWorldScene()->GetCurrentScene() : nullptr;
  const uint32_t entity = scene ? scene->FindObjectEntity(object) : kNoEntity;
  if (entity == kNoEntity) return;
  ExecuteDestinationCommand(state, entity);
}

// Writes the four fields that ExecuteDestinationCommand reads back; a value added to one must be
// added to the other. There is a single set of them, so a later interaction overwrites one that is
// still waiting.
void StoreDestinationCommand(TCommandState&, TInteractionKind kind) {
  TCorObjRef game = GameObject();
  game.SetLink(F::GameDestinationCommand, game.GetLink(F::GameActiveCommand), true);
  game.SetLink(F::GameDestinationItem, game.GetLink(F::GameUsedItem), true);
  game.SetBool(F::GameDestinationItemPicked, game.GetBool(F::GameUsedItemPicked), kSetQuiet);
  game.SetInt(F::GameDestinationEvent, kind, kSetQuiet);
}

// Runs one interaction from start to end. Button and item targets are prepared first, then the
// character is turned, the passes look for an action, and the rest handles picking up, giving,
// commenting, walking and the command reset. It may call itself for an item's slot. Many cases
// return early, so a step that must happen for every target belongs before the first return. An
// entity without a data object is ignored.
void RunObjectInteraction(TCommandState& state, uint32_t entity, const TInteractionRequest& request) {
  if (entity == kNoEntity) return;
  // A handle of its own: the interaction's actions may delete the entity.
  TCorObjRef target = DataObjectOf(entity);
  if (target.IsEmpty()) return;
  const int table = target.GetKey().tableIndex;
  const TInteractionKind kind = request.kind;
  TCorObjRef game = GameObject();
  const bool clickKind =
      IsKindOneOf(kind, {TInteractionKind::LeftClick, TInteractionKind::DoubleClick, TInteractionKind::Hold});
  // Set for placeholder and action area buttons: their own actions run, but the used item's
  // actions and all after-effects are left out.
  bool marked = false;
  bool scrollButton = false;
  bool noWalk = false;

  if (table == T::Buttons) {
    const TButtonType type = target.GetIntAs<TButtonType>(F::ButtonType);
    TCorObjRef owner = target.GetParent();
    if (type == TButtonType::ScrollUp || type == TButtonType::ScrollDown) {
      // A click, double click or hold moves the list by one step. After that only Enter and Leave
      // go on to the button's actions; the other kinds end here.
      if (clickKind) {
        const int64_t position =
            ScrolledPosition(owner.GetInt(F::InterfaceItemsScrollPosition), owner.GetInt(F::InterfaceScrollStepSize),
                             type == TButtonType::ScrollUp);
        owner.SetInt(F::InterfaceItemsScrollPosition,
                     static_cast<int>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX)), kSetIfChanged);
      }
      if (kind != TInteractionKind::Enter && kind != TInteractionKind::Leave) return;
      scrollButton = true;
    } else if (type == TButtonType::Command && clickKind) {
      // The command is chosen before commandBefore is read below, so this choice itself does not
      // count as a change made by the actions.
      owner.SetLink(F::InterfaceActiveCommand, target, true);
    } else if (type == TButtonType::Placeholder || type == TButtonType::ActionArea) {
      marked = true;
      noWalk = true;
    }
  }
  const bool isItem = table == T::Objects && target.GetBool(F::ObjectIsItem);
  if (isItem) {
    // Items need no walk, so the character counts as being at the target.
    noWalk = true;
    if (GetWorldInterfaces()) {
      // The slot that shows the item gets the same interaction first, before the item's own
      // actions. Only the first interface with such a slot is served.
      for (TGInterface* shown : GetWorldInterfaces()->GetShownInterfaces()) {
        const uint32_t slot = shown ? shown->FindPlaceholderOfItem(entity) : kNoEntity;
        if (slot == kNoEntity) continue;
        RunObjectInteraction(state, slot, request);
        break;
      }
    }
  }

  std::vector<TExecutionType> kinds;
  TInteractionMatch match;
  CollectRequestedKinds(entity, request, noWalk, kinds, match);

  TGCharacter* acting = request.character;
  // Turns the character towards what it is about to use. Hovering must not turn it, and neither
  // must targets without walking or ones it has not reached yet.
  if (kind != TInteractionKind::Enter && kind != TInteractionKind::Leave && !noWalk && acting && match.atTarget) {
    if (table == T::Characters && !target.Equals(*acting)) {
      const TPoint from = acting->GetPoint(F::CharacterPosition);
      const TPoint to = target.GetPoint(F::CharacterPosition);
      acting->SetInt(F::CharacterDirection,
                     DirectionToAngle(static_cast<float>(to.x - from.x), static_cast<float>(to.y - from.y)),
                     kSetIfChanged);
    } else if (table == T::Objects && target.GetInt(F::ObjectDirection) != -1) {
      // An object direction of -1 leaves the character facing as it does.
      acting->SetInt(F::CharacterDirection, target.GetInt(F::ObjectDirection), kSetIfChanged);
    }
    // Looked at after the direction is written, so a turn caused by it is noticed. The interaction
    // is then put off as a whole: it returns before any action is tried, so nothing runs both now
    // and after the turn.
    if (acting->GetState() == TCharacterState::Turning) {
      // The stored command runs when the turn is over.
      acting->SetArrivalPending(true);
      acting->SetLink(table == T::Characters ? F::CharacterActionCharacter : F::CharacterDestinationObject, target,
                      true);
      StoreDestinationCommand(state, kind);
      return;
    }
  }

  // Kept to find out whether the actions choose another command.
  const TCorObjRef commandBefore = game.GetLink(F::GameActiveCommand);
  const std::vector<TCorObjRef> actions = ActionsOf(target);
  TryObjectActions(entity, actions, kinds, request, match, noWalk);
  // Pass 2 is tried only when pass 1 neither ran an action nor found one to walk to. It rebuilds
  // kinds and match for a left click, so sendCharacter now follows the left click setting. Pass 3
  // then sees the click's kinds; those of a double click or hold alone would give it nothing to
  // ask for.
  if ((kind == TInteractionKind::DoubleClick || kind == TInteractionKind::Hold) && !match.executeNow &&
      !match.walkMatch) {
    TInteractionRequest asClick = request;
    asClick.kind = TInteractionKind::LeftClick;
    CollectRequestedKinds(entity, asClick, noWalk, kinds, match);
    TryObjectActions(entity, actions, kinds, asClick, match, noWalk);
  }
  // Pass 3 swaps the roles: the actions come from the used item, and the target takes the item's
  // place in the request, so an action's fixture is compared with the target. The match is not
  // rebuilt, so comment and itemPicked still describe the original interaction.
  if (!match.executeNow && !match.walkMatch && !request.usedItem.IsEmpty() && !marked && !scrollButton) {
    const std::vector<TExecutionType> itemKinds = ItemPassKinds(kinds);
    if (!itemKinds.empty()) {
      TInteractionRequest onItem = request;
      onItem.usedItem = target;
      TryObjectActions(entity, ActionsOf(request.usedItem), itemKinds, onItem, match, noWalk);
    }
  }
  const bool commandChanged = !game.GetLink(F::GameActiveCommand).Equals(commandBefore);
  if (marked || scrollButton || IsMenuScene()) return;

  const TCorObjRef& command = request.command;
  // An item that was clicked with nothing in use, and whose actions did not run, may become the
  // used item itself.
  if (isItem && !match.executeNow && request.usedItem.IsEmpty() && clickKind) {
    // Dragging needs both the game's setting and a command that allows it.
    const bool picked = game.GetBool(F::GameDraggableItems) && command.GetBool(F::ButtonDraggable);
    if (picked) {
      if (TCursorControl* cursors = Cursors()) cursors->SetHeldItem(target);
    }
    const int commandType = command.GetInt(F::ButtonCommandType);
    // Combining and giving need a second object, so the item is remembered as the used one.
    // Returning here skips the reset below, and the command stays active for the next click. Other
    // commands go on to the comment unless the item is dragged.
    if (commandType == kCommandCombined || commandType == kCommandGive || picked) {
      game.SetLink(F::GameUsedItem, target, true);
      game.SetBool(F::GameUsedItemPicked, picked, kSetIfChanged);
      return;
    }
  }
  // Buttons cause no comment, walk or command reset.
  if (table == T::Buttons) return;

  if (!match.executeNow) {
    if (match.comment) {
      // Giving: the used item goes to the target character when it is
      // another character that can carry items.
      TWorldScene* world = GetWorldScene();
      TGCharacter* receiver = table == T::Characters && world ? world->FindCharacter(target) : nullptr;
      // Giving needs the give command or a picked item, and in both cases a used item, an acting
      // character and a different character as receiver. The receiver must have at least one
      // interface to hold the item.
      const bool give = (command.GetInt(F::ButtonCommandType) == kCommandGive || match.itemPicked) &&
                        !request.usedItem.IsEmpty() && acting && receiver && receiver != acting &&
                        target.GetListCount(F::CharacterInterfaces) > 0;
      // A gift that is refused ends in a comment, just like an interaction that was no gift. When
      // GiveItemTo succeeds, the character says nothing here.
      if (!(give && acting->GiveItemTo(receiver, request.usedItem)) && acting) acting->SayRandomComment(command);
    } else if (match.sendCharacter && !match.atTarget && acting) {
      if (table == T::Characters) {
        // The kind goes along with the walk to a character. For an object the whole request is
        // stored instead, to be run on arrival.
        acting->WalkToCharacter(GetWorldScene() ? GetWorldScene()->FindCharacter(target) : nullptr, kind);
      } else {
        acting->SetLink(F::CharacterDestinationObject, target, true);
        StoreDestinationCommand(state, kind);
      }
    }
  }

  // An action that chose a new command keeps it; the reset would overwrite that choice.
  if (commandChanged) return;
  // The reset follows an action that ran with the character being sent, or a failed try at the
  // target. Actions run from a distance have sendCharacter cleared by TryObjectActions, so they
  // leave the command as it is.
  const bool resetApplies = (match.executeNow && match.sendCharacter) || (!match.executeNow && match.comment);
  if (!resetApplies) return;
  // A selected item is used up by the attempt, even when the behaviour below keeps the command.
  if (!request.usedItem.IsEmpty() && !request.usedItemPicked) game.ClearLink(F::GameUsedItem, true);
  const int behaviour = game.GetInt(F::GameCommandBehaviour);
  // After an action that ran, both kCommandResetAlways and kCommandResetOnSuccess reset the
  // command. After a mere comment only kCommandResetAlways does, and not when an action for any
  // object had matched.
  const bool reset = match.executeNow ? (behaviour == kCommandResetAlways || behaviour == kCommandResetOnSuccess)
                                      : (behaviour == kCommandResetAlways && !match.anyObject);
  if (!reset) return;
  TCorObjRef owner = command.GetParent();
  owner.SetLink(F::InterfaceActiveCommand, owner.GetLink(F::InterfaceStandardCommand), true);
  // Checked in the request and in the game, since an action may have released the item in the
  // meantime. A picked item thus stays on the cursor as long as the command is not reset.
  if (request.usedItemPicked && game.GetBool(F::GameUsedItemPicked)) {
    game.ClearLink(F::GameUsedItem, true);
    if (TCursorControl* cursors = Cursors()) cursors->ClearHeldItem();
    game.SetBool(F::GameUsedItemPicked, false, kSetIfChanged);
  }
}
