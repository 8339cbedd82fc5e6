/*
 * Moves the GL context to a worker thread and back by swapping the global table g_gl.
 * LendGLContext releases the context, keeps the real table in g_loan and installs one whose
 * entries first call ReclaimGLContext; the worker runs MakeEach through the kept table, so its own
 * calls never go through those entries. ReclaimGLContext raises the stop flag, joins the worker,
 * puts the real table back and makes the context current again. g_loan has no lock: what the
 * worker reads is set before it starts and changed after the join, except for the atomic stop
 * flag.
 */
#include "graphicslib/subsystemGL/GLContextLoan.h"

#include <SDL.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "base/Log.h"
#include "base/WString.h"
#include "graphicslib/subsystemGL/GLEntryPoints.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"

namespace {

struct TLoan {
  // A loan still under way at exit ends with its draw.
  ~TLoan() {
    stop.store(true, std::memory_order_release);
    // Destroying a std::thread that is still joinable calls std::terminate, and the worker reads
    // draws and real until it ends, so the join comes before the members go.
    if (thread.joinable()) thread.join();
  }

  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::vector<TGLLoanDraw> draws;
  TGLEntryPoints real{};  // the table g_gl held before the loan
  std::thread thread;
  std::atomic<bool> stop{false};
  // Stays true after the worker has finished by itself, until ReclaimGLContext runs. The worker
  // neither reads nor writes it.
  bool lent = false;
};

TLoan g_loan;

// g_gl's entries during a loan: each takes the context back, then calls the
// real entry point.
template <auto Member, typename F = std::remove_reference_t<decltype(std::declval<TGLEntryPoints&>().*Member)>>
struct TReclaiming;

// Splits the pointer type into result and arguments, so that Call has the very signature and
// calling convention of the entry it replaces.
template <auto Member, typename R, typename... A>
struct TReclaiming<Member, R(GLAPIENTRY*)(A...)> {
  static R GLAPIENTRY Call(A... args) {
    ReclaimGLContext();
    // g_gl is read again here, after the reclaim has put the real table back; a loan's table still
    // in place would make Call call itself.
    return (g_gl.*Member)(args...);
  }
};

// A null entry stays null, so a test for an optional entry, such as those in GLProgramCacheKey,
// gives the same answer during a loan.
TGLEntryPoints ReclaimingTable(const TGLEntryPoints& real) {
  TGLEntryPoints t{};
#define CORV_RECLAIMING(member) \
  t.member = real.member != nullptr ? &TReclaiming<&TGLEntryPoints::member>::Call : nullptr;
  CORV_GL_ENTRY_POINTS(CORV_RECLAIMING)
#undef CORV_RECLAIMING
  return t;
}

#define CORV_ONE(member) +1
// The list expands to 0 +1 +1 and so on, and each member is one pointer wide. A member added to
// the struct but not to the list would be null during a loan; the sizes then differ and the build
// stops.
static_assert((0 CORV_GL_ENTRY_POINTS(CORV_ONE)) * sizeof(void*) == sizeof(TGLEntryPoints),
              "CORV_GL_ENTRY_POINTS lists every member of TGLEntryPoints");
#undef CORV_ONE

// The three vertices of a loan's triangle: zero bytes, a vertex at most
// kLoanStride long, none of its inputs past its end.
constexpr int kLoanStride = 64;

// Counts 4 bytes for each component: offset 48 with 4 components ends at 64 and fits, offset 52
// ends at 68 and does not. With strides up to 64 the third vertex starts at byte 128 at most, so
// no read passes the buffer's 192 bytes.
bool FitsTheVertices(const TGLLoanDraw& draw) {
  if (draw.attribs.empty()) return false;
  for (const TGLLoanAttrib& attrib : draw.attribs) {
    if (attrib.stride < 0 || attrib.stride > kLoanStride || attrib.offset < 0 || attrib.components < 1 ||
        attrib.components > 4 || attrib.offset + 4 * attrib.components > kLoanStride) {
      return false;
    }
  }
  return true;
}

// On the loan's thread, through the real entry points: each draw once, a
// triangle into a 1 x 1 target of its own, every binding and state it
// changes put back.
void MakeEach(const TGLEntryPoints& gl, const std::vector<TGLLoanDraw>& draws, const std::atomic<bool>& stop) {
  GLint program = 0, drawTarget = 0, readTarget = 0, arrayBuffer = 0, vertexArray = 0, unit = 0, texture = 0;
  GLint blend[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
  GLint viewport[4] = {0, 0, 0, 0};
  gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
  gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawTarget);
  gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readTarget);
  gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  gl.GetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  // Texture bindings belong to a unit, so unit 0 is selected before its binding is read, and the
  // unit active before is saved first. The end goes the other way round: texture first, then unit.
  gl.ActiveTexture(GL_TEXTURE0);
  gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  gl.GetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
  gl.GetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
  gl.GetIntegerv(GL_BLEND_SRC_ALPHA, &blend[2]);
  gl.GetIntegerv(GL_BLEND_DST_ALPHA, &blend[3]);
  gl.GetIntegerv(GL_VIEWPORT, viewport);

