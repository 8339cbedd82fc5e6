// Movies drawn by the renderer on OpenGL (llvmpipe): full-screen frames
// painted and presented by the player, pictures drawn into the caller's
// frame at a rectangle, I420 planes converted on the GPU and RGB24 uploaded,
// the blend modes, and a picture size that changes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "render/TRenderer.h"
#include "sound/MovieTestSupport.h"
#include "support/GLHarness.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

class TMovieDrawingTest : public TMovieTest {
 protected:
  void SetUp() override {
    TMovieTest::SetUp();
    ASSERT_TRUE(m_gl.Ready()) << m_gl.Error();
    TRendererOptions options;
    options.ownsDevice = false;
    options.windowSize = TPoint(kWidth, kHeight);
    m_renderer = std::make_unique<TRenderer>(options);
    g_renderer = m_renderer.get();
    TPoint render(kWidth, kHeight);
    TRect viewport;
    ASSERT_TRUE(m_renderer->Init(TPoint(kWidth, kHeight), render, viewport));
    // The I420 conversion's program is made with the first frame: made
    // here, its compilation does not hold up the first picture of a test.
    const std::vector<uint8_t> yuv(16 * 16 * 3 / 2, 128);
    TVideoFrame* frame = m_renderer->CreateVideoFrame(16, 16, true);
    m_renderer->ConvertVideoFrame(frame, yuv.data());
    m_renderer->DestroyVideoFrame(frame);
  }
  void TearDown() override {
    m_renderer.reset();
    g_renderer = nullptr;
    TMovieTest::TearDown();
  }

  // A pixel of the bound target, counted from the top.
  TRgba TargetPixel(int x, int y) { return m_gl.Pixel(x, kHeight - 1 - y); }

  static TFixtureMovie Coloured(const char* container, const char* encoder, AVPixelFormat format, TFixtureColor color,
                                double seconds) {
    TFixtureMovie movie;
    movie.container = container;
    movie.video.encoder = encoder;
    movie.video.format = format;
    movie.video.color = color;
    movie.video.seconds = seconds;
    TFixtureAudio audio;
    audio.seconds = seconds;
    movie.audio.push_back(audio);
    return movie;
  }

  TGLHarness m_gl{kWidth, kHeight};
  std::unique_ptr<TRenderer> m_renderer;
};

bool Near(const TRgba& got, TFixtureColor want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// A 4:2:0 movie goes up as I420 planes and is converted by "yuv.bin"; the
// full-screen player paints and presents one frame per picture it shows.
TEST_F(TMovieDrawingTest, FullScreenMoviePresentsEveryPictureInItsColour) {
  PlayWithoutWaiting();
  const TFixtureColor color{60, 100, 40};
  const WString path = Write("full.mp4", Coloured("mp4", "libx264", AV_PIX_FMT_YUV420P, color, 2.0));
  TMoviePlayer player;
  int pictures = 0;
  std::vector<TRgba> centre;
  player.m_pictureCallback = [&] {
    ++pictures;
    centre.push_back(TargetPixel(kWidth / 2, kHeight / 2));
  };
  OpenPlain(player, path);
  PlayToEnd(player);
  // A loaded machine drops pictures that are already late.
  EXPECT_GE(pictures, 30);
  EXPECT_LE(pictures, 51);
  ASSERT_FALSE(centre.empty());
  for (size_t i = 0; i < centre.size(); ++i) EXPECT_TRUE(Near(centre[i], color, 10)) << i << ": " << centre[i];
  EXPECT_EQ(TGLHarness::TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A 4:4:4 movie goes up as RGB24, drawn into the caller's frame at the
// rectangle it asks for.
TEST_F(TMovieDrawingTest, DrawFrameDrawsIntoTheCallersRectangle) {
  const TFixtureColor color{200, 40, 90};
  const WString path = Write("rect.mkv", Coloured("matroska", "mjpeg", AV_PIX_FMT_YUVJ444P, color, 1.0));
  TMoviePlayer player;
  int pictures = 0;
  player.m_pictureCallback = [&] { ++pictures; };
  OpenPlain(player, path);
  TRgba inside, outside;
  const uint32_t start = SDL_GetTicks();
  while (pictures < 3 && SDL_GetTicks() - start < 5000) {
    TMutexLocker lock(g_renderLock);
    m_renderer->SetClearColor(0);
    m_renderer->BeginFrame(true, 0);
    ASSERT_TRUE(player.DrawFrame(40, 20, 100, 50));
    inside = TargetPixel(90, 45);
    outside = TargetPixel(200, 150);
    m_renderer->EndFrame(TEndFrame::None);
  }
  ASSERT_GE(pictures, 3);
  EXPECT_TRUE(Near(inside, color, 10)) << inside;
  EXPECT_TRUE(Near(outside, TFixtureColor{0, 0, 0}, 1)) << outside;
  player.Close();
}

// Blend 1 adds the picture to what the frame holds, 2 adds it and the frame
// multiplied by it.
TEST_F(TMovieDrawingTest, BlendModesCombineWithTheFrame) {
  const TFixtureColor color{60, 100, 40};
  const WString path = Write("blend.mkv", Coloured("matroska", "mjpeg", AV_PIX_FMT_YUVJ444P, color, 1.0));
  struct Case {
    int blend;
    TFixtureColor expected;  // over a (100, 100, 100) background
  } cases[] = {
      {kMovieBlendCopy, {60, 100, 40}},
      {kMovieBlendAdd, {160, 200, 140}},
      {kMovieBlendMultiply, {60 + 100 * 60 / 255, 100 + 100 * 100 / 255, 40 + 100 * 40 / 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    TMoviePlayer player;
    int pictures = 0;
    player.m_pictureCallback = [&] { ++pictures; };
    OpenPlain(player, path);
    player.SetBlend(c.blend);
    EXPECT_EQ(player.GetBlend(), c.blend != 0);
    TRgba got;
    const uint32_t start = SDL_GetTicks();
    while (pictures < 2 && SDL_GetTicks() - start < 5000) {
      TMutexLocker lock(g_renderLock);
      m_renderer->BeginFrame(true, 0);
      m_renderer->FillRect(TRect(0, 0, kWidth, kHeight), 0x646464, 1.0f);
      ASSERT_TRUE(player.DrawFrame(0, 0, kWidth, kHeight));
      got = TargetPixel(80, 60);
      m_renderer->EndFrame(TEndFrame::None);
    }
    EXPECT_TRUE(Near(got, c.expected, 12)) << got;
    player.Close();
  }
}

// When the pictures change their size the frame on the GPU is made anew.
TEST_F(TMovieDrawingTest, APictureSizeChangeGetsANewFrame) {
  TFixtureMovie movie = Coloured("matroska", "mjpeg", AV_PIX_FMT_YUVJ420P, {60, 100, 40}, 1.0);
  movie.video.changeAtFrame = 10;
  movie.video.color2 = {90, 40, 110};
  const WString path = Write("change.mkv", movie);
  TMoviePlayer player;
  std::vector<std::pair<int, TRgba>> shown;  // video width, the centre's colour
  player.m_pictureCallback = [&] { shown.push_back({player.GetWidth(), TargetPixel(kWidth / 2, kHeight / 2)}); };
  OpenPlain(player, path);
  PlayToEnd(player);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().first, 160);
  EXPECT_EQ(shown.back().first, 96);
  EXPECT_TRUE(Near(shown.back().second, movie.video.color2, 14)) << shown.back().second;
  EXPECT_EQ(TGLHarness::TakeGLError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
