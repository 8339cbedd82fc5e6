// The device globals: the one graphics device and the game's window.
#include "graphicslib/GraphicsSubSystem.h"

TGraphicsSubSystem* gGraphicsSubSystem = nullptr;
SDL_Window* g_window = nullptr;
TRect g_viewport;
