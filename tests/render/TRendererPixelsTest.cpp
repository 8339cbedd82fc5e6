// Screenshots, video frames and scaled pictures on the recording device:
// the keep flag's rules, what the screen read returns and where, a kept
// screenshot that survives a new viewport, video rectangles and their
// planes, and vector pictures upscaled onto pages of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeScreenPicture.h"
#include "support/RendererTestSupport.h"

namespace {

// The fixture's member is built before the test body runs and destroyed after it, so the fake
// pictures outlive the renderer that a test creates as a local.
class TRendererPixelsTest : public ::testing::Test {
 protected:
  TFakePictures pictures;
};

// Fills the recording screen: each pixel's red is its column, green its row
// counted from the bottom.
void PaintScreen(TGraphicsSubSystemRecording& device) {
  std::vector<uint8_t>& screen = device.ScreenPixels();
  for (int y = 0; y < device.m_height; ++y) {
    for (int x = 0; x < device.m_width; ++x) {
      // Four bytes per pixel, row 0 at the bottom: on a screen 40 wide, column 3 of row 2 starts
      // at byte (2 * 40 + 3) * 4 = 332. The casts below wrap at 256, so a colour names its
      // position uniquely only on screens up to 256 pixels a side.
      uint8_t* p = &screen[(size_t(y) * size_t(device.m_width) + size_t(x)) * 4];
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7, p[3] = 255;
    }
  }
}

// Gathers the edges in the order the expected lists use, so that one EXPECT_EQ compares all four
// and prints them on a mismatch. The comparison is exact, which suits whole-pixel edges.
std::vector<float> Rect(const TVideoFrame& f) { return {f.left, f.top, f.right, f.bottom}; }

}  // namespace

// A 2:1 picture in a 40 x 30 window takes the full width and 20 rows, leaving 5 rows above and 5
// below. Since green holds the row number, the values read back show which part of the window was
// copied and in which direction.
TEST_F(TRendererPixelsTest, ScreenReadsTheViewportBottomRowFirst) {
  TRecordingRenderer r(TRecordingOptions(), TPoint(40, 30), TPoint(20, 10));  // viewport (0, 5, 40, 20)
  ASSERT_EQ(r.Viewport(), TRect(0, 5, 40, 20));
  PaintScreen(r.Device());
  r->BeginFrame(false, 0);  // a framebuffer bound: the read still takes the window
  int w = 0, h = 0;
  const uint8_t* pixels = r->ReadScreen(w, h, true);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[1], 5) << "the viewport's bottom row comes first";
  // The last pixel of the last row read, at three bytes per pixel: green is window row 5 + 19 =
  // 24, and red is column 39.
  EXPECT_EQ(pixels[(19 * 40 + 39) * 3 + 1], 24);
  EXPECT_EQ(pixels[(19 * 40 + 39) * 3], 39);
  EXPECT_EQ(r.Device().State().target, r->GetRenderTarget()) << "the frame's target is bound again";
  r->Present();
}

TEST_F(TRendererPixelsTest, AKeptScreenshotIsReplacedOnlyOnRequest) {
  TRecordingRenderer r(TRecordingOptions(), TPoint(8, 4), TPoint(8, 4));
  auto* picture = static_cast<TFakeScreenPicture*>(r->GetScreenshotPicture());
  ASSERT_NE(picture, nullptr);
  PaintScreen(r.Device());
  r->TakeScreenshot(false);
  ASSERT_NE(picture->m_pixels, nullptr);
  EXPECT_EQ(picture->m_width, 8);
  EXPECT_FALSE(r->IsScreenshotKept());
  r->TakeScreenshot(true);
  EXPECT_TRUE(r->IsScreenshotKept());
  const uint8_t* kept = picture->m_pixels;
  ASSERT_NE(kept, nullptr);
  // Counting unloads reveals a replacement even when the new pixels sit at the same address as the
  // old ones.
  const int unloads = picture->m_unloads;
  r->TakeScreenshot(false);
  r->FreeScreenshot(false);
  EXPECT_EQ(picture->m_unloads, unloads) << "neither an automatic screenshot nor a plain free touch a kept one";
  EXPECT_EQ(picture->m_pixels, kept);
  r->TakeScreenshot(true);
  EXPECT_GT(picture->m_unloads, unloads) << "a new kept screenshot replaces it";
  r->FreeScreenshot(true);
  EXPECT_EQ(picture->m_pixels, nullptr);
  EXPECT_FALSE(r->IsScreenshotKept());
  // Unloading leaves the block allocated.
  int w = 0, h = 0;
  EXPECT_NE(r->ReadScreen(w, h, true), nullptr);
}

