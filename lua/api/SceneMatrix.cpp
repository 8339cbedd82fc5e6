// The script-set scene matrix, empty at start.

#include "lua/api/SceneMatrix.h"

std::vector<float> g_sceneMatrix1;
