// The compressor processor: a linear-step envelope follower; switched off,
// the envelope returns to 1 at the same rates.
#include "sound/al/CompressorState.h"

#include <algorithm>

// Evens out loudness by dividing each sample by an envelope that Process moves one fixed step per
// sample; DeviceUpdate must have set those steps, which are zero before it.
bool ALcompressorState::DeviceUpdate() {
  m_attackRate = 1.0f / (0.2f * kEffectSampleRate);
  m_releaseRate = 1.0f / (0.4f * kEffectSampleRate);
  return true;
}

void ALcompressorState::Update(const EffectSlot& slot) {
  m_enabled = slot.params.compressor.onOff != 0;
  SetOutputGains(slot);
}

void ALcompressorState::Process(size_t count, const float* input, float* output, int channels) {
  float processed[256];
  for (size_t done = 0; done < count;) {
    const size_t n = std::min<size_t>(count - done, 256);
    for (size_t i = 0; i < n; ++i) {
      const float x = input[done + i];
      const float target = m_enabled ? std::fabs(x) : 1.0f;
      if (m_envelope < target) {
        // The min, like the max below, stops the step at the target, so the envelope never
        // overshoots.
        m_envelope = std::min(m_envelope + m_attackRate, target);
      } else if (m_envelope > target) {
        m_envelope = std::max(m_envelope - m_releaseRate, target);
      }
      // Only the divisor is clamped, not the envelope: at an envelope of 0.1 a sample of 0.1 is
      // divided by 0.5 and becomes 0.2.
      processed[i] = x / std::clamp(m_envelope, 0.5f, 2.0f);
    }
    AddOutput(processed, n, output, done, channels, 1.0f);
    done += n;
  }
}
