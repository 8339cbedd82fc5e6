// TLink: setting a link's target, field and flags, and when two links
// count as equal.
#include "data/TLink.h"

int TLink::Set(int objectId, int tableIndex, int field, uint8_t linkFlags) {
  target = TObjectKey(objectId, tableIndex);
  fieldId = static_cast<int16_t>(field);
  flags = static_cast<uint8_t>(linkFlags & (kParent | kAny));
  return flags;
}

bool TLink::Equals(const TLink& a, const TLink& b) {
  if (a.IsAny() || b.IsAny()) return a.IsAny() && b.IsAny();
  if (a.target.IsEmpty() && b.target.IsEmpty()) return true;
  return a.target == b.target && a.fieldId == b.fieldId && a.IsParent() == b.IsParent();
}
