// The settings texts of buses, mixers and effects: the stored form, the
// order of writing, the readers' rules for missing keys and keys of another
// kind, references through "sx" and "sid", the warnings about refused texts
// and values of another kind, and the upgrade of old games.
#include <gtest/gtest.h>

#include "BusTestSupport.h"
#include "data/schema/UpgradeLoadedGame.h"
#include "data/schema/UpgradeTestSupport.h"
#include "sound/buses/AudioBusUpgrade.h"
#include "support/LogCapture.h"
#include "support/ScopedHooks.h"

using namespace soundengine;
using namespace bus_test;

namespace {

// Pins down the settings text from both sides. Read turns a text and a list of linked objects into
// a node, and BusToSettingsText writes the node back while collecting the objects it refers to in
// a key list; the "sx" in the new text is an index into that list, not into the one read from.
// RoundTrip joins the two steps. Further tests build trees from game objects, twice each, to count
// the warnings, and the last one runs the upgrade over an old game and reads the results back.
template <class Node>
std::string RoundTrip(const std::string& stored, std::vector<TObjectKey>& keys,
                      const std::vector<TCorObjRef>& linked = {}) {
  auto node = Read<Node>(stored, linked);
  return BusToSettingsText(*node, keys);
}

TEST(BusSettings, TheStoredExampleByteForByte) {
  std::vector<TObjectKey> keys;
  // The text itself holds two backslashes, JSON's form of one, and Path returns one. Reading takes
  // off 'corpath:' and writing puts it back; -6 returns as -6.0, and the keys the input lacked are
  // written with their defaults.
  const std::string text = RoundTrip<AudioSourceBus>("[{'type':'sound','src':'corpath:sounds\\\\rain.ogg','volume':-6}]", keys);
  EXPECT_EQ(text,
            "[{'type':'sound','src':'corpath:sounds\\\\rain.ogg','volume':-6.0,'pan':0.0,'pitch':0.0,'hpf':0.0,"
            "'lpf':0.0,'loops':0,'looping':false}]");
  EXPECT_TRUE(keys.empty());
  auto bus = Read<AudioSourceBus>(text);
  EXPECT_EQ(bus->Path(), "sounds\\rain.ogg");
  EXPECT_EQ(bus->m_volume, -6.0f);
}

TEST(BusSettings, EveryNodeWritesItsKeysInOrder) {
  std::vector<TObjectKey> keys;
  AudioSourceBus sound;
  sound.m_pitch = -24.0f;
  // 0.1f is widened to double before it is written, which gives 0.10000000149011612; reading that
  // back yields the same float.
  sound.m_pan = 0.1f;
  sound.m_loops = 3;
  sound.m_looping = true;
  EXPECT_EQ(BusToSettingsText(sound, keys),
            "[{'type':'sound','src':'','volume':0.0,'pan':0.10000000149011612,'pitch':-24.0,'hpf':0.0,'lpf':0.0,"
            "'loops':3,'looping':true}]");
  // The keys the buses have in common. RandomBus writes its own keys behind them, the other kinds
  // in front.
  const std::string shared = "'volume':0.0,'pan':0.0,'pitch':0.0,'hpf':0.0,'lpf':0.0,'loops':0,'looping':false";
  EXPECT_EQ(BusToSettingsText(MixBus(), keys), "[{'type':'mix','blendtracks':[],'auto':[]," + shared + "}]");
  // A new RandomBus has ctype 1 and both delays at 1.0, but a text that lacks these keys reads as
  // 0; the reader does not fall back on the constructor's values.
  EXPECT_EQ(BusToSettingsText(RandomBus(), keys),
            "[{'type':'random'," + shared +
                ",'random':1,'continuous':0,'ctype':1,'cdelay':1.0,'delay':1.0,'pitchr':0.0,'volr':0.0,'dontrp':0}]");
  EXPECT_EQ(BusToSettingsText(SwitchBus(), keys),
            "[{'type':'switch','sx':-1,'cont':false,'cfade':false,'cflen':0," + shared + "}]");
  EXPECT_EQ(BusToSettingsText(SyncBus(), keys), "[{'type':'sync','tracks':[],'markers':[],'auto':[]," + shared + "}]");
  EXPECT_EQ(BusToSettingsText(GeneratorBus(), keys), "[{'type':'gen','src':''," + shared + "}]");
  std::string text;
  // Mixers and effects are written with double quotes and buses with single ones, and the mixer
  // puts lpf before hpf. WriteSettings replaces what text held, so the effect can reuse it.
  AudioMixer().WriteSettings(text, keys);
  EXPECT_EQ(text, R"([{"type":"mixer","volume":0.0,"pan":0.0,"pitch":0.0,"lpf":0.0,"hpf":0.0,"auto":[],"send":[]}])");
  AudioEffect effect;
  effect.m_effectKind = 4;
  effect.m_settings = {{38, 0.25f}, {-1, 2.0f}};
  effect.WriteSettings(text, keys);
  EXPECT_EQ(text, R"([{"type":"effect","effect":4,"settings":{"38":0.25,"-1":2.0}}])");
  EXPECT_TRUE(keys.empty());
}

TEST(BusSettings, NestedRecordsRoundTrip) {
  TCorvantineGame game;
  TCorObjRef value = NewValue(game, 1.0f);
  TCorObjRef other = NewValue(game, 2.0f);
  const std::vector<TCorObjRef> linked = {value, other};
  const std::string mix =
      "[{'type':'mix','blendtracks':[{'sx':1,'c':[{'id':2,'s':0.25,'l':0.5,'mi':true,'mo':false,'bi':0.5,'bo':0.0}]}],"
      "'auto':[{'sx':0,'tid':-1,'t':3,'m':0,'c':[0.0,1.0],'cv':[0.0,100.0]}],'volume':-3.0,'pan':0.0,'pitch':0.0,"
      "'hpf':0.0,'lpf':0.0,'loops':0,'looping':false}]";
  std::vector<TObjectKey> keys;
  // The input refers to other first, through index 1, so other becomes key 0 and value key 1: the
  // written indexes are swapped. They are valid only beside the new key list, so text and list
  // have to be stored together.
  EXPECT_EQ(RoundTrip<MixBus>(mix, keys, linked),
            "[{'type':'mix','blendtracks':[{'sx':0,'c':[{'id':2,'s':0.25,'l':0.5,'mi':true,'mo':false,'bi':0.5,"
            "'bo':0.0}]}],'auto':[{'sx':1,'tid':-1,'t':3,'m':0,'c':[0.0,1.0],'cv':[0.0,100.0]}],'volume':-3.0,"
            "'pan':0.0,'pitch':0.0,'hpf':0.0,'lpf':0.0,'loops':0,'looping':false}]");
  // The key list follows the order of first reference in the text.
  EXPECT_EQ(keys, (std::vector<TObjectKey>{other.GetKey(), value.GetKey()}));

  const std::string sync =
      "[{'type':'sync','tracks':[{'p':1.5,'l':2.0,'s':0.5,'i':1,'t':7}],'markers':[{'bar':4,'beat':2,'len':0.5,"
      "'id':3,'bi':9,'n':'it`s','p':10.0,'tar':1,'tem':120,'typ':4,'sx':1,'v':2,'o':5},{'bar':0,'beat':0,'len':0.0,"
      "'id':1,'bi':0,'n':'','p':0.0,'tar':0,'tem':0,'typ':2,'v':0,'o':0}],'auto':[],'volume':0.0,'pan':0.0,"
      "'pitch':0.0,'hpf':0.0,'lpf':0.0,'loops':0,'looping':false}]";
  keys.clear();
  auto bus = Read<SyncBus>(sync, linked);
  ASSERT_EQ(bus->m_markers.size(), 2u);
  EXPECT_EQ(bus->m_markers[0].name, "it's");  // the backtick stands for an apostrophe
  EXPECT_TRUE(bus->m_markers[0].valueObject.Equals(other));
  EXPECT_EQ(bus->m_tracks[0].tag, 7);
  // The apostrophe goes back as a backtick; the marker without an object
  // writes no "sx"; the key list starts again at 0.
  std::string expected = sync;
  expected.replace(expected.find("'sx':1"), 6, "'sx':0");
  EXPECT_EQ(BusToSettingsText(*bus, keys), expected);
  EXPECT_EQ(keys, (std::vector<TObjectKey>{other.GetKey()}));
}

TEST(BusSettings, ReadersOfMissingKeys) {
  auto mix = Read<MixBus>("[{'type':'mix'}]");
  EXPECT_EQ(mix->m_volume, 0.0f);
  EXPECT_TRUE(mix->m_blendTracks.empty());
  EXPECT_TRUE(mix->m_automation.empty());
  // 'auto' is dropped when 'blendtracks' is missing, while 'volume' is still read. With an empty
  // 'blendtracks', as further down, the entry is kept.
  mix = Read<MixBus>("[{'type':'mix','auto':[{'sx':0}],'volume':-2}]");
  EXPECT_TRUE(mix->m_automation.empty());
  EXPECT_EQ(mix->m_volume, -2.0f);

  // 'random' is a number in this format, so true counts as missing and gives false.
  auto random = Read<RandomBus>("[{'type':'random','random':true}]");
  EXPECT_FALSE(random->m_random);
  EXPECT_EQ(random->m_continuationKind, 0);
  random = Read<RandomBus>("[{'type':'random','random':1}]");
  EXPECT_TRUE(random->m_random);
  EXPECT_FALSE(random->m_continuous);
  EXPECT_EQ(random->m_continuationKind, 0);
  EXPECT_EQ(random->m_continuationDelay, 0.0);
  EXPECT_EQ(random->m_firstDelay, 0.0);
  // 'volr' and 'dontrp' come out as 0 although they are given; the text has neither 'ctype' nor
  // 'pitchr'. A text with both, in the next test, does yield its 'dontrp'.
  random = Read<RandomBus>("[{'type':'random','random':0,'continuous':1,'volr':6,'dontrp':2}]");
  EXPECT_TRUE(random->m_continuous);
  EXPECT_EQ(random->m_volumeRange, 0.0);
  EXPECT_EQ(random->m_noRepeatCount, 0);

  // Without 'tracks' the markers are not read.
  auto sync = Read<SyncBus>("[{'type':'sync','markers':[{'typ':2}]}]");
  EXPECT_TRUE(sync->m_markers.empty());

  TCorvantineGame game;
  TCorObjRef value = NewValue(game, 3.0f);
  auto automated = Read<MixBus>("[{'type':'mix','blendtracks':[],'auto':[{}]}]", {value});
  ASSERT_EQ(automated->m_automation.size(), 1u);
  const AudioAutomation& entry = automated->m_automation[0];
  EXPECT_EQ(entry.targetIndex, 0);
  EXPECT_EQ(entry.mode, 0);
  EXPECT_TRUE(entry.valueObject.Equals(value));  // a missing "sx" is the first linked object
  EXPECT_EQ(entry.Mapped(), 0.0f);               // an empty curve gives 0

  // With neither 'sx' nor 'sid' in the text the switch skips even its common keys: -5 is given and
  // 0 is read. The next text has 'sx', and there 'cont' counts.
  auto sw = Read<SwitchBus>("[{'type':'switch','cont':true,'volume':-5}]");
  EXPECT_FALSE(sw->m_continue);
  EXPECT_EQ(sw->m_volume, 0.0f);
  sw = Read<SwitchBus>("[{'type':'switch','sx':0,'cont':true,'cflen':30}]", {value});
  EXPECT_TRUE(sw->m_continue);
  EXPECT_EQ(sw->m_value, 3.0f);
  EXPECT_EQ(sw->m_crossFadeLength, 0);  // "cflen" goes with "cfade"

  // For a mixer 'volume' is the key that matters: without it 'pan' and 'auto' are both ignored.
  auto mixer = Read<AudioMixer>("[{'type':'mixer','pan':1,'lpf':5,'auto':[{'sx':0}]}]", {value});
  EXPECT_EQ(mixer->m_pan, 0.0f);
  EXPECT_TRUE(mixer->m_automation.empty());
  // Now 'auto' and 'send' are read, but 'pan', 'pitch' and 'hpf' still give 0; this text has no
  // 'lpf'.
  mixer = Read<AudioMixer>("[{'type':'mixer','volume':-6,'pan':1,'pitch':2,'hpf':3,'auto':[{'sx':0}],'send':[{}],"
                           "'eq':5}]",
                           {value});
  EXPECT_EQ(mixer->m_volume, -6.0f);
  EXPECT_EQ(mixer->m_pan, 0.0f);
  EXPECT_EQ(mixer->m_pitch, 0.0f);
  EXPECT_EQ(mixer->m_highPass, 0.0f);
  EXPECT_EQ(mixer->m_automation.size(), 1u);
  ASSERT_EQ(mixer->m_sends.size(), 1u);
  // A send without any keys is kept: its level is 0, but its scale is 1.
  EXPECT_EQ(mixer->m_sends[0].sendLevel, 0.0f);
  EXPECT_EQ(mixer->m_sends[0].scale, 1.0f);
  EXPECT_TRUE(mixer->m_equalizerObject.IsEmpty());
  EXPECT_EQ(mixer->m_equalizer.highCutoff, 6000.0f);

  // Both entries for '1' are kept in order, 'x' is kept as id 0, and '2' is dropped because its
  // value is not a number: three entries out of four.
  auto effect = Read<AudioEffect>("[{'type':'effect','effect':3,'settings':{'1':0.5,'1':0.7,'x':3,'2':'a'}}]");
  EXPECT_EQ(effect->m_effectKind, 3);
  ASSERT_EQ(effect->m_settings.size(), 3u);
  EXPECT_EQ(effect->m_settings[0].id, 1);
  EXPECT_EQ(effect->m_settings[0].value, 0.5f);
  EXPECT_EQ(effect->m_settings[1].value, 0.7f);
  EXPECT_EQ(effect->m_settings[2].id, 0);
  // Without 'effect' the settings are not read either.
  effect = Read<AudioEffect>("[{'type':'effect','settings':{'1':0.5}}]");
  EXPECT_TRUE(effect->m_settings.empty());
}

TEST(BusSettings, ValuesOfAnotherKindReadAsMissing) {
  // 2.7 loops are cut to 2, while the 1 for 'looping' is not taken as true.
  auto sound = Read<AudioSourceBus>("[{'type':'sound','src':5,'volume':'loud','pan':[1],'loops':2.7,'looping':1}]");
  EXPECT_EQ(sound->Path(), "");
  EXPECT_EQ(sound->m_volume, 0.0f);
  EXPECT_EQ(sound->m_pan, 0.0f);
  EXPECT_EQ(sound->m_loops, 2);
  EXPECT_FALSE(sound->m_looping);
  // 'tracks' of the wrong kind is empty but present, so the markers are read. The bare 5 still
  // takes up place 0, and the position is held as a double, which 1e300 fits.
  auto sync = Read<SyncBus>("[{'type':'sync','tracks':{'p':1},'markers':[5,{'typ':'x','n':3,'p':1e300}]}]");
  EXPECT_TRUE(sync->m_tracks.empty());
  ASSERT_EQ(sync->m_markers.size(), 2u);
  EXPECT_EQ(sync->m_markers[1].kind, 0);
  EXPECT_EQ(sync->m_markers[1].position, 1e300);
  // Numbers outside an int go to the nearest limit: 3000000000 to 2147483647 and -1e12 to
  // -2147483648, spelled below as a difference because 2147483648 is not an int.
  auto random = Read<RandomBus>("[{'type':'random','random':1,'ctype':3000000000,'pitchr':0,'dontrp':-1e12}]");
  EXPECT_EQ(random->m_continuationKind, 2147483647);
  EXPECT_EQ(random->m_noRepeatCount, -2147483647 - 1);
  // A value too large for a float is written as 0.0, never as broken JSON.
  auto loud = Read<MixBus>("[{'type':'mix','volume':1e300}]");
  std::vector<TObjectKey> keys;
  const std::string text = BusToSettingsText(*loud, keys);
  EXPECT_NE(text.find("'volume':0.0"), std::string::npos);
  rapidjson::Document document;
  EXPECT_TRUE(settings::ParseStoredSettings(text, document));
}

// Building a bus or mixer from its object: a text that is refused gives no
// node and one warning naming the bus and what was wrong; a value of
// another kind one warning naming the key, however often the bus is built.
TEST(BusSettings, RefusedTextsAndValuesOfAnotherKindAreWarnedAboutOnce) {
  // 301 lists inside one another, more than the limit of 256 but with matching brackets, so the
  // depth is the one thing to refuse.
  const std::string deep = "[" + std::string(300, '[') + std::string(300, ']') + "]";
  struct TCase {
    int type;
    std::string stored;
    bool built;
    const char* warning;
  };
  const TCase cases[] = {
      {kBusMix, "[{'type' 'mix'}]", false, "\"AudioBusSettings\" is not JSON at position 9 (Missing a colon"},
      {kBusMix, "[{'type':'mix'", false, "\"AudioBusSettings\" is cut short at position 14; the bus is left out"},
      {kBusMix, deep, false, "\"AudioBusSettings\" nests deeper than the limit of 256 at position 256"},
      {kBusMix, "{'type':'mix'}", false, "\"AudioBusSettings\" is an object, not a list; the bus is left out"},
      {kBusMix, "[{'type':'loud'}]", false, "\"type\" names no kind of bus in any of the settings"},
      {kBusMix, "[{'type':7}]", false, "\"type\" is a number, not a string; it reads as missing"},
      {kBusMix, "[{'type':'mix','volume':'loud'}]", true, "\"volume\" is a string, not a number; it reads as 0"},
      {kBusSound, "[{'type':'sound','src':'a.wav','volume':1,'loops':0,'looping':1}]", true,
       "\"looping\" is a number, not true or false; it reads as false"},
      {kBusSync, "[{'type':'sync','tracks':{'p':1}}]", true, "\"tracks\" is an object, not a list; it reads as empty"},
      {kBusMixer, "[]", false, "\"AudioBusSettings\" is an empty list; the mixer is left out"},
      {kBusMixer, "[{'type':'mixer','volume':[1]}]", true, "\"volume\" is a list, not a number"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 40));
    TCorvantineGame game;
    const TCorObjRef bus = NewBus(game, c.type, c.stored, "Music");
    // Opened outside the build loop, so the counts of 1 cover both builds together.
    TLogCapture log;
    for (int build = 0; build < 2; ++build) {
      const bool built = c.type == kBusMixer
                             ? std::unique_ptr<AudioMixer>(BuildAudioMixerTree(bus, TBusBuild::kSettingsOnly)) != nullptr
                             : std::unique_ptr<AudioBus>(BuildAudioBusTree(bus, TBusBuild::kSettingsOnly)) != nullptr;
      EXPECT_EQ(built, c.built);
    }
    EXPECT_EQ(log.Count(c.warning), 1) << log.Text();
    // The prefix is counted as well, because a second warning in other words would pass the check
    // above. A type of 7, for one, must not also be reported as naming no kind of bus.
    EXPECT_EQ(log.Count("Audio bus 'Music' (id: " + std::to_string(bus.GetKey().objectId) + "): "), 1) << log.Text();
  }
}

