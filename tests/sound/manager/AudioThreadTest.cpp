// Bus players and the audio thread: starting, stopping and synchronising
// the players of audio-bus objects, their mixers, pauses and mute, the
// main-thread feed of graphs with a generator; then the real thread on
// SDL's dummy driver: many short sounds and bus players end, retire and go,
// while the main thread keeps changing things, without a deadlock.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "ManagerTestSupport.h"
#include "sound/buses/GeneratorHooks.h"
#include "support/ScopedHooks.h"

namespace {

using namespace manager_test;
using soundengine::ActiveBusPlayers;
using soundengine::FinishedBusPlayers;
using soundengine::TAudioStreamPlayer;

// Ends the test program when a test hangs (a deadlock) instead of letting
// it block until the runner's timeout.
class TWatchdog {
 public:
  explicit TWatchdog(int seconds) : m_thread([this, seconds] {
      std::unique_lock<std::mutex> lock(m_mutex);
      if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; })) {
        std::fprintf(stderr, "watchdog: the test did not end within %d s (deadlock?)\n", seconds);
        std::abort();
      }
    }) {}
  ~TWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_one();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::thread m_thread;
};

size_t ActiveCount() {
  TMutexLocker lock(ActiveBusPlayers().mutex);
  return ActiveBusPlayers().players.size();
}

size_t FinishedCount() {
  TMutexLocker lock(FinishedBusPlayers().mutex);
  return FinishedBusPlayers().players.size();
}

TAudioStreamPlayer* Active(size_t index) {
  TMutexLocker lock(ActiveBusPlayers().mutex);
  return index < ActiveBusPlayers().players.size() ? ActiveBusPlayers().players[index] : nullptr;
}

class TBusPlayerTest : public TManagerTest {
 protected:
  void TearDown() override {
    TManagerTest::TearDown();
    EXPECT_EQ(ActiveCount(), 0u);
    EXPECT_EQ(FinishedCount(), 0u);
  }

  // An audio bus that plays a sine file, looping or once.
  TCorObjRef SoundBus(const std::string& name, bool looping = true, int ms = 300) {
    Wave(name, ms);
    const std::string settings = std::string("[{'type':'sound','src':'") + folder.Native(name) + "'" +
                                 (looping ? ",'looping':true" : "") + "}]";
    return bus_test::NewBus(game, soundengine::kBusSound, settings, name.c_str());
  }
};

TEST_F(TBusPlayerTest, OnePlayerPerBusUntilItIsRetired) {
  TCorObjRef rain = SoundBus("rain.wav");
  sound->PlayAudioBus(rain, soundengine::kFadeLinear, 0);
  sound->PlayAudioBus(rain, soundengine::kFadeLinear, 0);
  ASSERT_EQ(ActiveCount(), 1u);
  TAudioStreamPlayer* player = Active(0);
  EXPECT_TRUE(player->m_busPlayer);
  EXPECT_TRUE(player->m_busObject.Equals(rain));
  Feed(3);
  EXPECT_TRUE(player->IsPlaying());

  // Stopping a bus that does not play does nothing.
  sound->StopAudioBus(SoundBus("wind.wav"), soundengine::kFadeLinear, 100);
  EXPECT_FALSE(player->IsFadingOut());

  sound->StopAudioBus(rain, soundengine::kFadeSquare, 200);
  EXPECT_TRUE(player->IsFadingOut());
  // Asked again while the old one fades out, the bus starts anew.
  sound->PlayAudioBus(rain, soundengine::kFadeLinear, 0);
  ASSERT_EQ(ActiveCount(), 2u);
  sound->StopAudioBus(rain, soundengine::kFadeLinear, 0);
  EXPECT_TRUE(Active(1)->IsFadingOut());
  clock.Advance(200);
  Feed(1);
  EXPECT_EQ(ActiveCount(), 0u);
  EXPECT_EQ(FinishedCount(), 2u);
  sound->UpdateAudioBusses();
  EXPECT_EQ(FinishedCount(), 0u);
  sound->PlayAudioBus(rain, soundengine::kFadeLinear, 0);
  EXPECT_EQ(ActiveCount(), 1u);
}

