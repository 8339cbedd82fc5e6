// Effect objects through the entry points: defaults per type, range checks,
// type changes, the EAX pan vectors and loading effects into slots.
#include "sound/al/ALEffect.h"

#include <limits>

#include "sound/OpenALFixture.h"
#include "sound/al/EchoState.h"

namespace {

// Works on the AL entry points as a game would, and looks into AlState() only for what they don't
// tell, such as raw parameters and slot states.
class TALEffectTest : public TOpenALTest {
 protected:
  // Setting the type also loads that type's defaults, so each call returns an effect in a known
  // state.
  ALuint MakeEffect(ALenum type) {
    ALuint effect = 0;
    alGenEffects(1, &effect);
    alEffecti(effect, AL_EFFECT_TYPE, type);
    return effect;
  }
  static float Float(ALuint effect, ALenum param) {
    // Preset, so that a query that writes nothing does not return an uninitialised value.
    float value = -1.0f;
    alGetEffectf(effect, param, &value);
    return value;
  }
  static int Int(ALuint effect, ALenum param) {
    ALint value = -1;
    alGetEffecti(effect, param, &value);
    return value;
  }
};

TEST_F(TALEffectTest, NewEffectsAreNullAndTakeTheirTypesDefaults) {
  ALuint effect = 0;
  alGenEffects(1, &effect);
  EXPECT_EQ(Int(effect, AL_EFFECT_TYPE), AL_EFFECT_NULL);

  // One row per checked default: the type to set, the parameter to read and the value expected
  // right after the type was set.
  struct TCase {
    ALenum type, param;
    float value;
  };
  const TCase floats[] = {
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_DENSITY, 1.0f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_DIFFUSION, 1.0f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_GAIN, 0.32f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_GAINHF, 0.89f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_GAINLF, 1.0f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_DECAY_TIME, 1.49f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_DECAY_HFRATIO, 0.83f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_DECAY_LFRATIO, 1.0f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_REFLECTIONS_GAIN, 0.05f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_REFLECTIONS_DELAY, 0.007f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_LATE_REVERB_GAIN, 1.26f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_LATE_REVERB_DELAY, 0.011f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_ECHO_TIME, 0.25f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_ECHO_DEPTH, 0.0f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_MODULATION_TIME, 0.25f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_MODULATION_DEPTH, 0.0f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, 0.994f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_HFREFERENCE, 5000.0f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_LFREFERENCE, 250.0f},
      {AL_EFFECT_EAXREVERB, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, 0.0f},
      {AL_EFFECT_REVERB, AL_REVERB_DECAY_TIME, 1.49f},
      {AL_EFFECT_CHORUS, AL_CHORUS_RATE, 1.1f},
      {AL_EFFECT_CHORUS, AL_CHORUS_DELAY, 0.016f},
      {AL_EFFECT_FLANGER, AL_FLANGER_FEEDBACK, -0.5f},
      {AL_EFFECT_DISTORTION, AL_DISTORTION_LOWPASS_CUTOFF, 8000.0f},
      {AL_EFFECT_ECHO, AL_ECHO_SPREAD, -1.0f},
      {AL_EFFECT_EQUALIZER, AL_EQUALIZER_MID2_CENTER, 3000.0f},
      {AL_EFFECT_RING_MODULATOR, AL_RING_MODULATOR_HIGHPASS_CUTOFF, 800.0f},
      {AL_EFFECT_AUTOWAH, AL_AUTOWAH_PEAK_GAIN, 11.22f},
      {AL_EFFECT_AUTOWAH, AL_AUTOWAH_RESONANCE, 1000.0f},
  };
  // One effect serves all rows. Setting the type again for each row reloads the defaults, so rows
  // do not depend on their order.
  for (const TCase& c : floats) {
    alEffecti(effect, AL_EFFECT_TYPE, c.type);
    EXPECT_FLOAT_EQ(Float(effect, c.param), c.value) << c.type << " " << c.param;
  }
  // These two parameters are integers and need the integer getter, so they stand outside the table
  // of floats.
  alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
  EXPECT_EQ(Int(effect, AL_EAXREVERB_DECAY_HFLIMIT), 1);
  alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_COMPRESSOR);
  EXPECT_EQ(Int(effect, AL_COMPRESSOR_ONOFF), 1);

  // The standard reverb carries the EAX-only values and cannot change them.
  alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
  // A reference to the live parameters, not a copy, so the check after the next set call sees
  // whatever that call changed. The struct has to be read directly because the standard reverb has
  // no parameter ids for these fields.
  const TReverbParams& r = AlState().effects.Find(effect)->Params().reverb;
  EXPECT_EQ(r.hfReference, 5000.0f);
  EXPECT_EQ(r.gainLF, 1.0f);
  alEffectf(effect, AL_EAXREVERB_HFREFERENCE, 2000.0f);  // id 20: not a reverb parameter
  EXPECT_EQ(r.hfReference, 5000.0f);
}

