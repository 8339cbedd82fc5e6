// The Direct3D 11 entry: what "d3d11.dll" answers here (nothing yet).
#include "graphicslib/subsystemD3D11/D3D11BackEnd.h"

TGraphicsBackEnd Direct3D11BackEnd() {
  TGraphicsBackEnd entry;
  entry.kind = TDeviceKind::Direct3D11;
  entry.name = u"DX11";
  // Waits for the Direct3D 11 back end, which loads its library here.
  entry.isLoadable = [] { return false; };
  entry.makeDevice = [](SDL_Window*) -> TGraphicsSubSystem* { return nullptr; };
  return entry;
}