// What a bus graph's settings name that the graph cannot play: an effect
// kind, settings and sends beyond what an effect or a mixer has, child
// indexes and jump targets that address nothing. Each is warned about once,
// naming the bus, however often the graph is built; the rest still plays.
TEST(BusSettings, SettingsThatAddressNothingAreWarnedAboutOnce) {
  struct TCase {
    int type;
    std::string stored;
    const char* warning;
  };
  // -1 is the ordinary empty reference and draws no warning, so the number of sends is all there
  // is to report. The -7 in a case below does draw one.
  const std::string fiveSends =
      "[{'type':'mixer','volume':0,'send':[{'sx':-1},{'sx':-1},{'sx':-1},{'sx':-1},{'sx':-1}]}]";
  // Sends and children are counted from 0: 't' 13 is send 1, the second, so a mixer with one send
  // has no such target.
  const TCase cases[] = {
      {kBusEffect, "[{'type':'effect','effect':42,'settings':{}}]",
       "\"effect\" = 42 names no kind of effect (0 to 9); the effect does nothing"},
      {kBusEffect, "[{'type':'effect','effect':0,'settings':{'12345678901':1}}]",
       "\"settings.12345678901\" is no parameter number; it is read as parameter 2147483647"},
      {kBusEffect, "[{'type':'effect','effect':0,'settings':{'4':'loud'}}]",
       "\"settings.4\" is a string, not a number; the setting is left out"},
      {kBusEffect, "[{'type':'effect','effect':0,'settings':[1,2]}]",
       "\"settings\" is a list, not an object; the effect has no settings"},
      {kBusMixer, fiveSends, "\"send\" lists 5 sends, but a mixer feeds 4; the rest are left out"},
      {kBusMixer, "[{'type':'mixer','volume':0,'auto':[{'t':13}],'send':[{'sx':-1}]}]",
       "\"auto\" targets send 1, but the mixer has 1; the entry does nothing"},
      {kBusMixer, "[{'type':'mixer','volume':0,'send':[{'sx':99999,'send':1}]}]",
       "\"sx\" = 99999 addresses none of its 0 links; the reference is left empty"},
      {kBusMixer, "[{'type':'mixer','volume':0,'send':[{'sx':-7}]}]",
       "\"sx\" = -7 addresses none of its 0 links; the reference is left empty"},
      {kBusMixer, "[{'type':'mixer','volume':0,'eq':4}]",
       "\"eq\" = 4 addresses none of its 0 links; the mixer has no equalizer"},
      {kBusMixer, "[{'type':'mixer','volume':0,'auto':[{'t':7}]}]",
       "\"auto\" targets parameter 7, which a mixer does not have; the entry does nothing"},
      {kBusMix, "[{'type':'mix','blendtracks':[{'c':[{'id':5}]}]}]",
       "\"blendtracks\" has a zone of child 5, but the bus has 0 children; the zone does nothing"},
      {kBusMix, "[{'type':'mix','blendtracks':[],'auto':[{'tid':3}]}]",
       "\"auto\" targets child 3, but the bus has 0 children; the entry does nothing"},
      {kBusSync, "[{'type':'sync','tracks':[{'i':2}]}]",
       "\"tracks\" has a track of child 2, but the bus has 0 children; the track plays nothing"},
      {kBusSync, "[{'type':'sync','tracks':[],'markers':[{'id':1,'typ':1,'tar':9}]}]",
       "\"markers\" has a jump to marker 9, which the bus does not have; the jump does nothing"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 50));
    TCorvantineGame game;
    const TCorObjRef bus = NewBus(game, c.type, c.stored, "Music");
    TLogCapture log;
    for (int build = 0; build < 2; ++build) {
      // Effects go through the mixer builder too. Each case has to give a node, as an entry that
      // addresses nothing is ignored without refusing the text around it.
      if (c.type == kBusMixer || c.type == kBusEffect) {
        EXPECT_NE(std::unique_ptr<AudioMixer>(BuildAudioMixerTree(bus, TBusBuild::kSettingsOnly)), nullptr);
      } else {
        EXPECT_NE(std::unique_ptr<AudioBus>(BuildAudioBusTree(bus, TBusBuild::kPlay)), nullptr);
      }
    }
    EXPECT_EQ(log.Count(c.warning), 1) << log.Text();
    EXPECT_EQ(log.Count("Audio bus 'Music' (id: " + std::to_string(bus.GetKey().objectId) + "): "), 1) << log.Text();
  }
}

