// Building bus and mixer trees from AudioBusses objects.
#include <gtest/gtest.h>

#include "BusTestSupport.h"
#include "support/LogCapture.h"

using namespace soundengine;
using namespace bus_test;

namespace {

// Builds node trees from objects of an in-memory game and checks the nodes, the settings text left
// in the object and the log. A test creates objects with NewBus, joins them with Link and passes
// the root to BuildAudioBusTree or BuildAudioMixerTree; the caller owns the result. Building can
// write to the object, as an empty settings text is replaced by a template. Bus trees sort
// children by order and keep empty slots, while mixer trees keep the link order and skip what is
// not a mixer.
void Link(TCorObjRef parent, const std::vector<TCorObjRef>& children) {
  parent.SetLinks(F::AudioBusLinks, children, false);
}

TEST(BusGraph, EmptySettingsStoreTheirTemplate) {
  TCorvantineGame game;
  const struct {
    int type;
    const char* stored;
    bool bus;
  } cases[] = {
      {kBusMix, "[{'type':'mix'}]", true},       {kBusRandom, "[{'type':'random'}]", true},
      {kBusSound, "[{'type':'sound'}]", true},   {kBusSync, "[{'type':'sync'}]", true},
      {kBusSwitch, "[{'type':'switch'}]", true}, {kBusGen, "[{'type':'gen'}]", true},
      {kBusMixer, "", false},                    {kBusEffect, "", false},
      {9, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TCorObjRef object = NewBus(game, c.type);
    std::unique_ptr<AudioBus> bus(BuildAudioBusTree(object));
    EXPECT_EQ(Stored(object), c.stored);
    // Mixer, effect and the unknown type 9 give no bus here, and their empty text is left as it
    // was.
    EXPECT_EQ(bus != nullptr, c.bus);
  }
  TCorObjRef sound = NewBus(game, kBusSound, "", "rain");
  std::unique_ptr<AudioBus> bus(BuildAudioBusTree(sound));
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->Type(), kBusSound);
  EXPECT_EQ(static_cast<AudioSourceBus&>(*bus).DataSource(), nullptr);
  EXPECT_EQ(bus->m_volume, 0.0f);
  EXPECT_EQ(bus->m_pan, 0.0f);
  EXPECT_FALSE(bus->m_looping);
  EXPECT_EQ(bus->m_name, "rain");
  EXPECT_EQ(bus->m_objectId, sound.GetKey().objectId);
  EXPECT_EQ(bus->Render(nullptr, 2048), 0);  // no source: nothing to play

  // The first element whose type names a bus class is used; types are
  // compared exactly.
  bus.reset(BuildAudioBusTree(NewBus(game, kBusMix, "[{'type':'Mix','volume':-1},{'type':'mix','volume':-2}]")));
  ASSERT_NE(bus, nullptr);
  // 'Mix' is passed over for its capital, so the volume comes from the second element.
  EXPECT_EQ(bus->m_volume, -2.0f);
  bus.reset(BuildAudioBusTree(NewBus(game, kBusMix, "[{'type':'Mix'}]")));
  EXPECT_EQ(bus, nullptr);
  for (const char* text : {"[{'type':", "{'type':'mix'}", "[]", "[3,{'volume':1}]"}) {
    bus.reset(BuildAudioBusTree(NewBus(game, kBusMix, text)));
    EXPECT_EQ(bus, nullptr) << text;
  }
}

TEST(BusGraph, ChildrenAscendByOrderAndKeepEmptySlots) {
  TCorvantineGame game;
  TCorObjRef root = NewBus(game, kBusMix, "", "root");
  TCorObjRef a = NewBus(game, kBusMix, "", "a");
  TCorObjRef mixer = NewBus(game, kBusMixer, "", "mixer");
  TCorObjRef c = NewBus(game, kBusRandom, "", "c");
  a.Get()->SetOrder(1);
  mixer.Get()->SetOrder(2);
  c.Get()->SetOrder(3);
  // Linked in the reverse of their orders, so an unsorted list would come out as c, mixer, a.
  Link(root, {c, mixer, a});
  std::unique_ptr<AudioBus> bus(BuildAudioBusTree(root));
  ASSERT_NE(bus, nullptr);
  // Settings name children by index, so c must stay at 2; dropping the mixer's slot would move it
  // to 1.
  ASSERT_EQ(bus->m_children.size(), 3u);
  EXPECT_EQ(bus->m_children[0]->m_name, "a");
  EXPECT_EQ(bus->m_children[1], nullptr);  // the mixer keeps its place
  EXPECT_EQ(bus->m_children[2]->m_name, "c");
  EXPECT_EQ(bus->m_children[2]->m_parent, bus.get());
  EXPECT_FALSE(bus->ContainsGenerator());
  // A generator two levels down.
  TCorObjRef gen = NewBus(game, kBusGen, "", "gen");
  Link(c, {gen});
  // The first tree was built before gen was linked, so it has to be built again; the search then
  // goes through c and past the empty slot at 1.
  bus.reset(BuildAudioBusTree(root));
  EXPECT_TRUE(bus->ContainsGenerator());
}

TEST(BusGraph, ACycleOfLinksStopsAtTheRepeatedObject) {
  TCorvantineGame game;
  TCorObjRef a = NewBus(game, kBusMix, "", "a");
  TCorObjRef b = NewBus(game, kBusMix, "", "b");
  Link(a, {b});
  // b links back to its ancestor a and to itself: two repeats, so two empty slots and two log
  // lines.
  Link(b, {a, b});
  TLogCapture log;
  std::unique_ptr<AudioBus> bus(BuildAudioBusTree(a));
  ASSERT_NE(bus, nullptr);
  ASSERT_EQ(bus->m_children.size(), 1u);
  const AudioBus& child = *bus->m_children[0];
  ASSERT_EQ(child.m_children.size(), 2u);
  EXPECT_EQ(child.m_children[0], nullptr);
  EXPECT_EQ(child.m_children[1], nullptr);
  EXPECT_EQ(log.Count("is its own descendant"), 2);
  // Mixer trees too.
  TCorObjRef m = NewBus(game, kBusMixer, "", "m");
  Link(m, {m});
  std::unique_ptr<AudioMixer> mixer(BuildAudioMixerTree(m));
  ASSERT_NE(mixer, nullptr);
  // The repeated mixer is dropped altogether, where a bus would keep an empty slot.
  EXPECT_TRUE(mixer->m_children.empty());
}

TEST(BusGraph, MixerTrees) {
  TCorvantineGame game;
  TCorObjRef effect = NewBus(game, kBusEffect, "", "fx");
  std::unique_ptr<AudioMixer> node(BuildAudioMixerTree(effect));
  EXPECT_EQ(Stored(effect), "[{'type':'effect'}]");
  ASSERT_NE(node, nullptr);
  ASSERT_TRUE(node->IsEffect());
  EXPECT_EQ(static_cast<AudioEffect&>(*node).m_effectKind, 0);
  EXPECT_TRUE(static_cast<AudioEffect&>(*node).m_settings.empty());
  // The mixer builder makes a plain mixer even of a sound object and stores the mixer template in
  // it, so the caller must pick the builder that fits the type.
  for (int type : {kBusMixer, kBusSound}) {
    TCorObjRef object = NewBus(game, type);
    node.reset(BuildAudioMixerTree(object));
    EXPECT_EQ(Stored(object), "[{'type':'mixer'}]");
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->IsEffect());
  }
  EXPECT_EQ(BuildAudioMixerTree(NewBus(game, kBusMixer, "[]")), nullptr);
  EXPECT_EQ(BuildAudioMixerTree(NewBus(game, kBusMixer, "[{")), nullptr);

