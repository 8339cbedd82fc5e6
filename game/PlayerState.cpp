// The player's process-wide state and the opening and closing of its log
// file.
#include "game/PlayerState.h"

#include <SDL.h>

#include "base/Paths.h"
#include "files/Passwords.h"
#include "game/platform/CrashHandler.h"

WString g_logFilePath;
FILE* g_logFile = nullptr;
TLogTarget* g_logTarget = nullptr;
WString g_gamePassword = kDefaultGamePassword;
WString g_windowTitle = u"Corvantine Player";
uint32_t g_windowFlags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
TRect g_viewport;

bool OpenLogFile(const WString& path, bool truncate) {
  FILE* stream = fopen(SystemPathOf(path).c_str(), truncate ? "w+" : "a");
  if (!stream) {
    LOG_ERR(u"Could not open log file %s", path);
    return false;
  }
  TLogTarget* target = new TLogTarget{stream};
  delete SetLogFile(target);
  SetCrashLogStream(stream);
  if (g_logFile) fclose(g_logFile);
  g_logFile = stream;
  g_logTarget = target;
  g_logFilePath = path;
  return true;
}

void CloseLogFile() {
  delete SetLogFile(nullptr);
  SetCrashLogStream(nullptr);
  g_logTarget = nullptr;
  if (g_logFile) {
    fclose(g_logFile);
    g_logFile = nullptr;
  }
}
