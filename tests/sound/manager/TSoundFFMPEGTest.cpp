// The sound manager on the main thread: loading files into items, the music
// rule with real items, fades, the frame step's retirement, the five
// volumes, the game's mixers and the choice of each sound's mixer, and the
// signal messages that reach it.
#include "sound/manager/TSoundFFMPEG.h"

#include <cmath>
#include <limits>

#include "ManagerTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace manager_test;
using soundengine::AudioMixer;

// Two separate drivers move these tests: Feed makes the players advance through their files, while
// Frame moves the clock that fades are measured by. A test that only fades needs no feed, and one
// that plays a file to its end needs no clock.
class TSoundFFMPEGTest : public TManagerTest {
 protected:
  // Runs the feed until the item's player has played everything.
  void PlayOut(int32_t id) {
    // A hundred rounds render about one second, so this suits only short sounds that do not loop.
    // The limit keeps a player that never finishes from hanging the test, and the item is looked
    // up anew each round because it may be gone.
    for (int i = 0; i < 100 && Item(id) && !Item(id)->m_player->IsFinished(); ++i) Feed(1);
    ASSERT_TRUE(Item(id) && Item(id)->m_player->IsFinished());
  }
  // The frame clock starts again: the next Update measures from now.
  void StartFrame() { sound->Update(); }
  // The clock moves before the Update, so the step is exactly `ms` long, provided that an Update
  // has run since the clock last moved.
  void Frame(int ms) {
    clock.Advance(ms);
    sound->Update();
  }
};

// [SECTION] Loading

TEST_F(TSoundFFMPEGTest, EffectsTakeTheNextIdsAndWalkSoundsContinue) {
  const WString hit = Wave("hit.wav");
  const int32_t first = Play(hit);
  ASSERT_NE(first, -1);
  // The same effect twice gives two items with ids in sequence, so one effect can overlap itself.
  EXPECT_EQ(Play(hit), first + 1);
  EXPECT_EQ(sound->Items().size(), 2u);

  const int32_t walk = Play(Wave("step.wav", 2000), kSoundKindWalk);
  EXPECT_EQ(walk, first + 2);
  EXPECT_TRUE(Item(walk)->m_keepLoaded);
  // Twelve rounds are about 128 ms, enough to pass the 100 ms checked below and far from the end
  // of the two-second file.
  Feed(12);
  // Faded down and paused by the game before its stop.
  sound->FadeSound(walk, 0, -20, false);
  // Even a fade of zero length takes effect only in an Update. It leaves the factor at 0.1, which
  // the replay has to set back to 1.
  sound->Update();
  sound->PauseSound(walk, true);
  EXPECT_TRUE(sound->StopSound(walk));
  const int position = Item(walk)->m_player->GetPosition();
  EXPECT_GT(position, 100);
  // Played again: the same item, from where it stopped.
  EXPECT_EQ(Play(Wave("step.wav", 2000), kSoundKindWalk), walk);
  // Two effects and one walk sound: the reuse made no item and used up no id, which is why the
  // next effect gets walk + 1.
  EXPECT_EQ(sound->Items().size(), 3u);
  EXPECT_FALSE(Item(walk)->m_stopped);
  EXPECT_GE(Item(walk)->m_player->GetPosition(), position);
  EXPECT_TRUE(sound->IsSoundPlaying(walk));
  // Played afresh: at its own level, and not held by the earlier pause.
  EXPECT_EQ(Item(walk)->m_fadeFactor, 1.0f);
  EXPECT_EQ(Item(walk)->m_player->m_volume, 1.0f);
  EXPECT_FALSE(Item(walk)->m_pausedByGame);
  // An effect of the same file is a new item every time.
  EXPECT_EQ(Play(hit), walk + 1);
}

