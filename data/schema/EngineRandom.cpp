// The engine's per-thread linear congruential generator and its seed.
#include "data/schema/EngineRandom.h"

namespace {
// A thread that never seeds starts where an unseeded C library generator does.
thread_local uint32_t g_randomState = 1;
}  // namespace

void EngineRandomSeed(uint32_t seed) { g_randomState = seed; }

int EngineRandom() {
  g_randomState = g_randomState * 214013u + 2531011u;
  return static_cast<int>((g_randomState >> 16) & 0x7FFFu);
}