TEST_F(TRendererPixelsTest, AKeptScreenshotSurvivesANewViewport) {
  TRecordingRenderer r(TRecordingOptions(), TPoint(8, 4), TPoint(8, 4));
  auto* picture = static_cast<TFakeScreenPicture*>(r->GetScreenshotPicture());
  PaintScreen(r.Device());
  r->TakeScreenshot(true);
  // The bytes are copied out, 8 * 4 pixels of 3 bytes, because the picture's pixel pointer may
  // change with the new viewport and could not serve as a reference afterwards.
  const std::vector<uint8_t> before(picture->m_pixels, picture->m_pixels + 8 * 4 * 3);
  TPoint render(8, 4);
  TRect viewport;
  r->SetupViewport(TPoint(16, 8), render, viewport);  // the blocks are made anew
  // The picture has let go of the renderer's block, and the pixels checked next come from storage
  // that does not depend on it.
  EXPECT_EQ(picture->m_block, nullptr);
  ASSERT_NE(picture->m_pixels, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(picture->m_pixels, picture->m_pixels + 8 * 4 * 3), before);

  // A caller's picture gets pixels of its own at once.
  TFakeScreenPicture own;
  EXPECT_TRUE(r->ScreenshotToPicture(own));
  EXPECT_EQ(own.m_block, nullptr);
  EXPECT_EQ(own.m_width, 16);
  EXPECT_EQ(own.m_copy.size(), size_t(16) * 8 * 3);
}

// With fit set, the smaller of the two axis ratios scales the frame, and the spare space is split
// evenly. For 640 x 480 in 1280 x 720 that is min(2, 1.5) = 1.5, giving 960 x 720 with its left
// edge at (1280 - 960) / 2 = 160. Without fit the frame keeps its own size and is only centred.
TEST_F(TRendererPixelsTest, VideoFramesFitTheRenderArea) {
  TRecordingRenderer r(TRecordingOptions(), TPoint(1280, 720), TPoint(1280, 720));
  struct TCase {
    int w, h;
    bool fit;
    std::vector<float> rect;
  };
  const TCase cases[] = {
      {640, 480, true, {160, 0, 1120, 720}},
      {1280, 544, true, {0, 88, 1280, 632}},
      {640, 360, true, {0, 0, 1280, 720}},
      {640, 360, false, {320, 180, 960, 540}},
  };
  for (const TCase& c : cases) {
    TVideoFrame* frame = r->CreateVideoFrame(c.w, c.h, c.fit);
    EXPECT_EQ(Rect(*frame), c.rect) << c.w << "x" << c.h;
    EXPECT_EQ(frame->maxU, 1.0f);
    r->DestroyVideoFrame(frame);
  }
}

