// The runtime character as the entity frame update, the action parts and the
// game control reach it: an entity, the character's data object (a
// Characters row) and the interfaces that belong to it. Walking, outfits,
// placing on a scene, turning, animation choice and items come with the
// characters; until then the per-frame hooks do nothing, a character has no
// entity and no interfaces, stands (state 2) and plays nothing, and the
// operations below change nothing.
#pragma once

#include <vector>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "runtime/EComponent.h"

class TGAnimation;
class TGInterface;

// How TGCharacter::WalkTo walks: keeping the destination object, straight
// to the target without the way points' route, searching the walkable area
// for the nearest reachable target.
enum class TWalkOptions : uint8_t { None = 0, KeepDestinationObject = 1, DirectRoute = 2, SearchArea = 4 };
CORV_FLAGS(TWalkOptions)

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

  // Starts a walk to the target, which becomes the reachable end.
  void WalkTo(TPoint& target, TWalkOptions options);
  // Marks the next walks as driven by a controller stick.
  void SetStickWalking(bool stick);
  // The direction the entity drawing orients the character by:
  // CharacterDirection (-1 without a data object); the model's angle while
  // it turns comes with the characters.
  int GetDrawDirection() const;

  // Stores the position in CharacterPosition (quietly), before a save.
  void StorePosition();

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

 protected:
  std::vector<TGInterface*> m_interfaces;  // not owned
};

// The runtime character that listens to the field changes of its row.
class THCharacter : public TGCharacter, public TEventHandlerInterface {
 public:
  // scene: the Scenes row that holds the character's start object.
  THCharacter(const TCorObjRef& row, const TCorObjRef& scene);
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;
};
