// The script-set scene matrix, empty at start.

#include "scene/SceneMatrix.h"

std::vector<float> g_sceneMatrix1;
