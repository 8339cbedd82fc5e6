// The running game's savegames: the numbers, loading over the game, the
// runtime rebuilt after a load, writing, and the runtime state written into
// the game data before a save.

#include "scene/savegames/SavegameControl.h"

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
#include "lua/host/LuaSavedVariables.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/CharacterSwitch.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/CommandState.h"
#include "scene/SceneScroll.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"
#include "scene/savegames/TMSavegame.h"
#include "world/WorldCommands.h"
#include "world/WorldInterfaces.h"
#include "world/WorldPointer.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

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

// The cutscene ends: the cursor and the interfaces are shown again.
void EndCutscene(TCorObjRef& game) {
  game.SetBool(F::GameHideCursor, false, kSetIfChanged);
  game.SetBool(F::GameHideInterfaces, false, kSetIfChanged);
  game.ClearLink(F::GameCutsceneAction, true);
}

// A running row (a text, action or animation that ran when the game was
// saved) whose object neither the game data nor the savegame holds has
// nothing to run: it is dropped with a warning naming it, and a cutscene it
// held ends (a savegame written before the objects made at run time went
// into savegames leaves such rows).
void DropRowsOfMissingObjects(TCorvantineGame& registry) {
  struct TRunningTable {
    int table;
    int savedObject;
    const char16_t* what;
  };
  static const TRunningTable kRunning[] = {{T::ActiveTexts, F::TextSavedObject, u"text"},
                                           {T::ActiveActions, F::ActionSavedObject, u"action"},
                                           {T::ActiveAnimations, F::AnimationSavedObject, u"animation"}};
  TCorObjRef game = registry.GetGameObjectRef();
  for (const TRunningTable& running : kRunning) {
    std::vector<TCorObjRef> rows;
    registry.GetTableObjects(running.table, rows, false);
    for (TCorObjRef& row : rows) {
      const TObjectKey missing = row.GetLinkKey(running.savedObject);
      if (missing.IsEmpty() || registry.FindObject(missing) != nullptr) continue;
      LOG_WARN(u"Savegame: the running %s \"%s\" (active id: %d) names object %d of table %d, which neither the game "
               u"data nor the savegame holds; it does not go on",
               running.what, row.GetName(), row.GetKey().objectId, missing.objectId, missing.tableIndex);
      if (game.GetLinkKey(F::GameCutsceneAction) == row.GetKey()) EndCutscene(game);
      row.RemoveObject();
    }
  }
}

// Whether a restored running action has the active copy of that key.
bool RunsActiveCopy(const TObjectKey& key) {
  for (const TGAction* entry : GetRunningActionList()) {
    if (!entry->IsFinished() && entry->GetActiveObject().GetKey() == key) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Numbers

bool TSavegameControl::LoadSavegameNumber(int n) {
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr) return false;
  if (n == kSelectedSlot) {
    TGScene* scene = m_world.scene.GetCurrentScene();
    TMSavegame* selected = scene != nullptr ? scene->GetSelectedSavegame(false) : nullptr;
    if (selected == nullptr) return false;
    m_restoring = true;
    const bool loaded = LoadSavegame(*selected);
    m_restoring = false;
    return loaded;
  }
  // The load reads the game file name it needs (and names what is wrong).
  TMSavegame savegame(kBookmark, n, 0, 0, registry);
  m_restoring = true;
  const bool loaded = LoadSavegame(savegame);
  m_restoring = false;
  return loaded;
}

void TSavegameControl::SaveSavegameNumber(int n) {
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr) return;
  if (n == kSelectedSlot) {
    TGScene* scene = m_world.scene.GetCurrentScene();
    if (TMSavegame* selected = scene != nullptr ? scene->GetSelectedSavegame(true) : nullptr) SaveSavegame(*selected);
    return;
  }
  TMSavegame savegame(kBookmark, n, 0, 0, registry);
  SaveSavegame(savegame);
}

bool TSavegameControl::SavegameExists(int n) {
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr) return false;
  TGScene* scene = m_world.scene.GetCurrentScene();
  switch (n) {
    case kSelectedSlot: {
      const TMSavegame* selected = scene != nullptr ? scene->GetSelectedSavegame(false) : nullptr;
      return selected != nullptr && selected->Exists();
    }
    case kSlotUnderCursor: {
      const TPoint& hover = m_world.pointer.GetLastHoverPosition();
      const TMSavegame* under = scene != nullptr ? scene->GetSavegameAt(hover) : nullptr;
      return under != nullptr && under->Exists();
    }
    case kAnySavegame: return AnySavegameExists();
    default: break;
  }
  if (n < kAnySavegame) return false;
  const TMSavegame savegame(kBookmark, n, 0, 0, registry);
  return savegame.Exists();
}

