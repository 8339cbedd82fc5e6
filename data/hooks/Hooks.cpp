// The do-nothing hooks that stand while no Lua host or script runtime exists,
// and the slots through which those subsystems install their own.
#include "data/hooks/HookSlot.h"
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
constinit THookSlot<TLuaHooks> g_luaHooks;
const bool g_luaHooksSeam = RegisterSeam("InstallLuaHooks", [] { return g_luaHooks.SeamState(); });
constinit THookSlot<TScriptHooks> g_scriptHooks;
const bool g_scriptHooksSeam = RegisterSeam("InstallScriptHooks", [] { return g_scriptHooks.SeamState(); });
}  // namespace

TLuaHooks* InstallLuaHooks(TLuaHooks* hooks) { return g_luaHooks.Install(hooks); }
TLuaHooks& GetLuaHooks() { return g_luaHooks.Get(); }

TScriptHooks* InstallScriptHooks(TScriptHooks* hooks) { return g_scriptHooks.Install(hooks); }
TScriptHooks& GetScriptHooks() { return g_scriptHooks.Get(); }