TEST_F(TALEffectTest, ValuesOutsideTheRangeAreIgnored) {
  // kept is what a query must return after value was set: the type's default when the value is
  // refused, or the value itself when it is accepted.
  struct TCase {
    ALenum type, param;
    float value, kept;
  };
  // Limits belong to the range: 0.207 is the longest echo delay and 20 the longest reverb decay,
  // and both are taken. NaN compares false with everything, so a check has to ask whether a value
  // lies inside the range; asking whether it lies outside would let NaN through. The chorus and
  // the flanger have separate delay ranges: 0.016 is the chorus default but too long for a
  // flanger, which stays at 0.002.
  const TCase cases[] = {
      {AL_EFFECT_ECHO, AL_ECHO_DELAY, 0.3f, 0.1f},
      {AL_EFFECT_ECHO, AL_ECHO_DELAY, -0.01f, 0.1f},
      {AL_EFFECT_ECHO, AL_ECHO_DELAY, std::numeric_limits<float>::quiet_NaN(), 0.1f},
      {AL_EFFECT_ECHO, AL_ECHO_DELAY, 0.207f, 0.207f},
      {AL_EFFECT_REVERB, AL_REVERB_DECAY_TIME, 0.05f, 1.49f},
      {AL_EFFECT_REVERB, AL_REVERB_DECAY_TIME, 20.0f, 20.0f},
      {AL_EFFECT_FLANGER, AL_FLANGER_DELAY, 0.016f, 0.002f},
      {AL_EFFECT_CHORUS, AL_CHORUS_DELAY, 0.004f, 0.004f},
      {AL_EFFECT_DISTORTION, AL_DISTORTION_GAIN, 0.0f, 0.05f},
      {AL_EFFECT_EQUALIZER, AL_EQUALIZER_LOW_GAIN, 8.0f, 1.0f},
      {AL_EFFECT_AUTOWAH, AL_AUTOWAH_ATTACK_TIME, 0.0f, 0.06f},
  };
  for (const TCase& c : cases) {
    // A new effect per row, so that a refused value always leaves the default behind and not the
    // value of an earlier row.
    const ALuint effect = MakeEffect(c.type);
    alEffectf(effect, c.param, c.value);
    EXPECT_FLOAT_EQ(Float(effect, c.param), c.kept) << c.type << " " << c.param << " " << c.value;
  }

  const ALuint chorus = MakeEffect(AL_EFFECT_CHORUS);
  // The phase runs from -180 to 180 with both ends included. 181 is refused and leaves the default
  // of 90, while -180 below is stored. Waveform 2 is refused in the same way and leaves the
  // triangle.
  alEffecti(chorus, AL_CHORUS_PHASE, 181);
  alEffecti(chorus, AL_CHORUS_WAVEFORM, 2);
  EXPECT_EQ(Int(chorus, AL_CHORUS_PHASE), 90);
  EXPECT_EQ(Int(chorus, AL_CHORUS_WAVEFORM), AL_CHORUS_WAVEFORM_TRIANGLE);
  alEffecti(chorus, AL_CHORUS_PHASE, -180);
  EXPECT_EQ(Int(chorus, AL_CHORUS_PHASE), -180);

  // The ring modulator also takes its frequencies as integers.
  const ALuint modulator = MakeEffect(AL_EFFECT_RING_MODULATOR);
  alEffecti(modulator, AL_RING_MODULATOR_FREQUENCY, 1000);
  // The range check holds for integers too: 30000 Hz is above the highest cutoff, so the default
  // of 800 stays.
  alEffecti(modulator, AL_RING_MODULATOR_HIGHPASS_CUTOFF, 30000);
  alEffecti(modulator, AL_RING_MODULATOR_WAVEFORM, AL_RING_MODULATOR_SQUARE);
  // The value set as an integer reads back through both getters, as 1000.0 here and as 1000 below.
  EXPECT_EQ(Float(modulator, AL_RING_MODULATOR_FREQUENCY), 1000.0f);
  EXPECT_EQ(Float(modulator, AL_RING_MODULATOR_HIGHPASS_CUTOFF), 800.0f);
  EXPECT_EQ(Int(modulator, AL_RING_MODULATOR_WAVEFORM), AL_RING_MODULATOR_SQUARE);
  EXPECT_EQ(Int(modulator, AL_RING_MODULATOR_FREQUENCY), 1000);
}