TEST_F(TRendererPixelsTest, VideoFramesDrawWhereTheyAreTold) {
  TRecordingRenderer r(TRecordingOptions(), TPoint(1280, 720), TPoint(1280, 720));
  r->BeginFrame(false, 0);
  TVideoFrame* frame = r->CreateVideoFrame(640, 360, false);
  EXPECT_EQ(r.Device().Draws().size(), 0u);
  const size_t before = r.Device().Draws().size();
  r->DrawVideoFrame(frame, nullptr, -1, 0, -2, 0, 0xFFFFFFFF);
  EXPECT_EQ(r.Device().Draws().size(), before) << "a frame without a source draws nothing";
  const std::vector<uint8_t> rgb(size_t(640) * 360 * 3, 128);
  struct TCase {
    float x, y, w, h;
    std::vector<float> corners;  // left, top, right, bottom
  };
  // The first draw stores the fit rectangle; later ones at -1 / -2 use it.
  const TCase cases[] = {
      {-1, 0, -2, 0, {320, 180, 960, 540}},
      {-1, 0, -2, 0, {0, 0, 1280, 720}},
      {-1, 0, -1, 0, {0, 0, 640, 360}},
      {10, 20, 100, 50, {10, 20, 110, 70}},
  };
  for (const TCase& c : cases) {
    const size_t from = r.Device().Draws().size();
    r->DrawVideoFrame(frame, rgb.data(), c.x, c.y, c.w, c.h, 0x80FFFFFF);
    const std::vector<TRecordedDraw> d = DrawsSince(r.Device(), from);
    ASSERT_EQ(d.size(), 1u);
    const std::vector<float> v = VertexFloats(d[0]);
    // Vertices are four floats apart, so v[0] and v[8] begin the first and third vertex, which are
    // opposite corners of the quad.
    EXPECT_EQ((std::vector<float>{v[0], v[1], v[8], v[9]}), c.corners);
    const std::vector<float> colour = UniformOf(d[0], "color");
    // Alpha 0x80 is 128 / 255 = 0.502. Red was passed as 0xFF yet comes out equal to alpha, so the
    // colour is premultiplied.
    EXPECT_NEAR(colour[0], 0.502, 0.001);
    EXPECT_NEAR(colour[3], 0.502, 0.001);
  }
  const auto* texture = static_cast<const TRecordingTexture*>(frame->rgbTexture);
  EXPECT_EQ(texture->Pixels()[3], 255) << "RGB widened to opaque RGBA";
  r->DestroyVideoFrame(frame);
  r->DestroyVideoFrame(nullptr);
  r->Present();
}

TEST_F(TRendererPixelsTest, YuvPlanesArePaddedRowByRow) {
  TRecordingRenderer r(TRecordingOptions(), TPoint(64, 48), TPoint(64, 48));
  // 10 x 4: Y rows of 10 samples, U and V rows of 5.
  std::vector<uint8_t> yuv(10 * 4 + 2 * 10, 0);
  // Each plane gets its own range of values (0 to 39, 100 to 109, 200 to 209), so a sample taken
  // from the wrong plane or row shows up by its value.
  for (int i = 0; i < 40; ++i) yuv[size_t(i)] = uint8_t(i);
  for (int i = 0; i < 10; ++i) yuv[size_t(40 + i)] = uint8_t(100 + i);
  for (int i = 0; i < 10; ++i) yuv[size_t(50 + i)] = uint8_t(200 + i);
  TVideoFrame* frame = r->CreateVideoFrame(10, 4, true);
  r->ConvertVideoFrame(frame, yuv.data());
  const auto* y = static_cast<const TRecordingTexture*>(frame->planeY);
  const auto* v = static_cast<const TRecordingTexture*>(frame->planeV);
  // Each RGBA texel carries four samples, so a row of 10 needs 3 texels, or 12 bytes, and the
  // second row begins at byte 12. A V row of 5 needs 2 texels, so its second row begins at byte 8
  // with 200 + 5 = 205.
  ASSERT_EQ(y->m_width, 3);
  ASSERT_EQ(y->Pixels().size(), size_t(3) * 4 * 4);
  EXPECT_EQ(y->Pixels()[12], 10) << "the second row starts after two padding samples";
  EXPECT_EQ(y->Pixels()[10], 0);
  ASSERT_EQ(v->m_width, 2);
  ASSERT_EQ(v->Pixels().size(), size_t(2) * 2 * 4);
  EXPECT_EQ(v->Pixels()[8], 205) << "the V plane's second row";
  EXPECT_EQ(v->Pixels()[5], 0) << "never read past the plane";
  const TRecordedDraw& draw = r.Device().Draws().back();
  EXPECT_EQ(draw.state.target, frame->target);
  // The chroma size is given in samples, 5 x 2, not in the 2 x 2 texels that hold them.
  EXPECT_EQ(UniformOf(draw, "uvSize"), (std::vector<float>{5, 2}));
  EXPECT_EQ(r.Device().State().target, nullptr) << "the window is bound again";
  r->DestroyVideoFrame(frame);
}

