// The action parts that scripts register by kind: Lua functions (by Lua
// registry reference) and Nemra callables (each holding one reference).
// "registerActionPart" and RegisterActionPart fill them; the action-part
// interpreter runs a kind that has no built-in handler through them. They
// live for the whole program and are empty until something registers.
//
// While one plug-in's script runs, g_pluginActionPartKinds holds the names
// it declared that the game lists (name -> 1000 + its index in
// GameCustomActionParts); "registerActionPart" accepts exactly those.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <map>
#include <string>

#include "base/HashMap.h"

extern TBucketHashMap<int32_t, int> g_luaActionPartFunctions;
extern TBucketHashMap<int32_t, void*> g_nemraActionPartFunctions;

// UTF-8 name -> kind number.
extern std::map<std::string, int> g_pluginActionPartKinds;

// The engine's "registerActionPart". Registering waits for the script-facing
// services of the game control: until then it registers nothing.
int LuaRegisterActionPart(lua_State* L);
