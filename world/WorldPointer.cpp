// The slot of the running game's pointer.
#include "world/WorldPointer.h"

#include "base/Seams.h"

namespace {
TWorldPointer* g_installedPointer = nullptr;
const bool g_installedPointerSeam =
    RegisterSeam("InstallWorldPointer", [] { return PointerSeamState(g_installedPointer); });
}  // namespace

TWorldPointer* GetWorldPointer() { return g_installedPointer; }
void InstallWorldPointer(TWorldPointer* pointer) { g_installedPointer = pointer; }