// A type without a processor is accepted, not refused: its number is stored, its parameters are
// all zero, and a slot that loads it runs the null state.
TEST_F(TALEffectTest, TypesWithoutAProcessorKeepTheirNumberAndAreNull) {
  const ALuint effect = MakeEffect(AL_EFFECT_PITCH_SHIFTER);
  EXPECT_EQ(Int(effect, AL_EFFECT_TYPE), AL_EFFECT_PITCH_SHIFTER);
  const TEffectParams& p = AlState().effects.Find(effect)->Params();
  // Looks at every byte of the parameters, so that a value left in any effect's part of them shows
  // up. ASSERT ends the loop at the first one and names its offset.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
  for (size_t i = 0; i < sizeof p; ++i) ASSERT_EQ(bytes[i], 0) << i;
  // Id 1 is the density in the reverb types. The number alone must not reach the reverb parameters
  // when the effect has another type.
  alEffectf(effect, 1, 0.5f);
  EXPECT_EQ(p.reverb.density, 0.0f);

  ALuint slot = 0;
  alGenAuxiliaryEffectSlots(1, &slot);
  alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
  const EffectSlot& s = *AlState().slots.Find(slot);
  // The slot keeps the requested number even though the state that runs is the null one, so the
  // two have to be checked separately.
  EXPECT_EQ(s.effectType, AL_EFFECT_PITCH_SHIFTER);
  EXPECT_NE(dynamic_cast<ALnullState*>(s.state.get()), nullptr);
}

TEST_F(TALEffectTest, ChangingTheTypeResetsToTheNewTypesDefaults) {
  const ALuint effect = MakeEffect(AL_EFFECT_CHORUS);
  // Chorus and flanger use the same ids for their parameters. Without a reset, the rate of 5.0 and
  // the phase of 45 would therefore show up as flanger values instead of 0.27 and 0.
  alEffectf(effect, AL_CHORUS_RATE, 5.0f);
  alEffecti(effect, AL_CHORUS_PHASE, 45);
  alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_FLANGER);
  EXPECT_EQ(Int(effect, AL_FLANGER_WAVEFORM), AL_CHORUS_WAVEFORM_TRIANGLE);
  EXPECT_EQ(Int(effect, AL_FLANGER_PHASE), 0);
  EXPECT_FLOAT_EQ(Float(effect, AL_FLANGER_RATE), 0.27f);
  EXPECT_FLOAT_EQ(Float(effect, AL_FLANGER_DEPTH), 1.0f);
  EXPECT_FLOAT_EQ(Float(effect, AL_FLANGER_FEEDBACK), -0.5f);
  EXPECT_FLOAT_EQ(Float(effect, AL_FLANGER_DELAY), 0.002f);
}

