// The game window with the renderer started on the device made for it from
// the chosen back end (graphicslib/GraphicsBackEnds.h), falling back from
// Direct3D 11 to Direct3D 9 to OpenGL when one cannot start. OpenGL is the
// only back end that draws on this platform; the Direct3D ones exist only
// where a test puts stand-in entries in the list.
#pragma once

#include "base/Geometry.h"
#include "graphicslib/GraphicsBackEnds.h"

// Opens the game window with g_windowTitle and g_windowFlags, centred, and
// starts the renderer on a device of the chosen back end made for the window
// (g_viewport receives the game picture's place), falling back as described
// above; sets the window icon, vertical sync for OpenGL and, unless it is
// 100, the brightness in percent.
// False, after its error lines, when no window opens or no back end starts;
// whatever was made stays for the shutdown.
bool CreateGameWindow(const TPoint& windowSize, const TPoint& gameSize, int brightness);
