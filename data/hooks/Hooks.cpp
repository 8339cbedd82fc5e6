// The do-nothing hooks that stand while no Lua host or script runtime exists,
// and the slots through which those subsystems install their own.
#include "data/hooks/LuaHooks.h"
#include "data/hooks/ScriptHooks.h"

void TLuaHooks::ReleaseLuaRef(const TObjectKey&, int) {}
void TLuaHooks::ReleaseCachedLuaObject(const TObjectKey&, int) {}

void TScriptHooks::IncRef(void*) {}
void TScriptHooks::DecRef(void*) {}
void TScriptHooks::IncRefListener(TEventHandlerInterface*) {}
void TScriptHooks::DecRefListener(TEventHandlerInterface*) {}
bool TScriptHooks::RunGuarded(void (*fn)(void*), void* context) {
  fn(context);
  return true;
}

namespace {
TLuaHooks gNoLuaHooks;
TScriptHooks gNoScriptHooks;
TLuaHooks* gLuaHooks = &gNoLuaHooks;
TScriptHooks* gScriptHooks = &gNoScriptHooks;
}  // namespace

TLuaHooks* InstallLuaHooks(TLuaHooks* hooks) {
  TLuaHooks* previous = gLuaHooks == &gNoLuaHooks ? nullptr : gLuaHooks;
  gLuaHooks = hooks ? hooks : &gNoLuaHooks;
  return previous;
}
TLuaHooks& GetLuaHooks() { return *gLuaHooks; }

TScriptHooks* InstallScriptHooks(TScriptHooks* hooks) {
  TScriptHooks* previous = gScriptHooks == &gNoScriptHooks ? nullptr : gScriptHooks;
  gScriptHooks = hooks ? hooks : &gNoScriptHooks;
  return previous;
}
TScriptHooks& GetScriptHooks() { return *gScriptHooks; }
