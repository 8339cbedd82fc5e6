// The operations on the sound-item list, on a manager with real items:
// lookups by id and file, the two pause marks, stops of kept walk sounds,
// property clamps and the listing.
#include "sound/manager/TSoundBase.h"

#include "ManagerTestSupport.h"

namespace {

using namespace manager_test;

class TSoundBaseTest : public TManagerTest {};

// Pause and resume take a flag that tells the game's own pause (true) from a focus pause (false).
// Both make IsSoundPaused true, but a resume with false leaves a sound the game paused.
TEST_F(TSoundBaseTest, AGamePauseEndsOnlyWithAForcedResume) {
  const int32_t id = Play(Wave("a.wav"));
  ASSERT_NE(id, -1);
  // No feed has run yet: a sound counts as playing as soon as PlaySound has returned its id.
  EXPECT_TRUE(sound->IsSoundPlaying(id));
  sound->PauseSound(id, true);
  EXPECT_TRUE(sound->IsSoundPaused(id));
  EXPECT_FALSE(sound->IsSoundPlaying(id));
  // The window regains focus: the game's pause stays.
  sound->ResumeAll(false);
  EXPECT_TRUE(sound->IsSoundPaused(id));
  sound->ResumeSound(id, false);
  EXPECT_TRUE(sound->IsSoundPaused(id));
  sound->ResumeSound(id, true);
  EXPECT_FALSE(sound->IsSoundPaused(id));
  // The forced resume has to clear the game's mark itself. If it stayed set, the unforced resume
  // further down could not end the focus pause.
  EXPECT_FALSE(Item(id)->m_pausedByGame);
  EXPECT_TRUE(sound->IsSoundPlaying(id));

  // A focus pause ends with a focus resume.
  sound->PauseAll(false);
  EXPECT_TRUE(sound->IsSoundPaused(id));
  sound->ResumeAll(false);
  EXPECT_FALSE(sound->IsSoundPaused(id));
}

TEST_F(TSoundBaseTest, PausesByKind) {
  const int32_t effect = Play(Wave("a.wav"), kSoundKindEffect);
  const int32_t speech = Play(Wave("b.wav"), kSoundKindSpeech);
  sound->PauseSoundsOfType(kSoundKindSpeech, true);
  EXPECT_FALSE(sound->IsSoundPaused(effect));
  EXPECT_TRUE(sound->IsSoundPaused(speech));
  // Two resumes that must change nothing: the first has the right kind but no force, the second
  // has force but the other kind.
  sound->ResumeSoundsOfType(kSoundKindSpeech, false);
  EXPECT_TRUE(sound->IsSoundPaused(speech));
  sound->ResumeSoundsOfType(kSoundKindEffect, true);
  EXPECT_TRUE(sound->IsSoundPaused(speech));
  sound->ResumeSoundsOfType(kSoundKindSpeech, true);
  EXPECT_FALSE(sound->IsSoundPaused(speech));
  EXPECT_TRUE(sound->IsSoundPlaying(speech));
}

TEST_F(TSoundBaseTest, TogglePauseAndUnknownIds) {
  const int32_t id = Play(Wave("a.wav"));
  // Only one sound was played, so id + 100 belongs to no item. The return value tells whether a
  // sound was found, not whether it is now paused.
  EXPECT_FALSE(sound->ToggleSoundPause(id + 100));
  EXPECT_TRUE(sound->ToggleSoundPause(id));
  EXPECT_TRUE(sound->IsSoundPaused(id));
  EXPECT_TRUE(sound->ToggleSoundPause(id));
  EXPECT_FALSE(sound->IsSoundPaused(id));
  EXPECT_TRUE(sound->IsSoundPlaying(id));

  // Not found: the values each lookup gives for no sound.
  const int32_t none = id + 100;
  EXPECT_FALSE(sound->StopSound(none));
  EXPECT_FALSE(sound->IsSoundPlaying(none));
  EXPECT_FALSE(sound->IsSoundPaused(none));
  // -1 marks a missing sound here because 0 is a real volume: a very quiet sound reads as 0
  // percent. A balance of 0 also means centred, so the balance alone does not tell that a sound is
  // missing.
  EXPECT_EQ(sound->GetSoundVolumeById(none), -1);
  EXPECT_EQ(sound->GetSoundBalance(none), 0);
  EXPECT_EQ(sound->GetSoundOffset(none), -1);
  EXPECT_EQ(sound->GetSoundDuration(none), -1);
  EXPECT_EQ(sound->GetSoundFloatValue(none), 0.0f);
  EXPECT_FALSE(sound->GetSoundLoop(none));
  EXPECT_TRUE(sound->GetSoundFile(none).empty());
  EXPECT_FALSE(sound->SetSoundPropertiesById(none, 0, 0, false, 0));
  EXPECT_EQ(sound->GetSoundIdByFile(u"missing.wav"), -1);
}

TEST_F(TSoundBaseTest, FilesAreFoundUpToTheirHashIgnoringCase) {
  const WString file = Wave("Door.wav");
  const int32_t id = Play(file + u"#001#000001#");
  ASSERT_NE(id, -1);
  // The item keeps the name only up to the first hash, and that shorter name is the file on disk.
  // The lookups below cut their argument the same way before they compare.
  EXPECT_EQ(Item(id)->m_fileName, file);
  WString upper = file;
  for (char16_t& c : upper) c = WCharToUpper(c);
  EXPECT_EQ(sound->GetSoundIdByFile(upper), id);
  EXPECT_TRUE(sound->IsSoundPlayingByFile(upper + u"#2"));
  EXPECT_EQ(sound->GetSoundFile(id), file);
  // The duration is in milliseconds: 200 ms at 44100 Hz are 8820 frames, which give exactly 200
  // again.
  EXPECT_EQ(sound->GetSoundDuration(id), 200);
  EXPECT_TRUE(sound->SetSoundPropertiesByFile(upper, -6, 20, true, 0));
  EXPECT_TRUE(sound->GetSoundLoop(id));
  EXPECT_EQ(sound->GetSoundBalance(id), 20);
  sound->StopSoundByFile(upper);
  EXPECT_EQ(Item(id), nullptr);
}

// Decibels are held to -100..0 and the balance to -100..100. The percent follows as 100 x 10^(dB /
// 20), so -6 gives 50.118723 and the floor of -100 gives 0.001.
TEST_F(TSoundBaseTest, PropertiesAreClamped) {
  const int32_t id = Play(Wave("a.wav"));
  struct TCase {
    int volumeDb;
    int balance;
    float db;
    float percent;
    int readBalance;
  };
  const TCase cases[] = {
      {6, 150, 0.0f, 100.0f, 100},      {-200, -40, -100.0f, 0.001f, -40}, {-20, -150, -20.0f, 10.0f, -100},
      {-6, 29, -6.0f, 50.118723f, 29},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.volumeDb);
    EXPECT_TRUE(sound->SetSoundPropertiesById(id, c.volumeDb, c.balance, false, 0));
    EXPECT_EQ(Item(id)->m_volumeDb, c.db);
    EXPECT_NEAR(Item(id)->m_volumePercent, c.percent, c.percent * 1e-5);
    EXPECT_EQ(sound->GetSoundBalance(id), c.readBalance);
    // The getter cuts to whole percents: 50.118723 reads as 50, and 0.001 reads as 0.
    EXPECT_EQ(sound->GetSoundVolumeById(id), static_cast<int>(c.percent));
  }
  // Gain and pan reach the player.
  sound->SetSoundPropertiesById(id, -20, -50, false, 0);
  EXPECT_FLOAT_EQ(Item(id)->m_player->m_volume, 0.1f);
  EXPECT_FLOAT_EQ(Item(id)->m_player->m_panOffset, -0.5f);
}