  // The target like the game's (RGBA8, no depth), the sampled texture like a
  // picture's (RGBA8, linear, clamped, no mipmaps, a size no power of two).
  GLuint textures[2] = {0, 0};
  GLuint target = 0, array = 0, buffer = 0;
  gl.GenTextures(2, textures);
  for (int i = 0; i < 2; ++i) {
    gl.BindTexture(GL_TEXTURE_2D, textures[i]);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The 3 x 3 texture is bound last and stays on unit 0 for the draws to sample, so the 1 x 1
    // target is not read while it is drawn to.
    const GLsizei size = i == 0 ? 1 : 3;
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  gl.GenFramebuffers(1, &target);
  gl.BindFramebuffer(GL_FRAMEBUFFER, target);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
  gl.Viewport(0, 0, 1, 1);
  gl.GenVertexArrays(1, &array);
  // The inputs enabled and pointed below are recorded in this array, so the one bound before keeps
  // its own.
  gl.BindVertexArray(array);
  gl.GenBuffers(1, &buffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
  const uint8_t zeros[3 * kLoanStride] = {};
  gl.BufferData(GL_ARRAY_BUFFER, sizeof(zeros), zeros, GL_STATIC_DRAW);
  for (const TGLLoanDraw& draw : draws) {
    // Looked at between draws, so a reclaim waits for no further triangle; leaving by break still
    // runs the restoring below.
    if (stop.load(std::memory_order_acquire)) break;
    if (!FitsTheVertices(draw)) continue;
    for (const TGLLoanAttrib& attrib : draw.attribs) {
      gl.EnableVertexAttribArray(attrib.location);
      gl.VertexAttribPointer(attrib.location, attrib.components, attrib.type, GL_FALSE, attrib.stride,
                             reinterpret_cast<const void*>(static_cast<intptr_t>(attrib.offset)));
    }
    gl.UseProgram(draw.program);
    gl.BlendFunc(draw.blendSrc, draw.blendDst);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    for (const TGLLoanAttrib& attrib : draw.attribs) gl.DisableVertexAttribArray(attrib.location);
  }

  // The old bindings return before the deletions, since deleting an object that is still bound
  // would set its binding to 0.
  gl.UseProgram(GLuint(program));
  gl.BindVertexArray(GLuint(vertexArray));
  gl.BindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawTarget));
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readTarget));
  gl.BindTexture(GL_TEXTURE_2D, GLuint(texture));
  gl.ActiveTexture(GLenum(unit));
  gl.BlendFuncSeparate(GLenum(blend[0]), GLenum(blend[1]), GLenum(blend[2]), GLenum(blend[3]));
  gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  gl.DeleteBuffers(1, &buffer);
  gl.DeleteVertexArrays(1, &array);
  gl.DeleteFramebuffers(1, &target);
  gl.DeleteTextures(2, textures);
  DropGLErrors(gl);  // the draws' own, if any
}

}  // namespace

bool LendGLContext(SDL_Window* window, void* context, std::vector<TGLLoanDraw> draws) {
  if (g_loan.lent || window == nullptr || context == nullptr || draws.empty()) return false;
  if (g_gl.GenVertexArrays == nullptr || g_gl.GenFramebuffers == nullptr) return false;
  // A context can be current on one thread at a time, so it is released here before the worker
  // takes it. On failure g_loan and g_gl are still untouched.
  if (SDL_GL_MakeCurrent(window, nullptr) != 0) return false;
  g_loan.window = window;
  g_loan.context = static_cast<SDL_GLContext>(context);
  g_loan.draws = std::move(draws);
  g_loan.real = g_gl;
  // Relaxed is enough, as starting the thread orders this store before all that the worker does.
  g_loan.stop.store(false, std::memory_order_relaxed);
  g_loan.lent = true;
  g_gl = ReclaimingTable(g_loan.real);
  try {
    g_loan.thread = std::thread([] {
      if (SDL_GL_MakeCurrent(g_loan.window, g_loan.context) != 0) return;
      MakeEach(g_loan.real, g_loan.draws, g_loan.stop);
      // Released on the worker, or ReclaimGLContext could not make it current on its own thread
      // after the join.
      SDL_GL_MakeCurrent(g_loan.window, nullptr);
    });
  } catch (const std::system_error&) {
    // No thread was started, so there is nothing to join: this only puts the table and the context
    // back.
    ReclaimGLContext();
    return false;
  }
  return true;
}

void ReclaimGLContext() {
  if (!g_loan.lent) return;
  g_loan.stop.store(true, std::memory_order_release);
  // Everything below relies on the worker having ended: it reads the draws and may hold the
  // context until then.
  if (g_loan.thread.joinable()) g_loan.thread.join();
  g_gl = g_loan.real;
  g_loan.lent = false;
  g_loan.draws.clear();
  if (SDL_GL_MakeCurrent(g_loan.window, g_loan.context) != 0) {
    LOG_ERR(u"problem with SDL_Context: %s", MakeWideString(SDL_GetError()));
  }
}

bool GLContextLent() { return g_loan.lent; }
