// The back-end choice, the game window with its OpenGL context, the
// fallback between back ends and the window's finishing touches.

#include "game/GameWindow.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "base/WString.h"
#include "devtools/profiler/DevStatistics.h"
#include "game/PlayerState.h"
#include "game/StartupSettings.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/subsystemGL/GLWindowAttributes.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"
#include "render/TRenderer.h"

namespace {

// Holds the one graphics subsystem with the kind it was made as, and opens a window to suit it.
// ChooseGraphicsBackEnd has to run before CreateGameWindow, which reads the installed kind to
// decide about the OpenGL context and the fallback. New subsystems come from the provider that
// GetGraphicsBackEnds returns, so the provider settles which kinds can start. Window, context and
// subsystem are globals shared with the rest of the player, and a failed start leaves them as far
// as they got.
TGraphicsBackEnds g_platformBackEnds;
TGraphicsBackEnds* g_backEnds = nullptr;
TDeviceKind g_deviceKind = TDeviceKind::None;

// The old subsystem is deleted before the new one is created, so two never exist together. When
// the provider returns null, nothing is installed and the kind becomes None; the old back end does
// not come back.
void InstallBackEnd(TDeviceKind kind) {
  delete gGraphicsSubSystem;
  gGraphicsSubSystem = GetGraphicsBackEnds().Create(kind);
  g_deviceKind = gGraphicsSubSystem != nullptr ? kind : TDeviceKind::None;
}

void DeleteBackEnd() {
  delete gGraphicsSubSystem;
  gGraphicsSubSystem = nullptr;
  g_deviceKind = TDeviceKind::None;
}

// A Direct3D back end when its library loads and the provider makes one.
bool TryDirect3D(TDeviceKind kind) {
  // Asked before InstallBackEnd, so an unavailable Direct3D 11 leaves the current subsystem alone.
  // Direct3D 9 has no such question; there a null from Create is the answer.
  if (kind == TDeviceKind::Direct3D11 && !GetGraphicsBackEnds().IsDirect3D11Available()) return false;
  InstallBackEnd(kind);
  return gGraphicsSubSystem != nullptr;
}

SDL_Window* OpenWindow(const TPoint& size, uint32_t flags) {
  SDL_Window* window = SDL_CreateWindow(WStringToUtf8(g_windowTitle).c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (window == nullptr) {
    LOG_ERR(u"problem with SDL_SetVideoMode (%d, %d): %s. Make sure your screen color depth is set to 32 bit.",
            size.x, size.y, MakeWideString(SDL_GetError()));
  }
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
      // Offsets from the centre in half pixels, which keeps them whole and symmetric: x = 0 gives
      // -31, 15 gives -1, 16 gives 1 and 31 gives 31.
      const int dx = 2 * x + 1 - kSide;
      const int dy = 2 * y + 1 - kSide;
      const int d2 = dx * dx + dy * dy;
      // The radius of 16 pixels is 32 in half pixels. A corner has 31 * 31 * 2 = 1922, above 1024,
      // and stays transparent.
      if (d2 > kSide * kSide) continue;
      // The ring is the outer 4 pixels, beyond 24 half pixels (576). In the row with dy = 1, x = 3
      // gives 626 and is ring, x = 4 gives 530 and is disc.
      const bool ring = d2 > (kSide - 8) * (kSide - 8);
      pixels[y * kSide + x] = ring ? 0xFFE8C36Au : 0xFF3A2A1Cu;  // ARGB
    }
  }
  // The surface uses the vector's memory without copying it, so pixels must live until
  // SDL_FreeSurface.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSide, kSide, 32, kSide * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

bool TGraphicsBackEnds::IsDirect3D11Available() { return false; }

// Null for each kind but OpenGL, which sends the Direct3D choices on to their fallback.
TGraphicsSubSystem* TGraphicsBackEnds::Create(TDeviceKind kind) {
  return kind == TDeviceKind::OpenGL ? new TGraphicsSubSystemGL() : nullptr;
}

// The provider is not owned here: it must outlive its use, and the caller can put the returned one
// back. Null brings back the platform's own.
TGraphicsBackEnds* SetGraphicsBackEnds(TGraphicsBackEnds* backEnds) {
  TGraphicsBackEnds* previous = g_backEnds;
  g_backEnds = backEnds;
  return previous;
}

TGraphicsBackEnds& GetGraphicsBackEnds() { return g_backEnds != nullptr ? *g_backEnds : g_platformBackEnds; }

// The kind counts only while a subsystem exists, so deleting gGraphicsSubSystem elsewhere cannot
// leave a stale answer.
TDeviceKind GetDeviceKind() { return gGraphicsSubSystem != nullptr ? g_deviceKind : TDeviceKind::None; }

void ChooseGraphicsBackEnd(int device, bool textureCompression) {
  // Texture compression overrides whatever device was asked for.
  if (textureCompression) device = kDeviceOpenGL;
  switch (device) {
    case kDeviceOpenGL:
      LOG_INF(u"Using GL Subsystem");
      break;
    case kDeviceDX9:
      LOG_INF(u"Using DX9 Subsystem");
      if (TryDirect3D(TDeviceKind::Direct3D9)) return;
      LOG_INF(u"Cant load DX9, falling back to GL");
      break;
    case kDeviceDX11:
      LOG_INF(u"Using DX11 Subsystem");
      if (TryDirect3D(TDeviceKind::Direct3D11)) return;
      LOG_INF(u"Cant load DX11, falling back to GL");
      break;
    case kDeviceMetal:
      // No Metal here; the renderer and the window need a back end.
      LOG_INF(u"Cant load Metal, falling back to GL");
      break;
    default:
      if (GetGraphicsBackEnds().IsDirect3D11Available()) {
        LOG_INF(u"Using DX11 Subsystem");
        if (TryDirect3D(TDeviceKind::Direct3D11)) return;
      }
      LOG_INF(u"Using GL Subsystem as fallback");
      break;
  }
  // Reached by each case that did not return with a working Direct3D back end.
  InstallBackEnd(TDeviceKind::OpenGL);
}

bool CreateGameWindow(const TPoint& windowSize, const TPoint& gameSize, int brightness) {
  const float brightnessFactor = static_cast<float>(brightness) / 100.0f;
  BeginMemoryCheckpoint("GL Window");
  // SDL reads the GL attributes when it creates the window, so they have to be set before
  // OpenWindow.
  SetGLWindowAttributes();
  SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);

