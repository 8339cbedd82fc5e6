// The GL context lent to a thread for the first frames' draws: each draw is
// made once on that thread, the next GL call takes the context back, and
// the target, bindings and states the device left are found as they were.
#include "graphicslib/subsystemGL/GLContextLoan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "GLTestSupport.h"
#include "graphicslib/Shader.h"
#include "graphicslib/subsystemGL/GLEntryPoints.h"
#include "graphicslib/subsystemGL/GLShader.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"

namespace {

// Counts DrawArrays calls and remembers the thread of the last one; the loan
// calls through the table it found when it was made.
struct TDrawCounter {
  static inline std::atomic<int> calls{0};
  static inline std::atomic<bool> onLender{false};
  static inline std::thread::id lender;
  static inline void(GLAPIENTRY* real)(GLenum, GLint, GLsizei) = nullptr;

  static void GLAPIENTRY Draw(GLenum mode, GLint first, GLsizei count) {
    ++calls;
    if (std::this_thread::get_id() == lender) onLender = true;
    real(mode, first, count);
  }
};

class GLContextLoanTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_gl.Ready()) << m_gl.Error(); }
  void TearDown() override { ReclaimGLContext(); }

  TGraphicsSubSystemGL& Device() { return m_gl.Device(); }

  std::unique_ptr<TShader> Load(const char* name) {
    std::unique_ptr<TShader> shader(Device().CreateShader());
    EXPECT_TRUE(shader->LoadFile(name)) << name;
    return shader;
  }

  // The sprites' draw: the textured program with its {x, y, s, t} layout.
  static TPreparedDraw SpriteDraw(TShader* textured) {
    TPreparedDraw draw;
    draw.shader = textured;
    draw.attribs[0] = TVertexAttrib{textured->GetAttribLocation("position"), 0, 16, 2, kAttribFloat, true};
    draw.attribs[1] = TVertexAttrib{textured->GetAttribLocation("uv"), 8, 16, 2, kAttribFloat, true};
    draw.attribCount = 2;
    return draw;
  }

  TGLHarness m_gl{16, 16};
};