TEST_F(TBusPlayerTest, ABusThatEndsIsRetired) {
  TCorObjRef once = SoundBus("once.wav", false, 50);
  sound->PlayAudioBus(once, soundengine::kFadeLinear, 0);
  for (int i = 0; i < 100 && ActiveCount() > 0; ++i) Feed(1);
  EXPECT_EQ(ActiveCount(), 0u);
  EXPECT_EQ(FinishedCount(), 1u);
  sound->UpdateAudioBusses();
  EXPECT_EQ(FinishedCount(), 0u);
  // An object that gives no graph starts nothing.
  sound->PlayAudioBus(TCorObjRef(), soundengine::kFadeLinear, 0);
  sound->PlayAudioBus(bus_test::NewBus(game, soundengine::kBusSound, "not json"), soundengine::kFadeLinear, 0);
  EXPECT_EQ(ActiveCount(), 0u);
}

TEST_F(TBusPlayerTest, SyncAudioBusses) {
  TCorObjRef rain = SoundBus("rain.wav");
  TCorObjRef wind = SoundBus("wind.wav");
  sound->SyncAudioBusses({rain, wind});
  ASSERT_EQ(ActiveCount(), 2u);
  TAudioStreamPlayer* first = Active(0);
  TAudioStreamPlayer* second = Active(1);
  // The 400 ms fade-in.
  Feed(1);
  EXPECT_TRUE(first->m_busObject.Equals(rain));
  clock.Advance(200);
  Feed(1);
  EXPECT_NEAR(Source(first->Source()).gain, 0.5f, 1e-5);

  // The list that plays already: nothing changes.
  sound->SyncAudioBusses({wind, rain});
  EXPECT_EQ(ActiveCount(), 2u);
  EXPECT_EQ(Active(0), first);
  EXPECT_FALSE(first->IsFadingOut());
  EXPECT_FALSE(second->IsFadingOut());

  // An empty list fades every bus player out over 400 ms.
  sound->SyncAudioBusses({});
  EXPECT_TRUE(first->IsFadingOut());
  EXPECT_TRUE(second->IsFadingOut());
  clock.Advance(399);
  Feed(1);
  EXPECT_EQ(ActiveCount(), 2u);
  // A bus the next scene lists again while it fades starts anew.
  sound->SyncAudioBusses({rain});
  EXPECT_EQ(ActiveCount(), 3u);
  clock.Advance(1);
  Feed(1);
  EXPECT_EQ(ActiveCount(), 1u);
  EXPECT_EQ(FinishedCount(), 2u);
  EXPECT_TRUE(Active(0)->m_busObject.Equals(rain));

  // An entry listed twice that does not play starts twice.
  sound->SyncAudioBusses({rain, wind, wind});
  EXPECT_EQ(ActiveCount(), 3u);
}

TEST_F(TBusPlayerTest, DisabledSoundStartsNoBusButStopsThem) {
  TCorObjRef rain = SoundBus("rain.wav");
  sound->PlayAudioBus(rain, soundengine::kFadeLinear, 0);
  sound->SetDisabled(true);
  sound->PlayAudioBus(SoundBus("wind.wav"), soundengine::kFadeLinear, 0);
  sound->SyncAudioBusses({});
  sound->SyncAudioBusses({SoundBus("sea.wav")});
  ASSERT_EQ(ActiveCount(), 1u);
  EXPECT_FALSE(Active(0)->IsFadingOut());
  sound->StopAudioBus(rain, soundengine::kFadeLinear, 100);
  EXPECT_TRUE(Active(0)->IsFadingOut());
}

TEST_F(TBusPlayerTest, PausesMuteAndGameValues) {
  TCorObjRef rain = SoundBus("rain.wav");
  sound->PlayAudioBus(rain, soundengine::kFadeLinear, 0);
  TAudioStreamPlayer* player = Active(0);
  Feed(1);
  sound->PauseAll(true);
  EXPECT_EQ(player->m_state, soundengine::TPlayerState::kPaused);
  EXPECT_TRUE(player->m_held);
  sound->ResumeAll(false);
  EXPECT_EQ(player->m_state, soundengine::TPlayerState::kPaused);
  sound->ResumeAll(true);
  EXPECT_EQ(player->m_state, soundengine::TPlayerState::kPlaying);
  EXPECT_FALSE(player->m_held);
  sound->PauseAudioBusses(false);
  sound->ResumeAudioBusses(false);
  EXPECT_EQ(player->m_state, soundengine::TPlayerState::kPlaying);

  sound->SetMuted(true);
  EXPECT_EQ(player->m_volume, 0.0f);
  sound->PlayAudioBus(SoundBus("wind.wav"), soundengine::kFadeLinear, 0);
  EXPECT_EQ(Active(1)->m_volume, 0.0f) << "a bus started while muted is silent too";
  Feed(1);
  EXPECT_EQ(Source(player->Source()).gain, 0.0f);
  sound->SetMuted(false);
  EXPECT_EQ(player->m_volume, 1.0f);
  EXPECT_EQ(Active(1)->m_volume, 1.0f);
}