TEST(BusSettings, ReferencesBySxAndSid) {
  TCorvantineGame game;
  TCorObjRef value = NewValue(game, 2.0f);
  TLogCapture log;
  // -1 means no object and 1 is one past the single link; both leave the reference empty, and
  // reading alone logs nothing.
  for (const char* sx : {"-1", "1"}) {
    auto sw = Read<SwitchBus>(std::string("[{'type':'switch','sx':") + sx + "}]", {value}, &game);
    EXPECT_TRUE(sw->m_valueObject.IsEmpty()) << sx;
  }
  EXPECT_EQ(log.Text(), "");
  // 'sid' is an object id looked up in the game, so it works with no links at all, and it wins
  // over the 'sx' 5 beside it.
  auto bySid = Read<SwitchBus>("[{'type':'switch','sid':" + std::to_string(value.GetKey().objectId) + ",'sx':5}]",
                               {}, &game);
  EXPECT_TRUE(bySid->m_valueObject.Equals(value));
  auto missing = Read<SwitchBus>("[{'type':'switch','sid':99999}]", {}, &game);
  EXPECT_TRUE(missing->m_valueObject.IsEmpty());
  EXPECT_TRUE(log.Contains("Can't find object 99999 in table"));

  // Every reference to one object writes "sx" 0 and one key; an empty one -1.
  auto mix = Read<MixBus>("[{'type':'mix','blendtracks':[{'sx':0},{'sx':0}],'auto':[{'sx':0},{'sx':3}]}]", {value});
  std::vector<TObjectKey> keys;
  const std::string text = BusToSettingsText(*mix, keys);
  EXPECT_NE(text.find("'blendtracks':[{'sx':0,'c':[]},{'sx':0,'c':[]}]"), std::string::npos) << text;
  EXPECT_NE(text.find("{'sx':0,'tid':0,"), std::string::npos) << text;
  EXPECT_NE(text.find("{'sx':-1,'tid':0,"), std::string::npos) << text;
  EXPECT_EQ(keys, (std::vector<TObjectKey>{value.GetKey()}));
}

