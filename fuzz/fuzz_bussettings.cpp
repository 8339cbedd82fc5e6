// libFuzzer target of the audio-bus settings readers: the first byte picks
// the bus type, the rest is its stored AudioBusSettings. The bus and the
// mixer trees are built from it (settings only), and what was read is
// written again and read once more.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"
#include "sound/buses/BusSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    SetLogLevel(-1);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  ForgetLoggedKeys();
  using namespace soundengine;
  TCorvantineGame game;
  TCorObjRef bus = game.CreateObject(SchemaTable::AudioBusses, TCorObjRef(), -1, false);
  bus.SetInt(SchemaId::AudioBusType, data[0] % 9);
  const std::string stored(reinterpret_cast<const char*>(data) + 1, size - 1);
  bus.SetStringBuffer(SchemaId::AudioBusSettings, TUtf8Buffer(stored.c_str()));
  std::vector<TObjectKey> keys;
  if (std::unique_ptr<AudioBus> node{BuildAudioBusTree(bus, TBusBuild::kSettingsOnly)}) {
    const std::string again = BusToSettingsText(*node, keys);
    bus.SetStringBuffer(SchemaId::AudioBusSettings, TUtf8Buffer(again.c_str()));
    std::unique_ptr<AudioBus> reread{BuildAudioBusTree(bus, TBusBuild::kSettingsOnly)};
  }
  bus.SetStringBuffer(SchemaId::AudioBusSettings, TUtf8Buffer(stored.c_str()));
  std::unique_ptr<AudioMixer> mixer{BuildAudioMixerTree(bus, TBusBuild::kSettingsOnly)};
  return 0;
}
