// The text settings written by the frame painter and the graphics table.
#include "media/fonts/TextSettings.h"

bool g_sceneDrawing = false;
std::vector<float> g_textMatrix;
int32_t g_fontShader = 0;
std::vector<int32_t> g_fontShaderIndizes;
