// TGCharacter and THCharacter: construction and destruction, the restore
// after a savegame, placement on a scene, the direction index and its hook,
// the field-change handler, interfaces, items, comment sets and the engine
// events of the character's entity.
//
// [SECTION] Helpers            [SECTION] Construction and destruction
// [SECTION] Data and placement [SECTION] Direction index
// [SECTION] Interfaces, items and comments  [SECTION] Events
// [SECTION] THCharacter

#include "runtime/characters/TGCharacter.h"

#include <algorithm>
#include <cstdlib>

#include "data/TCorvantine.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/CharacterItems.h"
#include "data/schema/EngineRandom.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/EntitySetters.h"
#include "scene/SceneScroll.h"
#include "scene/TSceneControl.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "lua/host/LuaHookCalls.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/RunningAnimations.h"
#include "runtime/RunningHookName.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/SceneCharacters.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/ComponentBehaviour.h"
#include "scene/SceneScroll.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"
#include "sound/manager/TSoundInterface.h"
#include "world/WorldInterfaces.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] Helpers
namespace {

// The slots of the script class "CharacterBehaviour" after its destructor.
constexpr int kCharacterBehaviourDestroy = 2;
// Called for each UpdateEvent with the seconds of that event.
constexpr int kCharacterBehaviourUpdate = 6;
// Called for each FixedUpdateEvent; the seconds passed are 0.
constexpr int kCharacterBehaviourFixedUpdate = 7;

}  // namespace

// Stays within 0 to 359 for input in that range: 90 gives 270, 180 gives 0 and 270 gives 90.
int OppositeDirection(int degrees) { return degrees >= 180 ? degrees - 180 : degrees + 180; }

// An empty reference when the character has no owner, so callers can chain a GetLink or GetInt
// without a null test.
TCorObjRef TGCharacter::Game() const {
  const TCorvantine* registry = GetOwner();
  return registry ? registry->GetGameObjectRef() : TCorObjRef();
}

// The test for an empty link keeps a character without a scene from matching a game that has no
// current scene.
bool TGCharacter::IsOnCurrentScene() const {
  const TCorObjRef scene = GetLink(F::CharacterScene);
  return !scene.IsEmpty() && scene.Equals(Game().GetLink(F::GameCurrentScene));
}

// Copies m_position to the entity. The y coordinate becomes the sort key under the parent, so this
// has to run after a move for the order among the scene's entities to stay right. Either component
// may be absent.
void TGCharacter::FollowPosition() {
  TEntityRegistry& registry = GetEntityRegistry();
  if (EWalkPosition* walk = registry.TryGet<EWalkPosition>(m_entity)) walk->position = m_position;
  if (EParent* parent = registry.TryGet<EParent>(m_entity)) parent->sortKey = static_cast<float>(m_position.y);
}

// Pass writeData as false when the position was just read from CharacterPosition. The write is
// quiet, because a notified one would come back through OnFieldChanged, which places the character
// again and stops its walk.
void TGCharacter::PlaceAt(const TPoint& position, bool writeData) {
  m_position = position;
  FollowPosition();
  if (writeData) SetPoint(F::CharacterPosition, position, kSetQuiet);
  // The fractional position restarts from the whole one, so no remainder of an earlier walk
  // carries over.
  m_preciseX = static_cast<float>(position.x);
  m_preciseY = static_cast<float>(position.y);
}

void TGCharacter::WriteState() { SetInt(F::CharacterState, m_state, kSetQuiet); }

void TGCharacter::SetAnimState(int kind) { SetInt(F::CharacterAnimState, kind, kSetQuiet); }

void TGCharacter::RunBehaviours(int slot, float seconds) {
  // Works on a copy, since a behaviour may change the character's outfit or its behaviour list
  // while it runs, which would invalidate the loop.
  const std::vector<TScriptRef> behaviours = m_behaviours;
  for (const TScriptRef& behaviour : behaviours) {
    // Each call has a guard of its own, not one around the whole loop.
    RunInNemraFailureGuard([&] { GetNemraRuntimeHooks().CallBehaviour(behaviour, slot, seconds); });
  }
}

