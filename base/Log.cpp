// The levelled log: one stamped line per call to standard output, the debug
// link and the installed log file, all under gLogMutex.
#include "base/Log.h"

#include <SDL.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <string>
#include <unordered_set>

#include "base/DebugLink.h"
#include "base/Seams.h"
#include "base/platform/SigpipeGuard.h"

int gLogLevel = LOG_MAX;
SDL_mutex* gLogMutex = nullptr;
SDL_mutex* gDebugLinkMutex = nullptr;

namespace {

TLogTarget* g_installedLogTarget = nullptr;
char16_t* g_lineBuffer = nullptr;  // allocated on first use, kept for the process' life

// Creates both mutexes before main runs (SDL mutexes need no SDL_Init) and
// destroys them after it. Lines logged by other static destructors after that
// run unlocked, which is safe because by then only one thread is left.
struct TLogMutexes {
  TLogMutexes() {
    if (!gLogMutex) gLogMutex = SDL_CreateMutex();
    if (!gDebugLinkMutex) gDebugLinkMutex = SDL_CreateMutex();
  }
  ~TLogMutexes() {
    SDL_DestroyMutex(gLogMutex);
    gLogMutex = nullptr;
    SDL_DestroyMutex(gDebugLinkMutex);
    gDebugLinkMutex = nullptr;
  }
};
TLogMutexes g_logMutexes;

// Locks a mutex that may be missing (creation failed, or the process is past its end).
class TOptionalLock {
 public:
  explicit TOptionalLock(SDL_mutex* m) : m_mutex(m) {
    if (m_mutex) SDL_LockMutex(m_mutex);
  }
  ~TOptionalLock() {
    if (m_mutex) SDL_UnlockMutex(m_mutex);
  }
  TOptionalLock(const TOptionalLock&) = delete;
  TOptionalLock& operator=(const TOptionalLock&) = delete;

 private:
  SDL_mutex* m_mutex;
};

}  // namespace

TLogTarget* SetLogFile(TLogTarget* target) {
  TOptionalLock lock(gLogMutex);
  TLogTarget* previous = g_installedLogTarget;
  g_installedLogTarget = target;
  return previous;
}

void SetLogLevel(int level) { gLogLevel = level; }

namespace {
std::mutex g_loggedKeysMutex;
std::unordered_set<std::string>* g_loggedKeys = nullptr;  // made on first use, kept for the process' life
}  // namespace

bool IsFirstLogOf(const std::string& key) {
  std::lock_guard<std::mutex> lock(g_loggedKeysMutex);
  if (!g_loggedKeys) g_loggedKeys = new std::unordered_set<std::string>();
  return g_loggedKeys->insert(key).second;
}

void ForgetLoggedKeys() {
  std::lock_guard<std::mutex> lock(g_loggedKeysMutex);
  if (g_loggedKeys) g_loggedKeys->clear();
}

namespace {
std::atomic<TLogErrorObserver> g_errorObserver{nullptr};
std::atomic<TLogErrorObserver> g_warningObserver{nullptr};

const bool g_errorObserverSeam =
    RegisterSeam("SetLogErrorObserver", [] { return PointerSeamState(reinterpret_cast<void*>(g_errorObserver.load())); });
const bool g_warningObserverSeam = RegisterSeam(
    "SetLogWarningObserver", [] { return PointerSeamState(reinterpret_cast<void*>(g_warningObserver.load())); });
}  // namespace

void SetLogErrorObserver(TLogErrorObserver observer) { g_errorObserver.store(observer); }

void SetLogWarningObserver(TLogErrorObserver observer) { g_warningObserver.store(observer); }

int FormatLogStamp(char16_t* buffer, size_t capacity, int hour, int minute, int second, uint32_t ticks) {
  return FormatWBuffer(buffer, capacity, u"%d:%02d:%02d.%03d: ", hour, minute, second, (unsigned)(ticks % 1000));
}

void LogMessageV(int level /*the callers filter by it; only the error observer reads it*/, const char16_t* format,
                 const TFormatArg* args, size_t argCount) {
  const time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);

  TOptionalLock logLock(gLogMutex);
  if (!g_lineBuffer) g_lineBuffer = new char16_t[kLogLineCapacity];

  // The milliseconds come from SDL's tick counter, not from the clock that gave the seconds.
  int length =
      FormatLogStamp(g_lineBuffer, kLogLineCapacity, local.tm_hour, local.tm_min, local.tm_sec, SDL_GetTicks());
  length += FormatWBufferV(g_lineBuffer + length, kLogLineCapacity - (size_t)length, format, args, argCount);

  const std::string line = WStringToUtf8(std::u16string_view(g_lineBuffer, (size_t)length));

  // Write failures are ignored: the line still goes to the other destinations.
  // A standard output or log file that is a pipe nobody reads any more must
  // not end the process through SIGPIPE.
  TSigpipeGuard noSigpipe;
  fwrite(line.data(), 1, line.size(), stdout);
  fputc('\n', stdout);
  fflush(stdout);

  TOptionalLock linkLock(gDebugLinkMutex);
  if (TDebugLink* link = GetDebugLink()) {
    if (link->IsConnected()) link->SendMessage(MakeMessageCode("LOGM"), line.data(), (int)line.size());
  }
  if (g_installedLogTarget && g_installedLogTarget->stream) {
    fwrite(line.data(), 1, line.size(), g_installedLogTarget->stream);
    fputc('\n', g_installedLogTarget->stream);
    fflush(g_installedLogTarget->stream);
  }
  if (level == LOG_ERROR) {
    if (TLogErrorObserver observer = g_errorObserver.load()) observer(line);
  } else if (level == LOG_WARNING) {
    if (TLogErrorObserver observer = g_warningObserver.load()) observer(line);
  }
}

void LogUtf8Message(int level, const WString& format, std::string text) {
  if (!LogEnabled(level)) return;
  LogMessage(level, format.c_str(), Utf8StdStringToWString(text));
}

void LogWithUtf8Arg(int level, const WString& format, const char* text) {
  if (!LogEnabled(level)) return;
  LogMessage(level, format.c_str(), MakeWideString(text));
}

void LogWithTwoUtf8Args(int level, const WString& format, const char* a, const char* b) {
  if (!LogEnabled(level)) return;
  LogMessage(level, format.c_str(), MakeWideString(a), MakeWideString(b));
}
