// The runtime interface before interfaces exist.

#include "runtime/TGInterface.h"

#include "scene/TSparseSet.h"

TCorObjRef TGInterface::GetDataObject() const { return TCorObjRef(); }
uint32_t TGInterface::FindPlaceholderOfItem(uint32_t) const { return kNoEntity; }
