// Entity drawing before it exists: nothing is drawn.

#include "scene/EntityDrawing.h"

void DrawEntity(uint32_t) {}
