// The Direct3D 9 entry: what "d3d9.dll" answers here (nothing yet).
#include "graphicslib/subsystemD3D9/D3D9BackEnd.h"

TGraphicsBackEnd Direct3D9BackEnd() {
  TGraphicsBackEnd entry;
  entry.kind = TDeviceKind::Direct3D9;
  entry.name = u"DX9";
  // Waits for the Direct3D 9 back end, which loads its library here.
  entry.isLoadable = [] { return false; };
  entry.makeDevice = [](SDL_Window*) -> TGraphicsSubSystem* { return nullptr; };
  return entry;
}