TEST_F(TSoundFFMPEGTest, FilesThatCannotBePlayedTakeNoId) {
  const WString hit = Wave("hit.wav");
  const int32_t before = Play(hit);
  // This file exists and begins like a WAVE file but cannot be decoded, so both ways to fail are
  // covered: no file, and a file without usable audio.
  EXPECT_TRUE(WriteText(folder.Native("noise.wav"), "RIFF but nothing a decoder takes"));
  for (const std::string name : {"missing.wav", "noise.wav"}) {
    SCOPED_TRACE(name);
    TLogCapture log;
    // The part from the hash on is cut before the file is opened, so the logged path ends with the
    // plain file name.
    EXPECT_EQ(Play(folder.Engine(name) + u"#2"), -1);
    EXPECT_TRUE(log.Contains("Failed to open soundfile '" + folder.Native(name) +
                             "'. Audio format is probably not supported or file is corrupt."))
        << log.Text();
  }
  // Two failed plays lie between these ids, yet they are neighbours: an id is taken only once the
  // file has opened.
  EXPECT_EQ(Play(hit), before + 1);
  EXPECT_EQ(sound->Items().size(), 2u);
}

// The arguments arrive converted: -6 dB becomes the gain 10^(-6 / 20) = 0.501187, and a balance of
// 40 becomes 0.4.
TEST_F(TSoundFFMPEGTest, ItemsRouteAndPlayAsAsked) {
  const int32_t id = sound->PlaySound(Wave("a.wav", 100, 440.0, 2), TCorObjRef(), -6, 40, true, kSoundKindSpeech, 0, 0);
  TFFMPEGSoundItem& item = *Item(id);
  EXPECT_EQ(item.m_kind, kSoundKindSpeech);
  EXPECT_FLOAT_EQ(item.m_balance, 0.4f);
  EXPECT_TRUE(item.m_player->IsLooping());
  EXPECT_TRUE(item.m_player->m_mono);
  EXPECT_NEAR(item.m_player->m_volume, 0.501187f, 1e-5);
  // A looping sound never ends.
  Feed(30);
  // The thirty rounds before this render about 320 ms, more than three lengths of the 100 ms file.
  // Without the loop this Update would retire the sound.
  sound->Update();
  EXPECT_FALSE(item.m_retired);
  EXPECT_TRUE(sound->IsSoundPlaying(id));

  // A start offset seeks before the first feed starts the player.
  const int32_t late = sound->PlaySound(Wave("b.wav", 1000), TCorObjRef(), 0, 0, false, kSoundKindEffect, 0, 500);
  // No feed has run yet, so the position can only come from a seek made inside PlaySound.
  EXPECT_GE(Item(late)->m_player->GetPosition(), 500);
  Feed(1);
  EXPECT_TRUE(sound->IsSoundPlaying(late));
}

// An ended sound leaves in two steps: one Update marks it retired, the next deletes it. In between
// it is still in the item list, but lookups and the listing pass over it.
TEST_F(TSoundFFMPEGTest, AnEndedSoundIsRetiredThenDeleted) {
  const int32_t id = Play(Wave("short.wav", 50));
  PlayOut(id);
  sound->Update();
  ASSERT_NE(Item(id), nullptr);
  EXPECT_TRUE(Item(id)->m_retired);
  EXPECT_FALSE(sound->IsSoundPlaying(id));
  std::vector<WString> lines;
  sound->DumpLoadedSounds(lines);
  // The heading alone shows that the list is not empty but its one item is skipped. An empty list
  // would print "No Loaded Sounds".
  EXPECT_EQ(lines, std::vector<WString>{u"Loaded Sounds:"});
  sound->Update();
  EXPECT_EQ(Item(id), nullptr);

  // A kept walk sound that ended stays, silent, until it is played again.
  const int32_t walk = Play(Wave("step.wav", 50), kSoundKindWalk);
  PlayOut(walk);
  sound->Update();
  // Two Updates would have deleted an ended effect by now; the walk sound is not even marked as
  // retired.
  sound->Update();
  ASSERT_NE(Item(walk), nullptr);
  EXPECT_FALSE(Item(walk)->m_retired);
}

TEST_F(TSoundFFMPEGTest, ASoundMadeAfterStopAllSoundsSurvivesTheRetirement) {
  const int32_t ended = Play(Wave("short.wav", 50));
  PlayOut(ended);
  sound->Update();
  // The item now waits for the next Update to delete it, but StopAllSounds gets there first. A
  // retirement still remembered by address after that could hit the new sound.
  ASSERT_TRUE(Item(ended)->m_retired);
  sound->StopAllSounds();
  // The new item may well take the deleted one's memory.
  const int32_t fresh = Play(Wave("short.wav", 50));
  sound->Update();
  ASSERT_NE(Item(fresh), nullptr);
  EXPECT_TRUE(sound->IsSoundPlaying(fresh));
}

