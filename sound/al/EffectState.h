// The effect processors' common interface and the factories that turn an
// effect type into a processor when an effect is loaded into a slot. Every
// processor runs at the mixer's fixed 48000 Hz.
#pragma once

#include <cstddef>
#include <cstdint>

struct EffectSlot;

constexpr float kEffectSampleRate = 48000.0f;

class ALeffectState {
 public:
  virtual ~ALeffectState() = default;
  // Sizes and clears the delay memory; false when it cannot be had (the old
  // memory, if any, is kept).
  virtual bool DeviceUpdate() = 0;
  // Recomputes the coefficients from the slot's parameters and gain.
  virtual void Update(const EffectSlot& slot) = 0;
  // Adds the effect of `count` samples of mono input into the interleaved
  // output of `channels` channels (2 in the engine).
  virtual void Process(size_t count, const float* input, float* output, int channels) = 0;
};

// The processor of the null effect and of types without a processor.
class ALnullState final : public ALeffectState {
 public:
  bool DeviceUpdate() override { return true; }
  void Update(const EffectSlot&) override {}
  void Process(size_t, const float*, float*, int) override {}
};

class AlEffectFactory {
 public:
  virtual ~AlEffectFactory() = default;
  // A new processor, or null when there is no memory for it.
  virtual ALeffectState* Create() const = 0;
};

// The factory of the type's processor; the null factory for types without one.
const AlEffectFactory& GetEffectStateFactory(int32_t type);

// The sine-law pan of the chorus, echo and reverb outputs: the left and right
// gains of a position x from -1 (left) to 1 (right).
inline float PanLeftGain(float x, float gain) { return (0.5f - 0.5f * x) * gain; }
inline float PanRightGain(float x, float gain) { return (0.5f + 0.5f * x) * gain; }

// The smallest power of two that is at least `count`.
uint32_t NextPowerOfTwo(uint32_t count);
