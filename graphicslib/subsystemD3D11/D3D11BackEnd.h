// The Direct3D 11 entry of the list of graphics back ends. This platform has
// no Direct3D 11 yet: the entry cannot be loaded and makes no device.
#pragma once

#include "graphicslib/GraphicsBackEnds.h"

TGraphicsBackEnd Direct3D11BackEnd();
