// The game load: fixes every start-up setting from the defaults, the command
// line and the "config.ini" files, then opens and starts the game.
#pragma once

#include "base/CmdLineParser.h"
#include "game/StartupSettings.h"

// windowSize is in and out, gameSize out. True when the game runs. The
// settings as fixed are left in *settings when it is given.
bool LoadGame(int windowSize[2], int gameSize[2], int argc, char** argv, TCmdLineParser& parser,
              TStartupSettings* settings = nullptr);

// The program-folder "config.ini", read only when no game file was named;
// then, when still none is named, "game.ceb" beside the player.
void ReadProgramConfig(TStartupSettings& settings);
// The per-user "config.ini", read once the game file is open (it names
// neither the game file nor its password); its "LogLevel" takes effect.
void ReadUserConfig(TStartupSettings& settings);
// The crash reporter "updater" in the program folder, when there, gets the
// dump path in the per-user data folder.
void ConfigureCrashReporter();
