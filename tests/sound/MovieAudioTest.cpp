// The movie's sound: the levels its source takes from the sound manager and
// the movie mixer (copied on the main thread as the game's links change),
// the shelf filters of the mixer's low- and high-pass, the buffers it queues
// on the OpenAL layer, and the tone that reaches the device (captured with
// SDL's disk driver).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "sound/BusTestSupport.h"
#include "sound/MovieTestSupport.h"
#include "sound/manager/TSoundInterface.h"
#include "support/SilentSoundInterface.h"
#include "sound/al/ALState.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "sound/buses/AudioBus.h"
#include "sound/manager/TSoundFFMPEG.h"
#include "support/ScopedEnv.h"

namespace {

// A sound manager that answers only what the movie asks: muted (signal 4097)
// and the movie mixer's levels.
class TMovieSoundManager : public TSilentSoundInterface {
 public:
  void SetMuted(bool muted) override { m_muted = muted; }
  bool IsAudioAvailable() override { return true; }
  bool GetOutputMixerLevels(const TCorObjRef&, int32_t kind, TMixerLevels& levels) override {
    m_askedKind = kind;
    if (!m_hasMixer) return false;
    levels = m_levels;
    return true;
  }

  bool m_hasMixer = false;
  TMixerLevels m_levels;
  std::atomic<int> m_askedKind{-1};
};

class TMovieAudioTest : public TMovieTest {
 protected:
  // Opens the movie on the sound manager and waits for its streams.
  static void OpenOn(TMoviePlayer& player, const WString& path, TSoundInterface* sound) {
    ASSERT_TRUE(player.CreateState(false));
    player.Open(path, sound, nullptr, TPoint(-1, -1), WString(), WString(), TMovieOpenFlags::None, TPoint(0, 0),
                nullptr, 0, TCorObjRef());
    ASSERT_TRUE(WaitForStreams(player));
  }
  // The movie's source, the only one: it streams once the audio stream is
  // open.
  static AudioSource* StreamingSource() {
    TAlLock lock;
    for (size_t i = 0; i < AlState().sources.Size(); ++i) {
      if (AlState().sources.At(i) != nullptr && !AlState().sources.At(i)->queue.empty()) return AlState().sources.At(i);
    }
    return nullptr;
  }
};

TEST_F(TMovieAudioTest, LevelsComeFromTheMovieMixer) {
  TMovieSoundManager manager;
  TMovieState state;
  EXPECT_FALSE(MovieAudioLevels(&state).setPosition) << "without a manager the position stays as it is";
  EXPECT_EQ(MovieAudioLevels(&state).gain, 1.0f);

  state.soundInterface = &manager;
  MovieResolveMixerLevels(&state);
  TMovieAudioLevels levels = MovieAudioLevels(&state);
  EXPECT_EQ(manager.m_askedKind, kSoundKindMovie);
  EXPECT_EQ(levels.gain, 1.0f) << "no mixer: full gain, centred";
  EXPECT_EQ(levels.pan, 0.0f);
  EXPECT_TRUE(levels.setPosition);

  manager.m_hasMixer = true;
  struct Case {
    TMixerLevels mixer;
    bool muted;
    float gain, pan;
  } cases[] = {
      {{0.5f, 0.25f, 10.0f, 20.0f}, false, 0.5f, 0.25f},
      {{0.5f, 2.0f, 0.0f, 0.0f}, false, 0.5f, 1.0f},
      {{0.5f, -3.0f, 0.0f, 0.0f}, false, 0.5f, -1.0f},
      {{0.8f, 0.0f, 0.0f, 0.0f}, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    manager.m_levels = c.mixer;
    manager.SetMuted(c.muted);
    MovieResolveMixerLevels(&state);
    levels = MovieAudioLevels(&state);
    EXPECT_EQ(levels.muted, c.muted);
    EXPECT_EQ(levels.gain, c.gain);
    EXPECT_EQ(levels.pan, c.pan);
    EXPECT_EQ(levels.lowPass, c.mixer.lowPass);
    EXPECT_EQ(levels.highPass, c.mixer.highPass);
  }
}

// The magnitude of one frequency in a block (one DFT bin).
double Magnitude(const std::vector<float>& samples, int channels, double frequency, double rate) {
  std::complex<double> sum;
  const size_t frames = samples.size() / channels;
  for (size_t i = 0; i < frames; ++i) {
    sum += static_cast<double>(samples[i * channels]) * std::polar(1.0, -2 * M_PI * frequency * i / rate);
  }
  return std::abs(sum) * 2 / static_cast<double>(frames);
}

TEST_F(TMovieAudioTest, ShelvesFollowTheMixersLowAndHighPass) {
  float high = 0, low = 0;
  MovieShelfGains(0, 100, high, low);
  EXPECT_FLOAT_EQ(high, static_cast<float>(1 - std::sqrt(100.0 / 101.0)));
  EXPECT_FLOAT_EQ(low, 1.0f);
  MovieShelfGains(25, 0, high, low);
  EXPECT_FLOAT_EQ(high, 1.0f);
  EXPECT_FLOAT_EQ(low, static_cast<float>(1 - std::sqrt(25.0 / 101.0)));

  std::vector<float> tones(2 * 10240);
  for (size_t i = 0; i < 10240; ++i) {
    const float v = static_cast<float>(0.25 * std::sin(2 * M_PI * 100 * i / 48000.0) +
                                       0.25 * std::sin(2 * M_PI * 8000 * i / 48000.0));
    tones[2 * i] = tones[2 * i + 1] = v;
  }
  struct Case {
    float highPass, lowPass;
    double low100, high8000;  // expected magnitudes of the two tones, +-0.03
  } cases[] = {
      {0, 0, 0.25, 0.25},      // unchanged
      {0, 50, 0.25, 0.25 * std::pow(1 - std::sqrt(50 / 101.0), 2)},  // the high shelf takes the treble
      {50, 0, 0.25 * std::pow(1 - std::sqrt(50 / 101.0), 2), 0.25},  // the low shelf takes the bass
  };
  for (const Case& c : cases) {
    TMovieState state;
    std::vector<float> samples = tones;
    // In 512-frame pieces, as the audio thread filters them.
    for (size_t at = 0; at < samples.size(); at += 1024) {
      MovieFilterSamples(&state, samples.data() + at, 512, 2, c.highPass, c.lowPass);
    }
    const std::vector<float> tail(samples.begin() + 9600, samples.end());  // after the filters settle
    EXPECT_NEAR(Magnitude(tail, 2, 100, 48000), c.low100, 0.03) << c.highPass << " " << c.lowPass;
    EXPECT_NEAR(Magnitude(tail, 2, 8000, 48000), c.high8000, 0.03) << c.highPass << " " << c.lowPass;
    if (c.highPass == 0 && c.lowPass == 0) {
      EXPECT_EQ(samples, tones) << "no filter touches the samples";
    }
  }
}

// The source gets two 4096-byte buffers of 48 kHz float samples, and takes
// its gain and pan from the manager on every pass.
TEST_F(TMovieAudioTest, TheSourceStreamsTwoBuffersAndFollowsTheManager) {
  TMovieSoundManager manager;
  manager.m_hasMixer = true;
  manager.m_levels = {0.5f, 2.0f, 0.0f, 0.0f};
  TFixtureMovie movie = H264Aac(1.0);
  const WString path = Write("levels.mp4", movie);
  TMoviePlayer player;
  OpenOn(player, path, &manager);
  AudioSource* source = nullptr;
  const uint32_t start = SDL_GetTicks();
  while (source == nullptr && SDL_GetTicks() - start < 3000) {
    player.Update();
    source = StreamingSource();
  }
  ASSERT_NE(source, nullptr);
  for (int i = 0; i < 5; ++i) player.Update();
  {
    TAlLock lock;
    EXPECT_EQ(source->gain, 0.5f);
    EXPECT_EQ(source->pan, 1.0f) << "a pan of 2.0 is used as 1.0";
    EXPECT_LE(source->queue.size(), 2u);
    for (int32_t index : source->queue) {
      const AudioBuffer* buffer = AlState().buffers.At(static_cast<size_t>(index));
      ASSERT_NE(buffer, nullptr);
      EXPECT_EQ(buffer->frequency, 48000);
      EXPECT_EQ(buffer->size, 4096);
      EXPECT_EQ(buffer->channels, 2);
    }
  }
  manager.SetMuted(true);
  SDL_Delay(40);
  {
    TAlLock lock;
    EXPECT_EQ(source->gain, 0.0f) << "muted, the movie plays on silently";
  }
  player.Close();
}

// The sound manager's choice of the movie mixer follows the game's links,
// which the main thread changes while the movie plays: the audio thread
// takes the levels the player copied on the main thread and reads no game
// data (ThreadSanitizer would see it race with the writes).
TEST_F(TMovieAudioTest, TheMixerFollowsTheGamesLinksThatOnlyTheMainThreadReads) {
  TCorvantineGame game;
  TCorObjRef loud = bus_test::NewBus(game, soundengine::kBusMixer, "[{'type':'mixer','volume':0}]", "loud");
  TCorObjRef quiet = bus_test::NewBus(game, soundengine::kBusMixer, "[{'type':'mixer','volume':-20}]", "quiet");
  TCorObjRef top = bus_test::NewBus(game, soundengine::kBusMixer, "[{'type':'mixer','volume':0}]", "top");
  top.SetLinks(SchemaId::AudioBusLinks, {loud, quiet}, false);
  TCorObjRef settings = game.GetGameObjectRef();
  settings.SetLinks(SchemaId::GameAudioMixLinks, {top}, false);
  settings.SetLink(SchemaId::GameDefaultMovieBus, loud, false);
  TSoundFFMPEG sound(TAudioThreadMode::Manual);
  sound.SetupAudioMixer(&game);
  sound.Update();

  // Long enough to play on however slowly the steps below come.
  const WString path = Write("links.mp4", H264Aac(20.0));
  TMoviePlayer player;
  OpenOn(player, path, &sound);
  // While the sound plays, the main thread keeps changing the link.
  AudioSource* source = nullptr;
  const uint32_t start = SDL_GetTicks();
  for (int frame = 0; (source == nullptr || frame < 40) && SDL_GetTicks() - start < 5000; ++frame) {
    settings.SetLink(SchemaId::GameDefaultMovieBus, frame % 2 ? quiet : loud, false);
    sound.Update();
    player.Update();
    if (source == nullptr) source = StreamingSource();
  }
  ASSERT_NE(source, nullptr);
  // The next step takes the mixer the link names now; the audio thread's
  // next pass (every 5 ms) sets it.
  const struct {
    TCorObjRef* bus;
    float gain;
  } cases[] = {{&quiet, 0.1f}, {&loud, 1.0f}};
  for (const auto& c : cases) {
    settings.SetLink(SchemaId::GameDefaultMovieBus, *c.bus, false);
    player.Update();
    SDL_Delay(40);
    TAlLock lock;
    // The source is read only while it still exists.
    bool exists = false;
    for (size_t i = 0; i < AlState().sources.Size(); ++i) exists = exists || AlState().sources.At(i) == source;
    ASSERT_TRUE(exists) << "the movie's sound source went away";
    EXPECT_NEAR(source->gain, c.gain, 1e-4) << c.bus->GetNameBuffer().CStr();
  }
  player.Close();
  sound.SetupAudioMixer(nullptr);
}

// Through SDL's disk driver: a movie that plays to its end closes only once
// its sound has played out, so the last of the tone (what the source still
// held when the pictures ended) reaches the device.
TEST_F(TMovieAudioTest, TheLastOfTheSoundPlaysBeforeTheCloseAtTheEnd) {
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(m_context);
  m_context = nullptr;
  const std::string file = m_folder.Native() + "/end.raw";
  {
    TScopedEnv driver("SDL_AUDIODRIVER", "disk");
    TScopedEnv output("SDL_DISKAUDIOFILE", file);
    TScopedEnv delay("SDL_DISKAUDIODELAY", "5");
    m_context = alcCreateContext(m_device, nullptr);
  }
  ASSERT_NE(m_context, nullptr);
  TFixtureMovie movie;
  movie.container = "mp4";
  movie.video.seconds = 0.8;
  TFixtureAudio tone;
  tone.seconds = 0.8;
  movie.audio.push_back(tone);
  const WString path = Write("end.mp4", movie);
  TMoviePlayer player;
  OpenPlain(player, path);
  PlayToEnd(player);
  player.Close();
  alcDestroyContext(m_context);
  m_context = nullptr;

  std::vector<float> left;
  if (FILE* f = fopen(file.c_str(), "rb")) {
    float frame[2];
    while (fread(frame, sizeof frame, 1, f) == 1) left.push_back(frame[0]);
    fclose(f);
  }
  // The tone (amplitude 0.5) from its first to its last loud sample.
  size_t first = left.size();
  size_t last = 0;
  for (size_t i = 0; i < left.size(); ++i) {
    if (std::fabs(left[i]) < 0.2f) continue;
    first = std::min(first, i);
    last = i;
  }
  ASSERT_LT(first, last) << "the tone was played";
  const double seconds = static_cast<double>(last - first) / 48000.0;
  EXPECT_GT(seconds, 0.78) << "the tone is 0.8 s long";
  EXPECT_LT(seconds, 0.82);
}

// Through SDL's disk driver: what the device plays has its peak at 1 kHz.
TEST_F(TMovieAudioTest, TheToneReachesTheDevice) {
  // The fixture's device is replaced by one on the disk driver.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(m_context);
  m_context = nullptr;
  const std::string file = m_folder.Native() + "/capture.raw";
  ALCcontext* context = nullptr;
  {
    TScopedEnv driver("SDL_AUDIODRIVER", "disk");
    TScopedEnv output("SDL_DISKAUDIOFILE", file);
    TScopedEnv delay("SDL_DISKAUDIODELAY", "5");
    context = alcCreateContext(m_device, nullptr);
  }
  ASSERT_NE(context, nullptr);
  m_context = context;
  TFixtureMovie movie;
  movie.container = "mp4";
  movie.withVideo = false;
  movie.audio.push_back(TFixtureAudio());
  const WString path = Write("tone.mp4", movie);
  TMoviePlayer player;
  OpenPlain(player, path);
  PlayToEnd(player);
  alcDestroyContext(m_context);
  m_context = nullptr;

  std::vector<float> captured;
  if (FILE* f = fopen(file.c_str(), "rb")) {
    float frame[2];
    while (fread(frame, sizeof frame, 1, f) == 1) captured.insert(captured.end(), frame, frame + 2);
    fclose(f);
  }
  ASSERT_GT(captured.size(), 2u * 24000) << "at least half a second was played";
  // The loudest part: 0.25 s around the middle of what was captured.
  const size_t middle = captured.size() / 4 * 2;
  const std::vector<float> piece(captured.begin() + static_cast<long>(middle - 12000),
                                 captured.begin() + static_cast<long>(middle + 12000));
  double best = 0;
  int peak = 0;
  for (int f = 200; f <= 4000; f += 50) {
    const double m = Magnitude(piece, 2, f, 48000);
    if (m > best) {
      best = m;
      peak = f;
    }
  }
  EXPECT_EQ(peak, 1000);
  EXPECT_GT(best, 0.2) << "the tone's amplitude is 0.5";
}

}  // namespace