TEST_F(TBusPlayerTest, BusPlayersPlayIntoTheirOutputBusAndFollowANewSetup) {
  TCorObjRef fx = bus_test::NewBus(game, soundengine::kBusEffect, "[{'type':'effect','effect':1}]", "fx");
  TCorObjRef out = NewMixer("out", "[{'type':'mixer','volume':-6,'send':[{'sx':0,'send':0.5,'scale':1}]}]");
  out.SetLinks(F::AudioBusLinkedObjects, {fx}, false);
  TCorObjRef top = NewMixer("top");
  top.SetLinks(F::AudioBusLinks, {out}, false);
  SetMixLinks({top});
  sound->SetupAudioMixer(&game);
  TCorObjRef rain = SoundBus("rain.wav");
  rain.SetLink(F::AudioBusOutputBus, out, false);
  sound->PlayAudioBus(rain, soundengine::kFadeLinear, 0);
  TAudioStreamPlayer* player = Active(0);
  EXPECT_EQ(player->OutputMixer(), sound->Mixers()[0]->m_children[0]);
  Feed(2);
  EXPECT_EQ(soundengine::EffectSlotUseCount(fx.GetKey().objectId), 1);

  // The game's mixers are built again (another game): the old nodes go, the
  // player moves onto the new node of its output bus.
  sound->SetupAudioMixer(&game);
  EXPECT_EQ(player->OutputMixer(), sound->Mixers()[0]->m_children[0]);
  Feed(2);
  EXPECT_EQ(soundengine::EffectSlotUseCount(fx.GetKey().objectId), 1);
  EXPECT_TRUE(player->IsPlaying());
  sound->SetupAudioMixer(nullptr);
  EXPECT_EQ(player->OutputMixer(), nullptr);
  Feed(1);
  // The effect's slot went with the mixers that no player uses any more.
  EXPECT_EQ(soundengine::EffectSlotUseCount(fx.GetKey().objectId), -1);
}

// Another game's registry names its buses with the same object ids: its
// send reaches its own echo, not the mixer the first game cached for that
// id. The dry sound is 50 ms long; what follows it is the echo.
TEST_F(TBusPlayerTest, AnotherGamesSendReachesItsOwnBusOfTheSameId) {
  Wave("short.wav", 50);
  const std::string source = "[{'type':'sound','src':'" + folder.Native("short.wav") + "'}]";
  // The same objects in the same order: the same ids in both registries.
  auto build = [&](TCorvantineGame& registry, const std::string& target) {
    TCorObjRef fx = bus_test::NewBus(registry, target == "echo" ? soundengine::kBusEffect : soundengine::kBusMixer,
                                     target == "echo" ? "[{'type':'effect','effect':4}]" : "[{'type':'mixer'}]", "fx");
    TCorObjRef out =
        bus_test::NewBus(registry, soundengine::kBusMixer, "[{'type':'mixer','volume':0,'send':[{'sx':0,'send':1,'scale':1}]}]", "out");
    out.SetLinks(F::AudioBusLinkedObjects, {fx}, false);
    TCorObjRef top = bus_test::NewBus(registry, soundengine::kBusMixer, "[{'type':'mixer'}]", "top");
    top.SetLinks(F::AudioBusLinks, {out}, false);
    registry.GetGameObjectRef().SetLinks(F::GameAudioMixLinks, {top}, false);
    TCorObjRef sound = bus_test::NewBus(registry, soundengine::kBusSound, source, "short");
    sound.SetLink(F::AudioBusOutputBus, out, false);
    return std::make_pair(fx, sound);
  };
  // The energy of what the device renders from 150 to 400 ms after the start.
  auto tail = [&](const TCorObjRef& bus) {
    sound->PlayAudioBus(bus, soundengine::kFadeLinear, 0);
    double energy = 0.0;
    for (int block = 0; block < 76; ++block) {
      if (block % 2 == 0) sound->AudioThreadPass();
      const TBlock rendered = RenderBlock();
      if (block < 28) continue;
      for (float sample : rendered.samples) energy += static_cast<double>(sample) * sample;
    }
    for (int i = 0; i < 100 && ActiveCount() > 0; ++i) Feed(1);
    sound->UpdateAudioBusses();
    return energy;
  };

  const auto [firstTarget, firstSound] = build(game, "mixer");
  sound->SetupAudioMixer(&game);
  EXPECT_LT(tail(firstSound), 1e-6) << "a send to a mixer adds nothing";

  TCorvantineGame sequel;
  const auto [echo, sequelSound] = build(sequel, "echo");
  ASSERT_EQ(echo.GetKey().objectId, firstTarget.GetKey().objectId);
  sound->SetupAudioMixer(&sequel);
  EXPECT_GT(tail(sequelSound), 0.1) << "the echo of the sequel's own bus follows the sound";
  sound->SetupAudioMixer(nullptr);
}