TEST_F(GLContextLoanTest, EachDrawIsMadeOnceOnAThreadOfItsOwn) {
  std::unique_ptr<TShader> textured = Load("textured.bin");
  std::unique_ptr<TShader> colour = Load("color.bin");
  TPreparedDraw draws[2] = {SpriteDraw(textured.get()), SpriteDraw(colour.get())};
  draws[1].attribCount = 1;  // the colour program has no "uv"

  const TGLEntryPoints before = g_gl;
  TDrawCounter::calls = 0;
  TDrawCounter::onLender = false;
  TDrawCounter::lender = std::this_thread::get_id();
  TDrawCounter::real = g_gl.DrawArrays;
  g_gl.DrawArrays = &TDrawCounter::Draw;
  Device().PrepareDraws(draws, 2);
  ASSERT_TRUE(GLContextLent());
  // The loan ends at the caller's next GL call, which waits for the draw
  // under way; a context taken back at once may skip the draws after it.
  // Here the thread is waited for without a GL call.
  for (int i = 0; i < 2000 && TDrawCounter::calls < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  GLint program = -1;
  g_gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_FALSE(GLContextLent());
  EXPECT_EQ(TDrawCounter::calls, 2);
  EXPECT_FALSE(TDrawCounter::onLender);
  g_gl.DrawArrays = TDrawCounter::real;
  EXPECT_EQ(g_gl.GetIntegerv, before.GetIntegerv) << "the table is the real one again";
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

// What the device had bound and set is as it was, and so is its target's
// picture; the device draws on as before.
TEST_F(GLContextLoanTest, TheContextComesBackAsItWasLent) {
  std::unique_ptr<TShader> textured = Load("textured.bin");
  std::unique_ptr<TShader> colour = Load("color.bin");
  std::unique_ptr<TFramebuffer> target(Device().CreateFramebuffer());
  target->Create(TFramebufferFlags::None, 8, 8);
  target->BindAsTarget();
  colour->SetMat4("mvp_mat", PixelOrtho(8, 8));
  colour->SetFloat("depth", 0);
  colour->SetVec4("color", 0, 1, 0, 1);
  Device().SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  DrawQuad(Device(), *colour, {PixelPositions(8, 8)});
  std::unique_ptr<TTexture> picture = MakeTexture(Device(), 2, 2, std::vector<uint8_t>(16, 200));
  std::unique_ptr<TTexture> mask = MakeTexture(Device(), 2, 2, std::vector<uint8_t>(16, 100));
  picture->Bind(0);
  mask->Bind(1);  // unit 1 stays the active one
  Device().SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOne, kBlendZero);
  Device().SetViewport(1, 2, 5, 6);

  const GLenum states[] = {GL_CURRENT_PROGRAM,      GL_DRAW_FRAMEBUFFER_BINDING, GL_READ_FRAMEBUFFER_BINDING,
                           GL_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_BINDING,     GL_ACTIVE_TEXTURE,
                           GL_TEXTURE_BINDING_2D,   GL_BLEND_SRC_RGB,            GL_BLEND_DST_RGB,
                           GL_BLEND_SRC_ALPHA,      GL_BLEND_DST_ALPHA,          GL_ELEMENT_ARRAY_BUFFER_BINDING};
  auto read = [&] {
    std::vector<GLint> values;
    for (GLenum state : states) {
      GLint v = -1;
      g_gl.GetIntegerv(state, &v);
      values.push_back(v);
    }
    GLint active = 0, unit0 = -1;
    g_gl.GetIntegerv(GL_ACTIVE_TEXTURE, &active);
    g_gl.ActiveTexture(GL_TEXTURE0);
    g_gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &unit0);
    g_gl.ActiveTexture(GLenum(active));
    values.push_back(unit0);
    GLint viewport[4] = {};
    g_gl.GetIntegerv(GL_VIEWPORT, viewport);
    values.insert(values.end(), viewport, viewport + 4);
    for (GLuint location = 0; location < GLuint(kDeclaredAttribSlots); ++location) {
      GLint on = -1;
      glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
      values.push_back(on);
    }
    return values;
  };
  const std::vector<GLint> lent = read();
  ASSERT_EQ(lent[5], GL_TEXTURE1);

  const TPreparedDraw sprite = SpriteDraw(textured.get());
  Device().PrepareDraws(&sprite, 1);
  ASSERT_TRUE(GLContextLent());
  EXPECT_EQ(read(), lent);  // its first call takes the context back
  EXPECT_FALSE(GLContextLent());
  EXPECT_TRUE(RgbaNear(m_gl.Pixel(3, 3), TRgba{0, 255, 0, 255}));
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));

  // Drawing goes on into the same target.
  Device().SetViewport(0, 0, 8, 8);
  Device().SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  colour->SetVec4("color", 0, 0, 1, 1);
  DrawQuad(Device(), *colour, {PixelPositions(4, 8)});
  EXPECT_TRUE(RgbaNear(m_gl.Pixel(1, 3), TRgba{0, 0, 255, 255}));
  EXPECT_TRUE(RgbaNear(m_gl.Pixel(6, 3), TRgba{0, 255, 0, 255}));
}

// The swap needs the context: the frame's end takes it back before it.
TEST_F(GLContextLoanTest, TheFramesEndTakesTheContextBack) {
  std::unique_ptr<TShader> textured = Load("textured.bin");
  const TPreparedDraw sprite = SpriteDraw(textured.get());
  Device().PrepareDraws(&sprite, 1);
  ASSERT_TRUE(GLContextLent());
  Device().EndFrame();
  EXPECT_FALSE(GLContextLent());
  EXPECT_EQ(SDL_GL_GetCurrentContext(), Device().Context());
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

// Nothing to draw, no valid program or a loan under way: nothing is lent and
// the context stays where it is.
TEST_F(GLContextLoanTest, NothingIsLentWithoutADraw) {
  std::unique_ptr<TShader> empty(Device().CreateShader());
  const TPreparedDraw invalid = SpriteDraw(empty.get());
  Device().PrepareDraws(&invalid, 1);
  EXPECT_FALSE(GLContextLent());
  Device().PrepareDraws(nullptr, 0);
  EXPECT_FALSE(GLContextLent());
  EXPECT_FALSE(LendGLContext(Device().Window(), Device().Context(), {}));
  EXPECT_FALSE(LendGLContext(Device().Window(), nullptr, {TGLLoanDraw{}}));
  EXPECT_EQ(SDL_GL_GetCurrentContext(), Device().Context());

  std::unique_ptr<TShader> textured = Load("textured.bin");
  const TPreparedDraw sprite = SpriteDraw(textured.get());
  Device().PrepareDraws(&sprite, 1);
  ASSERT_TRUE(GLContextLent());
  EXPECT_FALSE(LendGLContext(Device().Window(), Device().Context(), {TGLLoanDraw{}})) << "one loan at a time";
  ReclaimGLContext();
  EXPECT_FALSE(GLContextLent());
  ReclaimGLContext();  // none lent: nothing
  EXPECT_EQ(SDL_GL_GetCurrentContext(), Device().Context());
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

}  // namespace
