// The light-map callback's name, empty until a script sets one.

#include "lua/api/LightmapCallback.h"

std::string g_luaLightmapCallbackName;
