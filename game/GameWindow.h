// The graphics back end and the game window: which back end the device
// setting chooses, and the window with the renderer started on that back
// end, falling back from Direct3D 11 to Direct3D 9 to OpenGL when one cannot
// start. OpenGL is the only back end that draws on this platform; the
// Direct3D ones exist only where a provider (tests) makes them.
#pragma once

#include "base/Geometry.h"

class TGraphicsSubSystem;

enum class TDeviceKind { None, Direct3D11, Direct3D9, OpenGL };

// Where the back ends come from: whether Direct3D 11 can be loaded, and one
// new back end of a kind (null when the platform has none).
class TGraphicsBackEnds {
 public:
  virtual ~TGraphicsBackEnds() = default;
  // Direct3D 11's library can be loaded. Never on this platform.
  virtual bool IsDirect3D11Available();
  // OpenGL gives the OpenGL back end; Direct3D gives null here.
  virtual TGraphicsSubSystem* Create(TDeviceKind kind);
};

// Installs the provider (not owned; null puts back the platform's own) and
// returns the one installed before (null for the platform's own).
TGraphicsBackEnds* SetGraphicsBackEnds(TGraphicsBackEnds* backEnds);
TGraphicsBackEnds& GetGraphicsBackEnds();

// The kind of gGraphicsSubSystem; None while there is none.
TDeviceKind GetDeviceKind();

// The device values of "dev" and "Device" (TGraphicsDevice) become a back
// end, installed as gGraphicsSubSystem, with one info line each; texture
// compression forces OpenGL. A Direct3D back end that cannot be loaded and
// Metal fall back to OpenGL.
void ChooseGraphicsBackEnd(int device, bool textureCompression);

// Opens the game window with g_windowTitle and g_windowFlags, centred, and
// starts the renderer on the chosen back end (g_viewport receives the game
// picture's place), falling back as described above; sets the window icon,
// vertical sync for OpenGL and, unless it is 100, the brightness in percent.
// False, after its error lines, when no window opens or no back end starts;
// whatever was made stays for the shutdown.
bool CreateGameWindow(const TPoint& windowSize, const TPoint& gameSize, int brightness);
