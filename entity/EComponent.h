// The base of every runtime object that owns an entity (scene objects,
// buttons, characters, interfaces, items, scenes, the cursor and game
// controls): the entity, the subscription to the entity's events and a few
// shared operations on it.
//
// A derived constructor creates the entity, fills its handler-table row
// (TEntityRegistry::SetEntityHandler), calls RegisterEvent with its kind and
// adds its components; its destructor cleans up and, where the class owns
// the entity, destroys it.
#pragma once

#include <cstdint>

#include "entity/EntityComponents.h"

class EComponent {
 public:
  EComponent() = default;
  EComponent(const EComponent&) = delete;
  EComponent& operator=(const EComponent&) = delete;
  // Releases nothing of the registry.
  virtual ~EComponent();

  uint32_t GetEntity() const { return m_entity; }
  // Subscribes this object to its entity's events under kind, before every
  // earlier subscriber (an empty EEvents is added first, with its construct
  // callback). Called once per object.
  void RegisterEvent(int subscriberKind);
  bool IsActive() const;
  // Adds ERenderable when absent (its construct callback fires once).
  void MakeRenderable();
  // The entity's RColor; the entity must have one.
  RColor& GetColor();
  // Removes RAnimations with its destroy callback when present.
  void RemoveAnimations();

 protected:
  uint32_t m_entity = kNoEntity;  // set once by the derived constructor
};
