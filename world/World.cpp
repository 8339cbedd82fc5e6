// The slots of the world's interfaces and of the serving games, each a seam
// a test runner can check.
#include "base/Seams.h"
#include "world/Serving.h"
#include "world/WorldCommands.h"
#include "world/WorldDevices.h"
#include "world/WorldInterfaces.h"
#include "world/WorldRegistry.h"
#include "world/WorldSavegames.h"
#include "world/WorldScene.h"
#include "world/WorldSlot.h"
#include "world/WorldState.h"

namespace {
// constinit has the slots set up at compile time, before any dynamic initialiser runs, so code in
// another file's static initialisation can use them whatever the order.
constinit TWorldSlot<TWorldRegistry> g_registry;
constinit TWorldSlot<TWorldScene> g_scene;
constinit TWorldSlot<TWorldCommands> g_commands;
constinit TWorldSlot<TWorldDevices> g_devices;
constinit TWorldSlot<TWorldInterfaces> g_interfaces;
constinit TWorldSlot<TWorldState> g_state;
constinit TWorldSlot<TWorldSavegames> g_savegames;
// The serving games have slots of their own, apart from the interfaces above: an interface can be
// installed while no game serves. The pointers are opaque and serve as identities.
constinit TWorldSlot<const void> g_servingScripts;
constinit TWorldSlot<const void> g_servingGraphics;

TWorldSlot<const void>& ServingSlot(TServed served) {
  // Whatever is not Scripts lands in the graphics slot, so a new kind in TServed needs its own
  // case here.
  return served == TServed::Scripts ? g_servingScripts : g_servingGraphics;
}

// The lambda is called once during static initialisation, for its registrations; the bool merely
// gives it a variable to initialise. The inner lambdas read their slot when they are called, so
// they report the state at that moment and not the one at registration.
const bool g_seams = [] {
  RegisterSeam("world registry", [] { return PointerSeamState(g_registry.Get()); });
  RegisterSeam("world scene", [] { return PointerSeamState(g_scene.Get()); });
  RegisterSeam("world commands", [] { return PointerSeamState(g_commands.Get()); });
  RegisterSeam("world devices", [] { return PointerSeamState(g_devices.Get()); });
  RegisterSeam("world interfaces", [] { return PointerSeamState(g_interfaces.Get()); });
  RegisterSeam("world state", [] { return PointerSeamState(g_state.Get()); });
  RegisterSeam("world savegames", [] { return PointerSeamState(g_savegames.Get()); });
  RegisterSeam("serving scripts", [] { return PointerSeamState(g_servingScripts.Get()); });
  RegisterSeam("serving graphics", [] { return PointerSeamState(g_servingGraphics.Get()); });
  return true;
}();
}  // namespace

TWorldRegistry* GetWorldRegistry() { return g_registry.Get(); }
TWorldRegistry* InstallWorldRegistry(TWorldRegistry* registry) { return g_registry.Install(registry); }
// The caller names its own registry, so a game that goes late does not take out the one a newer
// game has installed meanwhile.
void UninstallWorldRegistry(const TWorldRegistry* registry) { g_registry.Uninstall(registry); }

TWorldScene* GetWorldScene() { return g_scene.Get(); }
TWorldScene* InstallWorldScene(TWorldScene* scene) { return g_scene.Install(scene); }
void UninstallWorldScene(const TWorldScene* scene) { g_scene.Uninstall(scene); }

TWorldCommands* GetWorldCommands() { return g_commands.Get(); }
TWorldCommands* InstallWorldCommands(TWorldCommands* commands) { return g_commands.Install(commands); }
void UninstallWorldCommands(const TWorldCommands* commands) { g_commands.Uninstall(commands); }

TWorldDevices* GetWorldDevices() { return g_devices.Get(); }
TWorldDevices* InstallWorldDevices(TWorldDevices* devices) { return g_devices.Install(devices); }
void UninstallWorldDevices(const TWorldDevices* devices) { g_devices.Uninstall(devices); }

TWorldInterfaces* GetWorldInterfaces() { return g_interfaces.Get(); }
TWorldInterfaces* InstallWorldInterfaces(TWorldInterfaces* interfaces) { return g_interfaces.Install(interfaces); }
void UninstallWorldInterfaces(const TWorldInterfaces* interfaces) { g_interfaces.Uninstall(interfaces); }

TWorldState* GetWorldState() { return g_state.Get(); }
TWorldState* InstallWorldState(TWorldState* state) { return g_state.Install(state); }
void UninstallWorldState(const TWorldState* state) { g_state.Uninstall(state); }

TWorldSavegames* GetWorldSavegames() { return g_savegames.Get(); }
TWorldSavegames* InstallWorldSavegames(TWorldSavegames* savegames) { return g_savegames.Install(savegames); }
void UninstallWorldSavegames(const TWorldSavegames* savegames) { g_savegames.Uninstall(savegames); }

const void* GetServingGame(TServed served) { return ServingSlot(served).Get(); }
// The caller must keep the returned pointer, since nothing else here remembers the earlier game.
const void* StartServing(TServed served, const void* game) { return ServingSlot(served).Install(game); }
// Puts the previous game back without checking who serves now, so games must stop in the reverse
// order of starting: A starts and gets null, B starts and gets A, B stops and A serves again, A
// stops and none does.
void StopServing(TServed served, const void* previous) { ServingSlot(served).Install(previous); }
