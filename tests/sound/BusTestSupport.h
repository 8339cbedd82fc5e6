// Shared helpers of the bus-graph tests: a game registry with AudioBusses
// and Values objects, a data source that delivers a counted ramp, and the
// render blocks' bookkeeping.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/WString.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"
#include "sound/buses/BusSettings.h"
#include "sound/sources/AudioDataSource.h"
#include "support/ScopedClock.h"

namespace bus_test {

namespace F = SchemaId;
namespace T = SchemaTable;

// An AudioBusses object of the type with that stored text.
inline TCorObjRef NewBus(TCorvantineGame& game, int type, const std::string& settings = "",
                         const char* name = "bus") {
  TCorObjRef bus = game.CreateObject(T::AudioBusses, TCorObjRef(), -1, false);
  bus.SetName(TUtf8Buffer(name));
  bus.SetInt(F::AudioBusType, type);
  bus.SetStringBuffer(F::AudioBusSettings, TUtf8Buffer(settings.c_str()));
  return bus;
}

inline TCorObjRef NewValue(TCorvantineGame& game, float value, int minimum = 0, int maximum = 1) {
  TCorObjRef v = game.CreateObject(T::Values, TCorObjRef(), -1, false);
  // The int first: the value object keeps its float in step with it.
  v.SetInt(F::ValueInt, static_cast<int>(value));
  v.SetFloat(F::ValueFloat, value);
  v.SetInt(F::ValueRandomMin, minimum);
  v.SetInt(F::ValueRandomMax, maximum);
  return v;
}

inline std::string Stored(const TCorObjRef& bus) { return bus.GetStr(F::AudioBusSettings).CStr(); }

// Reads one stored node text with the given linked objects.
template <class Node>
std::unique_ptr<Node> Read(const std::string& stored, const std::vector<TCorObjRef>& linked = {},
                           TCorvantine* registry = nullptr,
                           soundengine::TBusBuild build = soundengine::TBusBuild::kSettingsOnly) {
  rapidjson::Document document;
  EXPECT_TRUE(soundengine::settings::ParseStoredSettings(stored, document)) << stored;
  auto node = std::make_unique<Node>();
  if (document.IsArray() && !document.Empty()) node->ReadSettings(document[0], linked, registry, build);
  return node;
}

// A mono or stereo source of `frames` frames whose sample n of channel c is
// (n + 1) x (c ? -1 : 1), clamped to 16 bits; counts what is read.
class TRampSource : public soundengine::AudioDataSource {
 public:
  TRampSource(int channels, int rate, int frames) : m_frames(frames) {
    m_channels = channels;
    m_sampleRate = rate;
    m_bytesPerSample = 2;
  }
  bool Open(const uint8_t*, int64_t) override { return true; }
  int Seek(int ms) override {
    m_frame = static_cast<int>(static_cast<int64_t>(ms) * m_sampleRate / 1000);
    ++seeks;
    return 0;
  }
  int GetPosition() override { return static_cast<int>(int64_t{m_frame} * 1000 / m_sampleRate); }
  int GetDuration() override { return static_cast<int>(int64_t{m_frames} * 1000 / m_sampleRate); }
  int Read(void* buffer, int bytes) override {
    auto* out = static_cast<int16_t*>(buffer);
    const int frames = std::min(bytes / 2 / m_channels, m_frames - m_frame);
    for (int f = 0; f < frames; ++f, ++m_frame) {
      for (int c = 0; c < m_channels; ++c) {
        const int v = std::min(m_frame + 1, 32767) * (c ? -1 : 1);
        *out++ = static_cast<int16_t>(v);
      }
    }
    framesRead += frames;
    reads.push_back(frames);
    return frames * m_channels * 2;
  }
  std::string Describe() override { return "ramp"; }

  int framesRead = 0;
  int seeks = 0;
  std::vector<int> reads;

 private:
  int m_frames;
  int m_frame = 0;
};

// A sound bus playing a ramp source (owned by the bus).
inline std::unique_ptr<soundengine::AudioSourceBus> RampBus(int channels, int rate, int frames,
                                                            TRampSource** source = nullptr) {
  auto bus = std::make_unique<soundengine::AudioSourceBus>();
  auto* ramp = new TRampSource(channels, rate, frames);
  bus->Adopt("ramp", nullptr, ramp);
  if (source) *source = ramp;
  return bus;
}

// A constant source: every sample is `value` (in 16-bit units).
class TConstantSource : public TRampSource {
 public:
  TConstantSource(int channels, int frames, int16_t value) : TRampSource(channels, 44100, frames), m_value(value) {}
  int Read(void* buffer, int bytes) override {
    const int got = TRampSource::Read(buffer, bytes);
    auto* out = static_cast<int16_t*>(buffer);
    for (int i = 0; i < got / 2; ++i) out[i] = m_value;
    return got;
  }

 private:
  int16_t m_value;
};

inline std::unique_ptr<soundengine::AudioSourceBus> ConstantBus(int channels, int frames, int16_t value) {
  auto bus = std::make_unique<soundengine::AudioSourceBus>();
  bus->Adopt("constant", nullptr, new TConstantSource(channels, frames, value));
  return bus;
}

// The test's clock for fades and idle effect slots, from 0 ms.
class TTestClock : public TScopedClock {
 public:
  TTestClock() : TScopedClock(0) {}
};

}  // namespace bus_test
