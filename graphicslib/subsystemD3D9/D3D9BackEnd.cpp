// The Direct3D 9 entry: loadable when "d3d9.dll" loads; its device is then a
// TGraphicsSubSystemDX9 for the window.
#include "graphicslib/subsystemD3D9/D3D9BackEnd.h"

#include "graphicslib/subsystemD3D9/TGraphicsSubSystemDX9.h"

TGraphicsBackEnd Direct3D9BackEnd() {
  TGraphicsBackEnd entry;
  entry.kind = TDeviceKind::Direct3D9;
  entry.name = u"DX9";
  entry.isLoadable = [] { return IsBackEndLibraryLoadable(kD3D9ModuleName); };
  entry.makeDevice = [](SDL_Window* window) -> TGraphicsSubSystem* {
    return IsBackEndLibraryLoadable(kD3D9ModuleName) ? new TGraphicsSubSystemDX9(window) : nullptr;
  };
  return entry;
}
