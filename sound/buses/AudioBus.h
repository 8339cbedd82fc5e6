// The audio bus graph: every AudioBusses game object is one node, either a
// bus that produces sound (sound, generator, and the containers mix, random,
// switch and sync) or a node of the mixer graph (AudioMixer, AudioEffect in
// AudioMixer.h) through which buses are heard. Buses render interleaved
// stereo floats at 44100 Hz in blocks; values that come from game Value
// objects are copied in by UpdateValues on the main thread.
//
// [SECTION] Units and records
// [SECTION] AudioBus
// [SECTION] Source buses
// [SECTION] Container buses
// [SECTION] Building trees
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "data/TCorObjRef.h"
#include "data/hooks/ScriptRef.h"
#include "render/ParticleCurve.h"
#include "sound/al/Biquad.h"

class TCorvantine;
class TMemoryFile;

namespace soundengine {

class AudioDataSource;
class AudioMixer;

// [SECTION] Units and records

// AudioBusType codes of the game data.
enum AudioBusType : int {
  kBusMix = 0,
  kBusMixer = 1,
  kBusRandom = 2,
  kBusSound = 3,
  kBusSync = 4,
  kBusSwitch = 5,
  kBusEffect = 6,
  kBusGen = 7,
};

constexpr int kBusSampleRate = 44100;
constexpr int kBusBlockFloats = 2048;  // a container's own block, one stream block
constexpr double kSemitoneRatio = 1.059460309435929;
constexpr float kSemitoneRatioF = 1.0594603f;
constexpr float kSampleScale = 0.00003051851f;  // 1 / 32767

// How a tree is built: to play it, or only to read and write its settings
// (the game-data upgrade), which loads no sound and makes no generator or
// effect.
enum class TBusBuild { kPlay, kSettingsOnly };

// The four-band equalizer, in the order the settings carry it.
struct EqualizerSettings {
  float mid1Gain = 1.0f;
  float mid1Centre = 500.0f;
  float mid1Width = 200.0f;
  float mid2Gain = 1.0f;
  float mid2Centre = 3000.0f;
  float mid2Width = 200.0f;
  float lowGain = 1.0f;
  float lowCutoff = 200.0f;
  float highGain = 1.0f;
  float highCutoff = 6000.0f;
};

// Maps a game value onto a node parameter. Modes: 0 curve, 1 dB to linear,
// 2 unchanged, 3 square root, 4 x 0.01, 5 x 100.
struct AudioAutomation {
  float value = 0.0f;
  int mode = 2;
  TCorObjRef valueObject;
  int targetIndex = -1;  // -1 the node itself, else a child index or a track tag
  int targetParameter = 0;
  TParticleCurve curve;

  // The current value through the mode.
  float Mapped() const;
};

struct AudioSend {
  TCorObjRef target;  // an AudioBusses object of an effect (or mixer)
  float sendLevel = 1.0f;
  float scale = 1.0f;
};

struct BlendZone {
  int childIndex = 0;
  float start = 0.0f;
  float length = 0.0f;
  bool fadeIn = false;
  bool fadeOut = false;
  float fadeInFraction = 0.0f;
  float fadeOutFraction = 0.0f;
};

struct BlendTrack {
  float value = 0.0f;
  float minimum = 0.0f;
  float maximum = 1.0f;
  TCorObjRef valueObject;
  std::vector<BlendZone> zones;
};

struct SyncTrack {
  double position = 0.0;  // on the timeline, seconds
  double length = 0.0;
  double offset = 0.0;  // inside the child
  int tag = 0;
  int childIndex = 0;
};

// Kinds: 1 jump to the target marker, 2 back to the start, 3 tempo and metre,
// 4 jump in step with the music.
struct SyncMarker {
  int kind = 0;
  double position = 0.0;
  double length = 0.0;
  std::string name;
  int bi = 0;  // kept and written back
  int id = 0;
  int target = 0;
  int tempo = 0;  // beats per minute
  int beat = 0;   // kind 3: beats per bar; kind 4: the sync mode
  int bar = 0;    // kind 3: the note value of a beat
  TCorObjRef valueObject;
  int op = 0;  // 0 =, 1 !=, 2 <=, 3 <, 4 >=, 5 >
  int compareValue = 0;
  int currentValue = 0;

