// The sound manager: loads sound files into sound items that play through
// stream players, fades them, routes each onto the mixer its owner or kind
// names, drives the five volumes through the game's volume mixers, starts
// and synchronises the players of audio-bus objects, and runs the audio
// thread "Cor Audio Thread" that keeps every stream player fed.
//
// Threads: the main thread calls every operation; the audio thread feeds the
// players every 2 ms; the movies' audio threads ask only whether sound is
// muted (signal 4097).
// Lock order (nothing takes a lock to the left of one it holds):
//   ManagerMutex -> ActiveBusPlayers().mutex -> FinishedBusPlayers().mutex
//   -> the bus graph's leaf locks (sound-file cache, effect-slot pool, mixer
//   cache, random-pick history) -> the AL mutex -> a source's ring mutex.
// The shared device's own lock (sound/manager/AudioDevice.h) is taken under
// ManagerMutex at most, with no list or leaf lock held.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/manager/TSoundBase.h"

struct SDL_Thread;

namespace soundengine {
class AudioMixer;
class TAudioStreamPlayer;
struct TBusPlayerList;
}  // namespace soundengine

// Whether the manager feeds its players on its own audio thread, or leaves
// that to its caller, who runs AudioThreadPass (tests).
enum class TAudioThreadMode { Started, Manual };

class TSoundFFMPEG : public TSoundBase {
 public:
  // In Started mode starts the audio thread, which opens the shared audio
  // device before its first pass: the device's attempts (a device that does
  // not open takes three, 200 ms apart) hold up nothing else. Sounds played
  // meanwhile start when the device does; the global volume applies once it
  // is open. In Manual mode (or when the thread cannot start) the device
  // opens here.
  explicit TSoundFFMPEG(TAudioThreadMode mode = TAudioThreadMode::Started);
  // Joins the audio thread, deletes every bus player, item and mixer. The
  // device stays open (CloseOpenAL).
  ~TSoundFFMPEG() override;

  // The sound id, -1 when the file is missing or no decoder takes it.
  int32_t LoadAndPlaySound(const WString& file, const TCorObjRef& owner, int32_t volumeDb, int32_t balance,
                           TSoundPlayFlags flags, int32_t fadeInMs, int32_t kind, int32_t startOffsetMs) override;
  // Also holds the bus players silent while muted.
  void SetMuted(bool muted) override;
  bool SetSoundProperties(TSoundItem* item, int32_t volumeDb, int32_t balance, bool loop, int32_t seekMs) override;

