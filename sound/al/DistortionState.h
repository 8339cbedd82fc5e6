// The distortion: four times oversampled, low-passed, shaped three times by a
// soft clipper and band-passed around the EQ centre, then attenuated.
#pragma once

#include "sound/al/Biquad.h"
#include "sound/al/CentredEffectState.h"

class ALdistortionState final : public TCentredEffectState {
 public:
  bool DeviceUpdate() override { return true; }
  void Update(const EffectSlot& slot) override;
  void Process(size_t count, const float* input, float* output, int channels) override;

  // For inspection.
  float EdgeCoefficient() const { return m_edgeCoefficient; }
  float Attenuation() const { return m_attenuation; }

 private:
  BiquadFilter m_lowPass{};
  BiquadFilter m_bandPass{};
  float m_edgeCoefficient = 0;
  float m_attenuation = 0;
};
