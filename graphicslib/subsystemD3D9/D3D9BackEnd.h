// The Direct3D 9 entry of the list of graphics back ends: loadable where
// "d3d9.dll" loads (here only as an in-process module, which the player
// does not register), making a TGraphicsSubSystemDX9 for the window.
#pragma once

#include "graphicslib/GraphicsBackEnds.h"

constexpr const char16_t* kD3D9ModuleName = u"d3d9.dll";

TGraphicsBackEnd Direct3D9BackEnd();
