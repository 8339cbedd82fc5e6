// The pause switches of the system table, with their start values.

#include "lua/api/SystemFlags.h"

bool g_pauseEngineUpdate = false;
bool g_pauseMainLoops = false;
bool g_pauseOnFocusLost = true;
