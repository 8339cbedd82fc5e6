// Movies of every kind the player meets play to their end through Update:
// codecs and containers, 4:2:0 pictures as I420 planes and others as RGB24,
// audio only, video only, a picture size that changes, and the faults of an
// input that cannot be read. They play without waiting: the test renders
// the mix and moves the clock by as much.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "sound/MovieTestSupport.h"
#include "support/LogCapture.h"

namespace {

class TMoviePlaybackTest : public TMovieTest {
 protected:
  void SetUp() override {
    TMovieTest::SetUp();
    PlayWithoutWaiting();
  }
};

struct TPlaybackCase {
  const char* name;
  TFixtureMovie movie;
  int pictures;  // pictures the movie holds (0: audio only)
  bool i420;     // the pictures go up as I420 planes, else as RGB24
};

// What one displayed picture holds: its size and the colour of its first
// pixel (as RGB, from the planes when they are I420).
struct TShownPicture {
  int width = 0;
  int height = 0;
  bool i420 = false;
  int r = 0, g = 0, b = 0;
};

TShownPicture Inspect(const MovieFrame& picture, bool fullRange) {
  TShownPicture shown;
  shown.width = picture.width;
  shown.height = picture.height;
  shown.i420 = picture.i420;
  if (picture.i420) {
    const int size = picture.width * picture.height;
    double y = picture.picture[0];
    const double u = picture.picture[size] - 128.0;
    const double v = picture.picture[size + size / 4] - 128.0;
    double scale = 1.0;
    double chroma = 1.0;
    if (!fullRange) {
      y -= 16;
      scale = 255.0 / 219;
      chroma = 255.0 / 224;
    }
    shown.r = static_cast<int>(std::lround(y * scale + 1.402 * chroma * v));
    shown.g = static_cast<int>(std::lround(y * scale - 0.344136 * chroma * u - 0.714136 * chroma * v));
    shown.b = static_cast<int>(std::lround(y * scale + 1.772 * chroma * u));
  } else {
    shown.r = picture.picture[0];
    shown.g = picture.picture[1];
    shown.b = picture.picture[2];
  }
  return shown;
}

TFixtureMovie Vp9Opus() {
  TFixtureMovie movie;
  movie.container = "webm";
  movie.video.encoder = "libvpx-vp9";
  TFixtureAudio audio;
  audio.encoder = "libopus";
  movie.audio.push_back(audio);
  return movie;
}

TFixtureMovie Mjpeg444() {
  TFixtureMovie movie;
  movie.container = "matroska";
  movie.video.encoder = "mjpeg";
  movie.video.format = AV_PIX_FMT_YUVJ444P;
  TFixtureAudio audio;
  movie.audio.push_back(audio);
  return movie;
}

TFixtureMovie AudioOnly() {
  TFixtureMovie movie;
  movie.container = "mp4";
  movie.withVideo = false;
  TFixtureAudio audio;
  movie.audio.push_back(audio);
  return movie;
}

TFixtureMovie VideoOnly() {
  TFixtureMovie movie;
  movie.container = "mp4";
  return movie;
}

TFixtureMovie SizeChange() {
  TFixtureMovie movie;
  movie.container = "matroska";
  movie.video.encoder = "mjpeg";
  movie.video.format = AV_PIX_FMT_YUVJ420P;
  movie.video.changeAtFrame = 12;
  TFixtureAudio audio;
  movie.audio.push_back(audio);
  return movie;
}

TEST_F(TMoviePlaybackTest, EveryKindPlaysToItsEnd) {
  const TPlaybackCase cases[] = {
      {"h264-aac.mp4", H264Aac(), 25, true},       {"vp9-opus.webm", Vp9Opus(), 25, true},
      {"mjpeg444.mkv", Mjpeg444(), 25, false},     {"audio.mp4", AudioOnly(), 0, false},
      {"video.mp4", VideoOnly(), 25, true},        {"size.mkv", SizeChange(), 25, true},
  };
  for (const TPlaybackCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WString path = Write(c.name, c.movie);
    TMoviePlayer player;
    std::vector<TShownPicture> shown;
    const bool fullRange = c.movie.video.encoder == "mjpeg";
    player.m_pictureCallback = [&] {
      shown.push_back(Inspect(*MovieFrameQueuePeek(player.GetState()->pictures), fullRange));
    };
    OpenPlain(player, path);
    const uint64_t start = MonotonicMs();
    PlayToEnd(player);
    const uint64_t elapsed = MonotonicMs() - start;
    EXPECT_EQ(player.GetState(), nullptr) << "the ended movie closes its player";
    EXPECT_GE(elapsed, 700u) << "a one-second movie played for its length";
    if (c.pictures == 0) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    // A loaded machine drops pictures that are already late; it never shows
    // more than the movie has.
    EXPECT_GE(static_cast<int>(shown.size()), c.pictures * 3 / 5);
    EXPECT_LE(static_cast<int>(shown.size()), c.pictures + 1);
    for (size_t i = 0; i < shown.size(); ++i) {
      const TShownPicture& p = shown[i];
      const bool second = c.movie.video.changeAtFrame >= 0 && p.width != c.movie.video.width;
      const TFixtureColor color = second ? c.movie.video.color2 : c.movie.video.color;
      EXPECT_EQ(p.i420, c.i420) << i;
      EXPECT_EQ(p.width, second ? c.movie.video.width2 : c.movie.video.width) << i;
      EXPECT_EQ(p.height, second ? c.movie.video.height2 : c.movie.video.height) << i;
      EXPECT_NEAR(p.r, color.r, 10) << i;
      EXPECT_NEAR(p.g, color.g, 10) << i;
      EXPECT_NEAR(p.b, color.b, 10) << i;
    }
    if (c.movie.video.changeAtFrame >= 0) {
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.front().width, c.movie.video.width);
      EXPECT_EQ(shown.back().width, c.movie.video.width2) << "the new size is shown, the decoder went on";
    }
  }
}

// A full-screen 2 s movie at 25 pictures a second presents its 50 pictures,
// each when it is due, one an Update (a loaded machine drops late ones).
TEST_F(TMoviePlaybackTest, TwoSecondsPresentFiftyPictures) {
  const WString path = Write("fifty.mp4", H264Aac(2.0));
  TMoviePlayer player;
  int pictures = 0;
  player.m_pictureCallback = [&] { ++pictures; };
  OpenPlain(player, path);
  const uint64_t start = MonotonicMs();
  const int updates = PlayToEnd(player);
  const uint64_t elapsed = MonotonicMs() - start;
  EXPECT_GE(pictures, 40);
  EXPECT_LE(pictures, 51);
  EXPECT_NEAR(updates, pictures, 1) << "each Update presents one picture";
  EXPECT_GE(elapsed, 1800u) << "played for its length";
  EXPECT_LE(elapsed, 10000u);
}

}  // namespace
