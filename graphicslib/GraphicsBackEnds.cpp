// The list of graphics back ends (this platform's, or a test's), the choice
// the device setting makes from it and the device installed from an entry.
#include "graphicslib/GraphicsBackEnds.h"

#include <utility>

#include "base/DynamicLibrary.h"
#include "base/Log.h"
#include "base/Seams.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/subsystemD3D11/D3D11BackEnd.h"
#include "graphicslib/subsystemD3D9/D3D9BackEnd.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"

namespace {

const std::vector<TGraphicsBackEnd>& PlatformBackEnds() {
  static const std::vector<TGraphicsBackEnd> entries = {Direct3D11BackEnd(), Direct3D9BackEnd(), OpenGLBackEnd()};
  return entries;
}

const std::vector<TGraphicsBackEnd>* g_override = nullptr;
TDeviceKind g_deviceKind = TDeviceKind::None;

const bool g_backEndsSeam =
    RegisterSeam("TScopedGraphicsBackEnds", [] { return PointerSeamState(g_override); });

// The answers of ProbeGraphicsBackEnds, in the platform list's order, until
// the next choice.
std::vector<bool> g_probed;

// The libraries that did not load since the last choice, and why: the probe
// runs before the settings give the log its level, and a back end missing
// from this system is no news below the trace level the settings may choose.
struct TRefusal {
  WString library;
  WString why;
};
std::vector<TRefusal> g_refusals;

bool IsLoadable(const TGraphicsBackEnd* entry) {
  if (entry == nullptr || !entry->isLoadable) return false;
  if (g_override == nullptr) {
    const std::vector<TGraphicsBackEnd>& entries = PlatformBackEnds();
    for (size_t i = 0; i < g_probed.size() && i < entries.size(); ++i) {
      if (&entries[i] == entry) return g_probed[i];
    }
  }
  return entry->isLoadable();
}

// The name of a kind, from the platform's list when the list in place lacks it.
const char16_t* NameOf(TDeviceKind kind) {
  if (const TGraphicsBackEnd* entry = FindGraphicsBackEnd(kind)) return entry->name;
  for (const TGraphicsBackEnd& entry : PlatformBackEnds()) {
    if (entry.kind == kind) return entry.name;
  }
  return u"";
}

// The info line of a back end asked for, and whether it can be had; one that
// cannot says that OpenGL takes its place.
bool Ask(TDeviceKind kind) {
  LOG_INF(u"Using %s Subsystem", NameOf(kind));
  if (IsLoadable(FindGraphicsBackEnd(kind))) return true;
  LOG_INF(u"Cant load %s, falling back to %s", NameOf(kind), NameOf(TDeviceKind::OpenGL));
  return false;
}

}  // namespace

bool IsBackEndLibraryLoadable(const char16_t* name) {
  TLibraryHandle handle = nullptr;
  if (!LoadDynamicLibrary(handle, name)) {
    g_refusals.push_back({name, LastDynamicLibraryError()});
    return false;
  }
  FreeDynamicLibrary(handle);
  return true;
}

void ProbeGraphicsBackEnds() {
  g_probed.clear();
  std::vector<bool> answers;
  for (const TGraphicsBackEnd& entry : PlatformBackEnds()) answers.push_back(IsLoadable(&entry));
  g_probed = std::move(answers);
}

const std::vector<TGraphicsBackEnd>& GetGraphicsBackEnds() {
  return g_override != nullptr ? *g_override : PlatformBackEnds();
}

const TGraphicsBackEnd* FindGraphicsBackEnd(TDeviceKind kind) {
  for (const TGraphicsBackEnd& entry : GetGraphicsBackEnds()) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

const TGraphicsBackEnd* NextGraphicsBackEnd(TDeviceKind kind) {
  const std::vector<TGraphicsBackEnd>& entries = GetGraphicsBackEnds();
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    if (entries[i].kind == kind) return &entries[i + 1];
  }
  return nullptr;
}

TGraphicsSubSystem* MakeGraphicsDevice(TDeviceKind kind, SDL_Window* window) {
  const TGraphicsBackEnd* entry = FindGraphicsBackEnd(kind);
  return entry != nullptr && entry->makeDevice ? entry->makeDevice(window) : nullptr;
}

TScopedGraphicsBackEnds::TScopedGraphicsBackEnds(std::vector<TGraphicsBackEnd> entries)
    : m_entries(std::move(entries)), m_previous(g_override) {
  g_override = &m_entries;
}

TScopedGraphicsBackEnds::~TScopedGraphicsBackEnds() { g_override = m_previous; }

void ChooseGraphicsBackEnd(int device, bool textureCompression) {
  if (textureCompression) device = kDeviceOpenGL;
  TDeviceKind chosen = TDeviceKind::OpenGL;
  switch (device) {
    case kDeviceOpenGL:
      LOG_INF(u"Using GL Subsystem");
      break;
    case kDeviceDX9:
      if (Ask(TDeviceKind::Direct3D9)) chosen = TDeviceKind::Direct3D9;
      break;
    case kDeviceDX11:
      if (Ask(TDeviceKind::Direct3D11)) chosen = TDeviceKind::Direct3D11;
      break;
    case kDeviceMetal:
      // No Metal here; the renderer and the window need a back end.
      LOG_INF(u"Cant load Metal, falling back to GL");
      break;
    default:
      if (IsLoadable(FindGraphicsBackEnd(TDeviceKind::Direct3D11))) {
        LOG_INF(u"Using DX11 Subsystem");
        chosen = TDeviceKind::Direct3D11;
      } else {
        LOG_INF(u"Using GL Subsystem as fallback");
      }
      break;
  }
  g_deviceKind = chosen;
  for (const TRefusal& refusal : g_refusals) {
    LOG_TRACE(u"Library %s not loaded: %s", refusal.library, refusal.why);
  }
  g_refusals.clear();
  // The probe's answers served this choice; a later one asks anew.
  g_probed.clear();
}

TDeviceKind GetDeviceKind() { return g_deviceKind; }

bool InstallGraphicsDevice(const TGraphicsBackEnd& entry, SDL_Window* window) {
  DeleteGraphicsDevice();
  g_deviceKind = entry.kind;
  if (entry.makeDevice) gGraphicsSubSystem = entry.makeDevice(window);
  return gGraphicsSubSystem != nullptr;
}

void DeleteGraphicsDevice() {
  delete gGraphicsSubSystem;
  gGraphicsSubSystem = nullptr;
}