// [SECTION] Music

TEST_F(TSoundFFMPEGTest, TheMusicRuleWithRealItems) {
  const WString theme = Wave("theme.wav", 1000);
  // Only the part after the hash differs from the other name used below, so both names stand for
  // the same music file.
  const WString second = theme + u"#001#000002#";
  const int32_t music = sound->PlaySound(second, TCorObjRef(), 0, 0, false, kSoundKindMusic, 500, 0);
  ASSERT_NE(music, -1);
  EXPECT_TRUE(Item(music)->m_player->IsLooping()) << "music always loops";
  EXPECT_TRUE(Item(music)->m_fading);
  EXPECT_EQ(Item(music)->m_fadeDurationMs, 500);
  // Music with a fade time starts silent and rises to its level, so nothing is heard at full
  // volume before the first Update.
  EXPECT_EQ(Item(music)->m_player->m_volume, 0.0f);

  // The same file up to the hash is already the current music, so the request is refused as a
  // whole. Its level of -20 and its 100 ms fade do not touch the running item, and the music name
  // keeps its old ending.
  EXPECT_EQ(sound->PlaySound(theme + u"#001#000001#", TCorObjRef(), -20, 0, false, kSoundKindMusic, 100, 0), -1);
  EXPECT_EQ(sound->GetMusicName(), second);
  EXPECT_EQ(sound->Items().size(), 1u);
  EXPECT_EQ(Item(music)->m_fadeDurationMs, 500);

  // A different file starts a crossfade: the new 800 ms apply to both items and replace the 500 ms
  // of the old one. The old music heads for 0.00001, which is -100 dB, and the new one for full
  // level.
  const int32_t night = sound->PlaySound(Wave("night.wav", 1000), TCorObjRef(), 0, 0, false, kSoundKindMusic, 800, 0);
  EXPECT_EQ(sound->GetMusicId(), night);
  EXPECT_EQ(Item(music)->m_fadeDurationMs, 800);
  EXPECT_FLOAT_EQ(Item(music)->m_fadeTarget, 0.00001f);
  EXPECT_EQ(Item(night)->m_fadeDurationMs, 800);
  EXPECT_EQ(Item(night)->m_fadeTarget, 1.0f);

  sound->SetDisabled(true);
  // The loop relies on the kinds being consecutive numbers from music to walk sound. Disabling
  // refuses new sounds of these kinds but does not forget the current music.
  for (int kind = kSoundKindMusic; kind <= kSoundKindWalk; ++kind) EXPECT_EQ(Play(theme, kind), -1);
  EXPECT_EQ(sound->GetMusicId(), night);
}

TEST_F(TSoundFFMPEGTest, MusicWhoseItemWentPlaysAgain) {
  const WString theme = Wave("theme.wav", 1000);
  EXPECT_NE(Play(theme, kSoundKindMusic), -1);
  // Entering a scene stops everything; the scene's music then starts anew.
  sound->StopAllSounds();
  // The name has to go together with the item. If it stayed, the rule against restarting the
  // current music would refuse the next play and the scene would be silent.
  EXPECT_TRUE(sound->GetMusicName().empty());
  const int32_t again = Play(theme, kSoundKindMusic);
  EXPECT_NE(again, -1);
  // Faded away the same way.
  StartFrame();
  sound->FadeSound(again, 100, -100, false);
  // 200 ms exceed the 100 ms fade, so this one Update both ends the fade and deletes the item,
  // after which the theme counts as no longer playing.
  Frame(200);
  EXPECT_EQ(Item(again), nullptr);
  EXPECT_NE(Play(theme, kSoundKindMusic), -1);
  // The music that plays still goes on.
  EXPECT_EQ(Play(theme, kSoundKindMusic), -1);
}

// [SECTION] Fades

