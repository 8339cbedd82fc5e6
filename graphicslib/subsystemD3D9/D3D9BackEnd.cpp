// The Direct3D 9 entry: loadable when "d3d9.dll" loads; its device is a
// TGraphicsSubSystemDX9 for the window.
#include "graphicslib/subsystemD3D9/D3D9BackEnd.h"

#include "base/DynamicLibrary.h"
#include "graphicslib/subsystemD3D9/TGraphicsSubSystemDX9.h"

TGraphicsBackEnd Direct3D9BackEnd() {
  TGraphicsBackEnd entry;
  entry.kind = TDeviceKind::Direct3D9;
  entry.name = u"DX9";
  entry.isLoadable = [] {
    TLibraryHandle handle = nullptr;
    if (!LoadDynamicLibrary(handle, kD3D9ModuleName)) return false;
    FreeDynamicLibrary(handle);
    return true;
  };
  entry.makeDevice = [](SDL_Window* window) -> TGraphicsSubSystem* { return new TGraphicsSubSystemDX9(window); };
  return entry;
}
