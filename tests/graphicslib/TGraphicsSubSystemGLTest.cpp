// The OpenGL device on llvmpipe: start-up, blending, both vertex-layout
// regimes, the binding caches, render targets, textures and read-backs.
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "graphicslib/Shader.h"
#include "graphicslib/subsystemGL/GLEntryPoints.h"
#include "support/LogCapture.h"
#include "support/ScopedClock.h"

namespace {

// Runs a real OpenGL device through a small offscreen harness and checks it from three sides:
// pixels read back, state queried from GL, and calls counted by TGLSpy. GoogleTest builds a new
// fixture for each test, so device state, cached bindings and the global entry-point table start
// from a fresh harness. Load and DrawColour are shared drawing steps. They leave blending, depth
// and the bound target as the test set them, so those must be set before the draw.
class TGraphicsSubSystemGLTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
  // device that failed to start.
  void SetUp() override { ASSERT_TRUE(m_gl.Ready()) << m_gl.Error(); }

  TGraphicsSubSystemGL& Device() { return m_gl.Device(); }

  // A built-in program, loaded through the device.
  std::unique_ptr<TShader> Load(const char* name) {
    // The device hands back a raw pointer, and the unique_ptr takes ownership here. A load failure
    // is an EXPECT because the ASSERT macros can only be used in functions returning void.
    std::unique_ptr<TShader> shader(Device().CreateShader());
    EXPECT_TRUE(shader->LoadFile(name)) << name;
    return shader;
  }

  // Fills width x height pixels from the bottom-left of the bound target
  // (16 x 16 unless given) with one colour through "color.bin".
  void DrawColour(float r, float g, float b, float a, int width, int height, int targetWidth = 16,
                  int targetHeight = 16) {
    std::unique_ptr<TShader> shader = Load("color.bin");
    // The projection must match the bound target, or width and height stop being pixels. A 4 x 8
    // quad with an 8 x 8 target covers exactly its left half.
    shader->SetMat4("mvp_mat", PixelOrtho(targetWidth, targetHeight));
    shader->SetFloat("depth", 0);
    shader->SetVec4("color", r, g, b, a);
    DrawQuad(Device(), *shader, {PixelPositions(width, height)});
  }

  // Constructed before SetUp runs, which is why start-up errors are held in the harness and
  // reported there. The 16 x 16 size matches DrawColour's default target size and the viewport
  // expected after BindScreen.
  TGLHarness m_gl{16, 16};
};

TEST_F(TGraphicsSubSystemGLTest, StartsOffscreenAndDescribesTheDriver) {
  EXPECT_FALSE(Device().m_upsideDown);
  EXPECT_FALSE(Device().m_halfPixelOffset);
  EXPECT_EQ(Device().GetMaxTextureSize(), 16384);
  EXPECT_EQ(Device().GetReservedText(), "");
  auto text = [](GLenum which) { return std::string(reinterpret_cast<const char*>(glGetString(which))); };
  // The description is four driver strings joined by single spaces, in the order vendor, renderer,
  // version, shading language.
  EXPECT_EQ(Device().GetDeviceInfo(), text(GL_VENDOR) + " " + text(GL_RENDERER) + " " + text(GL_VERSION) + " " +
                                          text(GL_SHADING_LANGUAGE_VERSION));
  // The suite is tied to this renderer: the 16384 limit above and the anisotropy of 1 in the
  // filter test are expectations for llvmpipe and need not hold on another driver.
  EXPECT_NE(Device().GetDeviceInfo().find("llvmpipe"), std::string::npos);
  // Blending is on for good; SetBlending does not change it.
  Device().SetBlending(false);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 1);
  GLint vertexArray = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  // A vertex array object has to be bound from the start, since the tests set attribute pointers
  // without ever creating one themselves.
  EXPECT_NE(vertexArray, 0);
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
  Device().EndFrame();
}

