// The light-map callback's name (a global Lua function that may rewrite the
// tint of each light-map sample), empty until a script sets one.

#include "scene/LightmapCallback.h"

std::string g_luaLightmapCallbackName;