TEST_F(TSoundFFMPEGTest, AFadeToSilenceDeletesTheSound) {
  const int32_t id = Play(Wave("a.wav", 2000));
  // This Update uses up the time that passed before the fade, so the frames below add up to
  // exactly 1000 ms.
  StartFrame();
  sound->FadeSound(id, 1000, -100, false);
  EXPECT_EQ(Item(id)->m_fadeStart, 1.0f);
  EXPECT_FLOAT_EQ(Item(id)->m_fadeTarget, 0.00001f);
  Frame(500);
  // The factor moves in a straight line and not in decibels: halfway from 1 to 0.00001 it is 1 -
  // 0.99999 x 0.5 = 0.500005.
  EXPECT_NEAR(Item(id)->m_fadeFactor, 0.500005f, 1e-6);
  EXPECT_NEAR(Item(id)->m_player->m_volume, 0.500005f, 1e-6);
  // After 999 of 1000 ms the sound still exists; the last millisecond completes the fade and
  // deletes it.
  Frame(499);
  ASSERT_NE(Item(id), nullptr);
  Frame(1);
  EXPECT_EQ(Item(id), nullptr);
}

// A normalised fade sets the item's level to the louder end of the fade and lets the factor do the
// rest. Fading up from 50 to 100 percent and down from 100 to 10 both get the base 100, with
// factors 0.5 to 1 and 1 to 0.1.
TEST_F(TSoundFFMPEGTest, NormalisedFades) {
  const int32_t up = Play(Wave("a.wav", 2000));
  const int32_t down = Play(Wave("b.wav", 2000));
  sound->SetSoundPropertiesById(up, -6, 0, false, 0);  // 50 %
  StartFrame();
  sound->FadeSound(up, 400, 0, true);
  sound->FadeSound(down, 400, -20, true);
  EXPECT_EQ(Item(up)->m_volumePercent, 100.0f);
  // Exactly 0.5, although -6 dB is 50.118723 percent: the start is reckoned from whole percents.
  EXPECT_EQ(Item(up)->m_fadeStart, 0.5f);
  EXPECT_EQ(Item(up)->m_fadeTarget, 1.0f);
  EXPECT_EQ(Item(down)->m_volumePercent, 100.0f);
  EXPECT_EQ(Item(down)->m_fadeStart, 1.0f);
  EXPECT_FLOAT_EQ(Item(down)->m_fadeTarget, 0.1f);
  Frame(200);
  // Halfway through the 400 ms: 0.5 + (1 - 0.5) x 0.5 = 0.75.
  EXPECT_FLOAT_EQ(Item(up)->m_fadeFactor, 0.75f);
  EXPECT_FLOAT_EQ(Item(up)->m_player->m_volume, 0.75f);
  // The total of 500 ms goes past the end. The level reached then moves into the item's own volume
  // and the factor returns to 1, so 100 x 0.1 leaves `down` at 10 percent with its gain unchanged.
  Frame(300);
  for (int32_t id : {up, down}) {
    EXPECT_FALSE(Item(id)->m_fading);
    EXPECT_EQ(Item(id)->m_fadeFactor, 1.0f);
  }
  EXPECT_EQ(Item(up)->m_volumePercent, 100.0f);
  EXPECT_FLOAT_EQ(Item(down)->m_volumePercent, 10.0f);
  EXPECT_FLOAT_EQ(Item(down)->m_player->m_volume, 0.1f);
  // Levels far below -100 dB are -100 dB: nothing divides by a zero level.
  sound->FadeSound(down, 100, -5000, true);
  EXPECT_TRUE(std::isfinite(Item(down)->m_fadeTarget));
}

TEST_F(TSoundFFMPEGTest, AFadeOfNoLengthEndsAtTheNextUpdate) {
  const int32_t id = Play(Wave("a.wav", 2000));
  StartFrame();
  // The clock does not move between the fade and the Update, so elapsed time and length are both
  // 0. The end has to be reached without dividing one by the other.
  sound->FadeSound(id, 0, -20, false);
  sound->Update();
  EXPECT_FALSE(Item(id)->m_fading);
  // A fade that is not normalised keeps its end level in the factor, where a normalised one would
  // return to 1.
  EXPECT_FLOAT_EQ(Item(id)->m_fadeFactor, 0.1f);
}

