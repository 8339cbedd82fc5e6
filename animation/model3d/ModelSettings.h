// The rules that turn an outfit's model settings into what the shading
// passes use (outline steps and edge threshold, ambient-occlusion strength,
// shadow visibility, the toon ramp), and the random normals of ambient
// occlusion with their own generator.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Texels of the toon ramp.
inline constexpr int kToonRampSize = 128;
// The most nuances a toon ramp holds; more (or fewer than 1) give a white ramp.
inline constexpr int kMaxToonNuances = 64;
// Outline steps before the first dilation step.
inline constexpr int kOutlineBaseSteps = 5;
// The ambient-occlusion strength of 100 % and more.
inline constexpr float kMaxOcclusionStrength = 500.0f;

struct TOutlineSettings {
  int32_t steps = kOutlineBaseSteps;  // the dilation steps are steps - 5
  float edgeThreshold = 0;
};
// Width clamped to 1..100: up to 10 the threshold falls from 1.807 to 0.07
// without dilation; from 11 on every two more widths add a dilation step.
TOutlineSettings OutlineForWidth(int width);

// 500 x percent / 100, at most 500; 0 (off) for 0 % and below.
float AmbientOcclusionStrength(int percent);
// |percent| / 100.
float ShadowVisibilityFor(int percent);

// nuances steps of trunc(64 / nuances) texels each, step i at i / (n - 1);
// the rest, and every texel outside 1..64 nuances, stays 1. One nuance is
// one white step.
std::array<float, kToonRampSize> ToonRampValues(int nuances);

// The random normals of ambient occlusion come from a generator of their
// own (the rule of EngineRandom: state x 214013 + 2531011, bits 16..30), so
// the engine's sequence is not disturbed.
class TNoiseRandom {
 public:
  explicit TNoiseRandom(uint32_t seed) : m_state(seed) {}
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFFu);
  }

 private:
  uint32_t m_state;
};

// Four generator values (0..32767) as one texel: each / 32767, the four
// normalised to length 1, stored as truncated bytes; four zeros stay zero.
void StoreNoiseTexel(const int values[4], uint8_t out[4]);
// side x side RGBA texels of successive values from the seed.
void FillNoiseTexels(uint32_t seed, int side, std::vector<uint8_t>& texels);
// The seed of the next noise texture: the one set here, else the current
// time in seconds.
uint32_t NextNoiseSeed();
// Fixes the seed of every later noise texture (reproducible pictures).
void SetNoiseSeed(uint32_t seed);
// Back to the time in seconds.
void ClearNoiseSeed();
