// Action-part predicates (condition parts, listed execution types) and
// the random value of a Values object.
#include "data/schema/ActionOperations.h"

#include <algorithm>
#include <cstdint>

#include "data/schema/EngineRandom.h"
#include "data/schema/SchemaIds.h"

namespace F = SchemaId;

void SetRandomValue(const TCorObjRef& value, int min, int max) {
  const int r = EngineRandom();
  // In 64 bits: max - min + 1 overflows an int for wide ranges. The remainder
  // truncates, so a reversed range (d < 0) still gives min + a non-negative
  // offset; a result beyond the int range is clamped.
  int64_t d = static_cast<int64_t>(max) - min + 1;
  if (d == 0) {
    d = 1;
  }
  const int64_t result = std::clamp<int64_t>(static_cast<int64_t>(min) + r % d, INT32_MIN, INT32_MAX);
  TCorObjRef target(value);
  target.SetInt(F::ValueInt, static_cast<int>(result), kSetIfChanged);
}

bool IsIfActionPart(int command) {
  switch (command) {
    case 69: case 79: case 84: case 92: case 95: case 103: case 122:
    case 123: case 140: case 160: case 161: case 163: case 171:
      return true;
    default:
      return false;
  }
}

bool IsListedExecutionType(int executionType) {
  switch (executionType) {
    case 1: case 2: case 7: case 13: case 15: case 16: case 18: case 19:
    case 20: case 22: case 24: case 26: case 28: case 34: case 35: case 36:
      return true;
    default:
      return false;
  }
}
