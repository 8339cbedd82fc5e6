// TSText: parts and their pause tags, text speed, speech and the output
// modes, the signals sent to the sound manager, stopping, and the speech
// timing text from a ".tsv" file and from the end of a container entry.

#include "runtime/texts/TSText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/WString.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TMemoryBuffer.h"
#include "runtime/PlaybackTestSupport.h"
#include "runtime/texts/TextLanguages.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace playback_test;

// Plays texts through TSText and reads the result from the fields of the active text row: the
// current part, the remaining text, the wait time and the active flag. Begin shows the first part
// up to its pause tag; Update counts the wait down, and Advance skips to the next part or ends the
// text. Where speech is played, a recording slot stands in for the sound manager, and its answers
// decide whether the speech is still running. SetText files its entry under the language that
// SetUp made current, so the two must agree for the text to be found.
class TSTextTest : public TGameTest {
 protected:
  void SetUp() override {
    TGameTest::SetUp();
    // The language state lives outside the fixture, so whatever an earlier test chose is dropped
    // before a new language is set.
    ResetTextLanguages();
    language = New(T::Languages);
    SetCurrentLanguage(language);
    scene = NewNamed(T::Scenes, "Hall");
    // The parents of the text give the name used in the warnings below: scene Hall and object Door
    // read as 'Hall: Door'.
    door = NewNamed(T::Objects, "Door", scene, F::SceneObjects);
    text = New(T::Texts, door, F::ObjectName);
    active = game.CreateActiveObject(T::ActiveTexts, text);
    // At 100 the times apply unscaled; tests that check the scaling set another speed.
    Game().SetInt(F::GameTextSpeed, 100);
    ASSERT_TRUE(folder.Valid());
  }
  // Runs even when a failed assertion leaves a test early, so a mounted container does not stay
  // for the next test.
  void TearDown() override { UnmountAllContainers(); }

  // Replaces the whole list of entries with this single one. An empty speech name means a text
  // without a speech file.
  void SetText(const std::string& utf8, const WString& speech = WString()) {
    TTextEntry entry;
    entry.text = TUtf8Buffer(utf8.c_str());
    entry.soundFile = TUtf8Buffer(speech);
    entry.languageId = language.GetKey().objectId;
    text.SetTexts(F::TextTextLanguages, {entry});
  }
  // Uses EXPECT because the ASSERT macros return without a value and so can't be used in a
  // function that returns one.
  WString WriteFile(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(folder.WriteFile(name, bytes));
    return folder.Path(name);
  }
  std::string Current() const { return WStringToUtf8(active.GetStringW(F::TextCurrentText)); }
  // A wait of -1 means that no time is running: the part stays until it is skipped or its speech
  // ends.
  int Wait() const { return active.GetInt(F::TextTimeToWait); }

  TTempFolder folder{"corv-texts"};
  TCorObjRef language, scene, door, text, active;
  TRecordingSignalSlot sound;
};

TEST_F(TSTextTest, ALengthTagKeepsThePartByItsLengthScaledByTheTextSpeed) {
  // Hello has 5 characters at 130 ms each, which is 650 ms. Speed 200 halves that to 325, while 0
  // and negative speeds count as 100.
  const std::pair<int, int> cases[] = {{100, 650}, {200, 325}, {0, 650}, {-5, 650}};
  for (auto [speed, expected] : cases) {
    SCOPED_TRACE(speed);
    Game().SetInt(F::GameTextSpeed, speed);
    SetText("Hello<pt>World");
    TSText shown(active, text, nullptr, true);
    shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
    EXPECT_EQ(Current(), "Hello");
    EXPECT_EQ(Wait(), expected);
    EXPECT_EQ(WStringToUtf8(active.GetStringW(F::TextRemainingText)), "World");
    // The elapsed time adds up over calls: one millisecond short keeps the part, and the next one
    // moves on.
    shown.Update(expected - 1);
    EXPECT_EQ(Current(), "Hello");
    shown.Update(1);
    EXPECT_EQ(Current(), "World");
  }
}

TEST_F(TSTextTest, TimeTagsInSecondsAndMilliseconds) {
  // Three spellings of the same time. A number without a unit is in seconds.
  const char* const tags[] = {"<p2>", "<p2s>", "<p2000ms>"};
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    SetText(std::string("Wait") + tag + "Go");
    TSText shown(active, text, nullptr, false);
    shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
    EXPECT_EQ(Current(), "Wait");
    EXPECT_EQ(Wait(), 2000);
  }
  // Scaled by the text speed, and clamped to the int range.
  Game().SetInt(F::GameTextSpeed, 50);
  // The number is far beyond an int, and speed 50 would double it again. The wait stops at the
  // largest int and does not wrap to a negative value, which would read as no time at all.
  SetText("A<p99999999999999999999>B");
  TSText shown(active, text, nullptr, false);
  shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
  EXPECT_EQ(Wait(), std::numeric_limits<int>::max());
}

