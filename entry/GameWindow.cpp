// The game window, the device made for it from the chosen back end, the
// fallback through the list of back ends and the window's finishing touches.

#include "entry/GameWindow.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/WString.h"
#include "devtools/profiler/DevStatistics.h"
#include "game/PlayerState.h"
#include "entry/StartupSettings.h"
#include "entry/platform/DisplayLoss.h"
#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/subsystemGL/GLWindowAttributes.h"
#include "render/TRenderer.h"

namespace {

SDL_Window* OpenWindow(const TPoint& size, uint32_t flags) {
  SDL_Window* window = SDL_CreateWindow(WStringToUtf8(g_windowTitle).c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (window == nullptr) {
    LOG_ERR(u"problem with SDL_SetVideoMode (%d, %d): %s. Make sure your screen color depth is set to 32 bit.",
            size.x, size.y, MakeWideString(SDL_GetError()));
  }
  // From now on a lost X display is a quit.
  WatchDisplayOfWindow(window);
  return window;
}

void ReportGraphicsFailure() {
  LOG_ERR(u"problem with initialization of graphics interface: %s", MakeWideString(SDL_GetError()));
  LOG_ERR(u"Make sure graphics driver is up-to-date.");
}

// The player's own window icon, 32 x 32 RGBA: a dark disc with a light ring.
void SetWindowIcon(SDL_Window* window) {
  constexpr int kSide = 32;
  std::vector<uint32_t> pixels(kSide * kSide, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int dx = 2 * x + 1 - kSide;
      const int dy = 2 * y + 1 - kSide;
      const int d2 = dx * dx + dy * dy;
      if (d2 > kSide * kSide) continue;
      const bool ring = d2 > (kSide - 8) * (kSide - 8);
      pixels[y * kSide + x] = ring ? 0xFFE8C36Au : 0xFF3A2A1Cu;  // ARGB
    }
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSide, kSide, 32, kSide * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void SetGameWindowAttributes() {
  SetGLWindowAttributes();
  SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
}

bool IsGiven(const char* value) { return value != nullptr && *value != '\0'; }

const char* BackEndName(TDeviceKind kind) {
  switch (kind) {
    case TDeviceKind::Direct3D11: return "Direct3D 11";
    case TDeviceKind::Direct3D9: return "Direct3D 9";
    case TDeviceKind::OpenGL: return "OpenGL";
    default: return "no back end";
  }
}

// What runs, once the device has started: at the default level, so that a
// log shows on which driver and hardware a game played.
void LogWhatRuns() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string device = gGraphicsSubSystem != nullptr ? gGraphicsSubSystem->GetDeviceSummary() : std::string();
  LOG_INF(u"Graphics: SDL's video driver \"%s\", %s: %s", MakeWideString(driver != nullptr ? driver : "none"),
          MakeWideString(BackEndName(GetDeviceKind())), Utf8StdStringToWString(device));
  const std::string offscreen =
      OffscreenFallbackLine(driver, std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (!offscreen.empty()) LOG_WARN(u"%s", Utf8StdStringToWString(offscreen));
}

}  // namespace

std::string OffscreenFallbackLine(const char* videoDriver, const char* sdlVideoDriver, const char* display,
                                  const char* waylandDisplay) {
  if (videoDriver == nullptr || std::strcmp(videoDriver, "offscreen") != 0 || IsGiven(sdlVideoDriver)) return {};
  std::string why;
  if (!IsGiven(display) && !IsGiven(waylandDisplay)) {
    why = "no display was given (neither DISPLAY nor WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set)";
  } else {
    why = "the display given could not be opened (";
    if (IsGiven(display)) why += std::string("DISPLAY=") + display;
    if (IsGiven(display) && IsGiven(waylandDisplay)) why += ", ";
    if (IsGiven(waylandDisplay)) why += std::string("WAYLAND_DISPLAY=") + waylandDisplay;
    why += ")";
  }
  return "Playing offscreen, without a window: " + why +
         ". For a window, play on a desktop or under a virtual X server: "
         "xvfb-run -a -s \"-screen 0 1280x720x24\" make run ARGS=-w";
}

TGLDriverLoad::~TGLDriverLoad() {
  Finish();
  if (m_loaded) SDL_GL_UnloadLibrary();
}

void TGLDriverLoad::Start() {
  if (m_thread.joinable() || m_loaded) return;
  // Some drivers (EGL) choose the pixel format as they load.
  SetGameWindowAttributes();
  m_done.store(false, std::memory_order_relaxed);
  m_thread = std::thread([this] {
    m_loaded = SDL_GL_LoadLibrary(nullptr) == 0;
    m_done.store(true, std::memory_order_release);
  });
}

void TGLDriverLoad::Finish() {
  if (m_thread.joinable()) m_thread.join();
}

bool CreateGameWindow(const TPoint& windowSize, const TPoint& gameSize, int brightness) {
  const float brightnessFactor = static_cast<float>(brightness) / 100.0f;
  BeginMemoryCheckpoint("GL Window");
  SetGameWindowAttributes();

  g_window = OpenWindow(windowSize, g_windowFlags);
  EndMemoryCheckpoint();
  if (g_window == nullptr) return false;

  if (g_renderer == nullptr) {
    ReportGraphicsFailure();
    return false;
  }
  TPoint window = windowSize;
  TPoint game = gameSize;
  // The device is made for the window from the chosen entry; only the
  // automatic first choice, Direct3D 11, goes on through the list when its
  // device does not start. An entry whose device needs more of the window
  // (OpenGL) gets a new window.
  const TGraphicsBackEnd* entry = FindGraphicsBackEnd(GetDeviceKind());
  bool started = entry != nullptr && InstallGraphicsDevice(*entry, g_window) &&
                 g_renderer->Init(window, game, g_viewport);
  const bool fallsBack = entry != nullptr && entry->kind == TDeviceKind::Direct3D11;
  while (!started && fallsBack) {
    const TGraphicsBackEnd* next = NextGraphicsBackEnd(entry->kind);
    if (next == nullptr) break;
    LOG_INF(u"%s failed to initialize, trying %s", entry->name, next->name);
    DeleteGraphicsDevice();
    if ((next->windowFlags & ~SDL_GetWindowFlags(g_window)) != 0) {
      SDL_DestroyWindow(g_window);
      g_window = OpenWindow(windowSize, g_windowFlags | next->windowFlags);
      if (g_window == nullptr) return false;
    }
    entry = next;
    started = InstallGraphicsDevice(*entry, g_window) && g_renderer->Init(window, game, g_viewport);
  }
  if (!started) {
    ReportGraphicsFailure();
    return false;
  }

  LogWhatRuns();
  if (GetDeviceKind() == TDeviceKind::OpenGL) SDL_GL_SetSwapInterval(1);
  SetWindowIcon(g_window);
  if (brightnessFactor != 1.0f && SDL_SetWindowBrightness(g_window, brightnessFactor) != 0) {
    LOG_ERR(u"Unable to set brightness: %s", MakeWideString(SDL_GetError()));
  }
  return true;
}
