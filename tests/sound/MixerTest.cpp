// The mixer, checked sample by sample on rendered blocks: gain ramps, pan,
// sends, the master gain, clipping, the reaping of deleted sources, and
// effect tails that end in exact zeros without touching the caller's
// floating-point mode.
#include "sound/al/Mixer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sound/OpenALFixture.h"
#include "sound/al/ReverbState.h"
#include "sound/al/platform/DenormalFlush.h"

namespace {

class TMixerTest : public TOpenALTest {
 protected:
  // A playing mono 48 kHz float source over `data` (no conversion).
  ALuint PlayMono(const std::vector<float>& data, float gain) {
    const ALuint buffer =
        MakeBuffer(AL_FORMAT_MONO_FLOAT32, data.data(), static_cast<int>(data.size() * 4), 48000);
    const ALuint source = MakeSource(gain);
    alSourceQueueBuffers(source, 1, &buffer);
    alSourcePlay(source);
    return source;
  }
  ALuint MakeSlot() {
    ALuint slot = 0;
    alGenAuxiliaryEffectSlots(1, &slot);
    return slot;
  }
  static const float* Wet(ALuint slot) { return AlState().slots.Find(slot)->wet; }
};

TEST_F(TMixerTest, PanScalesTheChannelsWithoutAPanLaw) {
  struct TCase {
    float pan, left, right;
  };
  const TCase cases[] = {{0.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 1.0f}, {-1.0f, 1.0f, 0.0f},
                         {1.0f, 0.0f, 1.0f}, {-0.25f, 1.0f, 0.75f}, {3.0f, 0.0f, 1.0f}};
  const std::vector<float> data = Sine(1024, 1000.0, 48000.0, 0.5);
  for (const TCase& c : cases) {
    const ALuint source = PlayMono(data, 1.0f);
    alSource3f(source, AL_POSITION, c.pan, 0.0f, 0.0f);
    RenderBlock();  // the start ramp
    const TBlock block = RenderBlock();
    for (int i = 0; i < 256; ++i) {
      const float s = data[256 + i];
      ASSERT_EQ(block.Left(i), c.left * s) << c.pan << " frame " << i;
      ASSERT_EQ(block.Right(i), c.right * s) << c.pan << " frame " << i;
    }
    DeleteEveryObject();
  }
}

TEST_F(TMixerTest, StartRampsUpAndPauseAndDeleteRampDownOverOneBlock) {
  const std::vector<float> ones(256 * 8, 0.5f);
  const ALuint source = PlayMono(ones, 0.8f);
  const TBlock first = RenderBlock();
  for (int i = 0; i < 256; ++i) ASSERT_NEAR(first.Left(i), 0.5f * 0.8f * i / 256.0f, 1e-6f) << i;

  EXPECT_EQ(RenderBlock().Left(100), 0.5f * 0.8f);

  alSourcePause(source);
  const uint32_t before = Source(source).ring.Fill();
  const TBlock fading = RenderBlock();
  for (int i = 0; i < 256; ++i) ASSERT_NEAR(fading.Left(i), 0.4f * (1.0f - i / 256.0f), 1e-6f) << i;
  EXPECT_EQ(Source(source).ring.Fill(), before - 1024) << "the ramp consumes one block";
  EXPECT_EQ(RenderBlock().Left(0), 0.0f);
  EXPECT_EQ(Source(source).ring.Fill(), before - 1024) << "a paused source keeps its place";

  alSourcePlay(source);
  RenderBlock();
  EXPECT_EQ(RenderBlock().Right(7), 0.4f);

  alDeleteSources(1, &source);
  const TBlock last = RenderBlock();
  EXPECT_NEAR(last.Left(0), 0.4f, 1e-6f);
  EXPECT_NEAR(last.Left(255), 0.4f / 256.0f, 1e-6f);
  EXPECT_EQ(AlState().sources.Find(source), nullptr);
  EXPECT_EQ(RenderBlock().Left(0), 0.0f);
}

TEST_F(TMixerTest, GainChangesRampAndGainZeroSilencesAtOnce) {
  const std::vector<float> ones(256 * 6, 1.0f);
  const ALuint source = PlayMono(ones, 0.5f);
  RenderBlocks(2);
  alSourcef(source, AL_GAIN, 0.75f);
  const TBlock up = RenderBlock();
  EXPECT_NEAR(up.Left(0), 0.5f, 1e-6f);
  EXPECT_NEAR(up.Left(128), 0.625f, 1e-6f);
  EXPECT_EQ(RenderBlock().Left(0), 0.75f);

  alSourcef(source, AL_GAIN, 0.0f);
  const TBlock silent = RenderBlock();
  for (float v : silent.samples) ASSERT_EQ(v, 0.0f);
}

TEST_F(TMixerTest, NewSourceIsSilentUntilItHasAGain) {
  const std::vector<float> ones(256 * 3, 0.5f);
  const ALuint buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, ones.data(), static_cast<int>(ones.size() * 4), 48000);
  ALuint source = 0;
  alGenSources(1, &source);
  alSourceQueueBuffers(source, 1, &buffer);
  alSourcePlay(source);
  for (int b = 0; b < 2; ++b) {
    const TBlock block = RenderBlock();
    for (float v : block.samples) ASSERT_EQ(v, 0.0f);
  }
  alSourcef(source, AL_GAIN, 1.0f);
  EXPECT_NEAR(RenderBlock().Left(255), 0.5f, 0.01f);
}

