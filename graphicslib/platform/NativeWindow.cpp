// The window and display tokens, from SDL.
#include "graphicslib/platform/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

// Turns an SDL window into two opaque pointers: the X11 or Wayland handle, with the SDL window
// itself as fallback, and a display index made into a pointer.
TNativeWindowToken GetNativeWindowToken(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo info;
  // SDL reads this version before it fills info, so it must be set first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE) {
    switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
      case SDL_SYSWM_X11:
        if (info.info.x11.window != 0) return reinterpret_cast<TNativeWindowToken>(info.info.x11.window);
        break;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
      case SDL_SYSWM_WAYLAND:
        if (info.info.wl.surface != nullptr) return info.info.wl.surface;
        break;
#endif
      default:
        break;
    }
  }
  return window;
}

TDisplayToken DisplayToken(int displayIndex) {
  if (displayIndex < 0) return nullptr;
  // One is added so that display 0 gives 1, not null.
  return reinterpret_cast<TDisplayToken>(static_cast<uintptr_t>(displayIndex) + 1);
}

TDisplayToken GetWindowDisplayToken(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  return DisplayToken(SDL_GetWindowDisplayIndex(window));
}