// [SECTION] Construction and destruction

TGCharacter::TGCharacter(const TCorObjRef& character, const TCorObjRef& startScene) : TCorObjRef(character) {
  TEntityRegistry& registry = GetEntityRegistry();
  m_entity = registry.CreateEntity();
  registry.Emplace<RTransform>(m_entity);
  registry.Emplace<RAlphaField>(m_entity, RAlphaField{F::CharacterVisibility});
  registry.AddTag<EInteractable>(m_entity);
  registry.AddTag<EInteractWithAnimation>(m_entity);
  // The entity holds raw pointers to this object and its way system; the destructor has to take
  // both off again.
  registry.Emplace<TGCharacter*>(m_entity, this);
  registry.Emplace<TGWaySystem*>(m_entity, &m_waySystem);
  registry.Emplace<EWalkPosition>(m_entity);
  // The tag mirrors CharacterActive; SetEntityActive keeps it in step later.
  if (GetBool(F::CharacterActive)) registry.AddTag<EActive>(m_entity);
  registry.AddTag<RLightmapAffected>(m_entity);
  // Handlers are set for the subscriber kind, and RegisterEvent then uses that kind for this
  // character.
  const int kind = SubscriberKind<TGCharacter>();
  registry.SetEntityHandler<&TGCharacter::OnAttachedEvent>(kind);
  registry.SetEntityHandler<&TGCharacter::OnReleasedEvent>(kind);
  registry.SetEntityHandler<&TGCharacter::OnFixedUpdateEvent>(kind);
  registry.SetEntityHandler<&TGCharacter::OnUpdateEvent>(kind);
  RegisterEvent(kind);
  UpdateEntityTransform(*this, m_entity, kCharacterTransformFields, nullptr);
  registry.Emplace<RColor>(m_entity);
  registry.Emplace<TCorvantineObject*>(m_entity, Get());

  // These first writes come before THCharacter attaches itself as a listener, so they cannot reach
  // OnFieldChanged on a half-built object.
  WriteState();
  SetAnimState(kAnimationKindNone);
  SetLink(F::CharacterScene, startScene, false);
}

TGCharacter::~TGCharacter() {
  // Goes first, while the outfit data, the way system and the entity components are still there
  // for the behaviours' destroy slot.
  DestroyBehaviours(m_behaviours, kCharacterBehaviourDestroy);
  // The animation list keeps the entry; it is not hidden here.
  m_currentAnimation = nullptr;
  ClearOutfitData();
  m_commentGroups.clear();
  m_waySystem.Destroy();
  // The entity stays; nothing on it may reach this object any more (the
  // frame update, the drawing and the entity events), nor its data object,
  // which may go before the entity (a game replaced or a savegame loaded).
  TEntityRegistry& registry = GetEntityRegistry();
  // The entity may already be gone, in which case there is nothing to take off.
  if (registry.IsAlive(m_entity)) {
    registry.Remove<TGCharacter*>(m_entity);
    registry.Remove<TGWaySystem*>(m_entity);
    registry.Remove<TCorvantineObject*>(m_entity);
    registry.Remove<ECharacterOnScene>(m_entity);
    registry.Remove<ERenderable>(m_entity);
    if (EEvents* events = registry.TryGet<EEvents>(m_entity)) {
      // Subscriptions are matched by the subscriber pointer, so those of other objects on the same
      // entity remain.
      std::erase_if(events->subscriptions, [this](const TSubscription& s) { return s.subscriber == this; });
    }
  }
}

// [SECTION] Data and placement