TEST_F(TMixerTest, SendsFeedTheirSlotsWithoutTheSourceGain) {
  const std::vector<float> data = Sine(256 * 4, 500.0, 48000.0, 0.5);
  const ALuint slot = MakeSlot();
  const ALuint source = PlayMono(data, 0.0f);
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot, 1, AL_FILTER_NULL);
  alSource3i(source, AL_AUXILIARY_SEND_GAIN, 1, 1000000, 0);

  RenderBlock();  // the send ramps from 0 to 1
  EXPECT_NEAR(Wet(slot)[128], data[128] * 0.5f, 1e-6f);
  const TBlock block = RenderBlock();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Wet(slot)[i], data[256 + i]) << i;
  for (float v : block.samples) ASSERT_EQ(v, 0.0f) << "gain 0: no dry sound";

  // A deleted slot is skipped; the source keeps the send.
  alDeleteAuxiliaryEffectSlots(1, &slot);
  RenderBlock();
  EXPECT_EQ(Source(source).sends[1].slotId, static_cast<int32_t>(slot));
}

TEST_F(TMixerTest, StereoSourceSendsTheMeanOfItsChannels) {
  std::vector<float> data(256 * 2 * 3);
  for (size_t i = 0; i < data.size(); i += 2) {
    data[i] = 0.6f;
    data[i + 1] = -0.2f;
  }
  const ALuint buffer = MakeBuffer(AL_FORMAT_STEREO_FLOAT32, data.data(), static_cast<int>(data.size() * 4), 48000);
  const ALuint slot = MakeSlot();
  const ALuint source = MakeSource(1.0f);
  alSourceQueueBuffers(source, 1, &buffer);
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot, 0, AL_FILTER_NULL);
  alSource3i(source, AL_AUXILIARY_SEND_GAIN, 0, 500000, 0);
  alSourcePlay(source);
  RenderBlock();
  const TBlock block = RenderBlock();
  for (int i = 0; i < 256; ++i) ASSERT_FLOAT_EQ(Wet(slot)[i], 0.5f * 0.2f) << i;
  EXPECT_FLOAT_EQ(block.Left(3), 0.6f);
  EXPECT_FLOAT_EQ(block.Right(3), -0.2f);
}

TEST_F(TMixerTest, MasterGainScalesDryAndSends) {
  const std::vector<float> ones(256 * 3, 0.5f);
  const ALuint slot = MakeSlot();
  const ALuint source = PlayMono(ones, 1.0f);
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot, 0, AL_FILTER_NULL);
  alSource3i(source, AL_AUXILIARY_SEND_GAIN, 0, 1000000, 0);
  alListenerf(AL_GAIN, 0.5f);
  RenderBlock();
  const TBlock block = RenderBlock();
  EXPECT_EQ(block.Left(10), 0.25f);
  EXPECT_EQ(block.Right(10), 0.25f);
  EXPECT_EQ(Wet(slot)[10], 0.25f);
}

TEST_F(TMixerTest, OutputIsClippedAndNonFiniteSamplesBecomeZero) {
  std::vector<float> data = Sine(256 * 3, 1000.0, 48000.0, 1.0);
  data[256 + 5] = std::numeric_limits<float>::quiet_NaN();
  data[256 + 6] = std::numeric_limits<float>::infinity();
  PlayMono(data, 1.0f);
  RenderBlock();
  const TBlock block = RenderBlock();
  float peak = 0.0f;
  for (int i = 0; i < 256; ++i) {
    ASSERT_TRUE(std::isfinite(block.Left(i))) << i;
    peak = std::max(peak, std::fabs(block.Left(i)));
  }
  EXPECT_EQ(peak, 0.98f);
  EXPECT_EQ(block.Left(5), 0.0f);
  EXPECT_EQ(block.Left(6), 0.0f);
  EXPECT_EQ(block.Left(44), 0.98f) << "the sine's crest (sample 300 of the stream)";
}

