// The ring modulator: the high-passed signal times a sinusoid, sawtooth or
// square wave of the modulation frequency (24-bit fixed-point phase).
#pragma once

#include <cstdint>

#include "sound/al/Biquad.h"
#include "sound/al/CentredEffectState.h"

class ALmodulatorState final : public TCentredEffectState {
 public:
  bool DeviceUpdate() override { return true; }
  void Update(const EffectSlot& slot) override;
  void Process(size_t count, const float* input, float* output, int channels) override;

  // For inspection.
  uint32_t PhaseStep() const { return m_step; }

 private:
  int32_t m_waveform = AL_RING_MODULATOR_SINUSOID;
  uint32_t m_index = 0;
  uint32_t m_step = 1;
  BiquadFilter m_highPass{};
};
