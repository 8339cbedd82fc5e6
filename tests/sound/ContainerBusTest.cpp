// The container buses: mix (blend tracks, automation), random (picks,
// no-repeat, order, ranges, continuation), switch (selection, cross-fade)
// and sync (timeline, markers, tempo).
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <fstream>
#include <set>

#include "BusTestSupport.h"
#include "sound/buses/SoundFileCache.h"
#include "support/TempFolder.h"

using namespace soundengine;
using namespace bus_test;

namespace {

class ContainerBusTest : public ::testing::Test {
 protected:
  ~ContainerBusTest() override { SoundFileCache::Clear(); }

  // A stereo WAVE of `frames` frames of one value, as a child sound bus.
  std::unique_ptr<AudioSourceBus> Child(const std::string& name, int frames, int16_t value = 16384) {
    const std::string path = folder.Native() + "/" + name + ".wav";
    if (!std::ifstream(path)) {
      std::string wave("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0data", 40);
      const uint32_t bytes = static_cast<uint32_t>(frames) * 4;
      for (int i = 0; i < 4; ++i) wave += static_cast<char>(bytes >> (8 * i));
      for (int i = 0; i < frames * 2; ++i) {
        wave += static_cast<char>(value & 0xFF);
        wave += static_cast<char>(value >> 8);
      }
      std::ofstream(path, std::ios::binary) << wave;
    }
    auto bus = std::make_unique<AudioSourceBus>();
    bus->SetSource(path);
    bus->m_name = name;
    return bus;
  }

  template <class Bus>
  void Add(Bus& parent, std::unique_ptr<AudioBus> child) {
    if (child) child->m_parent = &parent;
    parent.m_children.push_back(std::move(child));
  }

  TTempFolder folder{"corv-containers"};
  float out[kBusBlockFloats] = {};

