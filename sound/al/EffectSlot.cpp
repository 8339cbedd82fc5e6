// Loading an effect into an auxiliary effect slot (under the AL mutex).
#include "sound/al/EffectSlot.h"

#include "base/Log.h"

void LoadEffectIntoSlot(EffectSlot& slot, const ALeffect& effect) {
  if (effect.Type() == slot.effectType && slot.state) {
    slot.params = effect.Params();
    slot.needsUpdate = 1;
    return;
  }
  slot.state.reset();
  std::unique_ptr<ALeffectState> state(GetEffectStateFactory(effect.Type()).Create());
  slot.params = effect.Params();
  // Without its delay memory a processor would run over missing lines: the
  // slot falls silent with the null state instead.
  if (!state || !state->DeviceUpdate()) {
    LOG_ERR(u"Effect slot: no memory for an effect of type %d, the slot stays silent", effect.Type());
    state.reset(GetEffectStateFactory(AL_EFFECT_NULL).Create());
  }
  slot.effectType = effect.Type();
  slot.state = std::move(state);
  if (slot.state) slot.state->Update(slot);
  slot.needsUpdate = 0;
}
