// Effect objects: the defaults of each type and the parameter tables that the
// setters and getters walk (EFX ids, the record field, the inclusive range).
#include "sound/al/ALEffect.h"

#include <cmath>
#include <cstring>

namespace {

// Holds the parameters of an EFX effect and checks writes against the limits of each parameter.
// Rows in constant tables tie a parameter id to a record field and its range, and small template
// walks search a table to read or write the field. The ALeffect methods switch on m_type to choose
// both the table and the union member, so the tag and the block must agree, and InitEffect
// replaces the two together. A setter reports nothing: an unknown id or a refused value leaves the
// record as it was. Nothing here takes a lock.
template <class R>
struct TFloatField {
  ALenum id;
  // A pointer to member, so a row names a place in the record type and one constant table serves
  // every object.
  float R::*field;
  float min, max;
};

// The same kind of row for int32_t fields. It is a separate type because a pointer to member
// carries the field's type, so the integer and float parameters of one effect live in two tables.
template <class R>
struct TIntField {
  ALenum id;
  int32_t R::*field;
  int32_t min, max;
};

// [SECTION] Parameter tables
using TR = TReverbParams;
const TFloatField<TR> kReverbFloats[] = {
    {AL_REVERB_DENSITY, &TR::density, 0.0f, 1.0f},
    {AL_REVERB_DIFFUSION, &TR::diffusion, 0.0f, 1.0f},
    {AL_REVERB_GAIN, &TR::gain, 0.0f, 1.0f},
    {AL_REVERB_GAINHF, &TR::gainHF, 0.0f, 1.0f},
    {AL_REVERB_DECAY_TIME, &TR::decayTime, 0.1f, 20.0f},
    {AL_REVERB_DECAY_HFRATIO, &TR::decayHFRatio, 0.1f, 2.0f},
    {AL_REVERB_REFLECTIONS_GAIN, &TR::reflectionsGain, 0.0f, 3.16f},
    {AL_REVERB_REFLECTIONS_DELAY, &TR::reflectionsDelay, 0.0f, 0.3f},
    {AL_REVERB_LATE_REVERB_GAIN, &TR::lateReverbGain, 0.0f, 10.0f},
    {AL_REVERB_LATE_REVERB_DELAY, &TR::lateReverbDelay, 0.0f, 0.1f},
    {AL_REVERB_AIR_ABSORPTION_GAINHF, &TR::airAbsorptionGainHF, 0.892f, 1.0f},
    {AL_REVERB_ROOM_ROLLOFF_FACTOR, &TR::roomRolloffFactor, 0.0f, 10.0f},
};
// An on/off switch kept as an integer. The float setter and getter do not search this table, so
// AL_REVERB_DECAY_HFLIMIT is reachable only through the integer calls.
const TIntField<TR> kReverbInts[] = {{AL_REVERB_DECAY_HFLIMIT, &TR::decayHFLimit, 0, 1}};

// Fills the same record as kReverbFloats but needs its own ids: EFX numbers the parameters afresh
// for each type, so 5 is the decay time of a standard reverb and the low-frequency gain of an EAX
// one. An id means something only together with the effect's type.
const TFloatField<TR> kEaxReverbFloats[] = {
    {AL_EAXREVERB_DENSITY, &TR::density, 0.0f, 1.0f},
    {AL_EAXREVERB_DIFFUSION, &TR::diffusion, 0.0f, 1.0f},
    {AL_EAXREVERB_GAIN, &TR::gain, 0.0f, 1.0f},
    {AL_EAXREVERB_GAINHF, &TR::gainHF, 0.0f, 1.0f},
    {AL_EAXREVERB_GAINLF, &TR::gainLF, 0.0f, 1.0f},
    {AL_EAXREVERB_DECAY_TIME, &TR::decayTime, 0.1f, 20.0f},
    {AL_EAXREVERB_DECAY_HFRATIO, &TR::decayHFRatio, 0.1f, 2.0f},
    {AL_EAXREVERB_DECAY_LFRATIO, &TR::decayLFRatio, 0.1f, 2.0f},
    {AL_EAXREVERB_REFLECTIONS_GAIN, &TR::reflectionsGain, 0.0f, 3.16f},
    {AL_EAXREVERB_REFLECTIONS_DELAY, &TR::reflectionsDelay, 0.0f, 0.3f},
    {AL_EAXREVERB_LATE_REVERB_GAIN, &TR::lateReverbGain, 0.0f, 10.0f},
    {AL_EAXREVERB_LATE_REVERB_DELAY, &TR::lateReverbDelay, 0.0f, 0.1f},
    {AL_EAXREVERB_ECHO_TIME, &TR::echoTime, 0.075f, 0.25f},
    {AL_EAXREVERB_ECHO_DEPTH, &TR::echoDepth, 0.0f, 1.0f},
    {AL_EAXREVERB_MODULATION_TIME, &TR::modulationTime, 0.04f, 4.0f},
    {AL_EAXREVERB_MODULATION_DEPTH, &TR::modulationDepth, 0.0f, 1.0f},
    {AL_EAXREVERB_AIR_ABSORPTION_GAINHF, &TR::airAbsorptionGainHF, 0.892f, 1.0f},
    {AL_EAXREVERB_HFREFERENCE, &TR::hfReference, 1000.0f, 20000.0f},
    {AL_EAXREVERB_LFREFERENCE, &TR::lfReference, 20.0f, 1000.0f},
    {AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, &TR::roomRolloffFactor, 0.0f, 10.0f},
};
const TIntField<TR> kEaxReverbInts[] = {{AL_EAXREVERB_DECAY_HFLIMIT, &TR::decayHFLimit, 0, 1}};

using TC = TChorusParams;
const TFloatField<TC> kChorusFloats[] = {
    {AL_CHORUS_RATE, &TC::rate, 0.0f, 10.0f},
    {AL_CHORUS_DEPTH, &TC::depth, 0.0f, 1.0f},
    {AL_CHORUS_FEEDBACK, &TC::feedback, -1.0f, 1.0f},
    {AL_CHORUS_DELAY, &TC::delay, 0.0f, 0.016f},
};
// Shares the chorus record, yet the delay limit is 0.004 s against the chorus's 0.016 s. A delay
// of 0.01 is therefore stored on a chorus and ignored on a flanger.
const TFloatField<TC> kFlangerFloats[] = {
    {AL_FLANGER_RATE, &TC::rate, 0.0f, 10.0f},
    {AL_FLANGER_DEPTH, &TC::depth, 0.0f, 1.0f},
    {AL_FLANGER_FEEDBACK, &TC::feedback, -1.0f, 1.0f},
    {AL_FLANGER_DELAY, &TC::delay, 0.0f, 0.004f},
};
// The flanger's ids are the chorus's.
const TIntField<TC> kChorusInts[] = {
    {AL_CHORUS_WAVEFORM, &TC::waveform, 0, 1},
    {AL_CHORUS_PHASE, &TC::phase, -180, 180},
};

using TD = TDistortionParams;
const TFloatField<TD> kDistortionFloats[] = {
    {AL_DISTORTION_EDGE, &TD::edge, 0.0f, 1.0f},
    {AL_DISTORTION_GAIN, &TD::gain, 0.01f, 1.0f},
    {AL_DISTORTION_LOWPASS_CUTOFF, &TD::lowpassCutoff, 80.0f, 24000.0f},
    {AL_DISTORTION_EQCENTER, &TD::eqCenter, 80.0f, 24000.0f},
    {AL_DISTORTION_EQBANDWIDTH, &TD::eqBandwidth, 80.0f, 24000.0f},
};

using TE = TEchoParams;
const TFloatField<TE> kEchoFloats[] = {
    {AL_ECHO_DELAY, &TE::delay, 0.0f, 0.207f},
    {AL_ECHO_LRDELAY, &TE::lrDelay, 0.0f, 0.404f},
    {AL_ECHO_DAMPING, &TE::damping, 0.0f, 0.99f},
    {AL_ECHO_FEEDBACK, &TE::feedback, 0.0f, 1.0f},
    {AL_ECHO_SPREAD, &TE::spread, -1.0f, 1.0f},
};

using TQ = TEqualizerParams;
// The gains run from about -18 dB (0.126) to +18 dB (7.943). Rows may stand in any order because
// the walk compares ids; the record itself puts each cut-off or centre before its gain, and the
// defaults below follow the record.
const TFloatField<TQ> kEqualizerFloats[] = {
    {AL_EQUALIZER_LOW_GAIN, &TQ::lowGain, 0.126f, 7.943f},
    {AL_EQUALIZER_LOW_CUTOFF, &TQ::lowCutoff, 50.0f, 800.0f},
    {AL_EQUALIZER_MID1_GAIN, &TQ::mid1Gain, 0.126f, 7.943f},
    {AL_EQUALIZER_MID1_CENTER, &TQ::mid1Center, 200.0f, 3000.0f},
    {AL_EQUALIZER_MID1_WIDTH, &TQ::mid1Width, 0.01f, 1.0f},
    {AL_EQUALIZER_MID2_GAIN, &TQ::mid2Gain, 0.126f, 7.943f},
    {AL_EQUALIZER_MID2_CENTER, &TQ::mid2Center, 1000.0f, 8000.0f},
    {AL_EQUALIZER_MID2_WIDTH, &TQ::mid2Width, 0.01f, 1.0f},
    {AL_EQUALIZER_HIGH_GAIN, &TQ::highGain, 0.126f, 7.943f},
    {AL_EQUALIZER_HIGH_CUTOFF, &TQ::highCutoff, 4000.0f, 16000.0f},
};

using TM = TModulatorParams;
const TFloatField<TM> kModulatorFloats[] = {
    {AL_RING_MODULATOR_FREQUENCY, &TM::frequency, 0.0f, 8000.0f},
    {AL_RING_MODULATOR_HIGHPASS_CUTOFF, &TM::highpassCutoff, 0.0f, 24000.0f},
};
const TIntField<TM> kModulatorInts[] = {{AL_RING_MODULATOR_WAVEFORM, &TM::waveform, 0, 2}};

using TA = TAutowahParams;
// The lower limits of the times and the peak gain must stay above zero: ALautowahState::Update
// divides by both times and Process divides by the peak gain.
const TFloatField<TA> kAutowahFloats[] = {
    {AL_AUTOWAH_ATTACK_TIME, &TA::attackTime, 0.0001f, 1.0f},
    {AL_AUTOWAH_RELEASE_TIME, &TA::releaseTime, 0.0001f, 1.0f},
    {AL_AUTOWAH_RESONANCE, &TA::resonance, 2.0f, 1000.0f},
    {AL_AUTOWAH_PEAK_GAIN, &TA::peakGain, 0.00003f, 31621.0f},
};

using TK = TCompressorParams;
// The compressor's one parameter is an integer, so the float setter and getter have no case for
// this type.
const TIntField<TK> kCompressorInts[] = {{AL_COMPRESSOR_ONOFF, &TK::onOff, 0, 1}};

// [SECTION] Table walks: true when the id is in the table.
template <class R, size_t N>
bool SetFloat(R& record, const TFloatField<R> (&fields)[N], ALenum id, float value) {
  for (const auto& f : fields) {
    if (f.id != id) continue;
    // A NaN fails both tests and is ignored like any value out of range.
    if (value >= f.min && value <= f.max) record.*f.field = value;
    return true;
  }
  return false;
}

template <class R, size_t N>
bool SetInt(R& record, const TIntField<R> (&fields)[N], ALenum id, int32_t value) {
  for (const auto& f : fields) {
    if (f.id != id) continue;
    if (value >= f.min && value <= f.max) record.*f.field = value;
    // True even for a refused value, since the result tells only whether the id was found.
    // SetParami relies on it: a ring modulator waveform of 5 stops here and does not go on to the
    // float table.
    return true;
  }
  return false;
}

template <class R, size_t N>
bool GetFloat(const R& record, const TFloatField<R> (&fields)[N], ALenum id, float* value) {
  for (const auto& f : fields) {
    if (f.id == id) {
      *value = record.*f.field;
      return true;
    }
  }
  return false;
}

// The output is written only on a match; a false result is what sends GetParami on to the float
// table of a ring modulator.
template <class R, size_t N>
bool GetInt(const R& record, const TIntField<R> (&fields)[N], ALenum id, int32_t* value) {
  for (const auto& f : fields) {
    if (f.id == id) {
      *value = record.*f.field;
      return true;
    }
  }
  return false;
}

// [SECTION] Defaults
TEffectParams DefaultParams(int32_t type) {
  TEffectParams p;
  // Clears the whole union first, so types without a case below end as all zeros, and so do the
  // fields that a case does not set, such as the two reverb pan vectors.
  std::memset(&p, 0, sizeof p);
  switch (type) {
    case AL_EFFECT_REVERB:
    case AL_EFFECT_EAXREVERB: {
      // A standard reverb carries the EAX-only fields at these values too and
      // cannot change them, so it works with a flat low shelf at 250 Hz, a
      // 5000 Hz high-shelf reference, no echo and no modulation.
      TReverbParams& r = p.reverb;
      r.density = 1.0f;
      r.diffusion = 1.0f;
      r.gain = 0.32f;
      r.gainHF = 0.89f;
      r.gainLF = 1.0f;
      r.decayTime = 1.49f;
      r.decayHFRatio = 0.83f;
      r.decayLFRatio = 1.0f;
      r.reflectionsGain = 0.05f;
      r.reflectionsDelay = 0.007f;
      r.lateReverbGain = 1.26f;
      r.lateReverbDelay = 0.011f;
      r.echoTime = 0.25f;
      r.echoDepth = 0.0f;
      r.modulationTime = 0.25f;
      r.modulationDepth = 0.0f;
      r.airAbsorptionGainHF = 0.994f;
      r.hfReference = 5000.0f;
      r.lfReference = 250.0f;
      r.roomRolloffFactor = 0.0f;
      r.decayHFLimit = 1;
      break;
    }
    case AL_EFFECT_CHORUS:
      // The values follow the declaration order of TChorusParams: waveform, phase, rate, depth,
      // feedback, delay. Reordering the float fields there would shift these values without a
      // compile error.
      p.chorus = {AL_CHORUS_WAVEFORM_TRIANGLE, 90, 1.1f, 0.1f, 0.25f, 0.016f};
      break;
    case AL_EFFECT_FLANGER:
      p.chorus = {AL_CHORUS_WAVEFORM_TRIANGLE, 0, 0.27f, 1.0f, -0.5f, 0.002f};
      break;
    case AL_EFFECT_DISTORTION:
      p.distortion = {0.2f, 0.05f, 8000.0f, 3600.0f, 3600.0f};
      break;
    case AL_EFFECT_ECHO:
      p.echo = {0.1f, 0.1f, 0.5f, 0.5f, -1.0f};
      break;
    case AL_EFFECT_EQUALIZER:
      // In record order, so each cut-off or centre precedes its gain, and each mid band ends with
      // its width. All four gains are 1.0, which is 0 dB.
      p.equalizer = {200.0f, 1.0f, 500.0f, 1.0f, 1.0f, 3000.0f, 1.0f, 1.0f, 6000.0f, 1.0f};
      break;
    case AL_EFFECT_RING_MODULATOR:
      p.modulator = {440.0f, 800.0f, AL_RING_MODULATOR_SINUSOID};
      break;
    case AL_EFFECT_AUTOWAH:
      // Peak gain 11.22 (about 21 dB) comes before resonance 1000 here, the reverse of the rows in
      // kAutowahFloats.
      p.autowah = {0.06f, 0.06f, 11.22f, 1000.0f};
      break;
    case AL_EFFECT_COMPRESSOR:
      p.compressor = {1};
      break;
    default:
      break;
  }
  return p;
}

bool AllFinite(const ALfloat* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

ALeffect::ALeffect() : m_type(AL_EFFECT_NULL), m_params(DefaultParams(AL_EFFECT_NULL)) {}

// Tag and block change together, because the same bytes read through another type's record would
// be meaningless. Earlier settings are lost even when the type stays the same.
void InitEffect(ALeffect& effect, int32_t type) {
  effect.m_type = type;
  effect.m_params = DefaultParams(type);
}

// [SECTION] Setters
void ALeffect::SetParami(ALenum param, ALint value) {
  // Types with float parameters only, such as the echo and the equalizer, fall to the default and
  // ignore integer calls.
  switch (m_type) {
    case AL_EFFECT_REVERB:
      SetInt(m_params.reverb, kReverbInts, param, value);
      break;
    case AL_EFFECT_EAXREVERB:
      SetInt(m_params.reverb, kEaxReverbInts, param, value);
      break;
    case AL_EFFECT_CHORUS:
    case AL_EFFECT_FLANGER:
      SetInt(m_params.chorus, kChorusInts, param, value);
      break;
    case AL_EFFECT_RING_MODULATOR:
      // The frequency and the high-pass cut-off also come as whole numbers.
      if (!SetInt(m_params.modulator, kModulatorInts, param, value)) {
        // Reached only when the id is not the waveform's. An integer 440 becomes 440.0 and goes
        // through the float range check, so 9000 for the frequency is ignored.
        SetFloat(m_params.modulator, kModulatorFloats, param, static_cast<float>(value));
      }
      break;
    case AL_EFFECT_COMPRESSOR:
      SetInt(m_params.compressor, kCompressorInts, param, value);
      break;
    default:
      break;
  }
}

void ALeffect::SetParamiv(ALenum param, const ALint* values) {
  if (values != nullptr) SetParami(param, values[0]);
}

// The EAX pan vectors are in no table, so a scalar call with their ids does not reach them.
void ALeffect::SetParamf(ALenum param, ALfloat value) {
  switch (m_type) {
    case AL_EFFECT_REVERB:
      SetFloat(m_params.reverb, kReverbFloats, param, value);
      break;
    case AL_EFFECT_EAXREVERB:
      SetFloat(m_params.reverb, kEaxReverbFloats, param, value);
      break;
    case AL_EFFECT_CHORUS:
      SetFloat(m_params.chorus, kChorusFloats, param, value);
      break;
    case AL_EFFECT_FLANGER:
      SetFloat(m_params.chorus, kFlangerFloats, param, value);
      break;
    case AL_EFFECT_DISTORTION:
      SetFloat(m_params.distortion, kDistortionFloats, param, value);
      break;
    case AL_EFFECT_ECHO:
      SetFloat(m_params.echo, kEchoFloats, param, value);
      break;
    case AL_EFFECT_EQUALIZER:
      SetFloat(m_params.equalizer, kEqualizerFloats, param, value);
      break;
    case AL_EFFECT_RING_MODULATOR:
      SetFloat(m_params.modulator, kModulatorFloats, param, value);
      break;
    case AL_EFFECT_AUTOWAH:
      SetFloat(m_params.autowah, kAutowahFloats, param, value);
      break;
    default:
      break;
  }
}

void ALeffect::SetParamfv(ALenum param, const ALfloat* values) {
  if (values == nullptr) return;
  // The type is tested along with the id because another type may use the same number for a
  // scalar. The pans are checked for finite components only; no length or range limit applies.
  if (m_type == AL_EFFECT_EAXREVERB &&
      (param == AL_EAXREVERB_REFLECTIONS_PAN || param == AL_EAXREVERB_LATE_REVERB_PAN)) {
    // A vector with an infinite or NaN component is ignored as a whole.
    if (!AllFinite(values)) return;
    float* pan = param == AL_EAXREVERB_REFLECTIONS_PAN ? m_params.reverb.reflectionsPan
                                                        : m_params.reverb.lateReverbPan;
    pan[0] = values[0];
    pan[1] = values[1];
    pan[2] = values[2];
    return;
  }
  SetParamf(param, values[0]);
}

// [SECTION] Getters
void ALeffect::GetParami(ALenum param, ALint* value) const {
  if (value == nullptr) return;
  switch (m_type) {
    case AL_EFFECT_REVERB:
      GetInt(m_params.reverb, kReverbInts, param, value);
      break;
    case AL_EFFECT_EAXREVERB:
      GetInt(m_params.reverb, kEaxReverbInts, param, value);
      break;
    case AL_EFFECT_CHORUS:
    case AL_EFFECT_FLANGER:
      GetInt(m_params.chorus, kChorusInts, param, value);
      break;
    case AL_EFFECT_RING_MODULATOR: {
      float f = 0.0f;
      // The integer table goes first, and the float one is read into a local. The cast drops the
      // fraction: a frequency of 440.7 reads back as 440.
      if (!GetInt(m_params.modulator, kModulatorInts, param, value) &&
          GetFloat(m_params.modulator, kModulatorFloats, param, &f)) {
        *value = static_cast<ALint>(f);
      }
      break;
    }
    case AL_EFFECT_COMPRESSOR:
      GetInt(m_params.compressor, kCompressorInts, param, value);
      break;
    default:
      break;
  }
}

void ALeffect::GetParamiv(ALenum param, ALint* values) const { GetParami(param, values); }

void ALeffect::GetParamf(ALenum param, ALfloat* value) const {
  if (value == nullptr) return;
  switch (m_type) {
    case AL_EFFECT_REVERB:
      GetFloat(m_params.reverb, kReverbFloats, param, value);
      break;
    case AL_EFFECT_EAXREVERB:
      GetFloat(m_params.reverb, kEaxReverbFloats, param, value);
      break;
    case AL_EFFECT_CHORUS:
      GetFloat(m_params.chorus, kChorusFloats, param, value);
      break;
    case AL_EFFECT_FLANGER:
      GetFloat(m_params.chorus, kFlangerFloats, param, value);
      break;
    case AL_EFFECT_DISTORTION:
      GetFloat(m_params.distortion, kDistortionFloats, param, value);
      break;
    case AL_EFFECT_ECHO:
      GetFloat(m_params.echo, kEchoFloats, param, value);
      break;
    case AL_EFFECT_EQUALIZER:
      GetFloat(m_params.equalizer, kEqualizerFloats, param, value);
      break;
    case AL_EFFECT_RING_MODULATOR:
      GetFloat(m_params.modulator, kModulatorFloats, param, value);
      break;
    case AL_EFFECT_AUTOWAH:
      GetFloat(m_params.autowah, kAutowahFloats, param, value);
      break;
    default:
      break;
  }
}

void ALeffect::GetParamfv(ALenum param, ALfloat* values) const {
  // Needed here although GetParamf checks too, because the pan branch writes through the pointer
  // without reaching that call.
  if (values == nullptr) return;
  // The caller's array needs three elements for a pan and one for any other parameter.
  if (m_type == AL_EFFECT_EAXREVERB &&
      (param == AL_EAXREVERB_REFLECTIONS_PAN || param == AL_EAXREVERB_LATE_REVERB_PAN)) {
    const float* pan = param == AL_EAXREVERB_REFLECTIONS_PAN ? m_params.reverb.reflectionsPan
                                                              : m_params.reverb.lateReverbPan;
    values[0] = pan[0];
    values[1] = pan[1];
    values[2] = pan[2];
    return;
  }
  GetParamf(param, values);
}