// A game of format 193 comes out with current texts: "sid" ids become "sx"
// indexes into AudioBusLinkedObjects, empty texts their templates.
TEST(BusSettings, OldGamesAreUpgradedToTheCurrentForm) {
  using upgrade_test::TOldGame;
  // The player's upgrade hooks, for this test only.
  const TScopedHooks defaultHooks(&InstallAudioBusHooks, nullptr);
  InstallAudioBusUpgrade();
  TOldGame old(193);
  old.AddFirstCharacter();
  // Old texts name objects by id, so an object has to exist before the text that refers to it:
  // value before the switch, reverb before the mixer.
  TCorObjRef value = old.New(T::Values, TCorObjRef(), -1, "value");
  TCorObjRef reverb = old.New(T::AudioBusses, TCorObjRef(), -1, "reverb");
  reverb.SetInt(F::AudioBusType, kBusEffect);
  reverb.SetString(F::AudioBusSettings, u"[{'type':'effect','effect':0,'settings':{'4':1.5}}]");
  TCorObjRef mixer = old.New(T::AudioBusses, old.Game(), F::GameAudioMixLinks, "mixer");
  mixer.SetInt(F::AudioBusType, kBusMixer);
  mixer.SetString(F::AudioBusSettings,
                  FormatWString(u"[{'type':'mixer','volume':-3,'lpf':0,'send':[{'sid':%d,'send':0.5}]}]",
                                reverb.GetKey().objectId));
  TCorObjRef sw = old.New(T::AudioBusses, TCorObjRef(), -1, "switch");
  sw.SetInt(F::AudioBusType, kBusSwitch);
  sw.SetString(F::AudioBusSettings,
               FormatWString(u"[{'type':'switch','sid':%d,'cont':true}]", value.GetKey().objectId));
  TCorObjRef empty = old.New(T::AudioBusses, TCorObjRef(), -1, "empty");
  empty.SetInt(F::AudioBusType, kBusRandom);
  TCorObjRef broken = old.New(T::AudioBusses, TCorObjRef(), -1, "broken");
  broken.SetInt(F::AudioBusType, kBusMix);
  broken.SetString(F::AudioBusSettings, u"[{'type':");
  // One link is given so that the check at the end can tell an untouched list from one that was
  // emptied.
  broken.SetLinks(F::AudioBusLinkedObjects, {value}, false);
  ASSERT_TRUE(UpgradeLoadedGame(old.Registry(), 193, false));
  old.BackToCurrentVersion();
  InstallAudioBusHooks(nullptr);

  // 'sid' has become 'sx' 0 and the value has been put into AudioBusLinkedObjects, where index 0
  // finds it; the keys the old text lacked are filled in.
  EXPECT_EQ(Stored(old["switch"]),
            "[{'type':'switch','sx':0,'cont':true,'cfade':false,'cflen':0,'volume':0.0,'pan':0.0,'pitch':0.0,"
            "'hpf':0.0,'lpf':0.0,'loops':0,'looping':false}]");
  std::vector<TCorObjRef> linked = upgrade_test::Links(old["switch"], F::AudioBusLinkedObjects);
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_TRUE(linked[0].Equals(old["value"]));
  // The old text had no pan, pitch or send scale; they come out as 0.0 and, for the scale, 1.0.
  EXPECT_EQ(Stored(old["mixer"]),
            R"([{"type":"mixer","volume":-3.0,"pan":0.0,"pitch":0.0,"lpf":0.0,"hpf":0.0,"auto":[],)"
            R"("send":[{"sx":0,"send":0.5,"scale":1.0}]}])");
  linked = upgrade_test::Links(old["mixer"], F::AudioBusLinkedObjects);
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_TRUE(linked[0].Equals(old["reverb"]));
  EXPECT_EQ(Stored(old["reverb"]), R"([{"type":"effect","effect":0,"settings":{"4":1.5}}])");
  // Searching backwards from position 0 can match at the front alone, so this tests how the text
  // begins. The result goes beyond the bare template: the common keys are written out too.
  EXPECT_EQ(Stored(old["empty"]).rfind("[{'type':'random','volume':0.0,", 0), 0u);
  EXPECT_EQ(Stored(old["broken"]), "[{'type':");  // a node that cannot be read keeps its text and list
  EXPECT_EQ(old["broken"].GetListCount(F::AudioBusLinkedObjects), 1);
  // The texts read back as the nodes they were.
  std::unique_ptr<AudioBus> bus(BuildAudioBusTree(old["switch"]));
  ASSERT_NE(bus, nullptr);
  EXPECT_TRUE(static_cast<SwitchBus&>(*bus).m_valueObject.Equals(old["value"]));
}

}  // namespace
