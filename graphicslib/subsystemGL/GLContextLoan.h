// The GL context lent to a thread of its own for a few milliseconds of the
// start: that thread draws one triangle with each program given into a
// 1 x 1 target of its own, so that the driver builds those programs' draw
// code (a software rasteriser compiles it at a program's first draw) while
// the main thread goes on with work that needs no GL. Every GL call through
// g_gl on the lending thread takes the context back first, waiting at most
// for the triangle under way; so does ReclaimGLContext, which the device
// calls before the SDL calls that need its context current. The thread
// leaves every binding as it found it.
#pragma once

#include <GL/glew.h>

#include <vector>

struct SDL_Window;

// One vertex input of a loan's draw, and the draw: its program, inputs and
// blend factors.
struct TGLLoanAttrib {
  GLuint location;
  GLint components;
  GLsizei stride;
  GLint offset;
  GLenum type;  // GL_FLOAT, or GL_UNSIGNED_BYTE (not normalised)
};
struct TGLLoanDraw {
  GLuint program = 0;
  std::vector<TGLLoanAttrib> attribs;  // of one interleaved buffer
  GLenum blendSrc = GL_ONE;
  GLenum blendDst = GL_ONE_MINUS_SRC_ALPHA;
};
// False, with the context still current here, when it could not be released
// or a loan is under way. The context must be current on this thread.
bool LendGLContext(SDL_Window* window, void* context, std::vector<TGLLoanDraw> draws);
// Takes a lent context back onto this thread; nothing when none is lent.
void ReclaimGLContext();
bool GLContextLent();
