// The four-band equalizer: a low shelf, two peaking bands and a high shelf in
// series.
#pragma once

#include "sound/al/Biquad.h"
#include "sound/al/CentredEffectState.h"

class ALequalizerState final : public TCentredEffectState {
 public:
  bool DeviceUpdate() override { return true; }
  void Update(const EffectSlot& slot) override;
  void Process(size_t count, const float* input, float* output, int channels) override;

 private:
  BiquadFilter m_filter[4]{};  // low shelf, mid 1, mid 2, high shelf
};
