// The player's command line: its table of 23 entries and how each given
// entry reaches the start-up settings. Options are matched by their short
// names only ("-w"); long names and "--" arguments have no effect.
#pragma once

#include <functional>

#include "base/CmdLineParser.h"
#include "entry/StartupSettings.h"

// The table handed to the parser, closed by an end entry.
extern const TCmdLineEntry kCommandLineTable[24];

// True when the command line is accepted. With no arguments the parser is
// left untouched, so every option reads as absent.
bool ParseCommandLine(int argc, char** argv, TCmdLineParser& parser);

// Applies the given options to the settings in the game load's order,
// logging the warnings for values that are not accepted. The game password
// ("p") goes to *password. "dec" calls decode at once with the savegame path;
// "sp" sets the save-path override at once.
void ApplyCommandLine(TCmdLineParser& parser, int argc, TStartupSettings& settings, WString* password,
                      const std::function<void(const WString&)>& decode);

// Value parsers shared with "config.ini"; false leaves the output unchanged.
bool ParseWindowSize(const WString& text, int* width, int* height);
bool ParseLogLevelName(const WString& text, int* level);
