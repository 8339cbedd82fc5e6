// The action parts of plug-ins: while one plug-in's script runs,
// g_pluginActionPartKinds holds the names it declared that the game lists
// (name -> 1000 + its index in GameCustomActionParts), and the Lua function
// "registerActionPart" accepts exactly those.
#pragma once

#include <lua.hpp>

#include <map>
#include <string>

// UTF-8 name -> kind number.
extern std::map<std::string, int> g_pluginActionPartKinds;

// The engine's "registerActionPart". Registering waits for the script-facing
// services of the game control: until then it registers nothing.
int LuaRegisterActionPart(lua_State* L);