TEST(GLVersionTest, TheVersionComesFromTheStartOfTheText) {
  // The failing rows matter as much as the good ones: "4" and "4." have a major number but no
  // minor, and the whole parse is then refused instead of yielding 4.0. "10.12" shows that both
  // numbers may have several digits.
  struct Case {
    const char* text;
    bool read;
    int major, minor;
  } cases[] = {
      {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5},
      {"3.3.0 NVIDIA 535.54", true, 3, 3},
      {"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2},
      {"2.1", true, 2, 1},
      {"10.12 future", true, 10, 12},
      {"4", false, 0, 0},
      {"4.", false, 0, 0},
      {"Mesa", false, 0, 0},
      {"", false, 0, 0},
      {nullptr, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that a failed parse writes 0 to both outputs; had it left them alone,
    // -1 would remain.
    int major = -1;
    int minor = -1;
    EXPECT_EQ(ParseGLVersion(c.text, major, minor), c.read) << (c.text ? c.text : "null");
    EXPECT_EQ(major, c.major) << (c.text ? c.text : "null");
    EXPECT_EQ(minor, c.minor) << (c.text ? c.text : "null");
  }
}

// Renderers by their GL_RENDERER text: only llvmpipe's filter reads a
// pixel's whole footprint without a bound.
TEST(GLVersionTest, OnlyLlvmpipeFiltersAnisotropicallyWithoutABound) {
  const struct {
    const char* renderer;
    bool unbounded;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"llvmpipe (LLVM 19.1.7, 128 bits)", true},
      {"softpipe", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"", false},
  };
  // The AMD row names LLVM 15.0.6 as the first llvmpipe row does, so a match on "LLVM" alone would
  // wrongly take that driver as unbounded.
  for (const auto& c : cases) EXPECT_EQ(HasUnboundedAnisotropicFilter(c.renderer), c.unbounded) << c.renderer;
}

// The table holds what GLEW finds on the same context: each entry point that
// the context's version or extension brings, and those only.
TEST_F(TGraphicsSubSystemGLTest, EntryPointsAreThoseTheContextHas) {
  TGLContextInfo info;
  ASSERT_TRUE(ReadGLContextInfo(info));
  EXPECT_TRUE(info.AtLeast(3, 0)) << info.major << "." << info.minor;
  EXPECT_TRUE(info.Has("GL_ARB_framebuffer_object"));
  EXPECT_FALSE(info.Has("GL_no_such_extension"));
  EXPECT_TRUE(std::is_sorted(info.extensions.begin(), info.extensions.end()));
  EXPECT_EQ(info.Has("GL_EXT_texture_filter_anisotropic"), GLEW_EXT_texture_filter_anisotropic != 0);
  EXPECT_EQ(info.Has("GL_ARB_get_program_binary"), GLEW_ARB_get_program_binary != 0);
  EXPECT_EQ(info.Has("GL_ARB_texture_multisample"), GLEW_ARB_texture_multisample != 0);

  // Present where GLEW has them (the harness ran it on this context).
  EXPECT_EQ(g_gl.ActiveTexture != nullptr, glActiveTexture != nullptr);
  EXPECT_EQ(g_gl.GenFramebuffers != nullptr, glGenFramebuffers != nullptr);
  EXPECT_EQ(g_gl.GenVertexArrays != nullptr, glGenVertexArrays != nullptr);
  EXPECT_EQ(g_gl.TexImage2DMultisample != nullptr, glTexImage2DMultisample != nullptr);
  EXPECT_EQ(g_gl.GetProgramBinary != nullptr, glGetProgramBinary != nullptr);
  EXPECT_EQ(g_gl.ProgramParameteri != nullptr, glProgramParameteri != nullptr);
  EXPECT_EQ(g_gl.TransformFeedbackVaryings != nullptr, glTransformFeedbackVaryings != nullptr);
  EXPECT_NE(g_gl.UniformMatrix4fv, nullptr);

  // An extension the context lacks leaves its entry points out, and a
  // required one missing names itself.
  const TGLEntryPoints kept = g_gl;
  TGLContextInfo without = info;
  // Erase-remove keeps the remaining names in their order, so the shortened list is still sorted,
  // as the check above requires of a list read from the context.
  without.extensions.erase(std::remove(without.extensions.begin(), without.extensions.end(),
                                       std::string("GL_ARB_get_program_binary")),
                           without.extensions.end());
  // A null second argument is accepted here because nothing required is missing. The
  // program-binary functions are optional: the load succeeds and leaves their pointers null.
  ASSERT_TRUE(LoadGLEntryPoints(without, nullptr));
  EXPECT_EQ(g_gl.GetProgramBinary, nullptr);
  EXPECT_EQ(g_gl.ProgramParameteri, nullptr);
  EXPECT_NE(g_gl.GenFramebuffers, nullptr);
  g_gl = kept;
  TGLContextInfo old = info;
  // Framebuffer functions come either with version 3.0 or with GL_ARB_framebuffer_object, so both
  // must go before the load can fail. Lowering the version to 2.1 alone would still leave the
  // extension as a source.
  old.major = 2;
  old.minor = 1;
  old.extensions.erase(std::remove(old.extensions.begin(), old.extensions.end(),
                                   std::string("GL_ARB_framebuffer_object")),
                       old.extensions.end());
  const char* missing = "";
  EXPECT_FALSE(LoadGLEntryPoints(old, &missing));
  EXPECT_STREQ(missing, "glGenFramebuffers");
  EXPECT_EQ(g_gl.GetProgramBinary, kept.GetProgramBinary) << "a failed load changes nothing";
  g_gl = kept;
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

// The device makes its own context: current once it starts, and none for
// a window SDL cannot give one (no OpenGL flag).
TEST_F(TGraphicsSubSystemGLTest, TheDeviceStartsOnAContextOfItsOwn) {
  ASSERT_NE(Device().Context(), nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), Device().Context());
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), Device().Window());
  // Created without SDL_WINDOW_OPENGL, so SDL refuses it a context. Hidden keeps it off the
  // desktop during the run.
  SDL_Window* plain = SDL_CreateWindow("corv-test", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
  ASSERT_NE(plain, nullptr) << SDL_GetError();
  {
    // The inner block ends the second device and the log capture before the window is destroyed,
    // so the device never outlives the window it was given.
    TLogCapture log;
    TGraphicsSubSystemGL other(plain);
    EXPECT_FALSE(other.InitDevice());
    EXPECT_EQ(other.Context(), nullptr);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_NE(lines[0].find("problem with SDL_Context: "), std::string::npos) << lines[0];
  }
  SDL_DestroyWindow(plain);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), Device().Context()) << "a device that did not start changes nothing";
}

// The swaps' timing on the test's clock: in step with the refresh they
// wait, far quicker they do not (unless the driver refused swap interval 1,
// which already says so).
TEST_F(TGraphicsSubSystemGLTest, TheSwapsTimingTellsWhetherItWaits) {
  // No swap has been timed yet, so the answer can only be that it is unknown or that the driver
  // refused the interval. Both are allowed, since which one applies depends on the machine.
  const TSwapWait before = Device().GetSwapWait();
  ASSERT_TRUE(before == TSwapWait::Unknown || before == TSwapWait::IntervalRefused);
  const bool refused = before == TSwapWait::IntervalRefused;
  TScopedClock time;
  const int hz = DisplayRefreshHz(Device().Window());
  // Enough swaps to get past the ones the probe skips and then fill one whole window of intervals,
  // the point at which it can reach a verdict.
  const int swaps = TSwapWaitProbe::kSkippedSwaps + TSwapWaitProbe::kWindowIntervals;
  for (int i = 0; i < swaps; ++i) {
    // The clock moves by one refresh before each swap, in whole microseconds: at 60 Hz that is
    // 1000000 / 60 = 16666, a fraction short of the true period, which must still count as
    // waiting.
    time.AdvanceUs(1000000u / static_cast<uint64_t>(hz));
    Device().EndFrame();
  }
  EXPECT_EQ(Device().GetSwapWait(), refused ? TSwapWait::IntervalRefused : TSwapWait::Waits);
  // The skipped swaps are spent only once, so a single further window of quick swaps is enough to
  // overturn the earlier verdict.
  for (int i = 0; i < TSwapWaitProbe::kWindowIntervals; ++i) {
    time.Advance(1);
    Device().EndFrame();
  }
  // Holds on both paths: the quick window leads to it, and a refused interval already counted as
  // not waiting.
  EXPECT_TRUE(SwapDoesNotWait(Device().GetSwapWait()));
}

