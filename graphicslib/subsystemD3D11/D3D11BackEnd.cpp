// The Direct3D 11 entry: what "d3d11.dll" answers here (nothing yet).
#include "graphicslib/subsystemD3D11/D3D11BackEnd.h"

// Waits for the Direct3D 11 back end, which loads its library here.
TGraphicsBackEnd Direct3D11BackEnd() { return UnloadableBackEnd(TDeviceKind::Direct3D11, u"DX11"); }
