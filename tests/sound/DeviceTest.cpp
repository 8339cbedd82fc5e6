// The SDL audio device: with the dummy driver it opens with exactly the
// format asked and its callback drains the sources; a device that cannot be
// opened gives no context.
#include "sound/al/Device.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "sound/OpenALFixture.h"
#include "sound/al/EffectSlot.h"
#include "sound/al/platform/DenormalFlush.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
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

// An effect state that notes whether the thread running it flushes
// subnormal numbers.
class TFlushProbeState final : public ALeffectState {
 public:
  bool DeviceUpdate() override { return true; }
  void Update(const EffectSlot&) override {}
  void Process(size_t, const float*, float*, int) override {
    (TScopedDenormalFlush::Active() ? flushed : unflushed).fetch_add(1);
  }
  std::atomic<int> flushed{0};
  std::atomic<int> unflushed{0};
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

  // SDL's audio thread mixes with subnormal numbers flushed.
  if (TScopedDenormalFlush::Supported()) {
    ALuint slot = 0;
    alGenAuxiliaryEffectSlots(1, &slot);
    auto* probe = new TFlushProbeState;
    {
      TAlLock lock;
      AlState().slots.Find(slot)->state.reset(probe);
    }
    const uint32_t probeStart = SDL_GetTicks();
    while (probe->flushed.load() + probe->unflushed.load() < 2 && SDL_GetTicks() - probeStart < 5000) SDL_Delay(5);
    EXPECT_GE(probe->flushed.load(), 2);
    EXPECT_EQ(probe->unflushed.load(), 0);
    alDeleteAuxiliaryEffectSlots(1, &slot);
  }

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

// What the process writes to its standard error while it lives.
class TStderrCapture {
 public:
  TStderrCapture() : m_file(std::tmpfile()) {
    fflush(stderr);
    m_saved = dup(2);
    if (m_file != nullptr) dup2(fileno(m_file), 2);
  }
  ~TStderrCapture() {
    Restore();
    if (m_file != nullptr) fclose(m_file);
  }
  std::string Text() {
    Restore();
    std::string text;
    if (m_file == nullptr) return text;
    rewind(m_file);
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, m_file)) > 0;) text.append(chunk, n);
    return text;
  }

 private:
  void Restore() {
    if (m_saved < 0) return;
    fflush(stderr);
    dup2(m_saved, 2);
    close(m_saved);
    m_saved = -1;
  }
  FILE* m_file;
  int m_saved = -1;
};

// A device that cannot be opened gives no context and says why; the sound
// library below SDL says its part in the log at trace level, never on the
// terminal.
TEST_F(TDeviceTest, NoContextWhenTheDeviceCannotBeOpened) {
  struct TCase {
    const char* what;
    const char* driver;
    const char* device;  // SDL's AUDIODEV, the ALSA device its driver opens
    const char* failure;
  };
  const TCase cases[] = {
      {"a driver that does not exist", "no-such-driver", nullptr, "no audio driver of SDL started ("},
      {"an ALSA device that does not exist", "alsa", "corv-no-such-device", "SDL's alsa driver opened no device ("},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    TScopedEnv device("AUDIODEV", c.device);
    TLogCapture log;
    TStderrCapture err;
    ALCcontext* context = alcCreateContext(alcOpenDevice(nullptr), nullptr);
    const std::string errText = err.Text();
    EXPECT_EQ(context, nullptr);
    const std::string failure = WStringToUtf8(AudioOpenFailure());
    if (c.device != nullptr && failure.find("no audio driver of SDL started") != std::string::npos) {
      GTEST_SKIP() << "SDL has no ALSA driver here: " << failure;
    }
    EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    EXPECT_EQ(errText, "");
    TAudioDeviceFormat format{};
    EXPECT_FALSE(GetAudioDeviceFormat(format));
    if (c.device != nullptr) {
      // ALSA: "Unknown PCM corv-no-such-device", from the function that opens it.
      EXPECT_TRUE(log.Contains("libasound: ")) << log.Text();
      EXPECT_TRUE(log.Contains("corv-no-such-device")) << log.Text();
    } else {
      EXPECT_EQ(log.Text(), "") << "the layer itself logs nothing";
    }
  }
  // A context that opens forgets the last failure.
  SetAudioOutput(TAudioOutput::kNoDevice);
  ALCcontext* context = alcCreateContext(alcOpenDevice(nullptr), nullptr);
  EXPECT_NE(context, nullptr);
  EXPECT_EQ(AudioOpenFailure(), u"");
  alcDestroyContext(context);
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