TEST_F(TGraphicsSubSystemGLTest, BlendFactorsFollowTheirCodes) {
  // Over (0.2, 0.4, 0.6, 0.8), draw (0.5, 0.25, 1, 0.5) with each code as
  // the source factor (destination zero), then as the destination factor
  // (source zero).
  const float dst[4] = {0.2f, 0.4f, 0.6f, 0.8f};
  const float src[4] = {0.5f, 0.25f, 1.0f, 0.5f};
  // An independent model of the blend factors, per channel. Alpha-based codes give all four
  // channels the same number, while colour-based ones use the channel's own value.
  auto factor = [&](int code, int channel) -> float {
    const float s = src[channel], d = dst[channel];
    switch (code) {
      case kBlendZero: return 0;
      case kBlendOne: return 1;
      case kBlendSrcColor: return s;
      case kBlendInvSrcColor: return 1 - s;
      case kBlendSrcAlpha: return src[3];
      case kBlendInvSrcAlpha: return 1 - src[3];
      case kBlendDestAlpha: return dst[3];
      case kBlendInvDestAlpha: return 1 - dst[3];
      case kBlendDestColor: return d;
      case kBlendInvDestColor: return 1 - d;
      // GL's saturate factor is min(source alpha, 1 - destination alpha) for colour and 1 for
      // alpha. Here that is min(0.5, 0.2) = 0.2, so blue as source gives 1 * 0.2 = 0.2, or 51.
      case kBlendSrcAlphaSat: return channel == 3 ? 1 : std::min(src[3], 1 - dst[3]);
      default: return 0;  // 0, 12 and negatives
    }
  };
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 99}) {
    for (bool asSource : {true, false}) {
      // Each case needs a fresh background, because the previous draw changed the pixels and the
      // destination values enter the result. A clear is not blended, so the colour lands exactly
      // as given.
      Device().SetClearColor(dst[0], dst[1], dst[2], dst[3]);
      Device().Clear(false);
      if (asSource) {
        // With both alpha factors 0 the alpha channel follows the colour codes, which is why the
        // expected value below treats channel 3 like the others.
        Device().SetBlendFunc(code, kBlendZero, 0, 0);
      } else {
        Device().SetBlendFunc(kBlendZero, code, 0, 0);
      }
      DrawColour(src[0], src[1], src[2], src[3], 16, 16);
      const TRgba got = m_gl.Pixel(8, 8);
      float want[4];
      // The other factor is zero, so one product is the whole sum. For kBlendDestAlpha as source,
      // green is 0.25 * 0.8 = 0.2, or 51.
      for (int c = 0; c < 4; ++c) want[c] = std::min(1.0f, asSource ? src[c] * factor(code, c) : dst[c] * factor(code, c));
      auto byte = [](float v) { return uint8_t(std::lround(v * 255)); };
      EXPECT_TRUE(RgbaNear(got, TRgba{byte(want[0]), byte(want[1]), byte(want[2]), byte(want[3])}))
          << "code " << code << (asSource ? " as source" : " as destination");
    }
  }
}

TEST_F(TGraphicsSubSystemGLTest, PremultipliedBlendAndSeparateAlpha) {
  Device().SetClearColor(0, 0, 0, 0);
  Device().Clear(false);
  // Premultiplied colour is added as it stands: over transparent black, red is 0.5 * 1 + 0, which
  // reads back as 128, and alpha comes out the same.
  Device().SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
  DrawColour(0.5f, 0, 0, 0.5f, 16, 16);
  EXPECT_TRUE(RgbaNear(m_gl.Pixel(3, 3), TRgba{128, 0, 0, 128}));

  // Over (0, 0, 0.5, 0.5): colour with one, one minus source alpha; alpha
  // with one, one once the alpha factors are given.
  for (int separate : {0, 1}) {
    Device().SetClearColor(0, 0, 0.5f, 0.5f);
    Device().Clear(false);
    // Blue is 0.5 * (1 - 0.5) = 0.25, or 64, in both rounds. Shared factors give alpha 0.5 + 0.5 *
    // 0.5 = 0.75, or 191; separate ones give 0.5 + 0.5 = 1, or 255.
    Device().SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, separate ? kBlendOne : 0, separate ? kBlendOne : 0);
    DrawColour(0.5f, 0, 0, 0.5f, 16, 16);
    EXPECT_TRUE(RgbaNear(m_gl.Pixel(3, 3), TRgba{128, 0, 64, uint8_t(separate ? 255 : 191)})) << separate;
  }
  // With separate alpha factors, a destination alpha factor of 0 is zero.
  Device().SetClearColor(0, 0, 0.5f, 0.5f);
  Device().Clear(false);
  // A 0 means "share the colour factors" only when both alpha arguments are 0. Here alpha is 0.25
  // * 1 + 0.5 * 0 = 0.25, or 64; blue is 0.5 * 0.75 = 0.375, or 96.
  Device().SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, kBlendOne, 0);
  DrawColour(0.5f, 0, 0, 0.25f, 16, 16);
  EXPECT_TRUE(RgbaNear(m_gl.Pixel(3, 3), TRgba{128, 0, 96, 64}));
}

