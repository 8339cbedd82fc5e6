// The two tables of registered action parts.

#include "game/PluginActionParts.h"

TBucketHashMap<int32_t, int> g_luaActionPartFunctions(64);
TBucketHashMap<int32_t, void*> g_nemraActionPartFunctions(64);
