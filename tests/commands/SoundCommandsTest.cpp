// The sound and volume commands on a recording sound manager: the percent
// to dB conversion, what startSound and setSoundProperty pass, the
// properties and their failure values, the volume checks and paths written
// with either separator.
#include "commands/SoundCommands.h"

#include <climits>
#include <cmath>
#include <map>

#include "CommandTestSupport.h"
#include "sound/manager/TSoundInterface.h"
#include "support/ScopedHooks.h"
#include "support/SilentSoundInterface.h"

using namespace command_test;

namespace {

// Plays nothing: keeps each started sound's values and answers from them,
// as the manager does (gains limited to -100 .. 0 dB, read back in percent).
class TRecordingSoundManager : public TSilentSoundInterface {
 public:
  // What is remembered of one started sound. The volume is the limited one, and propertyCalls
  // counts only the property changes that found this sound.
  struct TSound {
    WString file;
    int32_t volumeDb = 0;
    int32_t balance = 0;
    bool loop = false;
    int32_t offset = 0;
    int32_t kind = -1;
    bool paused = false;
    int propertyCalls = 0;
  };
  // Tests keep references to entries while starting more sounds. A std::map allows this, as
  // inserting does not move the existing entries; a reference ends only when its sound is stopped.
  std::map<int32_t, TSound> sounds;
  // Ids count up from 0 and are not reused after a stop.
  int32_t nextId = 0;
  // Only play, stop, toggle and apply add a line. Property changes and queries leave no trace
  // here.
  std::vector<std::string> calls;

  // For example 6 becomes 0, and INT32_MIN, the gain of 0 percent, becomes -100.
  static int32_t Limit(int32_t db) { return db < -100 ? -100 : db > 0 ? 0 : db; }
  // Null for an unknown id, from which the other methods derive their failure values. The pointer
  // is into the map, so it must not be used after the sound is erased.
  TSound* Find(int32_t id) {
    auto it = sounds.find(id);
    return it != sounds.end() ? &it->second : nullptr;
  }

  int32_t LoadAndPlaySound(const WString& file, const TCorObjRef& owner, int32_t volumeDb, int32_t balance,
                           TSoundPlayFlags flags, int32_t fadeInMs, int32_t kind, int32_t startOffsetMs) override {
    // Logs the volume as it was passed, before Limit, so a test can check the command's own
    // conversion apart from the manager's limit.
    calls.push_back("play " + WStringToUtf8(file) + " owner=" + (owner.IsEmpty() ? "none" : "set") +
                    " db=" + std::to_string(volumeDb) + " fade=" + std::to_string(fadeInMs));
    TSound sound;
    sound.file = file;
    sound.volumeDb = Limit(volumeDb);
    sound.balance = balance;
    sound.loop = HasFlag(flags, TSoundPlayFlags::Loop);
    sound.offset = startOffsetMs;
    sound.kind = kind;
    sounds[nextId] = sound;
    return nextId++;
  }
  bool StopSound(int32_t id) override {
    calls.push_back("stop " + std::to_string(id));
    // erase returns the number of entries removed, so a known id gives true once and false from
    // then on.
    return sounds.erase(id) != 0;
  }
  bool ToggleSoundPause(int32_t id) override {
    calls.push_back("toggle " + std::to_string(id));
    TSound* sound = Find(id);
    if (sound == nullptr) return false;
    sound->paused = !sound->paused;
    return true;
  }
  int32_t GetSoundIdByFile(const WString& file) override {
    // The stored path must equal the given one exactly, so any evening out of separators has to
    // happen in the commands. If one file was started twice, the lowest id is found.
    for (const auto& [id, sound] : sounds) {
      if (sound.file == file) return id;
    }
    return -1;
  }
  WString GetSoundFile(int32_t id) override { return Find(id) ? Find(id)->file : WString(); }
  bool SetSoundPropertiesById(int32_t id, int32_t volumeDb, int32_t balance, bool loop, int32_t seekMs) override {
    TSound* sound = Find(id);
    if (sound == nullptr) return false;
    // Volume, balance and loop are overwritten on every call, so a caller that wants to keep one
    // must pass its current value. Only a seek of 0 means no change.
    sound->volumeDb = Limit(volumeDb);
    sound->balance = balance;
    sound->loop = loop;
    if (seekMs != 0) sound->offset = seekMs;
    ++sound->propertyCalls;
    return true;
  }
  // A sound here does not end by itself: it plays until it is paused or stopped. An unknown id is
  // neither playing nor paused.
  bool IsSoundPlaying(int32_t id) override { return Find(id) && !Find(id)->paused; }
  bool IsSoundPaused(int32_t id) override { return Find(id) && Find(id)->paused; }
  int32_t GetSoundVolumeById(int32_t id) override {
    TSound* sound = Find(id);
    // The reverse of the percent to dB conversion, cut to a whole number: -1 dB gives 89.1 and so
    // 89, -6 dB gives 50, and -100 dB gives 0.
    return sound ? int32_t(std::pow(10.0, sound->volumeDb / 20.0) * 100.0) : -1;
  }
  // A balance can be negative, so an unknown id answers 0 here, which cannot be told from a
  // centred sound.
  int32_t GetSoundBalance(int32_t id) override { return Find(id) ? Find(id)->balance : 0; }
  int32_t GetSoundOffset(int32_t id) override { return Find(id) ? Find(id)->offset : -1; }
  int32_t GetSoundDuration(int32_t id) override { return Find(id) ? 5000 : -1; }
  float GetSoundFloatValue(int32_t) override { return 0; }
  bool GetSoundLoop(int32_t id) override { return Find(id) && Find(id)->loop; }
  bool IsAudioAvailable() override { return true; }
  void ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global) override {
    calls.push_back("apply " + std::to_string(music) + " " + std::to_string(sound) + " " + std::to_string(speech) +
                    " " + std::to_string(movie) + " " + std::to_string(global));
  }
};

