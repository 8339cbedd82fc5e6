// The graphics back ends in one list, in the order start-up falls back
// through them (Direct3D 11, Direct3D 9, OpenGL), like SDL's bootstrap list
// of video drivers: each entry has its kind, its name, whether it can be
// loaded here and how it makes its device for a window. The device setting
// chooses an entry; the game window makes its device from it and, when that
// device does not start, takes the next entry of the same list.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Window;
class TGraphicsSubSystem;

// The device setting ("dev" on the command line, "Device" in "config.ini").
enum TGraphicsDevice { kDeviceAuto = 0, kDeviceOpenGL = 1, kDeviceDX9 = 2, kDeviceDX11 = 3, kDeviceMetal = 5 };

enum class TDeviceKind { None, Direct3D11, Direct3D9, OpenGL };

struct TGraphicsBackEnd {
  TDeviceKind kind = TDeviceKind::None;
  // As the log lines name it: "DX11", "DX9", "GL".
  const char16_t* name = u"";
  // SDL window flags the device needs of its window (SDL_WINDOW_OPENGL).
  uint32_t windowFlags = 0;
  // Its library can be loaded on this machine.
  std::function<bool()> isLoadable;
  // A new device for the window (the caller's), which makes and owns what
  // it presents through and starts with InitDevice; null when there is none.
  std::function<TGraphicsSubSystem*(SDL_Window*)> makeDevice;
};

// Whether the library of a back end loads here ("d3d11.dll", "d3d9.dll");
// loaded only to ask, and freed again.
bool IsBackEndLibraryLoadable(const char16_t* name);

// The entries in fallback order: a test's while its override is in place,
// else this platform's own.
const std::vector<TGraphicsBackEnd>& GetGraphicsBackEnds();
// The entry of a kind, or null when the list has none.
const TGraphicsBackEnd* FindGraphicsBackEnd(TDeviceKind kind);
// The entry after the one of a kind; null after the last or for a kind the
// list lacks.
const TGraphicsBackEnd* NextGraphicsBackEnd(TDeviceKind kind);
// A new device from the entry of a kind for the window; null without one.
TGraphicsSubSystem* MakeGraphicsDevice(TDeviceKind kind, SDL_Window* window);

// The one way tests put stand-in entries in: the list is theirs for the
// guard's scope, and the list it found comes back at its end.
class TScopedGraphicsBackEnds {
 public:
  explicit TScopedGraphicsBackEnds(std::vector<TGraphicsBackEnd> entries);
  ~TScopedGraphicsBackEnds();
  TScopedGraphicsBackEnds(const TScopedGraphicsBackEnds&) = delete;
  TScopedGraphicsBackEnds& operator=(const TScopedGraphicsBackEnds&) = delete;

 private:
  std::vector<TGraphicsBackEnd> m_entries;
  const std::vector<TGraphicsBackEnd>* m_previous;
};

// Asks each entry of this platform's list whether its library loads and
// keeps the answers for the next ChooseGraphicsBackEnd (a test's list in
// place is asked itself). The start asks before the OpenGL driver loads on
// a thread of its own: the system loader would hold a probe's load on the
// main thread until the driver's is in.
void ProbeGraphicsBackEnds();
// The device values become the chosen back end, with one info line each:
// automatic takes Direct3D 11 when it can be loaded, else OpenGL ("Using GL
// Subsystem as fallback"); a Direct3D back end asked for that cannot be
// loaded, and Metal, fall back to OpenGL; texture compression forces OpenGL.
// No device is made yet: the game window makes it.
void ChooseGraphicsBackEnd(int device, bool textureCompression);
// The back end chosen, then the one the game's device was last made from;
// None before any choice.
TDeviceKind GetDeviceKind();
// Deletes gGraphicsSubSystem and installs a new device of the entry for the
// window in its place; the entry becomes the back end in use. False when
// the entry makes no device (gGraphicsSubSystem is then null).
bool InstallGraphicsDevice(const TGraphicsBackEnd& entry, SDL_Window* window);
// Deletes gGraphicsSubSystem; null afterwards.
void DeleteGraphicsDevice();
