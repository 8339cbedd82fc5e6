// The switch of the current character: the game's links, the used item and
// hover, the shown interfaces and the character's command, then its scene.

#include "runtime/characters/CharacterSwitch.h"

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/CommandState.h"
#include "scene/SceneScroll.h"
#include "scene/TSceneControl.h"
#include "world/WorldCommands.h"
#include "world/WorldInterfaces.h"
#include "world/WorldPointer.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"

namespace F = SchemaId;

void TCharacterSwitch::Switch(const TCorObjRef& character, bool fade, const TCorObjRef& scene) {
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr) return;
  TCorObjRef game = registry->GetGameObjectRef();
  // Choosing the current character again skips the handover below but still deals with the scene.
  const bool same = m_current != nullptr && character.Equals(*m_current);
  if (!same) {
    TGCharacter* target = m_world.scene.FindCharacterOrCurrent(character);
    if (target != nullptr) {
      // Both the character left and the one taken over get a fresh delay, so a timer that has run
      // on does not start a random animation right after the switch.
      if (m_current != nullptr) m_current->ResetRandomAnimationTimer();
      m_current = target;
      m_world.scroll.SetScrollCharacter(target);
      game.SetLink(F::GameCurrentCharacter, *target, true);
      game.SetLink(F::GameScrollCharacter, *target, true);
      target->ResetRandomAnimationTimer();
      ClearCurrentObject(*m_world.commands.GetCommandState());
      ClearUsedItem();
      game.ClearLink(F::GameSavedObject, true);
      ReleaseUsedItem(true);
      m_world.pointer.ClearHoverList();
      m_world.interfaces.RefreshShownInterfaces();
      ApplyCharacterCommand();
    }
  }
  TCorObjRef destination = scene;
  // Read after the handover, so this is the scene of the new character.
  if (destination.IsEmpty() && m_current != nullptr) destination = m_current->GetLink(F::CharacterScene);
  TSceneControl& sceneControl = *m_world.scene.GetSceneControl();
  // With no destination, or with the scene already shown, no scene change takes place, so the
  // interfaces and the scrolling have to be brought up to date here.
  if (destination.IsEmpty() || destination.Equals(sceneControl.GetSceneObject())) {
    m_world.interfaces.ArrangeInterfaces(false, nullptr);
    m_world.scroll.ResetScrollFollow(character);
  } else {
    sceneControl.ChangeScene(destination, FlagIf(fade, TSceneChange::Fade));
  }
  TWorldPointer& pointer = m_world.pointer;
  // (-1, -1) stands for no pending position. The handover emptied the hover list, so a pending
  // position is evaluated again to find what lies under a pointer that has not moved.
  if (pointer.GetPendingHoverPosition() != TPoint(-1, -1)) pointer.UpdateHover(pointer.GetPendingHoverPosition());
}

void TCharacterSwitch::ApplyCharacterCommand() {
  if (m_current == nullptr) return;
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  // Interfaces without a command are passed over and the loop ends at the first that has one, so
  // the order of GetInterfaces decides.
  for (TGInterface* interfaceObject : m_current->GetInterfaces()) {
    const TCorObjRef command = interfaceObject->GetLink(F::InterfaceActiveCommand);
    if (command.IsEmpty()) continue;
    const bool notify = true;
    if (m_current->GetLink(F::CharacterActiveCommand).Equals(command)) {
      registry->GetGameObjectRef().SetLink(F::GameActiveCommand, command, notify);
    } else {
      m_current->SetLink(F::CharacterActiveCommand, command, notify);
    }
    return;
  }
}
