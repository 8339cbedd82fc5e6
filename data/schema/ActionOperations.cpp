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

bool IsIfActionPart(TActionCommand command) {
  using C = TActionCommand;
  switch (command) {
    case C::IfValue:
    case C::IfCharacter:
    case C::IfCharacterOnScene:
    case C::IfLanguage:
    case C::IfCommand:
    case C::IfCurrentObject:
    case C::IfBookmarkExists:
    case C::IfSavegameExists:
    case C::IfCondition:
    case C::IfCharacterIsAlignedTo:
    case C::IfCharacterHasItem:
    case C::IfLua:
    case C::IfNemra:
      return true;
    default:
      return false;
  }
}

bool IsListedExecutionType(TExecutionType executionType) {
  using E = TExecutionType;
  switch (executionType) {
    case E::MouseEntersArea:
    case E::MouseLeavesArea:
    case E::LeftMouseClickIm:
    case E::LeftMouseDblClickIm:
    case E::LeftMouseHoldIm:
    case E::RightMouseClickIm:
    case E::CommandMouseClickIm:
    case E::CombinedCommandMouseClickIm:
    case E::FixtureDroppedIm:
    case E::ActionCommandImBoth:
    case E::ActionCommandImOther:
    case E::FixtureDroppedImBoth:
    case E::FixtureDroppedImOther:
    case E::MiddleMouseClickIm:
    case E::MouseWheelUp:
    case E::MouseWheelDown:
      return true;
    default:
      return false;
  }
}
