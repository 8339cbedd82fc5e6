// The runtime interface before interfaces exist.

#include "runtime/TGInterface.h"

TCorObjRef TGInterface::GetDataObject() const { return TCorObjRef(); }
