// Stream players on the OpenAL layer without a device: blocks, fades, gain,
// pan, routing onto effect slots and their pool, and mixer parameters.
#include "sound/buses/TAudioStreamPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "BusTestSupport.h"
#include "OpenALFixture.h"

using namespace soundengine;
using namespace bus_test;

namespace {

// A bus that renders a fixed number of floats (0.25 each) per block, a
// given number of blocks long, then ends with `last` floats.
class TFixedBus : public AudioBus {
 public:
  // The player that is handed a bus made with new takes it over, so the tests keep a raw pointer
  // only while that player lives.
  TFixedBus(int blocks, int last) : AudioBus(kBusMix), m_blocks(blocks), m_last(last) {}
  int Render(float* out, int n) override {
    ResolveParameters();
    // The post-decrement has taken effect before the second test reads m_blocks. With m_blocks at
    // 1 the calls return n, then m_last (0 has become -1), then 0 for good.
    const int count = m_blocks-- > 0 ? n : (m_blocks == -1 ? std::min(n, m_last) : 0);
    for (int i = 0; i < count; ++i) out[i] = 0.25f;
    return count;
  }
  void UpdateValues() override {}

 private:
  int m_blocks;
  int m_last;
};

class StreamPlayerTest : public TOpenALTest {
 protected:
  void TearDown() override {
    // The order matters: the clock must jump past the 2000 ms an unused slot is kept before the
    // release, or recently used slots would survive into the next test.
    ClearMixerCache();
    clock.Advance(100000);
    ReleaseIdleEffectSlots();
    TOpenALTest::TearDown();
  }

  static float Gain(const TAudioStreamPlayer& p) { return Source(p.Source()).gain; }
  static float Pan(const TAudioStreamPlayer& p) { return Source(p.Source()).pan; }
  // The leading colons pick the send of the OpenAL state. soundengine has its own AudioSend, and
  // with both namespaces in use the bare name would be ambiguous.
  static const ::AudioSend& Send(const TAudioStreamPlayer& p, int i) { return Source(p.Source()).sends[i]; }
  static ALint BufferSize(ALuint buffer) {
    ALint size = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    return size;
  }

