// corplayer: the program entry. Opens the log, parses the command line,
// makes sure one player runs per executable and user, starts SDL and loads
// the game; the main loop then runs until a quit is requested.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "base/Clock.h"
#include "base/CmdLineParser.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Process.h"
#include "base/SingleInstanceMutex.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/DeveloperTools.h"
#include "entry/CommandLine.h"
#include "entry/GameLoad.h"
#include "entry/GameWindow.h"
#include "entry/MainLoop.h"
#include "entry/Shutdown.h"
#include "entry/SingleInstanceName.h"
#include "entry/TestMode.h"
#include "entry/platform/DisplayLoss.h"
#include "entry/platform/MessageBox.h"
#include "entry/platform/QuitSignals.h"
#include "files/TStandardPaths.h"
#include "game/GameControl.h"
#include "game/PlayerState.h"
#include "game/platform/CrashHandler.h"
#include "graphicslib/FatalDeviceError.h"
#include "graphicslib/GraphicsBackEnds.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/runtime/SoundGenerators.h"
#include "runtime/TGameController.h"
#include "scene/savegames/SavegameTools.h"
#include "sound/buses/AudioBusUpgrade.h"

#ifdef CORPLAYER_TEST_HOOKS
#include <signal.h>
#include <sys/mman.h>
#include <cstring>

// The test mode only: CORPLAYER_TEST_CRASH makes the player fail on purpose so
// the crash report can be tested ("segv": a real fault, "abort", "fpe").
static void CrashOnRequest() {
  const char* kind = getenv("CORPLAYER_TEST_CRASH");
  if (!kind) return;
  if (strcmp(kind, "segv") == 0) {
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *(volatile int*)page = 1;
  } else if (strcmp(kind, "abort") == 0) {
    abort();
  } else if (strcmp(kind, "fpe") == 0) {
    raise(SIGFPE);
  }
}

// The test mode only: CORPLAYER_TEST_FRAME_MS=N makes every main-loop pass N
// ms of game time without sleeping, so an end-to-end run is the same on a
// fast and a loaded machine. The clock is installed once, for the process.
static void FixFrameTimeOnRequest() {
  const char* step = getenv("CORPLAYER_TEST_FRAME_MS");
  if (step == nullptr || atoi(step) <= 0) return;
  static TFixedFrameClock fixed(atoi(step));
  InstallClock(&fixed);
}
#endif

// SDL's controllers and haptics, the user's mappings and the controllers
// connected now (later ones arrive as SDL's device events).
static void StartControllers(const TStandardPaths& paths) {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) < 0) {
    LOG_ERR(u"Unable to open SDL's controllers: %s", MakeWideString(SDL_GetError()));
  }
  WString mappings = MakeCanonicalPath(paths.GetUserConfigDir() + u"/gamecontrollerdb.txt");
  if (FileExists(mappings)) {
    SDL_GameControllerAddMappingsFromRW(SDL_RWFromFile(SystemPathOf(mappings).c_str(), "rb"), 1);
    LOG_INF(u"Added Controller mappings from File %s", ShownPath(mappings));
  }
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (TGameController* controllers = g_gameControl->GetGameController()) controllers->AddController(index);
  }
}

