// The echo processor: two taps of one delay line (the second behind the
// first by the LR delay), panned apart by the spread, with a damped feedback.
#pragma once

#include <cstdint>

#include "sound/al/Biquad.h"
#include "sound/al/EffectState.h"

class ALechoState final : public ALeffectState {
 public:
  ALechoState() = default;
  ~ALechoState() override;
  ALechoState(const ALechoState&) = delete;
  ALechoState& operator=(const ALechoState&) = delete;

  bool DeviceUpdate() override;
  void Update(const EffectSlot& slot) override;
  void Process(size_t count, const float* input, float* output, int channels) override;

  // For inspection.
  uint32_t BufferLength() const { return m_length; }
  int32_t Tap(int tap) const { return m_tap[tap]; }
  const BiquadFilter& DampingFilter() const { return m_damping; }

 private:
  float* m_ring = nullptr;
  uint32_t m_length = 0;
  int32_t m_tap[2] = {};
  uint32_t m_offset = 0;
  float m_tapGain[2][2] = {};  // [tap][output channel]
  float m_feedback = 0;
  BiquadFilter m_damping{};
};
