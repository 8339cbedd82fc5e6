// The light-map callback that scripts set with the engine's Lua function
// "graphics.lightmapCallback": the name of a global Lua function that may rewrite
// every light-map colour; an empty name switches it off.
#pragma once

#include <string>

extern std::string g_luaLightmapCallbackName;
