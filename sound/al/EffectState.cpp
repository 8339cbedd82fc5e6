// The state factories, one static object per processor class, and the map
// from an effect type to its factory.
#include "sound/al/EffectState.h"

#include <new>

#include "sound/al/AL.h"
#include "sound/al/AutowahState.h"
#include "sound/al/ChorusState.h"
#include "sound/al/CompressorState.h"
#include "sound/al/DistortionState.h"
#include "sound/al/EchoState.h"
#include "sound/al/EqualizerState.h"
#include "sound/al/ModulatorState.h"
#include "sound/al/ReverbState.h"

namespace {

// Turns an effect type into a new processor. GetEffectStateFactory picks one of the stateless
// static factories below, and its Create allocates a processor that the caller owns and still has
// to prepare with DeviceUpdate and Update.
template <class S>
class TStateFactory final : public AlEffectFactory {
 public:
  // The nothrow form reports exhausted memory as null instead of an exception, and
  // LoadEffectIntoSlot tests for that.
  ALeffectState* Create() const override { return new (std::nothrow) S(); }
};

const TStateFactory<ALnullState> g_nullFactory;
const TStateFactory<ALreverbState> g_reverbFactory;
const TStateFactory<ALchorusState> g_chorusFactory;
const TStateFactory<ALdistortionState> g_distortionFactory;
const TStateFactory<ALechoState> g_echoFactory;
const TStateFactory<ALflangerState> g_flangerFactory;
const TStateFactory<ALmodulatorState> g_modulatorFactory;
const TStateFactory<ALautowahState> g_autowahFactory;
const TStateFactory<ALcompressorState> g_compressorFactory;
const TStateFactory<ALequalizerState> g_equalizerFactory;

}  // namespace

const AlEffectFactory& GetEffectStateFactory(int32_t type) {
  switch (type) {
    case AL_EFFECT_REVERB:
    // Both reverb types share one processor class.
    case AL_EFFECT_EAXREVERB:
      return g_reverbFactory;
    case AL_EFFECT_CHORUS:
      return g_chorusFactory;
    case AL_EFFECT_DISTORTION:
      return g_distortionFactory;
    case AL_EFFECT_ECHO:
      return g_echoFactory;
    case AL_EFFECT_FLANGER:
      return g_flangerFactory;
    case AL_EFFECT_RING_MODULATOR:
      return g_modulatorFactory;
    case AL_EFFECT_AUTOWAH:
      return g_autowahFactory;
    case AL_EFFECT_COMPRESSOR:
      return g_compressorFactory;
    case AL_EFFECT_EQUALIZER:
      return g_equalizerFactory;
    default:
      // An unknown type gets the silent processor, so callers can use the returned reference
      // without a check.
      return g_nullFactory;
  }
}

uint32_t NextPowerOfTwo(uint32_t count) {
  // Starting at 1 makes a count of 0 give 1; 1024 stays 1024 and 1025 gives 2048. The count must
  // not exceed 2^31, the largest power of two that fits the type.
  uint32_t size = 1;
  while (size < count) size <<= 1;
  return size;
}
