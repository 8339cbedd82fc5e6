// EFX effect objects: one class with a type tag and a parameter block that
// holds the record of that type. Setting the type writes the type's defaults;
// the setters and getters dispatch on the tag and ignore values outside the
// EFX range of the parameter, and unknown parameters.
#pragma once

#include <cstdint>

#include "sound/al/AL.h"

// [SECTION] Parameter records (32-bit floats unless said otherwise)
struct TReverbParams {
  float density, diffusion, gain, gainHF, decayTime, decayHFRatio;
  float reflectionsGain, reflectionsDelay, lateReverbGain, lateReverbDelay;
  float airAbsorptionGainHF, roomRolloffFactor;
  int32_t decayHFLimit;  // 0 or 1
  float gainLF, decayLFRatio;
  float reflectionsPan[3], lateReverbPan[3];
  float echoTime, echoDepth, modulationTime, modulationDepth;
  float hfReference, lfReference;
};

// Chorus and flanger.
struct TChorusParams {
  int32_t waveform;  // 0 sinusoid, 1 triangle
  int32_t phase;     // degrees
  float rate, depth, feedback, delay;
};

struct TCompressorParams {
  int32_t onOff;
};

struct TDistortionParams {
  float edge, gain, lowpassCutoff, eqCenter, eqBandwidth;
};

struct TEchoParams {
  float delay, lrDelay, damping, feedback, spread;
};

struct TEqualizerParams {
  float lowCutoff, lowGain;
  float mid1Center, mid1Gain, mid1Width;
  float mid2Center, mid2Gain, mid2Width;
  float highCutoff, highGain;
};

struct TModulatorParams {
  float frequency, highpassCutoff;
  int32_t waveform;  // 0 sinusoid, 1 sawtooth, 2 square
};

struct TAutowahParams {
  float attackTime, releaseTime, peakGain, resonance;
};

// The bytes a type's record does not cover are zero.
union TEffectParams {
  TReverbParams reverb;  // also the EAX reverb's; the largest record
  TChorusParams chorus;  // also the flanger's
  TCompressorParams compressor;
  TDistortionParams distortion;
  TEchoParams echo;
  TEqualizerParams equalizer;
  TModulatorParams modulator;
  TAutowahParams autowah;
};

// [SECTION] The effect object
class ALeffect {
 public:
  // A null effect (AL_EFFECT_NULL, all parameters zero).
  ALeffect();

  // Any type is stored; one without a processor behaves as the null effect.
  int32_t Type() const { return m_type; }
  const TEffectParams& Params() const { return m_params; }

  void SetParami(ALenum param, ALint value);
  void SetParamiv(ALenum param, const ALint* values);
  void SetParamf(ALenum param, ALfloat value);
  void SetParamfv(ALenum param, const ALfloat* values);
  // Unknown parameters leave the output untouched.
  void GetParami(ALenum param, ALint* value) const;
  void GetParamiv(ALenum param, ALint* values) const;
  void GetParamf(ALenum param, ALfloat* value) const;
  void GetParamfv(ALenum param, ALfloat* values) const;

 private:
  friend void InitEffect(ALeffect& effect, int32_t type);

  int32_t m_type;
  TEffectParams m_params;
};

// Makes the effect one of the type, with that type's defaults.
void InitEffect(ALeffect& effect, int32_t type);