void TGCharacter::ApplyOutfit() {
  // The outfit and comment set come from the current links, and the walking sound is only stored
  // here, not started. An empty path means there is no walking sound.
  SetOutfit(GetLink(F::CharacterCurrentOutfit));
  SetCommentSet(GetLink(F::CharacterCurrentCommentSet));
  m_walkingSound = GetPath(F::CharacterWalkingSound);
  m_hasWalkingSound = !m_walkingSound.empty();
  ResetRandomAnimationTimer();
  m_stepTime = 0;
}

// Moves the character without notifying: the data is written quietly and everything that depends
// on the scene is rebuilt in order. The walk ends before the way system is replaced, and the
// action areas and the animation come last because they depend on the new place. It does not
// refresh the shown scene; PlaceCharacterAtPosition and PlaceCharacterAtObject do that.
void TGCharacter::SetScenePosition(const TCorObjRef& scene, const TPoint& point, int direction) {
  // A notified write would enter the CharacterScene case of OnFieldChanged, which starts another
  // placement.
  SetLink(F::CharacterScene, scene, false);
  PlaceAt(point, true);
  if (direction != -1) {
    // kAnimationKindNone makes the lookup use the animation state stored in the data. A direction
    // of -1 leaves both the index and the field as they were.
    m_animationIndex = GetDirectionIndex(direction, kAnimationKindNone);
    SetInt(F::CharacterDirection, direction, kSetQuiet);
  }
  StopWalk();
  WriteState();
  StopAnimationKind(kAnimationKindNone);
  m_waySystemValid = m_waySystem.Build(scene.GetLink(F::SceneCurrentWaySystem));
  if (IsBusy()) StopWalk();
  // Areas belong to a scene, so those of the old one must not count as still entered when the new
  // ones are checked.
  m_areasInside.clear();
  UpdateActionAreas();
  RefreshAnimation();
}

void TGCharacter::RestoreFromData() {
  const TCorObjRef outfit = GetLink(F::CharacterCurrentOutfit);
  // With the outfit unchanged its loaded data is kept; only the direction index is worked out
  // again and the animation owner attached to the entity. Otherwise SetOutfit loads the new one.
  if (outfit.Equals(m_currentOutfit)) {
    m_animationIndex = GetDirectionIndex(GetInt(F::CharacterDirection), kAnimationKindNone);
    AttachAnimationOwner(m_entity);
  } else {
    SetOutfit(outfit);
  }
  SetCommentSet(GetLink(F::CharacterCurrentCommentSet));
  SetEntityActive(GetBool(F::CharacterActive));
  PlaceAt(GetPoint(F::CharacterPosition), false);
  // Has to precede the WalkTo below, which needs the ways of the restored scene.
  m_waySystemValid = m_waySystem.Build(GetLink(F::CharacterScene).GetLink(F::SceneCurrentWaySystem));
  CollectScalePoints();
  m_state = GetIntAs<TCharacterState>(F::CharacterState);
  m_walkingSound = GetPath(F::CharacterWalkingSound);
  m_hasWalkingSound = !m_walkingSound.empty();
  // Whatever played before the restore no longer counts, so the walking sound can be started anew.
  m_walkingSoundPlaying = false;
  // The path itself is not restored. A walking character sets out again from its restored position
  // to the stored destination.
  if (m_state == TCharacterState::Walking) {
    TPoint destination = GetPoint(F::CharacterDestination);
    WalkTo(destination, TWalkFlags::None);
  }
  // A random animation is not resumed; the character falls back to standing and the random timer
  // is reset below.
  if (GetInt(F::CharacterAnimState) == kAnimationKindRandom) {
    SetInt(F::CharacterAnimState, kAnimationKindStanding, kSetIfChanged);
  }
  if (RColor* colour = GetEntityRegistry().TryGet<RColor>(m_entity)) {
    // Visibility is a percentage: 75 gives an alpha of 0.75. It is set first so that the fade
    // started below begins from the restored value.
    colour->alpha = static_cast<float>(GetInt(F::CharacterVisibility)) / 100.0f;
  }
  SetEntityAlpha(m_entity, GetInt(F::CharacterDestVisibility), GetInt(F::CharacterTimeToDestVisibility));
  std::vector<TCorObjRef> items;
  GetLinks(F::CharacterItems, TLinkOrder::Stored, items);
  // The interfaces get the restored items directly, without waiting for a change of
  // CharacterItems.
  for (TGInterface* interface : m_interfaces) interface->SetItems(items);
  m_areasInside.clear();
  UpdateActionAreas();
  ResetRandomAnimationTimer();
  // The running animations a savegame keeps are those a script started:
  // the one for the state and direction is chosen now, so that the first
  // frame after the load draws the character where it stands.
  RefreshAnimation();
}

