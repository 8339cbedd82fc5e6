// The Direct3D 9 entry: what "d3d9.dll" answers here (nothing yet).
#include "graphicslib/subsystemD3D9/D3D9BackEnd.h"

// Waits for the Direct3D 9 back end, which loads its library here.
TGraphicsBackEnd Direct3D9BackEnd() { return UnloadableBackEnd(TDeviceKind::Direct3D9, u"DX9"); }
