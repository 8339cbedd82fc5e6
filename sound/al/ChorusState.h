// The chorus and flanger processors: one algorithm, two delay lines (left and
// right taps) read at an LFO-modulated delay and fed back into themselves.
// They differ only in the longest delay they allow.
#pragma once

#include <cstdint>

#include "sound/al/EffectState.h"

class TModulatedDelayState : public ALeffectState {
 public:
  ~TModulatedDelayState() override;
  TModulatedDelayState(const TModulatedDelayState&) = delete;
  TModulatedDelayState& operator=(const TModulatedDelayState&) = delete;

  bool DeviceUpdate() override;
  void Update(const EffectSlot& slot) override;
  void Process(size_t count, const float* input, float* output, int channels) override;

  // For inspection.
  uint32_t BufferLength() const { return m_length; }
  int32_t Delay() const { return m_delay; }
  uint32_t LfoRange() const { return m_lfoRange; }
  float LfoScale() const { return m_lfoScale; }
  uint32_t LfoDisplacement() const { return m_lfoDisplacement; }
  int32_t Waveform() const { return m_waveform; }

 protected:
  explicit TModulatedDelayState(float maxDelay) : m_maxDelay(maxDelay) {}

 private:
  int32_t LfoDelay(uint32_t position, float amplitude) const;

  float m_maxDelay;
  float* m_left = nullptr;  // one allocation; the right line follows the left
  float* m_right = nullptr;
  uint32_t m_length = 0;
  uint32_t m_offset = 0;
  uint32_t m_lfoRange = 1;
  float m_lfoScale = 0;
  uint32_t m_lfoDisplacement = 0;
  float m_tapGain[2][2] = {};  // [tap][output channel]
  int32_t m_waveform = 1;      // triangle
  int32_t m_delay = 0;
  float m_depth = 0;
  float m_feedback = 0;
};

class ALchorusState final : public TModulatedDelayState {
 public:
  ALchorusState() : TModulatedDelayState(0.016f) {}
};

class ALflangerState final : public TModulatedDelayState {
 public:
  ALflangerState() : TModulatedDelayState(0.004f) {}
};