TEST_F(TSoundFFMPEGTest, FadeAllSoundsLeavesMusicAndRunningFadesAlone) {
  const int32_t music = Play(Wave("m.wav", 2000), kSoundKindMusic);
  const int32_t fading = Play(Wave("a.wav", 2000));
  const int32_t effect = Play(Wave("b.wav", 2000));
  StartFrame();
  sound->FadeSound(fading, 1000, -20, false);
  // The level here is not in decibels as in FadeSound: 0 gives the target 0.0, which is silence,
  // while 0 dB would be full level.
  sound->FadeAllSounds(300, 0);
  EXPECT_FALSE(Item(music)->m_fading);
  EXPECT_EQ(Item(fading)->m_fadeDurationMs, 1000);
  EXPECT_EQ(Item(effect)->m_fadeDurationMs, 300);
  EXPECT_EQ(Item(effect)->m_fadeTarget, 0.0f);
  Frame(300);
  // 300 ms complete the effect's fade and delete it. The other fade is at 300 of its own 1000 ms
  // and goes on.
  EXPECT_EQ(Item(effect), nullptr);
  EXPECT_NE(Item(fading), nullptr);
  EXPECT_NE(Item(music), nullptr);
}

// [SECTION] Volumes

TEST_F(TSoundFFMPEGTest, TheGlobalVolumeIsTheListenerGain) {
  // Of the five arguments the first is the music volume, the second the sound volume, the fourth
  // the movie volume and the last the global one. A -1 leaves that volume as it was.
  sound->SetVolumes(-1, 50, -1, -1, -1);
  EXPECT_EQ(sound->GetSoundVolume(), 50);
  EXPECT_EQ(sound->GetGlobalVolume(), 100);
  // The sound volume belongs to a mixer, so changing it does not move the listener's gain.
  EXPECT_FLOAT_EQ(g_masterGain.load(), 1.0f);
  sound->SetVolumes(-1, -1, -1, -1, 40);
  EXPECT_FLOAT_EQ(g_masterGain.load(), 0.4f);
  // -1 (and what lies outside 0..100) applies the last level again.
  for (int global : {-1, 101, -7}) {
    // The gain is first put out of step with the stored level, so the 0.4 below proves that
    // ApplyVolumes wrote it again.
    alListenerf(AL_GAIN, 1.0f);
    sound->ApplyVolumes(-1, -1, -1, -1, global);
    EXPECT_FLOAT_EQ(g_masterGain.load(), 0.4f) << global;
  }
  // While muted the listener is left alone.
  sound->SetMuted(true);
  sound->SetVolumes(-1, -1, -1, -1, 70);
  EXPECT_FLOAT_EQ(g_masterGain.load(), 0.4f);
  // The 70 is stored although the listener still has 0.4, so the level is not lost while muted.
  EXPECT_EQ(sound->GlobalLevel(), 70.0f);
}

TEST_F(TSoundFFMPEGTest, TheVolumeMixers) {
  TCorObjRef music = NewMixer("eMusicVolume");
  TCorObjRef effects = NewMixer("eSoundVolume");
  TCorObjRef child = NewMixer("eSpeechVolume");
  TCorObjRef other = NewMixer("eSoundVolume");
  effects.SetLinks(F::AudioBusLinks, {child}, false);
  SetMixLinks({music, effects, other, bus_test::NewBus(game, soundengine::kBusEffect, "", "eMovieVolume")});
  sound->SetupAudioMixer(&game);
  // Four roots are linked but only three become mixers, since the effect object is left out. The
  // others keep the order of their links: music, effects, other.
  ASSERT_EQ(sound->Mixers().size(), 3u);
  EXPECT_EQ(sound->MusicMixer(), sound->Mixers()[0].get());
  // Of two nodes of one name the last one examined (depth-first from the
  // last root) wins.
  EXPECT_EQ(sound->SoundMixer(), sound->Mixers()[1].get());
  EXPECT_EQ(sound->SpeechMixer(), sound->Mixers()[1]->m_children[0]);
  EXPECT_EQ(sound->MovieMixer(), nullptr) << "an effect object is no mixer tree";

  struct TCase {
    int volume;
    float db;  // 10 x ln(volume / 100)
  };
  // With volume 50, 10 x ln(0.5) = -6.931472 dB, which is a gain of 10^(-0.346574), about 0.45 and
  // not 0.5.
  const TCase cases[] = {{50, -6.931472f}, {100, 0.0f}, {10, -23.025851f}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.volume);
    sound->SetVolumes(-1, c.volume, -1, -1, -1);
    sound->Update();
    EXPECT_NEAR(sound->SoundMixer()->m_volume, c.db, 1e-4);
    EXPECT_NEAR(sound->SoundMixer()->m_effectiveGain, std::pow(10.0f, c.db / 20.0f), 1e-5);
    // The child mixer hears its parent.
    EXPECT_NEAR(sound->SpeechMixer()->m_effectiveGain, sound->SoundMixer()->m_effectiveGain, 1e-6);
  }
  // Volume 0 leads to ln(0), which is minus infinity, and 10 to that power is exactly 0: complete
  // silence with no special value in between.
  sound->SetVolumes(0, -1, -1, -1, -1);
  sound->Update();
  EXPECT_EQ(sound->MusicMixer()->m_volume, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(sound->MusicMixer()->m_effectiveGain, 0.0f);
}

