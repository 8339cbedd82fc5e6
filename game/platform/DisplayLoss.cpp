// The X11 I/O error handler, set through the libX11 that SDL's X11 driver
// has loaded; the player does not link libX11 itself.
#include "game/platform/DisplayLoss.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "base/DynamicLibrary.h"
#include "base/Log.h"

namespace {

// Xlib's handler type: int (*)(Display*), the display left opaque.
using TIOErrorHandler = int (*)(void*);
using TSetIOErrorHandler = TIOErrorHandler (*)(TIOErrorHandler);

// Xlib ends the process itself when a handler returns. This one ends it
// with the default handler's status, but without the exit handlers and the
// destructors: the loss can be reported on any thread that talks to the
// display (the GL driver's load does), and the others run on meanwhile. The
// log has written its line by then.
int OnDisplayLost(void* /*display*/) {
  LOG_ERR(u"The connection to the X display was lost; the player ends");
  std::_Exit(1);
}

}  // namespace

void InstallDisplayLossHandler() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  TLibraryHandle library = nullptr;
  if (!LoadDynamicLibrary(library, u"libX11.so.6", kLibraryAlreadyLoaded)) return;
  auto setHandler = reinterpret_cast<TSetIOErrorHandler>(GetLibrarySymbol(library, u"XSetIOErrorHandler"));
  if (setHandler != nullptr) setHandler(&OnDisplayLost);
  // The reference taken here is dropped; SDL's own keeps the library loaded.
  FreeDynamicLibrary(library);
}