TEST_F(TRendererPixelsTest, ScaledPicturesBecomePagesOfTheirScaledSize) {
  TRecordingOptions options;
  options.maxTextureSize = 256;
  TRecordingRenderer r(options, TPoint(64, 48), TPoint(64, 48));
  const std::vector<uint8_t> pixels = SolidRgba(100, 50, 10, 20, 30, 255);
  struct TCase {
    float scale;
    int w, h;
  };
  // Sizes are truncated, then held between 1 and the device's limit: 50 * 0.333 = 16.65 gives 16,
  // and scale 0 gives 1 x 1. Each axis is clamped separately, so scale 1000 ends as 256 x 256 and
  // loses the 2:1 shape.
  const TCase cases[] = {{1.5f, 150, 75}, {0.333f, 33, 16}, {0.0f, 1, 1}, {1000.0f, 256, 256}};
  std::vector<TRenderTexture*> textures;
  for (const TCase& c : cases) {
    TRenderTexture* texture = nullptr;
    EXPECT_TRUE(r->QueueScaledTexture(texture, pixels.data(), 100, 50, 4, 400, c.scale));
    EXPECT_TRUE(texture->GetTiles().empty()) << "no tile before the next frame";
    textures.push_back(texture);
  }
  TRenderTexture* dropped = nullptr;
  r->QueueScaledTexture(dropped, pixels.data(), 100, 50, 4, 400, 2.0f);
  r->DestroyTexture(dropped);
  EXPECT_EQ(r->GetPendingScaledTextures().size(), 4u) << "a destroyed texture leaves the queue";
  TRenderTexture* empty = nullptr;
  // The call still succeeds and hands back a texture to be destroyed like the others.
  EXPECT_TRUE(r->QueueScaledTexture(empty, nullptr, 100, 50, 4, 400, 2.0f));
  EXPECT_EQ(r->GetPendingScaledTextures().size(), 4u) << "nothing queued without pixels";

  r->BeginFrame(false, 0);
  EXPECT_TRUE(r->GetPendingScaledTextures().empty());
  // BeginFrame works through the queue itself, so the frame's target and the usual blending have
  // to be in place again before the caller draws.
  EXPECT_EQ(r.Device().State().target, r->GetRenderTarget());
  EXPECT_EQ(r.Device().State().blend.dst, kBlendInvSrcAlpha);
  for (size_t i = 0; i < textures.size(); ++i) {
    ASSERT_EQ(textures[i]->GetTiles().size(), 1u) << i;
    const TRenderTile& tile = *textures[i]->GetTiles()[0];
    const TTexturePage& page = *GetTexturePageList()[size_t(tile.pageIndex)];
    EXPECT_EQ(page.texture->width, cases[i].w) << cases[i].scale;
    EXPECT_EQ(page.texture->height, cases[i].h) << cases[i].scale;
    // The single tile spans the page's full width, and the texture now reports the scaled width
    // instead of the 100 pixels of its source.
    EXPECT_EQ(tile.srcX1, cases[i].w);
    EXPECT_EQ(textures[i]->GetWidth(), cases[i].w);
    r->DestroyTexture(textures[i]);
  }
  r->DestroyTexture(empty);
  r->Present();
}
