// The do-nothing graphics runtime and its slot.
#include "lua/api/GraphicsRuntimeHooks.h"

#include "data/hooks/HookSlot.h"

namespace {
// constinit rules out dynamic initialisation, so the slot is ready before the registration below
// and other files' static initialisers run.
constinit THookSlot<TGraphicsRuntimeHooks> g_graphicsRuntime;
// Initialising this bool registers the seam; the lambda reads the slot's state when it is called,
// not here.
const bool g_graphicsRuntimeSeam = RegisterSeam("InstallGraphicsRuntimeHooks", [] { return g_graphicsRuntime.SeamState(); });
}  // namespace

// Leaves both references unwritten, so a caller must check the result before using x and y.
bool TGraphicsRuntimeHooks::GetScrollPosition(float&, float&) { return false; }
void TGraphicsRuntimeHooks::SetScrollPosition(float, float) {}
TCorObjRef TGraphicsRuntimeHooks::GetCharacterAnimationObject(const TCorObjRef&) { return TCorObjRef(); }
bool TGraphicsRuntimeHooks::GetCharacterAnimationRect(const TCorObjRef&, TRect&) { return false; }
TScriptAnimation* TGraphicsRuntimeHooks::FindRunningAnimation(const TCorObjRef&) { return nullptr; }
TScriptAnimation* TGraphicsRuntimeHooks::FindRunningAnimationByData(const TCorObjRef&) { return nullptr; }
TCorObjRef TGraphicsRuntimeHooks::StartAnimationInstance(const TCorObjRef&, bool, float) { return TCorObjRef(); }
// As with the rectangle above, false means the output was not filled in.
bool TGraphicsRuntimeHooks::GetObjectParticles(const TCorObjRef&, TObjectParticles&) { return false; }
void TGraphicsRuntimeHooks::SetObjectParticlesLuaRef(const TCorObjRef&, int) {}

TGraphicsRuntimeHooks* InstallGraphicsRuntimeHooks(TGraphicsRuntimeHooks* hooks) {
  return g_graphicsRuntime.Install(hooks);
}

TGraphicsRuntimeHooks& GetGraphicsRuntimeHooks() { return g_graphicsRuntime.Get(); }
