// The game control's savegames: which savegame a number means (bookmark
// files for numbers, the menu scene's selected slot for -1), loading one
// over the game (replacing the game first when another game file of the
// folder wrote it), rebuilding the runtime state from the loaded data,
// writing one (the script globals' rows emptied again after both), and
// asking whether one exists.

#include <memory>

#include "base/Log.h"
#include "base/Paths.h"
#include "data/TTable.h"
#include "data/TXMLWriter.h"
#include "data/schema/GameLoad.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "files/MemoryFile.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "game/GameControl.h"
#include "game/InputRouter.h"
#include "lua/host/LuaSavedVariables.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/SceneScroll.h"
#include "scene/TGScene.h"
#include "scene/savegames/TMSavegame.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] Numbers
// [SECTION] Loading
// [SECTION] Writing
// [SECTION] The runtime state before a save

namespace {

constexpr int kSelectedSlot = -1;
constexpr int kSlotUnderCursor = -2;
constexpr int kAnySavegame = -3;
constexpr bool kBookmark = true;

// A savegame's game file may only name a file beside the running game.
bool IsPlainFileName(const WString& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.find(u'/') == WString::npos && name.find(u'\\') == WString::npos && name.find(u':') == WString::npos;
}

// The script globals' rows: they live in savegames only (a table of the
// game data is left alone).
void ClearScriptVariables(TCorvantineGame* registry) {
  if (TTable* table = registry != nullptr ? registry->GetTable(T::ScriptVariables) : nullptr) {
    table->ClearIfSavegameOnly();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Numbers

bool TGameControl::LoadSavegameNumber(int n) {
  if (m_gameRegistry == nullptr) return false;
  if (n == kSelectedSlot) {
    TGScene* scene = GetCurrentScene();
    TMSavegame* selected = scene != nullptr ? scene->GetSelectedSavegame(false) : nullptr;
    if (selected == nullptr) return false;
    m_restoringSavegame = true;
    const bool loaded = LoadSavegame(*selected);
    m_restoringSavegame = false;
    return loaded;
  }
  // The load reads the game file name it needs (and names what is wrong).
  TMSavegame savegame(kBookmark, n, 0, 0, m_gameRegistry);
  m_restoringSavegame = true;
  const bool loaded = LoadSavegame(savegame);
  m_restoringSavegame = false;
  return loaded;
}

void TGameControl::SaveSavegameNumber(int n) {
  if (m_gameRegistry == nullptr) return;
  if (n == kSelectedSlot) {
    TGScene* scene = GetCurrentScene();
    if (TMSavegame* selected = scene != nullptr ? scene->GetSelectedSavegame(true) : nullptr) SaveSavegame(*selected);
    return;
  }
  TMSavegame savegame(kBookmark, n, 0, 0, m_gameRegistry);
  SaveSavegame(savegame);
}

bool TGameControl::SavegameExists(int n) {
  if (m_gameRegistry == nullptr) return false;
  TGScene* scene = GetCurrentScene();
  switch (n) {
    case kSelectedSlot: {
      const TMSavegame* selected = scene != nullptr ? scene->GetSelectedSavegame(false) : nullptr;
      return selected != nullptr && selected->Exists();
    }
    case kSlotUnderCursor: {
      const TMSavegame* under = scene != nullptr ? scene->GetSavegameAt(m_input->GetLastHoverPosition()) : nullptr;
      return under != nullptr && under->Exists();
    }
    case kAnySavegame: return AnySavegameExists();
    default: break;
  }
  if (n < kAnySavegame) return false;
  const TMSavegame savegame(kBookmark, n, 0, 0, m_gameRegistry);
  return savegame.Exists();
}

void TGameControl::DeleteSavegameSlot(int n) {
  if (m_gameRegistry == nullptr) return;
  if (n == kSelectedSlot) {
    TGScene* scene = GetCurrentScene();
    TMSavegame* selected = scene != nullptr ? scene->GetSelectedSavegame(false) : nullptr;
    if (selected != nullptr && selected->DeleteFile()) scene->RemoveSelectedSavegame();
    return;
  }
  TMSavegame savegame(kBookmark, n, 0, 0, m_gameRegistry);
  savegame.DeleteFile();
}

// ---------------------------------------------------------------------------
// [SECTION] Loading

bool TGameControl::LoadSavegame(TMSavegame& savegame) {
  if (m_gameRegistry == nullptr) return false;
  const WString path = MakeCanonicalPath(savegame.GetFilePath());
  const std::string pathUtf8 = WStringToUtf8(path);
  auto fail = [&] {
    m_handlerLists->EngineEventHandler("LoadingSavegameFailed", pathUtf8);
    return false;
  };
  // What is wrong with the file is said once: by the container, or here.
  if (!OpenSavegameContainer(path, GetSavegamePassword())) return fail();
  if (!SavegameHasDataMember(kSavegameDataKey)) {
    LOG_WARN(u"Savegame %s: it has no data (member 0); the game goes on as it was", ShownPath(path));
    return fail();
  }
  // A slot not shown yet (or read before its file changed) has no game file name.
  if (savegame.GetGameFileName().empty() && !savegame.ReadInfoFromOpenContainer(TSavegameRead::Load)) return fail();
  const WString running = GetFileName(m_gameRegistry->GetGameObjectRef().GetPath(F::GameComposedFile));
  const WString other = savegame.GetGameFileName();
  const bool otherGame = IsComposedFile(m_gamePath) && !other.empty() && other != running;
  if (otherGame) {
    // The other game's data would be read into the running one: a name
    // that is no plain file beside the game, or a file that is no game,
    // leaves the running game as it is.
    const WString file = MakeCanonicalPath(GetDirectory(m_gamePath) + u"/" + other);
    if (!IsPlainFileName(other) || !FileExists(file) || !IsComposedFile(file)) {
      LOG_ERR(u"Savegame %s belongs to the game file %s, which can not be loaded", ShownPath(path), other);
      return fail();
    }
  }
  if (otherGame) {
    const bool start = false;
    if (!ReplaceGame(other, start)) return fail();
    if (!OpenSavegameContainer(path, GetSavegamePassword())) return fail();
  }
  // The texts on screen go before the saved data is read: deleted after
  // it, they would take the saved texts' rows of the same ids with them.
  m_texts->ClearTexts();
  if (!LoadAndUpgrade(*m_gameRegistry, kSavegameDataKey)) {
    LOG_WARN(u"Savegame %s: its data (member 0) cannot be read; the game goes on as it was", ShownPath(path));
    return fail();
  }
  RestoreAfterLoad();
  m_handlerLists->EngineEventHandler("LoadingSavegameSuccess", pathUtf8);
  return true;
}

void TGameControl::RestoreAfterLoad() {
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  m_scroll->SetScrollSpeed(float(game.GetInt(F::GameScrollSpeed)) / 1000.0f);
  const TCorObjRef currentText = game.GetLink(F::GameCurrentText);
  m_texts->ClearTexts();
  game.SetLink(F::GameCurrentText, TCorObjRef(), false);
  m_currentCharacter = ResolveCharacterOrCurrent(game.GetLink(F::GameCurrentCharacter));
  const TCorObjRef scene = game.GetLink(F::GameCurrentScene);
  TDialogBox& dialogBox = m_texts->GetDialogBox();
  dialogBox.Close();
  const TCorObjRef dialog = game.GetLink(F::GameDialog);
  if (!dialog.IsEmpty()) dialogBox.Build(dialog);
  m_texts->RestoreTexts(currentText);

  LoadRunningAction();
  LoadRunningAnimations();
  RestoreSavedObject(m_commandState);
  RefreshShownInterfaces();
  m_handlerLists->RestoreEventHandlers();
  // The script globals that SaveSavegame stored come back with the game;
  // their rows have done their work (the next save writes its own).
  RestoreLuaVariables(*m_gameRegistry);
  ClearScriptVariables(m_gameRegistry);
  m_restoringSavegame = false;

  m_sceneControl.SetRestoreScroll(game.GetPoint(F::GameScrollPosition));
  m_sceneControl.ChangeScene(scene, TSceneChange::Fade | TSceneChange::KeepMusic);
  if (TGScene* current = GetCurrentScene()) {
    if (RSceneScroll* scroll = GetEntityRegistry().TryGet<RSceneScroll>(current->GetEntity())) {
      scroll->scrollOnEdges = game.GetBool(F::GameScrollTo) ? false : current->GetBool(F::SceneScrollOnEdges);
    }
  }
  m_scroll->SetScrollCharacter(FindCharacterOrCurrent(game.GetLink(F::GameScrollCharacter)));

  // The language is set again so that its listeners hear of it.
  const TCorObjRef language = game.GetLink(F::GameStandardLanguage);
  game.ClearLink(F::GameStandardLanguage, true);
  game.SetLink(F::GameStandardLanguage, language, true);
  if (m_input->GetPendingHoverPosition() != TPoint(-1, -1)) m_input->UpdateHover(m_input->GetPendingHoverPosition());
}

// ---------------------------------------------------------------------------
// [SECTION] Writing

void TGameControl::SaveSavegame(TMSavegame& savegame) {
  StoreRuntimeState();
  auto writer = std::make_unique<TXMLStringWriter>();
  if (!m_gameRegistry->SaveToWriter(*writer) || !savegame.Write(*writer)) {
    LOG_ERR(u"SaveGame: could not write %s", ShownPath(savegame.GetFilePath()));
  }
  // The rows of the script globals belong to this save only: left in the
  // game data, the next save would hold them beside its own.
  ClearScriptVariables(m_gameRegistry);
  if (TGScene* scene = GetCurrentScene()) {
    m_gameRegistry->GetGameObjectRef().SetLink(F::GameCurrentScene, scene->GetDataObject(), true);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The runtime state before a save

void TGameControl::StoreRuntimeState() {
  if (m_gameRegistry == nullptr) return;
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  const bool quietLink = false;
  if (m_currentCharacter != nullptr) {
    const TCorObjRef scene = m_currentCharacter->GetLink(F::CharacterScene);
    game.SetString(F::GameSaveGameName, MakeSavegameName(scene), kSetIfChanged);
  }
  // The field listener would change the scene: the link is written untold.
  TCorObjRef scene;
  TPoint scroll;
  if (m_sceneControl.GetSaveState(scene, scroll)) {
    game.SetLink(F::GameCurrentScene, scene, quietLink);
    game.SetPoint(F::GameScrollPosition, scroll, kSetQuiet);
  }
  game.SetLink(F::GameDialog, m_texts->GetDialogBox().GetDialog(), quietLink);
  m_texts->StoreTextTimes();
  PrepareRunningActionsForSave();
  PrepareRunningAnimationsForSave();
  for (TGCharacter* character : m_characters) character->StorePosition();
  m_handlerLists->StoreEventHandlers();
  SaveLuaVariables(*m_gameRegistry);
}