TEST_F(TGraphicsSubSystemGLTest, DeclaredAttributesApplyAtTheNextTriangleDraw) {
  std::unique_ptr<TShader> shader = Load("color.bin");
  std::unique_ptr<TBuffer> vb(Device().CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 64));
  // Twelve floats make six positions at the 8-byte stride used below, more than the three vertices
  // a draw here reads. The values left out are zero.
  const float v[12] = {0, 0, 1, 0, 0, 1};
  vb->Upload(sizeof v, v);
  shader->Bind();
  // Asks GL itself which of locations 0 to 6 are on, so the tests see the real state and not just
  // the calls the spy counted.
  auto enabled = [] {
    std::vector<int> on;
    for (int i = 0; i < 7; ++i) {
      GLint e = 0;
      glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &e);
      if (e) on.push_back(i);
    }
    return on;
  };
  TGLSpy spy;
  // Records first: arrays 0 and 1 on.
  const TVertexAttrib a{0, 0, 8, 2, kAttribFloat, true}, b{1, 0, 8, 2, kAttribFloat, true};
  Device().SetVertexAttribs(&a, &b);
  EXPECT_EQ(enabled(), (std::vector<int>{0, 1}));
  spy.ClearArrays();
  Device().SetVertexAttribs(&a, &b);  // nothing to switch, the pointers again
  EXPECT_TRUE(TGLSpy::Counts().enabled.empty() && TGLSpy::Counts().disabled.empty());
  EXPECT_EQ(TGLSpy::Counts().pointers, (std::vector<int>{0, 1}));

  spy.ClearArrays();
  // Mind the argument order: here the component count comes second and the byte offset fourth,
  // while the TVertexAttrib records above put the offset second and the count fourth.
  Device().SetVertexAttrib(0, 2, 8, 0, kAttribFloat);
  Device().SetVertexAttrib(2, 4, 8, 0, kAttribUnsignedByte);
  EXPECT_TRUE(TGLSpy::Counts().pointers.empty());  // declared, not applied yet
  Device().DrawTriangles(0, 3);
  EXPECT_EQ(enabled(), (std::vector<int>{0, 2}));
  // The switch from {0, 1} to {0, 2} touches only the difference: 0 stays on without another
  // enable, 2 goes on and 1 goes off. Pointers are still set for both arrays in the new layout.
  EXPECT_EQ(TGLSpy::Counts().enabled, (std::vector<int>{2}));
  EXPECT_EQ(TGLSpy::Counts().disabled, (std::vector<int>{1}));
  EXPECT_EQ(TGLSpy::Counts().pointers, (std::vector<int>{0, 2}));

  spy.ClearArrays();
  Device().DrawTriangles(0, 3);  // the same layout again, untouched
  EXPECT_TRUE(TGLSpy::Counts().enabled.empty() && TGLSpy::Counts().disabled.empty() &&
              TGLSpy::Counts().pointers.empty());
  EXPECT_EQ(enabled(), (std::vector<int>{0, 2}));

  Device().SetVertexAttrib(1, 2, 8, 0, kAttribFloat);
  Device().DrawLines(0, 2);  // line draws do not apply declarations
  EXPECT_EQ(enabled(), (std::vector<int>{0, 2}));
  // The draw count is zero, yet the pending declaration is applied. Location 1 replaces the old
  // layout instead of joining it, so 0 and 2 go off.
  Device().DrawIndexedTriangles(0, 0);
  EXPECT_EQ(enabled(), (std::vector<int>{1}));

  // Locations past six are accepted and never applied.
  spy.ClearArrays();
  Device().SetVertexAttrib(9, 2, 8, 0, kAttribFloat);
  Device().SetVertexAttrib(1000000, 2, 8, 0, kAttribFloat);
  // Out-of-range declarations still begin a new layout, here an empty one, so the draw turns
  // location 1 off. That differs from drawing again with no declarations at all, which kept {0, 2}
  // above.
  Device().DrawTriangles(0, 3);
  EXPECT_EQ(enabled(), std::vector<int>{});
  EXPECT_TRUE(TGLSpy::Counts().pointers.empty());
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(TGraphicsSubSystemGLTest, ColourBytesArriveUnnormalised) {
  std::unique_ptr<TShader> shader = Load("color2.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(16, 16));
  // Source one, destination zero makes the draw replace the pixel, so the readback is the
  // program's own output whatever was there before.
  Device().SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  // The program must receive 128 as 128.0, not 0.5. If the array were set up as normalised, values
  // of 0 to 1 would reach a program expecting 0 to 255 and the quad would come out almost black.
  DrawQuad(Device(), *shader, {PixelPositions(16, 16), Constant("color", 4, {255, 128, 0, 255}, true)});
  EXPECT_TRUE(RgbaNear(m_gl.Pixel(5, 5), TRgba{255, 128, 0, 255}));

  // The same through one-record layouts: type 1 is four unsigned bytes.
  struct TVertex {
    // Two floats take bytes 0 to 7 and the four colour bytes 8 to 11, which gives the offset of 8
    // and the stride of 12 used in the records below. Changing this struct means changing both.
    float x, y;
    uint8_t c[4];
  };
  // Two triangles covering -1 to 1 on both axes. With the identity matrix these are clip
  // coordinates, so they fill the target without a pixel projection.
  const TVertex v[6] = {{-1, -1, {10, 20, 30, 255}}, {1, -1, {10, 20, 30, 255}}, {1, 1, {10, 20, 30, 255}},
                        {-1, -1, {10, 20, 30, 255}}, {1, 1, {10, 20, 30, 255}},  {-1, 1, {10, 20, 30, 255}}};
  // The size given here is 0 because the upload sets it: six vertices of 12 bytes, 72 in all.
  std::unique_ptr<TBuffer> vb(Device().CreateBuffer(TBufferKind::Vertex, TBufferStorage::OnFirstUpload, 0));
  vb->Upload(sizeof v, v);
  TMatrix4 identity;
  shader->SetMat4("mvp_mat", identity);
  const int position = shader->GetAttribLocation("position"), colour = shader->GetAttribLocation("color");
  ASSERT_EQ(position, 0);  // bound in declaration order
  ASSERT_EQ(colour, 1);
  const TVertexAttrib p{position, 0, 12, 2, kAttribFloat, true}, c{colour, 8, 12, 4, kAttribUnsignedByte, true};
  Device().SetVertexAttribs(&p, &c);
  Device().DrawTriangles(0, 6);
  EXPECT_TRUE(RgbaNear(m_gl.Pixel(5, 5), TRgba{10, 20, 30, 255}));
}

TEST_F(TGraphicsSubSystemGLTest, UnitZeroBindsAreCached) {
  std::unique_ptr<TTexture> a(Device().CreateTexture());
  a->Create(TTextureFlags::None, 4, 4, 4);
  // The spy starts after Create, so the bind made while creating the texture is not in its counts.
  TGLSpy spy;
  a->Bind(0);
  a->Bind(0);
  EXPECT_EQ(TGLSpy::Counts().bindTexture, 0);  // Create left it bound on unit 0
  Device().UnbindTexture(0);
  a->Bind(0);
  a->Bind(0);
  // One call is the unbind itself and one is the first Bind after it; the second Bind is answered
  // by the cache.
  EXPECT_EQ(TGLSpy::Counts().bindTexture, 2);
  a->Bind(1);
  a->Bind(1);
  EXPECT_EQ(TGLSpy::Counts().bindTexture, 4);  // other units always reach GL
  Device().UnbindTexture(1);
  EXPECT_EQ(TGLSpy::Counts().bindTexture, 5);

  // A recycled name still binds.
  a->Bind(0);
  const GLuint name = static_cast<TTextureGL*>(a.get())->TextureName();
  // Deleted while it is the cached binding of unit 0. The cache has to forget the name, since GL
  // may hand the same number to the next texture.
  a.reset();
  // Makes the next generated texture take the old name, so the reuse happens on every run instead
  // of depending on the driver's allocator.
  TGLSpy::Counts().forcedTexture = name;
  std::unique_ptr<TTexture> b(Device().CreateTexture());
  b->Create(TTextureFlags::None, 4, 4, 4);
  ASSERT_EQ(static_cast<TTextureGL*>(b.get())->TextureName(), name);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  // Read from GL, not from the cache. A stale cache entry would have skipped this bind, and Create
  // would have specified its storage on whatever was bound instead.
  EXPECT_EQ(GLuint(bound), name);
  Device().UnbindTexture(0);
  const int before = TGLSpy::Counts().bindTexture;
  b->Bind(0);
  EXPECT_EQ(TGLSpy::Counts().bindTexture, before + 1);
}

TEST_F(TGraphicsSubSystemGLTest, BuffersBindOnceAndAllocateOnTheFirstUpload) {
  std::unique_ptr<TBuffer> later(Device().CreateBuffer(TBufferKind::Vertex, TBufferStorage::OnFirstUpload, 200000));
  std::unique_ptr<TBuffer> now(Device().CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 200000));
  auto size = [](TBuffer& buffer) {
    // The size query reads whichever buffer is bound to GL_ARRAY_BUFFER, so the bind must come
    // first. It also leaves that buffer as the cached one.
    buffer.Bind();
    GLint bytes = -1;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    return bytes;
  };
  EXPECT_EQ(size(*later), 0);
  // Both storage kinds hold 0 bytes until the first upload, despite the 200000 passed in.
  // Afterwards the size is that of the upload, 24.
  EXPECT_EQ(size(*now), 0);
  const uint8_t data[24] = {1, 2, 3};
  later->Upload(24, data);
  now->Upload(24, data);
  EXPECT_EQ(size(*later), 24);
  EXPECT_EQ(size(*now), 24);

  TGLSpy spy;
  now->Bind();
  now->Bind();
  // The last size call already bound this buffer, so neither Bind reaches GL.
  EXPECT_EQ(TGLSpy::Counts().bindBuffer, 0);
  later->Bind();
  now->Upload(8, data);  // binds, then re-specifies
  EXPECT_EQ(TGLSpy::Counts().bindBuffer, 2);
  std::unique_ptr<TBuffer> index(Device().CreateBuffer(TBufferKind::Index, TBufferStorage::Now, 24));
  index->Bind();
  index->Bind();
  // Vertex and index bindings are cached separately. The first index bind adds one call, the
  // second none, and the vertex entry is left as it was.
  EXPECT_EQ(TGLSpy::Counts().bindBuffer, 3);
  // A deleted buffer's name may come back: it binds again.
  const GLuint name = static_cast<TBufferGL*>(now.get())->BufferName();
  now.reset();
  TGLSpy::Counts().forcedBuffer = name;
  std::unique_ptr<TBuffer> again(Device().CreateBuffer(TBufferKind::Vertex, TBufferStorage::Now, 24));
  ASSERT_EQ(static_cast<TBufferGL*>(again.get())->BufferName(), name);
  again->Bind();
  // The deleted buffer was the cached vertex binding and the new one has its name. Without
  // clearing the cache on deletion, this Bind would be skipped and the count would stay at 3.
  EXPECT_EQ(TGLSpy::Counts().bindBuffer, 4);
}

