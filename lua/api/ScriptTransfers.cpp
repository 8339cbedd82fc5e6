// The HTTP transfers of scripts before they exist: nothing runs.

#include "lua/api/ScriptTransfers.h"

void PumpScriptTransfers() {}
