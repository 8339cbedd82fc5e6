// The runtime scene as the game control reaches it: its data object (a
// Scenes row), its entity and the entities of its scene objects. Building,
// entering and drawing scenes come with the scenes; until then a scene holds
// no objects.
#pragma once

#include <cstdint>

#include "data/TCorObjRef.h"
#include "runtime/EComponent.h"

class TGScene : public EComponent {
 public:
  TGScene() = default;
  explicit TGScene(const TCorObjRef& row) : m_dataObject(row) {}
  virtual ~TGScene() = default;

  const TCorObjRef& GetDataObject() const { return m_dataObject; }
  // The scene's SceneIsMenu.
  bool IsMenu() const;
  // The entity of the scene object with that data object; kNoEntity when none.
  uint32_t FindObjectEntity(const TCorObjRef& object) const;

 protected:
  TCorObjRef m_dataObject;
};
