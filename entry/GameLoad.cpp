// The game load in its fixed order: the start-up settings, the game control
// and the game file, the game's own folders and log, the graphics back end,
// Lua, the renderer and the window, the game data, and the start of the
// game.
//
// [SECTION] Settings
// [SECTION] Window size
// [SECTION] The start scene
// [SECTION] LoadGame

#include "entry/GameLoad.h"

#include <SDL.h>

#include <thread>

#include "base/File.h"
#include "base/Paths.h"
#include "base/RemoteFiles.h"
#include "base/platform/SystemFolders.h"
#include "commands/framework/CommandFramework.h"
#include "data/PlayerActive.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DeveloperToolHooks.h"
#include "entry/CommandLine.h"
#include "entry/ConfigIni.h"
#include "entry/GameWindow.h"
#include "files/Passwords.h"
#include "files/Stopwatch.h"
#include "files/TStandardPaths.h"
#include "game/GameControl.h"
#include "game/PlayerState.h"
#include "game/Version.h"
#include "game/platform/CrashHandler.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/subsystemGL/GLProgramCache.h"
#include "lua/host/LuaLimits.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/parser/NemraGrammar.h"
#include "platforms/TGameClientSDK.h"
#include "render/TRenderer.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/RunningActions.h"
#include "scene/savegames/SavegameTools.h"
#include "scene/savegames/TMSavegame.h"
#include "sound/FFmpegBinding.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

constexpr int kIntroSoundMode = 3;  // the intro stops every sound
constexpr int kSettleStepMs = 5000;
constexpr int kSettleRounds = 200;
constexpr int kSettleSleepMs = 10;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Settings
// ---------------------------------------------------------------------------

void ReadProgramConfig(TStartupSettings& settings) {
  if (!settings.gameFile.empty()) return;
  TStandardPaths paths;
  ReadConfigIni(MakeCanonicalPath(paths.GetDataDir(false) + u"/config.ini"),
                MakeConfigTargets(settings, &g_gamePassword, true));
  if (settings.gameFile.empty()) settings.gameFile = MakeCanonicalPath(paths.GetDataDir(false) + u"/game.ceb");
}

void ReadUserConfig(TStartupSettings& settings) {
  ReadConfigIni(MakeCanonicalPath(TStandardPaths().GetUserConfigDir() + u"/config.ini"),
                MakeConfigTargets(settings, nullptr, false));
  SetLogLevel(settings.logLevel);
}