int main(int argc, char** argv) {
  // First of all: SIGINT or SIGTERM from here on is a quit, whatever the
  // player is doing, and a write to a connection that went away (the X
  // display's) fails instead of ending the process.
  InstallQuitSignalHandlers();
  IgnoreBrokenPipes();
  // Windows marks the process DPI-aware here; SDL asks for high-DPI windows
  // per window on Linux (SDL_WINDOW_ALLOW_HIGHDPI), so nothing is needed.
  InstallCrashHandler(u"crplayer");
  // A container that reads again lets the pictures that failed load again.
  InstallPictureHandlers();

  // The lock is taken before the log opens: a second start must not
  // truncate the log of the player that runs (it would go on writing behind
  // a hole of zero bytes). The second start appends its lines instead.
  TSingleInstanceMutex instance(MakeSingleInstanceName(GetUserName(), GetExecutablePathOr(argv[0])));
  const bool firstInstance = !instance.AlreadyExists();

  TStandardPaths paths;
  OpenLogFile(MakeCanonicalPath(paths.GetLogDir() + u"/messages.log"), firstInstance);

  TCmdLineParser parser;
  if (!ParseCommandLine(argc, argv, parser)) return -1;
  WString logFile;
  if (argc > 1 && parser.GetOptionValue(u"lf", logFile)) {
    OpenLogFile(MakeCanonicalPath(logFile), firstInstance);
  }
#ifdef CORPLAYER_TEST_HOOKS
  CrashOnRequest();
#endif

  if (!firstInstance) {
    LOG_ERR(u"Application is already running!");
    ShowMessageBox(WString(), u"The application is already running.");
    instance.Close();
    return -1;
  }
  g_window = nullptr;

  // Controllers and haptics start after the game's first frame (below):
  // their start loads libudev, which would wait for the OpenGL driver's load.
  // Audio starts with the sound device (sound/al/Device.cpp), once, on the
  // audio thread: a machine whose audio does not start plays without sound
  // instead of refusing to start.
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
    LOG_ERR(u"Unable to open SDL: %s", MakeWideString(SDL_GetError()));
    ShowMessageBox(u"SDL Init failed", u"Couldn't init SDL. App will quit now.");
    OpenWithDesktop(g_logFilePath);
    return -1;
  }
  SDL_ShowCursor(SDL_DISABLE);  // the engine draws its own cursor
  SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
  atexit(SDL_Quit);
  InstallDisplayLossHandler();
  InstallLuaWindowQuitProbe();

  // Old game data has its audio-bus settings rewritten by the sound code;
  // generator buses make their objects through the script runtime.
  soundengine::InstallAudioBusUpgrade();
  InstallSoundGenerators();
  // A graphics device that cannot go on says why in a box and ends the player.
  InstallFatalDeviceErrorHook({&ShowMessageBox, [](int code) { std::exit(code); }});

  // The developer tools hear the game load, the main loop and the painter.
  TDeveloperTools developerTools;

  int windowSize[2] = {1280, 720};
  int gameSize[2] = {0, 0};
  TStartupSettings settings;
  // The load makes the game's folder the current one; "doc" writes where the
  // player started.
  const WString startFolder = GetCurrentDirectoryString();
#ifdef CORPLAYER_TEST_HOOKS
  StartTestMode(startFolder);
  // Fixed before the load: what entering the first scene makes (its
  // particle systems) counts from the tick the first pass starts from.
  FixFrameTimeOnRequest();
#endif
  // A quit before the load leaves everything as it was. One during the
  // load interrupts its scripts; the first pass then shuts down.
  if (IsQuitSignalPending()) {
    LOG_INF(u"Quit before the game was loaded");
#ifdef CORPLAYER_TEST_HOOKS
    EndTestMode();
#endif
    return 0;
  }
  // The back ends' libraries are asked for first; then the OpenGL driver
  // loads on a thread of its own while the game file, the settings, Lua and
  // the engine API start. It serves the window when the settings choose
  // OpenGL and is given back when they do not.
  ProbeGraphicsBackEnds();
  bool loaded = false;
  {
    TGLDriverLoad driverLoad;
    driverLoad.Start();
    loaded = LoadGame(windowSize, gameSize, argc, argv, parser, &settings, &driverLoad);
  }
  if (!loaded) {
    LOG_ERR(u"Init failed, could not load game");
    ShowMessageBox(u"Init failed",
                   u"Init failed, could not load game.\nThere is no game file or the game file is corrupted.\nFor "
                   u"more info view messages.log.");
    OpenWithDesktop(g_logFilePath);
    Shutdown(false);
#ifdef CORPLAYER_TEST_HOOKS
    EndTestMode();
#endif
    return -1;
  }
  if (settings.fieldListDump) {
    const int code = WriteFieldListFile(*g_gameControl->GetGameRegistry(), startFolder) ? 0 : -1;
    Shutdown(false);
    exit(code);
  }

  StartMainLoop();
  // The pass that sees the quit (SDL's quit event, SIGINT, SIGTERM) shuts
  // the player down, writing the volumes back, and ends SDL. The test mode
  // runs its steps around each pass. SDL's controllers and haptics start
  // after the first pass, which shows the game's first frame, unless that
  // pass quit: their start (libudev, the devices' files) is not waited for.
#ifdef CORPLAYER_TEST_HOOKS
  TestModeGameStarted();
#endif
  for (bool firstPass = true; g_running; firstPass = false) {
#ifdef CORPLAYER_TEST_HOOKS
    TestModeBeforePass();
#endif
    RunMainLoopIteration();
#ifdef CORPLAYER_TEST_HOOKS
    TestModeAfterPass();
#endif
    if (firstPass && g_running) StartControllers(paths);
  }
#ifdef CORPLAYER_TEST_HOOKS
  EndTestMode();
#endif
  // The shutdown ran. A lost display ends with the status Xlib gives, and
  // without the exit handlers: SDL_Quit's video shutdown would destroy the
  // window and wait for the dead server's answer for ever.
  if (IsDisplayLost()) {
    std::fflush(nullptr);
    std::_Exit(1);
  }
  return 0;
}
