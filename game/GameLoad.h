// The game load: fixes every start-up setting from the defaults, the command
// line and the program-folder "config.ini". Opening and starting the game
// come with the game control, which this player does not have yet.
#pragma once

#include "base/CmdLineParser.h"
#include "game/StartupSettings.h"

// windowSize is in and out, gameSize out (not set yet). The settings as
// fixed are left in *settings when it is given. Always false for now: it
// logs "Loading game from file '%s' failed!" where the game control will
// open the game file and start the game.
bool LoadGame(int windowSize[2], int gameSize[2], int argc, char** argv, TCmdLineParser& parser,
              TStartupSettings* settings = nullptr);

// The program-folder "config.ini", read only when no game file was named;
// then, when still none is named, "game.ceb" beside the player.
void ReadProgramConfig(TStartupSettings& settings);
// The per-user "config.ini", read once the game file is open (it names
// neither the game file nor its password); its "LogLevel" takes effect.
// Waits for the game control, which will call it after the open.
void ReadUserConfig(TStartupSettings& settings);
// The crash reporter "updater" in the program folder, when there, gets the
// dump path in the per-user data folder. Waits for the game control, which
// will call it once the log has moved into the game's folder.
void ConfigureCrashReporter();
