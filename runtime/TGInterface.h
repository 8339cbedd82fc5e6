// The runtime interface as the action parts reach it: its data object.
// Interfaces, their buttons and items come with the interfaces; until then
// an interface has no data object.
#pragma once

#include "data/TCorObjRef.h"

class TGInterface {
 public:
  // The Interfaces row.
  TCorObjRef GetDataObject() const;
};
