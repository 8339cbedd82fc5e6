// The sound item the manager makes for every file it plays: one stream
// player over the file's sound bus, with the item's volume, balance, fade
// factor, output mixer and owner. Its gain is VolumePercent x 0.01 x
// FadeFactor; the player adds the mixer's and the bus's own.
#pragma once

#include <memory>

#include "data/TCorObjRef.h"
#include "sound/manager/TSoundBase.h"

namespace soundengine {
class AudioMixer;
class TAudioStreamPlayer;
}  // namespace soundengine

class TFFMPEGSoundItem : public TSoundItem {
 public:
  TFFMPEGSoundItem();
  // Stops and deletes the player, which deletes its bus graph.
  ~TFFMPEGSoundItem() override;

  void Play() override;
  void Stop() override;
  void ApplyGain() override;
  void MuteOutput() override;
  void SetFadeFactor(float factor) override;
  int32_t GetVolume() const override;
  int32_t GetBalance() const override;
  bool IsPlaying() const override;
  int32_t GetOffset() const override;
  int32_t GetDuration() const override;
  float GetFloatValue() const override;
  bool GetLoop() const override;
  void Pause() override;

  std::unique_ptr<soundengine::TAudioStreamPlayer> m_player;
  float m_volumeDb = 0.0f;        // -100..0, as last set
  float m_volumePercent = 100.0f;  // 10^(VolumeDb / 20) x 100
  float m_balance = 0.0f;         // -1 (left) .. 1 (right)
  float m_fadeFactor = 1.0f;
  soundengine::AudioMixer* m_output = nullptr;  // one of the manager's mixers
  TCorObjRef m_owner;                           // the object the sound plays for
};
