// The quit signals on POSIX (sigaction) and the window's quit for the Lua
// host's probe.
#include "entry/platform/QuitSignals.h"

#include <SDL.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

#include "lua/host/LuaLimits.h"

namespace {

constexpr int64_t kNoRequest = -1;

// Lock-free atomics only: a handler may run on any thread, two at once.
std::atomic<int> g_pendingSignal{0};
std::atomic<int> g_requests{0};
std::atomic<int64_t> g_lastRequestMs{kNoRequest};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the signal handler uses it");

int64_t SignalSafeNowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Whether a signal at nowMs starts a request of its own, rather than
// repeating the one before it.
bool StartsARequest(int64_t nowMs) {
  int64_t last = g_lastRequestMs.load();
  while (last == kNoRequest || nowMs - last >= kQuitSignalRepeatMs) {
    if (g_lastRequestMs.compare_exchange_weak(last, nowMs)) return true;
  }
  return false;
}

// Async-signal-safe only: atomics, clock_gettime, sigaction and raise.
void OnQuitSignal(int signalNumber) {
  const int savedErrno = errno;
  // A repeat changes nothing: the request is pending, or the shutdown that
  // took it runs (its scripts in full).
  if (!StartsARequest(SignalSafeNowMs())) return;
  if (g_requests.fetch_add(1) + 1 >= kQuitRequestsEndingAtOnce) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    // Delivered once this handler returns.
    raise(signalNumber);
    errno = savedErrno;
    return;
  }
  g_pendingSignal.store(signalNumber);
  RequestLuaInterrupt();
  errno = savedErrno;
}

void ProbeWindowQuit() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_PumpEvents();
  if (SDL_HasEvent(SDL_QUIT)) RequestLuaInterrupt();
}

}  // namespace

void InstallQuitSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  // Neither signal interrupts the handler of the other on the same thread.
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESTART;
  for (int signalNumber : {SIGINT, SIGTERM}) sigaction(signalNumber, &action, nullptr);
  // SDL would put its own in place at SDL_Init.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool IsQuitSignalPending() { return g_pendingSignal.load() != 0; }

bool TakeQuitSignal() { return g_pendingSignal.exchange(0) != 0; }

void InstallLuaWindowQuitProbe() { SetLuaQuitProbe(ProbeWindowQuit); }