  // Fades every item of the id to targetDb over durationMs; a fade that ends
  // at a factor of 0.0001 or less (silence) deletes the item. With normalize
  // the item's volume becomes the louder of the two levels and the fade
  // factor runs towards the other.
  void FadeSound(int32_t id, int32_t durationMs, int32_t targetDb, bool normalize) override;
  // Fades every sound but music and those already fading.
  void FadeAllSounds(int32_t durationMs, int32_t targetPercent) override;
  // The frame step: deletes ended items, drives the volume mixers, the
  // mixer values and every fade.
  void Update() override;
  // The global volume (0..100; anything else re-applies the last one)
  // becomes the listener gain; the other four act through the mixers.
  void ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global) override;
  // Waits for the device's open when the audio thread has not finished it.
  bool IsAudioAvailable() override;

  // Stops every sound and builds the mixer trees of the game's
  // GameAudioMixLinks; null: no game, no mixers. Bus players move onto the
  // new mixer of their output bus. The mixers cached for sends and
  // equalizers, and the effect slots no player uses, are the old registry's
  // and go.
  void SetupAudioMixer(TCorvantine* registry) override;
  // Moves every sound whose mixer changed onto its new mixer.
  void RerouteSounds() override;
  // The mixer a sound of that owner and kind plays into: a character's
  // CharacterAudioBus (or the default speech bus), an audio-bus owner
  // itself, the kind's default bus for no owner; else the kind's volume
  // mixer. Null before SetupAudioMixer. Main thread: it reads the game's
  // links.
  soundengine::AudioMixer* ChooseOutputMixer(const TCorObjRef& owner, int32_t kind);
  bool GetOutputMixerLevels(const TCorObjRef& owner, int32_t kind, TMixerLevels& levels) override;
  std::string GetSoundMixerName(int32_t id) override;

  // Starts a player for an audio-bus object unless one plays it (a player
  // fading out does not count).
  void PlayAudioBus(const TCorObjRef& bus, int32_t fadeCurve, int32_t fadeInMs) override;
  void StopAudioBus(const TCorObjRef& bus, int32_t fadeCurve, int32_t fadeOutMs) override;
  // The playing audio-bus objects become the list: others fade out and the
  // missing ones fade in, over 400 ms each; an entry listed twice plays twice.
  void SyncAudioBusses(const std::vector<TCorObjRef>& buses) override;
  // Main thread, once a frame: idle effect slots, the graphs' game values,
  // and the deletion of finished bus players.
  void UpdateAudioBusses() override;
  void RetireFinishedBusPlayers() override;

  // One pass of the audio thread without its sleep: feeds every item's
  // player, then every bus player without a generator, retiring those that
  // ended. A Manual manager's owner calls it.
  void AudioThreadPass();

  // For tests and the developer tools.
  const std::vector<std::unique_ptr<soundengine::AudioMixer>>& Mixers() const { return m_mixers; }
  soundengine::AudioMixer* MusicMixer() const { return m_musicMixer; }
  soundengine::AudioMixer* SoundMixer() const { return m_soundMixer; }
  soundengine::AudioMixer* SpeechMixer() const { return m_speechMixer; }
  soundengine::AudioMixer* MovieMixer() const { return m_movieMixer; }
  float GlobalLevel() const { return m_globalLevel; }

 private:
  // What the audio thread reads; running is written by the main thread.
  struct TThreadParameter {
    TSoundFFMPEG* manager = nullptr;
    TMutex* managerMutex = nullptr;
    std::atomic<bool> running{true};
  };

  static int AudioThreadMain(void* parameter);
  // After the shared device's open: the global volume last applied while
  // not muted becomes the listener gain, and ApplyVolumes sets it from now
  // on.
  void DeviceOpened();
  static void DeleteBusPlayers(soundengine::TBusPlayerList& list);
  // The root, or the first node depth-first, of the mixer trees that is the
  // AudioBusses object; null for another object.
  soundengine::AudioMixer* FindMixerOfObject(const TCorObjRef& target) const;
  // A bus player for the object fading in, on the mixer of its output bus;
  // null when the object gives no bus graph.
  soundengine::TAudioStreamPlayer* MakeBusPlayer(const TCorObjRef& bus, int32_t fadeCurve, int32_t fadeInMs);

  float m_globalLevel = 100.0f;    // percent, as last applied
  float m_listenerLevel = 100.0f;  // the listener's gain in percent, or its gain at the device's open
  bool m_deviceOpened = false;     // the device's open has run (ManagerMutex)
  std::unique_ptr<TThreadParameter> m_threadParameter;
  SDL_Thread* m_audioThread = nullptr;
  std::vector<int32_t> m_retireList;  // ids of the items that ended; the next Update deletes them
  TCorvantine* m_game = nullptr;
  std::vector<std::unique_ptr<soundengine::AudioMixer>> m_mixers;  // the roots of the game's mixer trees
  soundengine::AudioMixer* m_musicMixer = nullptr;                 // "eMusicVolume"
  soundengine::AudioMixer* m_soundMixer = nullptr;                 // "eSoundVolume"
  soundengine::AudioMixer* m_speechMixer = nullptr;                // "eSpeechVolume"
  soundengine::AudioMixer* m_movieMixer = nullptr;                 // "eMovieVolume"
};
