// The mixer: one 256-frame block per call, under the AL mutex, with
// subnormal floats flushed to zero on the mixing thread for the call.
//
//   effect slots: pass replaced parameters to their states, clear wet buffers
//   sources:      ring -> source block -> gain ramp + pan -> output (dry)
//                                      -> send gains       -> slot wet buffers
//   effect slots: wet buffer -> state -> added into the output
//   output:       non-finite samples to 0, clipped at +-0.98
//   sources:      the deleted ones are destroyed, their ids free again
#include "sound/al/Mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "sound/al/ALState.h"
#include "sound/al/platform/DenormalFlush.h"

namespace {

constexpr int kBlockFloats = kMixerBlockFrames * kMixerChannels;
constexpr float kClip = 0.98f;

// The ramp of one block: the gain of frame (mono) or float (stereo) i is
// start + step x i, so it reaches its target at the end of the block.
void MixDry(const AudioSource& s, const float* __restrict block, int count, float start, float step, float master,
            float* __restrict out) {
  const float left = std::clamp(1.0f - s.pan, 0.0f, 1.0f);
  const float right = std::clamp(1.0f + s.pan, 0.0f, 1.0f);
  if (s.channels == 1) {
    for (int i = 0; i < count; ++i) {
      const float d = (start + step * static_cast<float>(i)) * block[i] * master;
      out[2 * i] += d * left;
      out[2 * i + 1] += d * right;
    }
  } else {
    for (int i = 0; i + 1 < count; i += 2) {
      out[i] += (start + step * static_cast<float>(i)) * block[i] * left * master;
      out[i + 1] += (start + step * static_cast<float>(i + 1)) * block[i + 1] * right * master;
    }
  }
}

// Sends carry neither the source's gain nor its ramp; a stereo source sends
// the mean of its channels.
void MixSends(AudioSource& s, const float* __restrict block, int count, float master, TAlState& state) {
  const int frames = s.channels == 1 ? count : count / 2;
  if (frames == 0) return;
  for (AudioSend& send : s.sends) {
    EffectSlot* slot = state.slots.Find(static_cast<ALuint>(send.slotId));
    if (slot == nullptr) continue;
    const float start = send.lastGain;
    float step = 0.0f;
    if (send.lastGain != send.gain) {
      send.lastGain = send.gain;
      step = (send.gain - start) / static_cast<float>(frames);
    }
    float* __restrict wet = slot->wet;
    if (s.channels == 1) {
      for (int i = 0; i < frames; ++i) wet[i] += (start + step * static_cast<float>(i)) * block[i] * master;
    } else {
      for (int i = 0; i < frames; ++i) {
        wet[i] += (block[2 * i] + block[2 * i + 1]) * (start + step * static_cast<float>(i)) * master * 0.5f;
      }
    }
  }
}

void MixSource(AudioSource& s, float* out, float master, TAlState& state) {
  alignas(16) float copy[kBlockFloats];
  const uint32_t wanted = std::min<uint32_t>(s.ring.Fill(), static_cast<uint32_t>(s.channels) * 1024);
  const int count = static_cast<int>(wanted / 4);
  const uint32_t bytes = static_cast<uint32_t>(count) * 4;
  // The ring's floats themselves, unless the block wraps at the ring's end.
  const float* block = reinterpret_cast<const float*>(s.ring.ContiguousData(bytes));
  if (block != nullptr) {
    s.ring.Skip(bytes);
  } else {
    s.ring.Read(copy, bytes);
    block = copy;
  }
  if (s.bytesPerBuffer > 0) s.byteOffset = (s.byteOffset + count * 4) % s.bytesPerBuffer;
  if (count == 0) {
    s.playing = false;
    return;
  }

  const float gain = s.gain;
  float current = s.currentGain;
  float start = current;
  float compared = current;
  if (s.starting) {
    start = compared = current = 0.0f;
    s.starting = false;
  }
  float target = gain;
  if (s.stopping || s.deleted) {
    target = 0.0f;
    s.stopping = false;
  }
  float step = 0.0f;
  if (compared != target) {
    current = gain;
    step = (target - start) / static_cast<float>(count);
    compared = gain;
  }
  s.currentGain = current;

  if (static_cast<double>(gain) > 1e-4 || static_cast<double>(compared) > 1e-4) {
    MixDry(s, block, count, start, step, master, out);
  }
  MixSends(s, block, count, master, state);
}

void MixBlock(float* out) {
  std::memset(out, 0, kMixerBlockBytes);
  TAlLock lock;
  TAlState& state = AlState();
  const float master = g_masterGain.load(std::memory_order_relaxed);

  for (size_t i = 0; i < state.slots.Size(); ++i) {
    EffectSlot* slot = state.slots.At(i);
    if (slot == nullptr) continue;
    if (slot->needsUpdate != 0 && slot->state) {
      slot->state->Update(*slot);
    }
    slot->needsUpdate = 0;
    std::memset(slot->wet, 0, sizeof slot->wet);
  }

  // Each source's block was written to its ring long ago: it is fetched
  // while the source before it is mixed.
  auto mixed = [](const AudioSource* s) {
    return s != nullptr && (s->playing || s->stopping || s->deleted) && s->ring.Fill() > 0;
  };
  AudioSource* next = nullptr;
  size_t nextIndex = 0;
  auto findNext = [&](size_t from) {
    next = nullptr;
    for (nextIndex = from; nextIndex < state.sources.Size(); ++nextIndex) {
      AudioSource* s = state.sources.At(nextIndex);
      if (mixed(s)) {
        next = s;
        s->ring.Prefetch(static_cast<uint32_t>(s->channels) * 1024);
        return;
      }
    }
  };
  findNext(0);
  while (next != nullptr) {
    AudioSource* s = next;
    findNext(nextIndex + 1);
    MixSource(*s, out, master, state);
  }

  for (size_t i = 0; i < state.slots.Size(); ++i) {
    EffectSlot* slot = state.slots.At(i);
    if (slot == nullptr || !slot->state) continue;
    // One NaN or infinity fed into a feedback path would stay there for good.
    for (float& v : slot->wet) {
      if (!std::isfinite(v)) v = 0.0f;
    }
    slot->state->Process(kMixerBlockFrames, slot->wet, out, kMixerChannels);
  }

  for (int i = 0; i < kBlockFloats; ++i) {
    const float v = out[i];
    out[i] = std::isfinite(v) ? std::clamp(v, -kClip, kClip) : 0.0f;
  }

  for (size_t i = 0; i < state.sources.Size(); ++i) {
    const AudioSource* s = state.sources.At(i);
    if (s != nullptr && s->deleted) state.sources.RemoveAt(i);
  }
}

std::atomic<uint64_t> g_mixedFrames{0};

}  // namespace

void MixerAudioCallback(void*, uint8_t* output, int length) {
  if (output == nullptr || length <= 0) return;
  // The effects' tails decay into subnormal numbers, which would never reach
  // zero and cost many times a normal sample; flushed, a tail ends in zeros.
  // The thread's mode is its own again when the call returns.
  const TScopedDenormalFlush flush;
  const int blocks = length / kMixerBlockBytes;
  for (int b = 0; b < blocks; ++b) MixBlock(reinterpret_cast<float*>(output + b * kMixerBlockBytes));
  g_mixedFrames.fetch_add(static_cast<uint64_t>(length / (kMixerChannels * 4)), std::memory_order_relaxed);
  std::memset(output + blocks * kMixerBlockBytes, 0, static_cast<size_t>(length - blocks * kMixerBlockBytes));
}

uint64_t MixedFrameCount() { return g_mixedFrames.load(std::memory_order_relaxed); }
