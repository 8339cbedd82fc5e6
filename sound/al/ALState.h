// The layer's process-wide state: the four object tables (id = index + 1),
// the records they hold, the AL mutex and the master gain. Every entry point
// that touches a table holds the AL mutex for its whole run, and the mixer
// holds it for a whole block.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Mutex.h"
#include "sound/al/AL.h"
#include "sound/al/ALEffect.h"
#include "sound/al/EffectSlot.h"
#include "sound/al/SampleRing.h"

struct SwrContext;

constexpr int kMaxSends = kAlSendsPerSource;
constexpr int kMixerSampleRate = 48000;
// The most bytes one sample-rate conversion writes.
constexpr uint32_t kConversionScratchBytes = 262144;

// [SECTION] Records
struct AudioSend {
  float gain = 0.0f;
  float lastGain = 0.0f;  // where the mixer's last ramp ended
  int32_t slotId = 0;     // 0: no slot
};

struct AudioSource {
  ~AudioSource();

  SampleRing ring;
  // The format, fixed by the first buffer with data: 0 channels until then.
  int32_t channels = 0;
  int32_t bytesPerSample = 0;
  int32_t sourceFrequency = 0;
  SwrContext* converter = nullptr;  // null when the data is stored as it is
  int32_t bytesPerBuffer = 0;  // converted size of one queued buffer
  int32_t byteOffset = 0;  // converted bytes consumed, modulo bytes per buffer

  float gain = 0.0f;
  float currentGain = 0.0f;  // where the mixer's last ramp ended
  float pan = 0.0f;
  bool playing = false;
  bool starting = false;  // the next block ramps up from 0
  bool stopping = false;  // the next block ramps down to 0
  bool deleted = false;   // destroyed at the end of the next block
  std::vector<int32_t> queue;  // table indexes, oldest first
  AudioSend sends[kMaxSends];
};

// The caller's memory: alBufferData does not copy it.
struct AudioBuffer {
  const void* data = nullptr;
  int32_t size = 0;
  int32_t channels = 0;
  int32_t frequency = 0;
  int32_t bytesPerSample = 0;
};

// [SECTION] Tables
template <class T>
class TObjectTable {
 public:
  // Stores the object in the first empty entry, or a new one at the end.
  ALuint Add(std::unique_ptr<T> object) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (!m_entries[i]) {
        m_entries[i] = std::move(object);
        return static_cast<ALuint>(i + 1);
      }
    }
    m_entries.push_back(std::move(object));
    return static_cast<ALuint>(m_entries.size());
  }
  // Null for 0, an id outside the table and an empty entry.
  T* Find(ALuint id) const { return id >= 1 && id <= m_entries.size() ? m_entries[id - 1].get() : nullptr; }
  void Remove(ALuint id) {
    if (id >= 1 && id <= m_entries.size()) m_entries[id - 1].reset();
  }
  size_t Size() const { return m_entries.size(); }
  T* At(size_t index) const { return m_entries[index].get(); }
  void RemoveAt(size_t index) { m_entries[index].reset(); }

 private:
  std::vector<std::unique_ptr<T>> m_entries;
};

// The generation and deletion entry points: generation fills the id array from
// its last element to its first, each element taking the first empty entry;
// deletion walks its array from the last id to the first.
template <class T, class Make>
void GenerateObjects(TObjectTable<T>& table, ALsizei n, ALuint* ids, Make make);
template <class T>
void DeleteObjects(TObjectTable<T>& table, ALsizei n, const ALuint* ids);

struct TAlState {
  TMutex mutex;
  TObjectTable<AudioSource> sources;
  TObjectTable<AudioBuffer> buffers;
  TObjectTable<ALeffect> effects;
  TObjectTable<EffectSlot> slots;
  // Receives every sample-rate conversion.
  alignas(16) uint8_t scratch[kConversionScratchBytes];
};

// Made on first use and never destroyed: SDL's audio thread may still run a
// block while the process exits.
TAlState& AlState();

// Read by the mixer without the AL mutex.
extern std::atomic<float> g_masterGain;

// Holds the AL mutex for a scope and counts it for the calling thread, so
// alcDestroyContext can tell that it was called from under the lock.
class TAlLock {
 public:
  TAlLock();
  ~TAlLock();
  TAlLock(const TAlLock&) = delete;
  TAlLock& operator=(const TAlLock&) = delete;

  static bool HeldByThisThread();
};

template <class T, class Make>
void GenerateObjects(TObjectTable<T>& table, ALsizei n, ALuint* ids, Make make) {
  if (n <= 0 || ids == nullptr) return;
  TAlLock lock;
  for (ALsizei i = n - 1; i >= 0; --i) ids[i] = table.Add(make());
}

template <class T>
void DeleteObjects(TObjectTable<T>& table, ALsizei n, const ALuint* ids) {
  if (n <= 0 || ids == nullptr) return;
  TAlLock lock;
  for (ALsizei i = n - 1; i >= 0; --i) table.Remove(ids[i]);
}
