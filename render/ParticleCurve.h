// The particle systems' value curve and random numbers, which the sound
// graph's automation and random buses use as well.
#pragma once

#include <cstdint>
#include <vector>

// A piecewise-linear curve through (positions[i], values[i]).
struct TParticleCurve {
  std::vector<float> values;
  std::vector<float> positions;

  // No values: 0; one value: that value. Otherwise the first position not
  // below x decides: beyond the last position the last value, between two
  // positions the linear blend, before the first position the line through
  // the first two points; an interval of length 0 counts as 1. Only as many
  // points as both lists hold are used.
  float Evaluate(float x) const;
};

// A float in [0, x) from the xorshift64* generator on one process-wide state
// (safe to call from any thread).
float RandomFloat(float x);
// Restarts the generator (tests); 0 is replaced by the default seed.
void SeedRandomFloat(uint64_t seed);