  g_window = OpenWindow(windowSize, g_windowFlags);
  if (g_window == nullptr) {
    EndMemoryCheckpoint();
    return false;
  }
  // An existing context is kept. It is made before Init because OpenGL calls need a current
  // context, and SDL makes a new one current.
  if (GetDeviceKind() == TDeviceKind::OpenGL && g_glContext == nullptr) g_glContext = SDL_GL_CreateContext(g_window);
  EndMemoryCheckpoint();

  if (g_renderer == nullptr) {
    ReportGraphicsFailure();
    return false;
  }
  TPoint window = windowSize;
  TPoint game = gameSize;
  bool started = g_renderer->Init(window, game, g_viewport);
  if (!started) {
    // Only a failed Direct3D 11 start falls back from here; a chosen Direct3D 9 or OpenGL that
    // fails ends the start.
    if (GetDeviceKind() != TDeviceKind::Direct3D11) {
      ReportGraphicsFailure();
      return false;
    }
    LOG_INF(u"DX11 failed to initialize, trying DX9");
    DeleteBackEnd();
    InstallBackEnd(TDeviceKind::Direct3D9);
    // Direct3D 9 draws into the same window.
    started = gGraphicsSubSystem != nullptr && g_renderer->Init(window, game, g_viewport);
    if (!started) {
      LOG_INF(u"DX9 failed to initialize, trying GL");
      DeleteBackEnd();
      // SDL_WINDOW_OPENGL can only be given at creation, so OpenGL needs a new window. The back
      // end goes first, while the window it was started on still exists.
      SDL_DestroyWindow(g_window);
      g_window = OpenWindow(windowSize, g_windowFlags | SDL_WINDOW_OPENGL);
      if (g_window == nullptr) return false;
      g_glContext = SDL_GL_CreateContext(g_window);
      InstallBackEnd(TDeviceKind::OpenGL);
      started = gGraphicsSubSystem != nullptr && g_renderer->Init(window, game, g_viewport);
      if (!started) {
        ReportGraphicsFailure();
        return false;
      }
    }
  }

  if (GetDeviceKind() == TDeviceKind::OpenGL) {
    if (g_glContext == nullptr) g_glContext = SDL_GL_CreateContext(g_window);
    // The swap interval belongs to the current context, hence the check for a context just before.
    SDL_GL_SetSwapInterval(1);
  }
  SetWindowIcon(g_window);
  // 100 percent divides to exactly 1.0, so the comparison is exact and the call is skipped. A
  // failure is only logged; the window still counts as opened.
  if (brightnessFactor != 1.0f && SDL_SetWindowBrightness(g_window, brightnessFactor) != 0) {
    LOG_ERR(u"Unable to set brightness: %s", MakeWideString(SDL_GetError()));
  }
  return true;
}
