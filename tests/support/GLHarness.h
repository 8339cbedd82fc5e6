// Test helper: an offscreen SDL window (Mesa's llvmpipe under the test
// runner's SDL_VIDEODRIVER=offscreen) with a started OpenGL device made for
// it by the list's OpenGL entry (the device owns its context), installed as
// gGraphicsSubSystem and g_window while it lives; read-backs of the bound
// target and colour comparisons within a tolerance. Binaries using it run with
// ASAN_OPTIONS=detect_leaks=0 (Mesa leaks at exit).
//
//   TGLHarness gl(32, 32);
//   ASSERT_TRUE(gl.Ready()) << gl.Error();
//   gl.Device().SetClearColor(1, 0, 0, 1);
//   gl.Device().Clear(false);
//   EXPECT_TRUE(RgbaNear(gl.Pixel(0, 0), TRgba{255, 0, 0, 255}));
#pragma once

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/subsystemGL/GLWindowAttributes.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"

struct TRgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
};

inline std::ostream& operator<<(std::ostream& out, const TRgba& c) {
  return out << '(' << int(c.r) << ' ' << int(c.g) << ' ' << int(c.b) << ' ' << int(c.a) << ')';
}

// Every channel of got within tolerance of want.
inline ::testing::AssertionResult RgbaNear(const TRgba& got, const TRgba& want, int tolerance = 1) {
  const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
  for (int v : d) {
    if (v > tolerance || v < -tolerance) {
      return ::testing::AssertionFailure() << "got " << got << ", want " << want << " within " << tolerance;
    }
  }
  return ::testing::AssertionSuccess();
}

class TGLHarness {
 public:
  // A window (and screen surface) of width x height pixels.
  explicit TGLHarness(int width = 64, int height = 64) : m_width(width), m_height(height) {
    m_previousDevice = gGraphicsSubSystem;
    m_previousWindow = g_window;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      m_error = std::string("SDL video: ") + SDL_GetError();
      return;
    }
    m_videoStarted = true;
    SetGLWindowAttributes();
    m_window = SDL_CreateWindow("corv-test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_window == nullptr) {
      m_error = std::string("window: ") + SDL_GetError();
      return;
    }
    g_window = m_window;
    TGraphicsSubSystem* device = MakeGraphicsDevice(TDeviceKind::OpenGL, m_window);
    m_device.reset(dynamic_cast<TGraphicsSubSystemGL*>(device));
    if (m_device == nullptr) {
      delete device;
      m_error = "the OpenGL entry made no OpenGL device";
      return;
    }
    gGraphicsSubSystem = m_device.get();
    if (!m_device->InitDevice()) {
      m_error = std::string("InitDevice failed: ") + SDL_GetError();
      return;
    }
    // Tests call GL through GLEW, which the device itself does not use;
    // under EGL GLEW finds no GLX display and its entry points work, and
    // its probing may leave an error behind (bounded: a lost context
    // reports its error again and again).
    glewInit();
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
    m_device->SetSurfaceSize(width, height, false);
    m_device->BindScreen();
    m_ready = true;
  }

  ~TGLHarness() {
    m_device.reset();  // and its context, before the window
    gGraphicsSubSystem = m_previousDevice;
    g_window = m_previousWindow;
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  TGLHarness(const TGLHarness&) = delete;
  TGLHarness& operator=(const TGLHarness&) = delete;

  bool Ready() const { return m_ready; }
  const std::string& Error() const { return m_error; }
  TGraphicsSubSystemGL& Device() { return *m_device; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // w x h RGBA pixels of the bound target from (x, y), rows bottom first.
  std::vector<uint8_t> ReadRgba(int x, int y, int w, int h) const {
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  TRgba Pixel(int x, int y) const {
    const std::vector<uint8_t> p = ReadRgba(x, y, 1, 1);
    return TRgba{p[0], p[1], p[2], p[3]};
  }

  // The first GL error since the last call (GL_NO_ERROR for none); drains the rest.
  static GLenum TakeGLError() {
    GLenum first = glGetError();
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return first;
  }

 private:
  int m_width;
  int m_height;
  bool m_ready = false;
  bool m_videoStarted = false;
  std::string m_error;
  SDL_Window* m_window = nullptr;
  std::unique_ptr<TGraphicsSubSystemGL> m_device;
  TGraphicsSubSystem* m_previousDevice = nullptr;
  SDL_Window* m_previousWindow = nullptr;
};

// Pixel at (x, y) of a bottom-first RGBA image of the given width.
inline TRgba RgbaAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
  const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
  return TRgba{pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}