void TGCharacter::StorePosition() { SetPoint(F::CharacterPosition, m_position, kSetQuiet); }

void TGCharacter::SetEntityActive(bool active) {
  TEntityRegistry& registry = GetEntityRegistry();
  // Nothing is touched when the tag already agrees, so repeated calls are harmless.
  if (active == registry.Has<EActive>(m_entity)) return;
  if (active) {
    registry.AddTag<EActive>(m_entity);
  } else {
    registry.Remove<EActive>(m_entity);
  }
}

// [SECTION] Direction index


int TGCharacter::GetDirectionIndex(int angle, int animationState) {
  // kAnimationKindNone stands for the current state, which decides which direction list is
  // searched.
  if (animationState == kAnimationKindNone) animationState = GetInt(F::CharacterAnimState);
  // A script hook may choose the index itself. If the call fails or it returns -1, the search
  // below decides.
  if (!GetCharacterDirectionHook().empty()) {
    TArgValue object, state, degrees, result;
    object.SetObjectRef(*this);
    state.SetInt(animationState);
    degrees.SetInt(angle);
    result.Reset(kArgInt);
    NameRunningHook("CharacterDirectionHook");
    if (CallLuaHook(WStringToUtf8(GetCharacterDirectionHook()).c_str(), {&object, &state, &degrees}, {&result}) &&
        result.GetInt() != -1) {
      return result.GetInt();
    }
  }
  // Any state other than talking or standing, walking included, uses the walk directions.
  const std::vector<int32_t>& list = animationState == kAnimationKindTalk       ? m_talkDirections
                                     : animationState == kAnimationKindStanding ? m_standingDirections
                                                                                : m_walkDirections;
  // Chooses among several animations that share one direction; a negative value counts as 0.
  const int n = std::max(0, GetInt(F::CharacterAnimIndex));
  // Callers have to expect -1 when the outfit has no animation for this state.
  if (list.empty()) return -1;
  const int count = static_cast<int>(list.size());
  int i = 0;
  while (i < count && list[static_cast<size_t>(i)] <= angle) ++i;
  // The search relies on a list in ascending order: i is now the number of entries not greater
  // than the angle, so the nearest direction is entry i or the one before it, with a wrap at 360.
  const int first = list.front();
  const int last = list.back();
  int chosen = 0;
  if (i == 0) {
    // The angle lies before the first entry. For 45, 135, 225, 315 and angle 10 the first is 35
    // away and the last 55 round the circle, so index 0 wins.
    chosen = first - angle < angle - last + 360 ? 0 : count - 1;
  } else if (i < count) {
    // Between two entries the nearer wins and a tie goes to the lower: with 0 and 90, angle 50
    // gives 90 and angle 45 gives 0.
    chosen = list[static_cast<size_t>(i)] - angle < angle - list[static_cast<size_t>(i - 1)] ? i : i - 1;
  } else {
    // The angle is at or past the last entry. For 0, 90, 180, 270, angle 300 is 30 from 270 and 60
    // from 360, so index 3 wins; angle 330 wraps to index 0.
    chosen = angle - last < first - angle + 360 ? count - 1 : 0;
  }
  // The run of equal directions around the chosen entry.
  int start = chosen;
  while (start > 0 && list[static_cast<size_t>(start - 1)] == list[static_cast<size_t>(chosen)]) --start;
  int end = chosen;
  while (end + 1 < count && list[static_cast<size_t>(end + 1)] == list[static_cast<size_t>(chosen)]) ++end;
  // For 0, 90, 90, 90, 180 and angle 95 the run is 1 to 3. CharacterAnimIndex 2 gives index 3,
  // while 5 is beyond the run and gives its first entry, 1.
  return n < end - start + 1 ? start + n : start;
}