  int Render(AudioBus& bus, int n = kBusBlockFloats) {
    std::fill(out, out + kBusBlockFloats, 0.0f);
    return bus.Render(out, n);
  }
};

TEST_F(ContainerBusTest, BlendZonesCrossFadeTheirChildren) {
  MixBus mix;
  Add(mix, Child("a", 100000));
  Add(mix, Child("b", 100000));
  Add(mix, nullptr);  // an empty slot is silence
  BlendTrack track;
  track.zones = {{0, 0.0f, 0.5f, false, false, 0, 0}, {1, 0.5f, 0.5f, false, false, 0, 0}};
  mix.m_blendTracks.push_back(track);
  const struct {
    float value;
    float a, b;
  } cases[] = {{0.5f, 1, 1}, {0.505f, 0, 1}, {0.25f, 1, 0}, {0.495f, 1, 0}, {1.2f, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    mix.m_blendTracks[0].value = c.value;
    EXPECT_EQ(Render(mix), kBusBlockFloats);
    EXPECT_NEAR(mix.m_children[0]->m_gain, c.a, 1e-6);
    EXPECT_NEAR(mix.m_children[1]->m_gain, c.b, 1e-6);
  }
  // A range of 0 puts the blend at 0.
  mix.m_blendTracks[0].maximum = 0.0f;
  mix.m_blendTracks[0].value = 0.7f;
  Render(mix);
  EXPECT_EQ(mix.m_children[0]->m_gain, 1.0f);
  EXPECT_EQ(mix.m_children[1]->m_gain, 0.0f);
  // Both at full gain with equal pan: each adds its half of the level.
  mix.m_blendTracks.clear();
  Render(mix);
  Render(mix);
  EXPECT_NEAR(out[1000], 2 * 16384 * kSampleScale, 1e-4);
}

TEST_F(ContainerBusTest, MixAutomationOfChildrenAndItself) {
  MixBus mix;
  Add(mix, Child("a", 100000));
  auto random = std::make_unique<RandomBus>();
  Add(mix, std::move(random));
  AudioAutomation volume;
  volume.targetIndex = 0;
  volume.value = 0.0f;
  AudioAutomation delay;
  delay.targetIndex = 1;
  delay.targetParameter = 5;
  delay.value = 1e9f;
  AudioAutomation own;
  own.targetIndex = -1;
  own.targetParameter = 3;
  own.mode = 5;
  own.value = 0.3f;
  AudioAutomation beyond;
  beyond.targetIndex = 7;
  mix.m_automation = {volume, delay, own, beyond};
  Render(mix);
  EXPECT_EQ(mix.m_children[0]->m_volume, -100.0f);
  EXPECT_EQ(static_cast<RandomBus&>(*mix.m_children[1]).m_continuationDelay, 100000.0);
  EXPECT_NEAR(mix.m_lowPass, 30.0f, 1e-5);
}

TEST_F(ContainerBusTest, RandomPicksWithoutRepeats) {
  SeedParticleRandom(12345);
  RandomBus random;
  random.m_objectId = 9001;
  for (const char* name : {"0", "1", "2"}) Add(random, Child(name, 1000));
  random.m_noRepeatCount = 5;
  std::vector<std::string> picks;
  for (int i = 0; i < 60; ++i) {
    random.PickNext();
    ASSERT_EQ(random.m_instances.size(), 1u);
    picks.push_back(random.m_instances[0]->m_name);
  }
  EXPECT_EQ(random.m_noRepeatCount, 2);
  for (size_t i = 2; i < picks.size(); ++i) {
    ASSERT_NE(picks[i], picks[i - 1]);
    ASSERT_NE(picks[i], picks[i - 2]);
  }

  RandomBus ordered;
  ordered.m_objectId = 9002;
  ordered.m_random = false;
  for (const char* name : {"0", "1", "2"}) Add(ordered, Child(name, 1000));
  std::string order;
  for (int i = 0; i < 4; ++i) {
    ordered.PickNext();
    order += ordered.m_instances[0]->m_name;
  }
  EXPECT_EQ(order, "0120");

  RandomBus ranged;
  ranged.m_objectId = 9003;
  Add(ranged, Child("0", 1000));
  ranged.m_pitchRange = 2.0;
  ranged.m_volumeRange = 6.0;
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    ranged.PickNext();
    const AudioBus& instance = *ranged.m_instances[0];
    ASSERT_GE(instance.m_pitch, -2.0f);
    ASSERT_LT(instance.m_pitch, 2.0f);
    ASSERT_GT(instance.m_volume, -6.0f);
    ASSERT_LE(instance.m_volume, 0.0f);
    seen.insert(static_cast<int>(std::floor(instance.m_pitch)));
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ContainerBusTest, RandomPlaysOnceOrOnAndOn) {
  RandomBus once;
  once.m_objectId = 9004;
  Add(once, Child("short", 1500));
  EXPECT_EQ(Render(once), kBusBlockFloats);
  EXPECT_EQ(Render(once), 2 * (1500 - 1024));
  EXPECT_EQ(Render(once), 0);

  // Continuous, kind 1: a second of waiting, then a child; after it ended
  // the continuation delay, then the next.
  RandomBus waiting;
  waiting.m_objectId = 9005;
  waiting.m_continuous = true;
  waiting.m_firstDelay = 1.0;
  waiting.m_continuationDelay = 0.5;
  Add(waiting, Child("short", 1500));
  int blocks = 0;
  while (waiting.m_instances.empty() && blocks < 100) {
    EXPECT_EQ(Render(waiting), kBusBlockFloats);
    ++blocks;
  }
  EXPECT_EQ(blocks, 45);  // 44 blocks of 1024 frames pass the second
  while (!waiting.m_instances.empty()) Render(waiting);
  int gap = 0;
  while (waiting.m_instances.empty() && gap < 100) {
    Render(waiting);
    ++gap;
  }
  EXPECT_EQ(gap, 23);

  // Kind 2: the next child starts in the block where one ends.
  RandomBus chained;
  chained.m_objectId = 9006;
  chained.m_continuous = true;
  chained.m_continuationKind = 2;
  Add(chained, Child("short", 1500));
  Render(chained);
  Render(chained);
  EXPECT_NEAR(out[2 * 700], 16384 * kSampleScale, 1e-4);  // the new child, right after the old one's end
  // Children that end at once do not keep the render picking.
  RandomBus broken;
  broken.m_objectId = 9007;
  broken.m_continuous = true;
  broken.m_continuationKind = 2;
  Add(broken, std::make_unique<AudioSourceBus>());
  EXPECT_EQ(Render(broken), kBusBlockFloats);
  RandomBus none;
  EXPECT_EQ(Render(none), 0);
}

TEST_F(ContainerBusTest, SwitchFollowsItsValue) {
  SwitchBus sw;
  Add(sw, Child("first", 3000));
  Add(sw, Child("second", 100000));
  sw.m_value = 1.0f;
  EXPECT_EQ(Render(sw), kBusBlockFloats);
  ASSERT_NE(sw.m_current, nullptr);
  EXPECT_EQ(sw.m_current->m_name, "first");
  // Without cross-fade the new value waits for the end of the playing child.
  sw.m_value = 2.0f;
  sw.m_continue = true;
  Render(sw);
  EXPECT_EQ(sw.m_current->m_name, "first");
  Render(sw);
  EXPECT_EQ(sw.m_current->m_name, "second");
  EXPECT_NEAR(out[2040], 16384 * kSampleScale, 1e-4);  // the rest of the block plays the new child

  SwitchBus fading;
  Add(fading, Child("first", 100000));
  Add(fading, Child("second", 100000));
  fading.m_crossFade = true;
  fading.m_value = 1.0f;
  Render(fading);
  fading.m_value = 2.0f;
  Render(fading);  // a length of 0 counts as 1 ms, shorter than a block
  EXPECT_FALSE(fading.m_fading);
  ASSERT_NE(fading.m_current, nullptr);
  EXPECT_EQ(fading.m_current->m_name, "second");

  SwitchBus slow;
  Add(slow, Child("first", 100000));
  Add(slow, Child("second", 100000));
  slow.m_crossFade = true;
  slow.m_crossFadeLength = 100;
  slow.m_value = 1.0f;
  Render(slow);
  slow.m_value = 2.0f;
  Render(slow);
  EXPECT_TRUE(slow.m_fading);
  for (int i = 0; i < 5; ++i) Render(slow);
  EXPECT_FALSE(slow.m_fading);
  EXPECT_EQ(slow.m_current->m_name, "second");

  SwitchBus silent;
  Add(silent, Child("first", 1000));
  EXPECT_EQ(Render(silent), 0);  // value 0 chooses none
  silent.m_value = 5.0f;
  silent.m_switchDue = true;
  EXPECT_EQ(Render(silent), 0);  // out of range
  // Values of the game beyond the int range, or NaN, choose none either,
  // with and without cross-fade.
  for (const bool crossFade : {false, true}) {
    for (const float value : {3e9f, -3e9f, std::numeric_limits<float>::quiet_NaN()}) {
      SCOPED_TRACE(value);
      SwitchBus far;
      Add(far, Child("first", 1000));
      far.m_crossFade = crossFade;
      far.m_value = value;
      far.m_switchDue = true;
      EXPECT_EQ(Render(far), 0);
      EXPECT_EQ(far.m_current, nullptr);
    }
  }
}

TEST_F(ContainerBusTest, SyncTimelineEndsOrLoops) {
  SyncBus empty;
  EXPECT_EQ(Render(empty), 0);
  empty.m_looping = true;
  EXPECT_EQ(Render(empty), 0);  // nothing ahead even after a rewind: no endless rewinding

  SyncBus sync;
  Add(sync, Child("a", 100000));
  sync.m_tracks.push_back({0.0, 0.1, 0.0, 0, 0});
  int blocks = 0;
  while (Render(sync) == kBusBlockFloats && blocks < 100) ++blocks;
  EXPECT_EQ(blocks, 5);
  sync.m_looping = true;
  sync.m_loops = 2;
  sync.Seek(0.0);
  blocks = 0;
  while (Render(sync) == kBusBlockFloats && blocks < 100) ++blocks;
  EXPECT_EQ(sync.m_loopCounter, 2);
}

TEST_F(ContainerBusTest, SyncJumpsBackWithFades) {
  SyncBus sync;
  Add(sync, Child("a", 100000));
  sync.m_tracks.push_back({0.0, 10.0, 0.0, 0, 0});
  SyncMarker back;
  back.kind = 2;
  back.position = 0.5;
  sync.m_markers.push_back(back);
  const float v = 16384 * kSampleScale;
  bool passed = false;
  for (int block = 0; block < 30; ++block) {
    Render(sync);
    passed = passed || sync.m_position > 0.4;
    if (passed && sync.m_position < 0.3) {
      // The jump: find where the new start was placed.
      int at = -1;
      for (int i = 2; i < kBusBlockFloats; i += 2) {
        if (out[i] == 0.0f) {
          at = i;
          break;
        }
      }
      ASSERT_GT(at, 16);
      // The last 16 floats before fade out, the first 16 after fade in (the
      // new instance also ramps up from silence over 128 floats).
      EXPECT_NEAR(out[at - 2], v * std::pow(1 - 14.0f / 16, 2), 1e-6);
      EXPECT_NEAR(out[at - 18], v, 1e-6);
      EXPECT_NEAR(out[at + 8], v * std::pow(8.0f / 16, 2) * 8 / 128, 1e-6);
      EXPECT_NEAR(out[at + 40], v * 40 / 128, 1e-6);
      EXPECT_NEAR(out[at + 200], v, 1e-6);
      return;
    }
  }
  FAIL() << "no jump";
}

TEST_F(ContainerBusTest, SyncMusicalJumpsFollowBeatAndBar) {
  for (int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    SyncBus sync;
    SyncMarker tempo;
    tempo.kind = 3;
    tempo.tempo = 120;
    tempo.beat = 4;
    tempo.bar = 4;  // a beat every 0.5 s, a bar every 2 s
    SyncMarker jump;
    jump.kind = 4;
    jump.position = 0.6;
    jump.length = 2.0;
    jump.target = 5;
    jump.beat = mode;
    SyncMarker target;
    target.id = 5;
    target.position = 20.0;
    target.length = 100.0;
    SyncMarker broken;
    broken.kind = 3;
    broken.position = 0.1;
    broken.tempo = 0;
    broken.bar = 4;  // a tempo of 0 is left out
    sync.m_markers = {tempo, broken, jump, target};
    double before = 0;
    for (int block = 0; block < 200 && sync.m_position < 10; ++block) {
      before = sync.m_position;
      Render(sync);
    }
    const double landing = mode == 2 ? 20.0 : 21.0;  // mode 3 keeps the third beat of the bar
    EXPECT_GT(sync.m_position, landing);
    EXPECT_LT(sync.m_position, landing + 0.05);
    EXPECT_LT(before, mode == 2 ? 2.0 : 1.0);
    EXPECT_GT(before, mode == 2 ? 1.95 : 0.95);
  }
  // Only tempo markers that cannot be counted: the jump happens at once.
  SyncBus sync;
  SyncMarker tempo;
  tempo.kind = 3;
  tempo.tempo = -1;
  tempo.bar = 4;
  SyncMarker jump;
  jump.kind = 4;
  jump.length = 1.0;
  jump.target = 5;
  jump.beat = 2;
  SyncMarker target;
  target.id = 5;
  target.position = 7.0;
  target.length = 10.0;
  sync.m_markers = {tempo, jump, target};
  Render(sync);
  EXPECT_GT(sync.m_position, 7.0);
}

}  // namespace