// A script runtime whose one class, "Tone", counts how often it is asked
// for samples, and on which thread.
class TCountingGenerators : public soundengine::TGeneratorHooks {
 public:
  TScriptRef CreateGenerator(const std::string& className) override {
    return className == "Tone" ? TScriptRef::Adopt(&m_object) : TScriptRef();
  }
  const void* FloatArrayType() override { return &m_object; }
  bool Generate(const TScriptRef&, soundengine::TScriptFloatArray& array, int count) override {
    for (int i = 0; i < count; ++i) array.elements[i] = 0.1f;
    ++calls;
    return true;
  }

  int calls = 0;

 private:
  int m_object = 0;
  TScopedHooks m_installed{&soundengine::InstallGeneratorHooks, this};
};

TEST_F(TBusPlayerTest, AGraphWithAGeneratorIsFedOnlyOnTheMainThread) {
  TCountingGenerators runtime;
  TCorObjRef tone = bus_test::NewBus(game, soundengine::kBusGen, "[{'type':'gen','src':'Tone'}]", "tone");
  sound->PlayAudioBus(tone, soundengine::kFadeLinear, 0);
  TCorObjRef rain = SoundBus("rain.wav");
  sound->PlayAudioBus(rain, soundengine::kFadeLinear, 0);
  Feed(5);
  EXPECT_EQ(runtime.calls, 0);
  EXPECT_TRUE(Active(1)->IsPlaying()) << "the graph without one is fed by the thread";
  sound->RetireFinishedBusPlayers();
  EXPECT_GT(runtime.calls, 0);
  EXPECT_TRUE(Active(0)->IsPlaying());
  // Its end is found there as well.
  sound->StopAudioBus(tone, soundengine::kFadeLinear, 0);
  Feed(2);
  EXPECT_EQ(ActiveCount(), 2u);
  sound->RetireFinishedBusPlayers();
  EXPECT_EQ(ActiveCount(), 1u);
  EXPECT_EQ(FinishedCount(), 1u);
  sound->UpdateAudioBusses();
  sound->StopAudioBus(rain, soundengine::kFadeLinear, 0);
  Feed(1);
  sound->UpdateAudioBusses();
}

// [SECTION] The real thread

class TAudioThreadTest : public TOpenALTest {
 protected:
  void SetUp() override {
    TOpenALTest::SetUp();
    ASSERT_STREQ(getenv("SDL_AUDIODRIVER"), "dummy");
    CloseOpenAL();
    SetAudioOutput(TAudioOutput::kSdlDevice);
  }
  void TearDown() override {
    CloseOpenAL();
    SetAudioOutput(TAudioOutput::kNoDevice);
    soundengine::ClearMixerCache();
    soundengine::SoundFileCache::Clear();
    EXPECT_EQ(ActiveCount(), 0u);
    EXPECT_EQ(FinishedCount(), 0u);
    TOpenALTest::TearDown();
  }

  // The main loop's sound steps until everything has ended, at most 10 s.
  static bool RunUntilQuiet(TSoundFFMPEG& sound) {
    for (int i = 0; i < 1000; ++i) {
      sound.Update();
      sound.UpdateAudioBusses();
      sound.RetireFinishedBusPlayers();
      if (sound.Items().empty() && ActiveCount() == 0 && FinishedCount() == 0) return true;
      SDL_Delay(10);
    }
    return false;
  }

  TTempFolder folder{"corv-audio-thread"};
  TCorvantineGame game;
};

