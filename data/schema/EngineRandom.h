// The engine's pseudo-random generator: one linear congruential generator per
// thread (state = state * 214013 + 2531011 mod 2^32, result bits 16..30), so
// sequences from a seed are reproducible and threads do not disturb each
// other. Not for anything that needs good randomness.
#pragma once

#include <cstdint>

inline constexpr int kEngineRandomMax = 32767;

void EngineRandomSeed(uint32_t seed);
// 0..32767
int EngineRandom();
