// Rewriting one AudioBusses object's settings: mixers and effects through
// their own writer, buses through BusToSettingsText; the key list the
// writer built becomes AudioBusLinkedObjects.
#include "sound/buses/AudioBusUpgrade.h"

#include <memory>

#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"

namespace soundengine {

namespace F = SchemaId;

// Reads the stored settings into a temporary node and writes them back from it, so the new text
// holds what the node's reader took in. An empty object, a missing registry or a failed build
// returns false before the two setters at the end.
bool TAudioBusUpgrade::UpgradeAudioBus(const TCorObjRef& bus) {
  TCorvantine* registry = bus.GetOwner();
  if (!registry || bus.IsEmpty()) return false;
  const int type = bus.GetInt(F::AudioBusType);
  std::string text;
  std::vector<TObjectKey> keys;
  // The builder returns an AudioEffect for effect text, and the virtual WriteSettings then picks
  // the matching form.
  if (type == kBusMixer || type == kBusEffect) {
    std::unique_ptr<AudioMixer> node(BuildAudioMixerTree(bus, TBusBuild::kSettingsOnly));
    if (!node) return false;
    node->WriteSettings(text, keys);
  } else {
    std::unique_ptr<AudioBus> node(BuildAudioBusTree(bus, TBusBuild::kSettingsOnly));
    if (!node) return false;
    text = BusToSettingsText(*node, keys);
  }
  std::vector<TCorObjRef> linked;
  for (const TObjectKey& key : keys) {
    TCorObjRef object;
    if (registry->FindObjectRef(key, object, true)) linked.push_back(object);
  }
  TCorObjRef target(bus);
  target.SetStringBuffer(F::AudioBusSettings, TUtf8Buffer(text.c_str()), kSetIfChanged);
  target.SetLinks(F::AudioBusLinkedObjects, linked, true);
  return true;
}

void InstallAudioBusUpgrade() {
  // The hook is installed by address, so the object is static and outlives this call.
  static TAudioBusUpgrade upgrade;
  InstallAudioBusHooks(&upgrade);
}

}  // namespace soundengine