  bool ConditionHolds() const;
};

// [SECTION] AudioBus

class AudioBus {
 public:
  explicit AudioBus(AudioBusType type) : m_type(type) {}
  AudioBus(const AudioBus&) = delete;
  AudioBus& operator=(const AudioBus&) = delete;
  virtual ~AudioBus() = default;

  // Renders up to n floats (2 per stereo frame) into out: source buses write
  // over it, containers add into it. Fewer than n means the bus has ended.
  virtual int Render(float* out, int n) = 0;
  // Main thread: copies the values of the game Value objects into the tree.
  virtual void UpdateValues() = 0;
  // Adds the node's members to an empty JSON object; references become "sx"
  // indexes into keys.
  virtual void WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys,
                             rapidjson::Document::AllocatorType& allocator) const;
  // Reads the node's members once, on a new node.
  virtual void ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked,
                            TCorvantine* registry, TBusBuild build);
  // A fresh playing copy of the subtree.
  virtual AudioBus* Clone() const { return nullptr; }
  virtual void Seek(double seconds) { (void)seconds; }
  virtual std::string GetSourceInfo() const { return std::string(); }
  virtual bool ContainsGenerator() const;

  AudioBusType Type() const { return m_type; }
  // Effective filters, pitch ratio, gain and equalizer from the bus's own
  // values and its output mixer (a root) or parent.
  void ResolveParameters();

  EqualizerSettings m_equalizer;
  std::vector<std::unique_ptr<AudioBus>> m_children;  // null: an empty slot
  float m_pitch = 0.0f;     // semitones
  float m_volume = 0.0f;    // dB
  float m_pan = 0.0f;       // -1 .. 1
  float m_lowPass = 0.0f;   // 0 .. 100
  float m_highPass = 0.0f;  // 0 .. 100
  int m_loops = 0;          // 0: without limit
  bool m_looping = false;
  int m_objectId = 0;
  std::string m_name;
  float m_effectiveHighPass = 0.0f;
  float m_effectiveLowPass = 0.0f;
  float m_pitchRatio = 1.0f;
  float m_gain = 1.0f;
  float m_previousGain = 0.0f;
  int m_loopCounter = 0;
  AudioBus* m_parent = nullptr;
  AudioMixer* m_outputMixer = nullptr;  // roots only, set by the stream player
  int m_sampleRate = 1;
  int m_resamplePosition = 0;  // 12-bit fraction

 protected:
  void ReadSharedSettings(const rapidjson::Value& object);
  void WriteSharedSettings(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;
  // The shared fields and the cloned children into a new bus.
  void CopySharedTo(AudioBus& copy) const;

 private:
  AudioBusType m_type;
};

// [SECTION] Source buses

// The part of the sound and generator buses that reads input frames,
// resamples them for rate and pitch and runs the shelving filters and the
// equalizer.
class SourceBus : public AudioBus {
 public:
  using AudioBus::AudioBus;
  int Render(float* out, int n) override;
  void UpdateValues() override {}

 protected:
  virtual bool HasInput() const = 0;
  // Channels of the frames ReadInput delivers: 1 or 2.
  virtual int InputChannels() const = 0;
  // Reads count float samples (whole frames); the samples read.
  virtual int ReadInput(float* dst, int count) = 0;
  virtual bool MonoOutput() const { return false; }

 private:
  void FilterChannel(int channel, const float* in, float* spare, float* other, int count, const float*& result);

  // Two per stage (left, right): low-pass shelf, high-pass shelf, equalizer
  // low, mid 1, mid 2, high.
  BiquadFilter m_filters[6][2] = {};
  bool m_firstRead = true;
  int m_carriedFrames = 0;  // 1 or 2 after the first pass
  float m_carried[4] = {};
  int m_skipFrames = 0;  // input frames the next pass passes over
};

