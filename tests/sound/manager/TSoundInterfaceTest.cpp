// The shared part of the sound managers: the background-music rule, the
// volumes, stopping the music and the signal messages, over a manager that
// records the virtual operations it is asked for.

#include "sound/manager/TSoundInterface.h"
#include "support/SilentSoundInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test drives the inherited PlaySound, SetVolumes, StopBackgroundMusic or HandleSignal on a
// recorder, then compares calls with the expected text, so the arguments, number and order of the
// requested operations are all checked. Tests clear calls after their setup so that only the step
// under test is compared. The answers come from nextId and playing, while the two id-based lookups
// and IsAudioAvailable leave no entry in calls.
class TRecorder : public TSilentSoundInterface {
 public:
  std::vector<std::string> calls;
  // Every load takes the next number, starting at 1 in each recorder, so an expected id also tells
  // how many loads came before it.
  int nextId = 1;
  bool playing = false;

  static std::string U(const WString& s) { return WStringToUtf8(s); }
  void SetMuted(bool muted) override {
    // The override has to store the flag itself, since the mute signal's test reads it back
    // through IsMuted.
    m_muted = muted;
    calls.push_back("SetMuted " + std::to_string(muted));
  }
  int32_t LoadAndPlaySound(const WString& file, const TCorObjRef& owner, int32_t volumeDb, int32_t balance,
                           TSoundPlayFlags flags, int32_t fadeInMs, int32_t kind, int32_t startOffsetMs) override {
    const bool loop = HasFlag(flags, TSoundPlayFlags::Loop);
    const bool keepLoaded = HasFlag(flags, TSoundPlayFlags::KeepLoaded);
    calls.push_back("Load " + U(file) + " owner=" + std::to_string(owner.Get() != nullptr) + " " +
                    std::to_string(volumeDb) + " " + std::to_string(balance) + " loop=" + std::to_string(loop) +
                    " keep=" + std::to_string(keepLoaded) + " fade=" + std::to_string(fadeInMs) +
                    " kind=" + std::to_string(kind) + " at=" + std::to_string(startOffsetMs));
    return nextId++;
  }
  void StopSoundByFile(const WString& file) override { calls.push_back("Stop " + U(file)); }
  // With playing false this gives -1, which is where the id in "Fade -1 1000 -100 0" comes from.
  int32_t GetSoundIdByFile(const WString&) override { return playing ? 42 : -1; }
  bool IsSoundPlaying(int32_t) override { return playing; }
  bool IsSoundPlayingByFile(const WString& file) override {
    calls.push_back("Playing? " + U(file));
    return playing;
  }
  void FadeSound(int32_t id, int32_t ms, int32_t db, bool normalize) override {
    calls.push_back("Fade " + std::to_string(id) + " " + std::to_string(ms) + " " + std::to_string(db) + " " +
                    std::to_string(normalize));
  }
  void Update() override { calls.push_back("Update"); }
  bool IsAudioAvailable() override { return true; }
  void ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global) override {
    calls.push_back("Apply " + std::to_string(music) + " " + std::to_string(sound) + " " + std::to_string(speech) +
                    " " + std::to_string(movie) + " " + std::to_string(global));
  }
};

