// The timed text with speech, the base of on-screen texts: one Texts row
// shown over time. It picks the text and the speech file of the current
// languages, replaces value tags, splits the text into parts at pause tags,
// gives each part a time or makes it wait for the speech, plays the speech
// through the sound manager's signal entry, reads the speech's timing file
// and ends itself when the last part is over.
//
// Its run-time state lives in the active copy (an ActiveTexts row) so that
// savegames hold it: TextActive, TextCurrentText (the part shown now),
// TextRemainingText, TextTimeToWait (-1: no time limit) and
// TextWaitForAudio, written when they change, with notification.
//
// Pause tags: "<p>" (until skipped), "<pt>" (130 ms a character), "<pa>"
// (until the speech ends; without speech an optional time, else 130 ms a
// character), "<pN>", "<pNs>", "<pNms>" (seconds or milliseconds). Times and
// lengths scale with GameTextSpeed, except "<pa>"'s length. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/WString.h"
#include "data/TCorObjRef.h"

class TSignalSlot;

// GameTextOutput.
inline constexpr int kTextOutputTextAndSpeech = 0;
inline constexpr int kTextOutputSpeechOnly = 1;
inline constexpr int kTextOutputTextOnly = 2;

// One line of a speech timing file: a time in seconds and a mouth code
// ("A" to "H" 0 to 7, "X" 8, digits their value).
struct TSpeechTiming {
  float time = 0;
  int32_t code = 0;
};

class TSText : public TCorObjRef {
 public:
  // A text with no active copy: it shows nothing.
  TSText() = default;
  // sound: the sound manager's signal entry, null for none. timed: the last
  // part ends by itself (after its speech or its length), else it stays
  // until skipped.
  TSText(const TCorObjRef& activeCopy, const TCorObjRef& text, TSignalSlot* sound, bool timed);
  virtual ~TSText();
  TSText(const TSText&) = delete;
  TSText& operator=(const TSText&) = delete;

  // Takes the text and begins with the game's GameTextOutput, balance 0 and
  // no owner.
  virtual void Show(const TCorObjRef& text);
  // Stops what was showing and shows the text (owner: the speech's owner
  // object for the sound manager).
  virtual void Begin(int outputMode, int balance, const TCorObjRef& owner);
  // Stops the speech and ends the text (TextActive false).
  virtual void Stop();
  // Moves to the next part; the last part over, the text stops.
  virtual void ShowNextPart();
  // Skips the current part (clicks and the skip key).
  void Advance() { ShowNextPart(); }

  // The per-frame step: time, then the end of the part's time or speech.
  void Update(int elapsedMs);

  TCorObjRef GetTextObject() const { return m_textObject; }
  const TCorObjRef& GetActiveCopy() const { return *this; }
  // Logs "Invalid tag in text: '%s'" with TextRemainingText.
  void LogInvalidTag() const;

  bool IsPaused() const { return m_paused; }
  void SetPaused(bool paused) { m_paused = paused; }
  int GetElapsed() const { return m_elapsed; }
  // The part's elapsed time as a savegame kept it.
  void SetElapsed(int ms) { m_elapsed = ms; }
  const WString& GetSpeechFile() const { return m_speechFile; }
  bool IsSpeechOff() const { return m_speechOff; }
  bool IsTimed() const { return m_timed; }
  int32_t GetSpeechSoundId() const { return m_speechSoundId; }
  // The speech's timing lines (lip sync), filled when the text begins.
  const std::vector<TSpeechTiming>& GetTimingPoints() const { return m_timing; }

 protected:
  TSignalSlot* GetSound() const { return m_sound; }

 private:
  bool SpeechFileExists() const;
  bool AudioAvailable() const;
  void ReadTimingFile();
  // GameTextSpeed scaling of a wait, clamped to the int range.
  int ScaleByTextSpeed(int wait) const;
  TCorObjRef GameObject() const;

  WString m_speechFile;
  bool m_speechOff = false;
  bool m_timed = false;
  int32_t m_elapsed = 0;
  bool m_paused = false;
  TCorObjRef m_textObject;
  std::vector<TSpeechTiming> m_timing;
  int32_t m_speechSoundId = -1;
  TSignalSlot* m_sound = nullptr;
  // An unterminated pause tag was met once; met again, the rest of the text
  // is the last part.
  bool m_unterminatedTagSeen = false;
};

// Parses a speech timing text (UTF-8, lines of a float time, a tab and a
// code); lines without a tab add nothing.
void ParseSpeechTiming(const char* text, size_t size, std::vector<TSpeechTiming>& out);
// The timing text at the end of a speech file of a container: the bytes
// after the last zero byte before the file's last byte, without that last
// byte. False when the file is shorter than 2 bytes or holds no zero byte.
bool SpeechTimingFromFileEnd(const uint8_t* bytes, size_t size, const char*& text, size_t& textSize);
