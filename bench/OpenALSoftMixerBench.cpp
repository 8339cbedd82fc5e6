// The baseline of SoundMixerBench: the same streaming scenario on OpenAL Soft
// (Debian's 1.19) through a loopback device rendering 48000 Hz float stereo
// (ALC_SOFT_loopback), no HRTF. OpenAL Soft has no per-send gain: the reverb
// slot's own gain is 0.5, which sounds the same.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include "MixerScenario.h"

namespace {

ALCdevice* g_device = nullptr;

void Render(float* out) { alcRenderSamplesSOFT(g_device, out, 256); }

void SendAtHalfGain(ALuint source, ALuint slot) {
  alAuxiliaryEffectSlotf(slot, AL_EFFECTSLOT_GAIN, 0.5f);
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
}

void BM_Mix(benchmark::State& state) {
  g_device = alcLoopbackOpenDeviceSOFT(nullptr);
  if (g_device == nullptr) {
    state.SkipWithError("no ALC_SOFT_loopback device");
    return;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, 48000, ALC_HRTF_SOFT, ALC_FALSE, 0};
  ALCcontext* context = alcCreateContext(g_device, attributes);
  if (context == nullptr) {
    state.SkipWithError("the loopback device refused 48000 Hz float stereo");
    alcCloseDevice(g_device);
    return;
  }
  alcMakeContextCurrent(context);
  {
    corv_bench::TMixerScenario scenario(static_cast<int>(state.range(0)), state.range(1) != 0, Render,
                                        SendAtHalfGain);
    for (auto _ : state) scenario.Block();
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(g_device);
  g_device = nullptr;
}
BENCHMARK(BM_Mix)->Apply(corv_bench::MixerCases);

}  // namespace
