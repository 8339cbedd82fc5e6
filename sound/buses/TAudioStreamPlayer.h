// A stream player plays one bus graph through one source of the OpenAL
// layer: it owns the root bus, renders it block by block (1024 stereo
// frames at 44100 Hz, 32-bit float) into two buffers queued in turn, and on
// every feed step applies its volume, fade, pan and the sends of its output
// mixer. The players of audio buses live in two lists with one lock each.
#pragma once

#include <vector>

#include "base/Mutex.h"
#include "data/TCorObjRef.h"

namespace soundengine {

class AudioBus;
class AudioMixer;

// Fade curves, by the numbers that scripts and the sound manager pass.
constexpr int kFadeLinear = 0;
constexpr int kFadeSquareRoot = 1;
constexpr int kFadeSixthPower = 2;
constexpr int kFadeSquare = 3;

enum class TPlayerState : int { kStopped = 0, kPaused = 1, kPlaying = 2 };

class TAudioStreamPlayer {
 public:
  // Takes ownership of the root bus; makes two buffers and one source.
  explicit TAudioStreamPlayer(AudioBus* root);
  ~TAudioStreamPlayer();
  TAudioStreamPlayer(const TAudioStreamPlayer&) = delete;
  TAudioStreamPlayer& operator=(const TAudioStreamPlayer&) = delete;

  // One feed step; false when the player has finished and can be retired.
  bool Update();
  // Starts or resumes; false when the graph gave no data at all.
  bool Play();
  bool FillBuffer(unsigned buffer);
  void Pause();
  void Resume();
  void Stop();
  void FadeIn(int durationMs, int curve);
  void FadeOut(int durationMs, int curve);
  void SetVolume(float volume);
  void SetPan(float pan);
  void SetLooping(bool looping);
  bool IsLooping() const;
  bool IsPlaying() const;
  bool IsFinished() const;
  void Seek(int ms);
  int GetDuration() const;
  int GetPosition() const;
  bool ContainsGenerator() const;
  float QueryFloat() const { return 0.0f; }
  // The next Update attaches the new mixer's routing; on the main thread the
  // mixer's send targets and equalizer are built first.
  void SetOutputMixer(AudioMixer* mixer);
  void DrainQueue();

  AudioBus* Root() const { return m_root; }
  AudioMixer* OutputMixer() const { return m_outputMixer; }
  unsigned Source() const { return m_source; }
  bool IsFadingOut() const { return m_fadingOut && m_fadeDuration != -1; }

  TPlayerState m_state = TPlayerState::kPlaying;
  float m_panOffset = 0.0f;
  float m_volume = 1.0f;
  bool m_mono = false;
  bool m_ended = false;
  bool m_busPlayer = false;
  TCorObjRef m_busObject;
  bool m_held = false;

 private:
  void BuildRouting();
  void ReleaseRouting();
  bool AttachSend(int index, const TCorObjRef& target);
  void DetachSend(int index);
  bool MonoUpload() const;

  bool m_routingBuilt = false;
  bool m_fadingOut = false;
  int m_fadeCurve = kFadeLinear;
  int64_t m_fadeStart = -1;
  int m_fadeDuration = -1;
  AudioMixer* m_outputMixer = nullptr;
  AudioBus* m_root;
  unsigned m_source = 0;
  unsigned m_buffers[2] = {0, 0};
  std::vector<TCorObjRef> m_attachedSends;  // by send index
  std::vector<bool> m_sendAcquired;          // the send holds a user of its slot
};

// A list of bus players with its lock; the list owns the players. Take the
// active list's lock before the finished list's.
struct TBusPlayerList {
  TMutex mutex;
  std::vector<TAudioStreamPlayer*> players;
};

TBusPlayerList& ActiveBusPlayers();
TBusPlayerList& FinishedBusPlayers();

}  // namespace soundengine
