// The auto-wah: a resonant low-pass whose cut-off follows the signal's
// envelope from 20 Hz up to 20 kHz at the peak gain.
#pragma once

#include "sound/al/Biquad.h"
#include "sound/al/CentredEffectState.h"

class ALautowahState final : public TCentredEffectState {
 public:
  bool DeviceUpdate() override;
  void Update(const EffectSlot& slot) override;
  void Process(size_t count, const float* input, float* output, int channels) override;

  // For inspection: the cut-off of the last sample, in Hz.
  float LastCutoff() const { return m_lastCutoff; }

 private:
  float m_attackRate = 1.0f;
  float m_releaseRate = 1.0f;
  float m_resonance = 2.0f;
  float m_peakGain = 1.0f;
  float m_envelope = 1.0f;
  float m_sampleRate = 0;
  float m_lastCutoff = 0;
  BiquadFilter m_filter{};
};