// Plays one sound file from the SoundFileCache.
class AudioSourceBus : public SourceBus {
 public:
  AudioSourceBus() : SourceBus(kBusSound) {}
  ~AudioSourceBus() override;
  void WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys,
                     rapidjson::Document::AllocatorType& allocator) const override;
  void ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked, TCorvantine* registry,
                    TBusBuild build) override;
  AudioBus* Clone() const override;
  void Seek(double seconds) override;
  std::string GetSourceInfo() const override;

  // Raw 16-bit sample data with looping: the bytes read.
  int ReadRaw(uint8_t* dst, int bytes);
  // 16-bit samples as floats with looping; the rest up to count is set to 0.
  int ReadFloat(float* dst, int count);
  // Stores the path and takes the file from the SoundFileCache and a data
  // source over it.
  void SetSource(const std::string& path);
  // The sound manager hands over a file it acquired and a source over it.
  void Adopt(const std::string& path, TMemoryFile* file, AudioDataSource* source);

  const std::string& Path() const { return m_path; }
  AudioDataSource* DataSource() const { return m_source; }
  bool m_monoOutput = false;  // a one-channel sound item renders one float a frame

 protected:
  void WarnIfEndedShort(int got);
  bool HasInput() const override { return m_source != nullptr; }
  int InputChannels() const override;
  int ReadInput(float* dst, int count) override { return ReadFloat(dst, count); }
  bool MonoOutput() const override;

 private:
  AudioDataSource* m_source = nullptr;  // owned
  TMemoryFile* m_file = nullptr;        // a reference into the SoundFileCache
  std::string m_path;
};

// The exchange array a generator fills: the script runtime's float array
// layout (element type, reference count, length, then the floats).
struct TScriptFloatArray {
  const void* elementType = nullptr;
  int64_t referenceCount = 1;
  int64_t length = 2050;
  float elements[2050] = {};
};

// Samples from a generator object of the script language (stereo).
class GeneratorBus : public SourceBus {
 public:
  GeneratorBus();
  ~GeneratorBus() override;
  void WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys,
                     rapidjson::Document::AllocatorType& allocator) const override;
  void ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked, TCorvantine* registry,
                    TBusBuild build) override;
  AudioBus* Clone() const override;
  bool ContainsGenerator() const override { return true; }

  // Asks the generator for count samples; always count.
  int ReadRaw(float* dst, int count);
  const std::string& ClassName() const { return m_className; }
  const TScriptRef& Generator() const { return m_generator; }

 protected:
  bool HasInput() const override { return static_cast<bool>(m_generator); }
  int InputChannels() const override { return 2; }
  int ReadInput(float* dst, int count) override { return ReadRaw(dst, count); }

 private:
  void CreateGenerator();

  TScriptRef m_generator;
  std::unique_ptr<TScriptFloatArray> m_array;
  std::string m_className;
};

// [SECTION] Container buses

// Mixes every child, cross-faded by blend tracks and driven by automation.
class MixBus : public AudioBus {
 public:
  MixBus() : AudioBus(kBusMix) {}
  int Render(float* out, int n) override;
  void UpdateValues() override;
  void WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys,
                     rapidjson::Document::AllocatorType& allocator) const override;
  void ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked, TCorvantine* registry,
                    TBusBuild build) override;
  AudioBus* Clone() const override;

  std::vector<AudioAutomation> m_automation;
  std::vector<BlendTrack> m_blendTracks;

 private:
  float m_block[kBusBlockFloats] = {};
};

