// The streaming scenario shared by the two mixer benchmarks, written against
// the standard OpenAL names: the including program brings its own AL (the
// engine's layer, or OpenAL Soft) and says how a block is rendered and how a
// source sends to the reverb at half gain.
//
// N streaming sources of stereo float at 44100 Hz, buffers of 8192 bytes
// (1024 frames) refilled whenever AL_BUFFERS_PROCESSED says so, gain and pan
// changed every block; dry, or with one reverb slot that every source feeds.
// One benchmark iteration is one 256-frame block at 48000 Hz, queueing
// included.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corv_bench {

constexpr int kBufferFrames = 1024;
constexpr int kBuffersPerSource = 3;

class TMixerScenario {
 public:
  using TRender = void (*)(float* out);
  using TSend = void (*)(ALuint source, ALuint slot);

  TMixerScenario(int sources, bool reverb, TRender render, TSend send) : m_render(render) {
    m_data.resize(kBufferFrames * 2);
    for (int i = 0; i < kBufferFrames; ++i) {
      m_data[2 * i] = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 441.0 * i / 44100.0));
      m_data[2 * i + 1] = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 882.0 * i / 44100.0));
    }
    if (reverb) {
      alGenEffects(1, &m_effect);
      alEffecti(m_effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
      alGenAuxiliaryEffectSlots(1, &m_slot);
      alAuxiliaryEffectSloti(m_slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m_effect));
    }
    m_sources.resize(sources);
    alGenSources(sources, m_sources.data());
    m_buffers.resize(static_cast<size_t>(sources) * kBuffersPerSource);
    alGenBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
    for (int s = 0; s < sources; ++s) {
      const ALuint source = m_sources[s];
      alSourcef(source, AL_GAIN, 0.5f);
      if (reverb) send(source, m_slot);
      for (int b = 0; b < kBuffersPerSource; ++b) {
        const ALuint buffer = m_buffers[static_cast<size_t>(s) * kBuffersPerSource + b];
        Fill(buffer);
        alSourceQueueBuffers(source, 1, &buffer);
      }
      alSourcePlay(source);
    }
    // Into the steady state: full rings and queues.
    for (int i = 0; i < 64; ++i) Block();
  }

  ~TMixerScenario() {
    alDeleteSources(static_cast<ALsizei>(m_sources.size()), m_sources.data());
    m_render(m_out);  // the engine's layer reaps deleted sources in its next block
    alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
    if (m_slot != 0) alDeleteAuxiliaryEffectSlots(1, &m_slot);
    if (m_effect != 0) alDeleteEffects(1, &m_effect);
  }

  void Block() {
    ++m_block;
    for (size_t s = 0; s < m_sources.size(); ++s) {
      const ALuint source = m_sources[s];
      const float phase = static_cast<float>(m_block + s) * 0.01f;
      alSourcef(source, AL_GAIN, 0.4f + 0.1f * std::sin(phase));
      alSource3f(source, AL_POSITION, 0.8f * std::sin(phase * 0.7f), 0.0f, 0.0f);
      ALint processed = 0;
      alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
      for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        Fill(buffer);
        alSourceQueueBuffers(source, 1, &buffer);
      }
    }
    m_render(m_out);
    benchmark::DoNotOptimize(m_out[0]);
  }

 private:
  void Fill(ALuint buffer) {
    alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, m_data.data(), kBufferFrames * 8, 44100);
  }

  TRender m_render;
  std::vector<float> m_data;
  std::vector<ALuint> m_sources;
  std::vector<ALuint> m_buffers;
  ALuint m_effect = 0;
  ALuint m_slot = 0;
  size_t m_block = 0;
  float m_out[512] = {};
};

// Registers BM_Mix/sources:N/reverb:R for the scenario's cases. Each case
// runs five times and reports the fastest too (…_min): the two programs run
// one after the other on a shared machine, and the least disturbed run is
// the one to compare.
inline void MixerCases(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{1, 8, 32, 128}, {0, 1}})->ArgNames({"sources", "reverb"});
  b->Repetitions(5)->DisplayAggregatesOnly(true);
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

}  // namespace corv_bench
