// The game initialisation after the game data is loaded: the first scene and
// the scroll defaults, the runtime characters with the current one, the
// interfaces, fonts and key actions, the scripts; the entry into the first
// scene, the reset of the command state and the text and dialog queries.

#include "base/Log.h"
#include "data/TCorvantineObject.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaValues.h"
#include "data/schema/TCorvantineGame.h"
#include "files/Stopwatch.h"
#include "game/GameControl.h"
#include "game/InputRouter.h"
#include "media/fonts/TFontManager.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/CharacterSwitch.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TSText.h"
#include "scene/ActionAreas.h"
#include "scene/SceneScroll.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {
// A start object's ObjectDirection of -1 (none) faces the character down.
constexpr int kNoDirection = -1;
constexpr int kDefaultDirection = 270;
const TPoint kNoHover(-1, -1);
}  // namespace

// Runs after LoadGameData has read the whole game file, and returns false only when
// BuildCharacters does, in which case no interfaces, fonts, key actions or scripts are set up.
// LoadGameData calls StartRunTime only after this returns true, so what is created here still
// comes before the point from which savegames carry new objects.
bool TGameControl::InitGame() {
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  const bool notify = true;
  const TCorObjRef firstScene = game.GetLink(F::GameFirstScene);
  // Only records the scene. EnterCurrentScene later reads it back and performs the actual change.
  m_sceneControl.SetSceneObject(firstScene);
  game.SetLink(F::GameCurrentScene, firstScene, notify);

  // The scroll state is overwritten, so values stored in the game's own row for these fields do
  // not survive the start.
  game.SetBool(F::GameScrollCenterCharacter, true, kSetQuiet);
  game.SetBool(F::GameScrollTo, false, kSetQuiet);
  game.SetPoint(F::GameScrollPosition, TPoint(0, 0), kSetQuiet);
  game.SetInt(F::GameScrollDirectionHorizontal, 0, kSetQuiet);
  game.SetInt(F::GameScrollDirectionVertical, 0, kSetQuiet);

  m_sceneControlView = &m_sceneControl;
  // Must come before BuildCharacters, which detects a missing first character by the current one
  // still being null. One left over from an earlier game would let that check pass.
  m_characterSwitch->SetCurrent(nullptr);
  m_input->ResetHover();
  m_actionAreas->Build(*m_gameRegistry);

  // Started before the characters, so the time logged for the interfaces includes building them;
  // the second measurement likewise includes fonts and key actions.
  TStopwatch stopwatch;
  if (!BuildCharacters()) return false;
  CreateInterfaces();
  RefreshCharacterInterfaces();
  RefreshShownInterfaces();
  m_characterSwitch->ApplyCharacterCommand();
  LOG_INF(u"Interfaces loaded. Needed time: %ld ms", stopwatch.ElapsedMs());
  stopwatch.Restart();

  LoadFonts();
  BuildKeyActions();
  // Scripts come last, when the characters, interfaces, fonts and key actions they may refer to
  // have been set up.
  LoadScriptsAndPlugins();
  LOG_INF(u"Scripts loaded. Needed time: %ld ms", stopwatch.ElapsedMs());
  // The developer console's size follows the game's width once the
  // developer tools exist.
  return true;
}

// Takes ownership of the character, so the caller must not delete it; null is ignored. The index
// maps the object id to the position in m_characters: with two characters present, the next one is
// stored under 2.
void TGameControl::AddCharacter(TGCharacter* character) {
  if (character == nullptr) return;
  m_ownedCharacters.emplace_back(character);
  m_characters.push_back(character);
  m_characterIndex.GetOrAdd(character->GetKey().objectId) = static_cast<int>(m_characters.size() - 1);
}

void TGameControl::FinishAllWalks() {
  for (TGCharacter* character : m_characters) character->FinishWalk();
}