// Plays clones of children picked at random or in order, once or on and on.
class RandomBus : public AudioBus {
 public:
  RandomBus() : AudioBus(kBusRandom) {}
  int Render(float* out, int n) override;
  void UpdateValues() override;
  void WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys,
                     rapidjson::Document::AllocatorType& allocator) const override;
  void ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked, TCorvantine* registry,
                    TBusBuild build) override;
  AudioBus* Clone() const override;
  void PickNext();

  bool m_random = true;
  bool m_continuous = false;
  bool m_startPending = true;
  int m_continuationKind = 1;  // 1 wait after an end, 2 next at an end, 3 every delay
  double m_continuationDelay = 1.0;
  double m_firstDelay = 1.0;
  int m_noRepeatCount = 0;
  double m_pitchRange = 0.0;
  double m_volumeRange = 0.0;
  double m_elapsed = 0.0;
  std::vector<std::unique_ptr<AudioBus>> m_instances;

 private:
  float m_block[kBusBlockFloats] = {};
};

// Plays the child a game value chooses (value k: child k - 1, 0 none).
class SwitchBus : public AudioBus {
 public:
  SwitchBus() : AudioBus(kBusSwitch) {}
  int Render(float* out, int n) override;
  void UpdateValues() override;
  void WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys,
                     rapidjson::Document::AllocatorType& allocator) const override;
  void ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked, TCorvantine* registry,
                    TBusBuild build) override;
  AudioBus* Clone() const override;
  void Seek(double seconds) override;
  void SelectChild();

  bool m_continue = false;
  bool m_crossFade = false;
  int m_crossFadeLength = 0;  // ms
  bool m_switchDue = true;
  bool m_seekPending = false;
  int m_currentIndex = -1;
  double m_fadeStart = 0.0;
  double m_position = 0.0;
  float m_value = 0.0f;
  TCorObjRef m_valueObject;
  bool m_fading = false;
  std::unique_ptr<AudioBus> m_current;
  std::unique_ptr<AudioBus> m_next;

 private:
  std::unique_ptr<AudioBus> CloneChild(int index);
  // Renders instance into the own block until n floats are gathered; the
  // floats gathered.
  int Gather(std::unique_ptr<AudioBus>& instance, int n);

  float m_block[kBusBlockFloats] = {};
};

// Plays children on a timeline and jumps at markers.
class SyncBus : public AudioBus {
 public:
  SyncBus() : AudioBus(kBusSync) {}
  int Render(float* out, int n) override;
  void UpdateValues() override;
  void WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys,
                     rapidjson::Document::AllocatorType& allocator) const override;
  void ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked, TCorvantine* registry,
                    TBusBuild build) override;
  AudioBus* Clone() const override;
  void Seek(double seconds) override;

  struct Instance {
    bool resync = false;
    int tag = 0;
    int trackIndex = 0;
    std::unique_ptr<AudioBus> bus;
  };

  std::vector<AudioAutomation> m_automation;
  std::vector<SyncTrack> m_tracks;
  std::vector<SyncMarker> m_markers;
  std::vector<Instance> m_instances;
  double m_nextEvent = -1.0;
  double m_jumpTarget = -1.0;
  double m_position = 0.0;

 private:
  void StartTrack(size_t trackIndex, double seekTo);
  bool EverythingBehind(double p) const;
  // The next event and jump target of a kind-4 marker; false when none.
  bool MusicalJump(const SyncMarker& marker, double p, double span, double& event, double& target) const;

  float m_block[kBusBlockFloats] = {};
};

// [SECTION] Building trees

// The tree of one AudioBusses object (owned by the caller), or null. An
// empty settings text first gets its type's template.
AudioBus* BuildAudioBusTree(const TCorObjRef& busObject, TBusBuild build = TBusBuild::kPlay);
// One bus from one JSON element, or null when its "type" names no bus.
AudioBus* CreateAudioBus(const rapidjson::Value& value, const std::vector<TCorObjRef>& linked, TCorvantine* registry,
                         TBusBuild build = TBusBuild::kPlay);
// The stored settings text of one bus (not of its children): compact JSON
// with "'" as "`" and the double quote as "'".
std::string BusToSettingsText(const AudioBus& bus, std::vector<TObjectKey>& keys);

// The linear gain of a level in dB.
float DecibelsToGain(float db);

}  // namespace soundengine
