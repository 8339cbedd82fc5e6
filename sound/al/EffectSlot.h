// An auxiliary effect slot: a copy of the loaded effect's parameters, the
// processor that runs them and the mono wet buffer that the mixer sums from
// every source send naming the slot.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/al/ALEffect.h"
#include "sound/al/EffectState.h"

constexpr int kMixerBlockFrames = 256;

struct EffectSlot {
  int32_t effectType = AL_EFFECT_NULL;
  TEffectParams params{};
  float gain = 1.0f;  // no entry point changes it
  // Set when the parameters were replaced; the mixer passes them to the state
  // before its next block.
  int32_t needsUpdate = 0;
  std::unique_ptr<ALeffectState> state;
  alignas(16) float wet[kMixerBlockFrames] = {};
};

// Loads a copy of the effect into the slot: an effect of the slot's type only
// replaces the parameters (the state keeps its delay lines and is updated by
// the next mixer block); another type replaces the state at once. A state
// whose delay memory cannot be had is replaced by the null state.
void LoadEffectIntoSlot(EffectSlot& slot, const ALeffect& effect);
