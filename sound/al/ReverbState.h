// The reverb processor of both reverb types: a feedback delay network with an
// input shelf, a main delay with two taps, four early-reflection lines joined
// by a scattering junction, a three-tap decorrelator and four damped late
// lines with all-pass diffusers and a rotation matrix. The EAX type adds input
// modulation, a low shelf and an echo line, and pans early and late sound
// separately.
#pragma once

#include <cstdint>

#include "sound/al/Biquad.h"
#include "sound/al/EffectState.h"

class ALreverbState final : public ALeffectState {
 public:
  ALreverbState() = default;
  ~ALreverbState() override;
  ALreverbState(const ALreverbState&) = delete;
  ALreverbState& operator=(const ALreverbState&) = delete;

  bool DeviceUpdate() override;
  void Update(const EffectSlot& slot) override;
  void Process(size_t count, const float* input, float* output, int channels) override;

  // For inspection.
  bool IsEaxMode() const { return m_eax; }
  uint32_t LateDelay(int line) const { return m_late.delay[line]; }
  uint32_t DecorrelatorTap(int tap) const { return m_decorrelatorTap[tap]; }
  float LateMixCoefficient() const { return m_late.mixCoefficient; }
  float LateAllPassFeed() const { return m_late.allPassFeed; }
  float LateDamping(int line) const { return m_late.damping[line]; }
  // Floats held by all delay lines together.
  size_t LineFloats() const { return m_memoryFloats; }
  const BiquadFilter& InputHighShelf() const { return m_highShelf; }
  float EarlyPanGain(int line, int channel) const { return m_earlyPan[line][channel]; }
  float LatePanGain(int line, int channel) const { return m_latePan[line][channel]; }
  // True when every delay line, damping memory and filter history holds 0:
  // the tail has ended and nothing of it is left to come out.
  bool HoldsOnlyZeros() const;

 private:
  // A power-of-two ring inside the state's one memory block.
  struct TDelayLine {
    float* data = nullptr;
    uint32_t mask = 0;
    float Read(uint32_t at) const { return data[at & mask]; }
    void Write(uint32_t at, float value) { data[at & mask] = value; }
  };

  struct TLate {
    float gain = 0, densityGain = 0, allPassFeed = 0, mixCoefficient = 0;
    float allPassCoefficient[4] = {};
    uint32_t allPassDelay[4] = {};
    float coefficient[4] = {};
    uint32_t delay[4] = {};
    float damping[4] = {};
    float dampingMemory[4] = {};
  };

  struct TEcho {
    uint32_t delay = 0;
    float coefficient = 0, densityGain = 0;
    uint32_t allPassDelay = 0;
    float allPassFeed = 0, allPassCoefficient = 0;
    float damping = 0, dampingMemory = 0, mixCoefficient = 0;
  };

  void EarlyReflections(uint32_t offset, size_t n, float (*out)[4]);
  void LateReverb(uint32_t offset, size_t n, float (*out)[4]);
  void EaxEcho(uint32_t offset, size_t n, float (*late)[4]);

  bool m_eax = false;
  BiquadFilter m_highShelf{};
  BiquadFilter m_lowShelf{};

  uint32_t m_modulationIndex = 0;
  uint32_t m_modulationRange = 1;
  float m_modulationDepth = 0;
  float m_modulationCoefficient = 0;
  float m_modulationFilteredDepth = 0;

  uint32_t m_tap[2] = {};
  float m_earlyGain = 0;
  float m_earlyCoefficient[4] = {};
  uint32_t m_earlyDelay[4] = {};
  uint32_t m_decorrelatorTap[3] = {};
  TLate m_late;
  TEcho m_echo;
  float m_earlyPan[4][2] = {};
  float m_latePan[4][2] = {};

  TDelayLine m_modulationLine, m_mainLine, m_earlyLine[4], m_decorrelatorLine;
  TDelayLine m_lateAllPassLine[4], m_lateLine[4], m_echoAllPassLine, m_echoLine;
  float* m_memory = nullptr;
  size_t m_memoryFloats = 0;
  uint32_t m_offset = 0;

  alignas(16) float m_earlyOut[256][4] = {};
  alignas(16) float m_lateOut[256][4] = {};
};
