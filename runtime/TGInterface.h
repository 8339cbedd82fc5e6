// The runtime interface as the action parts and the object interaction
// reach it: its data object and the slot buttons that show items.
// Interfaces, their buttons and items come with the interfaces; until then
// an interface has no data object and shows no item.
#pragma once

#include <cstdint>

#include "data/TCorObjRef.h"

class TGInterface {
 public:
  // The Interfaces row.
  TCorObjRef GetDataObject() const;
  // The entity of the active slot button that shows the item's entity;
  // kNoEntity when none does.
  uint32_t FindPlaceholderOfItem(uint32_t itemEntity) const;
};
