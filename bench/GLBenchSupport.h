// The OpenGL set-up the drawing benchmarks share: a hidden SDL window of
// side x side pixels with its context, the GL device and a renderer of that
// render size on it, installed as the engine's globals. SDL's offscreen
// driver (Mesa llvmpipe) unless SDL_VIDEODRIVER names another.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <memory>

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
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) return;
    g_window = window;
    g_glContext = context;
    device = std::make_unique<TGraphicsSubSystemGL>();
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
    device.reset();
    gGraphicsSubSystem = nullptr;
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
  TGLBench(const TGLBench&) = delete;
  TGLBench& operator=(const TGLBench&) = delete;

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<TGraphicsSubSystemGL> device;
  std::unique_ptr<TRenderer> renderer;
  bool ready = false;  // the renderer is initialised
};

}  // namespace corv_bench
