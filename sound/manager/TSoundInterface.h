// The sound engine as the rest of the player sees it: the only way to play,
// stop, fade and route sounds, music and audio buses, and to set the five
// volumes. This class keeps the state every manager shares (disabled, muted,
// the current background music, the volumes) and the operations that only
// combine virtual ones; the manager that plays sound implements the rest.
//
// Sounds are named by sound id (-1: none) or by file; a file name is cut at
// its first "#", so "music.ogg#2" and "music.ogg" name the same sound.
// Kinds: 0 background music, 1 sound effect, 2 speech, 3 walk sound, 4 movie.
// Main thread only, except HandleSignal with code 4097 (reads Muted), which
// the movies' audio threads call.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Clock.h"
#include "base/Flags.h"
#include "base/TSignalSlot.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"

class TCorvantine;

inline constexpr int kSoundKindMusic = 0;
inline constexpr int kSoundKindEffect = 1;
inline constexpr int kSoundKindSpeech = 2;
inline constexpr int kSoundKindWalk = 3;
inline constexpr int kSoundKindMovie = 4;

// How LoadAndPlaySound plays a file: looping, and kept loaded after a stop
// (walk sounds).
enum class TSoundPlayFlags : uint8_t { None = 0, Loop = 1, KeepLoaded = 2 };
CORV_FLAGS(TSoundPlayFlags)

// Signal codes the interface answers.
inline constexpr int kSignalIsFilePlaying = 4096;
inline constexpr int kSignalIsMuted = 4097;
inline constexpr int kSignalSetMuted = 4098;
inline constexpr int kSignalIsDisabled = 4099;
inline constexpr int kSignalMusicVolume = 4100;
inline constexpr int kSignalSpeechVolume = 4101;
inline constexpr int kSignalMovieVolume = 4102;
inline constexpr int kSignalGlobalVolume = 4103;
inline constexpr int kSignalPlay = 4104;
inline constexpr int kSignalStopFile = 4111;
inline constexpr int kSignalFrameStep = 4112;
inline constexpr int kSignalAudioAvailable = 4114;

// A copy of one mixer's effective levels (linear gain, pan -1..1, low- and
// high-pass amounts 0..100), for threads that must not walk the mixers.
struct TMixerLevels {
  float gain = 1.0f;
  float pan = 0.0f;
  float lowPass = 0.0f;
  float highPass = 0.0f;
};

// The file name by which the sound engine knows a sound: the name up to its
// first "#" ("music.ogg#2" and "music.ogg" are one sound).
std::u16string_view CutSoundFileName(const WString& file);

class TSoundInterface : public TSignalSlot {
 public:
  TSoundInterface() = default;
  TSoundInterface(const TSoundInterface&) = delete;
  TSoundInterface& operator=(const TSoundInterface&) = delete;

  // Performs or answers one message of the codes above; the reply's code is
  // 0 for every other code.
  void HandleSignal(const TSignalMessage& message, TSignalMessage& reply) override;
  // Stops the audio thread and frees everything.
  ~TSoundInterface() override = default;

