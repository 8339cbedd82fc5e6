// The renderer on OpenGL (llvmpipe): frames composed into the letterboxed
// viewport with the clear colour in the bars, premultiplied alpha, pictures
// the right way up, screenshots, YUV frames of any width converted to their
// colours, scaled pictures, and the window mode.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"

namespace {

// Each test draws through a TRenderer into an offscreen-sized window and reads the pixels back,
// either from the window with Screen or from a converted video target. Drawing uses a 40 x 40
// space that is scaled by 1.5 into the viewport, so a drawn point (x, y) appears at window (10 +
// 1.5x, 1.5y). Window pixels may be read only after EndFrame, which composes the frame into the
// window. Textures and video frames made by a test are destroyed by it while the renderer still
// exists.
constexpr int kSurfaceWidth = kLetterboxWidth;
constexpr int kSurfaceHeight = kLetterboxHeight;

class TRendererGLTest : public ::testing::Test {
 protected:
  // A failed assertion here makes GoogleTest skip the test body but still call TearDown, so
  // renderer can be null there.
  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    bool ok = false;
    renderer = MakeLetterboxRenderer(viewport, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(viewport, TRect(10, 0, 60, 60));
  }
  void TearDown() override { DropWindowRenderer(renderer); }
  // A pixel of the window, counted from the top.
  TRgba Screen(int x, int y) { return gl.Pixel(x, kSurfaceHeight - 1 - y); }

  // Declared before renderer, so the GL context is created first and destroyed last.
  TGLHarness gl{kSurfaceWidth, kSurfaceHeight};
  std::unique_ptr<TRenderer> renderer;
  TRect viewport;
  TMatrix3 identity;
};

}  // namespace

TEST_F(TRendererGLTest, AFrameIsComposedIntoTheViewport) {
  renderer->SetClearColor(0x00FF00);
  renderer->BeginFrame(true, 0);
  // Colours keep red in the low byte: 0x0000FF is read back as (255, 0, 0), and 0x00FFFF further
  // down as yellow.
  renderer->FillRect(TRect(0, 0, 40, 40), 0x0000FF, 1.0f);
  renderer->EndFrame(TEndFrame::ApplyPasses);
  EXPECT_TRUE(RgbaNear(Screen(40, 30), TRgba{255, 0, 0, 255}));
  // (10, 0) and (69, 59) are the first and last pixels of the viewport, so an offset or scale that
  // is wrong by one pixel shows here.
  EXPECT_TRUE(RgbaNear(Screen(10, 0), TRgba{255, 0, 0, 255}));
  EXPECT_TRUE(RgbaNear(Screen(69, 59), TRgba{255, 0, 0, 255}));
  const TRgba bar = Screen(5, 30);
  EXPECT_EQ((std::vector<int>{bar.r, bar.g, bar.b}), (std::vector<int>{0, 255, 0})) << "the clear colour";
  EXPECT_EQ(Screen(75, 30).g, 255);

  // Half alpha over a black clear: premultiplied twice over, 64.
  renderer->SetClearColor(0);
  renderer->BeginFrame(true, 0);
  renderer->FillRect(TRect(0, 0, 40, 40), 0x0000FF, 0.5f);
  renderer->EndFrame(TEndFrame::ApplyPasses);
  // The expected alpha is taken from the pixel itself, so this compares the colour channels alone:
  // 255 * 0.5 * 0.5 is about 64.
  EXPECT_TRUE(RgbaNear(Screen(40, 30), TRgba{64, 0, 0, Screen(40, 30).a}, 1)) << Screen(40, 30);

  // Without the passes the window is not cleared.
  gl.Device().BindScreen();
  // Paints the whole window blue behind the renderer's back. The bar at x 5 keeps that blue if the
  // frame does not clear the window, while the viewport turns yellow.
  gl.Device().SetClearColor(0, 0, 1, 1);
  gl.Device().Clear(false);
  renderer->BeginFrame(true, 0);
  renderer->FillRect(TRect(0, 0, 40, 40), 0x00FFFF, 1.0f);
  renderer->EndFrame(TEndFrame::None);
  EXPECT_TRUE(RgbaNear(Screen(5, 30), TRgba{0, 0, 255, 255}));
  EXPECT_TRUE(RgbaNear(Screen(40, 30), TRgba{255, 255, 0, 255}));
}

