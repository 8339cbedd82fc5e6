// The engine's one reporting channel. Code logs through LOG_ERR, LOG_WARN,
// LOG_INF and LOG_TRACE, which test LogEnabled before calling LogMessage;
// LogMessage writes whatever it is given: to standard output, to the debug
// link as "LOGM" while an editor is connected, and to the installed log file,
// each line stamped "%d:%02d:%02d.%03d: ".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/WString.h"

struct SDL_mutex;

enum TLogLevel { LOG_ERROR = 0, LOG_WARNING = 1, LOG_INFO = 2, LOG_MAX = 3 };

extern int gLogLevel;              // starts at 3 (LOG_MAX)
extern SDL_mutex* gLogMutex;       // held for the whole of one LogMessage call
extern SDL_mutex* gDebugLinkMutex; // serialises everything sent over the debug link

// The log file: a cell that holds the stream, owned by whoever installs it.
struct TLogTarget {
  FILE* stream = nullptr;
};

// Installs a target (or null) and returns the previous one.
TLogTarget* SetLogFile(TLogTarget* target);
void SetLogLevel(int level);

// Called with every line logged at LOG_ERROR (stamp included), under
// gLogMutex, from whichever thread logged it; it must not log. The player's
// test mode records a run's error lines with it. Null removes it.
using TLogErrorObserver = void (*)(const std::string& line);
void SetLogErrorObserver(TLogErrorObserver observer);
// The same for every line logged at LOG_WARNING (the test mode's warning
// lines).
void SetLogWarningObserver(TLogErrorObserver observer);

constexpr size_t kLogLineCapacity = 100024;  // wide characters, terminator included

// The stamp at the start of every line, "%d:%02d:%02d.%03d: " (the milliseconds
// are ticks modulo 1000); returns the characters written.
int FormatLogStamp(char16_t* buffer, size_t capacity, int hour, int minute, int second, uint32_t ticks);

void LogMessageV(int level, const char16_t* format, const TFormatArg* args, size_t argCount);

template <class... A>
void LogMessage(int level, const char16_t* format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    LogMessageV(level, format, nullptr, 0);
  } else {
    const TFormatArg list[] = {TFormatArg(args)...};
    LogMessageV(level, format, list, sizeof...(A));
  }
}

// The format holds one "%s" (two for the last form) that takes the widened text;
// nothing is widened when the level does not allow the line.
void LogUtf8Message(int level, const WString& format, std::string text);
void LogWithUtf8Arg(int level, const WString& format, const char* text);
void LogWithTwoUtf8Args(int level, const WString& format, const char* a, const char* b);

// True the first time the key is asked for in the process, false ever
// after: a warning about outside data (a game file's field, a setting's
// key) goes out once per object and field however often the value is read.
// Any thread may ask.
bool IsFirstLogOf(const std::string& key);
// Forgets every key (tests that expect a warning start from none).
void ForgetLoggedKeys();

// Whether a line of the level is written: the one test of gLogLevel, for
// work done only to be logged.
inline bool LogEnabled(int level) { return gLogLevel >= level; }

// Log only when the level allows it; the arguments are not evaluated otherwise.
#define CORV_LOG(level, ...)            \
  do {                                  \
    if (LogEnabled(level)) {            \
      LogMessage((level), __VA_ARGS__); \
    }                                   \
  } while (0)
#define LOG_ERR(...) CORV_LOG(LOG_ERROR, __VA_ARGS__)
#define LOG_WARN(...) CORV_LOG(LOG_WARNING, __VA_ARGS__)
#define LOG_INF(...) CORV_LOG(LOG_INFO, __VA_ARGS__)
#define LOG_TRACE(...) CORV_LOG(LOG_MAX, __VA_ARGS__)
