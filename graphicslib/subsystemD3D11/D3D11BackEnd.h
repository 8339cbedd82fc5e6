// The Direct3D 11 entry of the list of graphics back ends: loadable when
// "d3d11.dll" loads (the player registers none on this platform; tests
// register a recording one), making a TGraphicsSubSystemDX11 for the window.
#pragma once

#include "graphicslib/GraphicsBackEnds.h"

TGraphicsBackEnd Direct3D11BackEnd();
