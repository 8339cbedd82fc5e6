// The runtime character as the entity frame update, the action parts, the
// game control and the object interaction reach it: an entity, the
// character's data object (a Characters row), the interfaces that belong to
// it, its runtime state and its arrival-pending flag. Walking, outfits,
// placing on a scene, turning, animation choice, comments and behaviours
// come with the characters; until then the per-frame hooks do nothing, a
// character has no entity and no interfaces, keeps the state it is given
// (2, standing, at first) and plays nothing, and the other operations below
// change nothing.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "runtime/EComponent.h"

class TGAnimation;
class TGInterface;

class TGCharacter : public EComponent, public TCorObjRef {
 public:
  TGCharacter() = default;
  explicit TGCharacter(const TCorObjRef& row) : TCorObjRef(row) {}

  // The character's per-frame entity hook (animation choice and lip sync).
  void OnEntityUpdate();
  // The per-frame update of walking and animations (dt in milliseconds).
  void Update(int elapsedMs);

  // Applies CharacterCurrentOutfit, CharacterCurrentCommentSet and
  // CharacterWalkingSound.
  void ApplyOutfit();
  // Puts the character on the scene (a Scenes row) at the position, facing
  // the direction in degrees.
  void SetScenePosition(const TCorObjRef& scene, const TPoint& position, int direction);
  // Rebuilds the list of the runtime interfaces that belong to the character.
  void CollectInterfaces();
  const std::vector<TGInterface*>& GetInterfaces() const { return m_interfaces; }

  // 2 standing, 3 walking, 4 talking, 5 turning.
  int GetState() const { return m_state; }
  // The runtime state (the walking and turning write it).
  void SetState(int state) { m_state = state; }
  // The state is neither 0 nor 2.
  bool IsBusy() const;
  // CharacterPosition.
  TPoint GetPosition() const;
  void StopWalk();
  // The destination object was reached while the character was still
  // turning; the end of the turn runs its destination command.
  bool IsArrivalPending() const { return m_arrivalPending; }
  void SetArrivalPending(bool pending) { m_arrivalPending = pending; }
  // Whether the other character (its data object) stands close enough to
  // this one on the same scene: for following within CharacterFollowReach-
  // Distance scaled by both sizes; for an action aimed at this character on
  // CharacterActionDestPosition when set, else within 50 (|dx| + |dy|). The
  // way system's borders and the frame width come with the characters.
  bool IsWithinReach(const TCorObjRef& other, bool follow) const;
  // Walks to another character for an action of the interaction kind aimed
  // at it.
  void WalkToCharacter(TGCharacter* other, int interactionKind);
  // Moves the item from this character's items to the other's (without
  // scrolling); false for an empty other character or item.
  bool GiveItemTo(TGCharacter* other, const TCorObjRef& item);
  // Says one of the character's comments for the command.
  void SayRandomComment(const TCorObjRef& command);
  // The current animation was started by a script or an action part.
  bool IsPlayingScriptAnimation() const;
  // The animation shown for the entity, null for none.
  TGAnimation* GetCurrentAnimation() const;
  // The screen rectangle of the current animation frame, scaled by
  // CharacterSize / 100; empty without one.
  TRect GetAnimationRect() const;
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
  // The character's script behaviours.
  const std::vector<void*>& GetBehaviours() const { return m_behaviours; }

 protected:
  std::vector<TGInterface*> m_interfaces;  // not owned

 private:
  std::vector<void*> m_behaviours;
  int m_state = 2;
  bool m_arrivalPending = false;
};

// The runtime character that listens to the field changes of its row.
class THCharacter : public TGCharacter, public TEventHandlerInterface {
 public:
  // scene: the Scenes row that holds the character's start object.
  THCharacter(const TCorObjRef& row, const TCorObjRef& scene);
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;
};