TEST_F(TSoundBaseTest, AStoppedWalkSoundStaysListedForReuse) {
  const WString step = Wave("step.wav");
  const int32_t walk = Play(step, kSoundKindWalk);
  const int32_t effect = Play(Wave("hit.wav"));
  EXPECT_TRUE(sound->StopSound(walk));
  // Stopping only marks a walk sound, so that the next play can go on with the same item. The
  // effect further down is deleted by the same call.
  ASSERT_NE(Item(walk), nullptr);
  EXPECT_TRUE(Item(walk)->m_stopped);
  // Stopped items are invisible to lookups.
  EXPECT_FALSE(sound->StopSound(walk));
  EXPECT_EQ(sound->GetSoundIdByFile(step), -1);

  std::vector<WString> lines;
  sound->DumpLoadedSounds(lines);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], u"Loaded Sounds:");
  EXPECT_EQ(lines[1], u"Sound File: " + step);
  EXPECT_EQ(lines[2], u"Volume: 100, Balance: 0, Paused: False, Stopped: True");
  EXPECT_EQ(lines[3], u"Streamed: False");
  EXPECT_EQ(lines[4], u"");
  EXPECT_EQ(lines[7], u"Streamed: True");

  EXPECT_TRUE(sound->StopSound(effect));
  EXPECT_EQ(Item(effect), nullptr);
  // Unlike StopSound, this also deletes walk sounds that were kept for reuse.
  sound->StopAllSounds();
  EXPECT_TRUE(sound->Items().empty());
  lines.clear();
  sound->DumpLoadedSounds(lines);
  EXPECT_EQ(lines, std::vector<WString>{u"No Loaded Sounds"});
}

TEST_F(TSoundBaseTest, MutingHoldsEveryOutputSilent) {
  const int32_t id = Play(Wave("a.wav"));
  sound->SetSoundPropertiesById(id, -6, 0, false, 0);
  sound->SetMuted(true);
  EXPECT_EQ(Item(id)->m_player->m_volume, 0.0f);
  // Changing the volume while muted keeps it silent; the frame step too.
  sound->SetSoundPropertiesById(id, 0, 0, false, 0);
  sound->Update();
  EXPECT_EQ(Item(id)->m_player->m_volume, 0.0f);
  sound->SetMuted(false);
  // The 0 dB set while muted was remembered, so unmuting gives 1.0 and not the 0.5 of the earlier
  // -6 dB.
  EXPECT_FLOAT_EQ(Item(id)->m_player->m_volume, 1.0f);
}

}  // namespace