TEST(TSoundInterfaceTest, MusicGoesOnWhenTheSameFilePlays) {
  TRecorder sound;
  // No music before: nothing to fade.
  EXPECT_EQ(sound.PlaySound(u"theme.ogg#2", TCorObjRef(), -3, 10, false, kSoundKindMusic, 500, 0), 1);
  // Music loops although the call passes false, and the fade-in of 500 goes through unchanged.
  EXPECT_EQ(sound.calls, std::vector<std::string>{"Load theme.ogg#2 owner=0 -3 10 loop=1 keep=0 fade=500 kind=0 at=0"});
  sound.calls.clear();
  // The names differ only after the '#', which counts as the same music: nothing is loaded, the
  // new volume and balance are not applied, and the remembered name keeps its "#2". This holds
  // even with playing false.
  EXPECT_EQ(sound.PlaySound(u"theme.ogg#1", TCorObjRef(), 0, 0, false, kSoundKindMusic, 500, 0), -1);
  EXPECT_TRUE(sound.calls.empty());
  EXPECT_EQ(sound.GetMusicName(), u"theme.ogg#2");
  // Other music: the old one fades out over the same time the new fades in.
  EXPECT_EQ(sound.PlaySound(u"night.ogg", TCorObjRef(), 0, 0, false, kSoundKindMusic, 800, 0), 2);
  // The fade goes to id 1, which the first load returned, and is requested before the new file is
  // loaded.
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"Fade 1 800 -100 0",
                                                   "Load night.ogg owner=0 0 0 loop=1 keep=0 fade=800 kind=0 at=0"}));
  EXPECT_EQ(sound.GetMusicId(), 2);
}

TEST(TSoundInterfaceTest, OtherKindsPlayAtOnceAndWalkSoundsStayLoaded) {
  TRecorder sound;
  sound.PlaySound(u"step.wav", TCorObjRef(), -6, 0, true, kSoundKindWalk, 900, 5);
  sound.PlaySound(u"hit.wav", TCorObjRef(), 0, -50, false, kSoundKindEffect, 900, 0);
  // The fade of 900 is dropped to 0 for both kinds, while the start offset of 5 is passed on. Only
  // the walk sound gets keep=1.
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"Load step.wav owner=0 -6 0 loop=1 keep=1 fade=0 kind=3 at=5",
                                                   "Load hit.wav owner=0 0 -50 loop=0 keep=0 fade=0 kind=1 at=0"}));
  EXPECT_TRUE(sound.GetMusicName().empty());
}

TEST(TSoundInterfaceTest, NothingPlaysWhileDisabled) {
  TRecorder sound;
  sound.PlaySound(u"theme.ogg", TCorObjRef(), 0, 0, false, kSoundKindMusic, 0, 0);
  sound.SetDisabled(true);
  // Drops the theme's load together with anything SetDisabled requests, so the list shows the
  // refused plays alone.
  sound.calls.clear();
  EXPECT_EQ(sound.PlaySound(u"other.ogg", TCorObjRef(), 0, 0, false, kSoundKindMusic, 0, 0), -1);
  EXPECT_EQ(sound.PlaySound(u"hit.wav", TCorObjRef(), 0, 0, false, kSoundKindEffect, 0, 0), -1);
  EXPECT_TRUE(sound.calls.empty());
  // A refused play must not replace the remembered music name.
  EXPECT_EQ(sound.GetMusicName(), u"theme.ogg");
}

TEST(TSoundInterfaceTest, VolumesOutsideTheRangeAreKept) {
  TRecorder sound;
  sound.SetVolumes(-1, 50, -1, -1, -1);
  sound.SetVolumes(101, -1, 30, 0, 100);
  // Neither -1 nor 101 was taken, so this is still the starting value. The sound volume of 50
  // likewise survives the -1 of the second call, and the end values 0 and 100 are accepted.
  EXPECT_EQ(sound.GetMusicVolume(), 100);
  EXPECT_EQ(sound.GetSoundVolume(), 50);
  EXPECT_EQ(sound.GetSpeechVolume(), 30);
  EXPECT_EQ(sound.GetMovieVolume(), 0);
  EXPECT_EQ(sound.GetGlobalVolume(), 100);
  // ApplyVolumes receives the arguments as given, including those outside the range, not the
  // volumes that were kept.
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"Apply -1 50 -1 -1 -1", "Apply 101 -1 30 0 100"}));
}

