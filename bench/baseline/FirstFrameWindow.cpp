// The baseline of the start-up benchmark (DemoStartupBench): the least a
// program that shows a picture through SDL2 and OpenGL does before its first
// frame. It starts SDL's video, opens a 640 x 480 OpenGL window with the
// player's pixel format, clears it, shows it, prints "First frame shown" and
// ends.
#include <SDL.h>

#include <cstdio>

#include "graphicslib/subsystemGL/GLWindowAttributes.h"

namespace {

// glClearColor and glClear, fetched from the driver as any GL loader does.
using TClearColor = void (*)(float, float, float, float);
using TClear = void (*)(unsigned);
constexpr unsigned kColorBufferBit = 0x00004000;

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "FirstFrameWindow: %s\n", SDL_GetError());
    return 1;
  }
  SetGLWindowAttributes();
  SDL_Window* window = SDL_CreateWindow("First frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                        SDL_WINDOW_OPENGL);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  auto clearColor = reinterpret_cast<TClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<TClear>(SDL_GL_GetProcAddress("glClear"));
  if (context == nullptr || clearColor == nullptr || clear == nullptr) {
    std::fprintf(stderr, "FirstFrameWindow: %s\n", SDL_GetError());
    return 1;
  }
  clearColor(0.1f, 0.1f, 0.1f, 1.0f);
  clear(kColorBufferBit);
  SDL_GL_SwapWindow(window);
  std::printf("First frame shown %u msec after the start\n", static_cast<unsigned>(SDL_GetTicks()));
  std::fflush(stdout);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