// One NaN in the wet signal would stay in the reverb's feedback for good.
TEST_F(TMixerTest, NaNDoesNotLatchInAnEffect) {
  std::vector<float> data = Sine(256 * 40, 700.0, 48000.0, 0.3);
  data[3 * 256 + 17] = std::numeric_limits<float>::quiet_NaN();
  ALuint effect = 0;
  alGenEffects(1, &effect);
  alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
  const ALuint slot = MakeSlot();
  alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
  const ALuint source = PlayMono(data, 0.0f);
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot, 0, AL_FILTER_NULL);
  alSource3i(source, AL_AUXILIARY_SEND_GAIN, 0, 1000000, 0);
  double energy = 0.0;
  for (int b = 0; b < 40; ++b) {
    const TBlock block = RenderBlock();
    for (float v : block.samples) {
      ASSERT_TRUE(std::isfinite(v));
      if (b >= 30) energy += v * v;
    }
  }
  EXPECT_GT(energy, 1e-3) << "the reverb still sounds after the NaN";
}

// How long after its input ends a reverb's tail may still sound: until its
// slowest feedback path has taken it from a peak under 100 (the impulse is 1;
// the junctions and the mixing matrix keep the level, the filters do not
// raise it) below the smallest normal float, once the feed-forward delays
// (main delay 0.4 s, decorrelator 0.063 s, modulation 0.2 s, the input
// shelves' few milliseconds: under 1 s together) have carried the last of the
// input in. With T the decay time and a = 0.5 x diffusion^2 the all-pass feed:
// - a trip round late line k (length L = late length x (1 + 4 x density))
//   keeps at most the line's 0.001^(L / T) times its all-pass's largest gain
//   a + (1 - a) x 0.001^(P / T) (P its all-pass length), taking at most
//   L + P x (1 + a) / (1 - a), the all-pass's longest delay; the EAX echo
//   line the same with its echo time and 0.0133 s;
// - what circles an all-pass's own line keeps a per P;
// - the early lines fall 60 dB in each late reverb delay.
double ReverbTailSeconds(float decayTime, float diffusion, float density, bool eax, float echoTime,
                         float lateReverbDelay) {
  const double ln1000 = std::log(1000.0);
  const double a = 0.5 * diffusion * diffusion;
  double slowest = lateReverbDelay;  // the time of a 60 dB fall
  auto loop = [&](double length, double allPass) {
    const double kept = std::pow(0.001, length / decayTime) * (a + (1.0 - a) * std::pow(0.001, allPass / decayTime));
    const double trip = length + allPass * (1.0 + a) / (1.0 - a);
    slowest = std::max(slowest, ln1000 * trip / -std::log(kept));
    if (a > 0.0) slowest = std::max(slowest, allPass * ln1000 / std::log(1.0 / a));
  };
  const double late[4] = {0.0211, 0.0311, 0.0461, 0.0680};
  const double allPass[4] = {0.0151, 0.0167, 0.0183, 0.0200};
  for (int k = 0; k < 4; ++k) loop(late[k] * (1.0 + 4.0 * density), allPass[k]);
  if (eax) loop(echoTime, 0.0133);
  return 1.0 + slowest * std::log10(100.0 / FLT_MIN) / 3.0;
}