// [SECTION] Mixers

TEST_F(TSoundFFMPEGTest, SetupAudioMixerStopsEverySound) {
  Play(Wave("a.wav"));
  Play(Wave("step.wav"), kSoundKindWalk);
  EXPECT_EQ(sound->ChooseOutputMixer(TCorObjRef(), kSoundKindEffect), nullptr);
  TMixerLevels levels;
  EXPECT_FALSE(sound->GetOutputMixerLevels(TCorObjRef(), kSoundKindMovie, levels));
  sound->SetupAudioMixer(&game);
  // Even the walk sound is gone. Items hold plain pointers into the mixer trees, so a sound that
  // outlived a rebuild would point to a deleted mixer.
  EXPECT_TRUE(sound->Items().empty());
  EXPECT_TRUE(sound->Mixers().empty());
  sound->SetupAudioMixer(nullptr);
  EXPECT_EQ(sound->ChooseOutputMixer(TCorObjRef(), kSoundKindEffect), nullptr);
}

// The owner decides first: a mixer bus as owner is used itself, and a character uses its own bus
// or else the default speech bus. Without such an owner the bus set for the kind is taken, and
// after that the kind's volume mixer.
TEST_F(TSoundFFMPEGTest, EachSoundChoosesItsMixer) {
  TCorObjRef root = NewMixer("eSoundVolume");
  TCorObjRef speech = NewMixer("speech");
  TCorObjRef voices = NewMixer("voices");
  TCorObjRef walk = NewMixer("walk");
  TCorObjRef movie = NewMixer("eMovieVolume");
  root.SetLinks(F::AudioBusLinks, {speech, walk}, false);
  speech.SetLinks(F::AudioBusLinks, {voices}, false);
  SetMixLinks({root, movie});
  TCorObjRef gameObject = game.GetGameObjectRef();
  gameObject.SetLink(F::GameDefaultSpeechBus, speech, false);
  gameObject.SetLink(F::GameWalksoundBus, walk, false);
  sound->SetupAudioMixer(&game);
  // The children stand in the order of their links, so index 0 is speech and index 1 is walk.
  // These pointers hold only until the next SetupAudioMixer.
  const AudioMixer* rootNode = sound->Mixers()[0].get();
  const AudioMixer* speechNode = rootNode->m_children[0];
  const AudioMixer* voicesNode = speechNode->m_children[0];
  const AudioMixer* walkNode = rootNode->m_children[1];

  TCorObjRef hero = game.CreateObject(T::Characters, gameObject, F::GameCharacterLinks, false);
  TCorObjRef villain = game.CreateObject(T::Characters, gameObject, F::GameCharacterLinks, false);
  villain.SetLink(F::CharacterAudioBus, voices, false);
  // An object of another table with the id of a mixer's object.
  TCorObjRef value;
  // Creates objects in another table until one has the same number as the bus object. A search
  // that compared only the number and not the table would then wrongly find the voices mixer for
  // it.
  do {
    value = game.CreateObject(T::Values, TCorObjRef(), -1, false);
  } while (value.GetKey().objectId < voices.GetKey().objectId);
  ASSERT_EQ(value.GetKey().objectId, voices.GetKey().objectId);

  struct TCase {
    const char* what;
    TCorObjRef owner;
    int kind;
    const AudioMixer* mixer;
  };
  // Each row sets one rule against another: the villain's own bus beats the walk-sound bus, and
  // the hero gets the speech bus even for an effect.
  const TCase cases[] = {
      {"an effect without owner: no default bus, the volume mixer", TCorObjRef(), kSoundKindEffect, rootNode},
      {"speech: the default speech bus", TCorObjRef(), kSoundKindSpeech, speechNode},
      {"a walk sound: the walk-sound bus", TCorObjRef(), kSoundKindWalk, walkNode},
      {"music without any music mixer", TCorObjRef(), kSoundKindMusic, nullptr},
      {"a movie: its volume mixer", TCorObjRef(), kSoundKindMovie, sound->Mixers()[1].get()},
      {"a character without its own bus: the speech bus, whatever the kind", hero, kSoundKindEffect, speechNode},
      {"a character with its bus", villain, kSoundKindWalk, voicesNode},
      {"an audio bus owner: itself, deep in a tree", voices, kSoundKindMusic, voicesNode},
      {"an owner of another table matches no mixer", value, kSoundKindEffect, rootNode},
      {"an unknown kind", TCorObjRef(), 9, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sound->ChooseOutputMixer(c.owner, c.kind), c.mixer);
  }
  // A played sound carries its choice to its player.
  const int32_t said = sound->PlaySound(Wave("say.wav"), villain, 0, 0, false, kSoundKindSpeech, 0, 0);
  EXPECT_EQ(Item(said)->m_output, voicesNode);
  EXPECT_EQ(Item(said)->m_player->OutputMixer(), voicesNode);
  // Its mixer is known by the bus object's name; an unknown id and a sound
  // without a mixer have none.
  EXPECT_EQ(sound->GetSoundMixerName(said), "voices");
  EXPECT_EQ(sound->GetSoundMixerName(said + 1000), "");
  const int32_t music = sound->PlaySound(Wave("tune.wav"), TCorObjRef(), 0, 0, false, kSoundKindMusic, 0, 0);
  EXPECT_EQ(sound->GetSoundMixerName(music), "");
}

