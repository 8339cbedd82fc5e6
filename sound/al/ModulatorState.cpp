// The ring modulator processor. One cycle is 2^24 phase steps; the phase
// persists across blocks and advances by at least one step per sample.
#include "sound/al/ModulatorState.h"

#include <algorithm>
#include <cmath>

namespace {

// Multiplies the high-passed input by a periodic wave between 0 and 1 and hands the product to
// AddOutput. Update sets the wave, the phase step and the filter coefficients; Process carries
// phase and filter history from call to call, so adjacent blocks join without a jump.
constexpr float kPi = 3.14159265358979323846f;
constexpr uint32_t kPhaseOne = 1u << 24;
constexpr uint32_t kPhaseMask = kPhaseOne - 1;

}  // namespace

void ALmodulatorState::Update(const EffectSlot& slot) {
  const TModulatorParams& p = slot.params.modulator;
  // A value outside this range keeps the waveform already set.
  if (p.waveform >= AL_RING_MODULATOR_SINUSOID && p.waveform <= AL_RING_MODULATOR_SQUARE) m_waveform = p.waveform;
  // 440 Hz gives 440 x 2^24 / 48000 = 153791 steps per sample.
  m_step = std::max<uint32_t>(
      static_cast<uint32_t>(std::lround(p.frequency * static_cast<float>(kPhaseOne) / kEffectSampleRate)), 1);

  // A one-pole high-pass: y = a (x - x1 + y1).
  const float cw = std::cos(2.0f * kPi * p.highpassCutoff / kEffectSampleRate);
  // The smaller root of a^2 - 2 (2 - cw) a + 1 = 0: a cutoff of 0 gives a = 1, 12000 Hz gives
  // 0.27.
  const float a = (2.0f - cw) - std::sqrt((2.0f - cw) * (2.0f - cw) - 1.0f);
  m_highPass.b0 = a;
  m_highPass.b1 = -a;
  m_highPass.b2 = 0.0f;
  m_highPass.a1 = -a;
  m_highPass.a2 = 0.0f;
  m_highPass.process = BiquadProcess;
  SetOutputGains(slot);
}

void ALmodulatorState::Process(size_t count, const float* input, float* output, int channels) {
  float processed[256];
  for (size_t done = 0; done < count;) {
    const size_t n = std::min<size_t>(count - done, 256);
    for (size_t i = 0; i < n; ++i) {
      const float y = BiquadProcessSample(m_highPass, input[done + i]);
      m_index = (m_index + m_step) & kPhaseMask;
      float w;
      switch (m_waveform) {
        case AL_RING_MODULATOR_SAWTOOTH:
          w = static_cast<float>(m_index) / static_cast<float>(kPhaseOne);
          break;
        case AL_RING_MODULATOR_SQUARE:
          // The top phase bit: 0 in the first half of the cycle, 1 in the second.
          w = static_cast<float>(m_index >> 23);
          break;
        default:
          w = std::sin(static_cast<float>(m_index) * 2.0f * kPi / static_cast<float>(kPhaseOne) - kPi) * 0.5f + 0.5f;
          break;
      }
      processed[i] = y * w;
    }
    AddOutput(processed, n, output, done, channels, 1.0f);
    done += n;
  }
}
