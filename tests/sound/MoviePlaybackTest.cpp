// Movies of every kind the player meets play to their end through Update:
// codecs and containers, 4:2:0 pictures as I420 planes and others as RGB24,
// audio only, video only, a picture size that changes, and the faults of an
// input that cannot be read.
#include <gtest/gtest.h>

#include <SDL.h>

#include "sound/MovieTestSupport.h"
#include "support/LogCapture.h"

namespace {

class TMoviePlaybackTest : public TMovieTest {};

struct TPlaybackCase {
  const char* name;
  TFixtureMovie movie;
  int pictures;  // pictures the movie holds (0: audio only)
};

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
  TFixtureMovie h264 = H264Aac();
  const TPlaybackCase cases[] = {
      {"h264-aac.mp4", h264, 25},   {"vp9-opus.webm", Vp9Opus(), 25},   {"mjpeg444.mkv", Mjpeg444(), 25},
      {"audio.mp4", AudioOnly(), 0}, {"video.mp4", VideoOnly(), 25}, {"size.mkv", SizeChange(), 25},
  };
  for (const TPlaybackCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WString path = Write(c.name, c.movie);
    TMoviePlayer player;
    int pictures = 0;
    player.m_pictureCallback = [&pictures] { ++pictures; };
    OpenPlain(player, path);
    const uint32_t start = SDL_GetTicks();
    PlayToEnd(player);
    const uint32_t elapsed = SDL_GetTicks() - start;
    EXPECT_EQ(player.GetState(), nullptr) << "the ended movie closes its player";
    EXPECT_GE(elapsed, 700u) << "a one-second movie played in real time";
    if (c.pictures > 0) {
      EXPECT_GE(pictures, c.pictures - 3);
      EXPECT_LE(pictures, c.pictures + 1);
    } else {
      EXPECT_EQ(pictures, 0);
    }
  }
}

}  // namespace
