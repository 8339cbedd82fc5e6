// The OpenGL set-up the drawing benchmarks share: a hidden SDL window of
// side x side pixels, the GL device made for it by the list's OpenGL entry
// (with its own context) and a renderer of that render size on it,
// installed as the engine's globals. SDL's offscreen
// driver (Mesa llvmpipe) unless SDL_VIDEODRIVER names another.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"
#include "render/TRenderer.h"

namespace corv_bench {

class TGLBench {
 public:
  explicit TGLBench(int side) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("bench", 0, 0, side, side, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return;
    g_window = window;
    device.reset(MakeGraphicsDevice(TDeviceKind::OpenGL, window));
    if (device == nullptr) return;
    gGraphicsSubSystem = device.get();
    TRendererOptions options;
    options.ownsDevice = false;
    renderer = std::make_unique<TRenderer>(options);
    g_renderer = renderer.get();
    TPoint render(side, side);
    TRect viewport;
    ready = renderer->Init(TPoint(side, side), render, viewport);
  }
  // What a benchmark made on the device must be gone before this runs.
  ~TGLBench() {
    g_renderer = nullptr;
    renderer.reset();
    device.reset();  // and its context, before the window
    gGraphicsSubSystem = nullptr;
    g_window = nullptr;
    if (window != nullptr) SDL_DestroyWindow(window);
  }
  TGLBench(const TGLBench&) = delete;
  TGLBench& operator=(const TGLBench&) = delete;

  SDL_Window* window = nullptr;
  std::unique_ptr<TGraphicsSubSystem> device;
  std::unique_ptr<TRenderer> renderer;
  bool ready = false;  // the renderer is initialised
};

}  // namespace corv_bench
