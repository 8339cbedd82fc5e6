// The action parts that act on the scene, its objects, interfaces and
// buttons, the command state and the cursor, scrolling, fades and screen
// effects, and running animations, with the two operations that start and
// stop animations for action parts and scripts.

#include "data/TCorvantine.h"
#include "data/schema/InterfaceOperations.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/TEntityRegistry.h"

#include "runtime/ActionPartRun.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TButton.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGInterface.h"
#include "runtime/Tweens.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/CommandState.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"
#include "world/WorldCommands.h"
#include "world/WorldDevices.h"
#include "world/WorldInterfaces.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"

using namespace action_parts;

// ---------------------------------------------------------------------------
// Starting and stopping animations
// ---------------------------------------------------------------------------

namespace {

// Decides by the table of the parent row, so the animation's own data is not consulted. Both
// StartAnimation and StopAnimation branch on this: outfit animations go through the character that
// wears the outfit, the rest run as animations of their own.
bool IsOutfitAnimation(const TCorObjRef& animation) {
  return animation.GetParent().GetKey().tableIndex == T::Outfits;
}

// Climbs two levels, from the animation to its outfit and from there to the character row. The
// result is null when there is no world scene, so callers have to test it.
TGCharacter* OutfitCharacter(const TCorObjRef& animation) {
  TWorldScene* world = GetWorldScene();
  return world ? world->FindCharacterOrCurrent(animation.GetParent().GetParent()) : nullptr;
}

}  // namespace

// Returns null when nothing was started: for an empty reference, for an outfit animation without a
// character, and for a free-running animation that is already active. The last case means that a
// second start neither restarts the animation nor changes its direction.
TGAnimation* StartAnimation(const TCorObjRef& animation, bool reverse) {
  if (animation.IsEmpty()) return nullptr;
  TGAnimation* started = nullptr;
  uint32_t owner = kNoEntity;
  if (IsOutfitAnimation(animation)) {
    if (TGCharacter* character = OutfitCharacter(animation)) {
      started = character->PlayAnimation(animation, kAnimationKindScript, reverse, -1);
    }
  } else if (!IsAnimationActive(animation)) {
    // Only this branch looks up an owner. For outfit animations it stays kNoEntity, so no attached
    // event goes out for them below, and a parent without an entity has the same effect.
    if (TWorldRegistry* world = GetWorldRegistry()) owner = world->FindEntityId(animation.GetParent());
    started = AddRunningAnimation(animation, owner, reverse, 100.0f, -1);
  }
  if (!started) return nullptr;
  // The mark is set before the event is sent, so a receiver that inspects the animation already
  // finds it there.
  started->SetStartedByUser(true);
  if (owner != kNoEntity) GetEntityRegistry().SendEvent(owner, AnimationAttachedEvent{started});
  return started;
}

// Stopping an outfit animation has an effect only while the character is playing a script
// animation and that animation is this very one. Free-running animations are hidden without such
// checks here.
void StopAnimation(const TCorObjRef& animation) {
  if (animation.IsEmpty()) return;
  if (!IsOutfitAnimation(animation)) {
    HideAnimationObject(animation);
    return;
  }
  TGCharacter* character = OutfitCharacter(animation);
  if (!character || !character->IsPlayingScriptAnimation()) return;
  const TGAnimation* current = character->GetCurrentAnimation();
  // Another script animation may have taken over since this one was started. Without the
  // comparison, a late stop for the old animation would cut off the new one.
  if (!current || !current->GetDataObject().Equals(animation)) return;
  character->StopAnimationKind(0);
  character->RefreshAnimation();
}

