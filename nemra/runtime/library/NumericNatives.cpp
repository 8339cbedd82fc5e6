// Ranges as arrays, Tween.Eval and noise (see the header).

#include "nemra/runtime/library/NumericNatives.h"

#include <cmath>
#include <utility>

#include "base/Easing.h"
#include "base/Noise.h"
#include "base/Tween.h"
#include "data/schema/EngineRandom.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/library/ScriptArrays.h"

namespace {

// A null range is read as one open at both ends, so it counts 0 values and gives an empty array.
// {2, 10, 3} counts 3 and stores 2, 5, 8.
void* Filled(const NrRange* range) {
  const NrRange r = range ? *range : NrRange{kRangeOpen, kRangeOpen, 1, 0};
  const int64_t count = RangeValueCount(r);
  void* array = NewCommonArray(TCommonArray::Int, count);
  unsigned char* at = ArrayElements(array);
  for (int64_t i = 0; i < count; ++i) {
    StoreAt<int32_t>(at, i * 4, static_cast<int32_t>(r.start + i * static_cast<int64_t>(r.step)));
  }
  return array;
}

// A random number from 0 to bound - 1 out of the engine's 15-bit generator.
int64_t RandomBelow(int64_t bound) {
  // Draws until the span covers bound: a bound of 1 needs no draw, 32768 needs one, 40000 needs
  // two.
  uint64_t value = 0;
  for (int64_t span = 1; span < bound; span <<= 15) value = (value << 15) | static_cast<uint64_t>(EngineRandom());
  return static_cast<int64_t>(value % static_cast<uint64_t>(bound));
}

}  // namespace

int64_t RangeValueCount(const NrRange& range) {
  if (range.start == kRangeOpen || range.end == kRangeOpen || range.end < range.start || range.step <= 0) return 0;
  // The end is widened before the subtraction, since an int32 difference could overflow; {2, 10,
  // 3} gives 8 / 3 + 1 = 3.
  return (static_cast<int64_t>(range.end) - range.start) / range.step + 1;
}

extern "C" {

ScriptArg<kTypeIntArray> RangeToArray(ScriptArg<kTypeRange> range) { return Filled(range); }

ScriptArg<kTypeIntArray> RangeShuffled(ScriptArg<kTypeRange> range) {
  void* array = Filled(range);
  unsigned char* at = ArrayElements(array);
  // Swaps from the last element down; j may equal i, which leaves the element in place. Lengths 0
  // and 1 skip the loop.
  for (int64_t i = ArrayLength(array) - 1; i > 0; --i) {
    const int64_t j = RandomBelow(i + 1);
    const int32_t a = LoadAt<int32_t>(at, i * 4);
    StoreAt<int32_t>(at, i * 4, LoadAt<int32_t>(at, j * 4));
    StoreAt<int32_t>(at, j * 4, a);
  }
  return array;
}

float TweenEval(float min, float max, float t, ScriptScalar<kTypeEase> ease) {
  TTween tween(min, max, 1.0, GetEasingFunction(ease));
  // NaN fails both comparisons and would pass through unclamped, so it is tested first and becomes
  // 0.
  const float clamped = std::isnan(t) ? 0.0f : t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  tween.Advance(clamped);
  return static_cast<float>(tween.value);
}

float GraphicsNoise1(float x) { return SimplexNoise1(x); }
float GraphicsNoise2(float x, float y) { return SimplexNoise2(x, y); }

}  // extern "C"
