// What the Direct3D back ends take from the game's SDL window for their
// APIs: an opaque token standing for the native window (a window handle on
// Windows), and a token of the display it is on (a monitor handle there).
// Neither is ever dereferenced; a device only hands them on or compares them.
#pragma once

struct SDL_Window;

using TNativeWindowToken = void*;
using TDisplayToken = void*;

// Null without a window. The system's window when SDL can name it
// (SDL_GetWindowWMInfo), else the SDL window itself (the offscreen driver
// names none).
TNativeWindowToken GetNativeWindowToken(SDL_Window* window);
// The token of a display index (SDL_GetWindowDisplayIndex's numbering); null
// for a negative index.
TDisplayToken DisplayToken(int displayIndex);
// The token of the display the window is on; null without a window or when
// SDL cannot tell.
TDisplayToken GetWindowDisplayToken(SDL_Window* window);
