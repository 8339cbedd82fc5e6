// The running game's registry and the entities of its data objects: what a
// scene, a runtime object or a command asks to find the game object and the
// runtime object behind a data row.
#pragma once

#include <cstdint>

class EComponent;
class TCorObjRef;
class TCorvantineGame;
class TScriptRef;

class TWorldRegistry {
 public:
  // Null while the game has no registry (the shutdown took it).
  virtual TCorvantineGame* GetGameRegistry() const = 0;
  // The entity of the runtime object of a data object: the current scene, a
  // scene object of it, a runtime character, a shown interface or one of its
  // buttons, the object whose components are being set up, in this order;
  // kNoEntity when nothing matches.
  virtual uint32_t FindEntityId(const TCorObjRef& object) const = 0;
  // The runtime object whose components are being set up (null when done):
  // looking up the entity of its data object finds it before its owner
  // lists it.
  virtual void SetObjectUnderSetup(EComponent* object) = 0;
  // The game object as the receiver of a script's AttachBehaviour: the
  // behaviour's Awake runs under the guard and it joins the game's list;
  // Remove takes every entry of it out.
  virtual void AttachGameBehaviour(const TScriptRef& behaviour) = 0;
  virtual void RemoveGameBehaviour(const TScriptRef& behaviour) = 0;

 protected:
  ~TWorldRegistry() = default;
};

// Null while no game is running.
TWorldRegistry* GetWorldRegistry();
// The running game installs its own (not owned), null takes it out; returns
// the one installed before.
TWorldRegistry* InstallWorldRegistry(TWorldRegistry* registry);
// Takes the interface out when it is the one installed.
void UninstallWorldRegistry(const TWorldRegistry* registry);