class SoundCommandsTest : public TCommandTest {
 protected:


  // The value of a Lua expression, as Lua's tostring gives it.
  std::string Eval(const std::string& expression) {
    // Clears what an earlier failed call may have left, such as its error message.
    lua_settop(L, 0);
    const std::string code = "return tostring(" + expression + ")";
    if (luaL_dostring(L, code.c_str()) != LUA_OK) return std::string("error: ") + lua_tostring(L, -1);
    std::string value = lua_tostring(L, -1);
    lua_settop(L, 0);
    return value;
  }
  // The Lua type name of an expression's value.
  std::string TypeOf(const std::string& expression) { return Eval("type(" + expression + ")"); }

  TRecordingSoundManager sound;
  // Declared after the manager it installs. Members are destroyed in reverse order, so the hook
  // ends before the manager is gone.
  TScopedHooks m_sound{&SetSoundInterface, &sound};
};

TEST(VolumeToGainTest, PercentToDecibels) {
  const struct {
    int32_t percent;
    // The gain is 20 * log10(percent / 100) cut toward zero: 80 gives -1.94 and so -1, 90 gives
    // -0.92 and so 0. Zero and below have no logarithm and give the lowest int. Values above 100
    // are not limited here: 200 gives 6.
    int32_t db;
  } cases[] = {{100, 0}, {95, 0}, {90, 0}, {80, -1}, {50, -6}, {10, -20}, {1, -40}, {0, INT32_MIN}, {-5, INT32_MIN},
               {200, 6}};
  for (const auto& c : cases) EXPECT_EQ(VolumeToGain(c.percent), c.db) << c.percent;
}

TEST_F(SoundCommandsTest, StartSoundPassesItsValues) {
  // id is a Lua global, so later Expect and Eval calls in the same test can use it.
  Expect("id = startSound('corpath:sounds/door.ogg')");
  ASSERT_EQ(sound.sounds.size(), 1u);
  const auto& plain = sound.sounds.at(0);
  // A sound effect without owner and fade, full volume, centred, once, from the start.
  EXPECT_EQ(sound.calls.back(), "play sounds\\door.ogg owner=none db=0 fade=0");
  EXPECT_EQ(plain.kind, kSoundKindEffect);
  EXPECT_EQ(plain.balance, 0);
  EXPECT_FALSE(plain.loop);
  EXPECT_EQ(plain.offset, 0);
  EXPECT_EQ(Eval("id"), "0");

  Expect("id = startSound('corpath:sounds/a.ogg', {flags=1, volume=80, balance=-10, loop=true, offset=1000})");
  const auto& flagged = sound.sounds.at(1);
  EXPECT_EQ(flagged.volumeDb, -1);
  EXPECT_EQ(flagged.balance, -10);
  EXPECT_TRUE(flagged.loop);
  EXPECT_EQ(flagged.offset, 1000);
  // 80 percent is -1 dB, which reads back as 89 percent.
  EXPECT_EQ(Eval("getSoundProperty(id, 'volume')"), "89");
  // Short flag names are accepted as well; volume 0 reaches the manager as
  // the lowest int and is limited there to silence.
  Expect("startSound('corpath:sounds/b.ogg', {flags=1, vol=0, bal=5})");
  EXPECT_EQ(sound.calls.back(), "play sounds\\b.ogg owner=none db=-2147483648 fade=0");
  EXPECT_EQ(sound.sounds.at(2).balance, 5);
  EXPECT_EQ(Eval("getSoundProperty(2, 'volume')"), "0");

  // Without a sound manager nothing plays: -1.
  {
    // The hook lasts only for this block.
    const TScopedHooks none(&SetSoundInterface, nullptr);
    EXPECT_EQ(Eval("startSound('corpath:sounds/c.ogg')"), "-1");
  }
}