  // Only linked mixers are children, in link order.
  TCorObjRef root = NewBus(game, kBusMixer, "", "root");
  TCorObjRef late = NewBus(game, kBusMixer, "", "late");
  TCorObjRef early = NewBus(game, kBusMixer, "", "early");
  late.Get()->SetOrder(5);
  early.Get()->SetOrder(1);
  // effect and the sound are skipped; late has order 5 and early order 1, so sorting as for buses
  // would swap them.
  Link(root, {late, effect, NewBus(game, kBusSound), early});
  node.reset(BuildAudioMixerTree(root));
  ASSERT_EQ(node->m_children.size(), 2u);
  EXPECT_EQ(node->m_children[0]->m_name, "late");
  EXPECT_EQ(node->m_children[1]->m_name, "early");
  EXPECT_EQ(node->m_children[1]->m_parent, node.get());
  EXPECT_EQ(node->m_objectId, root.GetKey().objectId);
}

TEST(BusGraph, EqualizerFromTheLinkedEffect) {
  TCorvantineGame game;
  // Key 56 appears twice and its first value, 0.5, is the one used; a value the settings do not
  // mention keeps its default, such as the 500 checked below.
  TCorObjRef eq = NewBus(game, kBusEffect, "[{'type':'effect','effect':9,'settings':{'56':0.5,'65':8000,'56':0.7}}]");
  TCorObjRef mixer = NewBus(game, kBusMixer, "[{'type':'mixer','volume':0,'eq':0}]");
  // 'eq' counts into AudioBusLinkedObjects, a list apart from the AudioBusLinks that hold the
  // children.
  mixer.SetLinks(F::AudioBusLinkedObjects, {eq}, false);
  std::unique_ptr<AudioMixer> node(BuildAudioMixerTree(mixer));
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->m_equalizerObject.Equals(eq));
  ASSERT_NE(node->m_equalizerEffect, nullptr);
  EXPECT_EQ(node->m_equalizerEffect, GetMixerForObject(eq));  // from the cache
  EXPECT_EQ(node->m_equalizer.lowGain, 0.5f);
  EXPECT_EQ(node->m_equalizer.highCutoff, 8000.0f);
  EXPECT_EQ(node->m_equalizer.mid1Centre, 500.0f);
  // An equalizer that leads back to its own mixer is not built for ever.
  TCorObjRef loop = NewBus(game, kBusMixer, "[{'type':'mixer','volume':0,'eq':0}]");
  loop.SetLinks(F::AudioBusLinkedObjects, {loop}, false);
  AudioMixer* cached = GetMixerForObject(loop);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->m_equalizerEffect, nullptr);
  // Nodes from GetMixerForObject belong to the cache, so cached is not deleted here; clearing the
  // cache keeps them from outliving this game.
  ClearMixerCache();
}

}  // namespace
