// The characters of a scene: the refresh that puts the characters standing
// on it under its entity and takes the others off screen, and the
// placement of a character at a position or at an object.

#include "runtime/characters/SceneCharacters.h"

#include "data/schema/SchemaIds.h"
#include "entity/EntityComponents.h"
#include "scene/TSceneControl.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/CommandState.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"
#include "world/WorldScene.h"

namespace F = SchemaId;

namespace {

// Null while there is no world scene, so the callers below test the result before using it.
TGCharacter* RuntimeCharacter(const TCorObjRef& character) {
  return GetWorldScene() ? GetWorldScene()->FindCharacterOrCurrent(character) : nullptr;
}

// Placed on targetScene through the shown scene (its first object stands in
// for a position of (0, 0)), or directly while none is shown.
void PlaceOn(TGScene* scene, TGCharacter* character, const TCorObjRef& targetScene, const TPoint& position,
             int direction) {
  if (scene) {
    scene->PlaceCharacter(*character, position, direction, targetScene);
  } else {
    character->SetScenePosition(targetScene, position, direction);
  }
}

// Both ends of a move matter: the shown scene has to pick up a character that enters it and drop
// one that leaves it. A move between two scenes that are not shown needs no refresh.
void RefreshWhenShown(TGScene* scene, const TCorObjRef& targetScene, const TCorObjRef& previousScene) {
  if (scene == nullptr) return;
  const TCorObjRef& shown = scene->GetDataObject();
  if (!shown.IsEmpty() && (targetScene.Equals(shown) || previousScene.Equals(shown))) {
    scene->RefreshCharacters();
  }
}

}  // namespace

// Rebuilds m_characters from nothing, so it can be called at any time. Each character of the world
// falls into one of three cases: on this scene, on the previous scene of a running transition, or
// elsewhere.
void TGScene::RefreshCharacters() {
  m_characters.clear();
  if (!GetWorldScene()) return;
  TEntityRegistry& registry = GetEntityRegistry();
  TSceneControl* control = GetWorldScene()->GetSceneControl();
  TGScene* previous = control && control->IsTransitionRunning() ? control->GetPreviousScene() : nullptr;
  const TCorObjRef& self = GetDataObject();
  for (TGCharacter* character : GetWorldScene()->GetCharacters()) {
    const uint32_t entity = character->GetEntity();
    const TCorObjRef scene = character->GetLink(F::CharacterScene);
    EParent* parent = registry.TryGet<EParent>(entity);
    // With an empty data object no character counts as standing here, not even one whose own scene
    // link is empty.
    if (!self.IsEmpty() && scene.Equals(self)) {
      registry.AddTag<ERenderable>(entity);
      registry.AddTag<ECharacterOnScene>(entity);
      if (parent) {
        parent->parent = static_cast<int32_t>(GetEntity());
        parent->depth = 1;
      }
      character->UpdateWalkingSound();
      character->ResetRandomAnimationTimer();
      character->CollectScalePoints();
      m_characters.push_back(character);
      continue;
    }
    // The previous scene keeps its characters until the transition ends.
    if (previous && !previous->GetDataObject().IsEmpty() && scene.Equals(previous->GetDataObject())) continue;
    // Elsewhere: the tags go first, then the sound and the animations, and last the tie to the
    // scene's entity.
    registry.Remove<ERenderable>(entity);
    registry.Remove<ECharacterOnScene>(entity);
    if (character->IsWalkingSoundPlaying()) character->StopWalkingSound();
    character->HideAnimations();
    // Looked up afresh, so that the pointer taken at the top of the loop is not relied on after
    // the removals and calls above.
    if (EParent* again = registry.TryGet<EParent>(entity)) {
      again->parent = -1;
      again->depth = 1;
    }
  }
}

void TGScene::PlaceCharacter(const TCorObjRef& character, const TPoint& position, int direction,
                             const TCorObjRef& targetScene) {
  TGCharacter* runtime = RuntimeCharacter(character);
  if (!runtime) return;
  TPoint place = position;
  // Both (-1, -1) and (0, 0) mean that no position was given. With a first object at (320, 410)
  // the character lands there; with one at (0, 410) the test for positive coordinates fails and
  // the given position stays.
  if (place == TPoint(-1, -1) || place == TPoint(0, 0)) {
    std::vector<TCorObjRef> objects;
    GetDataObject().GetLinks(F::SceneObjects, TLinkOrder::ByOrder, objects);
    if (!objects.empty() && objects.front().GetKey().objectId != -1) {
      const TPoint at = objects.front().GetPoint(F::ObjectPosition);
      if (at.x > 0 && at.y > 0) place = at;
    }
  }
  runtime->SetScenePosition(targetScene, place, direction);
}

void PlaceCharacterAtPosition(TGScene* scene, const TCorObjRef& character, const TCorObjRef& targetScene,
                              const TPoint& position, int direction) {
  TGCharacter* runtime = RuntimeCharacter(character);
  if (!runtime) return;
  // Read before the placement, which overwrites CharacterScene; RefreshWhenShown needs the scene
  // that was left.
  const TCorObjRef previous = runtime->GetLink(F::CharacterScene);
  // Staying on the scene, or naming none, only writes the fields. THCharacter::OnFieldChanged then
  // moves the character and ends its walk, and the used item is kept.
  if (targetScene.IsEmpty() || targetScene.Equals(previous)) {
    runtime->SetPoint(F::CharacterPosition, position, kSetIfChanged);
    if (direction != -1) runtime->SetInt(F::CharacterDirection, direction, kSetIfChanged);
    return;
  }
  PlaceOn(scene, runtime, targetScene, position, direction);
  RefreshWhenShown(scene, targetScene, previous);
  ClearUsedItem();
}

void PlaceCharacterAtObject(TGScene* scene, const TCorObjRef& character, const TCorObjRef& object, int direction) {
  if (object.IsEmpty()) return;
  TGCharacter* runtime = RuntimeCharacter(character);
  if (!runtime) return;
  // The object's parent is taken as its scene.
  const TCorObjRef target = object.GetParent();
  const TCorObjRef previous = runtime->GetLink(F::CharacterScene);
  // On the same scene the bare position is used. An object at (200, 300) with offset (10, -5)
  // gives (200, 300) here, but (210, 295) for a character coming from another scene.
  if (target.Equals(previous)) {
    runtime->SetPoint(F::CharacterPosition, object.GetPoint(F::ObjectPosition), kSetIfChanged);
    if (direction != -1) runtime->SetInt(F::CharacterDirection, direction, kSetIfChanged);
    return;
  }
  const TPoint at = object.GetPoint(F::ObjectPosition);
  const TPoint offset = object.GetPoint(F::ObjectOffset);
  PlaceOn(scene, runtime, target, TPoint(at.x + offset.x, at.y + offset.y), direction);
  RefreshWhenShown(scene, target, previous);
  ClearUsedItem();
}
