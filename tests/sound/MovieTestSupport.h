// Test support of the movie player: movies written at test time into a
// private folder, the OpenAL layer on SDL's dummy driver (which drains the
// movie's source in real time) or, for a test that plays without waiting,
// on no device with the blocks rendered by the test on a hand-moved clock,
// and a player driven until its movie ends.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/Clock.h"
#include "base/WString.h"
#include "sound/OpenALFixture.h"
#include "sound/MovieFixtureWriter.h"
#include "sound/movie/MovieState.h"
#include "sound/movie/TMoviePlayer.h"
#include "support/ScopedClock.h"
#include "support/TempFolder.h"

class TMovieTest : public TOpenALTest {
 protected:
  void SetUp() override {
    av_log_set_level(AV_LOG_ERROR);  // FFmpeg's own reports (stream dumps, encoder summaries) stay quiet
    TOpenALTest::SetUp();
    SetAudioOutput(TAudioOutput::kSdlDevice);
    m_device = alcOpenDevice(nullptr);
    m_context = alcCreateContext(m_device, nullptr);
    ASSERT_NE(m_context, nullptr);
    alcMakeContextCurrent(m_context);
  }
  void TearDown() override {
    m_clock.reset();
    alcMakeContextCurrent(nullptr);
    if (m_context != nullptr) alcDestroyContext(m_context);
    if (m_device != nullptr) alcCloseDevice(m_device);
    SetAudioOutput(TAudioOutput::kNoDevice);
    TOpenALTest::TearDown();
  }

  // Writes the movie under the test's folder; the engine path of the file.
  WString Write(const std::string& name, const TFixtureMovie& movie) {
    const std::string path = m_folder.Native() + "/" + name;
    EXPECT_TRUE(WriteFixtureMovie(path, movie)) << name;
    return Utf8StdStringToWString(path);
  }

  static TFixtureMovie H264Aac(double seconds = 1.0) {
    TFixtureMovie movie;
    movie.container = "mp4";
    movie.video.seconds = seconds;
    TFixtureAudio audio;
    audio.seconds = seconds;
    movie.audio.push_back(audio);
    return movie;
  }

  static void OpenPlain(TMoviePlayer& player, const WString& path, const WString& subtitles = WString(),
                        const WString& audio = WString()) {
    ASSERT_TRUE(player.CreateState(false));
    EXPECT_TRUE(player.Open(path, nullptr, nullptr, TPoint(-1, -1), subtitles, audio, TMovieOpenFlags::None,
                            TPoint(0, 0), nullptr, 0, TCorObjRef()));
  }

  // From here on the test plays without waiting on real time: the mix goes
  // to no device, and a hand-moved clock moves in the player's waits and
  // between the Updates of PlayToEnd. As it passes the end of each block of
  // the mix (256 frames at 48000 Hz) the test renders that block, as the
  // device would drain it; before each move it waits (in real time) until
  // the open movies' threads have their next block and picture ready.
  void PlayWithoutWaiting() {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    SetAudioOutput(TAudioOutput::kNoDevice);
    m_context = alcCreateContext(m_device, nullptr);
    ASSERT_NE(m_context, nullptr);
    alcMakeContextCurrent(m_context);
    m_clock = std::make_unique<TScopedClock>();
    m_blocksFromUs = m_clock->NowUs();
    m_blocks = 0;
    m_clock->SetWait([this](int milliseconds) { PlayFor(milliseconds); });
  }

  // Calls Update until the movie ends (false) or limitMs of the clock have
  // passed; the number of Update calls that returned true. Playing without
  // waiting, the clock moves on by a 10 ms frame after each Update.
  int PlayToEnd(TMoviePlayer& player, uint32_t limitMs = 10000, const std::function<void(int)>& eachFrame = nullptr) {
    const uint64_t start = MonotonicMs();
    int frames = 0;
    while (MonotonicMs() - start < limitMs) {
      if (!player.Update()) return frames;
      if (eachFrame) eachFrame(frames);
      ++frames;
      if (m_clock) PlayFor(kFrameMs);
    }
    ADD_FAILURE() << "the movie did not end within " << limitMs << " ms";
    return frames;
  }

