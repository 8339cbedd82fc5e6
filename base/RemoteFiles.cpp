// File serving by the editor: the process-wide switch, the answer time-out
// and the one request/answer exchange over the debug link.
#include "base/RemoteFiles.h"

#include <SDL_mutex.h>
#include <SDL_timer.h>
#include <sched.h>

#include <atomic>
#include <map>
#include <mutex>

#include "base/DebugLink.h"
#include "base/Log.h"
#include "base/Paths.h"

namespace {

std::atomic<bool> g_fileServing{false};
std::atomic<int> g_answerTimeoutMs{kDefaultEditorAnswerTimeoutMs};

// One exchange at a time. It is the first lock of the link's order
// (exchange, the link's receive lock, gLogMutex, gDebugLinkMutex, the link's
// send lock): a thread that waits for an answer holds no log lock, so other
// threads log meanwhile, and the main loop takes the editor's other messages.
std::recursive_mutex& ExchangeMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
using TExchangeLock = std::lock_guard<std::recursive_mutex>;

WString CodeText(const char (&code)[5]) {
  return WString(code, code + 4);
}

enum TOutcome { kAnswered, kNoEditor, kDisconnected, kTimedOut };

// Answers the editor still owes for requests that timed out, by code. The
// link is a stream and the editor answers in order, so such an answer still
// comes (a large file may simply take longer than the time-out), and it must
// not be taken for the answer of the next request with the same code: every
// later answer would then belong to the request before it. Used only under
// the exchange lock; forgotten when the link changes or drops.
struct TOwedAnswers {
  TDebugLink* link = nullptr;
  std::map<int, unsigned> byCode;
};
TOwedAnswers g_owed;

// The exchange itself; the caller holds the exchange lock.
TOutcome Exchange(int wanted, const std::string& payload, uint64_t limit, std::string& answer) {
  TDebugLink* link = GetDebugLink();
  if (g_owed.link != link) {
    g_owed.link = link;
    g_owed.byCode.clear();
  }
  if (!link || !link->IsConnected()) {
    g_owed.byCode.clear();
    return kNoEditor;
  }
  link->SendMessage(wanted, payload.data(), (int)payload.size());
  const uint64_t start = SDL_GetTicks64();
  for (unsigned polls = 0;; ++polls) {
    std::string message;
    int got = link->ReceiveFileAnswer(message);
    if (got != -1) {
      auto owed = g_owed.byCode.find(got);
      if (owed != g_owed.byCode.end() && owed->second > 0) {
        --owed->second;  // the late answer of an earlier request: dropped
      } else if (got == wanted) {
        answer.swap(message);
        return kAnswered;
      }
    }
    // Any other answer is another request's: taken off and dropped.
    if (got == -1 && !link->IsConnected()) {
      g_owed.byCode.clear();
      return kDisconnected;
    }
    if (SDL_GetTicks64() - start >= limit) {
      ++g_owed.byCode[wanted];
      return kTimedOut;
    }
    // Yield first (answers usually come at once), then stop burning a core.
    if (got != -1) {
      continue;
    } else if (polls < 1000) {
      sched_yield();
    } else {
      SDL_Delay(1);
    }
  }
}

}  // namespace

void SetFileServing(bool on) {
  g_fileServing = on;
}

bool IsFileServing() {
  return g_fileServing;
}

bool IsServedPath(const WString& path) {
  return g_fileServing && DebugLinkConnected() && !IsAbsolutePath(path);
}

void SetEditorAnswerTimeout(int milliseconds) {
  g_answerTimeoutMs = milliseconds < 0 ? 0 : milliseconds;
}

int GetEditorAnswerTimeout() {
  return g_answerTimeoutMs;
}

bool EditorRequest(const char (&code)[5], const std::string& payload, std::string& answer) {
  answer.clear();
  TOutcome outcome = kAnswered;
  const int wanted = MakeMessageCode(code);
  const uint64_t limit = (uint64_t)g_answerTimeoutMs.load();
  {
    TExchangeLock lock(ExchangeMutex());
    outcome = Exchange(wanted, payload, limit, answer);
  }
  // Logged after the exchange: a waiting thread's log lines would otherwise
  // stand between the exchanges of other threads.
  switch (outcome) {
    case kAnswered: return true;
    case kNoEditor: LOG_ERR(u"Editor request %s: no editor connected", CodeText(code)); break;
    case kDisconnected:
      LOG_ERR(u"Editor request %s: the editor disconnected before answering", CodeText(code));
      break;
    case kTimedOut: LOG_ERR(u"Editor request %s: no answer after %d ms, giving up", CodeText(code), (int)limit); break;
  }
  return false;
}

void EditorNotify(const char (&code)[5], const std::string& payload) {
  TExchangeLock lock(ExchangeMutex());
  TDebugLink* link = GetDebugLink();
  if (link && link->IsConnected()) link->SendMessage(MakeMessageCode(code), payload.data(), (int)payload.size());
}