  // Fades and the age of idle slots are measured on this clock, so the tests set times instead of
  // waiting.
  TTestClock clock;
  TCorvantineGame game;
};

TEST_F(StreamPlayerTest, LastBlocksKeepWholeFrames) {
  // 1001 floats are 500 and a half stereo frames. The size checked below is 1002 floats (501
  // frames, 4008 bytes), so the half frame is filled up, not cut off.
  TAudioStreamPlayer stereo(new TFixedBus(0, 1001));
  ASSERT_TRUE(stereo.Play());
  EXPECT_TRUE(stereo.m_ended);
  EXPECT_EQ(SourceInt(stereo.Source(), AL_BUFFERS_QUEUED), 1);
  // Buffers are looked up by the queue entry plus one.
  EXPECT_EQ(AlState().buffers.Find(AlState().sources.Find(stereo.Source())->queue.front() + 1)->size, 1002 * 4);

  auto mono = RampBus(1, 44100, 1001);
  // Both the bus and its player are told that the signal is mono. A frame is then one float, so
  // the odd count of 1001 stays as it is.
  mono->m_monoOutput = true;
  TAudioStreamPlayer item(mono.release());
  item.m_mono = true;
  ASSERT_TRUE(item.Play());
  EXPECT_EQ(AlState().buffers.Find(AlState().sources.Find(item.Source())->queue.front() + 1)->size, 1001 * 4);

  // Three floats in the whole graph are not enough to start: Play reports failure.
  TAudioStreamPlayer nothing(new TFixedBus(0, 3));
  EXPECT_FALSE(nothing.Play());
}

TEST_F(StreamPlayerTest, PlaysUntilTheGraphRunsDry) {
  TAudioStreamPlayer player(new TFixedBus(5, 100));
  int steps = 0;
  // Rendering consumes queued blocks, which gives the next Update room to feed. The limit of 100
  // steps keeps a player that never ends from hanging the test.
  while (player.Update() && steps < 100) {
    RenderBlocks(4);
    ++steps;
  }
  EXPECT_LT(steps, 100);
  EXPECT_TRUE(player.m_ended);
  EXPECT_TRUE(player.IsFinished());
}

TEST_F(StreamPlayerTest, FadeCurves) {
  // Expected gain at half time for curves 0 to 3: 0.5, its square root (about 0.707), its sixth
  // power and its square.
  const float halfway[4] = {0.5f, std::sqrt(0.5f), 0.015625f, 0.25f};
  for (int curve = 0; curve < 4; ++curve) {
    SCOPED_TRACE(curve);
    TAudioStreamPlayer player(new TFixedBus(1000, 0));
    clock.Set(1000);
    player.FadeIn(1000, curve);
    clock.Set(1500);
    ASSERT_TRUE(player.Update());
    EXPECT_NEAR(Gain(player), halfway[curve], 1e-6);
    clock.Set(2000);
    ASSERT_TRUE(player.Update());
    // An exact comparison: a completed fade-in must land on 1, not merely near it, whatever the
    // curve.
    EXPECT_EQ(Gain(player), 1.0f);
    EXPECT_FALSE(player.IsFadingOut());
    clock.Set(5000);
    player.Update();
    EXPECT_EQ(Gain(player), 1.0f);  // no fade runs any more
  }
  TAudioStreamPlayer player(new TFixedBus(1000, 0));
  player.SetVolume(0.5f);
  clock.Set(0);
  player.FadeOut(400, 0);
  clock.Set(100);
  ASSERT_TRUE(player.Update());
  // A quarter of the 400 ms has passed, so the linear fade stands at 0.75, times the volume 0.5.
  EXPECT_NEAR(Gain(player), 0.375f, 1e-6);
  clock.Set(400);
  // The end of a fade-out ends the player although its graph still has blocks to give; after a
  // fade-in it plays on.
  EXPECT_FALSE(player.Update());
  EXPECT_EQ(Gain(player), 0.0f);
  // A fade of no length ends at the next step.
  TAudioStreamPlayer quick(new TFixedBus(1000, 0));
  quick.FadeOut(0, 0);
  EXPECT_FALSE(quick.Update());
  EXPECT_EQ(Gain(quick), 0.0f);
  TAudioStreamPlayer negative(new TFixedBus(1000, 0));
  // A negative length counts as already over: the first step has the full gain and the player goes
  // on.
  negative.FadeIn(-5, 2);
  EXPECT_TRUE(negative.Update());
  EXPECT_EQ(Gain(negative), 1.0f);
}

TEST_F(StreamPlayerTest, GainAndPanWithoutMixer) {
  auto* root = new TFixedBus(1000, 0);
  root->m_volume = -6.0f;
  root->m_pan = -1.0f;
  TAudioStreamPlayer player(root);
  player.SetVolume(0.5f);
  player.SetPan(-2.0f);
  ASSERT_TRUE(player.Update());
  // The bus volume is in decibels and the player volume is a factor: -6 dB is about 0.501, times
  // 0.5 gives about 0.251.
  EXPECT_NEAR(Gain(player), 0.5f * std::pow(10.0f, -6.0f / 20), 1e-6);
  EXPECT_EQ(Pan(player), -1.0f);  // -3 is clamped
  // The root's pan is read again at each step, so a change made while playing is heard, added to
  // the player's own pan.
  root->m_pan = 0.4f;
  player.SetPan(0.0f);
  player.Update();
  EXPECT_NEAR(Pan(player), 0.4f, 1e-6);
  // Slot 0 means that the send is not connected.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Send(player, i).slotId, 0);
}

TEST_F(StreamPlayerTest, AnEffectAsOutputMixerTakesTheWholeSignal) {
  TCorObjRef fx = NewBus(game, kBusEffect, "[{'type':'effect','effect':4}]");
  std::unique_ptr<AudioMixer> effect(BuildAudioMixerTree(fx));
  TAudioStreamPlayer player(new TFixedBus(1000, 0));
  player.SetOutputMixer(effect.get());
  player.SetVolume(0.3f);
  ASSERT_TRUE(player.Update());
  // The dry path is silent because the signal goes only through send 0, at full gain.
  EXPECT_EQ(Gain(player), 0.0f);
  const unsigned slot = EffectSlotOf(fx.GetKey().objectId);
  ASSERT_NE(slot, 0u);
  EXPECT_EQ(Send(player, 0).slotId, static_cast<int>(slot));
  EXPECT_EQ(Send(player, 0).gain, 1.0f);  // volume and fades leave it
  EXPECT_EQ(static_cast<AudioEffect&>(*effect).Slot(), static_cast<int>(slot));
  player.SetOutputMixer(nullptr);
  // Taking the mixer away gives up the slot at once, without an Update. The count is 0 and not -1,
  // so the slot itself is still in the pool.
  EXPECT_EQ(EffectSlotUseCount(fx.GetKey().objectId), 0);
}

TEST_F(StreamPlayerTest, SendsShareSlotsThatOutliveTheirUsersBriefly) {
  TCorObjRef fxA = NewBus(game, kBusEffect, "[{'type':'effect','effect':0}]", "a");
  TCorObjRef fxB = NewBus(game, kBusEffect, "[{'type':'effect','effect':2}]", "b");
  // The send's sx of 0 is an index into the linked objects, here fxA.
  TCorObjRef mixerObject = NewBus(game, kBusMixer, "[{'type':'mixer','volume':0,'send':[{'sx':0,'send':0.5,'scale':0.8}]}]");
  mixerObject.SetLinks(F::AudioBusLinkedObjects, {fxA}, false);
  std::unique_ptr<AudioMixer> mixer(BuildAudioMixerTree(mixerObject));
  mixer->UpdateParameters();
  const int a = fxA.GetKey().objectId, b = fxB.GetKey().objectId;
  clock.Set(10000);
  auto first = std::make_unique<TAudioStreamPlayer>(new TFixedBus(1000, 0));
  auto second = std::make_unique<TAudioStreamPlayer>(new TFixedBus(1000, 0));
  first->SetOutputMixer(mixer.get());
  second->SetOutputMixer(mixer.get());
  first->SetVolume(0.5f);
  first->Update();
  second->Update();
  EXPECT_EQ(EffectSlotUseCount(a), 2);
  const unsigned slot = EffectSlotOf(a);
  EXPECT_EQ(Send(*first, 0).slotId, static_cast<int>(slot));
  EXPECT_EQ(Send(*second, 0).slotId, static_cast<int>(slot));
  // The send gain is volume 0.5 times send 0.5; the dry gain on the next line is volume 0.5 times
  // scale 0.8.
  EXPECT_NEAR(Send(*first, 0).gain, 0.25f, 1e-6);
  EXPECT_NEAR(Gain(*first), 0.4f, 1e-6);  // the scale is the dry factor

  // A replaced target is swapped within one feed step.
  mixer->m_sends[0].target = fxB;
  // fxB is not linked to the mixer object, so make sure that a node for it can be found before the
  // player needs its slot.
  ASSERT_NE(GetMixerForObject(fxB), nullptr);
  first->Update();
  EXPECT_EQ(Send(*first, 0).slotId, static_cast<int>(EffectSlotOf(b)));
  // Only the first player has been updated; the second still holds the slot of fxA until its own
  // next step.
  EXPECT_EQ(EffectSlotUseCount(a), 1);
  EXPECT_EQ(EffectSlotUseCount(b), 1);
  mixer->m_sends[0].target = fxA;
  first->Update();
  // A mixer that loses its send detaches it.
  std::vector<soundengine::AudioSend> sends = mixer->m_sends;
  mixer->m_sends.clear();
  second->Update();
  EXPECT_EQ(Send(*second, 0).slotId, 0);
  mixer->m_sends = sends;
  // Attached again, so that both players hold the slot when they are destroyed below.
  second->Update();

  first.reset();
  second.reset();
  EXPECT_EQ(EffectSlotUseCount(a), 0);
  clock.Set(11000);
  ReleaseIdleEffectSlots();
  EXPECT_EQ(EffectSlotOf(a), slot);  // still there within 2000 ms
  auto again = std::make_unique<TAudioStreamPlayer>(new TFixedBus(1000, 0));
  again->SetOutputMixer(mixer.get());
  again->Update();
  EXPECT_EQ(Send(*again, 0).slotId, static_cast<int>(slot));
  // Using the slot again restarts its idle time, now from 11000. At 13000 exactly 2000 ms have
  // passed and it stays; one millisecond more frees it.
  again.reset();
  clock.Set(13000);
  ReleaseIdleEffectSlots();
  EXPECT_EQ(EffectSlotOf(a), slot);
  clock.Set(13001);
  ReleaseIdleEffectSlots();
  EXPECT_EQ(EffectSlotOf(a), 0u);
  // The effect node must forget the freed slot too, or it would go on naming one that no longer
  // exists.
  EXPECT_EQ(static_cast<AudioEffect*>(GetMixerForObject(fxA))->Slot(), -1);
}

TEST_F(StreamPlayerTest, MixerParametersFollowTheirParents) {
  TCorObjRef value = NewValue(game, 0.5f);
  TCorObjRef parentObject = NewBus(game, kBusMixer, "[{'type':'mixer','volume':-6,'lpf':50,'pitch':3}]");
  TCorObjRef childObject = NewBus(game, kBusMixer, "[{'type':'mixer','volume':-6,'lpf':20,'pitch':2,'auto':[{'sx':0,'t':1,'m':2}]}]");
  childObject.SetLinks(F::AudioBusLinkedObjects, {value}, false);
  parentObject.SetLinks(F::AudioBusLinks, {childObject}, false);
  std::unique_ptr<AudioMixer> parent(BuildAudioMixerTree(parentObject));
  ASSERT_EQ(parent->m_children.size(), 1u);
  parent->UpdateValues();
  parent->UpdateParameters();
  const AudioMixer& child = *parent->m_children[0];
  // Decibels add up along the tree: -6 and -6 make -12, a factor of about 0.251. Pitches add as
  // well, 3 + 2.
  EXPECT_NEAR(child.m_effectiveGain, std::pow(10.0f, -12.0f / 20), 1e-6);
  EXPECT_EQ(child.m_effectivePitch, 5.0f);
  // Low-pass values do not add up: the result is the parent's 50, not 70 and not the child's own
  // 20.
  EXPECT_EQ(child.m_effectiveLowPass, 50.0f);
  ASSERT_EQ(child.m_automation.size(), 1u);
  EXPECT_FALSE(child.m_automation[0].valueObject.IsEmpty());
  EXPECT_EQ(value.GetFloat(F::ValueFloat), 0.5f);
  EXPECT_EQ(childObject.GetListCount(F::AudioBusLinkedObjects), 1);
  EXPECT_EQ(child.m_automation[0].value, 0.5f);
  EXPECT_EQ(child.m_automation[0].mode, 2);
  EXPECT_EQ(child.m_pan, 0.5f);  // automation of the pan
  // A bus heard through the child takes its pitch and filters.
  auto bus = RampBus(2, 44100, 10000);
  bus->m_outputMixer = parent->m_children[0];
  bus->ResolveParameters();
  // Each pitch step multiplies the ratio, so the child's total of 5 gives about 1.335.
  EXPECT_NEAR(bus->m_pitchRatio, std::pow(1.0594603f, 5.0f), 1e-6);
  EXPECT_EQ(bus->m_effectiveLowPass, 50.0f);
}

TEST_F(StreamPlayerTest, EffectParametersReachTheEffectObject) {
  TCorObjRef fx = NewBus(game, kBusEffect,
                         "[{'type':'effect','effect':1,'settings':{'15':0.1,'16':0.2,'17':0.3,'12':0.7,'4':2.5}}]");
  std::unique_ptr<AudioMixer> node(BuildAudioMixerTree(fx));
  auto& effect = static_cast<AudioEffect&>(*node);
  effect.ApplySettings();
  ALint type = 0;
  alGetEffecti(effect.m_effectId, AL_EFFECT_TYPE, &type);
  EXPECT_EQ(type, AL_EFFECT_EAXREVERB);
  ALfloat pan[3] = {};
  alGetEffectfv(effect.m_effectId, AL_EAXREVERB_REFLECTIONS_PAN, pan);
  // Settings 15, 16 and 17 are the three components of one vector property, so they must arrive
  // together and in this order.
  EXPECT_EQ(pan[0], 0.1f);
  EXPECT_EQ(pan[1], 0.2f);
  EXPECT_EQ(pan[2], 0.3f);
  ALfloat decay = 0;
  alGetEffectf(effect.m_effectId, AL_EAXREVERB_DECAY_TIME, &decay);
  EXPECT_EQ(decay, 2.5f);
  // An effect number without an OpenAL counterpart maps to the null effect. This 12 is an effect
  // number, unrelated to the setting with the key 12 above.
  EXPECT_EQ(AudioEffect::AlEffectType(12), AL_EFFECT_NULL);
}

}  // namespace
