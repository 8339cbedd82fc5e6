// A sound manager for tests that plays nothing: every call does nothing and
// answers "no sound" (-1 ids, false, empty). Test doubles derive from it and
// override only the calls they record.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/manager/TSoundInterface.h"

// Stands in for a real sound manager by keeping no state at all: commands have empty bodies and
// queries return fixed values whatever was called before. No order of calls matters, and a sound
// "started" here is never found, playing or paused afterwards. Since each method is an override, a
// changed signature in the base interface stops this class from compiling instead of quietly
// leaving a call unhandled.
class TSilentSoundInterface : public TSoundInterface {
 public:
  void SetMuted(bool) override {}
  void ResumeSound(int32_t, bool) override {}
  void ResumeSoundsOfType(int32_t, bool) override {}
  void PauseSound(int32_t, bool) override {}
  void PauseSoundsOfType(int32_t, bool) override {}
  void ResumeAll(bool) override {}
  void PauseAll(bool) override {}
  void ResumeAudioBusses(bool) override {}
  void PauseAudioBusses(bool) override {}
  void StopAllSounds() override {}
  // The caller gets -1 for any file and any flags, the same answer GetSoundIdByFile gives, so a
  // lookup after a play agrees with the play.
  int32_t LoadAndPlaySound(const WString&, const TCorObjRef&, int32_t, int32_t, TSoundPlayFlags, int32_t, int32_t,
                           int32_t) override {
    return -1;
  }
  bool StopSound(int32_t) override { return false; }
  void StopSoundByFile(const WString&) override {}
  bool ToggleSoundPause(int32_t) override { return false; }
  int32_t GetSoundIdByFile(const WString&) override { return -1; }
  WString GetSoundFile(int32_t) override { return WString(); }
  bool SetSoundPropertiesById(int32_t, int32_t, int32_t, bool, int32_t) override { return false; }
  bool SetSoundPropertiesByFile(const WString&, int32_t, int32_t, bool, int32_t) override { return false; }
  // False even straight after a play call, so code that waits while a sound is playing goes on at
  // once.
  bool IsSoundPlaying(int32_t) override { return false; }
  bool IsSoundPlayingByFile(const WString&) override { return false; }
  bool IsSoundPaused(int32_t) override { return false; }
  int32_t GetSoundVolumeById(int32_t) override { return -1; }
  // Balance answers 0 where volume, offset and duration answer -1, so it can't be used to tell
  // that the sound is missing.
  int32_t GetSoundBalance(int32_t) override { return 0; }
  int32_t GetSoundOffset(int32_t) override { return -1; }
  int32_t GetSoundDuration(int32_t) override { return -1; }
  float GetSoundFloatValue(int32_t) override { return 0.0f; }
  bool GetSoundLoop(int32_t) override { return false; }
  void PlayAudioBus(const TCorObjRef&, int32_t, int32_t) override {}
  void StopAudioBus(const TCorObjRef&, int32_t, int32_t) override {}
  void SyncAudioBusses(const std::vector<TCorObjRef>&) override {}
  void UpdateAudioBusses() override {}
  void SetupAudioMixer(TCorvantine*) override {}
  void RerouteSounds() override {}
  void FadeSound(int32_t, int32_t, int32_t, bool) override {}
  void FadeAllSounds(int32_t, int32_t) override {}
  // The caller's list is left as it came, not cleared: entries already in it stay.
  void DumpLoadedSounds(std::vector<WString>&) override {}
  void Update() override {}
  bool IsAudioAvailable() override { return false; }
  void ApplyVolumes(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
};
