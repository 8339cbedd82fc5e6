// The scene matrix "matrix1" that scripts set through the graphics table: a
// list of floats, applied by the frame update only when it holds nine.
#pragma once

#include <vector>

extern std::vector<float> g_sceneMatrix1;