// [SECTION] Interfaces, items and comments

void TGCharacter::CollectInterfaces() {
  m_interfaces.clear();
  if (!GetWorldInterfaces()) return;
  std::vector<TCorObjRef> interfaces;
  GetLinks(F::CharacterInterfaces, TLinkOrder::ByOrder, interfaces);
  for (const TCorObjRef& row : interfaces) {
    for (TGInterface* runtime : GetWorldInterfaces()->GetInterfaceObjects()) {
      if (runtime->GetDataObject().Equals(row)) {
        m_interfaces.push_back(runtime);
        break;
      }
    }
  }
}

// Returns false, with nothing changed, if the other character or the item is missing or empty.
bool TGCharacter::GiveItemTo(TGCharacter* other, const TCorObjRef& item) {
  if (!other || other->IsEmpty() || item.IsEmpty()) return false;
  CharacterRemoveItem(*this, item);
  CharacterAddItem(*other, item, false);
  return true;
}

void TGCharacter::GiveAllItemsTo(TGCharacter* other) {
  if (!other || other->IsEmpty()) return;
  std::vector<TCorObjRef> mine;
  GetLinks(F::CharacterItems, TLinkOrder::ByOrder, mine);
  std::vector<TCorObjRef> theirs;
  other->GetLinks(F::CharacterItems, TLinkOrder::Stored, theirs);
  for (const TCorObjRef& item : mine) {
    // Items the other already has are not added twice: B, C given to a holder of A, B leaves A, B,
    // C. The receiver's own items keep their place in front.
    if (std::none_of(theirs.begin(), theirs.end(), [&](const TCorObjRef& t) { return t.Equals(item); })) {
      theirs.push_back(item);
    }
  }
  // Both lists are written once as a whole and with notification, so the interfaces are updated
  // per character rather than per item.
  other->SetLinks(F::CharacterItems, theirs, true);
  SetLinks(F::CharacterItems, {}, true);
}

void TGCharacter::SetCommentSet(const TCorObjRef& commentSet) {
  m_commentGroups.clear();
  // The first group has no command and always exists; SayRandomComment falls back on it when no
  // other group matches.
  m_commentGroups.push_back(TCommentGroup());
  std::vector<TCorObjRef> entries;
  commentSet.GetLinks(F::CommentSetEntries, TLinkOrder::Stored, entries);
  for (const TCorObjRef& entry : entries) {
    const TCorObjRef command = entry.GetLink(F::CommentSetEntryCommand);
    const TCorObjRef text = entry.GetLink(F::CommentSetEntryText);
    auto group = std::find_if(m_commentGroups.begin(), m_commentGroups.end(),
                              [&](const TCommentGroup& g) { return g.command.Equals(command); });
    // Entries with the same command are gathered in one group, so that a random text can be picked
    // from all of them.
    if (group != m_commentGroups.end()) {
      group->texts.push_back(text);
    } else {
      m_commentGroups.push_back(TCommentGroup{command, {text}});
    }
  }
}

