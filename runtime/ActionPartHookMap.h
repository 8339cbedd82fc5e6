// LuaActionPartHookMap: the Lua functions that scripts hook into the
// action-part interpreter, by action-part kind ("registerActionPartHook";
// an empty name removes the hook). The interpreter calls the named function
// with the part before its own handling of the part. Process-wide, empty at
// start, never emptied; main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "base/HashMap.h"

// 128 buckets, keyed by the kind taken as an unsigned 32-bit number.
TBucketHashMap<uint32_t, std::string>& GetLuaActionPartHookMap();
// An empty name removes the kind's entry.
void SetLuaActionPartHook(uint32_t kind, const std::string& name);
// The function name of the kind, null when none is registered.
const std::string* FindLuaActionPartHook(uint32_t kind);
