// The script function that tints scene objects by the light map
// ("graphics.lightmapCallback"): while the name is not empty, the scene
// calls that global function with the object and the sampled red, green and
// blue (0 to 1) and uses the three numbers it returns as the colour.
#pragma once

#include <string>

// UTF-8; empty: the sampled colour is used as it is.
extern std::string g_lightmapCallback;
