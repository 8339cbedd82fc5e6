// The script natives that attach behaviours to and remove them from the
// engine's objects.

#include "nemra/engine/natives/BehaviourNatives.h"

#include <vector>

#include "data/hooks/ScriptRef.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/TButton.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TGScene.h"
#include "scene/TObject.h"
#include "world/WorldInterfaces.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"

namespace {

// Awake is slot 1 and OnDestroy slot 2 of every kind but the scene.
constexpr int kAwakeSlot = kBehaviourAwake;
constexpr int kDestroySlot = kBehaviourDestroy;

// Goes from the data object to its entity id in the world registry, then from the id to the T*
// kept in the entity registry. The component is itself a pointer, so TryGet yields a pointer to a
// pointer, and a gap at any step gives null.
template <class T>
T* EntityComponent(const TCorObjRef& receiver) {
  if (GetWorldRegistry() == nullptr) return nullptr;
  const uint32_t entity = GetWorldRegistry()->FindEntityId(receiver);
  if (entity == kNoEntity) return nullptr;
  T** component = GetEntityRegistry().TryGet<T*>(entity);
  return component != nullptr ? *component : nullptr;
}

// The holder's list; null when the receiver has none.
std::vector<TScriptRef>* HolderList(TBehaviourHolder holder, const TCorObjRef& receiver) {
  if (GetWorldRegistry() == nullptr) return nullptr;
  switch (holder) {
    case TBehaviourHolder::Game: return nullptr;  // the game control keeps its own list
    case TBehaviourHolder::Scene: {
      TGScene* scene = GetWorldScene() != nullptr ? GetWorldScene()->GetCurrentScene() : nullptr;
      // Only the current scene qualifies: a receiver that is the data object of another scene gets
      // null, and the callers then do nothing.
      return scene != nullptr && scene->GetDataObject().Equals(receiver) ? &scene->GetBehaviourList() : nullptr;
    }
    case TBehaviourHolder::Object: {
      TObject* object = EntityComponent<TObject>(receiver);
      return object != nullptr ? &object->GetBehaviourList() : nullptr;
    }
    case TBehaviourHolder::Character: {
      TGCharacter* character = EntityComponent<TGCharacter>(receiver);
      return character != nullptr ? &character->GetBehaviourList() : nullptr;
    }
    case TBehaviourHolder::Button: {
      TButton* button = EntityComponent<TButton>(receiver);
      return button != nullptr ? &button->GetBehaviourList() : nullptr;
    }
    case TBehaviourHolder::Interface: {
      TGInterface* shown = GetWorldInterfaces() != nullptr ? GetWorldInterfaces()->FindShownInterface(receiver) : nullptr;
      return shown != nullptr ? &shown->GetBehaviourList() : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

// The holder's list is looked up before Awake, so that a receiver without a holder runs no script
// code, and again after it. The behaviour joins the list only after Awake, so it is not yet listed
// while Awake runs.
void AttachBehaviour(TBehaviourHolder holder, const TCorObjRef& receiver, const TScriptRef& behaviour) {
  TWorldRegistry* world = GetWorldRegistry();
  if (!behaviour || world == nullptr) return;
  if (holder == TBehaviourHolder::Game) {
    world->AttachGameBehaviour(behaviour);
    return;
  }
  std::vector<TScriptRef>* list = HolderList(holder, receiver);
  if (list == nullptr) return;
  if (holder != TBehaviourHolder::Scene) {
    TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kAwakeSlot, 0.0f); });
  }
  // Awake may have changed the holder's list: find it again.
  list = HolderList(holder, receiver);
  // When Awake made the holder go away, the behaviour is not listed, although its Awake has run.
  if (list == nullptr) return;
  list->push_back(behaviour);
  if (holder == TBehaviourHolder::Object) {
    const uint32_t entity = world->FindEntityId(receiver);
    // HolderList has just found this object through its entity, so the id is valid here. The tag
    // is added once per entity: a second behaviour on the same object finds it present.
    if (!GetEntityRegistry().Has<TObjectBehaviour>(entity)) GetEntityRegistry().AddTag<TObjectBehaviour>(entity);
  }
}

// Takes out every entry equal to the behaviour, not just the first, and runs OnDestroy once for
// each entry removed where the holder's kind calls for it.
void RemoveBehaviour(TBehaviourHolder holder, const TCorObjRef& receiver, const TScriptRef& behaviour) {
  TWorldRegistry* world = GetWorldRegistry();
  if (world == nullptr) return;
  if (holder == TBehaviourHolder::Game) {
    world->RemoveGameBehaviour(behaviour);
    return;
  }
  std::vector<TScriptRef>* list = HolderList(holder, receiver);
  if (list == nullptr) return;
  const bool destroys = holder != TBehaviourHolder::Scene;
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // The caller's reference may be an entry of the list.
  const TScriptRef removed = behaviour;
  // The index moves on only past entries that stay, since an erase shifts the next one into place.
  // Removing A from [A, B, A] erases at 0, steps over B to 1 and erases there, leaving [B].
  for (size_t i = 0; i < list->size();) {
    if ((*list)[i] != removed) {
      ++i;
      continue;
    }
    // Moved out and erased before the call, so OnDestroy sees a list without this entry while the
    // local reference keeps the behaviour alive.
    TScriptRef entry = std::move((*list)[i]);
    list->erase(list->begin() + static_cast<ptrdiff_t>(i));
    if (destroys) RunInNemraFailureGuard([&] { hooks.CallBehaviour(entry, kDestroySlot, 0.0f); });
    // Released before the list is looked up again, so that the lookup also sees any effect of the
    // release.
    entry.Reset();
    // OnDestroy may have changed the holder's list: find it again.
    list = HolderList(holder, receiver);
    if (list == nullptr) return;
  }
}