// The tail ends in exact zeros within that time, and no sample of it on the
// way was a subnormal number.
TEST_F(TMixerTest, ReverbTailEndsInExactZeros) {
  struct TCase {
    const char* what;
    ALenum type;
    float decayTime;
    float diffusion;
    float echoDepth;
    float modulationDepth;
  };
  const TCase cases[] = {
      {"reverb, shortest decay", AL_EFFECT_REVERB, 0.1f, 1.0f, 0.0f, 0.0f},
      {"reverb, default decay", AL_EFFECT_REVERB, 1.49f, 1.0f, 0.0f, 0.0f},
      {"EAX reverb, half diffusion, echo and modulation", AL_EFFECT_EAXREVERB, 0.5f, 0.5f, 0.5f, 0.5f},
  };
  constexpr int kBlocksPerSecond = 48000 / 256;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ALuint effect = 0;
    alGenEffects(1, &effect);
    alEffecti(effect, AL_EFFECT_TYPE, c.type);
    const bool eax = c.type == AL_EFFECT_EAXREVERB;
    if (!eax) {
      alEffectf(effect, AL_REVERB_DECAY_TIME, c.decayTime);
      alEffectf(effect, AL_REVERB_DIFFUSION, c.diffusion);
    } else {
      alEffectf(effect, AL_EAXREVERB_DECAY_TIME, c.decayTime);
      alEffectf(effect, AL_EAXREVERB_DIFFUSION, c.diffusion);
      alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, c.echoDepth);
      alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, c.modulationDepth);
    }
    const ALuint slot = MakeSlot();
    alAuxiliaryEffectSloti(slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect));
    // A block of silence while the send's gain rises, then the impulse.
    std::vector<float> input(256 * 2, 0.0f);
    input[256] = 1.0f;
    const ALuint source = PlayMono(input, 0.0f);
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
    alSource3i(source, AL_AUXILIARY_SEND_GAIN, 0, 1000000, 0);

    // The defaults: density 1, echo time 0.25 s, late reverb delay 0.011 s.
    const double bound = ReverbTailSeconds(c.decayTime, c.diffusion, 1.0f, eax, 0.25f, 0.011f);
    const int settledBlock = 2 + static_cast<int>(std::ceil(bound * kBlocksPerSecond));
    int subnormals = 0;
    int lastSound = -1;
    for (int b = 0; b < settledBlock + kBlocksPerSecond / 4; ++b) {
      const TBlock block = RenderBlock();
      for (float v : block.samples) {
        if (std::fpclassify(v) == FP_SUBNORMAL) ++subnormals;
        if (v != 0.0f) lastSound = b;
      }
    }
    EXPECT_EQ(subnormals, 0);
    EXPECT_GT(lastSound, 2) << "the impulse was heard";
    EXPECT_LT(lastSound, settledBlock) << "the tail still sounds " << bound << " s after the input ended";
    const auto* reverb = dynamic_cast<const ALreverbState*>(AlState().slots.Find(slot)->state.get());
    ASSERT_NE(reverb, nullptr);
    EXPECT_TRUE(reverb->HoldsOnlyZeros());

    alDeleteSources(1, &source);
    RenderBlock();
    alDeleteAuxiliaryEffectSlots(1, &slot);
    alDeleteEffects(1, &effect);
  }
}

// The flush holds while a block is mixed and ends with it: the thread that
// rendered (here the test's own, in the player SDL's audio thread) computes
// with subnormal numbers again afterwards, and one that flushed by itself
// before still does.
TEST_F(TMixerTest, TheMixingThreadKeepsItsFloatingPointMode) {
  volatile float smallest = FLT_MIN;
  const auto half = [&] { return smallest * 0.5f; };
  ASSERT_FALSE(TScopedDenormalFlush::Active());
  ASSERT_EQ(std::fpclassify(half()), FP_SUBNORMAL);
  RenderBlock();
  EXPECT_FALSE(TScopedDenormalFlush::Active());
  EXPECT_EQ(half(), FLT_MIN / 2.0f);
  if (!TScopedDenormalFlush::Supported()) GTEST_SKIP() << "no flush mode on this processor";
  {
    const TScopedDenormalFlush own;
    EXPECT_EQ(half(), 0.0f);
    RenderBlock();
    EXPECT_TRUE(TScopedDenormalFlush::Active());
    EXPECT_EQ(half(), 0.0f);
  }
  EXPECT_FALSE(TScopedDenormalFlush::Active());
  EXPECT_EQ(half(), FLT_MIN / 2.0f);
}

TEST_F(TMixerTest, CallbackRendersWholeBlocksAndZeroesTheRest) {
  const std::vector<float> ones(256 * 4, 0.5f);
  const ALuint source = PlayMono(ones, 1.0f);
  RenderBlock();
  std::vector<float> out(512 + 100, 9.0f);
  const uint64_t before = MixedFrameCount();
  MixerAudioCallback(nullptr, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * 4));
  EXPECT_EQ(MixedFrameCount() - before, out.size() / 2) << "the output's position counts every frame handed out";
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[511], 0.5f);
  for (size_t i = 512; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
  EXPECT_EQ(Source(source).ring.Fill(), 256u * 4 * 2);

  std::vector<float> small(100, 9.0f);
  MixerAudioCallback(nullptr, reinterpret_cast<uint8_t*>(small.data()), 400);
  for (float v : small) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(Source(source).ring.Fill(), 256u * 4 * 2) << "a short device buffer mixes nothing";
}

}  // namespace