void TSavegameControl::DeleteSavegameSlot(int n) {
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr) return;
  if (n == kSelectedSlot) {
    TGScene* scene = m_world.scene.GetCurrentScene();
    TMSavegame* selected = scene != nullptr ? scene->GetSelectedSavegame(false) : nullptr;
    if (selected != nullptr && selected->DeleteFile()) scene->RemoveSelectedSavegame();
    return;
  }
  TMSavegame savegame(kBookmark, n, 0, 0, registry);
  savegame.DeleteFile();
}

// ---------------------------------------------------------------------------
// [SECTION] Loading

bool TSavegameControl::LoadSavegame(TMSavegame& savegame) {
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr) return false;
  const WString path = MakeCanonicalPath(savegame.GetFilePath());
  const std::string pathUtf8 = WStringToUtf8(path);
  auto fail = [&] {
    m_world.handlerLists.EngineEventHandler("LoadingSavegameFailed", pathUtf8);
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
  const WString running = GetFileName(registry->GetGameObjectRef().GetPath(F::GameComposedFile));
  const WString other = savegame.GetGameFileName();
  const WString& gamePath = m_world.state.GetGamePath();
  const bool otherGame = IsComposedFile(gamePath) && !other.empty() && other != running;
  if (otherGame) {
    // The other game's data would be read into the running one: a name
    // that is no plain file beside the game, or a file that is no game,
    // leaves the running game as it is.
    const WString file = MakeCanonicalPath(GetDirectory(gamePath) + u"/" + other);
    if (!IsPlainFileName(other) || !FileExists(file) || !IsComposedFile(file)) {
      LOG_ERR(u"Savegame %s belongs to the game file %s, which can not be loaded", ShownPath(path), other);
      return fail();
    }
  }
  if (otherGame) {
    const bool start = false;
    if (!m_world.state.ReplaceGame(other, start)) return fail();
    if (!OpenSavegameContainer(path, GetSavegamePassword())) return fail();
  }
  // The texts on screen go before the saved data is read: deleted after
  // it, they would take the saved texts' rows of the same ids with them.
  m_world.texts.ClearTexts();
  // The replaced game reads its data into its own registry.
  registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr || !LoadAndUpgrade(*registry, kSavegameDataKey)) {
    LOG_WARN(u"Savegame %s: its data (member 0) cannot be read; the game goes on as it was", ShownPath(path));
    return fail();
  }
  RestoreAfterLoad();
  m_world.handlerLists.EngineEventHandler("LoadingSavegameSuccess", pathUtf8);
  return true;
}

