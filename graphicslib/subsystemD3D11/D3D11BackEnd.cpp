// The Direct3D 11 entry: what "d3d11.dll" answers here.
#include "graphicslib/subsystemD3D11/D3D11BackEnd.h"

#include "graphicslib/subsystemD3D11/TGraphicsSubSystemDX11.h"

namespace {

// Builds the back end's list entry, whose two callbacks share one library probe.
bool CanLoadD3D11() { return IsBackEndLibraryLoadable(kD3D11LibraryName); }

}  // namespace

TGraphicsBackEnd Direct3D11BackEnd() {
  TGraphicsBackEnd entry;
  entry.kind = TDeviceKind::Direct3D11;
  entry.name = u"DX11";
  entry.isLoadable = &CanLoadD3D11;
  entry.makeDevice = [](SDL_Window* window) -> TGraphicsSubSystem* {
    // The probe runs again here, so a library that does not load gives null, not a device.
    return CanLoadD3D11() ? new TGraphicsSubSystemDX11(window) : nullptr;
  };
  return entry;
}
