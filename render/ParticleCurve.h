// The values particle systems are made of: piecewise-linear curves of
// floats, of float ranges, of colours and of points, with their flat list
// and Lua text forms, and the process-wide random generator that particles
// and the sound graph's automation and random buses draw from.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/Geometry.h"

// ---------------------------------------------------------------------------
// The random generator
// ---------------------------------------------------------------------------

// The seed of the process-wide generator at start.
constexpr uint64_t kParticleRandomSeed = 88172645463325252ULL;
// The xorshift64* multiplier.
constexpr uint64_t kXorShiftMultiplier = 0x2545F4914F6CDD1DULL;

// Thomas Wang's 64-bit integer hash (hash64shift).
constexpr uint64_t Hash64Shift(uint64_t key) {
  key = ~key + (key << 21);
  key ^= key >> 24;
  key = key + (key << 3) + (key << 8);
  key ^= key >> 14;
  key = key + (key << 2) + (key << 4);
  key ^= key >> 28;
  key += key << 31;
  return key;
}

// One xorshift64* step on state (shifts 12, 25, 27); the result is the new
// state times the multiplier.
constexpr uint64_t XorShift64Star(uint64_t& state) {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * kXorShiftMultiplier;
}

// A float in [0, x): the next draw of the one process-wide generator, as a
// number in [0, 1) (the result times 2^-64), times x. Any thread may draw:
// the state is one atomic word advanced by compare-and-swap, so a thread
// alone sees the sequence it would see without the others.
float ParticleRandom(float x);
// Restarts the process-wide generator from a seed: the state becomes its
// hash (hashed again while it is 0), as at program start with
// kParticleRandomSeed.
void SeedParticleRandom(uint64_t seed);

// A generator record of its own.
struct TParticleRandomState {
  uint64_t state = kParticleRandomSeed;
  uint64_t secondState = Hash64Shift(kParticleRandomSeed);
  double limit = std::numeric_limits<double>::infinity();

  // The seed and its hash become the two states.
  void Seed(uint64_t seed);
  // The xorshift64* step on the first state.
  uint64_t Next() { return XorShift64Star(state); }
};

// ---------------------------------------------------------------------------
// Curves
// ---------------------------------------------------------------------------

// A piecewise-linear curve through (keys[i], values[i]).
struct TParticleCurve {
  std::vector<float> values;
  std::vector<float> keys;  // key times

  // No values: 0; one value: that value. Otherwise the first key not below x
  // decides: between two keys the linear blend, at or before the first key
  // the line through the first two points (extrapolated), after the last
  // key the last value. Two keys at the same time count as 1 apart. Only as
  // many points as both vectors hold are used.
  float Evaluate(float x) const;
  // Replaces the keys from a flat list of alternating key and value; a list
  // of odd length drops its last key.
  void SetFromList(const std::vector<float>& list);
  // Appends "{k0,v0,k1,v1}" ("%f" each); "{}" when empty.
  void ToLuaText(std::string& text) const;
};

// A curve of ranges: a minimum and a maximum curve.
struct TParticleRangeCurve {
  TParticleCurve minimum;
  TParticleCurve maximum;

  // maximum(t) x r + (1 - r) x minimum(t).
  float Evaluate(float t, float r) const;
  // An odd-length list is cut at its first element equal to -10000: the
  // elements before it fill the minimum, those after it the maximum (an odd
  // list without one is refused with a warning: both curves empty). An even
  // list fills the minimum from its first half and the maximum from its
  // second. Each part reads as a TParticleCurve list.
  void SetFromList(const std::vector<float>& list);
  // Appends "{min pairs,-10000,max pairs}" ("%f" each).
  void ToLuaText(std::string& text) const;
};

// Key times and colours 0x00BBGGRR.
struct TParticleColorCurve {
  std::vector<float> keys;
  std::vector<int32_t> colours;

  // The key search of TParticleCurve, each channel blended on its own
  // (LerpColor). No key: 0; one key, or after the last: that colour as it is.
  int32_t Evaluate(float x) const;
  // As TParticleCurve, the values truncated to colours (NaN gives 0, values
  // beyond the int range its nearest end).
  void SetFromList(const std::vector<float>& list);
  // Appends "{k0,0xc0,...}" (keys "%f", colours "0x%x").
  void ToLuaText(std::string& text) const;
};

// A curve of points.
struct TParticlePointCurve {
  std::vector<float> keys;
  std::vector<TPointF> points;

  // The rule of TParticleCurve for both coordinates; one point gives it, no
  // keys give (0, 0).
  TPointF Evaluate(float x) const;
};

// out = a + (b - a) x t for both coordinates.
void LerpPoint(TPointF& out, float t, const TPointF& a, const TPointF& b);
// Per channel of two 0x00BBGGRR colours: trunc(a + (b - a) x t), each
// masked to 8 bits; the top byte of the result is 0.
int32_t LerpColor(float t, int32_t a, int32_t b);

// Appends a number as printf's "%f" writes it in the C locale, whatever the
// process locale.
void AppendFixed(std::string& text, double value);