TEST_F(TSoundFFMPEGTest, RerouteSoundsMovesOnlyTheSoundsWhoseMixerChanged) {
  TCorObjRef a = NewMixer("a");
  TCorObjRef b = NewMixer("b");
  TCorObjRef voice = NewMixer("voice");
  SetMixLinks({a, b, voice});
  TCorObjRef gameObject = game.GetGameObjectRef();
  gameObject.SetLink(F::GameDefaultSoundBus, a, false);
  gameObject.SetLink(F::GameDefaultSpeechBus, voice, false);
  sound->SetupAudioMixer(&game);
  const int32_t effect = Play(Wave("e.wav"));
  const int32_t speech = Play(Wave("s.wav"), kSoundKindSpeech);
  Feed(1);
  EXPECT_EQ(Item(effect)->m_output, sound->Mixers()[0].get());
  EXPECT_EQ(Item(speech)->m_output, sound->Mixers()[2].get());
  // The player's root is noted so that a chain that was left alone can be told from one that was
  // built again.
  const soundengine::AudioBus* speechRoot = Item(speech)->m_player->Root();

  // Changing the link alone moves no sound that already plays; it takes RerouteSounds to choose
  // again for each item.
  gameObject.SetLink(F::GameDefaultSoundBus, b, false);
  sound->RerouteSounds();
  EXPECT_EQ(Item(effect)->m_output, sound->Mixers()[1].get());
  EXPECT_EQ(Item(effect)->m_player->OutputMixer(), sound->Mixers()[1].get());
  EXPECT_EQ(Item(speech)->m_player->OutputMixer(), sound->Mixers()[2].get());
  // The speech sound's choice came out the same, so its chain must stay in place and not be
  // rebuilt in the middle of playing.
  EXPECT_EQ(Item(speech)->m_player->Root(), speechRoot);
}

