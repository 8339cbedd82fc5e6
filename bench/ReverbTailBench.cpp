// The reverb's block cost once its input has gone quiet, against its cost
// while a sound feeds it, in the same run: the mixer called directly for
// each block (no device), one mono source of 48000 Hz float sending at full
// gain to one reverb slot, as a game's sound with a room effect does.
//
//   BM_ReverbBlock/type:T/input:1   the source streams noise
//   BM_ReverbBlock/type:T/input:0   one impulse, then 30 s of silence before
//                                   the timing; the source goes on streaming
//                                   zeros, so both cases do the same work
//
// T is 0 for AL_EFFECT_REVERB, 1 for AL_EFFECT_EAXREVERB, both at their
// default decay time of 1.49 s. The goal: the quiet block within 1.2x of the
// fed one; each quiet case prints the ratio as its counter "quiet_over_fed",
// against the fastest run of the fed case of its type, which runs before it,
// and as "subnormal_samples" the output samples of its 30 s of silence that
// were subnormal numbers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "sound/al/AL.h"
#include "sound/al/Device.h"
#include "sound/al/Mixer.h"

namespace {

constexpr int kFrames = 256;
constexpr int kBuffers = 4;
constexpr int kQuietBlocks = 30 * 48000 / kFrames;  // 30 s

class TReverbScene {
 public:
  TReverbScene(ALenum type, bool fed) : m_fed(fed) {
    alGenEffects(1, &m_effect);
    alEffecti(m_effect, AL_EFFECT_TYPE, type);
    alGenAuxiliaryEffectSlots(1, &m_slot);
    alAuxiliaryEffectSloti(m_slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m_effect));
    alGenSources(1, &m_source);
    alSourcef(m_source, AL_GAIN, 0.0f);  // only the wet path: the reverb's cost
    alSource3i(m_source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(m_slot), 0, AL_FILTER_NULL);
    alSource3i(m_source, AL_AUXILIARY_SEND_GAIN, 0, 1000000, 0);
    alGenBuffers(kBuffers, m_buffers);
    m_data.assign(static_cast<size_t>(kBuffers) * kFrames, 0.0f);
    if (fed) {
      uint32_t noise = 12345;
      for (float& v : m_data) {
        noise = noise * 1664525u + 1013904223u;
        v = (static_cast<float>(noise >> 8) / 16777216.0f - 0.5f) * 0.5f;
      }
    } else {
      // The send's gain rises from 0 over the source's first block.
      m_data[kFrames] = 1.0f;
    }
    for (int b = 0; b < kBuffers; ++b) Queue(m_buffers[b], b);
    alSourcePlay(m_source);
    if (!fed) {
      // The impulse went out with the second buffer; every later one is silent.
      m_data.assign(m_data.size(), 0.0f);
      for (int i = 0; i < kQuietBlocks; ++i) {
        Block();
        for (float v : m_out) m_subnormals += std::fpclassify(v) == FP_SUBNORMAL ? 1 : 0;
      }
    } else {
      for (int i = 0; i < 64; ++i) Block();
    }
  }

  ~TReverbScene() {
    alDeleteSources(1, &m_source);
    Render();  // deleted sources go with the next block
    alDeleteBuffers(kBuffers, m_buffers);
    alDeleteAuxiliaryEffectSlots(1, &m_slot);
    alDeleteEffects(1, &m_effect);
  }

  // Subnormal output samples in the 30 s of silence.
  int64_t Subnormals() const { return m_subnormals; }

  void Block() {
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    if (processed > 0) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(m_source, 1, &buffer);
      Queue(buffer, static_cast<int>(m_next++ % kBuffers));
    }
    Render();
    benchmark::ClobberMemory();
  }

 private:
  void Queue(ALuint buffer, int part) {
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, m_data.data() + static_cast<size_t>(part) * kFrames, kFrames * 4,
                 48000);
    alSourceQueueBuffers(m_source, 1, &buffer);
  }
  void Render() { MixerAudioCallback(nullptr, reinterpret_cast<uint8_t*>(m_out), kMixerBlockBytes); }

  bool m_fed;
  ALuint m_effect = 0, m_slot = 0, m_source = 0;
  ALuint m_buffers[kBuffers] = {};
  std::vector<float> m_data;
  uint64_t m_next = 0;
  int64_t m_subnormals = 0;
  float m_out[kFrames * 2] = {};
};

// The fastest fed block of each type, for the ratio of the quiet case after it.
double g_fedSecondsPerBlock[2] = {0.0, 0.0};

void BM_ReverbBlock(benchmark::State& state) {
  gLogLevel = LOG_WARNING;
  const int type = static_cast<int>(state.range(0));
  const bool fed = state.range(1) != 0;
  SetAudioOutput(TAudioOutput::kNoDevice);
  ALCcontext* context = alcCreateContext(alcOpenDevice(nullptr), nullptr);
  alcMakeContextCurrent(context);
  double perBlock = 0.0;
  {
    TReverbScene scene(type == 0 ? AL_EFFECT_REVERB : AL_EFFECT_EAXREVERB, fed);
    const auto start = std::chrono::steady_clock::now();
    if (!fed) state.counters["subnormal_samples"] = static_cast<double>(scene.Subnormals());
    for (auto _ : state) scene.Block();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    perBlock = took.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  }
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  double& fedBest = g_fedSecondsPerBlock[type];
  if (fed) {
    if (fedBest == 0.0 || perBlock < fedBest) fedBest = perBlock;
  } else if (fedBest > 0.0) {
    state.counters["quiet_over_fed"] = perBlock / fedBest;
  }
}
BENCHMARK(BM_ReverbBlock)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"type", "input"})->Repetitions(3);

}  // namespace
