#include "data/schema/EngineRandom.h"

namespace {
// A thread that never seeds starts where an unseeded C library generator does.
thread_local uint32_t tRandomState = 1;
}  // namespace

void EngineRandomSeed(uint32_t seed) { tRandomState = seed; }

int EngineRandom() {
  tRandomState = tRandomState * 214013u + 2531011u;
  return static_cast<int>((tRandomState >> 16) & 0x7FFFu);
}