TEST_F(TSTextTest, ABadDigitIsReportedAndKeepsThePreviousTime) {
  SetText("A<p3>B<p2x>C");
  TSText shown(active, text, nullptr, false);
  shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
  EXPECT_EQ(Wait(), 3000);
  TLogCapture log;
  // The second part's tag has a bad digit, so its 2 is not used and the 3000 ms of the first part
  // stay in force. The message quotes the text from the current part on, without the part already
  // shown.
  shown.Advance();
  EXPECT_EQ(Current(), "B");
  EXPECT_EQ(Wait(), 3000);
  EXPECT_TRUE(log.Contains("Invalid tag in text: 'B<p2x>C'")) << log.Text();
}

TEST_F(TSTextTest, SkipTagsAndTheLastPart) {
  // Untimed: every part, the last too, stays until skipped.
  SetText("One<p>Two");
  {
    // With false as the last argument the final part gets no time of its own. The second half of
    // the test passes true, and the time then comes from the length.
    TSText shown(active, text, nullptr, false);
    shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
    EXPECT_TRUE(active.GetBool(F::TextActive));
    EXPECT_EQ(Current(), "One");
    EXPECT_EQ(Wait(), -1);
    // A very long update shows that -1 is not counted down.
    shown.Update(1000000);
    EXPECT_EQ(Current(), "One");
    shown.Advance();
    EXPECT_EQ(Current(), "Two");
    EXPECT_EQ(Wait(), -1);
    shown.Update(1000000);
    EXPECT_EQ(Current(), "Two");
    shown.Advance();
    EXPECT_FALSE(active.GetBool(F::TextActive));
  }
  // Timed without speech: 130 ms a character, scaled.
  Game().SetInt(F::GameTextSpeed, 200);
  SetText("Hello");
  TSText shown(active, text, nullptr, true);
  shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
  // 5 characters at 130 ms are 650 ms, halved by speed 200. When the time of the last part is
  // over, the text itself ends.
  EXPECT_EQ(Wait(), 325);
  shown.Update(325);
  EXPECT_FALSE(active.GetBool(F::TextActive));
}

TEST_F(TSTextTest, TheSpeechTag) {
  // The content is no real sound. With no sound slot given, it is enough here that the file exists
  // for the part to wait for speech.
  const WString voice = WriteFile("voice.ogg", "speech");
  // With a speech file: the part waits for the speech.
  {
    SetText("Hi<pa>Yo", voice);
    TSText shown(active, text, nullptr, true);
    shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
    EXPECT_EQ(Current(), "Hi");
    EXPECT_EQ(Wait(), -1);
    EXPECT_TRUE(active.GetBool(F::TextWaitForAudio));
  }
  // Without one: a warning and 130 ms a character, not scaled; a time given
  // in the tag is scaled.
  Game().SetInt(F::GameTextSpeed, 200);
  // The database assigns the id, so the expected warnings are put together at run time.
  const std::string id = std::to_string(text.GetKey().objectId);
  struct TCase {
    WString speech;
    const char* tag;
    int wait;
    std::string warning;
  };
  // Hi has 2 characters, so the wait is 2 * 130 = 260 ms even at speed 200. The time given in the
  // last case is scaled: 4 s become 2000 ms.
  const TCase cases[] = {
      {WString(), "<pa>", 260, "text of 'Hall: Door' (id: " + id + ") has a <pa> pause tag but no speech file."},
      {WString(u"missing\\gone.ogg"), "<pa>", 260,
       "Speech file 'missing\\gone.ogg' for text of 'Hall: Door' (id: " + id + ") does not exist."},
      {WString(), "<pa4>", 2000, "has a <pa> pause tag but no speech file."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.tag);
    SetText(std::string("Hi") + c.tag + "Yo", c.speech);
    // Capturing starts before the text is built, so messages from the constructor are seen as
    // well.
    TLogCapture log;
    TSText shown(active, text, nullptr, true);
    shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
    EXPECT_EQ(Wait(), c.wait);
    EXPECT_FALSE(active.GetBool(F::TextWaitForAudio));
    EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
  }
  // Speech off (text only): no warning.
  SetText("Hi<pa>Yo", u"missing\\gone.ogg");
  TLogCapture log;
  TSText shown(active, text, nullptr, true);
  shown.Begin(kTextOutputTextOnly, 0, TCorObjRef());
  EXPECT_TRUE(shown.IsSpeechOff());
  // The missing file is the same as above and the wait is the same unscaled 260 ms; what differs
  // is that nobody looks for the file.
  EXPECT_EQ(Wait(), 260);
  EXPECT_FALSE(log.Contains("Speech file")) << log.Text();
}

