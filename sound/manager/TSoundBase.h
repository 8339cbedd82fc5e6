// The middle layer of the sound manager: the list of sound items with the
// manager's lock, and every operation that finds items by id, by file or by
// kind (pauses and resumes, also of the bus players, stops, the property
// getters and the listing). The manager that loads and drives the items
// derives from it.
//
// A live item with an id: the first item, in list order, that is neither
// retired nor stopped and has that id. A live item of a file: the same with
// the file name (cut at its "#") compared ignoring case. Stopped (kept walk
// sounds waiting for reuse) and retired items are seen only by the walks by
// kind and the pause and resume of everything.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Mutex.h"
#include "sound/manager/TSoundInterface.h"

// One loaded sound as the manager's list holds it.
class TSoundItem {
 public:
  TSoundItem() = default;
  TSoundItem(const TSoundItem&) = delete;
  TSoundItem& operator=(const TSoundItem&) = delete;
  virtual ~TSoundItem() = default;

  virtual void Play() = 0;
  virtual void Stop() = 0;
  // The item's own gain onto its output (volume times fade factor).
  virtual void ApplyGain() = 0;
  // Silence while the manager is muted.
  virtual void MuteOutput() = 0;
  virtual void SetFadeFactor(float factor) = 0;
  // Percent, truncated.
  virtual int32_t GetVolume() const = 0;
  // -100..100, truncated.
  virtual int32_t GetBalance() const = 0;
  virtual bool IsPlaying() const = 0;
  // Milliseconds, -1 without a player.
  virtual int32_t GetOffset() const = 0;
  virtual int32_t GetDuration() const = 0;
  virtual float GetFloatValue() const = 0;
  virtual bool GetLoop() const = 0;
  virtual void Pause() = 0;

  WString m_fileName;  // cut at its first "#"
  int32_t m_soundId = 0;
  int32_t m_fadeElapsedMs = 0;
  int32_t m_fadeDurationMs = 0;
  float m_fadeStart = 0.0f;
  float m_fadeTarget = 0.0f;
  bool m_paused = false;
  bool m_stopped = false;     // a kept sound that was stopped and waits for reuse
  bool m_keepLoaded = false;  // outlives a stop (walk sounds)
  bool m_retired = false;     // ended; the next Update deletes it
  bool m_fading = false;
  bool m_fadeNormalize = false;
  int32_t m_kind = kSoundKindMusic;
  bool m_pausedByGame = false;  // only a forced resume ends this pause
};

class TSoundBase : public TSoundInterface {
 public:
  TSoundBase() = default;

  void SetMuted(bool muted) override;
  void ResumeSound(int32_t id, bool force) override;
  void ResumeSoundsOfType(int32_t kind, bool force) override;
  void PauseSound(int32_t id, bool byGame) override;
  void PauseSoundsOfType(int32_t kind, bool byGame) override;
  void ResumeAll(bool force) override;
  void PauseAll(bool byGame) override;
  void ResumeAudioBusses(bool force) override;
  void PauseAudioBusses(bool byGame) override;
  void StopAllSounds() override;
  bool StopSound(int32_t id) override;
  void StopSoundByFile(const WString& file) override;
  bool ToggleSoundPause(int32_t id) override;
  int32_t GetSoundIdByFile(const WString& file) override;
  WString GetSoundFile(int32_t id) override;
  bool SetSoundPropertiesById(int32_t id, int32_t volumeDb, int32_t balance, bool loop, int32_t seekMs) override;
  bool SetSoundPropertiesByFile(const WString& file, int32_t volumeDb, int32_t balance, bool loop,
                                int32_t seekMs) override;
  bool IsSoundPlaying(int32_t id) override;
  bool IsSoundPlayingByFile(const WString& file) override;
  bool IsSoundPaused(int32_t id) override;
  int32_t GetSoundVolumeById(int32_t id) override;
  int32_t GetSoundBalance(int32_t id) override;
  int32_t GetSoundOffset(int32_t id) override;
  int32_t GetSoundDuration(int32_t id) override;
  float GetSoundFloatValue(int32_t id) override;
  bool GetSoundLoop(int32_t id) override;
  // "No Loaded Sounds", or "Loaded Sounds:" and four lines per item that is
  // not retired.
  void DumpLoadedSounds(std::vector<WString>& out) override;

  // Volume in dB clamped to -100..0, balance to -100..100, the loop flag,
  // and a seek when seekMs is not 0. False only for a null item.
  virtual bool SetSoundProperties(TSoundItem* item, int32_t volumeDb, int32_t balance, bool loop,
                                  int32_t seekMs) = 0;

  // Guards the item list and every item in it; the audio thread feeds the
  // items' players under it.
  TMutex& ManagerMutex() { return m_managerMutex; }
  // For tests and diagnostics: the items in list order (hold ManagerMutex
  // while another thread may change them).
  const std::vector<std::unique_ptr<TSoundItem>>& Items() const { return m_items; }

 protected:
  TSoundItem* FindLive(int32_t id) const;
  TSoundItem* FindLiveByFile(const WString& file) const;
  // A stopped kept item of exactly that cut name (case counts).
  TSoundItem* FindKept(std::u16string_view name) const;
  // Stops, unlists and deletes one item; the caller holds ManagerMutex. The
  // background music is forgotten when its item goes.
  void RemoveItem(TSoundItem* item);
  // Silence while muted, else the item's own gain.
  void ApplyOutput(TSoundItem& item) const;

  std::vector<std::unique_ptr<TSoundItem>> m_items;  // in the order of creation
  TMutex m_managerMutex;
};