void TSavegameControl::RestoreAfterLoad() {
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr) return;
  TWorldScene& world = m_world.scene;
  TCorObjRef game = registry->GetGameObjectRef();
  // Objects that go while the runtime is rebuilt (the items, then the
  // scene's objects on its entry) forget the saved object: it is taken
  // from the loaded data, and again once the saved scene is entered.
  const TCorObjRef savedObject = game.GetLink(F::GameSavedObject);
  m_world.scroll.SetScrollSpeed(float(game.GetInt(F::GameScrollSpeed)) / 1000.0f);
  const TCorObjRef currentText = game.GetLink(F::GameCurrentText);
  m_world.texts.ClearTexts();
  game.SetLink(F::GameCurrentText, TCorObjRef(), false);
  m_world.characters.SetCurrent(world.FindCharacterOrCurrent(game.GetLink(F::GameCurrentCharacter)));
  const TCorObjRef scene = game.GetLink(F::GameCurrentScene);
  TDialogBox& dialogBox = m_world.texts.GetDialogBox();
  dialogBox.Close();
  const TCorObjRef dialog = game.GetLink(F::GameDialog);
  if (!dialog.IsEmpty()) dialogBox.Build(dialog);
  DropRowsOfMissingObjects(*registry);
  m_world.texts.RestoreTexts(currentText);

  // The items come back from the characters' items, made anew.
  const std::vector<TGInterface*> interfaces = m_world.interfaces.GetInterfaceObjects();
  for (TGInterface* interface : interfaces) interface->DeleteItems();
  LoadRunningAction();
  // A cutscene that no restored action holds would keep the cursor and the
  // interfaces hidden for good.
  const TObjectKey cutscene = game.GetLinkKey(F::GameCutsceneAction);
  if (!cutscene.IsEmpty() && !RunsActiveCopy(cutscene)) {
    LOG_WARN(u"Savegame: the cutscene's action (active id: %d) does not run after the load; the cutscene ends",
             cutscene.objectId);
    EndCutscene(game);
  }
  LoadRunningAnimations();
  // Every character stands, is drawn and speaks where it was saved, with its
  // saved outfit, direction and active flag; the next save stores that
  // place. The running animations are back first: the characters take
  // theirs again.
  for (TGCharacter* character : world.GetCharacters()) character->RestoreFromData();
  // An interface that more than one character shows ends with the items of
  // the character the player plays.
  if (TGCharacter* current = m_world.characters.GetCurrent()) {
    std::vector<TCorObjRef> items;
    current->GetLinks(F::CharacterItems, TLinkOrder::ByOrder, items);
    for (TGInterface* interface : current->GetInterfaces()) interface->SetItems(items);
  }
  for (TGInterface* interface : interfaces) interface->RestoreAfterLoad();
  const bool notify = false;
  if (savedObject.IsEmpty()) {
    game.ClearLink(F::GameSavedObject, notify);
  } else {
    game.SetLink(F::GameSavedObject, savedObject, notify);
  }
  RestoreSavedObject(*m_world.commands.GetCommandState());
  m_world.interfaces.RefreshShownInterfaces();
  m_world.handlerLists.RestoreEventHandlers();
  // The script globals that SaveSavegame stored come back with the game;
  // their rows have done their work (the next save writes its own).
  RestoreLuaVariables(*registry);
  ClearScriptVariables(registry);
  m_restoring = false;

  TSceneControl& sceneControl = *world.GetSceneControl();
  sceneControl.SetRestoreScroll(game.GetPoint(F::GameScrollPosition));
  if (!scene.IsEmpty()) {
    TSceneChangeRequest change;
    change.fade = true;
    change.scene = scene;
    change.keepMusic = true;
    change.savedObject = savedObject;
    sceneControl.EnqueueSceneChange(change);
  }
  if (TGScene* current = world.GetCurrentScene()) {
    if (RSceneScroll* scroll = GetEntityRegistry().TryGet<RSceneScroll>(current->GetEntity())) {
      scroll->scrollOnEdges = game.GetBool(F::GameScrollTo) ? false : current->GetBool(F::SceneScrollOnEdges);
    }
  }
  m_world.scroll.SetScrollCharacter(world.FindCharacterOrCurrent(game.GetLink(F::GameScrollCharacter)));

  // The language is set again so that its listeners hear of it.
  const TCorObjRef language = game.GetLink(F::GameStandardLanguage);
  game.ClearLink(F::GameStandardLanguage, true);
  game.SetLink(F::GameStandardLanguage, language, true);
  TWorldPointer& pointer = m_world.pointer;
  if (pointer.GetPendingHoverPosition() != TPoint(-1, -1)) pointer.UpdateHover(pointer.GetPendingHoverPosition());
}

// ---------------------------------------------------------------------------
// [SECTION] Writing

void TSavegameControl::SaveSavegame(TMSavegame& savegame) {
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr) {
    LOG_ERR(u"SaveGame: no game is loaded; %s is not written", ShownPath(savegame.GetFilePath()));
    return;
  }
  StoreRuntimeState();
  auto writer = std::make_unique<TXMLStringWriter>();
  if (!registry->SaveToWriter(*writer) || !savegame.Write(*writer)) {
    LOG_ERR(u"SaveGame: could not write %s", ShownPath(savegame.GetFilePath()));
  }
  // The rows of the script globals belong to this save only: left in the
  // game data, the next save would hold them beside its own.
  ClearScriptVariables(registry);
  // The scene shown stays as it is: told, the field listener would enter
  // it again (a menu would lose its selected slot and run its entry's
  // actions once more).
  if (TGScene* scene = m_world.scene.GetCurrentScene()) {
    const bool notify = false;
    registry->GetGameObjectRef().SetLink(F::GameCurrentScene, scene->GetDataObject(), notify);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The runtime state before a save

void TSavegameControl::StoreRuntimeState() {
  TCorvantineGame* registry = m_world.registry.GetGameRegistry();
  if (registry == nullptr) return;
  TCorObjRef game = registry->GetGameObjectRef();
  const bool quietLink = false;
  if (TGCharacter* current = m_world.characters.GetCurrent()) {
    const TCorObjRef scene = current->GetLink(F::CharacterScene);
    game.SetString(F::GameSaveGameName, MakeSavegameName(scene), kSetIfChanged);
  }
  // The field listener would change the scene: the link is written untold.
  TCorObjRef scene;
  TPoint scroll;
  if (m_world.scene.GetSceneControl()->GetSaveState(scene, scroll)) {
    game.SetLink(F::GameCurrentScene, scene, quietLink);
    game.SetPoint(F::GameScrollPosition, scroll, kSetQuiet);
  }
  game.SetLink(F::GameDialog, m_world.texts.GetDialogBox().GetDialog(), quietLink);
  m_world.texts.StoreTextTimes();
  PrepareRunningActionsForSave();
  PrepareRunningAnimationsForSave();
  for (TGCharacter* character : m_world.scene.GetCharacters()) character->StorePosition();
  m_world.handlerLists.StoreEventHandlers();
  SaveLuaVariables(*registry);
}
