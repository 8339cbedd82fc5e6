// The outfit's model settings as numbers, the toon ramp and the noise.

#include "animation/model3d/ModelSettings.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

namespace {

// Converts widths, percentages and nuance counts into shader values, and makes noise bytes from a
// seeded generator. The only state kept between calls is the optional fixed seed, which
// NextNoiseSeed reads. FillNoiseTexels takes its seed as a parameter, so equal seeds and sides
// give equal texels.
constexpr int kMinOutlineWidth = 1;
constexpr int kMaxOutlineWidth = 100;
constexpr int kWidestWithoutDilation = 10;
constexpr float kThinnestThreshold = 2.0f;
constexpr float kThresholdPerWidth = 1.93f / 10.0f;
constexpr float kDilatedThreshold = 0.07f;
constexpr float kNoiseMax = 32767.0f;

// Optional rather than a plain number, so that 0 can be fixed as a seed too.
std::optional<uint32_t> g_noiseSeed;

}  // namespace

TOutlineSettings OutlineForWidth(int width) {
  const int w = std::clamp(width, kMinOutlineWidth, kMaxOutlineWidth);
  TOutlineSettings settings;
  if (w <= kWidestWithoutDilation) {
    settings.steps = kOutlineBaseSteps;
    settings.edgeThreshold = kThinnestThreshold - static_cast<float>(w) * kThresholdPerWidth;
  } else {
    // Integer division: width 11 still gives 5 steps, 12 gives 6 and 100 gives 50.
    settings.steps = (w - kWidestWithoutDilation) / 2 + kOutlineBaseSteps;
    settings.edgeThreshold = kDilatedThreshold;
  }
  return settings;
}

float AmbientOcclusionStrength(int percent) {
  const float a = static_cast<float>(percent) / 100.0f;
  if (a <= 0) return 0;
  return a <= 1.0f ? kMaxOcclusionStrength * a : kMaxOcclusionStrength;
}

float ShadowVisibilityFor(int percent) { return std::fabs(static_cast<float>(percent)) / 100.0f; }

std::array<float, kToonRampSize> ToonRampValues(int nuances) {
  std::array<float, kToonRampSize> values;
  values.fill(1.0f);
  if (nuances < 1 || nuances > kMaxToonNuances) return values;
  // 3 nuances give 21 texels each: 0..20 hold 0, 21..41 hold 0.5, 42..62 hold 1, and 63..127 keep
  // the fill.
  const int perStep = kMaxToonNuances / nuances;
  for (int i = 0; i < nuances; ++i) {
    // A single step has no darker neighbour: it is the lit one.
    const float value = nuances == 1 ? 1.0f : static_cast<float>(i) / static_cast<float>(nuances - 1);
    for (int t = i * perStep; t < i * perStep + perStep; ++t) values[static_cast<size_t>(t)] = value;
  }
  return values;
}

void StoreNoiseTexel(const int values[4], uint8_t out[4]) {
  float v[4];
  for (int c = 0; c < 4; ++c) v[c] = static_cast<float>(values[c]) / kNoiseMax;
  const float m = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
  // Four values of 32767 become 0.5 each, stored as 127; the test on m keeps four zeros from
  // dividing by zero.
  for (int c = 0; c < 4; ++c) out[c] = m > 0 ? static_cast<uint8_t>(v[c] / m * 255.0f) : 0;
}

void FillNoiseTexels(uint32_t seed, int side, std::vector<uint8_t>& texels) {
  TNoiseRandom random(seed);
  const size_t count = static_cast<size_t>(side) * static_cast<size_t>(side);
  texels.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    // The braces fix the order of the four Next calls from left to right, which keeps the texels
    // reproducible.
    const int values[4] = {random.Next(), random.Next(), random.Next(), random.Next()};
    StoreNoiseTexel(values, &texels[i * 4]);
  }
}

uint32_t NextNoiseSeed() { return g_noiseSeed ? *g_noiseSeed : static_cast<uint32_t>(std::time(nullptr)); }
void SetNoiseSeed(uint32_t seed) { g_noiseSeed = seed; }
void ClearNoiseSeed() { g_noiseSeed.reset(); }
