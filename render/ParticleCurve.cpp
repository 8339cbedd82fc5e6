// Curve evaluation and the xorshift64* generator of the particle systems.
#include "render/ParticleCurve.h"

#include <algorithm>
#include <atomic>
#include <cmath>

float TParticleCurve::Evaluate(float x) const {
  if (values.empty()) return 0.0f;
  if (values.size() == 1) return values[0];
  const size_t n = std::min(values.size(), positions.size());
  if (n < 2) return values[0];
  size_t i = 0;
  while (i < n && positions[i] < x) ++i;
  if (i == n) return values[n - 1];
  const size_t a = i == 0 ? 0 : i - 1;
  const size_t b = a + 1;
  float span = positions[b] - positions[a];
  if (span == 0.0f) span = 1.0f;
  return values[a] + (values[b] - values[a]) * (x - positions[a]) / span;
}

namespace {
constexpr uint64_t kDefaultSeed = 0x2545F4914F6CDD1DULL;
std::atomic<uint64_t> g_randomState{kDefaultSeed};
}  // namespace

float RandomFloat(float x) {
  uint64_t s = g_randomState.load(std::memory_order_relaxed);
  uint64_t next;
  do {
    next = s;
    next ^= next >> 12;
    next ^= next << 25;
    next ^= next >> 27;
  } while (!g_randomState.compare_exchange_weak(s, next, std::memory_order_relaxed));
  const double unit = static_cast<double>(next * 0x2545F4914F6CDD1DULL) * 0x1p-64;
  const float result = static_cast<float>(unit * x);
  // Rounding to float may reach x itself; the range stays half-open.
  return result < x || x <= 0.0f ? result : std::nextafter(x, 0.0f);
}

void SeedRandomFloat(uint64_t seed) { g_randomState.store(seed ? seed : kDefaultSeed, std::memory_order_relaxed); }