TEST_F(TALEffectTest, EaxPanVectorsAreStoredOnlyWhenFinite) {
  const ALuint effect = MakeEffect(AL_EFFECT_EAXREVERB);
  const float pan[3] = {0.1f, 0.2f, 0.3f};
  alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, pan);
  // Only the middle element is infinite. The vector is stored whole or not at all, so the two good
  // values around it must not be taken either.
  const float bad[3] = {0.5f, std::numeric_limits<float>::infinity(), 0.5f};
  alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, bad);
  alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, bad);
  float out[3] = {};
  alGetEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, out);
  EXPECT_EQ(out[0], 0.1f);
  EXPECT_EQ(out[1], 0.2f);
  EXPECT_EQ(out[2], 0.3f);
  // out still holds 0.1 and 0.2 from the query before, so the zeros show that this query wrote the
  // untouched default.
  alGetEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, out);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);

  // Any other id passes the first element on.
  const float density[3] = {0.5f, 9.0f, 9.0f};
  // The 9.0 values lie outside the density range. The result of 0.5 shows that they were not used.
  alEffectfv(effect, AL_EAXREVERB_DENSITY, density);
  EXPECT_EQ(Float(effect, AL_EAXREVERB_DENSITY), 0.5f);
}

TEST_F(TALEffectTest, LoadingTheSlotsTypeCopiesAnotherTypeReplacesTheState) {
  ALuint slot = 0;
  alGenAuxiliaryEffectSlots(1, &slot);
  // The slot object stays in place while its state is exchanged, so this reference serves for the
  // whole test. Pointers to the state do not last that long.
  const EffectSlot& s = *AlState().slots.Find(slot);
  EXPECT_EQ(s.effectType, AL_EFFECT_NULL);
  EXPECT_EQ(s.gain, 1.0f);
  EXPECT_NE(dynamic_cast<ALnullState*>(s.state.get()), nullptr);

  const ALuint echo = MakeEffect(AL_EFFECT_ECHO);
  alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(echo));
  const auto* state = dynamic_cast<const ALechoState*>(s.state.get());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(s.needsUpdate, 0);
  // The default delay is 0.1 s. At 48000 Hz that is 4800 samples, and the tap lies one further, at
  // 4801.
  EXPECT_EQ(state->Tap(0), 4801) << "updated at once";

  alEffectf(echo, AL_ECHO_DELAY, 0.2f);
  EXPECT_EQ(state->Tap(0), 4801) << "the slot holds a copy";
  // Loading the effect again copies the new delay into the slot and only marks it with
  // needsUpdate. The echo state keeps its old tap until the mixer runs.
  alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(echo));
  EXPECT_EQ(s.state.get(), state) << "same type: the state stays";
  EXPECT_EQ(s.needsUpdate, 1);
  EXPECT_EQ(s.params.echo.delay, 0.2f);
  EXPECT_EQ(state->Tap(0), 4801);
  // Mixing one block hands the waiting parameters to the state and clears the mark. The delay of
  // 0.2 s gives 9600 + 1 = 9601.
  RenderBlock();
  EXPECT_EQ(s.needsUpdate, 0);
  EXPECT_EQ(state->Tap(0), 9601) << "the mixer passed the parameters on";

  const ALuint reverb = MakeEffect(AL_EFFECT_REVERB);
  // A different type replaces the state object, so the pointer taken from the echo must not be
  // used from here on.
  alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(reverb));
  EXPECT_EQ(s.effectType, AL_EFFECT_REVERB);
  EXPECT_EQ(dynamic_cast<const ALechoState*>(s.state.get()), nullptr);

  // Unknown slots and effects, and other parameters, do nothing.
  alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, 999);
  // The echo is a valid effect, so if this call or the next took hold of the slot, its type would
  // no longer be the reverb.
  alAuxiliaryEffectSloti(slot, 0x0002, static_cast<ALint>(echo));
  alAuxiliaryEffectSloti(slot + 5, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(echo));
  EXPECT_EQ(s.effectType, AL_EFFECT_REVERB);
}

}  // namespace