// Fills draw with the textured shader over a white texel: exactly their
// colour, and a fill between a batch's sprites leaves the batch its own
// texture and colour.
TEST_F(TRendererGLTest, FillsAreTheirColourAndLeaveABatchItsTextureAndColour) {
  const std::vector<uint8_t> pixels = SolidRgba(4, 4, 200, 100, 50, 255);
  TRenderTexture* texture = nullptr;
  // The 16 is the length of a row in bytes, 4 pixels of 4 bytes each.
  ASSERT_TRUE(renderer->CreateTextureFromPixels(texture, pixels.data(), 4, 4, 4, 16, false));
  // All four bytes are 255, so the half alpha comes from the 0.5f argument of the two draws.
  const uint8_t half[4] = {255, 255, 255, 255};
  renderer->SetClearColor(0);
  renderer->BeginFrame(true, 0);
  renderer->BeginBatch();
  renderer->DrawTexture(texture, identity, TRect(0, 0, 4, 4), TRectF(0, 0, 20, 20), 0.5f, half, nullptr,
                        TDrawFlags::None);
  // Lands between two sprites of the same batch. If the fill left its white texel or its colour
  // bound, the second sprite, sampled at y 40, would come out wrong while the first, at y 10,
  // stayed right.
  renderer->FillRect(TRect(20, 20, 20, 20), 0x336699, 1.0f);
  renderer->DrawTexture(texture, identity, TRect(0, 0, 4, 4), TRectF(0, 20, 20, 20), 0.5f, half, nullptr,
                        TDrawFlags::None);
  renderer->EndBatch();
  renderer->EndFrame(TEndFrame::ApplyPasses);
  // The render size is 40 x 40 in a 60 x 60 viewport from x 10.
  EXPECT_TRUE(RgbaNear(Screen(10 + 45, 45), TRgba{0x99, 0x66, 0x33, 255}, 1)) << Screen(10 + 45, 45);
  // The sprites at half alpha: premultiplied, then composed over black (a quarter).
  for (const int y : {10, 40}) {
    // A quarter of (200, 100, 50) is (50, 25, 12.5), the last rounded to 13.
    EXPECT_TRUE(RgbaNear(Screen(10 + 10, y), TRgba{50, 25, 13, Screen(10 + 10, y).a}, 1)) << y << Screen(10 + 10, y);
  }
  renderer->DestroyTexture(texture);
}

TEST_F(TRendererGLTest, PicturesAndScreenshotsAreTheRightWayUp) {
  // Top half red, bottom half blue.
  std::vector<uint8_t> pixels = SolidRgba(8, 8, 255, 0, 0, 255);
  // Starts at byte 128, after 4 rows of 8 pixels of 4 bytes, and swaps red for blue in the lower
  // half.
  for (size_t i = 8 * 4 * 4; i < pixels.size(); i += 4) pixels[i] = 0, pixels[i + 2] = 255;
  TRenderTexture* texture = nullptr;
  ASSERT_TRUE(renderer->CreateTextureFromPixels(texture, pixels.data(), 8, 8, 4, 32, false));
  renderer->BeginFrame(true, 0);
  renderer->DrawTexture(texture, identity, TRect(0, 0, 8, 8), TRectF(0, 0, 40, 40), 1.0f, nullptr, nullptr,
                        TDrawFlags::None);
  renderer->EndFrame(TEndFrame::ApplyPasses);
  EXPECT_TRUE(RgbaNear(Screen(40, 5), TRgba{255, 0, 0, 255})) << Screen(40, 5);
  EXPECT_TRUE(RgbaNear(Screen(40, 55), TRgba{0, 0, 255, 255})) << Screen(40, 55);

  int w = 0, h = 0;
  const uint8_t* shot = renderer->ReadScreen(w, h, true);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(w, 60);
  EXPECT_EQ(shot[2], 255) << "the bottom row (blue) first";
  // The screenshot has 3 bytes a pixel in red, green, blue order, so row 59 of a 60 pixel wide
  // image starts at byte 59 * 60 * 3.
  EXPECT_EQ(shot[(59 * 60) * 3], 255) << "the top row (red) last";
  renderer->DestroyTexture(texture);
}