  // Waits until the read thread has opened the streams (or failed).
  static bool WaitForStreams(TMoviePlayer& player, uint32_t limitMs = 5000) {
    const uint32_t start = SDL_GetTicks();
    while (player.GetState() != nullptr && !player.GetState()->readStarted) {
      if (SDL_GetTicks() - start > limitMs) return false;
      SDL_Delay(1);
    }
    return player.GetState() != nullptr;
  }

  TTempFolder m_folder{"corv-movie"};
  ALCdevice* m_device = nullptr;
  ALCcontext* m_context = nullptr;

 private:
  static constexpr int kFrameMs = 10;
  static constexpr uint64_t kBlockFrames = 256;
  static constexpr uint64_t kMixRate = 48000;
  // How long a move waits for the movies' threads before it goes on.
  static constexpr auto kMostReadyWait = std::chrono::seconds(2);

  // Moves the clock by milliseconds, rendering each block whose end it
  // passes, once the movies are ready for it.
  void PlayFor(int milliseconds) {
    const uint64_t target = m_clock->NowUs() + static_cast<uint64_t>(milliseconds) * 1000;
    while (m_clock->NowUs() < target) {
      WaitUntilTheMoviesAreReady();
      const uint64_t blockEnd = m_blocksFromUs + (m_blocks + 1) * kBlockFrames * 1000000 / kMixRate;
      if (blockEnd > target) {
        m_clock->AdvanceUs(target - m_clock->NowUs());
        break;
      }
      m_clock->AdvanceUs(blockEnd - m_clock->NowUs());
      RenderBlock();
      ++m_blocks;
    }
  }

  static void WaitUntilTheMoviesAreReady() {
    const auto start = std::chrono::steady_clock::now();
    while (!TheMoviesAreReady() && std::chrono::steady_clock::now() - start < kMostReadyWait) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }

  // Every open movie has what the next move plays: its streams opened, a
  // block of sound in its source until all its sound is there, and a
  // decoded picture until all its pictures are decoded; one that has
  // everything played waits for the read thread to end it (or, looping, to
  // start it again). A paused or ending movie waits for nothing, nor does
  // one whose threads wait on the player's own thread (a picture to
  // allocate).
  static bool TheMoviesAreReady() {
    for (TMoviePlayer* player : GetOpenMoviePlayers()) {
      TMovieState* s = player->GetState();
      if (s == nullptr || s->quit || s->abortRequest || s->paused) continue;
      if (!s->readStarted) return false;
      {
        TMutexLocker lock(s->eventMutex);
        if (s->eventCount > 0) continue;
      }
      const bool soundQueued = s->audioStream < 0 || (s->audioDecoder.finished == s->audioPackets.serial &&
                                                      MovieFrameQueueRemaining(s->samples) == 0);
      const bool picturesDecoded = s->videoStream < 0 || s->videoDecoder.finished == s->videoPackets.serial;
      const bool pictureWaiting = MovieFrameQueueRemaining(s->pictures) > 0;
      if (soundQueued && picturesDecoded && !pictureWaiting && !s->eof) return false;
      if (!soundQueued && !ASourceHoldsABlock()) return false;
      if (!picturesDecoded && !pictureWaiting) return false;
    }
    return true;
  }

  static bool ASourceHoldsABlock() {
    TAlLock lock;
    TAlState& state = AlState();
    for (size_t i = 0; i < state.sources.Size(); ++i) {
      const AudioSource* source = state.sources.At(i);
      if (source == nullptr || source->deleted || source->queue.empty() || source->channels == 0) continue;
      if (source->ring.Fill() >= static_cast<uint32_t>(source->channels) * 4 * kBlockFrames) return true;
    }
    return false;
  }

  std::unique_ptr<TScopedClock> m_clock;
  uint64_t m_blocksFromUs = 0;
  uint64_t m_blocks = 0;
};
