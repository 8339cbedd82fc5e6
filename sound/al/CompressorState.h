// The compressor: divides the signal by an envelope that follows its level
// (200 ms full swing up, 400 ms down), kept between 0.5 and 2.
#pragma once

#include "sound/al/CentredEffectState.h"

class ALcompressorState final : public TCentredEffectState {
 public:
  bool DeviceUpdate() override;
  void Update(const EffectSlot& slot) override;
  void Process(size_t count, const float* input, float* output, int channels) override;

  // For inspection.
  float Envelope() const { return m_envelope; }

 private:
  bool m_enabled = true;
  float m_attackRate = 0;
  float m_releaseRate = 0;
  float m_envelope = 1.0f;
};