// Takes the first group that matches the command, or else the one without a command, and shows one
// of its texts at random.
void TGCharacter::SayRandomComment(const TCorObjRef& command) {
  if (m_commentGroups.empty()) return;
  const TCommentGroup* chosen = &m_commentGroups.front();
  for (const TCommentGroup& group : m_commentGroups) {
    bool matches = group.command.Equals(command);
    // A comment may be tied to a whole group of buttons: it also matches when the command is one
    // of the members linked by that button.
    if (!matches && !group.command.IsEmpty() && group.command.GetKey().tableIndex == T::Buttons) {
      const TButtonType type = group.command.GetIntAs<TButtonType>(F::ButtonType);
      if (type == TButtonType::CommandGroup || type == TButtonType::CommandInGroup) {
        std::vector<TCorObjRef> members;
        group.command.GetLinks(F::ButtonGroup, TLinkOrder::Stored, members);
        matches = std::any_of(members.begin(), members.end(), [&](const TCorObjRef& m) { return m.Equals(command); });
      }
    }
    if (matches) {
      chosen = &group;
      break;
    }
  }
  TTextControl* texts = GetTextControl();
  // Only the fallback group can be without texts, since the others are created with one; the
  // character then says nothing.
  if (chosen->texts.empty() || !texts) return;
  // The remainder picks the text: 17 with 5 texts gives index 2. The size is not zero here, as
  // tested above.
  const TCorObjRef text = chosen->texts[static_cast<size_t>(EngineRandom()) % chosen->texts.size()];
  texts->ShowCharacterText(text, this, Game().GetInt(F::GameTextAlignment), TCorObjRef(), TPoint(-1, -1));
}

// [SECTION] Events

void TGCharacter::OnAttachedEvent(TGCharacter& character, const AnimationAttachedEvent& event) {
  character.OnAnimationAttached(event.animation);
}

void TGCharacter::OnReleasedEvent(TGCharacter& character, const AnimationReleasedEvent& event) {
  character.OnAnimationReleased(event.animation);
}

// The static handlers are what the registry calls; they pass the event on to the character it
// belongs to.
void TGCharacter::OnFixedUpdateEvent(TGCharacter& character, const FixedUpdateEvent&) {
  character.RunBehaviours(kCharacterBehaviourFixedUpdate, 0.0f);
}

void TGCharacter::OnUpdateEvent(TGCharacter& character, const UpdateEvent& event) {
  character.RunBehaviours(kCharacterBehaviourUpdate, event.seconds);
}

// [SECTION] THCharacter

THCharacter::THCharacter(const TCorObjRef& character, const TCorObjRef& startScene)
    : TGCharacter(character, startScene) {
  // Listening starts only after the base constructor has written the initial state, so that those
  // writes are not handled as changes.
  TCorObjRef::AttachRuntimeObject(this, false);
  m_listenedOutfit = GetLink(F::CharacterCurrentOutfit);
  // The outfit is a separate data object. Attaching to it as well brings a change of its speed to
  // the same OnFieldChanged.
  m_listenedOutfit.AttachRuntimeObject(this, false);
}

// Both attachments hold a pointer to this object, so both have to be undone before it goes.
THCharacter::~THCharacter() {
  TCorObjRef::DetachRuntimeObject(this);
  m_listenedOutfit.DetachRuntimeObject(this);
}

