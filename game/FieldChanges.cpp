// What a change of a game field does at once: the game control listens to
// the game object (table index -1), and scripts, action parts, the console
// and savegame restores change the running game by writing its fields.
// Fields not named here change nothing beyond their value.
#include "game/GameControl.h"

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "game/PlayerState.h"
#include "runtime/texts/TextLanguages.h"
#include "scene/CommandState.h"
#include "scene/SceneScroll.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;

// Every case reads the new value back from the game object, as the call brings only the field id;
// the object argument is unused. Without a registry, as after TakeGameRegistry, the change is
// ignored.
void TGameControl::OnFieldChanged(int fieldId, TCorvantineObject*) {
  if (m_gameRegistry == nullptr) return;
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  switch (fieldId) {
    case F::GameScrollSpeed:
      // The field counts in thousandths: 1500 becomes 1.5f. The cast before the division keeps the
      // fraction.
      m_scroll->SetScrollSpeed(static_cast<float>(game.GetInt(F::GameScrollSpeed)) / 1000.0f);
      break;
    case F::GameStandardLanguage:
      SetCurrentLanguage(game.GetLink(F::GameStandardLanguage));
      break;
    case F::GameSpeechLanguage:
      SetSpeechLanguage(game.GetLink(F::GameSpeechLanguage));
      break;
    case F::GameHoldTime:
      g_holdTime = game.GetInt(F::GameHoldTime);
      break;
    case F::GameCurrentCharacter: {
      const bool fade = true;
      SetCurrentCharacter(game.GetLink(F::GameCurrentCharacter), fade, TCorObjRef());
      break;
    }
    case F::GameCurrentScene: {
      m_sceneControl.ChangeScene(game.GetLink(F::GameCurrentScene), TSceneChange::Fade);
      break;
    }
    case F::GameScrollPosition: {
      const TPoint position = game.GetPoint(F::GameScrollPosition);
      // The position goes both into the current scene's scroll component and to the scroll service
      // as its target. With no scene or no such component, only the service gets it.
      if (TGScene* scene = GetCurrentScene()) {
        if (RSceneScroll* scroll = GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity())) {
          scroll->scrollX = static_cast<float>(position.x);
          scroll->scrollY = static_cast<float>(position.y);
        }
      }
      m_scroll->SetScrollTarget(TPointF{static_cast<float>(position.x), static_cast<float>(position.y)});
      break;
    }
    case F::GameScrollToPoint:
      // Writing the point also raises GameScrollTo, so the writer need not. Edge scrolling goes
      // off for the current scene, and nothing in this method turns it on again.
      game.SetBool(F::GameScrollTo, true, kSetQuiet);
      m_scroll->StopMotion();
      if (TGScene* scene = GetCurrentScene()) {
        if (RSceneScroll* scroll = GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity())) {
          scroll->scrollOnEdges = false;
        }
      }
      break;
    // Either write reckons the flag from both fields, so clearing the text while GameHideCursor is
    // set leaves the cursor non-interactive.
    case F::GameCurrentText:
    case F::GameHideCursor:
      // A scene change holds the cursor's flag itself.
      if (!m_sceneControl.IsChanging() && m_cursorControl != nullptr) {
        m_cursorControl->SetInteractive(game.GetLink(F::GameCurrentText).IsEmpty() &&
                                        !game.GetBool(F::GameHideCursor));
      }
      break;
    case F::GameHideInterfaces: {
      const bool visibilityChanged = false;
      ArrangeInterfaces(visibilityChanged, nullptr);
      break;
    }
    case F::GameSavedObject:
      RestoreSavedObject(m_commandState);
      break;
    case F::GameActiveCommand: {
      const TCorObjRef command = game.GetLink(F::GameActiveCommand);
      // An empty link leaves the interface's active command and the cursor as they are, but still
      // reaches the used-item check below.
      if (!command.IsEmpty()) {
        const bool notify = true;
        command.GetParent().SetLink(F::InterfaceActiveCommand, command, notify);
        if (m_cursorControl != nullptr) m_cursorControl->SwitchCursor(command);
      }
      // A draggable command keeps the item picked up for it.
      if (!(game.GetBool(F::GameUsedItemPicked) && command.GetBool(F::ButtonDraggable))) ClearUsedItem();
      break;
    }
    case F::GameScrollCharacter: {
      const TCorObjRef character = game.GetLink(F::GameScrollCharacter);
      // The scroll character is the one resolved from the link, while the follow reset gets the
      // link as stored.
      m_scroll->SetScrollCharacter(ResolveCharacterOrCurrent(character));
      m_scroll->ResetScrollFollow(character);
      break;
    }
    case F::GameQuakeForce: {
      const int force = game.GetInt(F::GameQuakeForce);
      // UpdateScreenShake reads only the two axis fields, so a single force takes effect through
      // this copy. A force of 5 gives offsets of -5 to 4 on each axis; 0 or less leaves the axes
      // still.
      game.SetInt(F::GameQuakeForceX, force, kSetIfChanged);
      game.SetInt(F::GameQuakeForceY, force, kSetIfChanged);
      break;
    }
    // Each write passes both fields as they stand, so setting the item first hands it over with
    // the old picked flag until that is written too.
    case F::GameUsedItem:
    case F::GameUsedItemPicked:
      SetUsedItem(game.GetLink(F::GameUsedItem), game.GetBool(F::GameUsedItemPicked));
      break;
    case F::GameCurrentObject:
      // FindEntityId gives kNoEntity for an object that is neither in the current scene, a
      // character with an entity, in a shown interface nor under setup.
      SetCurrentObject(m_commandState, FindEntityId(game.GetLink(F::GameCurrentObject)));
      break;
    // RerouteSounds isn't told which bus changed, so the four fields share one call.
    case F::GameDefaultSpeechBus:
    case F::GameDefaultSoundBus:
    case F::GameWalksoundBus:
    case F::GameDefaultMusicBus:
      if (m_soundManager != nullptr) m_soundManager->RerouteSounds();
      break;
    case F::GameWaitCursor:
      if (m_cursorControl != nullptr) m_cursorControl->SetWaitCursor(game.GetLink(F::GameWaitCursor));
      break;
    default:
      break;
  }
}