TEST_F(SoundCommandsTest, StopAndToggleById) {
  Expect("id = startSound('corpath:a.ogg')");
  // -1 asks nothing of the manager.
  const size_t calls = sound.calls.size();
  EXPECT_EQ(Eval("stopSound(-1)"), "false");
  EXPECT_EQ(Eval("toggleSoundPause(-1)"), "false");
  EXPECT_EQ(sound.calls.size(), calls);
  // Toggling twice pauses and resumes, true both times.
  EXPECT_EQ(Eval("toggleSoundPause(id)"), "true");
  EXPECT_EQ(Eval("getSoundProperty(id, 'paused')"), "true");
  EXPECT_EQ(Eval("getSoundProperty(id, 'playing')"), "false");
  EXPECT_EQ(Eval("toggleSoundPause(id)"), "true");
  EXPECT_EQ(Eval("getSoundProperty(id, 'paused')"), "false");
  // Stopping removes the sound, so a second stop and a toggle find nothing and answer false.
  EXPECT_EQ(Eval("stopSound(id)"), "true");
  EXPECT_EQ(Eval("stopSound(id)"), "false");
  EXPECT_EQ(Eval("toggleSoundPause(id)"), "false");
}

TEST_F(SoundCommandsTest, GetSoundIdWithEitherSeparator) {
  Expect("startSound('corpath:sounds/music/theme.ogg')");
  EXPECT_EQ(Eval("getSoundId('corpath:sounds/music/theme.ogg')"), "0");
  // The four backslashes are halved by C++ and again by Lua, which leaves a single one in the
  // path.
  EXPECT_EQ(Eval("getSoundId('corpath:sounds\\\\music\\\\theme.ogg')"), "0");
  EXPECT_EQ(Eval("getSoundId('corpath:sounds//music/theme.ogg')"), "0");
  EXPECT_EQ(Eval("getSoundId('corpath:sounds/other.ogg')"), "-1");
}