TEST_F(TSoundFFMPEGTest, TheMixersPitchCountsOnce) {
  TCorObjRef up = NewMixer("up", "[{'type':'mixer','volume':0,'lpf':30,'hpf':0,'pitch':12}]");
  SetMixLinks({up});
  game.GetGameObjectRef().SetLink(F::GameDefaultSoundBus, up, false);
  sound->SetupAudioMixer(&game);
  const int32_t id = Play(Wave("a.wav", 1000));
  // Several rounds, because a pitch applied anew each time would only show after repeats. Twelve
  // semitones are a ratio of 2^(12 / 12) = 2; counted twice it would be 4.
  for (int i = 0; i < 3; ++i) {
    sound->Update();
    Feed(1);
  }
  const soundengine::AudioBus& root = *Item(id)->m_player->Root();
  EXPECT_NEAR(root.m_pitchRatio, 2.0f, 1e-4);
  // The mixer's pitch reaches the root through the ratio only. If it were also copied into the
  // root's own pitch, it would count a second time.
  EXPECT_EQ(root.m_pitch, 0.0f);
  EXPECT_EQ(root.m_effectiveLowPass, 30.0f);
}

TEST_F(TSoundFFMPEGTest, TheMovieThreadGetsACopyOfItsMixersLevels) {
  TCorObjRef movies = NewMixer("eMovieVolume", "[{'type':'mixer','volume':0,'lpf':20,'hpf':10,'pitch':0,'pan':-0.5}]");
  SetMixLinks({movies});
  sound->SetupAudioMixer(&game);
  sound->SetVolumes(-1, -1, -1, 25, -1);
  sound->Update();
  TMixerLevels levels;
  ASSERT_TRUE(sound->GetOutputMixerLevels(TCorObjRef(), kSoundKindMovie, levels));
  // Volume 25 gives 10 x ln(0.25) = -13.86 dB, a gain of about 0.203.
  EXPECT_NEAR(levels.gain, std::pow(10.0f, 10.0f * std::log(0.25f) / 20.0f), 1e-5);
  EXPECT_FLOAT_EQ(levels.pan, -0.5f);
  EXPECT_FLOAT_EQ(levels.lowPass, 20.0f);
  EXPECT_FLOAT_EQ(levels.highPass, 10.0f);
  // Speech has neither a default bus nor a volume mixer in this game, so there are no levels to
  // copy and the call reports false.
  EXPECT_FALSE(sound->GetOutputMixerLevels(TCorObjRef(), kSoundKindSpeech, levels));
}

// [SECTION] Signals

TEST_F(TSoundFFMPEGTest, SignalsReachTheManager) {
  const WString say = Wave("say.wav", 50);
  TSignalMessage play;
  play.code = kSignalPlay;
  play.file = say;
  play.value1 = -6;
  play.value2 = 30;
  play.value3 = 0;
  play.value4 = kSoundKindSpeech;
  TSignalMessage reply;
  sound->HandleSignal(play, reply);
  // The answer to a play request carries the code of the file query, but its value is the new
  // sound's id. In the answer to the query itself, further down, the value is just 1 for playing.
  EXPECT_EQ(reply.code, kSignalIsFilePlaying);
  const int32_t id = reply.value1;
  ASSERT_NE(Item(id), nullptr);
  EXPECT_TRUE(Item(id)->m_owner.IsEmpty());
  EXPECT_EQ(Item(id)->m_kind, kSoundKindSpeech);
  EXPECT_EQ(sound->GetSoundBalance(id), 30);

  TSignalMessage playing;
  playing.code = kSignalIsFilePlaying;
  playing.file = say;
  sound->HandleSignal(playing, reply);
  EXPECT_EQ(reply.value1, 1);

  // The frame step runs Update: the ended sound is retired, then deleted.
  PlayOut(id);
  TSignalMessage step;
  step.code = kSignalFrameStep;
  sound->HandleSignal(step, reply);
  EXPECT_EQ(reply.code, kSignalAudioAvailable);
  EXPECT_EQ(reply.value1, 1);
  // One frame step is one Update, so the first only marks the ended sound and the second deletes
  // it.
  EXPECT_TRUE(Item(id)->m_retired);
  sound->HandleSignal(step, reply);
  EXPECT_EQ(Item(id), nullptr);

  const int32_t again = Play(say);
  TSignalMessage stop;
  stop.code = kSignalStopFile;
  stop.file = say;
  sound->HandleSignal(stop, reply);
  // The reply object still holds the code of the frame step, so a 0 shows that the handler resets
  // it even when it has nothing to answer.
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(Item(again), nullptr);
}

}  // namespace