void ConfigureCrashReporter() {
  TStandardPaths paths;
  WString reporter = MakeCanonicalPath(paths.GetDataDir(false) + u"/updater");
  if (FileExists(reporter)) {
    SetCrashReporter(reporter, MakeCanonicalPath(paths.GetLogDir() + u"/crplayer.dmp"));
  } else {
    SetCrashReporter(WString(), WString());
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Window size
// ---------------------------------------------------------------------------

void ChooseWindowSize(const TStartupSettings& settings, const int gameSize[2], int desktopWidth, int desktopHeight,
                      int windowSize[2]) {
  windowSize[0] = settings.windowSize[0];
  windowSize[1] = settings.windowSize[1];
  if (settings.resolutionMode != kResolutionExplicit) {
    windowSize[0] = gameSize[0];
    windowSize[1] = gameSize[1];
  }
  if (!settings.fullScreen || desktopHeight <= 0) return;
  const bool wide = static_cast<float>(desktopWidth) / static_cast<float>(desktopHeight) > 1.5f;
  if (settings.resolutionMode == kResolutionDesktop || (settings.resolutionMode == kResolutionAuto && wide)) {
    windowSize[0] = desktopWidth;
    windowSize[1] = desktopHeight;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The start scene
// ---------------------------------------------------------------------------

namespace {

void ChangeToStartScene(TGameControl& control, const WString& name) {
  if (g_renderer != nullptr) {
    const bool clear = true;
    g_renderer->BeginFrame(clear, kRenderTargetMain);
    g_renderer->EndFrame(TEndFrame::Present);
  }
  // The start action's parts run first, as long as they settle soon.
  for (int round = 1; !GetRunningActionList().empty(); ++round) {
    const bool skipMode = false;
    ExecuteRunningActions(kSettleStepMs, skipMode);
    RemoveFinishedActions();
    SDL_Delay(kSettleSleepMs);
    if (round >= kSettleRounds) {
      const std::vector<TGAction*>& remaining = GetRunningActionList();
      if (!remaining.empty()) {
        LOG_WARN(u"Change to scene took longer because the action '%s' failed to become idle.",
                 remaining.front()->GetDataObject().GetName());
      }
      break;
    }
  }

  TCorObjRef scene;
  if (!control.GetGameRegistry()->FindObjectByName(T::Scenes, name, scene) || scene.IsEmpty()) return;
  const TCorObjRef testCharacter = scene.GetLink(F::SceneTestCharacter);
  const bool fade = false;
  if (!testCharacter.IsEmpty()) control.SetCurrentCharacter(testCharacter, fade, scene);
  std::vector<TCorObjRef> objects;
  scene.GetLinks(F::SceneObjects, TLinkOrder::Stored, objects);
  for (const TCorObjRef& object : objects) {
    const TPoint position = object.GetPoint(F::ObjectPosition);
    if (position.x > 0 && position.y > 0) {
      const int keepDirection = -1;
      control.GetSceneControl()->QueueCharacterToObject(TCorObjRef(), object, fade, keepDirection);
      return;
    }
  }
  control.GetSceneControl()->ChangeScene(scene, TSceneChange::None);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] LoadGame
// ---------------------------------------------------------------------------

bool LoadGame(int windowSize[2], int gameSize[2], int argc, char** argv, TCmdLineParser& parser,
              TStartupSettings* out, TGLDriverLoad* driverAhead) {
  (void)argv;
  TStartupSettings settings;
  settings.windowSize[0] = windowSize[0];
  settings.windowSize[1] = windowSize[1];
  SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
  g_windowFlags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  g_windowTitle = u"Corvantine Player";
  SetLogLevel(LOG_INFO);

  ApplyCommandLine(parser, argc, settings, &g_gamePassword, [](const WString& path) { DecodeSavegame(path); });
  TStandardPaths::SetUseLocalAppData(settings.useLocalDir);
  if (settings.debuggerGiven) {
    // Before "config.ini" is read: the editor may serve it.
    const TProfiling profiling =
        FlagIf(settings.frameProfiling, TProfiling::Frames) | FlagIf(settings.luaProfiling, TProfiling::Lua);
    GetDeveloperToolHooks().ConnectDebugLink(settings.debuggerHost, profiling);
  }
  ReadProgramConfig(settings);
  SetGamePassword(g_gamePassword);  // what the containers open the game with
  SetLogLevel(settings.logLevel);
  g_startScene = settings.startScene;
  if (out) *out = settings;

  TGameControl* control = new TGameControl();
  // From now on the game runs: fonts make no fallback faces.
  SetPlayerActive(true);
  // Back-links are not kept while the game runs; objects made from now on
  // start without a name.
  TCorvantine::SetBackLinksOff(true);
  TStopwatch stopwatch;

  if (settings.networkFiles) {
    // Game files come from the editor (once a debugging link is connected).
    SetFileServing(true);
    settings.gameFile = u"<cor>";
  }
  WString path = settings.gameFile;
  WString password;
  if (!control->OpenGameFile(path, password, true)) {
    LOG_ERR(u"Loading game from file '%s' failed!", ShownPath(settings.gameFile));
    return false;
  }
  const int preloadTime = stopwatch.ElapsedMs();
  stopwatch.Restart();

  // The game's names choose its own per-user folders.
  TCorvantineGame* registry = control->GetGameRegistry();
  TCorObjRef game = registry->GetGameObjectRef();
  const WString gameName = game.GetStringW(F::GameGameName);
  g_windowTitle = !gameName.empty() ? gameName : GetFileTitle(control->GetGamePath());
  TStandardPaths::SetProductFolders(game.GetStringW(F::GameCompanyName), gameName,
                                    GetFileName(control->GetGamePath()));
  InitSavegameFolder();
  TStandardPaths paths;
  SetCrashDumpFolder(paths.GetLogDir());
  ConfigureCrashReporter();
  if (!settings.givenLogFile) OpenLogFile(MakeCanonicalPath(paths.GetLogDir() + u"/messages.log"));

  LOG_INF(u"Engine Version: %s (Build %d from Build date: %s)", kEngineVersionW, kBuildNumber, kBuildDateW);
  LOG_INF(u"Time needed for preloading game: %ld msec", preloadTime);
  ReadUserConfig(settings);
  if (out) *out = settings;
  // For the EOS login that a game script starts (initGameClient).
  control->GetGameClientSDK()->GetEos().SetLoginSettings({settings.eosEncryptionKey, parser.GetExtraArguments()});

  if (!settings.fullScreen && settings.givenResolution && settings.resolutionMode != kResolutionExplicit) {
    LOG_WARN(u"The command line parameter 'resolution' can only be used in fullscreen mode. Parameter is ignored.");
  }
  ChooseGraphicsBackEnd(settings.device, settings.textureCompression);
  // Programs linked at an earlier start load from the per-user cache without
  // the GLSL compiler.
  if (const std::string cache = NativeCacheFolder(); !cache.empty()) {
    SetGLProgramCacheFolder(cache + "/corvantine/programs");
  }
  // The driver loads while Lua and the engine API start (from the start of
  // the load on, when the caller started it ahead).
  TGLDriverLoad ownLoad;
  TGLDriverLoad& driverLoad = driverAhead != nullptr ? *driverAhead : ownLoad;
  if (GetDeviceKind() == TDeviceKind::OpenGL) driverLoad.Start();

  SetLuaMemoryLimit(static_cast<size_t>(settings.luaMemoryLimitMiB) << 20);
  InitLuaState(registry, paths.GetUserConfigDir(), paths.GetDataDir(true));
  RegisterEngineApi(registry);
  // Time the wait for the driver would leave idle builds the Nemra grammar's
  // networks, which the game's first compile needs; a driver already in
  // leaves them to that compile.
  if (driverLoad.Loading()) PrepareNemraGrammar();
  driverLoad.Finish();

  TRendererOptions options;
  options.nearestNeighbor = game.GetBool(F::GameNearestNeighborInterpolation);
  options.preloaderThreads = game.GetInt(F::GamePreloadPicThreads);
  options.fullscreen = settings.fullScreen;
  options.resizeable = settings.resizeable;
  options.textureCompression = settings.textureCompression;
  options.windowSize = TPoint(settings.windowSize[0], settings.windowSize[1]);
  const bool eosLoaded = control->GetGameClientSDK()->GetEos().IsLoaded();
  if (!eosLoaded) g_renderer = new TRenderer(options);

  if (TSoundInterface* sound = control->GetSoundManager()) {
    sound->SetVolumes(settings.volumes[kMusicVolume], settings.volumes[kSoundVolume], settings.volumes[kSpeechVolume],
                      settings.volumes[kMovieVolume], settings.volumes[kGlobalVolume]);
    if (settings.soundOff) sound->SetDisabled(true);
  }
  if (settings.moviesOff) control->SetMoviesEnabled(false);
  // The editor sets its breakpoints and starts the game.
  GetDeveloperToolHooks().RunRemoteCommandLoop();

  const TPoint resolution = game.GetPoint(F::GameWindowResolution);
  g_gameSize[0] = resolution.x;
  g_gameSize[1] = resolution.y;
  g_viewport = TRect(0, 0, resolution.x, resolution.y);
  g_holdTime = game.GetInt(F::GameHoldTime);
  SDL_DisplayMode desktop{};
  if (settings.fullScreen) {
    g_windowFlags |= SDL_WINDOW_FULLSCREEN;
    SDL_GetDesktopDisplayMode(0, &desktop);
  }
  ChooseWindowSize(settings, g_gameSize, desktop.w, desktop.h, windowSize);
  if (settings.resizeable) g_windowFlags |= SDL_WINDOW_RESIZABLE;
  // SDL makes no OpenGL context for a window without the flag.
  if (GetDeviceKind() == TDeviceKind::OpenGL) g_windowFlags |= SDL_WINDOW_OPENGL;

  const TPoint window(windowSize[0], windowSize[1]);
  const TPoint gamePicture(g_gameSize[0], g_gameSize[1]);
  const int brightness = settings.brightness;
  if (!eosLoaded && !CreateGameWindow(window, gamePicture, brightness)) {
    LOG_ERR(u"Unable to open screen surface.");
    return false;
  }
  // The sprites' draw code is built beside the game's data and scripts.
  if (g_renderer != nullptr) g_renderer->PrepareFirstDraws();
  // The first scene's sounds convert with libswresample: it loads beside the
  // game's data and scripts instead of at the first sound. After the window,
  // whose own look-ups would wait for the load.
  std::jthread soundLibraries;
  if (!settings.soundOff) soundLibraries = std::jthread(&PreloadSoundConverterLibraries);
  if (settings.lockCursor) SDL_SetRelativeMouseMode(SDL_TRUE);
  SDL_DisableScreenSaver();
  SDL_ShowCursor(SDL_DISABLE);

  if (g_renderer != nullptr) g_renderer->GetLoadQueue().Pause();
  TCreateRendererFunction createRenderer = [options, window, gamePicture, brightness] {
    g_renderer = new TRenderer(options);
    if (CreateGameWindow(window, gamePicture, brightness)) {
      g_renderer->PrepareFirstDraws();
      return true;
    }
    LOG_ERR(u"Unable to open screen surface.");
    return false;
  };
  // The first scene's pictures decode beside the game's start when the start
  // enters it.
  control->SetFirstSceneDecodedAhead(settings.savegame < 0);
  if (!control->LoadGameData(path, password, settings.language, true, createRenderer)) {
    TPictureIO::DropDecodedAhead();
    return false;
  }
  if (g_renderer != nullptr) g_renderer->GetLoadQueue().Resume();
  if (TSoundInterface* sound = control->GetSoundManager()) sound->SetupAudioMixer(registry);
  LOG_INF(u"Time needed for loading game: %ld msec", stopwatch.ElapsedMs());

  control->ListenToGameObject();
  game = registry->GetGameObjectRef();
  const WString intro = game.GetPath(F::GameIntro);
  if (settings.intro && !intro.empty()) {
    control->FullScreenMovie().PlayMovie(intro, kIntroSoundMode);
    control->HoldUpdateUntilPainted();
  }

  if (settings.savegame < 0) {
    control->EnterCurrentScene();
    control->RunStartAction();
  } else {
    const bool bookmark = false;
    TMSavegame savegame(bookmark, settings.savegame, -1, -1, registry);
    control->LoadSavegame(savegame);
  }
  if (!g_startScene.empty()) ChangeToStartScene(*control, g_startScene);
  // What the start did not take (a start action that changed the scene).
  TPictureIO::DropDecodedAhead();
  // The game goes on with its context on this thread.
  if (gGraphicsSubSystem != nullptr) gGraphicsSubSystem->FinishPreparedDraws();

  gameSize[0] = g_gameSize[0];
  gameSize[1] = g_gameSize[1];
  return true;
}
