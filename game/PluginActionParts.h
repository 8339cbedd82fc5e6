// The action parts that scripts register by kind: Lua functions (by Lua
// registry reference) and Nemra callables (each holding one reference).
// "registerActionPart" and RegisterActionPart fill them; the action-part
// interpreter runs a kind that has no built-in handler through them. They
// live for the whole program and are empty until something registers.
#pragma once

#include <cstdint>

#include "base/HashMap.h"

extern TBucketHashMap<int32_t, int> g_luaActionPartFunctions;
extern TBucketHashMap<int32_t, void*> g_nemraActionPartFunctions;
