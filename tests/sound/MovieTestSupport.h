// Test support of the movie player: movies written at test time into a
// private folder, the OpenAL layer on SDL's dummy driver (which drains the
// movie's source in real time), and a player driven until its movie ends.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "base/WString.h"
#include "sound/OpenALFixture.h"
#include "sound/MovieFixtureWriter.h"
#include "sound/movie/MovieState.h"
#include "sound/movie/TMoviePlayer.h"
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

  // Calls Update until the movie ends (false) or the time runs out; the
  // number of Update calls that returned true.
  static int PlayToEnd(TMoviePlayer& player, uint32_t limitMs = 10000,
                       const std::function<void(int)>& eachFrame = nullptr) {
    const uint32_t start = SDL_GetTicks();
    int frames = 0;
    while (SDL_GetTicks() - start < limitMs) {
      if (!player.Update()) return frames;
      if (eachFrame) eachFrame(frames);
      ++frames;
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
};
