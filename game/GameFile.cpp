// The game file and the game data: finding and recognising the game file,
// mounting its containers, the two reads of the game data, the game's
// renderer, size, language, cursor and scroll settings, and the replacement
// of a running game by another file.

#include <cstring>

#include "base/CompilerWarnings.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/RemoteFiles.h"
#include "data/TTable.h"
#include "data/hooks/LuaHooks.h"
#include "data/schema/GameLoad.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DevStatistics.h"
#include "devtools/profiler/DeveloperToolHooks.h"
#include "files/TComposedFile.h"
#include "files/TStandardPaths.h"
#include "game/GameControl.h"
#include "game/PlayerState.h"
#include "game/TLoadingControl.h"
#include "lua/host/LuaRun.h"
#include "media/fonts/TFontManager.h"
#include "media/pictures/TPictureIO.h"
#include "platforms/TGameClientSDK.h"
#include "render/TRenderer.h"
#include "runtime/RunningActions.h"
#include "runtime/texts/TextLanguages.h"
#include "scene/SceneScroll.h"
#include "scene/TCursorControl.h"
#include "sound/buses/SoundFileCache.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The first four bytes; what the file lacks reads as "EOF_", so a file
// shorter than four bytes matches no format.
void ReadMagic(const WString& path, char magic[4]) {
  std::memcpy(magic, "EOF_", 4);
  wxFile file;
  if (!file.Open(path, wxFile::read)) return;
  for (int i = 0; i < 4; ++i) {
    uint8_t byte = 0;
    if (file.Read(&byte, 1) != 1) break;
    magic[i] = static_cast<char>(byte);
  }
  file.Close();
}

bool MagicIs(const char magic[4], const char* text) { return std::memcmp(magic, text, 4) == 0; }

// A script text as the editor stores it: "<br/>" for each line break.
std::string ScriptText(const TCorObjRef& script) {
  std::string text = script.GetStr(F::ScriptScript).CStr();
  const std::string tag = "<br/>";
  CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) text.replace(at, tag.size(), "\n");
  CORV_IGNORE_STRING_OVERLAP_END
  return text;
}

std::string ChunkName(const TCorObjRef& object) {
  return WStringToUtf8(FormatWString(u"(%d,%d)", object.GetKey().tableIndex, object.GetKey().objectId));
}

std::vector<TCorObjRef> Rows(TCorvantine& registry, int table) {
  std::vector<TCorObjRef> rows;
  registry.GetTableObjects(table, rows, false);
  return rows;
}

}  // namespace

