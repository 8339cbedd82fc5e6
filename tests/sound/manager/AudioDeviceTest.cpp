// The shared audio device: one attempt and one line when it cannot be
// opened, the engine then without sound output, the OpenAL error lines, and
// a sound played through the manager as SDL's disk driver captures it.
#include "sound/manager/AudioDevice.h"

#include <SDL.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>

#include "ManagerTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace manager_test;

class TAudioDeviceTest : public TOpenALTest {
 protected:
  void SetUp() override {
    TOpenALTest::SetUp();
    CloseOpenAL();
    m_driver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
  }
  void TearDown() override {
    CloseOpenAL();
    setenv("SDL_AUDIODRIVER", m_driver.c_str(), 1);
    SetAudioOutput(TAudioOutput::kNoDevice);
    soundengine::SoundFileCache::Clear();
    TOpenALTest::TearDown();
  }

  std::string m_driver;
};

TEST_F(TAudioDeviceTest, WhenTheDeviceDoesNotOpenTheEngineSaysSoOnceAndRunsWithoutSound) {
  struct TCase {
    const char* what;
    TAudioOutput output;
    const char* driver;
    const char* line;
  };
  const TCase cases[] = {
      {"no device", TAudioOutput::kUnavailable, "dummy", "Playing without sound: there is no audio device"},
      {"no SDL driver", TAudioOutput::kSdlDevice, "no-such-driver",
       "Playing without sound: no audio driver of SDL started ("},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetAudioOutput(c.output);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    TLogCapture log;
    EnsureOpenAL();
    EXPECT_FALSE(IsAudioDeviceOpen());
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    // Later calls do not try again.
    EnsureOpenAL();
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();

    TSoundFFMPEG sound(TAudioThreadMode::Manual);
    EXPECT_FALSE(sound.IsAudioAvailable());
    EXPECT_EQ(log.Count("Playing without sound"), 1);
    // What timed texts ask before they speak.
    for (int code : {kSignalAudioAvailable, kSignalFrameStep}) {
      TSignalMessage ask;
      ask.code = code;
      TSignalMessage reply;
      sound.HandleSignal(ask, reply);
      EXPECT_EQ(reply.code, kSignalAudioAvailable);
      EXPECT_EQ(reply.value1, 0);
    }
    sound.SetVolumes(-1, -1, -1, -1, 30);
    EXPECT_FLOAT_EQ(g_masterGain.load(), 1.0f) << "no listener without a device";
    CloseOpenAL();
  }
  // Closed, the next use opens again.
  SetAudioOutput(TAudioOutput::kNoDevice);
  EnsureOpenAL();
  EXPECT_TRUE(IsAudioDeviceOpen());
  CloseOpenAL();
  CloseOpenAL();
  EXPECT_FALSE(IsAudioDeviceOpen());
}

// The manager's audio thread opens the device: a device that does not open
// holds up nothing, and the first question whether audio is available gets
// the open's answer.
TEST_F(TAudioDeviceTest, TheAudioThreadOpensTheDeviceBesideTheCaller) {
  {
    SetAudioOutput(TAudioOutput::kUnavailable);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TLogCapture log;
    auto sound = std::make_unique<TSoundFFMPEG>();
    sound->SetVolumes(-1, -1, -1, -1, 30);
    EXPECT_FALSE(sound->IsAudioAvailable());
    EXPECT_EQ(log.Count("Playing without sound: there is no audio device"), 1) << log.Text();
    sound.reset();
    EXPECT_FLOAT_EQ(g_masterGain.load(), 1.0f) << "no listener without a device";
    EXPECT_EQ(log.Count("Playing without sound"), 1) << log.Text();
    CloseOpenAL();
  }
  // A volume set before or after the thread's open (whichever came first)
  // is the listener's gain once the device is open.
  for (int level : {30, 70}) {
    SCOPED_TRACE(level);
    SetAudioOutput(TAudioOutput::kSdlDevice);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto sound = std::make_unique<TSoundFFMPEG>();
    sound->SetVolumes(-1, -1, -1, -1, level);
    ASSERT_TRUE(sound->IsAudioAvailable());
    for (int i = 0; i < 1000 && g_masterGain.load() != float(level) * 0.01f; ++i) SDL_Delay(5);
    EXPECT_FLOAT_EQ(g_masterGain.load(), float(level) * 0.01f);
    sound.reset();
    CloseOpenAL();
  }
}

