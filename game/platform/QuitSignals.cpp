// The quit signals on POSIX (sigaction) and the window's quit for the Lua
// host's probe.
#include "game/platform/QuitSignals.h"

#include <SDL.h>
#include <signal.h>

#include <initializer_list>

#include "lua/host/LuaLimits.h"

namespace {

volatile sig_atomic_t g_quitSignal = 0;

// Async-signal-safe only: a flag, the interrupt's atomic store, sigaction
// and raise.
void OnQuitSignal(int signalNumber) {
  if (g_quitSignal != 0) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signalNumber, &fallback, nullptr);
    raise(signalNumber);
    return;
  }
  g_quitSignal = signalNumber;
  RequestLuaInterrupt();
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
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signalNumber : {SIGINT, SIGTERM}) sigaction(signalNumber, &action, nullptr);
  // SDL would put its own in place at SDL_Init.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool IsQuitSignalPending() { return g_quitSignal != 0; }

bool TakeQuitSignal() {
  if (g_quitSignal == 0) return false;
  g_quitSignal = 0;
  return true;
}

void InstallLuaWindowQuitProbe() { SetLuaQuitProbe(ProbeWindowQuit); }
