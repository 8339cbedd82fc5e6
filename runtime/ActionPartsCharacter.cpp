// The action parts that move, turn, place, dress and query characters:
// walking, scene changes with a character, the current character, outfits,
// comment sets, fonts, interfaces, items, visibility and the if-kinds about
// characters.
//
// Field writes go to the character's data row; the runtime character
// follows them through its field listener. Waiting and placing ask the
// runtime character and the game control.

#include "data/PolygonGeometry.h"
#include "data/schema/CharacterItems.h"

#include "runtime/ActionPartRun.h"
#include "runtime/RunningActions.h"
#include "runtime/characters/SceneCharacters.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/CommandState.h"
#include "runtime/characters/SceneCharacters.h"
#include "scene/TSceneControl.h"
#include "world/WorldScene.h"

namespace action_parts {
namespace {

// Handles the parts about characters: AddCharacterParts enters each handler under its command, and
// the handler takes its operands from the current part of the TPartRun. The character usually
// comes from CharacterOrCurrent, and most effects are field writes on its data row. A handler that
// has to wait calls run.Wait() and is entered again for the same part on the next call, where the
// started flag tells that the effect was already triggered. In skip mode walks become direct
// placements, and the resulting character and scene are noted in run.context. The if-kinds only
// pass their result to run.Condition.
bool IsCharacterBusy(const TCorObjRef& character) {
  const TGCharacter* runtime = RuntimeCharacter(character);
  return runtime && runtime->IsBusy();
}

// Without a world or a scene control nothing counts as changing, so a part that asked for a change
// there ends at once instead of waiting.
bool SceneControlChanging() {
  TWorldScene* world = GetWorldScene();
  TSceneControl* sceneControl = world ? world->GetSceneControl() : nullptr;
  return sceneControl && sceneControl->IsChanging();
}

TSceneControl* SceneControl() {
  TWorldScene* world = GetWorldScene();
  return world ? world->GetSceneControl() : nullptr;
}

TGScene* CurrentScene() {
  TWorldScene* world = GetWorldScene();
  return world ? world->GetCurrentScene() : nullptr;
}

// The sum is taken in 64 bits and then saturated: a position of 2147483647 with an offset of 10
// stays at 2147483647 instead of overflowing.
TPoint ObjectPoint(const TCorObjRef& object) {
  const TPoint position = object.GetPoint(F::ObjectPosition);
  const TPoint offset = object.GetPoint(F::ObjectOffset);
  return TPoint(ClampToInt(int64_t{position.x} + offset.x), ClampToInt(int64_t{position.y} + offset.y));
}

// Waits while a scene change that the part asked for runs (kinds 10 and 54).
void WaitForSceneChange(TPartRun& run, bool changingSceneFlag) {
  if (SceneControlChanging()) {
    run.Wait();
    return;
  }
  // The change is over. The flag lives on the active action, not on the part, so it must be
  // cleared here or the next part would take itself for started.
  run.SetStarted(false);
  // CharacterToObjectScene raises this flag on the action and passes true to have it lowered;
  // ChangeToCharacterScene does not raise it and passes false.
  if (changingSceneFlag) run.action.SetChangingScene(false);
}

// Queues the change on the first call only; later calls for the same part go straight to
// WaitForSceneChange, so a change that takes many frames is requested once.
void CharacterToObjectScene(TPartRun& run) {
  if (!run.Started()) {
    const TCorObjRef object = run.Link();
    TCorObjRef character = run.AltLink();
    if (character.IsEmpty()) character = CurrentCharacterRow(run);
    if (!run.skip) {
      if (TSceneControl* sceneControl = SceneControl()) {
        sceneControl->QueueCharacterToObject(character, object, run.Int() != 0, run.AltInt());
      }
    } else {
      // The object's parent is recorded as the scene that is current after the skip, and the
      // character is placed directly instead of through the scene control's queue.
      if (run.context) run.context->scene = object.GetParent();
      PlaceCharacterAtObject(CurrentScene(), character, object, run.AltInt());
    }
    run.action.SetChangingScene(true);
    run.action.SetSuspended(false);
    // Asked only after the request, because the change may not be running: then the part ends in
    // this call and the started flag stays clear.
    if (SceneControlChanging()) {
      run.SetStarted(true);
      run.Wait();
    } else {
      run.action.SetChangingScene(false);
    }
    return;
  }
  WaitForSceneChange(run, true);
}

void SetCurrentCharacter(TPartRun& run) {
  const TCorObjRef link = run.Link();
  if (run.skip) {
    if (!run.context) return;
    // An empty link keeps the current character. The scene below is read from the character just
    // recorded, so the two assignments must stay in this order.
    run.context->character = link.IsEmpty() ? CurrentCharacterRow(run) : link;
    run.context->scene = run.context->character.GetLink(F::CharacterScene);
    return;
  }
  TWorldScene* world = GetWorldScene();
  const TTextControl* texts = GetTextControl();
  // While a text or dialog is up the change is dropped, not postponed: the handler returns without
  // waiting and the action goes on with its next part.
  if (!world || !texts || !texts->IsFreeOfTextAndDialog()) return;
  world->SetCurrentCharacter(link, run.Int() != 0, TCorObjRef());
}

// Starts nothing itself, so it needs no started flag and simply asks again on each call.
void WaitForObject(TPartRun& run) {
  if (!run.skip && IsObjectBusy(run.Link())) run.Wait();
}

// Walks to (or in skip mode places at) point; waitFlag makes it wait.
void WalkTo(TPartRun& run, const TCorObjRef& character, const TPoint& point, bool waitFlag) {
  // A waiting walk writes its target on the first call only. A walk without waitFlag does not come
  // back to this part, so it writes whenever it is entered.
  if (!waitFlag || !run.Started()) {
    TCorObjRef target(character);
    // Skip mode writes the position itself, so the character is there at once; otherwise only the
    // destination is written and the walk follows from it.
    target.SetPoint(run.skip ? F::CharacterPosition : F::CharacterDestination, point, kSetIfChanged);
    if (waitFlag) run.SetStarted(true);
  }
  if (!waitFlag) return;
  // The placement above already finished the move, so the flag set a moment ago is taken back and
  // nothing waits.
  if (run.skip) {
    run.SetStarted(false);
    return;
  }
  // Also asked in the call that started the walk, so a character that is not busy, for example
  // because it already stands at the target, costs no extra call.
  if (IsCharacterBusy(character)) {
    run.Wait();
  } else {
    run.SetStarted(false);
  }
}

// The character is resolved anew on each call, so with an empty Link the wait is for whoever is
// current at that moment.
void WalkToObject(TPartRun& run) {
  const TCorObjRef character = CharacterOrCurrent(run, run.Link());
  const bool waitFlag = run.Int() != 0;
  // The point is read only when the walk starts.
  const TPoint point = !waitFlag || !run.Started() ? ObjectPoint(run.AltLink()) : TPoint();
  WalkTo(run, character, point, waitFlag);
}

// Int and AltInt are x and y here, so the wait flag sits in AltInt2 instead of Int as in
// WalkToObject.
void WalkToPoint(TPartRun& run) {
  WalkTo(run, CharacterOrCurrent(run, run.Link()), TPoint(run.Int(), run.AltInt()), run.AltInt2() != 0);
}

void WaitForCharacter(TPartRun& run) {
  if (!run.skip && IsCharacterBusy(CharacterOrCurrent(run, run.Link()))) run.Wait();
}

void PlaceAtObject(TPartRun& run) {
  const TCorObjRef object = run.AltLink();
  // An Int of -1 takes the direction stored with the object; another number, such as 90, is passed
  // on as it is.
  const int direction = run.Int() == -1 ? object.GetInt(F::ObjectDirection) : run.Int();
  PlaceCharacterAtObject(CurrentScene(), CharacterOrCurrent(run, run.Link()), object, direction);
}

void PlaceAtPosition(TPartRun& run) {
  PlaceCharacterAtPosition(CurrentScene(), CharacterOrCurrent(run, run.Link()), SceneOrCurrent(run, run.AltLink()),
                           TPoint(run.Int(), run.AltInt()), run.AltInt2());
}

void SetOutfit(TPartRun& run) {
  const TCorObjRef outfit = run.Link();
  TCorObjRef character = outfit.GetParent();
  // The outfit's parent is the character to dress, so the part needs no character operand; an
  // outfit whose parent is not a Characters row changes nothing.
  if (character.GetKey().tableIndex == T::Characters) character.SetLink(F::CharacterCurrentOutfit, outfit, true);
}

// The speed is stored with the outfit worn now, not with the character, so after a change of
// outfit the other outfit's own speed counts.
void SetOutfitSpeed(TPartRun& run) {
  TCorObjRef outfit = CharacterOrCurrent(run, run.Link()).GetLink(F::CharacterCurrentOutfit);
  outfit.SetInt(F::OutfitCharacterSpeed, run.Int(), kSetIfChanged);
}

void SetAnimationIndex(TPartRun& run) {
  TCorObjRef character = CharacterOrCurrent(run, run.Link());
  character.SetInt(F::CharacterAnimIndex, run.Int(), kSetIfChanged);
}

void SetCommentSet(TPartRun& run) {
  const TCorObjRef commentSet = run.Link();
  // An empty Link leaves the comment set alone; unlike SetCharacterFont, this part cannot clear
  // the field.
  if (commentSet.IsEmpty()) return;
  TCorObjRef character = CharacterOrCurrent(run, run.AltLink());
  character.SetLink(F::CharacterCurrentCommentSet, commentSet, true);
}

void SetCharacterFont(TPartRun& run) {
  TCorObjRef character = CharacterOrCurrent(run, run.AltLink());
  const TCorObjRef font = run.Link();
  if (font.IsEmpty()) {
    character.ClearLink(F::CharacterFont, true);
  } else {
    character.SetLink(F::CharacterFont, font, true);
  }
}

void SetWalkingSound(TPartRun& run) {
  TCorObjRef character = CharacterOrCurrent(run, run.Link());
  character.SetPath(F::CharacterWalkingSound, run.Path(), kSetIfChanged);
}

void CharacterActive(TPartRun& run) {
  TCorObjRef character = CharacterOrCurrent(run, run.Link());
  // Only an Int of 1 makes the character inactive; 0 and other numbers make it active.
  character.SetBool(F::CharacterActive, run.Int() != 1, kSetIfChanged);
}

void FadeCharacter(TPartRun& run) {
  TCorObjRef character = CharacterOrCurrent(run, run.Link());
  const TCorObjRef value = run.AltLink();
  // A linked value takes precedence over the fixed number in Int.
  const int target = value.IsEmpty() ? run.Int() : ValueOf(value);
  // The duration goes in before the target, so whatever reacts to the new target visibility
  // already reads the right time.
  character.SetInt(F::CharacterTimeToDestVisibility, run.AltInt(), kSetQuiet);
  character.SetInt(F::CharacterDestVisibility, target, kSetIfChanged);
}

void SetAudioBus(TPartRun& run) {
  const TCorObjRef bus = run.Link();
  if (bus.IsEmpty()) return;
  TCorObjRef character = CharacterOrCurrent(run, run.AltLink());
  character.SetLink(F::CharacterAudioBus, bus, true);
}

void ChangeToCharacterScene(TPartRun& run) {
  if (!run.Started()) {
    const TCorObjRef scene = CharacterOrCurrent(run, run.Link()).GetLink(F::CharacterScene);
    if (run.skip) {
      // A skip only records the scene and leaves the change itself to the end of the skip; the
      // started flag is never set on this path.
      if (run.context) run.context->scene = scene;
      return;
    }
    if (TSceneControl* sceneControl = SceneControl())
      sceneControl->ChangeScene(scene, FlagIf(run.Int() != 0, TSceneChange::Fade));
    if (SceneControlChanging()) {
      run.SetStarted(true);
      run.Wait();
    }
    return;
  }
  WaitForSceneChange(run, false);
}

// Turns the character to a fixed direction or towards an object, then waits until the runtime
// character has left the Turning state. Without a runtime character, or in skip mode, the
// direction is written and the part ends in the same call.
void TurnCharacter(TPartRun& run) {
  TCorObjRef character = CharacterOrCurrent(run, run.Link());
  TGCharacter* runtime = RuntimeCharacter(character);
  if (!run.Started()) {
    const TCharacterState state = character.GetIntAs<TCharacterState>(F::CharacterState);
    // In other states, such as walking, the direction is left alone.
    if (state == TCharacterState::Standing || state == TCharacterState::Talking) {
      const TCorObjRef object = run.AltLink();
      int direction = run.Int();
      // The object takes precedence over Int. A character at (100, 200) and an object point at
      // (150, 200) give the vector (50, 0), whose angle becomes the direction.
      if (!object.IsEmpty()) {
        const TPoint from = character.GetPoint(F::CharacterPosition);
        const TPoint to = ObjectPoint(object);
        direction = DirectionToAngle(static_cast<float>(int64_t{to.x} - from.x),
                                     static_cast<float>(int64_t{to.y} - from.y));
      }
      character.SetInt(F::CharacterDirection, direction, kSetIfChanged);
      // Read after the write above, because it is the character's reaction to the changed field
      // that starts the turn. An unchanged direction starts none, and the part falls through to
      // its end.
      if (runtime && runtime->GetState() == TCharacterState::Turning && !run.skip) {
        run.SetStarted(true);
        run.Wait();
        return;
      }
    }
  }
  // This also catches a character that was already turning when the part began: the started flag
  // stays clear, so the next call tries the requested direction again.
  if (!run.skip && runtime && runtime->GetState() == TCharacterState::Turning) {
    run.Wait();
  } else {
    run.SetStarted(false);
  }
}

void FollowCharacter(TPartRun& run) {
  const TCorObjRef followAction = run.AltLink();
  TCorObjRef follower;
  TCorObjRef followed;
  // With 1 the current character follows Link; otherwise Link, or the current character when Link
  // is no Characters row, follows the current one.
  if (run.Int() == 1) {
    follower = CurrentCharacterRow(run);
    followed = run.Link();
  } else {
    follower = CharacterOrCurrent(run, run.Link());
    followed = CurrentCharacterRow(run);
  }
  // The distance and the follow action are written before the followed character, so they are in
  // place when that link takes effect.
  follower.SetInt(F::CharacterFollowReachDistance, run.AltInt(), kSetIfChanged);
  if (followAction.IsEmpty()) {
    follower.ClearLink(F::CharacterFollowAction, true);
  } else {
    follower.SetLink(F::CharacterFollowAction, followAction, true);
  }
  if (followed.IsEmpty()) {
    // Following nobody is expressed by an empty link, the same state StopFollowing leaves.
    follower.ClearLink(F::CharacterFollowCharacter, true);
  } else {
    follower.SetLink(F::CharacterFollowCharacter, followed, true);
  }
}

// Only the followed character is cleared; the reach distance and the follow action keep their
// values.
void StopFollowing(TPartRun& run) {
  TCorObjRef character = CharacterOrCurrent(run, run.Link());
  character.ClearLink(F::CharacterFollowCharacter, true);
}

void StopWalking(TPartRun& run) {
  if (TGCharacter* runtime = RuntimeCharacter(CharacterOrCurrent(run, run.Link()))) runtime->StopWalk();
}

// Puts an interface in place of the ones of the same class. With stored interfaces A (class 1,
// scroll position 3) and B (class 2), adding C of class 1 stores B, C and gives C the scroll
// position 3. An empty Link adds nothing.
void SetCharacterInterface(TPartRun& run) {
  TCorObjRef character = CurrentCharacterRow(run);
  const TCorObjRef added = run.Link();
  const TCorObjRef interfaceClass = added.GetLink(F::InterfaceInterfaceClass);
  std::vector<TCorObjRef> interfaces;
  character.GetLinks(F::CharacterInterfaces, TLinkOrder::Stored, interfaces);
  std::vector<TCorObjRef> kept;
  // -1 means that nothing was replaced; if several interfaces match, the last one's position is
  // kept.
  int scrollPosition = -1;
  for (const TCorObjRef& shown : interfaces) {
    // With an empty Link the interfaces without a class are dropped.
    if (SameObject(shown.GetLink(F::InterfaceInterfaceClass), interfaceClass)) {
      scrollPosition = shown.GetInt(F::InterfaceItemsScrollPosition);
    } else {
      kept.push_back(shown);
    }
  }
  if (!added.IsEmpty()) {
    if (scrollPosition >= 0) {
      TCorObjRef target(added);
      target.SetInt(F::InterfaceItemsScrollPosition, scrollPosition, kSetIfChanged);
    }
    kept.push_back(added);
  }
  character.SetLinks(F::CharacterInterfaces, kept, true);
}

// Unlike CharacterOrCurrent, this keeps a link that is set whatever table its row belongs to; only
// an empty link falls back to the current character.
TCorObjRef CharacterOrGameCurrent(const TPartRun& run, const TCorObjRef& link) {
  return link.IsEmpty() ? CurrentCharacterRow(run) : link;
}

void RemoveAllItems(TPartRun& run) {
  // Comes before the items go, so that no item stays in use after its character has lost it.
  ReleaseUsedItem(false);
  TCorObjRef character = CharacterOrGameCurrent(run, run.Link());
  if (!character.IsEmpty()) character.SetLinks(F::CharacterItems, {}, true);
}

void HandOverItems(TPartRun& run) {
  TGCharacter* giver = RuntimeCharacter(CharacterOrCurrent(run, run.Link()));
  TGCharacter* taker = RuntimeCharacter(CharacterOrCurrent(run, run.AltLink()));
  // The runtime giver does the transfer, so without one nothing is moved.
  if (giver) giver->GiveAllItemsTo(taker);
}

void AddOrRemoveItem(TPartRun& run) {
  const TCorObjRef item = run.Link();
  const TCorObjRef character = CharacterOrGameCurrent(run, run.AltLink());
  if (run.Int() == 0) {
    CharacterAddItem(character, item, run.AltInt() != 0);
    return;
  }
  // The item is released first if it is the one in use, then taken from the character; another
  // item in use is left alone.
  ReleaseUsedItemIf(item);
  CharacterRemoveItem(character, item);
}

// Changes nothing: its one effect is a log line, written when action tracing is on and the
// character's scene is the current one.
void PreloadCharacter(TPartRun& run) {
  const TCorObjRef character = CharacterOrCurrent(run, run.Link());
  if (!TraceActions() || character.IsEmpty()) return;
  const TCorObjRef characterScene = character.GetLink(F::CharacterScene);
  if (!characterScene.IsEmpty() && characterScene.Equals(CurrentSceneRow(run))) {
    LOG_INF(u"'Preload/Unload character' action part of action '%s' (data id: %d) was not executed because "
            u"character '%s' (id: %d) is on current scene.",
            run.data.GetName(), run.data.GetKey().objectId, character.GetName(), character.GetKey().objectId);
  }
}

void IfCurrentCharacter(TPartRun& run) {
  const TCorObjRef character = run.Link();
  // The test for an empty link keeps the condition false when neither a character is linked nor
  // one is current.
  run.Condition(!character.IsEmpty() && character.Equals(CurrentCharacterRow(run)));
}

void IfCharacterOnScene(TPartRun& run) {
  const TCorObjRef character = CharacterOrCurrent(run, run.Link());
  // Two empty scenes count as the same, so a character without a scene matches when the compared
  // scene is empty too.
  run.Condition(SameObject(character.GetLink(F::CharacterScene), SceneOrCurrent(run, run.AltLink())));
}

void IfCharacterDirection(TPartRun& run) {
  // All three numbers are widened to 64 bits, so adding or subtracting the tolerance cannot
  // overflow.
  const int64_t direction = CharacterOrGameCurrent(run, run.Link()).GetInt(F::CharacterDirection);
  const int64_t target = run.Int();
  const int64_t tolerance = run.AltInt2();
  // AltInt chooses the range. With target 90 and tolerance 10, mode 0 accepts 80 to 100 and mode 1
  // accepts 90 to 100, bounds included.
  switch (run.AltInt()) {
    case 0:
      run.Condition(target - tolerance <= direction && direction <= target + tolerance);
      break;
    case 1:
      run.Condition(target <= direction && direction <= target + tolerance);
      break;
    // No Condition call means no skipping: the action enters the if-branch as though the condition
    // held.
    default:
      break;
  }
}

void IfCharacterHasItem(TPartRun& run) {
  run.Condition(CharacterHasItem(CharacterOrCurrent(run, run.Link()), run.AltLink()));
}

}  // namespace

void AddCharacterParts(THandlerTable& table) {
  table[TActionCommand::ChangeScene] = CharacterToObjectScene;
  table[TActionCommand::ChangeCharacter] = SetCurrentCharacter;
  table[TActionCommand::WaitonAnimation] = WaitForObject;
  // This command and the next share one handler, as do the two XY ones below: whether the part
  // waits is decided by its own fields, not by its command.
  table[TActionCommand::CharacterGoto] = WalkToObject;
  table[TActionCommand::CharacterGotoP] = WalkToObject;
  table[TActionCommand::CharacterGotoXy] = WalkToPoint;
  table[TActionCommand::CharacterGotoXyp] = WalkToPoint;
  table[TActionCommand::WaitonCharacter] = WaitForCharacter;
  table[TActionCommand::SetCharacterToObject] = PlaceAtObject;
  table[TActionCommand::SetCharacterToPosition] = PlaceAtPosition;
  table[TActionCommand::ChangeOutfit] = SetOutfit;
  table[TActionCommand::SetCharacterspeed] = SetOutfitSpeed;
  table[TActionCommand::SetCharacteranimIndex] = SetAnimationIndex;
  table[TActionCommand::ChangeCommentset] = SetCommentSet;
  table[TActionCommand::ChangeFont] = SetCharacterFont;
  table[TActionCommand::ChangeWalkingsound] = SetWalkingSound;
  table[TActionCommand::HideCharacter] = CharacterActive;
  table[TActionCommand::FadeCharacter] = FadeCharacter;
  table[TActionCommand::SetOutputBus] = SetAudioBus;
  table[TActionCommand::ShowCharacter] = ChangeToCharacterScene;
  table[TActionCommand::AlignCharacter] = TurnCharacter;
  table[TActionCommand::FollowCharacter] = FollowCharacter;
  table[TActionCommand::StopFollow] = StopFollowing;
  table[TActionCommand::StopCharacter] = StopWalking;
  table[TActionCommand::ChangeInterface] = SetCharacterInterface;
  table[TActionCommand::RemoveAllItemsFromCharacter] = RemoveAllItems;
  table[TActionCommand::GiveAllItemsToCharacter] = HandOverItems;
  table[TActionCommand::AddRemoveItem] = AddOrRemoveItem;
  table[TActionCommand::PreloadUnloadCharacter] = PreloadCharacter;
  table[TActionCommand::IfCharacter] = IfCurrentCharacter;
  table[TActionCommand::IfCharacterOnScene] = IfCharacterOnScene;
  table[TActionCommand::IfCharacterIsAlignedTo] = IfCharacterDirection;
  table[TActionCommand::IfCharacterHasItem] = IfCharacterHasItem;
}

}  // namespace action_parts