TEST_F(TGraphicsSubSystemGLTest, TargetsSwitchAndReportTheCurrentOne) {
  std::unique_ptr<TFramebuffer> target(Device().CreateFramebuffer());
  EXPECT_FALSE(target->IsValid());
  target->Create(TFramebufferFlags::Nearest, 8, 4);
  EXPECT_TRUE(target->IsValid());
  EXPECT_EQ(Device().GetCurrentFramebuffer(), nullptr);  // creating does not switch
  GLint drawing = -1;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
  EXPECT_EQ(drawing, 0);  // and drawing still goes to the screen

  target->BindAsTarget();
  EXPECT_EQ(Device().GetCurrentFramebuffer(), target.get());
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Binding a target also sets the viewport to its size, and BindScreen below puts back 16 x 16.
  // Draws would otherwise be scaled for the previous target.
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 8, 4}));
  Device().SetClearColor(0, 1, 0, 1);
  Device().Clear(false);
  std::vector<uint8_t> pixels(8 * 4 * 4);
  target->ReadAllPixels(pixels.data());
  // Pixel (7, 3) is the corner farthest from the origin, so this also shows that the clear reached
  // the full 8 x 4 area.
  EXPECT_TRUE(RgbaNear(RgbaAt(pixels, 8, 7, 3), TRgba{0, 255, 0, 255}));

  Device().BindScreen();
  EXPECT_EQ(Device().GetCurrentFramebuffer(), nullptr);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 16, 16}));

  // A deleted target stops being the current one.
  target->BindAsTarget();
  // Destroyed while current: the device must drop its pointer, or GetCurrentFramebuffer would
  // return freed memory.
  target.reset();
  EXPECT_EQ(Device().GetCurrentFramebuffer(), nullptr);
}