// Reacts to changes in two data objects, the character and its listened outfit, told apart by the
// field id. Writes made in here are quiet or unnotified where a notified one would run a case
// again; notified ones are used on purpose to set off another case.
void THCharacter::OnFieldChanged(int fieldId, TCorvantineObject* previous) {
  switch (fieldId) {
    case F::OutfitCharacterSpeed:
      // Walk steps give way to the outfit's speed from now on.
      for (TCorObjRef& walk : m_walkAnimations) {
        // Walks that have no steps are left unwritten.
        if (walk.GetListCount(F::AnimationWalkSteps) > 0) walk.SetFloats(F::AnimationWalkSteps, {}, kSetQuiet);
      }
      break;
    case F::CharacterWalkingSound:
      SetWalkingSound(GetPath(F::CharacterWalkingSound));
      break;
    case F::CharacterCurrentOutfit: {
      // The old outfit is let go before the member is replaced; otherwise its speed changes would
      // still arrive here and its attachment could no longer be undone.
      if (!m_listenedOutfit.IsEmpty()) m_listenedOutfit.DetachRuntimeObject(this);
      m_listenedOutfit = GetLink(F::CharacterCurrentOutfit);
      m_listenedOutfit.AttachRuntimeObject(this, false);
      SetOutfit(m_listenedOutfit);
      break;
    }
    case F::CharacterCurrentCommentSet:
      SetCommentSet(GetLink(F::CharacterCurrentCommentSet));
      break;
    case F::CharacterActive:
      SetActive(GetBool(F::CharacterActive));
      break;
    case F::CharacterScene: {
      // Carried out as a scene change: CharacterScene changes only when the
      // character is placed there.
      const TCorObjRef target = GetLink(F::CharacterScene);
      // The old scene is put back, without notification, before the move. PlaceCharacterAtPosition
      // compares the target with CharacterScene, and with the new value left in place it would
      // take the move for one within the same scene and skip the placement and the refresh.
      const TCorObjRef before(previous);
      if (before.IsEmpty()) {
        ClearLink(F::CharacterScene, false);
      } else {
        SetLink(F::CharacterScene, before, false);
      }
      // The present coordinates serve only if the target scene has no usable first object.
      TPoint position = m_position;
      std::vector<TCorObjRef> objects;
      target.GetLinks(F::SceneObjects, TLinkOrder::ByOrder, objects);
      if (!objects.empty() && objects.front().GetKey().objectId != -1) {
        position = objects.front().GetPoint(F::ObjectPosition);
      }
      if (!GetWorldScene()) break;
      // Other characters are moved at once. The current one is handed to the scene control's queue
      // instead.
      if (!Equals(Game().GetLink(F::GameCurrentCharacter))) {
        PlaceCharacterAtPosition(GetWorldScene()->GetCurrentScene(), *this, target, position,
                                 GetInt(F::CharacterDirection));
      } else if (TSceneControl* control = GetWorldScene()->GetSceneControl()) {
        control->QueueCharacterToPosition(*this, target, position, GetInt(F::CharacterDirection));
      }
      break;
    }
    case F::CharacterFollowCharacter: {
      const TCorObjRef followed = GetLink(F::CharacterFollowCharacter);
      if (followed.IsEmpty()) {
        StopWalk();
        break;
      }
      // Following replaces a pending action on another character.
      ClearLink(F::CharacterActionCharacter, false);
      if (followed.GetLink(F::CharacterScene).Equals(GetLink(F::CharacterScene))) {
        // The notified write runs the CharacterDestination case, which starts the walk. Someone
        // followed on another scene gives no destination here.
        SetPoint(F::CharacterDestination, followed.GetPoint(F::CharacterPosition), kSetIfChanged);
      }
      m_followTimer = 0;
      break;
    }
    case F::CharacterState:
      // Only a change to Standing has an effect. WriteState stores the state quietly, so the
      // character's own updates do not come back here.
      if (GetIntAs<TCharacterState>(F::CharacterState) == TCharacterState::Standing) StopWalk();
      break;
    case F::CharacterPosition:
      // The new position is already in the data, hence no write. The walk ends because its path
      // began elsewhere, and the scroll and the action areas then follow the new place.
      PlaceAt(GetPoint(F::CharacterPosition), false);
      StopWalk();
      if (TSceneScroll* scroll = GetSceneScroll()) scroll->ScrollToCharacter(*this);
      UpdateActionAreas();
      break;
    case F::CharacterDestination: {
      // The character is brought onto walkable ground before the walk begins; the destination is
      // read after that.
      SnapToWalkableArea();
      TPoint destination = GetPoint(F::CharacterDestination);
      WalkTo(destination, TWalkFlags::None);
      break;
    }
    case F::CharacterDestinationObject: {
      const TCorObjRef object = GetLink(F::CharacterDestinationObject);
      if (object.IsEmpty()) break;
      SnapToWalkableArea();
      const TPoint position = object.GetPoint(F::ObjectPosition);
      const TPoint offset = object.GetPoint(F::ObjectOffset);
      TPoint target(position.x + offset.x, position.y + offset.y);
      // Quiet, because the CharacterDestination case would start a second walk without
      // KeepDestinationObject. An object at (400, 300) with offset (-20, 10) gives the destination
      // (380, 310).
      SetPoint(F::CharacterDestination, target, kSetQuiet);
      WalkTo(target, TWalkFlags::KeepDestinationObject);
      break;
    }
    case F::CharacterActiveCommand:
      Game().SetLink(F::GameActiveCommand, GetLink(F::CharacterActiveCommand), true);
      break;
    case F::CharacterInterfaces: {
      // The list is renewed for any character, but only the current one goes on to change what is
      // shown.
      CollectInterfaces();
      if (!GetWorldInterfaces() || !Equals(Game().GetLink(F::GameCurrentCharacter))) break;
      GetWorldInterfaces()->RefreshShownInterfaces();
      const TCorObjRef command = GetLink(F::CharacterActiveCommand);
      const bool commandInOwnInterface =
          !command.IsEmpty() && std::any_of(m_interfaces.begin(), m_interfaces.end(), [&](TGInterface* i) {
            return command.GetParent().Equals(i->GetDataObject());
          });
      // When the character's active command lies in none of its interfaces, the first interface
      // that has an active command of its own gets it set again.
      if (!commandInOwnInterface) {
        for (TGInterface* interface : m_interfaces) {
          TCorObjRef row = interface->GetDataObject();
          const TCorObjRef active = row.GetLink(F::InterfaceActiveCommand);
          if (active.IsEmpty()) continue;
          // Cleared without notification first, so that setting the same command again counts as a
          // change and is notified.
          row.ClearLink(F::InterfaceActiveCommand, false);
          row.SetLink(F::InterfaceActiveCommand, active, true);
          break;
        }
      }
      GetWorldInterfaces()->ArrangeInterfaces(false, nullptr);
      break;
    }
    case F::CharacterVisibility:
      // A time of 0 applies the visibility without a fade, whereas the CharacterDestVisibility
      // case passes the stored time.
      SetEntityAlpha(m_entity, GetInt(F::CharacterVisibility), 0);
      break;
    case F::CharacterDestVisibility:
      SetEntityAlpha(m_entity, GetInt(F::CharacterDestVisibility), GetInt(F::CharacterTimeToDestVisibility));
      break;
    case F::CharacterDirection:
      SetDirection(GetInt(F::CharacterDirection));
      break;
    case F::CharacterItems: {
      // The interfaces show the items of the current character, so a change to another one's items
      // is not passed on.
      if (!GetWorldState() || !Equals(Game().GetLink(F::GameCurrentCharacter))) break;
      std::vector<TCorObjRef> items;
      GetLinks(F::CharacterItems, TLinkOrder::Stored, items);
      for (TGInterface* interface : m_interfaces) interface->SetItems(items);
      break;
    }
    case F::CharacterTint:
      if (RColor* colour = GetEntityRegistry().TryGet<RColor>(m_entity)) {
        // Red is in the lowest byte, then green, then blue: 0x0080FF gives red 1.0, green about
        // 0.5 and blue 0. Alpha is left alone, since it follows the visibility.
        const uint32_t tint = static_cast<uint32_t>(GetInt(F::CharacterTint));
        colour->red = static_cast<float>(tint & 0xFF) / 255.0f;
        colour->green = static_cast<float>((tint >> 8) & 0xFF) / 255.0f;
        colour->blue = static_cast<float>((tint >> 16) & 0xFF) / 255.0f;
      }
      break;
    case F::CharacterShaderSet:
      UpdateEntityTransform(*this, m_entity, kCharacterTransformFields, nullptr);
      break;
    case F::CharacterAudioBus:
      // Sounds already playing are moved to the new bus too, not just those started later.
      if (TSoundInterface* sound = GetSoundInterface()) sound->RerouteSounds();
      break;
    default:
      break;
  }
}