TEST(TSoundInterfaceTest, StoppingTheBackgroundMusic) {
  TRecorder sound;
  sound.StopBackgroundMusic(true);
  EXPECT_TRUE(sound.calls.empty());
  sound.PlaySound(u"theme.ogg", TCorObjRef(), 0, 0, false, kSoundKindMusic, 0, 0);
  sound.calls.clear();
  // Faded and forgotten, also when no sound of the file plays.
  sound.StopBackgroundMusic(true);
  // The id is looked up by file here, hence -1 and not the stored 1.
  EXPECT_EQ(sound.calls, std::vector<std::string>{"Fade -1 1000 -100 0"});
  EXPECT_TRUE(sound.GetMusicName().empty());
  // Only the name is cleared; the old id stays, so an id alone does not mean that music is set.
  EXPECT_EQ(sound.GetMusicId(), 1);
  sound.PlaySound(u"night.ogg", TCorObjRef(), 0, 0, false, kSoundKindMusic, 0, 0);
  sound.calls.clear();
  sound.StopBackgroundMusic(false);
  EXPECT_EQ(sound.calls, std::vector<std::string>{"Stop night.ogg"});
}

TEST(TSoundInterfaceTest, SignalMessages) {
  TRecorder sound;
  // Five different values, so a reply carrying the wrong volume is noticed.
  sound.SetVolumes(11, 22, 33, 44, 55);
  struct TCase {
    int code;
    int replyCode;
    int value;
  };
  const TCase cases[] = {
      {kSignalIsFilePlaying, 4096, 0}, {kSignalIsMuted, 4097, 0},    {kSignalIsDisabled, 4099, 0},
      {kSignalMusicVolume, 4100, 11},  {kSignalSpeechVolume, 4101, 33}, {kSignalMovieVolume, 4102, 44},
      {kSignalGlobalVolume, 4103, 55}, {kSignalAudioAvailable, 4114, 1}, {kSignalFrameStep, 4114, 1},
      {4105, 0, -1},                   {4113, 0, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.code);
    TSignalMessage message;
    message.code = c.code;
    message.file = u"a.wav";
    TSignalMessage reply;
    // A value no case expects, so a reply code left untouched fails the check, also for the last
    // two codes, which must give 0.
    reply.code = 99;
    sound.HandleSignal(message, reply);
    EXPECT_EQ(reply.code, c.replyCode);
    EXPECT_EQ(reply.value1, c.value);
  }
  // The volume change and the signals above have left entries of their own.
  sound.calls.clear();
  TSignalMessage play;
  play.code = kSignalPlay;
  play.file = u"say.wav";
  // value1 arrives as the volume -4, value2 as the balance 20 and value4 as kind=2.
  play.value1 = -4;
  play.value2 = 20;
  play.value3 = 0;
  play.value4 = kSoundKindSpeech;
  TSignalMessage reply;
  sound.HandleSignal(play, reply);
  // A null object plays with an empty owner.
  EXPECT_EQ(reply.code, 4096);
  // The reply carries the id of the new sound, 1 because none of the earlier signals loaded
  // anything.
  EXPECT_EQ(reply.value1, 1);
  EXPECT_EQ(sound.calls, std::vector<std::string>{"Load say.wav owner=0 -4 20 loop=0 keep=0 fade=0 kind=2 at=0"});
  TSignalMessage muting;
  muting.code = kSignalSetMuted;
  muting.value1 = 1;
  sound.HandleSignal(muting, reply);
  // The reply still held 4096 from the play signal, so 0 shows that it was written again.
  EXPECT_EQ(reply.code, 0);
  EXPECT_TRUE(sound.IsMuted());
}

TEST(TSoundInterfaceTest, TheManagerIsPublished) {
  TRecorder sound;
  TSoundInterface* before = SetSoundInterface(&sound);
  EXPECT_EQ(GetSoundInterface(), &sound);
  // Puts the previous manager back while the recorder on the stack still exists, and checks that
  // the setter returns the one it replaces.
  EXPECT_EQ(SetSoundInterface(before), &sound);
}

}  // namespace
