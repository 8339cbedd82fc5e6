// The sound code's side of the game-data upgrade of audio-bus settings: the
// node is built from its stored text (no sound loaded, no generator or
// effect made) and written again in the current form with its linked
// objects. The player's entry installs it before a game loads.
#pragma once

#include "data/hooks/AudioBusHooks.h"

namespace soundengine {

class TAudioBusUpgrade : public TAudioBusHooks {
 public:
  bool UpgradeAudioBus(const TCorObjRef& bus) override;
};

// Installs the one upgrade hook of the process.
void InstallAudioBusUpgrade();

}  // namespace soundengine
