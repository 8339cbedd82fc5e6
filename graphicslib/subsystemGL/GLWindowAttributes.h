// The pixel format of every OpenGL window of the engine: the player's game
// window, the GL test harness and the benchmarks' bare window ask SDL for
// the same one, set before the window is created.
#pragma once

#include <SDL.h>

// 8 bits a channel with alpha, a 16-bit depth buffer, double buffered.
inline void SetGLWindowAttributes() {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