TEST_F(TGraphicsSubSystemGLTest, FramebufferKindsAndAttachments) {
  TLogCapture log;
  // Queries whatever is bound to GL_FRAMEBUFFER, so it is valid only between the two
  // glBindFramebuffer calls in the loop.
  auto attachment = [](GLenum point, GLenum what) {
    GLint value = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, what, &value);
    return value;
  };
  struct TCase {
    TFramebufferFlags flags;
    GLenum colourFormat;
    GLint depthType;    // GL_NONE or GL_TEXTURE
    GLint stencilType;
    int textures;
  };
  // Depth with stencil is one packed texture serving both attachment points, so the count is 2 and
  // not 3. Asking for Depth as well as DepthStencil changes nothing.
  const TCase cases[] = {
      {TFramebufferFlags::None, GL_RGBA8, GL_NONE, GL_NONE, 1},
      {TFramebufferFlags::Integer, GL_RGBA32UI, GL_NONE, GL_NONE, 1},
      {TFramebufferFlags::Depth, GL_RGBA8, GL_TEXTURE, GL_NONE, 2},
      {TFramebufferFlags::DepthStencil, GL_RGBA8, GL_TEXTURE, GL_TEXTURE, 2},
      {TFramebufferFlags::Depth | TFramebufferFlags::DepthStencil, GL_RGBA8, GL_TEXTURE, GL_TEXTURE, 2},
  };
  for (const TCase& c : cases) {
    TGLSpy spy;
    auto target = std::unique_ptr<TFramebufferGL>(static_cast<TFramebufferGL*>(Device().CreateFramebuffer()));
    target->Create(c.flags, 8, 8);
    EXPECT_EQ(TGLSpy::Counts().genTextures, c.textures) << uint32_t(c.flags);
    glBindFramebuffer(GL_FRAMEBUFFER, target->FramebufferName());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(attachment(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), c.depthType);
    EXPECT_EQ(attachment(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), c.stencilType);
    glBindTexture(GL_TEXTURE_2D, target->ColourTextureName());
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(GLenum(format), c.colourFormat);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The raw glBindTexture above went past the device's cache. UnbindTexture brings the device's
    // record back to nothing bound, and the raw bind after it makes sure GL agrees.
    Device().UnbindTexture(0);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  EXPECT_EQ(log.Text(), "");

  // An integer target reads back four uint32 per pixel.
  std::unique_ptr<TFramebuffer> integer(Device().CreateFramebuffer());
  integer->Create(TFramebufferFlags::Integer, 2, 2);
  integer->BindAsTarget();
  // The values are chosen to be lost on any detour: 70000 does not fit 16 bits, and 0xFFFFFFFF
  // does not survive a signed or float conversion.
  const GLuint value[4] = {7, 70000, 0xFFFFFFFFu, 1};
  // Integer targets need this call, since glClear's float clear colour is not defined for an
  // unsigned integer colour buffer.
  glClearBufferuiv(GL_COLOR, 0, value);
  uint32_t read[16] = {};
  integer->ReadPixels(read, 0, 0, 2, 2);
  EXPECT_EQ(std::vector<uint32_t>(read + 12, read + 16), (std::vector<uint32_t>{7, 70000, 0xFFFFFFFFu, 1}));
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(TGraphicsSubSystemGLTest, IncompleteFramebuffersLogTheirStatus) {
  struct TCase {
    bool multisampled;
    GLenum status;
    const char* message;
  };
  // The two creation paths word their messages differently. A multisampled target names only the
  // unsupported status and calls the other two here invalid, while a plain target names incomplete
  // and missing attachments as well.
  const TCase cases[] = {
      {false, GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "OpenGL init: Incomplete attachment."},
      {false, GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "OpenGL init: Missing attachment."},
      {false, GL_FRAMEBUFFER_UNSUPPORTED, "OpenGL init: Framebuffer unsupported."},
      {false, GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "OpenGL init: invalid Framebuffer."},
      {true, GL_FRAMEBUFFER_UNSUPPORTED, "OpenGL init: Framebuffer unsupported."},
      {true, GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "OpenGL init: invalid Framebuffer."},
      {true, GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "OpenGL init: invalid Framebuffer."},
  };
  for (const TCase& c : cases) {
    TGLSpy spy;
    // Makes the completeness check report this status, so failures that a working driver would not
    // produce can be tested on sound attachments.
    TGLSpy::Counts().forcedStatus = c.status;
    TLogCapture log;
    std::unique_ptr<TFramebuffer> target(Device().CreateFramebuffer());
    if (c.multisampled) {
      target->CreateMultisampled(TFramebufferFlags::None, 4, 4);
    } else {
      target->Create(TFramebufferFlags::None, 4, 4);
    }
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << c.message;
    // Cuts the log's own prefix at the first ": ". The message contains that separator too, after
    // "OpenGL init", so searching from the end would cut too much.
    EXPECT_EQ(lines[0].substr(lines[0].find(": ") + 2), c.message);
    EXPECT_TRUE(target->IsValid());  // reported, not returned
    EXPECT_FALSE(target->IsComplete());
  }
}

// A context that makes no four-sample textures (of colour, or of depth for
// a target with depth) gets the single-sample target, said once, complete.
TEST_F(TGraphicsSubSystemGLTest, WithoutFourSampleTexturesAMultisampledTargetHasOneSample) {
  for (const TFramebufferFlags flags : {TFramebufferFlags::None, TFramebufferFlags::Depth}) {
    TGLSpy spy;
    // Makes the context look as if its textures got one sample where four were asked for, which
    // sends CreateMultisampled down its fallback.
    TGLSpy::Counts().forcedSamples = 1;
    TLogCapture log;
    auto target = std::unique_ptr<TFramebufferGL>(static_cast<TFramebufferGL*>(Device().CreateFramebuffer()));
    target->CreateMultisampled(flags, 8, 8);
    const std::vector<std::string> lines = log.Lines();
    // One line even with Depth, where the depth texture would need the same fallback as the colour
    // texture.
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_EQ(lines[0].substr(lines[0].find(": ") + 2),
              "OpenGL init: multisampled framebuffers not supported, using one sample.");
    EXPECT_TRUE(target->IsComplete());
    // A name made as a multisampled texture cannot be bound to GL_TEXTURE_2D, so reading the width
    // 8 through this target proves the fallback really made a plain one.
    glBindTexture(GL_TEXTURE_2D, target->ColourTextureName());
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 8);  // a plain 2-D texture, which a multisampled one is not
    glBindTexture(GL_TEXTURE_2D, 0);
    Device().UnbindTexture(0);
    std::unique_ptr<TTexture> taken(target->TakeTexture());
    EXPECT_NE(taken, nullptr);
  }
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(TGraphicsSubSystemGLTest, MultisampledTargetsResolveByBlit) {
  TLogCapture log;
  std::unique_ptr<TFramebuffer> ms(Device().CreateFramebuffer());
  ms->CreateMultisampled(TFramebufferFlags::Depth, 8, 8);
  std::unique_ptr<TFramebuffer> plain(Device().CreateFramebuffer());
  plain->Create(TFramebufferFlags::None, 8, 8);
  EXPECT_EQ(log.Text(), "");
  EXPECT_TRUE(ms->IsComplete());
  EXPECT_TRUE(plain->IsComplete());
  ms->BindAsTarget();
  Device().SetClearColor(0.25f, 0.5f, 0.75f, 1);
  Device().Clear(true);
  Device().SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  // The quad is 4 of 8 pixels wide, leaving the clear colour in the right half. The resolve can
  // then be checked on both a drawn and a cleared area.
  DrawColour(1, 0, 0, 1, 4, 8, 8, 8);  // the left half red
  ms->BlitTo(plain.get());
  // A blit needs the destination as GL's draw framebuffer, so BlitTo must restore the source
  // afterwards, both in the device's record and in GL itself. Later draws would otherwise land in
  // the wrong target.
  EXPECT_EQ(Device().GetCurrentFramebuffer(), ms.get());
  GLint drawing = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
  EXPECT_EQ(GLuint(drawing), static_cast<TFramebufferGL*>(ms.get())->FramebufferName());
  plain->BindAsTarget();
  std::vector<uint8_t> pixels(8 * 8 * 4);
  plain->ReadAllPixels(pixels.data());
  EXPECT_TRUE(RgbaNear(RgbaAt(pixels, 8, 1, 1), TRgba{255, 0, 0, 255}));
  EXPECT_TRUE(RgbaNear(RgbaAt(pixels, 8, 6, 6), TRgba{64, 128, 191, 255}));
  EXPECT_EQ(ms->TakeTexture(), nullptr);  // cannot be sampled as a plain texture
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(TGraphicsSubSystemGLTest, ATakenTextureOutlivesItsFramebuffer) {
  // Held as a raw pointer because the test deletes it by hand, while the texture taken from it
  // lives on in a unique_ptr.
  auto* target = static_cast<TFramebufferGL*>(Device().CreateFramebuffer());
  target->Create(TFramebufferFlags::Nearest, 4, 4);
  target->BindAsTarget();
  Device().SetClearColor(1, 0.5f, 0, 1);
  Device().Clear(false);
  std::unique_ptr<TTexture> taken(target->TakeTexture());
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->m_width, 4);
  EXPECT_EQ(taken->m_height, 4);
  EXPECT_TRUE(target->IsValid());
  // Taking the texture moves ownership out: the framebuffer stays valid but has no colour texture
  // left, so a second take returns null and its deletion cannot free the texture.
  EXPECT_EQ(target->ColourTextureName(), kNoGLName);
  EXPECT_EQ(target->TakeTexture(), nullptr);
  delete target;
  Device().BindScreen();

  const GLuint name = static_cast<TTextureGL*>(taken.get())->TextureName();
  EXPECT_TRUE(glIsTexture(name));
  std::unique_ptr<TShader> shader = Load("textured.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(16, 16));
  shader->SetVec4("color", 1, 1, 1, 1);
  shader->SetInt("texel", 0);
  taken->Bind(0);
  Device().SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  // Drawing with the texture shows that its contents survived, not just its name: the 0.5 green
  // from the clear reads back as 128.
  DrawQuad(Device(), *shader, {PixelPositions(16, 16), UnitUvs()});
  EXPECT_TRUE(RgbaNear(m_gl.Pixel(9, 9), TRgba{255, 128, 0, 255}));
}

TEST_F(TGraphicsSubSystemGLTest, TexturesTakeTightRowsOfAnyWidth) {
  // Three RGB texels a row (9 bytes): GL's default alignment of 4 would
  // read past each row.
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255,  //
                                    10, 20, 30, 40, 50, 60, 70, 80, 90};
  std::unique_ptr<TShader> shader = Load("textured.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(3, 2));
  shader->SetVec4("color", 1, 1, 1, 1);
  shader->SetInt("texel", 0);
  Device().SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  std::unique_ptr<TFramebuffer> target(Device().CreateFramebuffer());
  // The target has the same 3 x 2 size as the texture and both use nearest filtering, so each
  // texel lands on exactly one pixel and can be compared by index.
  target->Create(TFramebufferFlags::Nearest, 3, 2);
  target->BindAsTarget();
  for (bool whole : {true, false}) {
    std::unique_ptr<TTexture> texture(Device().CreateTexture());
    texture->Create(TTextureFlags::NearestMin | TTextureFlags::NearestMag, 3, 3, 2);
    if (whole) {
      texture->UploadAll(rgb.data());
    } else {
      texture->Upload(0, 0, 3, 1, rgb.data());
      // Row 1 starts at byte 9, so its texels 1 and 2 start at byte 12 and texel 0 at byte 9.
      // Splitting the row shows that offsets inside a level are respected and that parts may
      // arrive out of order.
      texture->Upload(1, 1, 2, 1, rgb.data() + 12);
      texture->Upload(0, 1, 1, 1, rgb.data() + 9);
    }
    texture->Bind(0);
    DrawQuad(Device(), *shader, {PixelPositions(3, 2), UnitUvs()});
    std::vector<uint8_t> pixels(3 * 2 * 4);
    target->ReadAllPixels(pixels.data());
    for (int i = 0; i < 6; ++i) {
      // For i = 4 the pixel is (1, 1) and its bytes are 12 to 14: 40, 50, 60. Alpha is 255 because
      // GL supplies 1 when a texture has no alpha channel.
      EXPECT_TRUE(RgbaNear(RgbaAt(pixels, 3, i % 3, i / 3), TRgba{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 255}))
          << i << (whole ? " whole" : " in parts");
    }
  }
  // The device's ReadPixels gives the same as packed RGB, bottom row first.
  std::vector<uint8_t> packed(3 * 2 * 3, 0xEE);
  // Reads from the target still bound above. The 9-byte rows must be packed without padding:
  // rounded up to GL's default of 4, they would take 12 bytes and shift the second row.
  Device().ReadPixels(0, 0, 3, 2, packed.data());
  EXPECT_EQ(packed, rgb);
  uint8_t corner[3];
  Device().ReadPixels(2, 1, 1, 1, corner);
  EXPECT_EQ(std::vector<uint8_t>(corner, corner + 3), (std::vector<uint8_t>{70, 80, 90}));
}

TEST_F(TGraphicsSubSystemGLTest, FloatTexturesKeepFloats) {
  std::unique_ptr<TTexture> texture(Device().CreateTexture());
  texture->CreateFloat(2, 1);
  // Negative values and values above 1 would be clamped by a normalised format. All eight have
  // exact binary representations, so the comparison can be for equality.
  const float texels[8] = {2.5f, -1.0f, 0.125f, 1000.0f, 0.5f, 0.25f, 0.0f, -0.75f};
  texture->UploadAll(texels);
  float read[8] = {};
  texture->Bind(0);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, read);
  EXPECT_EQ(std::vector<float>(read, read + 8), std::vector<float>(texels, texels + 8));
  const float one[4] = {9, 8, 7, 6};
  texture->Upload(1, 0, 1, 1, one);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, read);
  // Index 4 is the first component of the second texel, which the partial upload replaced; index 0
  // belongs to the first texel and must be unchanged.
  EXPECT_EQ(read[4], 9.0f);
  EXPECT_EQ(read[0], 2.5f);
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(TGraphicsSubSystemGLTest, AddressingAndFilters) {
  std::unique_ptr<TTexture> texture(Device().CreateTexture());
  texture->Create(TTextureFlags::Mipmapped, 4, 8, 8);
  auto parameter = [](GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
  };
  texture->Bind(0);
  EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  // llvmpipe's anisotropic filter has no bound: a mipmapped texture filters
  // trilinearly there, with GL's default of 1.
  GLfloat anisotropy = 0;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
  EXPECT_EQ(anisotropy, 1.0f);
  // True picks the nearest mip level and false blends between two. Filtering within a level stays
  // linear either way.
  texture->SetMipmapFilter(true);
  EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  texture->SetMipmapFilter(false);
  EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  // The temporary vector lives until the end of this statement, so its data is valid for the whole
  // upload.
  texture->UploadAll(std::vector<uint8_t>(8 * 8 * 4, 200).data());
  texture->GenerateMipmaps();
  GLint levelWidth = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levelWidth);
  // Each level halves the one before: 8, 4, then 2 at level 2.
  EXPECT_EQ(levelWidth, 2);

  struct TCase {
    int mode;
    GLint wrap;
  };
  // Modes outside the known set, here 5 and -1, fall back to clamping at the edge instead of
  // raising a GL error.
  for (const TCase c : {TCase{kAddressBorder, GL_CLAMP_TO_BORDER}, TCase{kAddressClamp, GL_CLAMP_TO_EDGE},
                        TCase{kAddressRepeat, GL_REPEAT}, TCase{5, GL_CLAMP_TO_EDGE}, TCase{-1, GL_CLAMP_TO_EDGE}}) {
    texture->SetAddressing(c.mode, 0.25f, 0.5f, 0.75f, 1);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), c.wrap) << c.mode;
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), c.wrap) << c.mode;
  }
  // The loop ended on a clamping mode, so border mode is selected again before its colour is read
  // back.
  texture->SetAddressing(kAddressBorder, 0.25f, 0.5f, 0.75f, 1);
  GLfloat border[4];
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  EXPECT_EQ(std::vector<float>(border, border + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));

  std::unique_ptr<TTexture> nearest(Device().CreateTexture());
  nearest->Create(TTextureFlags::NearestMin, 3, 5, 5);
  // No Bind is needed: Create leaves the new texture bound on unit 0, so the helper now reads this
  // one. NearestMin changes only the minifying filter, and magnifying stays linear.
  EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(TGraphicsSubSystemGLTest, CompressedUploadsReplaceTheWholeLevel) {
  std::unique_ptr<TTexture> texture(Device().CreateTexture());
  texture->Create(TTextureFlags::Compressed, 4, 64, 64);
  texture->Bind(0);
  GLint width = 0, height = 0, format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  EXPECT_EQ(width, 68);  // whole blocks with one to spare
  EXPECT_EQ(GLenum(format), GLenum(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT));

  // DXT5 stores each 4 x 4 block in 16 bytes, one byte per texel: 32 x 32 is 64 blocks, or 1024
  // bytes.
  std::vector<uint8_t> blocks(32 * 32);
  for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = uint8_t(i * 7 + 3);
  // The 16, 16 position does not place the data inside the old level: the level is specified again
  // at 32 x 32. The object's own m_width and m_height keep the 64 it was created with.
  texture->Upload(16, 16, 32, 32, blocks.data());
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 32);
  EXPECT_EQ(texture->m_width, 64);
  EXPECT_EQ(texture->m_height, 64);
  GLint stored = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &stored);
  ASSERT_EQ(stored, 32 * 32);
  std::vector<uint8_t> back(static_cast<size_t>(stored));
  glGetCompressedTexImage(GL_TEXTURE_2D, 0, back.data());
  // The blocks are stored as given, without decoding or compressing again, so any byte pattern
  // must come back unchanged.
  EXPECT_EQ(back, blocks);
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(TGraphicsSubSystemGLTest, ScissorDepthAndCulling) {
  std::unique_ptr<TFramebuffer> target(Device().CreateFramebuffer());
  target->Create(TFramebufferFlags::Depth, 8, 8);
  target->BindAsTarget();
  Device().SetClearColor(0, 0, 0, 1);
  Device().Clear(true);
  Device().EnableScissor(0, 0, 8, 4);  // the bottom half
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  Device().SetClearColor(1, 0, 0, 1);
  // The scissor limits clears as well as draws: rows 0 to 3 turn red, and row 7 keeps the black
  // from the clear before it.
  Device().Clear(false);
  Device().DisableScissor();
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  std::vector<uint8_t> pixels(8 * 8 * 4);
  target->ReadAllPixels(pixels.data());
  EXPECT_TRUE(RgbaNear(RgbaAt(pixels, 8, 0, 0), TRgba{255, 0, 0, 255}));
  EXPECT_TRUE(RgbaNear(RgbaAt(pixels, 8, 0, 7), TRgba{0, 0, 0, 255}));

  // Depth written at 0.5 survives Clear(false): a later draw at 0.7 fails the test.
  std::unique_ptr<TShader> shader = Load("color.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(8, 8));
  Device().SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  Device().SetDepthTest(true);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  shader->SetFloat("depth", 0.0f);  // window depth 0.5
  shader->SetVec4("color", 0, 1, 0, 1);
  DrawQuad(Device(), *shader, {PixelPositions(8, 8)});
  Device().SetClearColor(0, 0, 1, 1);
  // Paints the colour blue but leaves the depth of 0.5 in place. The quad at 0.7 is then farther
  // away and rejected, so blue remains.
  Device().Clear(false);
  shader->SetFloat("depth", 0.4f);  // window depth 0.7
  shader->SetVec4("color", 1, 1, 1, 1);
  DrawQuad(Device(), *shader, {PixelPositions(8, 8)});
  target->ReadAllPixels(pixels.data());
  EXPECT_TRUE(RgbaNear(RgbaAt(pixels, 8, 4, 4), TRgba{0, 0, 255, 255}));
  // Clearing depth as well removes the 0.5, so the same quad at 0.7 now passes and the pixel turns
  // white.
  Device().Clear(true);
  DrawQuad(Device(), *shader, {PixelPositions(8, 8)});
  target->ReadAllPixels(pixels.data());
  EXPECT_TRUE(RgbaNear(RgbaAt(pixels, 8, 4, 4), TRgba{255, 255, 255, 255}));
  Device().SetDepthTest(false);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

  Device().SetCulling(true);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  // Clockwise triangles count as front faces here, the reverse of GL's default. Geometry wound the
  // other way is culled while culling is on.
  EXPECT_EQ(front, GL_CW);
  Device().SetCulling(false);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

  Device().SetViewport(1, 2, 3, 4);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 3, 4}));
  Device().SetSurfaceSize(10, 12, true);
  EXPECT_EQ(Device().m_width, 10);
  EXPECT_EQ(Device().m_height, 12);
}

}  // namespace