TEST_F(TRendererGLTest, YuvFramesOfAnyWidthBecomeTheirColours) {
  // Width 10 gives luma rows of 10 bytes and chroma rows of 5, neither a multiple of the 4 byte
  // row alignment that OpenGL assumes by default; width 16 gives 16 and 8, which are.
  for (const int width : {16, 10}) {
    const int height = 4;
    const int chromaWidth = width / 2;
    // One block holds the luma plane, then U, then V, each chroma plane a quarter of the luma
    // size. For width 10 that is 40 + 10 + 10 bytes, with U at 40 and V at 50.
    std::vector<uint8_t> yuv(size_t(width * height + 2 * (width * height / 4)), 0);
    // The three ramps give neighbouring samples different values, so a shifted row or swapped
    // plane shows up. They stay within a byte at width 16: luma reaches 223, U reaches 240 and V
    // falls to 50.
    auto lumaAt = [&](int x, int y) { return uint8_t(16 + 12 * x + 9 * y); };
    auto uAt = [&](int x, int y) { return uint8_t(90 + 17 * x + 31 * y); };
    auto vAt = [&](int x, int y) { return uint8_t(170 - 13 * x - 29 * y); };
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) yuv[size_t(y * width + x)] = lumaAt(x, y);
    }
    const size_t u0 = size_t(width * height);
    const size_t v0 = u0 + size_t(width * height / 4);
    for (int y = 0; y < height / 2; ++y) {
      for (int x = 0; x < chromaWidth; ++x) {
        yuv[u0 + size_t(y * chromaWidth + x)] = uAt(x, y);
        yuv[v0 + size_t(y * chromaWidth + x)] = vAt(x, y);
      }
    }
    TVideoFrame* frame = renderer->CreateVideoFrame(width, height, true);
    renderer->ConvertVideoFrame(frame, yuv.data());
    // ReadRgba reads the bound target, so the frame's own target has to be bound before the pixels
    // are fetched.
    frame->target->BindAsTarget();
    const std::vector<uint8_t> rgba = gl.ReadRgba(0, 0, width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const float Y = lumaAt(x, y) / 255.0f;
        // Halving x and y gives each 2 x 2 block of pixels one chroma sample, and subtracting 0.5
        // centres it on zero.
        const float U = uAt(x / 2, y / 2) / 255.0f - 0.5f;
        const float V = vAt(x / 2, y / 2) / 255.0f - 0.5f;
        // Clamps before the cast to a byte, since the formula leaves the range 0 to 1. Pixel (0,
        // 0) has Y 16, U 90 and V 170: red becomes 63, while green and blue come out negative and
        // are held at 0.
        auto byte = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
        const TRgba want{uint8_t(byte((Y + 1.403f * V - 0.06641f) * 1.071134f)),
                         uint8_t(byte((Y - 0.344f * U - 0.714f * V - 0.05859f) * 1.062236f)),
                         uint8_t(byte((Y + 1.770f * U - 0.06641f) * 1.071134f)), 255};
        // The converted target's first row (GL's bottom) is the video's top.
        EXPECT_TRUE(RgbaNear(RgbaAt(rgba, width, x, y), want, 2)) << "width " << width << " at " << x << "," << y;
      }
    }
    renderer->DestroyVideoFrame(frame);
  }
}

TEST_F(TRendererGLTest, ScaledPicturesAreUpscaledOnTheDevice) {
  const std::vector<uint8_t> pixels = SolidRgba(10, 6, 40, 160, 220, 255);
  TRenderTexture* texture = nullptr;
  ASSERT_TRUE(renderer->QueueScaledTexture(texture, pixels.data(), 10, 6, 4, 40, 1.5f));
  renderer->BeginFrame(true, 0);
  ASSERT_EQ(texture->GetTiles().size(), 1u);
  // The tile names its page by index into the shared page list. The page is looked up after
  // BeginFrame because the picture was merely queued before it, and its size must be 1.5 times 10
  // x 6.
  const TTexturePage& page = *GetTexturePageList()[size_t(texture->GetTiles()[0]->pageIndex)];
  EXPECT_EQ(page.texture->width, 15);
  EXPECT_EQ(page.texture->height, 9);
  renderer->DrawTexture(texture, identity, TRect(0, 0, 15, 9), TRectF(0, 0, 40, 40), 1.0f, nullptr, nullptr,
                        TDrawFlags::None);
  renderer->EndFrame(TEndFrame::ApplyPasses);
  // The picture has one colour, so the upscaling filter may blend neighbours without changing the
  // expected value.
  EXPECT_TRUE(RgbaNear(Screen(40, 30), TRgba{40, 160, 220, 255}, 2)) << Screen(40, 30);
  renderer->DestroyTexture(texture);
}

TEST_F(TRendererGLTest, ToggleFullscreenTwiceReturnsToTheWindowSize) {
  renderer->ToggleFullscreen();
  renderer->ToggleFullscreen();
  int w = 0, h = 0;
  // Asks SDL directly, so the check does not depend on the size the renderer itself reports.
  SDL_GetWindowSize(g_window, &w, &h);
  EXPECT_EQ(w, kSurfaceWidth);
  EXPECT_EQ(h, kSurfaceHeight);
  EXPECT_FALSE(renderer->IsFullscreen());
  EXPECT_TRUE(renderer->SetWindowSize(50, 40));
  SDL_GetWindowSize(g_window, &w, &h);
  EXPECT_EQ(w, 50);
  EXPECT_EQ(renderer->GetWindowSize(), TPoint(50, 40));
}
