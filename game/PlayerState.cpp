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
int g_gameSize[2] = {0, 0};
int g_holdTime = 0;
WString g_startScene;

bool OpenLogFile(const WString& path, bool truncate) {
  // A stdio stream, not a wxFile: the crash handler writes its last lines
  // into the stream's descriptor after a signal, where nothing of wxFile
  // (its logging, the editor's file serving) may run.
  FILE* stream = fopen(SystemPathOf(path).c_str(), truncate ? "w+" : "a");
  if (!stream) {
    LOG_ERR(u"Could not open log file %s", ShownPath(path));
    return false;
  }
  TLogTarget* target = new TLogTarget{stream};
  TLogTarget* previous = SetLogFile(target);
  if (previous == g_logTarget) delete previous;  // another's target is not ours to delete
  SetCrashLogStream(stream);
  if (g_logFile) fclose(g_logFile);
  g_logFile = stream;
  g_logTarget = target;
  g_logFilePath = path;
  return true;
}

void CloseLogFile() {
  // Only the target this file installed is taken away: a target installed
  // over it (a capture of the log) stays.
  if (g_logTarget != nullptr) {
    TLogTarget* installed = SetLogFile(nullptr);
    if (installed != g_logTarget) SetLogFile(installed);
    delete g_logTarget;
    g_logTarget = nullptr;
  }
  SetCrashLogStream(nullptr);
  if (g_logFile) {
    fclose(g_logFile);
    g_logFile = nullptr;
  }
}
