// The Direct3D 9 entry of the list of graphics back ends. This platform has
// no Direct3D 9 yet: the entry cannot be loaded and makes no device.
#pragma once

#include "graphicslib/GraphicsBackEnds.h"

TGraphicsBackEnd Direct3D9BackEnd();