TEST_F(SoundCommandsTest, PropertiesAndTheirTypes) {
  // 50 percent is used because it survives the trip: it becomes -6 dB and reads back as 50, while
  // 80 would read back as 89.
  Expect("id = startSound('corpath:a.ogg', {flags=1, volume=50, balance=30, loop=true, offset=250})");
  const struct {
    const char* property;
    const char* type;
    const char* value;
  } cases[] = {
      {"volume", "number", "50"},   {"balance", "number", "30"}, {"offset", "number", "250"},
      {"duration", "number", "5000"}, {"loop", "boolean", "true"}, {"playing", "boolean", "true"},
      {"paused", "boolean", "false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.property);
    const std::string call = std::string("getSoundProperty(id, '") + c.property + "')";
    EXPECT_EQ(TypeOf(call), c.type);
    EXPECT_EQ(Eval(call), c.value);
    // The id -1 gives the int -1 for every property, the bools included.
    const std::string none = std::string("getSoundProperty(-1, '") + c.property + "')";
    EXPECT_EQ(TypeOf(none), "number");
    EXPECT_EQ(Eval(none), "-1");
  }
  // An id no sound has: the manager's failure values.
  EXPECT_EQ(Eval("getSoundProperty(99, 'volume')"), "-1");
  EXPECT_EQ(Eval("getSoundProperty(99, 'balance')"), "0");
  EXPECT_EQ(Eval("getSoundProperty(99, 'loop')"), "false");
}

TEST_F(SoundCommandsTest, PropertyNamesAreCaseSensitive) {
  Expect("id = startSound('corpath:a.ogg')");
  TLogCapture log;
  ExpectError("getSoundProperty(id, 'Volume')", "test:1: Failed to execute command getSoundProperty");
  EXPECT_TRUE(log.Contains("Unsupported property 'Volume'.")) << log.Text();
}

TEST_F(SoundCommandsTest, SetSoundPropertyResetsVolumeAndBalanceKeepsLoopAndPosition) {
  Expect("id = startSound('corpath:a.ogg', {flags=1, volume=50, balance=-20, loop=true, offset=700})");
  // Volume, loop and offset are left out. The manager overwrites the loop on each call, so the
  // command itself has to supply the current one for it to survive.
  Expect("ok = setSoundProperty(id, {flags=1, balance=40})");
  EXPECT_EQ(Eval("ok"), "true");
  const auto& s = sound.sounds.at(0);
  EXPECT_EQ(s.volumeDb, 0);  // back to 100 percent
  EXPECT_EQ(s.balance, 40);
  EXPECT_TRUE(s.loop);
  EXPECT_EQ(s.offset, 700);  // an offset of 0 does not seek
  // 95 and 100 percent are both 0 dB.
  Expect("setSoundProperty(id, {flags=1, volume=95, loop=false, offset=300})");
  EXPECT_EQ(s.volumeDb, 0);
  // This call names no balance, so the 40 set before falls back to 0.
  EXPECT_EQ(s.balance, 0);
  EXPECT_FALSE(s.loop);
  EXPECT_EQ(s.offset, 300);
  Expect("setSoundProperty(id, {flags=1, vol=10})");
  EXPECT_EQ(s.volumeDb, -20);
  // No sound: false, and -1 asks nothing.
  EXPECT_EQ(Eval("setSoundProperty(42, {flags=1, volume=10})"), "false");
  EXPECT_EQ(Eval("setSoundProperty(-1, {flags=1, volume=10})"), "false");
  // Three changes reached this sound; the calls for 42 and -1 did not touch it.
  EXPECT_EQ(s.propertyCalls, 3);
}

TEST_F(SoundCommandsTest, Volumes) {
  // Five different values, so that two volume types mixed up would show.
  sound.SetVolumes(70, 60, 50, 40, 30);
  sound.calls.clear();
  // The names are Lua globals, in the same order as the values below and as the parameters of
  // SetVolumes.
  const char* const types[] = {"eMusicVolume", "eSoundVolume", "eSpeechVolume", "eMovieVolume", "eGlobalVolume"};
  const char* const values[] = {"70", "60", "50", "40", "30"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Eval(std::string("getVolume(") + types[i] + ")"), values[i]) << types[i];

  // The other four stay (-1: keep).
  Expect("setVolume(eSpeechVolume, 55)");
  EXPECT_EQ(sound.calls.back(), "apply -1 -1 55 -1 -1");
  EXPECT_EQ(sound.GetSpeechVolume(), 55);
  EXPECT_EQ(sound.GetMusicVolume(), 70);
  Expect("setVolume(eMusicVolume, 0)");
  // 0 is a real volume and is stored; only -1 means keep.
  EXPECT_EQ(sound.GetMusicVolume(), 0);
  // select('#', ...) counts the returned values, so 0 shows that not even a nil comes back.
  EXPECT_EQ(Eval("select('#', setVolume(eGlobalVolume, 100))"), "0");  // no result

  const struct {
    const char* code;
    const char* command;
    const char* warning;
  } failures[] = {
      {"getVolume(5)", "getVolume", "Invalid sound type 5."},
      {"getVolume(-1)", "getVolume", "Invalid sound type -1."},
      {"setVolume(-1, 50)", "setVolume", "Invalid sound type -1."},
      {"setVolume(eMusicVolume, 101)", "setVolume", "Invalid volume 101. Volume must be between 0 and 100."},
      {"setVolume(eMusicVolume, -1)", "setVolume", "Invalid volume -1. Volume must be between 0 and 100."},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.code);
    TLogCapture log;
    // Cleared for each case, so the check below proves that this bad call was refused before it
    // reached the manager.
    sound.calls.clear();
    ExpectError(f.code, std::string("test:1: Failed to execute command ") + f.command);
    EXPECT_TRUE(log.Contains(f.warning)) << log.Text();
    EXPECT_TRUE(sound.calls.empty());
  }
}

}  // namespace
