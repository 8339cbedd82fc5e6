// The runtime character as the entity frame update and the action parts
// reach it: an entity and the character's data object. Walking, turning,
// animation choice and items come with the characters; until then the
// per-frame hook does nothing, a character stands (state 2) and plays
// nothing, and the operations below change nothing.
#pragma once

#include "data/TCorObjRef.h"
#include "runtime/EComponent.h"

class TGAnimation;

class TGCharacter : public EComponent, public TCorObjRef {
 public:
  // The character's per-frame entity hook (animation choice and lip sync).
  void OnEntityUpdate();

  // 2 standing, 3 walking, 4 talking, 5 turning.
  int GetState() const;
  // The state is neither 0 nor 2.
  bool IsBusy() const;
  void StopWalk();
  // The current animation was started by a script or an action part.
  bool IsPlayingScriptAnimation() const;
  // The animation shown for the entity, null for none.
  TGAnimation* GetCurrentAnimation() const;
  // kind 0 hides every animation of the character.
  void StopAnimationKind(int kind);
  void RefreshAnimation();
  // Plays an animation of one of the character's outfits as kind (4: by a
  // script or an action part); startFrame -1 is the first.
  TGAnimation* PlayAnimation(const TCorObjRef& animation, int kind, bool reverse, int startFrame);
  void RebuildWaySystem(const TCorObjRef& waySystem, bool withScalePoints);
  // Every item that the other does not carry yet goes to the other; this
  // character's list ends empty.
  void GiveAllItemsTo(TGCharacter* other);
};
