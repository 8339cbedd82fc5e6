// The auto-wah processor: an exponential envelope follower and a low-pass
// retuned every sample (its history kept).
#include "sound/al/AutowahState.h"

#include <algorithm>
#include <cmath>

namespace {

// Tracks the input's level with an envelope and uses it to move a low-pass cut-off for each
// sample. DeviceUpdate must run before Process, which divides by m_sampleRate, and Update turns
// the slot's times into per-sample factors. The envelope and the filter history carry over between
// blocks.
constexpr float kPi = 3.14159265358979323846f;

}  // namespace

bool ALautowahState::DeviceUpdate() {
  m_sampleRate = kEffectSampleRate;
  return true;
}

void ALautowahState::Update(const EffectSlot& slot) {
  const TAutowahParams& p = slot.params.autowah;
  // Over attackTime seconds the factors multiply up to 100000, which takes the envelope from its
  // 0.00001 floor to 1.
  m_attackRate = std::pow(100000.0f, 1.0f / (kEffectSampleRate * p.attackTime));
  m_releaseRate = std::pow(0.00001f, 1.0f / (kEffectSampleRate * p.releaseTime));
  m_resonance = p.resonance;
  m_peakGain = p.peakGain;
  SetOutputGains(slot);
}

void ALautowahState::Process(size_t count, const float* input, float* output, int channels) {
  float processed[256];
  for (size_t done = 0; done < count;) {
    const size_t n = std::min<size_t>(count - done, 256);
    for (size_t i = 0; i < n; ++i) {
      const float x = input[done + i];
      const float a = std::fabs(x);
      if (m_envelope < a) {
        m_envelope = std::min(m_envelope * m_attackRate, a);
      } else if (m_envelope > a) {
        m_envelope = std::max(m_envelope * m_releaseRate, a);
      }
      // A multiplied envelope could not rise again from zero.
      m_envelope = std::max(m_envelope, 0.00001f);

      // With a peak gain of 11.22, an envelope of 1 gives about 1801 Hz.
      m_lastCutoff = 20.0f + (20000.0f - 20.0f) * std::min(m_envelope / m_peakGain, 1.0f);
      const float w0 = 2.0f * kPi * m_lastCutoff / m_sampleRate;
      const float alpha = std::sin(w0) / (2.0f * m_resonance * 0.1f);
      const float cw = std::cos(w0);
      const float a0 = 1.0f + alpha;
      m_filter.a1 = -2.0f * cw / a0;
      m_filter.a2 = (1.0f - alpha) / a0;
      m_filter.b1 = (1.0f - cw) / a0;
      m_filter.b0 = m_filter.b2 = (1.0f - cw) / 2.0f / a0;
      processed[i] = BiquadProcessSample(m_filter, x);
    }
    AddOutput(processed, n, output, done, channels, 1.0f);
    done += n;
  }
}