TEST_F(TAudioDeviceTest, OpenALErrorLines) {
  struct TCase {
    int code;
    const char* line;
  };
  const TCase cases[] = {
      {0xA001, "An internal OpenAL call failed in Play (12) AL_INVALID_NAME , an unacceptable name has been passed"},
      {0xA002,
       "An internal OpenAL call failed in Play (12) AL_INVALID_ENUM , an unacceptable value has been passed for an "
       "enumerated argument"},
      {0xA003, "An internal OpenAL call failed in Play (12) AL_INVALID_VALUE , a numeric argument is out of range"},
      {0xA004,
       "An internal OpenAL call failed in Play (12) AL_INVALID_OPERATION , the requested operation is not allowed in "
       "the current state"},
      {0xA005,
       "An internal OpenAL call failed in Play (12) AL_OUT_OF_MEMORY , there is not enough memory left to execute the "
       "command"},
      {0xA006, "An internal OpenAL call failed in Play (12)  , "},
  };
  for (const TCase& c : cases) {
    TLogCapture log;
    ReportAlError(c.code, "Play", 12);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << c.code;
    EXPECT_EQ(lines[0].substr(lines[0].find(": ") + 2), c.line);
  }
  TLogCapture log;
  ReportAlError(0, "Play", 12);
  CheckAlError("Play", 12);
  EXPECT_EQ(log.Text(), "");
}

// The peak of the spectrum between 100 Hz and 5 kHz in 50 Hz steps.
double PeakFrequency(const std::vector<float>& samples, int rate) {
  double best = 0.0, bestFrequency = 0.0;
  for (double f = 100.0; f <= 5000.0; f += 50.0) {
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < samples.size(); ++n) {
      re += samples[n] * std::cos(2.0 * M_PI * f * n / rate);
      im += samples[n] * std::sin(2.0 * M_PI * f * n / rate);
    }
    const double power = re * re + im * im;
    if (power > best) {
      best = power;
      bestFrequency = f;
    }
  }
  return bestFrequency;
}

TEST_F(TAudioDeviceTest, ASoundPlayedAtTheLeftLandsInTheCapturedMix) {
  TTempFolder folder("corv-sound-capture");
  const std::string capture = folder.Native("capture.raw");
  ASSERT_TRUE(WriteBytes(folder.Native("tone.wav"), SineWave(1000.0, 400)));
  SetAudioOutput(TAudioOutput::kSdlDevice);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  {
    TSoundFFMPEG sound;
    // Played as soon as the manager is made, while its thread may still be
    // opening the device: the tone is not cut.
    const int32_t id =
        sound.PlaySound(folder.Engine("tone.wav"), TCorObjRef(), 0, -100, false, kSoundKindEffect, 0, 0);
    ASSERT_NE(id, -1);
    ASSERT_TRUE(sound.IsAudioAvailable());
    for (int i = 0; i < 300 && !sound.Items().empty(); ++i) {
      sound.Update();
      SDL_Delay(10);
    }
    EXPECT_TRUE(sound.Items().empty()) << "the sound ended and was deleted";
  }
  CloseOpenAL();
  unsetenv("SDL_DISKAUDIOFILE");

  std::vector<float> left, right;
  if (FILE* f = fopen(capture.c_str(), "rb")) {
    float frame[2];
    while (fread(frame, sizeof frame, 1, f) == 1) {
      left.push_back(frame[0]);
      right.push_back(frame[1]);
    }
    fclose(f);
  }
  // The loud part of the left channel: from its first to its last sample
  // above a tenth of the tone's level.
  size_t first = left.size(), last = 0;
  for (size_t i = 0; i < left.size(); ++i) {
    if (std::fabs(left[i]) < 0.05f) continue;
    first = std::min(first, i);
    last = i;
  }
  ASSERT_LT(first, last) << left.size() << " frames captured";
  // 400 ms at 48000 Hz, give or take what gaps the feed may have left.
  EXPECT_GT(last - first, 9600u);
  const std::vector<float> tone(left.begin() + static_cast<std::ptrdiff_t>(first),
                                left.begin() + static_cast<std::ptrdiff_t>(std::min(last, first + 4800)));
  EXPECT_EQ(PeakFrequency(tone, 48000), 1000.0);
  double leftEnergy = 0.0, rightEnergy = 0.0;
  for (size_t i = first; i <= last; ++i) {
    leftEnergy += left[i] * left[i];
    rightEnergy += right[i] * right[i];
  }
  EXPECT_GT(leftEnergy, 100.0 * rightEnergy + 1e-9);
}

}  // namespace
