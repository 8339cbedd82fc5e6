// The game window with the renderer started on the device made for it from
// the chosen back end (graphicslib/GraphicsBackEnds.h), falling back from
// Direct3D 11 to Direct3D 9 to OpenGL when one cannot start. OpenGL is the
// only back end that draws on this platform; the Direct3D ones exist only
// where a test puts stand-in entries in the list.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "base/Geometry.h"
#include "graphicslib/GraphicsBackEnds.h"

// Opens the game window with g_windowTitle and g_windowFlags, centred, and
// starts the renderer on a device of the chosen back end made for the window
// (g_viewport receives the game picture's place), falling back as described
// above; sets the window icon, vertical sync for OpenGL and, unless it is
// 100, the brightness in percent.
// Once the device runs, an info line names what runs (SDL's video driver,
// the back end and its device: OpenGL's vendor, renderer and version) and,
// where SDL fell back to its offscreen driver, a warning says so and how to
// get a window (OffscreenFallbackLine).
// False, after its error lines, when no window opens or no back end starts;
// whatever was made stays for the shutdown.
bool CreateGameWindow(const TPoint& windowSize, const TPoint& gameSize, int brightness);

// The line for a game that plays under SDL's video driver (its name) without
// a window a user sees: the offscreen driver that SDL took by itself, with
// no SDL_VIDEODRIVER asking for one (null or empty), either because no
// display was given (neither DISPLAY nor WAYLAND_DISPLAY, null or empty) or
// because the one given did not open. Empty for every other driver and
// whenever SDL_VIDEODRIVER chose the driver.
std::string OffscreenFallbackLine(const char* videoDriver, const char* sdlVideoDriver, const char* display,
                                  const char* waylandDisplay);

// The OpenGL driver loaded on a thread of its own while the start goes on
// (SDL_GL_LoadLibrary with the game window's pixel format): with Mesa most
// of a window's first cost is loading the driver and its LLVM, which then
// overlaps the work before the window. The player starts it just before the
// game's load; LoadGame starts its own without one. Start only while
// nothing else calls SDL's video functions, and Finish before the next such
// call; a library the main thread loads meanwhile waits for the driver's
// (the system loader holds one load at a time). A load that fails leaves
// nothing behind: the window loads the library itself and says why it
// cannot. The end gives back this load's reference to the library; a
// window made meanwhile holds its own.
class TGLDriverLoad {
 public:
  TGLDriverLoad() = default;
  TGLDriverLoad(const TGLDriverLoad&) = delete;
  TGLDriverLoad& operator=(const TGLDriverLoad&) = delete;
  ~TGLDriverLoad();
  void Start();
  // Started and not in yet: the caller's next Finish would wait.
  bool Loading() const { return m_thread.joinable() && !m_done.load(std::memory_order_acquire); }
  void Finish();

 private:
  std::thread m_thread;
  std::atomic<bool> m_done{false};
  bool m_loaded = false;
};
