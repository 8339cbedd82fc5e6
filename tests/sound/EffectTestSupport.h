// Helpers of the processor tests: a slot record holding one type's defaults,
// and running a state over a mono signal into a stereo output.
#pragma once

#include <vector>

#include "sound/al/ALEffect.h"
#include "sound/al/EffectSlot.h"

inline EffectSlot SlotOf(int32_t type) {
  ALeffect effect;
  InitEffect(effect, type);
  EffectSlot slot;
  slot.effectType = type;
  slot.params = effect.Params();
  return slot;
}

// Runs `state` over `input` in blocks of 256 and returns the interleaved
// stereo output.
inline std::vector<float> RunStereo(ALeffectState& state, const std::vector<float>& input) {
  std::vector<float> out(input.size() * 2, 0.0f);
  for (size_t done = 0; done < input.size(); done += 256) {
    const size_t n = std::min<size_t>(256, input.size() - done);
    state.Process(n, input.data() + done, out.data() + done * 2, 2);
  }
  return out;
}

inline std::vector<float> Impulse(size_t length) {
  std::vector<float> x(length, 0.0f);
  x[0] = 1.0f;
  return x;
}
