// Test fixture of the OpenAL layer: no SDL device, blocks rendered by calling
// the mixer directly, and every object deleted (and deleted sources reaped by
// one block) after each test, so each test starts on empty tables.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sound/al/AL.h"
#include "sound/al/ALState.h"
#include "sound/al/Device.h"
#include "sound/al/Mixer.h"

// One rendered block: 256 interleaved stereo frames.
struct TBlock {
  float samples[512];
  float Left(int frame) const { return samples[2 * frame]; }
  float Right(int frame) const { return samples[2 * frame + 1]; }
};

inline TBlock RenderBlock() {
  TBlock block;
  MixerAudioCallback(nullptr, reinterpret_cast<uint8_t*>(block.samples), 2048);
  return block;
}

inline void RenderBlocks(int count) {
  for (int i = 0; i < count; ++i) RenderBlock();
}

inline void DeleteEveryObject() {
  TAlState& state = AlState();
  std::vector<ALuint> ids;
  for (size_t i = 0; i < state.sources.Size(); ++i) {
    if (state.sources.At(i)) ids.push_back(static_cast<ALuint>(i + 1));
  }
  alDeleteSources(static_cast<ALsizei>(ids.size()), ids.data());
  RenderBlock();
  auto collect = [](const auto& table) {
    std::vector<ALuint> live;
    for (size_t i = 0; i < table.Size(); ++i) {
      if (table.At(i)) live.push_back(static_cast<ALuint>(i + 1));
    }
    return live;
  };
  ids = collect(state.buffers);
  alDeleteBuffers(static_cast<ALsizei>(ids.size()), ids.data());
  ids = collect(state.effects);
  alDeleteEffects(static_cast<ALsizei>(ids.size()), ids.data());
  ids = collect(state.slots);
  alDeleteAuxiliaryEffectSlots(static_cast<ALsizei>(ids.size()), ids.data());
}

class TOpenALTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAudioOutput(TAudioOutput::kNoDevice);
    alListenerf(AL_GAIN, 1.0f);
  }
  void TearDown() override {
    DeleteEveryObject();
    alListenerf(AL_GAIN, 1.0f);
    // Tables were emptied, not shrunk: every entry must be free again.
    for (size_t i = 0; i < AlState().sources.Size(); ++i) EXPECT_EQ(AlState().sources.At(i), nullptr);
  }

  // A buffer holding `data` (which must outlive the queueing).
  ALuint MakeBuffer(ALenum format, const void* data, int bytes, int frequency) {
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, format, data, bytes, frequency);
    return id;
  }

  ALuint MakeSource(float gain) {
    ALuint id = 0;
    alGenSources(1, &id);
    alSourcef(id, AL_GAIN, gain);
    return id;
  }

  static AudioSource& Source(ALuint id) { return *AlState().sources.Find(id); }

  static ALint SourceInt(ALuint id, ALenum param) {
    ALint value = -12345;
    alGetSourcei(id, param, &value);
    return value;
  }
};

// Samples of sin(2 pi f n / rate) x amplitude, n from 0.
inline std::vector<float> Sine(int count, double frequency, double rate, double amplitude, int channels = 1) {
  std::vector<float> out(static_cast<size_t>(count) * channels);
  for (int n = 0; n < count; ++n) {
    const float v = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * n / rate));
    for (int c = 0; c < channels; ++c) out[static_cast<size_t>(n) * channels + c] = v;
  }
  return out;
}
