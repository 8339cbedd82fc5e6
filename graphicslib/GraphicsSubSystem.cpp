// The device globals: the one graphics device and the window with its
// OpenGL context that start-up creates for it.
#include "graphicslib/GraphicsSubSystem.h"

TGraphicsSubSystem* gGraphicsSubSystem = nullptr;
SDL_Window* g_window = nullptr;
void* g_glContext = nullptr;
