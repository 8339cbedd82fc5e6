// The common output of the effects that transform their input without long
// delay lines (compressor, distortion, equalizer, autowah, ring modulator):
// the processed mono signal is added to both output channels at -3 dB each.
#pragma once

#include <cmath>
#include <cstddef>

#include "sound/al/EffectSlot.h"
#include "sound/al/EffectState.h"

class TCentredEffectState : public ALeffectState {
 public:
  float OutputGain(int channel) const { return m_outputGain[channel]; }

 protected:
  // sqrt(0.5) x the slot gain on each channel.
  void SetOutputGains(const EffectSlot& slot) {
    m_outputGain[0] = m_outputGain[1] = std::sqrt(0.5f) * slot.gain;
  }
  // Adds scale x gain x processed[i] to output frame start + i of each channel.
  void AddOutput(const float* processed, size_t n, float* output, size_t start, int channels, float scale) const {
    const int panned = channels < 2 ? channels : 2;
    for (int k = 0; k < panned; ++k) {
      if (std::fabs(m_outputGain[k]) <= 1e-5f) continue;
      const float gain = m_outputGain[k] * scale;
      for (size_t i = 0; i < n; ++i) output[(start + i) * channels + k] += gain * processed[i];
    }
  }

 private:
  float m_outputGain[2] = {};
};
