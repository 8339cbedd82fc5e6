// The mixer graph: mixers hold volume, pan, pitch, filters, automation,
// sends and an equalizer; effects (a kind of mixer) hold one EFX effect and
// its parameters. Effects reach the OpenAL layer as effect objects placed in
// auxiliary effect slots, which a shared pool creates on first use, counts by
// user and deletes two seconds after the last user left. Mixers built for
// send targets and equalizers live in the MixerCache until the sound
// manager sets up another registry's mixers.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "data/TCorObjRef.h"
#include "sound/buses/AudioBus.h"

class TCorvantine;

namespace soundengine {

struct TSlotRelease;

struct EffectSetting {
  int id = 0;
  float value = 0.0f;
};

class AudioMixer {
 public:
  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;
  virtual ~AudioMixer();

  // The whole settings text of the node (no quote swap).
  virtual void WriteSettings(std::string& text, std::vector<TObjectKey>& keys) const;
  virtual void ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked,
                            TCorvantine* registry, TBusBuild build);
  virtual bool IsEffect() const { return false; }

  // Main thread: automation values from the game Value objects, then the
  // child mixers.
  void UpdateValues();
  // Main thread: applies automation and computes the effective values, then
  // for the child mixers.
  void UpdateParameters();

  AudioMixer* m_parent = nullptr;
  std::vector<AudioMixer*> m_children;  // owned
  std::string m_name;
  int m_objectId = 0;
  float m_volume = 0.0f;
  float m_pan = 0.0f;
  float m_pitch = 0.0f;
  float m_lowPass = 0.0f;
  float m_highPass = 0.0f;
  float m_effectiveGain = 1.0f;
  float m_effectivePitch = 0.0f;
  float m_effectiveLowPass = 0.0f;
  float m_effectiveHighPass = 0.0f;
  std::vector<AudioSend> m_sends;
  std::vector<AudioAutomation> m_automation;
  TCorObjRef m_equalizerObject;
  AudioMixer* m_equalizerEffect = nullptr;  // in the MixerCache
  EqualizerSettings m_equalizer;
};

class AudioEffect : public AudioMixer {
 public:
  AudioEffect();
  ~AudioEffect() override;
  void WriteSettings(std::string& text, std::vector<TObjectKey>& keys) const override;
  void ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked, TCorvantine* registry,
                    TBusBuild build) override;
  bool IsEffect() const override { return true; }

  // Loads type and parameters into the effect object, and into its slot
  // when it has one.
  void ApplySettings();
  // The OpenAL effect type of an effect kind (AL_EFFECT_NULL for unknown).
  static int AlEffectType(int kind);
  // The slot the effect is placed in, -1 for none (under the pool's lock).
  int Slot() const;

  unsigned m_effectId = 0;
  int m_effectKind = 0;
  std::vector<EffectSetting> m_settings;

 private:
  friend int AcquireEffectSlot(AudioEffect& effect);
  friend struct TSlotRelease;
  int m_slot = -1;
};

// The node of an AudioBusses object of type mixer or effect (owned by the
// caller), or null; its child mixers are the linked objects of type mixer.
AudioMixer* BuildAudioMixerTree(const TCorObjRef& busObject, TBusBuild build = TBusBuild::kPlay);
AudioMixer* CreateAudioMixer(const rapidjson::Value& value, const std::vector<TCorObjRef>& linked,
                             TCorvantine* registry, TBusBuild build = TBusBuild::kPlay);

// The cached mixer of that AudioBusses object. Built (and cached) only on
// the main thread; on any other thread a mixer not built yet gives null.
AudioMixer* GetMixerForObject(const TCorObjRef& busObject);
// Main thread: builds every send target and equalizer that the mixer's
// tree and the targets refer to, so the feeding threads find them cached.
void PrebuildMixerTargets(const AudioMixer* mixer);
// Deletes the cached mixers: for another game's registry (the sound
// manager's mixer set-up, once no player routes through them and the audio
// thread waits for its lock), tests and shutdown.
void ClearMixerCache();

// The pool's slot for the effect's object id, with one more user.
int AcquireEffectSlot(AudioEffect& effect);
// One user less for the mixer's object id.
void ReleaseEffectSlot(const AudioMixer& mixer);
// Main thread, once a frame: deletes slots idle for more than 2000 ms and
// clears the slot of every effect node of their object ids.
void ReleaseIdleEffectSlots();
// The same at once for every slot no player uses (another game's mixers:
// their object ids name other effects there).
void ReleaseUnusedEffectSlots();
// The use count of the object id's slot, -1 without one (tests).
int EffectSlotUseCount(int objectId);
// The slot id of the object id, 0 without one.
unsigned EffectSlotOf(int objectId);

}  // namespace soundengine