// Fails when the game has no character rows, or when its first character is unset or matches none
// of them. The lists are appended to, not cleared, and in the second case the characters already
// created stay in them.
bool TGameControl::BuildCharacters() {
  std::vector<TCorObjRef> rows;
  m_gameRegistry->GetTableObjects(T::Characters, rows, false);
  if (rows.empty()) {
    LOG_ERR(u"There must be at least one character for a valid game.");
    return false;
  }
  for (const TCorObjRef& row : rows) {
    const TCorObjRef start = row.GetLink(F::CharacterStartObject);
    // The scene is not stored with the character but follows from the start object, whose parent
    // it is.
    const TCorObjRef scene = start.GetParent();
    THCharacter* character = new THCharacter(row, scene);
    int direction = start.GetInt(F::ObjectDirection);
    // A stored 90 stays 90, while -1 becomes 270.
    if (direction == kNoDirection) direction = kDefaultDirection;
    character->ApplyOutfit();
    character->SetScenePosition(scene, start.GetPoint(F::ObjectPosition), direction);
    m_ownedCharacters.emplace_back(character);
    m_characters.push_back(character);
    // A later character with the same id takes the entry.
    m_characterIndex.GetOrAdd(row.GetKey().objectId) = static_cast<int>(m_characters.size() - 1);
  }

  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  const TCorObjRef first = game.GetLink(F::GameFirstCharacter);
  const bool notify = true;
  for (TGCharacter* character : m_characters) {
    // With no first character set, every pass is skipped and the check after the loop reports the
    // error.
    if (first.IsEmpty() || !character->Equals(first)) continue;
    m_characterSwitch->SetCurrent(character);
    m_scroll->SetScrollCharacter(character);
    game.SetLink(F::GameCurrentCharacter, *character, notify);
    game.SetLink(F::GameScrollCharacter, *character, notify);
    game.SetLink(F::GameActiveCommand, character->GetLink(F::CharacterActiveCommand), notify);
  }
  if (GetCurrentCharacter() == nullptr) {
    LOG_ERR(u"An active character must be defined for a valid game.");
    return false;
  }
  return true;
}

void TGameControl::CreateInterfaces() {
  std::vector<TCorObjRef> rows;
  m_gameRegistry->GetGameObjectRef().GetSortedLinks(F::GameInterfaces, rows);
  for (const TCorObjRef& row : rows) m_interfaceObjects.push_back(std::make_unique<THInterface>(row));
}

void TGameControl::LoadFonts() {
  std::vector<TCorObjRef> fonts;
  m_gameRegistry->GetTableObjects(T::Fonts, fonts, true);
  // Without a font manager the fonts are skipped and the start goes on.
  if (m_fontManager != nullptr) m_fontManager->AddFonts(fonts);
}

void TGameControl::BuildKeyActions() {
  // Emptied first, so that building again does not list an action twice.
  m_keyActions.clear();
  std::vector<TCorObjRef> actions;
  m_gameRegistry->GetGameObjectRef().GetLinks(F::GameActions, TLinkOrder::Stored, actions);
  for (const TCorObjRef& action : actions) {
    TKeyAction entry;
    // One stored number yields both the key code and the kind of event.
    DecodeExecutionType(action.GetInt(F::ActionExecutionType), entry.keyCode, entry.eventKind);
    std::vector<TCorObjRef> parts;
    action.GetSortedLinks(F::ActionActionParts, parts);
    for (const TCorObjRef& part : parts) {
      const TActionCommand command = part.GetIntAs<TActionCommand>(F::ActionPartCommand);
      // SkipCurrentText counts whatever its value; ShowHideSnoopAnimations counts with the value
      // 1, but not with 0. One such part is enough to mark the whole action.
      if (command == TActionCommand::SkipCurrentText ||
          (command == TActionCommand::ShowHideSnoopAnimations && part.GetInt(F::ActionPartInt) == 1)) {
        entry.skipsText = true;
        break;
      }
    }
    // Every action gets a row, also one whose code names no key.
    entry.action = action;
    m_keyActions.push_back(entry);
  }
}

void TGameControl::EnterCurrentScene() {
  // Comes before the scene check, so sounds stop even when there is no scene to enter.
  if (m_soundManager != nullptr) m_soundManager->StopAllSounds();
  const TCorObjRef scene = m_sceneControl.GetSceneObject();
  if (scene.IsEmpty()) return;
  m_sceneControl.ChangeScene(scene, TSceneChange::None);
}

void TGameControl::ResetCommandState() {
  ClearCurrentObject(m_commandState);
  ClearUsedItem();
  const bool notify = true;
  // The saved object is a link on the game object, not part of m_commandState, so it has to be
  // cleared separately.
  m_gameRegistry->GetGameObjectRef().ClearLink(F::GameSavedObject, notify);
  const bool onlyWhenPicked = true;
  ReleaseUsedItem(onlyWhenPicked);
  m_input->ClearHoverList();
}

// A text's row is its active copy (an ActiveTexts row): TextActive, and
// TextOwner, the character or object it belongs to.
