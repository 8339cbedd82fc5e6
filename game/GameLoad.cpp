// The start-up settings from the defaults, the command line and the
// program-folder "config.ini"; the game open waits for the game control.
#include "game/GameLoad.h"

#include <SDL.h>

#include "base/File.h"
#include "base/Paths.h"
#include "base/RemoteFiles.h"
#include "files/Passwords.h"
#include "files/TStandardPaths.h"
#include "game/CommandLine.h"
#include "game/ConfigIni.h"
#include "game/PlayerState.h"
#include "game/SavegameTools.h"
#include "game/platform/CrashHandler.h"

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

bool LoadGame(int windowSize[2], int gameSize[2], int argc, char** argv, TCmdLineParser& parser,
              TStartupSettings* out) {
  (void)argv;
  (void)gameSize;
  TStartupSettings settings;
  settings.windowSize[0] = windowSize[0];
  settings.windowSize[1] = windowSize[1];
  SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
  g_windowFlags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  SetLogLevel(LOG_INFO);

  ApplyCommandLine(parser, argc, settings, &g_gamePassword, [](const WString& path) { DecodeSavegame(path); });
  TStandardPaths::SetUseLocalAppData(settings.useLocalDir);
  if (!settings.debuggerHost.empty()) {
    // The remote debugging link comes with the developer tools.
    LOG_WARN(u"This player has no remote debugging link; the option 'debugger' is ignored.");
  }
  ReadProgramConfig(settings);
  SetGamePassword(g_gamePassword);  // what the containers open the game with
  SetLogLevel(settings.logLevel);
  windowSize[0] = settings.windowSize[0];
  windowSize[1] = settings.windowSize[1];
  if (out) *out = settings;

  if (settings.networkFiles) {
    // Game files come from the editor (once a debugging link is connected).
    SetFileServing(true);
    settings.gameFile = u"<cor>";
  }
  // The game control (and with it the opening of the game file, the per-user
  // settings, the log's move into the game's folder and the crash reporter)
  // is not part of this player yet, so the game file cannot be opened.
  LOG_ERR(u"Loading game from file '%s' failed!", settings.gameFile);
  return false;
}
