// The engine's OpenAL layer on the streaming scenario (bench/MixerScenario.h):
// no device, the mixer called directly for each block. Its counterpart
// OpenALSoftMixerBench runs the same scenario on OpenAL Soft; make bench
// prints the ratio of the two.
#include "sound/al/AL.h"
#include "sound/al/Device.h"
#include "sound/al/Mixer.h"

#include "MixerScenario.h"
#include "base/Log.h"

namespace {

void Render(float* out) { MixerAudioCallback(nullptr, reinterpret_cast<uint8_t*>(out), kMixerBlockBytes); }

void SendAtHalfGain(ALuint source, ALuint slot) {
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
  alSource3i(source, AL_AUXILIARY_SEND_GAIN, 0, 500000, 0);
}

void BM_Mix(benchmark::State& state) {
  gLogLevel = LOG_WARNING;
  SetAudioOutput(TAudioOutput::kNoDevice);
  ALCcontext* context = alcCreateContext(alcOpenDevice(nullptr), nullptr);
  alcMakeContextCurrent(context);
  {
    corv_bench::TMixerScenario scenario(static_cast<int>(state.range(0)), state.range(1) != 0, Render,
                                        SendAtHalfGain);
    for (auto _ : state) scenario.Block();
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}
BENCHMARK(BM_Mix)->Apply(corv_bench::MixerCases);

}  // namespace
