// Effect objects and auxiliary effect slots: generation, deletion, the
// parameter entry points and loading an effect into a slot.
#include "sound/al/ALState.h"

namespace {

// Resolves ids in the shared AL state and passes parameters on to the effect or slot found; the
// entry points below call this lookup with the AL lock held, and an id that finds nothing makes
// the call do nothing. Effects and slots are linked only by copying: a changed effect is not heard
// until alAuxiliaryEffectSloti loads it into the slot again.
ALeffect* FindEffect(ALuint id) { return AlState().effects.Find(id); }

}  // namespace

void alGenEffects(ALsizei n, ALuint* effects) {
  GenerateObjects(AlState().effects, n, effects, [] { return std::make_unique<ALeffect>(); });
}

void alDeleteEffects(ALsizei n, const ALuint* effects) { DeleteObjects(AlState().effects, n, effects); }

void alEffecti(ALuint effect, ALenum param, ALint value) {
  TAlLock lock;
  ALeffect* e = FindEffect(effect);
  if (e == nullptr) return;
  if (param == AL_EFFECT_TYPE) {
    InitEffect(*e, value);
  } else {
    e->SetParami(param, value);
  }
}

void alEffectiv(ALuint effect, ALenum param, const ALint* values) {
  if (values == nullptr) return;
  if (param == AL_EFFECT_TYPE) {
    // Handed over before this function takes the lock, since alEffecti takes it itself.
    alEffecti(effect, param, values[0]);
    return;
  }
  TAlLock lock;
  if (ALeffect* e = FindEffect(effect)) e->SetParamiv(param, values);
}

void alEffectf(ALuint effect, ALenum param, ALfloat value) {
  TAlLock lock;
  if (ALeffect* e = FindEffect(effect)) e->SetParamf(param, value);
}

void alEffectfv(ALuint effect, ALenum param, const ALfloat* values) {
  TAlLock lock;
  if (ALeffect* e = FindEffect(effect)) e->SetParamfv(param, values);
}

void alGetEffecti(ALuint effect, ALenum param, ALint* value) {
  if (value == nullptr) return;
  TAlLock lock;
  const ALeffect* e = FindEffect(effect);
  if (e == nullptr) return;
  if (param == AL_EFFECT_TYPE) {
    *value = e->Type();
  } else {
    e->GetParami(param, value);
  }
}

// Shares the scalar path, including its null check and the answer for the effect type.
void alGetEffectiv(ALuint effect, ALenum param, ALint* values) { alGetEffecti(effect, param, values); }

void alGetEffectf(ALuint effect, ALenum param, ALfloat* value) {
  TAlLock lock;
  if (const ALeffect* e = FindEffect(effect)) e->GetParamf(param, value);
}

void alGetEffectfv(ALuint effect, ALenum param, ALfloat* values) {
  TAlLock lock;
  if (const ALeffect* e = FindEffect(effect)) e->GetParamfv(param, values);
}

void alGenAuxiliaryEffectSlots(ALsizei n, ALuint* slots) {
  GenerateObjects(AlState().slots, n, slots, [] {
    auto slot = std::make_unique<EffectSlot>();
    // The null state matches the slot's initial effectType, so a fresh slot has a processor that
    // adds nothing until an effect is loaded.
    slot->state.reset(GetEffectStateFactory(AL_EFFECT_NULL).Create());
    return slot;
  });
}

void alDeleteAuxiliaryEffectSlots(ALsizei n, const ALuint* slots) { DeleteObjects(AlState().slots, n, slots); }

void alAuxiliaryEffectSloti(ALuint slot, ALenum param, ALint value) {
  if (param != AL_EFFECTSLOT_EFFECT) return;
  // Held through the lookups and the load: a mixer block waits for the same mutex, so it cannot
  // run a state that is just being replaced.
  TAlLock lock;
  EffectSlot* s = AlState().slots.Find(slot);
  // The value is an effect id; one that finds no effect leaves the slot playing what it had.
  const ALeffect* e = FindEffect(static_cast<ALuint>(value));
  if (s != nullptr && e != nullptr) LoadEffectIntoSlot(*s, *e);
}
