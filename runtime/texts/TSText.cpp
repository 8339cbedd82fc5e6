// TSText: beginning a text (output modes, speech), the parts and their pause
// tags, the per-frame step, stopping, and the speech timing file.

#include "runtime/texts/TSText.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "base/Paths.h"
#include "base/TSignalSlot.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "files/MemoryFile.h"
#include "files/TComposedFile.h"
#include "runtime/texts/TextLanguages.h"

namespace F = SchemaId;

namespace {

// Signal codes of the sound manager.
constexpr int kSignalIsFilePlaying = 4096;
constexpr int kSignalIsDisabled = 4099;
constexpr int kSignalPlay = 4104;
constexpr int kSignalStopFile = 4111;
constexpr int kSignalAudioAvailable = 4114;
constexpr int kSoundKindSpeech = 2;
constexpr int kSpeechLevel = 100;
// The container entry flag of a speech file that carries its timing text.
constexpr uint32_t kEntryHasSpeechTiming = 0x40;

// Saturates instead of wrapping. Update uses it for the running clock and ShowNextPart for tag
// times, so a huge value ends at the int limit and cannot turn negative, which would read as no
// time limit.
int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A request as senders build it: empty texts, values -1, no object, then the
// fields the code needs.
TSignalMessage Request(int code) {
  TSignalMessage message;
  message.code = code;
  return message;
}

// True for an empty text too, so ShowNextPart tests for emptiness separately before it reads a
// number.
bool IsDigits(const WString& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

TSText::TSText(const TCorObjRef& activeCopy, const TCorObjRef& text, TSignalSlot* sound, bool timed)
    : TCorObjRef(activeCopy), m_timed(timed), m_textObject(text), m_sound(sound) {}

TSText::~TSText() = default;

TCorObjRef TSText::GameObject() const {
  const TCorvantine* registry = GetOwner();
  return registry ? registry->GetGameObjectRef() : TCorObjRef();
}

bool TSText::SpeechFileExists() const { return !m_speechFile.empty() && FileExistsInGame(m_speechFile); }

// An answer counts only when it comes back with the request's own code. With no sound manager, or
// a reply that leaves the code alone, audio is taken as unavailable and the last part falls back
// to its length.
bool TSText::AudioAvailable() const {
  if (!m_sound) return false;
  TSignalMessage reply;
  m_sound->HandleSignal(Request(kSignalAudioAvailable), reply);
  return reply.code == kSignalAudioAvailable && reply.value1 != 0;
}

void TSText::LogInvalidTag() const { LOG_WARN(u"Invalid tag in text: '%s'", GetStringW(F::TextRemainingText)); }

void TSText::Show(const TCorObjRef& text) {
  m_textObject = text;
  Begin(GameObject().GetInt(F::GameTextOutput), 0, TCorObjRef());
}

// Stop must run first because it needs the previous m_speechFile to silence the old speech. The
// new text is then stored and split by ShowNextPart, the timing lines are read, and the speech
// starts last. If ShowNextPart already stopped an empty text, Stop has cleared an existing speech
// file and nothing is played.
void TSText::Begin(int outputMode, int balance, const TCorObjRef& owner) {
  Stop();
  if (IsEmpty()) return;
  m_unterminatedTagSeen = false;
  SetBool(F::TextActive, true, kSetIfChanged);
  WString text;
  GetTextAndSpeechFile(m_textObject, text, m_speechFile);
  bool soundOff = false;
  if (m_sound) {
    TSignalMessage reply;
    m_sound->HandleSignal(Request(kSignalIsDisabled), reply);
    soundOff = reply.code == kSignalIsDisabled && reply.value1 != 0;
  }
  // With sound disabled, the speech-only mode takes the other branch and shows the text, since
  // there would be nothing to hear.
  if (outputMode == kTextOutputSpeechOnly && !soundOff) {
    // No text is shown; the text lasts as long as its speech.
    SetString(F::TextRemainingText, WString(), kSetIfChanged);
    SetString(F::TextCurrentText, WString(), kSetIfChanged);
    // With no time limit, Update polls the speech. When it is over, ShowNextPart finds both texts
    // empty, clears this flag and calls Stop.
    SetBool(F::TextWaitForAudio, true, kSetIfChanged);
    SetInt(F::TextTimeToWait, -1, kSetIfChanged);
  } else {
    // Clearing the file name makes the pause tags and the last part use text lengths. m_speechOff
    // records that the speech is absent on purpose, which keeps ShowNextPart from warning about a
    // missing file.
    if (outputMode == kTextOutputTextOnly || soundOff) {
      m_speechFile.clear();
      m_speechOff = true;
    }
    // Values go in before the split, so part lengths count the inserted text. The failure is
    // logged only after the text is stored, because LogInvalidTag prints TextRemainingText.
    const bool resolved = ResolveValueTags(text, GetOwner());
    SetString(F::TextRemainingText, text, kSetIfChanged);
    if (!resolved) LogInvalidTag();
    ShowNextPart();
  }
  ReadTimingFile();
  if (m_sound && SpeechFileExists()) {
    TSignalMessage play = Request(kSignalPlay);
    play.file = m_speechFile;
    play.value1 = kSpeechLevel;
    play.value2 = balance;
    play.value3 = 0;
    play.value4 = kSoundKindSpeech;
    play.object = owner.Get();
    TSignalMessage reply;
    m_sound->HandleSignal(play, reply);
    // A successful play request is answered with the code kSignalIsFilePlaying, not kSignalPlay,
    // and carries the sound id in value1.
    m_speechSoundId = reply.code == kSignalIsFilePlaying ? reply.value1 : -1;
  }
}

// Works on local copies of the stored state and writes them back at the end. Each call cuts the
// text up to the next pause tag into the current part and removes it, tag included, from the rest.
// For "Hi<p2>there" the first call shows "Hi" for 2000 ms, the second shows "there", and a third
// finds nothing left and stops.
void TSText::ShowNextPart() {
  WString rem = GetStringW(F::TextRemainingText);
  WString cur = GetStringW(F::TextCurrentText);
  const int previousWait = GetInt(F::TextTimeToWait);
  int wait = previousWait;
  bool scale = false;
  SetBool(F::TextWaitForAudio, false, kSetIfChanged);

  size_t tag = rem.find(u"<p");
  size_t close = tag == WString::npos ? WString::npos : rem.find(u'>', tag + 2);
  bool keepPart = false;  // an unterminated tag met the first time
  if (tag != WString::npos && close == WString::npos) {
    // The first time, only the text before the tag is shown; the rest, the wait and the elapsed
    // time stay as they were. With "Hi<p5" this call shows "Hi" and the next one shows "<p5" as
    // the last part.
    if (!m_unterminatedTagSeen) {
      m_unterminatedTagSeen = true;
      cur = rem.substr(0, tag);
      LogInvalidTag();
      keepPart = true;
    } else {
      // Met again: the rest from "<p" is the last part.
      rem.erase(0, tag);
      tag = WString::npos;
    }
  }

  if (keepPart) {
    // The text stays on the part before the tag.
  } else if (tag == WString::npos) {
    cur = rem;
    rem.clear();
    wait = -1;
    if (m_timed) {
      if (SpeechFileExists() && AudioAvailable()) {
        // An empty last part must not wait for audio, or the test at the end of this method could
        // not stop the text.
        if (!cur.empty()) SetBool(F::TextWaitForAudio, true, kSetIfChanged);
      } else {
        wait = TextLengthToMs(cur.size());
        scale = true;
      }
    }
    m_elapsed = 0;
  } else {
    cur = rem.substr(0, tag);
    const WString body = rem.substr(tag + 2, close - tag - 2);  // between "<p" and ">"
    size_t digitsStart = tag + 2;
    bool timeTag = true;
    if (body == u"t") {
      // The tag's position equals the number of characters in the part before it, so 20 characters
      // give 2600 ms before scaling.
      wait = TextLengthToMs(tag);
      scale = true;
      timeTag = false;
    } else if (body.empty()) {
      wait = -1;
      timeTag = false;
    } else if (body[0] == u'a') {
      wait = -1;
      // While the speech file exists, a time written after the "a" is ignored; it is only the
      // fallback for a text without speech.
      if (SpeechFileExists()) {
        SetBool(F::TextWaitForAudio, true, kSetIfChanged);
        timeTag = false;
      } else {
        if (!m_speechOff) {
          const size_t slash = m_speechFile.rfind(u'\\');
          const WString fileName = slash == WString::npos ? m_speechFile : m_speechFile.substr(slash + 1);
          const WString owner = m_textObject.GetParent().GetName(3);
          if (fileName.empty()) {
            LOG_WARN(u"text of '%s' (id: %d) has a <pa> pause tag but no speech file.", owner,
                     m_textObject.GetKey().objectId);
          } else {
            LOG_WARN(u"Speech file '%s' for text of '%s' (id: %d) does not exist.", ShownPath(m_speechFile), owner,
                     m_textObject.GetKey().objectId);
          }
        }
        if (body.size() == 1) {
          wait = TextLengthToMs(tag);  // not scaled by the text speed
          timeTag = false;
        } else {
          // Steps over the "a", so "<pa5s>" is read from its "5".
          digitsStart = tag + 3;
        }
      }
    }
    if (timeTag) {
      size_t digitsEnd = close;
      bool seconds = true;
      // Seconds are the default and a final "s" changes nothing; only "ms" switches the unit.
      // "<p2>" and "<p2s>" both give 2000 ms, "<p1500ms>" gives 1500.
      if (digitsEnd > digitsStart && rem[digitsEnd - 1] == u's') {
        --digitsEnd;
        if (digitsEnd > digitsStart && rem[digitsEnd - 1] == u'm') {
          --digitsEnd;
          seconds = false;
        }
      }
      const WString digits = rem.substr(digitsStart, digitsEnd - digitsStart);
      if (!IsDigits(digits)) {
        // The remaining text has not been written back yet, so the log still shows the faulty tag.
        // The part keeps the wait of the one before it.
        LogInvalidTag();
        wait = previousWait;
      } else if (!digits.empty()) {
        // Read in 64 bits (at most 18 digits matter) and clamped.
        int64_t value = 0;
        // The cap of 2 to the power 53 leaves room for the later multiplication by 1000 within 64
        // bits, however many digits the tag holds.
        for (char16_t c : digits) value = std::min<int64_t>(value * 10 + (c - u'0'), int64_t{1} << 53);
        wait = ClampToInt(seconds ? value * 1000 : value);
        scale = true;
      }
    }
    rem.erase(0, close + 1);
    m_elapsed = 0;
  }

  if (scale) wait = ScaleByTextSpeed(wait);
  SetString(F::TextRemainingText, rem, kSetIfChanged);
  SetString(F::TextCurrentText, cur, kSetIfChanged);
  SetInt(F::TextTimeToWait, wait, kSetIfChanged);
  // A part may be empty while text remains: "<p2>Hello" first shows nothing for two seconds. A
  // lone "<pa>" with speech also stays, because it waits for the audio.
  if (cur.empty() && rem.empty() && !GetBool(F::TextWaitForAudio)) Stop();
}

// GameTextSpeed is a percentage: at 200 a wait of 2600 ms becomes 1300, at 50 it becomes 5200.
// Zero or a negative speed leaves the wait alone, which also avoids a division by zero.
int TSText::ScaleByTextSpeed(int wait) const {
  const int speed = GameObject().GetInt(F::GameTextSpeed);
  // A wait without limit (-1) is never scaled into a limit.
  if (speed == 100 || speed <= 0 || wait < 0) return wait;
  return SaturatingFloatToInt(100.0 / speed * wait);
}

// Pausing stops only the clock; the checks below still run, so a part waiting for speech can end
// while paused. One call moves on by at most one part, and time beyond the part's wait is not
// carried over.
void TSText::Update(int elapsedMs) {
  if (!m_paused) m_elapsed = ClampToInt(static_cast<int64_t>(m_elapsed) + elapsedMs);
  const int wait = GetInt(F::TextTimeToWait);
  if (wait >= 0 && m_elapsed >= wait) {
    ShowNextPart();
  } else if (GetBool(F::TextWaitForAudio) && m_sound) {
    TSignalMessage playing = Request(kSignalIsFilePlaying);
    playing.file = m_speechFile;
    TSignalMessage reply;
    m_sound->HandleSignal(playing, reply);
    // Only an explicit answer that the file is not playing ends the part. Any other reply leaves
    // it waiting.
    if (reply.code == kSignalIsFilePlaying && reply.value1 == 0) ShowNextPart();
  }
}

// The stop request names the file, so it has to be sent before m_speechFile is cleared. Begin
// calls this before each new text, and ShowNextPart calls it after the last part.
void TSText::Stop() {
  if (SpeechFileExists()) {
    if (m_sound) {
      TSignalMessage stop = Request(kSignalStopFile);
      stop.file = m_speechFile;
      TSignalMessage reply;
      m_sound->HandleSignal(stop, reply);
    }
    m_speechFile.clear();
  }
  m_speechOff = false;
  SetString(F::TextRemainingText, WString(), kSetIfChanged);
  SetString(F::TextCurrentText, WString(), kSetIfChanged);
  SetInt(F::TextTimeToWait, 0, kSetIfChanged);
  SetBool(F::TextWaitForAudio, false, kSetIfChanged);
  SetBool(F::TextActive, false, kSetIfChanged);
}

// ---- the timing file ------------------------------------------------------

void TSText::ReadTimingFile() {
  // Cleared before any early return, so a text without timing does not keep the lines of the
  // previous speech.
  m_timing.clear();
  if (m_speechFile.empty()) return;
  TMemoryFile file;
  // Without containers the timing is a separate file beside the speech, its name extended by
  // ".tsv". With containers it is embedded at the end of the speech file, and the entry flag is
  // checked first so that files without timing are not loaded.
  if (!AreContainersMounted()) {
    WString path = m_speechFile + u".tsv";
    NormalizePathSeparators(path);
    if (!FileExistsInGame(path) || !LoadMemoryFile(file, path)) return;
    ParseSpeechTiming(reinterpret_cast<const char*>(file.GetBuffer()), static_cast<size_t>(file.GetSize()), m_timing);
    return;
  }
  uint32_t flags = 0;
  if (!GetEntryFlags(MakeCanonicalPath(m_speechFile), flags) || (flags & kEntryHasSpeechTiming) == 0) return;
  if (!LoadMemoryFile(file, m_speechFile)) return;
  const char* text = nullptr;
  size_t size = 0;
  // The returned pointer refers into the buffer of file, so parsing must finish while file is
  // alive.
  if (SpeechTimingFromFileEnd(file.GetBuffer(), static_cast<size_t>(file.GetSize()), text, size)) {
    ParseSpeechTiming(text, size, m_timing);
  }
}

bool SpeechTimingFromFileEnd(const uint8_t* bytes, size_t size, const char*& text, size_t& textSize) {
  if (!bytes || size < 2) return false;
  // The search starts at the second-to-last byte, because the last one is not part of the text.
  // With 10 bytes and the last zero at index 4, the text is bytes 5 to 8, a length of 4.
  for (size_t i = size - 1; i-- > 0;) {
    if (bytes[i] == 0) {
      text = reinterpret_cast<const char*>(bytes + i + 1);
      textSize = size - 1 - (i + 1);
      return true;
    }
  }
  return false;
}

void ParseSpeechTiming(const char* text, size_t size, std::vector<TSpeechTiming>& out) {
  std::string all(text, size);
  all.erase(std::remove(all.begin(), all.end(), '\r'), all.end());
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    TSpeechTiming entry;
    // strtof stops at the tab; a line that does not start with a number gets time 0.
    entry.time = std::strtof(line.c_str(), nullptr);
    int c = tab + 1 < line.size() ? static_cast<unsigned char>(line[tab + 1]) : 0;
    // Capital letters become 0 to 25, below '0', so the second subtraction leaves them alone. "B"
    // gives 1, "X" gives 23 and then 8, and "5" skips the first step and gives 5.
    if (c >= 'A') c -= 'A';
    if (c >= '0') c -= '0';
    entry.code = c == 23 ? 8 : c;
    out.push_back(entry);
  }
}
