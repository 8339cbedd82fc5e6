// The runtime character as the entity frame update and the game control
// reach it: the character's data object (a Characters row), its entity and
// the interfaces that belong to it. Walking, outfits, placing on a scene and
// animation choice come with the characters; until then a character has no
// entity and no interfaces, and the operations below change nothing.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "runtime/EComponent.h"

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
