// Shared fixture of the sound-manager tests: a manager without its audio
// thread on the OpenAL layer without a device (the test feeds the players
// and renders the blocks itself), a test clock, a game registry for mixers
// and owners, and short sine WAVE files written into a private folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sound/BusTestSupport.h"
#include "sound/OpenALFixture.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "sound/buses/AudioMixer.h"
#include "sound/buses/SoundFileCache.h"
#include "sound/buses/TAudioStreamPlayer.h"
#include "sound/manager/AudioDevice.h"
#include "sound/manager/TFFMPEGSoundItem.h"
#include "sound/manager/TSoundFFMPEG.h"
#include "support/FileHelpers.h"
#include "support/TempFolder.h"

namespace manager_test {

namespace F = SchemaId;
namespace T = SchemaTable;

// A 16-bit PCM WAVE file: a sine of `frequency` Hz at half scale, `ms` long.
inline std::vector<uint8_t> SineWave(double frequency, int ms, int channels = 1, int rate = 44100) {
  const int frames = rate * ms / 1000;
  std::vector<uint8_t> v;
  auto id = [&](const char* text) { v.insert(v.end(), text, text + 4); };
  id("RIFF");
  PutLE32(v, static_cast<uint32_t>(36 + frames * channels * 2));
  id("WAVE");
  id("fmt ");
  PutLE32(v, 16);
  PutLE16(v, 1);
  PutLE16(v, static_cast<uint16_t>(channels));
  PutLE32(v, static_cast<uint32_t>(rate));
  PutLE32(v, static_cast<uint32_t>(rate * channels * 2));
  PutLE16(v, static_cast<uint16_t>(channels * 2));
  PutLE16(v, 16);
  id("data");
  PutLE32(v, static_cast<uint32_t>(frames * channels * 2));
  for (int n = 0; n < frames; ++n) {
    const double s = 0.5 * std::sin(2.0 * M_PI * frequency * n / rate);
    for (int c = 0; c < channels; ++c) PutLE16(v, static_cast<uint16_t>(static_cast<int16_t>(s * 32767.0)));
  }
  return v;
}

class TManagerTest : public TOpenALTest {
 protected:
  void SetUp() override {
    TOpenALTest::SetUp();
    // A holder another test left open (or failed) would not open again.
    CloseOpenAL();
    clock.Set(1000);
    sound = std::make_unique<TSoundFFMPEG>(TAudioThreadMode::Manual);
  }
  void TearDown() override {
    sound.reset();
    CloseOpenAL();
    soundengine::ClearMixerCache();
    clock.Advance(100000);
    soundengine::ReleaseIdleEffectSlots();
    soundengine::SoundFileCache::Clear();
    TOpenALTest::TearDown();
  }

  // A sine WAVE file in the private folder; its name as the engine knows it.
  WString Wave(const std::string& name, int ms = 200, double frequency = 440.0, int channels = 1) {
    EXPECT_TRUE(WriteBytes(folder.Native(name), SineWave(frequency, ms, channels)));
    return folder.Engine(name);
  }

  int32_t Play(const WString& file, int kind = kSoundKindEffect, const TCorObjRef& owner = TCorObjRef(),
               bool loop = false) {
    return sound->PlaySound(file, owner, 0, 0, loop, kind, 0, 0);
  }

  // The first item of the id, whatever its marks.
  TFFMPEGSoundItem* Item(int32_t id) const {
    for (const auto& item : sound->Items()) {
      if (item->m_soundId == id) return static_cast<TFFMPEGSoundItem*>(item.get());
    }
    return nullptr;
  }

  // Rounds of the audio thread's feed, each followed by two device blocks
  // (10.7 ms; a stream buffer lasts 23 ms, so the players never run dry).
  void Feed(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      sound->AudioThreadPass();
      RenderBlocks(2);
    }
  }

  // An AudioBusses object of type mixer, its settings and its name.
  TCorObjRef NewMixer(const char* name, const std::string& settings = "[{'type':'mixer'}]") {
    return bus_test::NewBus(game, soundengine::kBusMixer, settings, name);
  }
  void SetMixLinks(const std::vector<TCorObjRef>& roots) {
    game.GetGameObjectRef().SetLinks(F::GameAudioMixLinks, roots, false);
  }

  bus_test::TTestClock clock;
  TTempFolder folder{"corv-sound-manager"};
  TCorvantineGame game;
  std::unique_ptr<TSoundFFMPEG> sound;
};

}  // namespace manager_test