bool TGameControl::OpenGameFile(WString& path, WString& password, bool readLoadingScreen) {
  m_gamePath = MakeCanonicalPath(path);
  if (!m_gamePath.empty() && !IsAbsolutePath(m_gamePath) && !IsFileServing()) {
    const WString inWorkingFolder = MakeCanonicalPath(GetCurrentDirectoryString() + u"/" + path);
    m_gamePath = FileExists(inWorkingFolder) ? inWorkingFolder
                                              : MakeCanonicalPath(TStandardPaths().GetDataDir(false) + u"/" + path);
    LOG_INF(u"m_gamePath: %s", ShownPath(m_gamePath));
  }
  if (m_gamePath.empty()) return false;

  char magic[4];
  ReadMagic(m_gamePath, magic);
  // A game bundled after a prefix file names its container by the trailer.
  uint8_t container[4];
  if (!MagicIs(magic, "COR5") && !MagicIs(magic, "COR3") && ReadContainerMagic(m_gamePath, container)) {
    std::memcpy(magic, container, 4);
  }
  password.clear();
  if (MagicIs(magic, "COR5") || MagicIs(magic, "COR3")) {
    password = g_gamePassword;
    if (!MountMainContainer(m_gamePath, password)) return false;
    if (MagicIs(magic, "COR5")) {
      path = u"game.ceb";
    } else {
      // The game data is the main container's last entry.
      TComposedFile* main = GetMainContainer();
      const int32_t count = main->GetEntryCount();
      path = main->MakeEntryKey(m_gamePath, count > 0 ? count - 1 : 0);
    }
  } else if (MagicIs(magic, "CBIN") || MagicIs(magic, "<?xm")) {
    path = m_gamePath;
  }

  if (!FileExists(m_gamePath)) return false;
  // Every relative path of the game ("controller.lua", "plugins") is taken
  // from its own folder.
  SetCurrentDirectoryToFolderOf(m_gamePath);

  if (!m_gameRegistry->LoadFile(MakeCanonicalPath(path), WString(), TDataFileKind::Project, TLoadPass::First,
                                nullptr, nullptr, nullptr)) {
    return false;
  }

  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  if (readLoadingScreen) {
    std::vector<TCorObjRef> loadings = Rows(*m_gameRegistry, T::Loadings);
    if (!game.IsEmpty() && !loadings.empty()) {
      SetLoadingScreenInfo(loadings.front());
    } else {
      *m_loadingScreen = TLoadingScreenInfo();
    }
  }

  std::vector<TUtf8Buffer> containers;
  game.GetStrings(F::GameContainers, containers);
  if (containers.empty()) {
    TPartContainerCounts parts;
    parts.gameCount = game.GetInt(F::GameGameComposedFiles);
    parts.gamePath = game.GetPath(F::GameGameComposedFile);
    parts.sceneCount = game.GetInt(F::GameSceneComposedFiles);
    parts.scenePath = game.GetPath(F::GameSceneComposedFile);
    parts.characterCount = game.GetInt(F::GameCharacterComposedFiles);
    parts.characterPath = game.GetPath(F::GameCharacterComposedFile);
    parts.interfaceCount = game.GetInt(F::GameInterfaceComposedFiles);
    parts.interfacePath = game.GetPath(F::GameInterfaceComposedFile);
    parts.movieCount = game.GetInt(F::GameMovieComposedFiles);
    parts.moviePath = game.GetPath(F::GameMovieComposedFile);
    MountPartContainers(g_gamePassword, parts);
  } else {
    std::vector<WString> paths;
    for (const TUtf8Buffer& container : containers) paths.push_back(container.ToWString());
    MountExtraContainers(g_gamePassword, paths);
    // Its numbered movie part files, where the game names them (else they
    // lie beside the game file).
    if (game.GetInt(F::GameMovieComposedFiles) >= 1) SetMovieBasePath(game.GetPath(F::GameMovieComposedFile));
  }
  return true;
}