namespace action_parts {
namespace {

TGScene* CurrentScene() {
  TWorldScene* world = GetWorldScene();
  return world ? world->GetCurrentScene() : nullptr;
}

// ---- animations -------------------------------------------------------------

void StartOrStopAnimation(TPartRun& run) {
  // A nonzero Int stops, zero starts. When starting, AltInt 1 plays in reverse and a nonzero
  // AltInt2 makes the part wait for the end. A stop never waits and is carried out even while
  // skipping.
  const TCorObjRef link = run.Link();
  if (run.Int() != 0) {
    if (link.GetKey().tableIndex == T::Animations) {
      StopAnimation(link);
    } else if (link.GetKey().tableIndex == T::Characters) {
      // A character link stops whichever script animation that character is playing, without
      // naming it. A link to any other table does nothing here.
      TGCharacter* character = RuntimeCharacter(link);
      if (character && character->IsPlayingScriptAnimation()) character->StopAnimationKind(0);
    }
    return;
  }
  // Skipping may begin while this part is waiting. Clearing the started mark lets the next run of
  // the part start the animation afresh instead of taking itself for a pass that is still waiting.
  if (run.skip) {
    run.SetStarted(false);
    return;
  }
  const bool waitFlag = run.AltInt2() != 0;
  // A waiting part comes through here on several passes. The started mark keeps the later ones
  // from starting the animation again; a part that does not wait needs no mark.
  if (!waitFlag || !run.Started()) {
    StartAnimation(link, run.AltInt() == 1);
    if (waitFlag) run.SetStarted(true);
  }
  if (!waitFlag) return;
  // This is also tested on the first pass, directly after the start. If the link is not busy then,
  // for example because nothing could be started, the part finishes at once instead of waiting.
  if (IsObjectBusy(link)) {
    run.Wait();
  } else {
    run.SetStarted(false);
  }
}

void PreloadOrUnloadAnimation(TPartRun& run) {
  // Skipping suppresses only the preload. An unload is still carried out, so resources are
  // released either way.
  if (run.Int() == 0) {
    if (!run.skip) PreloadAnimation(run.Link());
  } else {
    UnloadAnimation(run.Link());
  }
}

// The row in ActiveAnimations has the same key as the animation, which is how one leads to the
// other. The frame and position parts write to that row and leave the animation's own row
// untouched.
TCorObjRef ActiveAnimationOf(const TCorObjRef& animation) {
  TCorvantine* registry = animation.GetOwner();
  return registry && !animation.IsEmpty() ? registry->GetActiveObjectRef(T::ActiveAnimations, animation.GetKey())
                                          : TCorObjRef();
}

void SetFirstFrame(TPartRun& run) {
  ActiveAnimationOf(run.Link()).SetInt(F::AnimationFirstFrame, run.Int(), kSetIfChanged);
}

void SetLastFrame(TPartRun& run) {
  ActiveAnimationOf(run.Link()).SetInt(F::AnimationLastFrame, run.Int(), kSetIfChanged);
}

void SetAnimationPosition(TPartRun& run) {
  TCorObjRef animation = run.Link();
  if (animation.IsEmpty()) {
    // A part of a frame action moves its own animation.
    const TCorObjRef frame = run.data.GetParent();
    if (frame.GetKey().tableIndex == T::AnimationFrames) animation = frame.GetParent();
  }
  TCorObjRef active = ActiveAnimationOf(animation);
  if (active.IsEmpty()) return;
  const TPoint position = active.GetPoint(F::AnimationCurrentPosition);
  // Widened to 64 bits so that the sums and differences below cannot overflow before ClampToInt
  // brings them back into range.
  const int64_t dx = run.Int();
  const int64_t dy = run.AltInt();
  // AltInt2 chooses between absolute, plus and minus. With the position at (100, 50) and the
  // values 10 and 5, mode 0 gives (10, 5), mode 1 gives (110, 55) and mode 2 gives (90, 45).
  switch (run.AltInt2()) {
    case 0:
      active.SetPoint(F::AnimationCurrentPosition, TPoint(run.Int(), run.AltInt()), kSetIfChanged);
      break;
    case 1:
      active.SetPoint(F::AnimationCurrentPosition,
                      TPoint(ClampToInt(position.x + dx), ClampToInt(position.y + dy)), kSetIfChanged);
      break;
    case 2:
      active.SetPoint(F::AnimationCurrentPosition,
                      TPoint(ClampToInt(position.x - dx), ClampToInt(position.y - dy)), kSetIfChanged);
      break;
    default:
      // Any other mode leaves the position as it is but still writes it, with kSetAlways instead
      // of the kSetIfChanged used above.
      active.SetPoint(F::AnimationCurrentPosition, position, kSetAlways);
      break;
  }
}

// ---- scenes, scrolling, light and way systems --------------------------------

void ChangeScene(TPartRun& run) {
  // Works in two phases. The first pass requests the change and marks the action as changing the
  // scene; later passes wait until the scene control has finished and then take back both marks,
  // so that the part can run again.
  TWorldScene* world = GetWorldScene();
  TSceneControl* sceneControl = world ? world->GetSceneControl() : nullptr;
  if (!run.Started()) {
    if (!run.skip) {
      if (sceneControl) sceneControl->ChangeScene(run.Link(), FlagIf(run.Int() != 0, TSceneChange::Fade));
    } else if (run.context) {
      // While skipping, no change is requested. The target is only noted in the run's context, if
      // there is one.
      run.context->scene = run.Link();
    }
    run.action.SetChangingScene(true);
    run.action.SetSuspended(false);
    // Without a scene control, or when no change is in progress after the request, there is
    // nothing to wait for. The mark set just above is then removed in the same pass.
    if (sceneControl && sceneControl->IsChanging()) {
      run.SetStarted(true);
      run.Wait();
    } else {
      run.action.SetChangingScene(false);
    }
    return;
  }
  if (sceneControl && sceneControl->IsChanging()) {
    run.Wait();
    return;
  }
  run.SetStarted(false);
  run.action.SetChangingScene(false);
}

void ScrollToObject(TPartRun& run) {
  const TGScene* scene = CurrentScene();
  const RSceneScroll* scroll = scene ? GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity()) : nullptr;
  // Half the view is subtracted so that the object ends up in the middle. With a view of 800 by
  // 600 and an object at (1000, 500), the scroll point is (600, 200). Without scroll data both
  // halves are 0 and the object's position itself becomes the point. The result is not limited to
  // the scene here: an object at x 100 gives -300.
  const int64_t halfWidth = scroll ? scroll->viewWidth >> 1 : 0;
  const int64_t halfHeight = scroll ? scroll->viewHeight >> 1 : 0;
  const TPoint position = run.Link().GetPoint(F::ObjectPosition);
  run.game.SetPoint(F::GameScrollToPoint,
                    TPoint(ClampToInt(position.x - halfWidth), ClampToInt(position.y - halfHeight)), kSetAlways);
}

void ScrollToPoint(TPartRun& run) {
  run.game.SetPoint(F::GameScrollToPoint, TPoint(run.Int(), run.AltInt()), kSetAlways);
}

void ScrollWithCharacter(TPartRun& run) {
  // Centering is switched on by 0 and off by any other value. It is written even when no character
  // is found and the link below is cleared.
  run.game.SetBool(F::GameScrollCenterCharacter, run.Int() == 0, kSetIfChanged);
  const TCorObjRef character = CharacterOrCurrent(run, run.Link());
  if (character.IsEmpty()) {
    run.game.ClearLink(F::GameScrollCharacter, true);
  } else {
    run.game.SetLink(F::GameScrollCharacter, character, true);
  }
}

void ScrollableLeftRight(TPartRun& run) {
  TCorObjRef scene = SceneOrCurrent(run, run.Link());
  // The whole rectangle is read first because only its horizontal half is replaced; the top and
  // height set by the vertical part must survive.
  TRect area = scene.GetRect(F::SceneScrollableArea);
  area.x = run.Int();
  // Both given edges belong to the area, hence the 1: from 100 to 899 the width is 800. The
  // subtraction is done in 64 bits and clamped afterwards.
  area.width = ClampToInt(int64_t{run.AltInt()} - area.x + 1);
  scene.SetRect(F::SceneScrollableArea, area, kSetIfChanged);
}

void ScrollableTopBottom(TPartRun& run) {
  TCorObjRef scene = SceneOrCurrent(run, run.Link());
  TRect area = scene.GetRect(F::SceneScrollableArea);
  area.y = run.Int();
  // Counts both edges in, as for the width: from 0 to 599 the height is 600.
  area.height = ClampToInt(int64_t{run.AltInt()} - area.y + 1);
  scene.SetRect(F::SceneScrollableArea, area, kSetIfChanged);
}

void SetLightMap(TPartRun& run) {
  const TCorObjRef link = run.Link();
  const TCorObjRef current = CurrentSceneRow(run);
  // The fade time belongs to the running scene object, so it is set only when the part means the
  // current scene. It comes before the path is written, so that anything reacting to the new light
  // map finds the time in place.
  if (link.IsEmpty() || link.Equals(current)) {
    if (TGScene* scene = CurrentScene()) scene->SetLightMapFadeTime(run.Int());
  }
  TCorObjRef scene = SceneOrCurrent(run, link);
  scene.SetPath(F::SceneLightMap, run.Path(), kSetIfChanged);
}

void SetBrightness(TPartRun& run) {
  TCorObjRef scene = SceneOrCurrent(run, run.Link());
  scene.SetInt(F::SceneBrightness, run.Int(), kSetIfChanged);
}

void SetWaySystem(TPartRun& run) {
  const TCorObjRef waySystem = run.Link();
  TCorObjRef scene = waySystem.GetParent();
  // The scene is taken from the way system's parent, not from the part. A link whose parent is not
  // a scene is ignored.
  if (scene.GetKey().tableIndex != T::Scenes) return;
  scene.SetLink(F::SceneCurrentWaySystem, waySystem, true);
  TWorldScene* world = GetWorldScene();
  if (!world) return;
  // The link above is stored even without a world. Characters in the affected scene are then
  // rebuilt one by one, since the change would otherwise not reach their own way data; those in
  // other scenes are left alone.
  for (TGCharacter* character : world->GetCharacters()) {
    if (character->GetLink(F::CharacterScene).Equals(scene)) character->RebuildWaySystem(waySystem, true);
  }
}

void ScrollSavegameList(TPartRun& run) {
  if (TGScene* scene = CurrentScene()) scene->ScrollSavegames(run.Int() != 0);
}

void ObjectHighlighting(TPartRun& run) {
  TGScene* scene = CurrentScene();
  if (!scene) return;
  if (run.Int() == 0) {
    // Switching on is passed over while skipping, switching off is not. The fade update below runs
    // in both cases.
    if (!run.skip) scene->SetSnoop(true, run.AltInt());
  } else {
    scene->SetSnoop(false, run.AltInt());
  }
  scene->UpdateSnoopFade(0);
}

// ---- objects, tweens and screen effects --------------------------------------

void FadeObject(TPartRun& run) {
  TCorObjRef object = run.Link();
  const TCorObjRef value = run.AltLink();
  // A linked value takes precedence over the number in the part.
  const int target = value.IsEmpty() ? run.Int() : ValueOf(value);
  // The duration is written first and quietly. The write of the target that follows is the one
  // meant to be noticed, and it must find the new duration already there.
  object.SetInt(F::ObjectTimeToDestVisibility, run.AltInt(), kSetQuiet);
  object.SetInt(F::ObjectDestVisibility, target, kSetIfChanged);
}

TTween LinearTween(double from, double to, int durationMs) {
  return TTween(from, to, durationMs, &Easing::LinearInOut);
}

// The linear tween of a tween part (MoveObject by, MoveObjectTo, TweenValue,
// FadeToColor the overlay); false when it has nothing to tween.
bool PartTween(const TPartRun& run, TFieldTween& tween) {
  // Resets the caller's tween, so no field of an earlier use remains when a case fills only some
  // of them.
  tween = TFieldTween();
  const TActionCommand command = run.Command();
  switch (command) {
    case TActionCommand::MoveObject:
    case TActionCommand::MoveObjectTo: {
      const TCorObjRef object = run.Link();
      if (object.IsEmpty()) return false;
      const TPoint offset = object.GetPoint(F::ObjectOffset);
      const TPoint position = object.GetPoint(F::ObjectPosition);
      // By the given distance, or to where position plus offset is the point.
      const bool by = command == TActionCommand::MoveObject;
      const int64_t x = by ? int64_t{offset.x} + run.Int() : int64_t{run.Int()} - position.x;
      const int64_t y = by ? int64_t{offset.y} + run.AltInt() : int64_t{run.AltInt()} - position.y;
      tween.x = LinearTween(offset.x, static_cast<double>(x), run.AltInt2());
      tween.y = LinearTween(offset.y, static_cast<double>(y), run.AltInt2());
      tween.target = object;
      tween.fieldId = F::ObjectOffset;
      return true;
    }
    case TActionCommand::TweenValue: {
      const TCorObjRef value = run.Link();
      if (value.IsEmpty()) return false;
      const TCorObjRef target = run.AltLink();
      // The target is read once, when the part runs. If the linked value changes later, the tween
      // still ends at the old number.
      const double to = target.IsEmpty() ? run.Int() : target.GetFloat(F::ValueFloat);
      tween.x = LinearTween(value.GetFloat(F::ValueFloat), to, run.AltInt());
      tween.target = value;
      tween.fieldId = F::ValueFloat;
      return true;
    }
    case TActionCommand::FadeToColor:
      // The order of the parameters differs from TweenValue: here AltInt is the target and Int the
      // duration.
      tween.x = LinearTween(run.game.GetInt(F::GameOverlayVisibility), run.AltInt(), run.Int());
      tween.target = run.game;
      tween.fieldId = F::GameOverlayVisibility;
      return !run.game.IsEmpty();
    default:
      return false;
  }
}

// Only hands the tween over and never waits, so the action goes on while the value is still
// moving. Without a scheduler or anything to tween, the part has no effect.
void HandToGameControl(TPartRun& run) {
  TFieldTween tween;
  TTweenScheduler* tweens = GetTweenScheduler();
  if (tweens && PartTween(run, tween)) tweens->AddObjectTween(tween);
}

void FadeOverlay(TPartRun& run) {
  // Only the visibility of the overlay changes gradually. The color is set at once, and also when
  // no tween could be handed over.
  HandToGameControl(run);
  run.game.SetInt(F::GameOverlayColor, run.AltInt2(), kSetIfChanged);
}

void SetFadeEffect(TPartRun& run) {
  run.game.SetInt(F::GameFadeEffect, run.Int(), kSetIfChanged);
  run.game.SetInt(F::GameFadeDelay, run.AltInt(), kSetIfChanged);
}

void HideCursor(TPartRun& run) { run.game.SetBool(F::GameHideCursor, run.Int() == 1, kSetIfChanged); }

void HideInterfaces(TPartRun& run) { run.game.SetBool(F::GameHideInterfaces, run.Int() == 1, kSetIfChanged); }

void Quake(TPartRun& run) {
  if (run.Int() == 0) {
    // A force below 1 is ignored and leaves a quake that is already running as it is; it does not
    // stop it.
    if (run.AltInt() < 1) return;
    // Force and speed are stored before the quake is switched on, so whatever reacts to the switch
    // sees the new values.
    run.game.SetInt(F::GameQuakeForce, run.AltInt(), kSetIfChanged);
    run.game.SetInt(F::GameQuakeSpeed, run.AltInt2(), kSetIfChanged);
    run.game.SetBool(F::GameQuake, true, kSetAlways);
    return;
  }
  run.game.SetBool(F::GameQuake, false, kSetAlways);
}

// ---- interfaces, commands, the cursor and the command state ------------------

WString ClassName(const TCorObjRef& interfaceClass) {
  // Gives the trace messages a readable name when the part has no class.
  return interfaceClass.IsEmpty() ? WString(u"Empty") : interfaceClass.GetName();
}

// Searches the interfaces linked to the current character and changes each one of the given class,
// not just the first. Int 0 shows, 1 hides and 2 toggles. Another value changes nothing but still
// counts as found, so no trace is written.
void ShowHideInterface(TPartRun& run) {
  const TCorObjRef interfaceClass = run.Link();
  const TCorObjRef character = CurrentCharacterRow(run);
  std::vector<TCorObjRef> interfaces;
  character.GetLinks(F::CharacterInterfaces, TLinkOrder::Stored, interfaces);
  bool found = false;
  for (TCorObjRef& shown : interfaces) {
    if (!SameObject(shown.GetLink(F::InterfaceInterfaceClass), interfaceClass)) continue;
    found = true;
    switch (run.Int()) {
      case 0:
        shown.SetBool(F::InterfaceVisible, true, kSetIfChanged);
        break;
      case 1:
        shown.SetBool(F::InterfaceVisible, false, kSetIfChanged);
        break;
      case 2:
        shown.SetBool(F::InterfaceVisible, !shown.GetBool(F::InterfaceVisible), kSetIfChanged);
        break;
      default:
        break;
    }
  }
  if (!found) {
    LOG_TRACE(u"Could not find interface with class '%s' for action part SHOW_HIDE_INTERFACE in action '%s' (data id: "
              u"%d). Current character is '%s' (id: %d).",
              ClassName(interfaceClass), run.data.GetName(), run.data.GetKey().objectId, character.GetName(),
              character.GetKey().objectId);
  }
}

void FadeInterface(TPartRun& run) {
  const TCorObjRef interfaceClass = run.Link();
  bool found = false;
  if (TWorldInterfaces* world = GetWorldInterfaces()) {
    // Unlike ShowHideInterface, this goes through the interfaces that the world currently shows,
    // whichever character they belong to.
    for (TGInterface* shown : world->GetShownInterfaces()) {
      TCorObjRef data = shown->GetDataObject();
      if (!SameObject(data.GetLink(F::InterfaceInterfaceClass), interfaceClass)) continue;
      found = true;
      // As in FadeObject, the duration has to be in place before the target is written.
      data.SetInt(F::InterfaceTimeToDestVisibility, run.AltInt(), kSetQuiet);
      data.SetInt(F::InterfaceDestVisibility, run.Int(), kSetIfChanged);
    }
  }
  if (!found) {
    LOG_TRACE(u"Could not find interface with class '%s' for action part FADE_INTERFACE in action '%s' (data id: %d). ",
              ClassName(interfaceClass), run.data.GetName(), run.data.GetKey().objectId);
  }
}

void SetActiveCommand(TPartRun& run) {
  // Mode 0 sets or clears the game's active command. Modes 1 and 2 work on the interface that
  // holds that command: 1 returns it to its standard command, 2 moves it on to the next.
  switch (run.Int()) {
    case 0: {
      const TCorObjRef command = run.Link();
      if (command.IsEmpty()) {
        run.game.ClearLink(F::GameActiveCommand, true);
      } else {
        run.game.SetLink(F::GameActiveCommand, command, true);
      }
      break;
    }
    case 1: {
      TCorObjRef holder = run.game.GetLink(F::GameActiveCommand).GetParent();
      // The active command may have no interface as its parent, and then there is no standard
      // command to return to. What changes below is the interface's active command; the game's own
      // link is not written here.
      if (holder.GetKey().tableIndex != T::Interfaces) break;
      const TCorObjRef standard = holder.GetLink(F::InterfaceStandardCommand);
      if (standard.IsEmpty()) {
        holder.ClearLink(F::InterfaceActiveCommand, true);
      } else {
        holder.SetLink(F::InterfaceActiveCommand, standard, true);
      }
      break;
    }
    case 2:
      InterfaceSelectNextCommand(run.game.GetLink(F::GameActiveCommand).GetParent());
      break;
    default:
      break;
  }
}

void IfActiveCommand(TPartRun& run) {
  const TCorObjRef command = run.Link();
  // The test for an empty link comes first, so a part without a command yields false even when no
  // command is active.
  run.Condition(!command.IsEmpty() && command.Equals(run.game.GetLink(F::GameActiveCommand)));
}

void SetCursor(TPartRun& run) {
  TWorldDevices* world = GetWorldDevices();
  TCursorControl* cursors = world ? world->GetCursorControl() : nullptr;
  if (!cursors) return;
  // The cursor is chosen in steps: the one linked in the part, then that of the current scene if
  // it is a menu, then the active command. If none applies, the cursor stays as it is.
  const TCorObjRef cursor = run.Link();
  if (!cursor.IsEmpty()) {
    cursors->SwitchCursor(cursor);
    return;
  }
  const TCorObjRef scene = CurrentSceneRow(run);
  if (scene.GetBool(F::SceneIsMenu)) {
    cursors->SwitchCursor(scene.GetLink(F::SceneCursor));
    return;
  }
  const TCorObjRef command = run.game.GetLink(F::GameActiveCommand);
  if (!command.IsEmpty()) cursors->SwitchCursor(command);
}

void SetButtonState(TPartRun& run) {
  TWorldRegistry* world = GetWorldRegistry();
  if (!world) return;
  const TCorObjRef button = run.Link();
  const uint32_t entity = world->FindEntityId(button);
  if (entity == kNoEntity) return;
  // The button of the interface's active command keeps its active sprite: a request to switch it
  // off is dropped. Switching on has no such condition.
  if (run.Int() == 0 && button.GetParent().GetLink(F::InterfaceActiveCommand).Equals(button)) return;
  // The registry stores a pointer to the button, so the lookup yields a pointer to a pointer. Both
  // levels are tested before use.
  if (TButton** runtime = GetEntityRegistry().TryGet<TButton*>(entity); runtime && *runtime) {
    (*runtime)->ShowActiveSprite(run.Int() != 0);
  }
}

void SaveObject(TPartRun&) {
  TWorldCommands* world = GetWorldCommands();
  if (TCommandState* state = world ? world->GetCommandState() : nullptr) SaveCurrentObject(*state);
}

void RestoreObject(TPartRun&) {
  TWorldCommands* world = GetWorldCommands();
  if (TCommandState* state = world ? world->GetCommandState() : nullptr) MakeSavedObjectCurrent(*state);
}

// Works directly on the game's link and, unlike the two parts above, needs no command state.
void ClearSavedObject(TPartRun& run) { run.game.ClearLink(F::GameSavedObject, true); }

void SetItemUsed(TPartRun& run) { SetUsedItem(run.Link(), run.Int() == 1); }

void IfCurrentObject(TPartRun& run) {
  const TCorObjRef current = run.game.GetLink(F::GameCurrentObject);
  const int table = current.GetKey().tableIndex;
  // With a character as the current object, modes 0 and 4 are true and 1, 2 and 3 are false. Modes
  // 2 and 3 divide the rows of the Objects table into plain objects and items. An unknown mode
  // reports no condition at all.
  switch (run.Int()) {
    case 0:
      run.Condition(!current.IsEmpty());
      break;
    case 1:
      run.Condition(current.IsEmpty());
      break;
    case 2:
      run.Condition(table == T::Objects && !current.GetBool(F::ObjectIsItem));
      break;
    case 3:
      run.Condition(table == T::Objects && current.GetBool(F::ObjectIsItem));
      break;
    case 4:
      run.Condition(table == T::Characters);
      break;
    default:
      break;
  }
}

}  // namespace