TEST_F(TAudioThreadTest, ShortSoundsAndBusPlayersEndRetireAndGo) {
  TWatchdog watchdog(60);
  auto sound = std::make_unique<TSoundFFMPEG>();
  ASSERT_TRUE(sound->IsAudioAvailable());
  for (int i = 0; i < 4; ++i) {
    const std::string name = "s" + std::to_string(i) + ".wav";
    ASSERT_TRUE(WriteBytes(folder.Native(name), SineWave(300.0 + 100 * i, 40 + 10 * i, 1 + i % 2)));
  }
  std::vector<TCorObjRef> buses;
  for (int i = 0; i < 4; ++i) {
    buses.push_back(bus_test::NewBus(game, soundengine::kBusSound,
                                     "[{'type':'sound','src':'" + folder.Native("s" + std::to_string(i) + ".wav") +
                                         "'}]"));
  }
  int played = 0;
  for (int round = 0; round < 8; ++round) {
    for (int i = 0; i < 4; ++i) {
      if (sound->PlaySound(folder.Engine("s" + std::to_string(i) + ".wav"), TCorObjRef(), -6, 0, false,
                           kSoundKindEffect, 0, 0) != -1) {
        ++played;
      }
      sound->PlayAudioBus(buses[static_cast<size_t>(i)], soundengine::kFadeLinear, 0);
    }
    sound->Update();
    sound->UpdateAudioBusses();
    sound->RetireFinishedBusPlayers();
    SDL_Delay(5);
  }
  EXPECT_EQ(played, 32);
  EXPECT_TRUE(RunUntilQuiet(*sound)) << sound->Items().size() << " items, " << ActiveCount() << " bus players";
  // The destructor joins the thread, which deletes what still plays.
  sound->PlayAudioBus(buses[0], soundengine::kFadeLinear, 0);
  sound->PlaySound(folder.Engine("s0.wav"), TCorObjRef(), 0, 0, true, kSoundKindEffect, 0, 0);
  sound.reset();
}

TEST_F(TAudioThreadTest, TheMainThreadChangesEverythingWhileTheThreadFeeds) {
  TWatchdog watchdog(60);
  TCorObjRef fx = bus_test::NewBus(game, soundengine::kBusEffect, "[{'type':'effect','effect':1}]", "fx");
  TCorObjRef mixer = bus_test::NewBus(game, soundengine::kBusMixer,
                                      "[{'type':'mixer','volume':0,'send':[{'sx':0,'send':0.3,'scale':1}]}]",
                                      "eSoundVolume");
  mixer.SetLinks(F::AudioBusLinkedObjects, {fx}, false);
  game.GetGameObjectRef().SetLinks(F::GameAudioMixLinks, {mixer}, false);
  ASSERT_TRUE(WriteBytes(folder.Native("loop.wav"), SineWave(500.0, 100)));
  TCorObjRef bus = bus_test::NewBus(game, soundengine::kBusSound,
                                    "[{'type':'sound','src':'" + folder.Native("loop.wav") + "','looping':true}]");
  bus.SetLink(F::AudioBusOutputBus, mixer, false);
  auto sound = std::make_unique<TSoundFFMPEG>();
  for (int round = 0; round < 60; ++round) {
    if (round % 20 == 0) sound->SetupAudioMixer(&game);
    const int32_t id = sound->PlaySound(folder.Engine("loop.wav"), TCorObjRef(), 0, round % 200 - 100, true,
                                        round % 3, 10, 0);
    sound->SyncAudioBusses(round % 2 ? std::vector<TCorObjRef>{bus} : std::vector<TCorObjRef>{});
    if (round % 4 == 0) sound->PauseAll(false);
    if (round % 4 == 1) sound->ResumeAll(false);
    sound->SetSoundPropertiesById(id, -3, 50, false, 20);
    sound->FadeSound(id, 20, -100, false);
    sound->RerouteSounds();
    sound->SetMuted(round % 5 == 0);
    sound->Update();
    sound->UpdateAudioBusses();
    sound->RetireFinishedBusPlayers();
    if (round % 7 == 0) sound->StopAllSounds();
    SDL_Delay(3);
  }
  sound->SetMuted(false);
  sound->SyncAudioBusses({});
  sound->StopAllSounds();
  EXPECT_TRUE(RunUntilQuiet(*sound));
  sound.reset();
}

}  // namespace
