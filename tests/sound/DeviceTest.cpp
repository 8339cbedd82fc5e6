// The SDL audio device: with the dummy driver it opens with exactly the
// format asked and its callback drains the sources; a device that cannot be
// opened gives no context.
#include "sound/al/Device.h"

#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sound/OpenALFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

class TDeviceTest : public TOpenALTest {
 protected:
  void SetUp() override {
    TOpenALTest::SetUp();
    SetAudioOutput(TAudioOutput::kSdlDevice);
  }
  void TearDown() override {
    SetAudioOutput(TAudioOutput::kNoDevice);
    TOpenALTest::TearDown();
  }
};

TEST_F(TDeviceTest, DummyDriverOpensTheAskedFormatAndDrainsTheSources) {
  ASSERT_STREQ(getenv("SDL_AUDIODRIVER"), "dummy");
  ALCdevice* device = alcOpenDevice(nullptr);
  ASSERT_NE(device, nullptr);
  ALCcontext* context = alcCreateContext(device, nullptr);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(alcMakeContextCurrent(context), ALC_TRUE);
  EXPECT_EQ(alcGetCurrentContext(), context);
  EXPECT_EQ(alcGetContextsDevice(context), device);

  TAudioDeviceFormat format{};
  ASSERT_TRUE(GetAudioDeviceFormat(format));
  EXPECT_EQ(format.frequency, 48000);
  EXPECT_EQ(format.format, AUDIO_F32LSB);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.samples, 256);

  std::vector<float> data(2048, 0.1f);
  const ALuint buffer = MakeBuffer(AL_FORMAT_STEREO_FLOAT32, data.data(), 8192, 48000);
  const ALuint source = MakeSource(1.0f);
  for (int i = 0; i < 10; ++i) alSourceQueueBuffers(source, 1, &buffer);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 0);
  alSourcePlay(source);
  // The dummy driver calls the mixer in real time: a buffer is 21 ms.
  const uint32_t start = SDL_GetTicks();
  while (SourceInt(source, AL_BUFFERS_PROCESSED) == 0 && SDL_GetTicks() - start < 5000) SDL_Delay(5);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 1);

  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  EXPECT_EQ(alcCloseDevice(device), ALC_TRUE);
  EXPECT_FALSE(GetAudioDeviceFormat(format));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the layer quits what it started";
}

// SDL's disk driver writes what the device plays: the mix itself, 32-bit
// float stereo, panned as asked.
TEST_F(TDeviceTest, DiskDriverCapturesTheMix) {
  TTempFolder folder("corv-sound");
  ASSERT_TRUE(folder.Valid());
  const std::string file = folder.Native() + "/capture.raw";
  const std::string driver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  ALCcontext* context = alcCreateContext(alcOpenDevice(nullptr), nullptr);
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  ASSERT_NE(context, nullptr);

  std::vector<float> data(2048, 0.5f);  // 2048 mono frames
  const ALuint buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, data.data(), 8192, 48000);
  const ALuint source = MakeSource(1.0f);
  alSource3f(source, AL_POSITION, 0.5f, 0.0f, 0.0f);
  alSourceQueueBuffers(source, 1, &buffer);
  alSourcePlay(source);
  const uint32_t start = SDL_GetTicks();
  while (SourceInt(source, AL_SOURCE_STATE) == AL_PLAYING && SDL_GetTicks() - start < 5000) SDL_Delay(2);
  alcDestroyContext(context);
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");

  std::vector<float> captured;
  if (FILE* f = fopen(file.c_str(), "rb")) {
    float frame[2];
    while (fread(frame, sizeof frame, 1, f) == 1) captured.insert(captured.end(), frame, frame + 2);
    fclose(f);
  }
  int steady = 0;
  for (size_t i = 0; i + 1 < captured.size(); i += 2) {
    if (captured[i + 1] == 0.5f) {
      ASSERT_EQ(captured[i], 0.25f) << i;
      ++steady;
    }
  }
  // Seven of the eight blocks play at full gain; the first ramps up.
  EXPECT_EQ(steady, 7 * 256);
}

TEST_F(TDeviceTest, NoContextWhenTheDeviceCannotBeOpened) {
  const std::string driver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TLogCapture log;
  ALCcontext* context = alcCreateContext(alcOpenDevice(nullptr), nullptr);
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  EXPECT_EQ(context, nullptr);
  EXPECT_TRUE(log.Contains("Failed to open audio: ")) << log.Text();
  TAudioDeviceFormat format{};
  EXPECT_FALSE(GetAudioDeviceFormat(format));
}

TEST_F(TDeviceTest, NoDeviceModeGivesAContextWithoutSdl) {
  SetAudioOutput(TAudioOutput::kNoDevice);
  ALCcontext* context = alcCreateContext(alcOpenDevice(nullptr), nullptr);
  EXPECT_NE(context, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  TAudioDeviceFormat format{};
  EXPECT_FALSE(GetAudioDeviceFormat(format));
  alcDestroyContext(context);
  EXPECT_EQ(alcGetError(nullptr), ALC_NO_ERROR);
  EXPECT_STREQ(alcGetString(nullptr, 0), "");
}

}  // namespace