// An unterminated pause tag is reported once; met again, the rest of the
// text is its last part, so the text ends.
TEST_F(TSTextTest, AnUnterminatedPauseTagEndsTheText) {
  SetText("Hi<p2 and more");
  TLogCapture log;
  TSText shown(active, text, nullptr, false);
  shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
  EXPECT_EQ(Current(), "Hi");
  shown.Advance();
  // What is left starts with the broken tag, so it is shown as plain text, tag included.
  EXPECT_EQ(Current(), "<p2 and more");
  shown.Advance();
  EXPECT_FALSE(active.GetBool(F::TextActive));
  EXPECT_EQ(log.Count("Invalid tag in text"), 1) << log.Text();
}

// Speech: the signals and their fields, waiting for the speech's end, and
// the speech-only mode that shows no text and ends with the speech.
TEST_F(TSTextTest, SpeechThroughTheSoundManagersSignals) {
  const WString voice = WriteFile("hello.ogg", "speech");
  SetText("Hello there", voice);
  TCorObjRef owner = New(T::Characters);
  // Each pair is a signal number and the slot's answer to it. An answer of 0 to 4099 leaves speech
  // available, the 7 for 4104 comes back as the speech's sound id, and 1 for 4096 means that the
  // speech is still playing.
  sound.answers = {{4099, 0}, {4104, 7}, {4114, 1}, {4096, 1}};
  {
    TSText shown(active, text, &sound, true);
    shown.Begin(kTextOutputTextAndSpeech, -30, owner);
    ASSERT_EQ(sound.Count(4099), 1);
    EXPECT_GE(sound.Count(4114), 1);
    const TSignalMessage* play = sound.Last(4104);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->file, voice);
    EXPECT_EQ(play->value1, 100);
    // The second and third arguments of Begin travel with the play signal, as value2 and as
    // object.
    EXPECT_EQ(play->value2, -30);
    EXPECT_EQ(play->value3, 0);
    EXPECT_EQ(play->value4, 2);
    EXPECT_EQ(play->object, owner.Get());
    EXPECT_TRUE(play->text.empty());
    EXPECT_EQ(shown.GetSpeechSoundId(), 7);
    EXPECT_EQ(Current(), "Hello there");
    EXPECT_TRUE(active.GetBool(F::TextWaitForAudio));

    // A hundred seconds pass without ending the text: as long as the slot reports the speech as
    // playing, the length of the text does not matter.
    shown.Update(100000);
    const TSignalMessage* playing = sound.Last(4096);
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->file, voice);
    EXPECT_EQ(playing->value1, -1);
    EXPECT_TRUE(active.GetBool(F::TextActive));
    sound.answers[4096] = 0;  // the speech has ended
    // The text learns of the speech's end by asking the slot during an update, so it takes this
    // call to finish.
    shown.Update(10);
    EXPECT_FALSE(active.GetBool(F::TextActive));
    // A stop signal naming the same file has been sent as well.
    const TSignalMessage* stop = sound.Last(4111);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->file, voice);
  }
  // Speech only: no text, the speech decides.
  sound.requests.clear();
  sound.answers[4096] = 1;
  TSText spoken(active, text, &sound, true);
  spoken.Begin(kTextOutputSpeechOnly, 0, TCorObjRef());
  // The row does hold a text, but this mode keeps it from the current text field.
  EXPECT_EQ(Current(), "");
  EXPECT_EQ(Wait(), -1);
  EXPECT_TRUE(active.GetBool(F::TextWaitForAudio));
  EXPECT_EQ(sound.Count(4104), 1);
  spoken.Update(100000);
  EXPECT_TRUE(active.GetBool(F::TextActive));
  sound.answers[4096] = 0;
  spoken.Update(10);
  EXPECT_FALSE(active.GetBool(F::TextActive));

  // The sound system disabled: speech off, nothing played.
  sound.requests.clear();
  sound.answers[4099] = 1;
  TSText silent(active, text, &sound, true);
  silent.Begin(kTextOutputSpeechOnly, 0, TCorObjRef());
  EXPECT_TRUE(silent.IsSpeechOff());
  // With speech off, the speech-only mode falls back to showing the text.
  EXPECT_EQ(Current(), "Hello there");
  EXPECT_EQ(sound.Count(4104), 0);
}

TEST_F(TSTextTest, ShowTakesTheGamesOutputMode) {
  SetText("Shown");
  Game().SetInt(F::GameTextOutput, kTextOutputTextOnly);
  // Built without a text row: Show supplies it later, and takes the output mode from the game's
  // field where Begin takes it as an argument.
  TSText shown(active, TCorObjRef(), nullptr, false);
  shown.Show(text);
  EXPECT_TRUE(shown.GetTextObject().Equals(text));
  EXPECT_EQ(Current(), "Shown");
  EXPECT_TRUE(shown.IsSpeechOff());
}