bool TGameControl::LoadGameData(const WString& path, const WString& password, WString language,
                                bool showLoadingScreen, TCreateRendererFunction createRenderer) {
  (void)password;  // the containers were opened with it when they were mounted
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  if (g_renderer != nullptr) {
    g_renderer->SetNearestNeighbor(game.GetBool(F::GameNearestNeighborInterpolation));
    g_renderer->PreallocateTexturePages(game.GetInt(F::GamePreallocatedTextures));
  }
  UpdateGameSize();
  if (m_loadingControl != nullptr) m_loadingControl->SetSize(m_gameSize.x, m_gameSize.y);
  if (g_renderer != nullptr && showLoadingScreen) ShowLoadingScreen();

  BeginMemoryCheckpoint("Struktur");
  if (!LoadGameWithProgress(*m_gameRegistry, MakeCanonicalPath(path), TLoadPass::Rest, false,
                            showLoadingScreen ? this : nullptr, nullptr)) {
    EndMemoryCheckpoint();
    LOG_ERR(u"Error loading game data from file '%s'", ShownPath(m_gamePath));
    return false;
  }
  EndMemoryCheckpoint();
  game = m_gameRegistry->GetGameObjectRef();
  if (m_firstSceneAhead) {
    m_firstSceneAhead = false;
    const TCorObjRef first = game.GetLink(F::GameFirstScene);
    if (!first.IsEmpty()) {
      TPictureIO::DecodeAhead({first.GetSprite(F::SceneSprite).GetPath(), first.GetPath(F::SceneLightMap)});
    }
  }

  if (g_renderer == nullptr && createRenderer) {
    if (m_gameClientSDK != nullptr && m_gameClientSDK->GetEos().IsLoaded()) {
      // The platform is set up by the game's own scripts before the window.
      std::vector<TCorObjRef> scripts;
      game.GetSortedLinks(F::GameScriptLinks, scripts);
      for (const TCorObjRef& script : scripts) {
        if (script.GetName() == u"EOS") RunLuaString(ScriptText(script), ChunkName(script));
      }
    }
    if (!createRenderer()) return false;
    if (showLoadingScreen) ShowLoadingScreen();
    if (g_renderer != nullptr) g_renderer->SetNearestNeighbor(game.GetBool(F::GameNearestNeighborInterpolation));
  }
  if (g_renderer != nullptr) g_renderer->SetSpriteCacheSize(game.GetInt(F::GamePictureCacheSize));

  if (language.empty()) language = game.GetLink(F::GameStandardLanguage).GetName();
  const std::vector<TCorObjRef> languages = Rows(*m_gameRegistry, T::Languages);
  if (!languages.empty()) {
    const TCorObjRef* chosen = &languages.front();
    for (const TCorObjRef& row : languages) {
      if (row.GetName() == language) {
        chosen = &row;
        break;
      }
    }
    SetCurrentLanguage(*chosen);
  }

  for (const TCorObjRef& cursor : Rows(*m_gameRegistry, T::Cursors)) {
    if (!cursor.IsEmpty()) m_cursorControl->AddCursor(cursor);
  }
  for (const TCorObjRef& button : Rows(*m_gameRegistry, T::Buttons)) {
    const TCorObjRef cursor = button.GetLink(F::ButtonCursor);
    if (!cursor.IsEmpty()) m_cursorControl->AddButtonCursor(cursor, button);
  }
  m_cursorControl->SetWaitCursor(game.GetLink(F::GameWaitCursor));
  m_scroll->SetScrollSpeed(static_cast<float>(game.GetInt(F::GameScrollSpeed)) / 1000.0f);

  if (InitGame()) {
    // What the game makes from here on is no game data: savegames carry it.
    m_gameRegistry->StartRunTime();
    m_sceneControlView = &m_sceneControl;
    GetDeveloperToolHooks().GameScriptsLoaded();
    if (showLoadingScreen && m_loadingControl != nullptr) m_loadingControl->StopMusic(m_soundManager.get());
    return true;
  }
  LOG_ERR(u"Failed to initialize game.");
  return false;
}

bool TGameControl::ReplaceGame(const WString& path, bool start) {
  WString file = MakeCanonicalPath(GetDirectory(m_gamePath) + u"/" + path);
  if (!FileExists(file)) {
    LOG_ERR(u"game file does not exists %s", ShownPath(file));
    return false;
  }
  const WString language = m_gameRegistry->GetGameObjectRef().GetLink(F::GameStandardLanguage).GetName();
  m_cursorControl->ClearCursors();
  ReleaseCachedLuaObject(TObjectKey(), -1);

  // The old game's runtime objects would run on with the ids of data that is
  // gone: they go before the new game is read.
  TCorObjRef oldGame = m_gameRegistry->GetGameObjectRef();
  if (m_listening && !oldGame.IsEmpty()) oldGame.DetachRuntimeObject(this);
  m_listening = false;
  ClearGameRuntime();
  // The old game's containers go before the new one is opened: a container,
  // part or movie path the new game does not name would stay mounted, and
  // its names would resolve into the old game's files.
  UnmountAllContainers();
  // So do the media read from them and kept by name: a name the new game
  // shares with the old one (a picture, a sound) would be served the old
  // game's bytes. What the old game still uses stays with its users.
  soundengine::SoundFileCache::ForgetAll();
  TPictureIO::DropDecodedAhead();
  if (g_renderer != nullptr) g_renderer->DropCachedTextures();
  // The fonts go whole: a font file stays shared by its name as long as a
  // font uses it, and the new game makes its own fonts from its own rows.
  if (m_fontManager != nullptr) m_fontManager->DropFonts();

  WString password;
  if (!OpenGameFile(file, password, false)) return false;
  if (!LoadGameData(file, password, language, false, TCreateRendererFunction())) return false;
  if (m_soundManager != nullptr) m_soundManager->SetupAudioMixer(m_gameRegistry);
  ListenToGameObject();
  if (start) {
    EnterCurrentScene();
    AddRunningAction(m_gameRegistry->GetGameObjectRef().GetLink(F::GameStartAction));
  }
  return true;
}
