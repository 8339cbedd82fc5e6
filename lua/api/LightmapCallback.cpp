// The light-map callback name, empty at start.

#include "lua/api/LightmapCallback.h"

std::string g_lightmapCallback;
