// The audio-bus hooks before the sound code installs its own: settings stay
// as they are.
#include "data/hooks/AudioBusHooks.h"

#include "data/hooks/HookSlot.h"

bool TAudioBusHooks::UpgradeAudioBus(const TCorObjRef&) { return false; }

namespace {
constinit THookSlot<TAudioBusHooks> g_audioBusHooks;
const bool g_audioBusHooksSeam = RegisterSeam("InstallAudioBusHooks", [] { return g_audioBusHooks.SeamState(); });
}  // namespace

TAudioBusHooks* InstallAudioBusHooks(TAudioBusHooks* hooks) { return g_audioBusHooks.Install(hooks); }

TAudioBusHooks& GetAudioBusHooks() { return g_audioBusHooks.Get(); }
