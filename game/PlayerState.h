// Process-wide state of the player that start-up creates and shutdown
// releases.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/Geometry.h"
#include "base/Log.h"
#include "base/WString.h"
#include "graphicslib/GraphicsSubSystem.h"  // g_window, g_viewport

extern WString g_logFilePath;     // the current log file
extern FILE* g_logFile;           // its stream, closed by Shutdown
extern TLogTarget* g_logTarget;   // the cell installed in the log
extern WString g_gamePassword;    // the game file's password
extern WString g_windowTitle;
extern uint32_t g_windowFlags;    // SDL window flags of the game window
extern int g_gameSize[2];         // the game's resolution, GameWindowResolution
extern int g_holdTime;            // ms a left button is held to count as a hold
extern WString g_startScene;      // "sc": the scene to change to once running

// Opens a log file with "w+" (truncating; "a" appending when truncate is
// false) and makes the log write into it; the previous file is closed.
// False, and the log left as it was, when the file cannot be opened.
bool OpenLogFile(const WString& path, bool truncate = true);
// Detaches the log from its file and closes it.
void CloseLogFile();