// Enters the handlers by command. Three commands share HandToGameControl, which tells them apart
// again in PartTween, so a further tween command needs both an entry here and a case there;
// without the case it would silently do nothing. FadeToColor has a handler of its own because it
// also sets the color.
void AddSceneParts(THandlerTable& table) {
  table[TActionCommand::ShowHideAnimation] = StartOrStopAnimation;
  table[TActionCommand::PreloadUnloadAnimation] = PreloadOrUnloadAnimation;
  table[TActionCommand::SetFirstAnimationFrame] = SetFirstFrame;
  table[TActionCommand::SetLastAnimationFrame] = SetLastFrame;
  table[TActionCommand::SetAnimationPosition] = SetAnimationPosition;
  table[TActionCommand::ShowScene] = ChangeScene;
  table[TActionCommand::ScrollScene] = ScrollToObject;
  table[TActionCommand::ScrollSceneXy] = ScrollToPoint;
  table[TActionCommand::SetScrollcharacter] = ScrollWithCharacter;
  table[TActionCommand::SetHorizontalScrollableArea] = ScrollableLeftRight;
  table[TActionCommand::SetVerticalScrollableArea] = ScrollableTopBottom;
  table[TActionCommand::SetLightmap] = SetLightMap;
  table[TActionCommand::SetBrightness] = SetBrightness;
  table[TActionCommand::ChangeWaysystem] = SetWaySystem;
  table[TActionCommand::ScrollSavegames] = ScrollSavegameList;
  table[TActionCommand::ShowHideSnoopAnimations] = ObjectHighlighting;
  table[TActionCommand::FadeObject] = FadeObject;
  table[TActionCommand::MoveObject] = HandToGameControl;
  table[TActionCommand::MoveObjectTo] = HandToGameControl;
  table[TActionCommand::TweenValue] = HandToGameControl;
  table[TActionCommand::FadeToColor] = FadeOverlay;
  table[TActionCommand::SetFadeEffect] = SetFadeEffect;
  table[TActionCommand::ShowHideCursor] = HideCursor;
  table[TActionCommand::ShowHideInterfaces] = HideInterfaces;
  table[TActionCommand::StartStopEarthquake] = Quake;
  table[TActionCommand::ShowHideInterface] = ShowHideInterface;
  table[TActionCommand::FadeInterface] = FadeInterface;
  table[TActionCommand::SetCommand] = SetActiveCommand;
  table[TActionCommand::IfCommand] = IfActiveCommand;
  table[TActionCommand::SetCursor] = SetCursor;
  table[TActionCommand::SetActiveSprite] = SetButtonState;
  table[TActionCommand::SaveObject] = SaveObject;
  table[TActionCommand::ExecSavedobject] = RestoreObject;
  table[TActionCommand::ClearSavedobject] = ClearSavedObject;
  table[TActionCommand::SetPickupItem] = SetItemUsed;
  table[TActionCommand::IfCurrentObject] = IfCurrentObject;
}

}  // namespace action_parts
