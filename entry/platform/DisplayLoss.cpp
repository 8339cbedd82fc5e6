// The X11 I/O error and exit handlers, set through the libX11 that SDL's X11
// driver has loaded (the player does not link libX11 itself), and SIGPIPE.
#include "entry/platform/DisplayLoss.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/DynamicLibrary.h"
#include "base/Log.h"
#include "lua/host/LuaLimits.h"

// Last: Xlib's macros (None, Bool, Status ...) would clash with our names.
#include <SDL_syswm.h>

namespace {

// Xlib's handler types, the display left opaque: int (*)(Display*) and,
// since libX11 1.7, void (*)(Display*, void*).
using TIOErrorHandler = int (*)(void*);
using TSetIOErrorHandler = TIOErrorHandler (*)(TIOErrorHandler);
using TIOErrorExitHandler = void (*)(void*, void*);
using TSetIOErrorExitHandler = void (*)(void*, TIOErrorExitHandler, void*);

// The display whose loss is a quit (its exit handler returns).
std::atomic<void*> g_watched{nullptr};
std::atomic<bool> g_lost{false};

// Reported on whichever thread talked to the display (the GL driver's load
// does too); the main loop acts on the flag.
int OnDisplayLost(void* display) {
  const bool first = !g_lost.exchange(true);
  if (first) LOG_ERR(u"The connection to the X display was lost; the player ends");
  if (display == nullptr || display != g_watched.load()) {
    // Xlib's exit handler would end the process with exit(1) from here; the
    // exit handlers would then run SDL's video shutdown on the dead
    // connection.
    std::_Exit(1);
  }
  RequestLuaInterrupt();
  return 0;
}

// Returning lets the failed call return; the display fails every later one.
void OnDisplayExit(void* /*display*/, void* /*data*/) {}

TLibraryHandle X11Library() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return nullptr;
  TLibraryHandle library = nullptr;
  if (!LoadDynamicLibrary(library, u"libX11.so.6", kLibraryAlreadyLoaded)) return nullptr;
  return library;
}

}  // namespace

void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

void InstallDisplayLossHandler() {
  TLibraryHandle library = X11Library();
  if (library == nullptr) return;
  auto setHandler = reinterpret_cast<TSetIOErrorHandler>(GetLibrarySymbol(library, u"XSetIOErrorHandler"));
  if (setHandler != nullptr) setHandler(&OnDisplayLost);
  // The reference taken here is dropped; SDL's own keeps the library loaded.
  FreeDynamicLibrary(library);
}

void WatchDisplayOfWindow(SDL_Window* window) {
  if (window == nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  TLibraryHandle library = X11Library();
  if (library == nullptr) return;
  // Before libX11 1.7 a loss cannot be survived: it ends the process at once.
  auto setExitHandler =
      reinterpret_cast<TSetIOErrorExitHandler>(GetLibrarySymbol(library, u"XSetIOErrorExitHandler"));
  if (setExitHandler != nullptr && info.info.x11.display != nullptr) {
    setExitHandler(info.info.x11.display, &OnDisplayExit, nullptr);
    g_watched.store(info.info.x11.display);
  }
  FreeDynamicLibrary(library);
}

bool IsDisplayLost() { return g_lost.load() && g_watched.load() != nullptr; }