TEST_F(TSTextTest, TimingLinesParse) {
  // A line is a time, a tab and a code. The letter B gives 1 and X gives 8, while a digit stands
  // for itself. The carriage return is ignored and the line without a tab is dropped, so four
  // lines give three entries.
  const std::string timing = "0.50\tB\r\n1.20\tX\nno tab here\n2\t3\n";
  std::vector<TSpeechTiming> lines;
  ParseSpeechTiming(timing.data(), timing.size(), lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FLOAT_EQ(lines[0].time, 0.5f);
  EXPECT_EQ(lines[0].code, 1);
  EXPECT_FLOAT_EQ(lines[1].time, 1.2f);
  EXPECT_EQ(lines[1].code, 8);
  EXPECT_EQ(lines[2].code, 3);

  // The text at a file's end: after the last zero byte, without the last
  // byte; too short or without a zero byte gives none.
  const char* text = nullptr;
  size_t size = 0;
  // The last zero byte is at index 3, so the text starts at '1'. The final '!' is cut off, which
  // leaves 1, tab, A. The earlier zero at index 1 has no effect.
  const uint8_t tail[] = {'R', 0, 'x', 0, '1', '\t', 'A', '!'};
  ASSERT_TRUE(SpeechTimingFromFileEnd(tail, sizeof tail, text, size));
  EXPECT_EQ(std::string(text, size), "1\tA");
  const uint8_t noZero[] = {'a', 'b', 'c'};
  EXPECT_FALSE(SpeechTimingFromFileEnd(noZero, sizeof noZero, text, size));
  const uint8_t one[] = {0};
  EXPECT_FALSE(SpeechTimingFromFileEnd(one, sizeof one, text, size));
  // The zero byte is the last one, so no text follows it.
  const uint8_t lastOnly[] = {'a', 0};
  EXPECT_FALSE(SpeechTimingFromFileEnd(lastOnly, sizeof lastOnly, text, size));
}

TEST_F(TSTextTest, TheTimingTextComesFromATsvFileOrTheEndOfAContainerEntry) {
  // Beside the speech file on disk.
  const WString voice = WriteFile("line.ogg", "speech");
  // The extension is added to the full name of the speech file and does not replace its .ogg.
  WriteFile("line.ogg.tsv", "0.50\tB\n1.20\tX\n");
  SetText("Line", voice);
  {
    TSText shown(active, text, nullptr, true);
    shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
    ASSERT_EQ(shown.GetTimingPoints().size(), 2u);
    EXPECT_EQ(shown.GetTimingPoints()[1].code, 8);
  }
  // In a container: an entry flagged 0x40 carries it at its end; an entry
  // without the flag carries none.
  std::string speech = std::string("OggS", 4) + std::string(1, '\0') + "0.50\tB\n1.20\tX" + "\n";
  // Both entries get the same bytes, so the flag alone makes the difference. The zero byte
  // separates the sound from the timing text, and the final newline is the one byte that is cut
  // off.
  TMemoryBuffer flagged;
  flagged.Append(reinterpret_cast<const uint8_t*>(speech.data()), speech.size());
  TMemoryBuffer plain;
  plain.Append(reinterpret_cast<const uint8_t*>(speech.data()), speech.size());
  TComposedFile container;
  container.Reset(-1, kContainerMain, true);
  WString flaggedKey, plainKey;
  // AddBuffer returns the key of the stored entry through its third argument. The texts below use
  // that key as their speech file name.
  ASSERT_TRUE(container.AddBuffer(&flagged, u"speech\\a.ogg", flaggedKey, 0x40));
  ASSERT_TRUE(container.AddBuffer(&plain, u"speech\\b.ogg", plainKey, 0));
  const WString path = folder.Path("game.cor");
  ASSERT_TRUE(container.Write(true, path, GetGamePassword(), nullptr, nullptr, nullptr));
  // The container is mounted once it is completely written; TearDown unmounts it.
  ASSERT_TRUE(MountMainContainer(path, GetGamePassword()));
  SetText("Line", flaggedKey);
  {
    TSText shown(active, text, nullptr, true);
    shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
    ASSERT_EQ(shown.GetTimingPoints().size(), 2u);
    EXPECT_FLOAT_EQ(shown.GetTimingPoints()[0].time, 0.5f);
    EXPECT_EQ(shown.GetTimingPoints()[0].code, 1);
    EXPECT_FLOAT_EQ(shown.GetTimingPoints()[1].time, 1.2f);
    EXPECT_EQ(shown.GetTimingPoints()[1].code, 8);
  }
  SetText("Line", plainKey);
  TSText shown(active, text, nullptr, true);
  shown.Begin(kTextOutputTextAndSpeech, 0, TCorObjRef());
  EXPECT_TRUE(shown.GetTimingPoints().empty());
}

}  // namespace
