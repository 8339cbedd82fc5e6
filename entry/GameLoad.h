// The game load: from a parsed command line to a running game. It fixes
// every start-up setting (defaults, the command line, the program-folder and
// the per-user "config.ini"), creates the game control, opens the game file,
// moves the log into the game's per-user folder, chooses the graphics back
// end, sets up Lua, opens the window with the renderer, loads the game data
// with its loading screen and starts the game: the start action, a savegame
// ("s") or a named scene ("sc").
//
//   defaults, options, program config -> TGameControl -> OpenGameFile
//   -> game's folders, log, user config -> back end, Lua -> renderer, window
//   -> LoadGameData (InitGame) -> intro -> start action | savegame -> "sc"
#pragma once

#include "base/CmdLineParser.h"
#include "entry/StartupSettings.h"

class TGLDriverLoad;

// windowSize is in and out, gameSize out. The settings as fixed are left in
// *settings when it is given (also after a failure). False, after the error
// lines, when the game does not run; what was made by then is left for
// Shutdown.
// A driver load the caller started ahead (entry/GameWindow.h) serves the
// window when OpenGL is chosen; the load waits for it before its first
// video call, and the caller gives it back once the load is over.
bool LoadGame(int windowSize[2], int gameSize[2], int argc, char** argv, TCmdLineParser& parser,
              TStartupSettings* settings = nullptr, TGLDriverLoad* driverAhead = nullptr);

// The program-folder "config.ini", read only when no game file was named;
// then, when still none is named, "game.ceb" beside the player.
void ReadProgramConfig(TStartupSettings& settings);
// The per-user "config.ini" (in the game's own folder once the game file is
// open); it names neither the game file nor its password, and its
// "LogLevel" takes effect.
void ReadUserConfig(TStartupSettings& settings);
// The crash reporter "updater" in the program folder, when there, gets the
// dump path in the per-user data folder.
void ConfigureCrashReporter();

// The window size that the settings and the desktop give for the game size:
// the game size (windowed without an explicit size, or the game mode), the
// explicit size, or the desktop's size (the desktop mode, or automatic when
// the desktop is wider than 3:2) in full screen.
void ChooseWindowSize(const TStartupSettings& settings, const int gameSize[2], int desktopWidth, int desktopHeight,
                      int windowSize[2]);