  virtual void SetMuted(bool muted) = 0;
  virtual void ResumeSound(int32_t id, bool force) = 0;
  virtual void ResumeSoundsOfType(int32_t kind, bool force) = 0;
  virtual void PauseSound(int32_t id, bool byGame) = 0;
  virtual void PauseSoundsOfType(int32_t kind, bool byGame) = 0;
  virtual void ResumeAll(bool force) = 0;
  virtual void PauseAll(bool byGame) = 0;
  virtual void ResumeAudioBusses(bool force) = 0;
  virtual void PauseAudioBusses(bool byGame) = 0;
  virtual void StopAllSounds() = 0;
  // The sound id, -1 on failure.
  virtual int32_t LoadAndPlaySound(const WString& file, const TCorObjRef& owner, int32_t volumeDb, int32_t balance,
                                   TSoundPlayFlags flags, int32_t fadeInMs, int32_t kind, int32_t startOffsetMs) = 0;
  virtual bool StopSound(int32_t id) = 0;
  virtual void StopSoundByFile(const WString& file) = 0;
  virtual bool ToggleSoundPause(int32_t id) = 0;
  // The id of the file's sound while it plays, else -1.
  virtual int32_t GetSoundIdByFile(const WString& file) = 0;
  virtual WString GetSoundFile(int32_t id) = 0;
  // seekMs 0 keeps the play position.
  virtual bool SetSoundPropertiesById(int32_t id, int32_t volumeDb, int32_t balance, bool loop, int32_t seekMs) = 0;
  virtual bool SetSoundPropertiesByFile(const WString& file, int32_t volumeDb, int32_t balance, bool loop,
                                        int32_t seekMs) = 0;
  virtual bool IsSoundPlaying(int32_t id) = 0;
  virtual bool IsSoundPlayingByFile(const WString& file) = 0;
  virtual bool IsSoundPaused(int32_t id) = 0;
  // Percent 0..100, -1 when not found.
  virtual int32_t GetSoundVolumeById(int32_t id) = 0;
  // -100..100, 0 when not found.
  virtual int32_t GetSoundBalance(int32_t id) = 0;
  virtual int32_t GetSoundOffset(int32_t id) = 0;
  virtual int32_t GetSoundDuration(int32_t id) = 0;
  virtual float GetSoundFloatValue(int32_t id) = 0;
  virtual bool GetSoundLoop(int32_t id) = 0;
  virtual void PlayAudioBus(const TCorObjRef& bus, int32_t fadeCurve, int32_t fadeInMs) = 0;
  virtual void StopAudioBus(const TCorObjRef& bus, int32_t fadeCurve, int32_t fadeOutMs) = 0;
  virtual void SyncAudioBusses(const std::vector<TCorObjRef>& buses) = 0;
  virtual void UpdateAudioBusses() = 0;
  virtual void SetupAudioMixer(TCorvantine* registry) = 0;
  virtual void RerouteSounds() = 0;
  virtual void FadeSound(int32_t id, int32_t durationMs, int32_t targetDb, bool normalize) = 0;
  virtual void FadeAllSounds(int32_t durationMs, int32_t targetPercent) = 0;
  virtual void DumpLoadedSounds(std::vector<WString>& out) = 0;
  virtual void Update() = 0;
  virtual bool IsAudioAvailable() = 0;
  virtual void ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global) = 0;
  // The main-thread feed of the bus graphs that run script code (generator
  // buses), once a frame right after UpdateAudioBusses; a manager without
  // bus players has nothing to do.
  virtual void RetireFinishedBusPlayers() {}
  // The levels of the mixer that the manager chooses for an owner and kind
  // (an empty owner: the kind's default bus), copied under the manager's
  // lock. Main thread: the choice follows the game's bus links (a movie
  // hands its audio thread the copy). False, levels untouched, without a
  // mixer.
  virtual bool GetOutputMixerLevels(const TCorObjRef& owner, int32_t kind, TMixerLevels& levels) {
    (void)owner;
    (void)kind;
    (void)levels;
    return false;
  }
  // The name of the mixer (its AudioBusses row) that a live sound plays
  // through; empty for an unknown id, a sound without a mixer or a manager
  // without mixers.
  virtual std::string GetSoundMixerName(int32_t id) {
    (void)id;
    return std::string();
  }

  // The one entry for playing a file: -1 while disabled; music (kind 0)
  // goes on unchanged when the same file (up to "#") plays as music, else
  // the old music fades out over fadeMs and the new one fades in over it,
  // always looping. Other kinds play at once; walk sounds stay loaded.
  int32_t PlaySound(const WString& file, const TCorObjRef& owner, int32_t volumeDb, int32_t balance, bool loop,
                    int32_t kind, int32_t fadeMs, int32_t startOffsetMs);
  // Each value in 0..100 is stored, any other (-1: keep) is skipped; then
  // ApplyVolumes with the five arguments as given.
  void SetVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global);
  // Fades (over 1000 ms) or stops the current music and forgets its name.
  void StopBackgroundMusic(bool fade);
  void SetDisabled(bool disabled) { m_disabled = disabled; }

  bool IsDisabled() const { return m_disabled; }
  bool IsMuted() const { return m_muted; }
  int32_t GetMusicId() const { return m_musicId; }
  const WString& GetMusicName() const { return m_musicName; }
  int32_t GetSoundVolume() const { return m_soundVolume; }
  int32_t GetMusicVolume() const { return m_musicVolume; }
  int32_t GetSpeechVolume() const { return m_speechVolume; }
  int32_t GetMovieVolume() const { return m_movieVolume; }
  int32_t GetGlobalVolume() const { return m_globalVolume; }

 protected:
  bool m_disabled = false;
  std::atomic<bool> m_muted{false};  // read by the movies' audio threads (signal 4097)
  TMonotonicStopwatch m_frameClock;  // milliseconds between two Update calls
  int32_t m_musicId = -1;
  WString m_musicName;  // as asked for, suffix included
  int32_t m_soundVolume = 100;
  int32_t m_musicVolume = 100;
  int32_t m_speechVolume = 100;
  int32_t m_movieVolume = 100;
  int32_t m_globalVolume = 100;
};

// The one sound manager, published by its owner (the game control) for
// everything that plays sound, the libraries below the game control too.
// Null while there is none. Returns the manager installed before.
TSoundInterface* SetSoundInterface(TSoundInterface* manager);
TSoundInterface* GetSoundInterface();
