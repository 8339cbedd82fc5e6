// The runtime's action-part hooks: the hooks scripts registered per part
// kind, registered parts and the coroutines of compiled parts. Every call
// into script code runs under a guard of its own and goes through the
// object's method table (CallSlot); a failure counts as false.

#include "nemra/runtime/frontend/ActionPartHooks.h"

#include "base/HashMap.h"
#include "nemra/ast/Definitions.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/CorObjects.h"

namespace {

// Made on first use and never destroyed: the references go through
// ClearActionPartHooks while the runtime still stands, never at exit.
TBucketHashMap<int32_t, TScriptRef>& HookMap() {
  static auto* map = new TBucketHashMap<int32_t, TScriptRef>(128);
  return *map;
}

// A bool result comes back in the low byte only.
bool CallBoolSlot(void* object, void* a) {
  uint8_t result = 0;
  if (!RunScriptGuarded([&] { result = CallSlot<uint8_t(void*)>(object, kFuncInvokeSlot, a); })) return false;
  return result != 0;
}

}  // namespace

void SetActionPartHook(int32_t command, const TScriptRef& function) {
  TBucketHashMap<int32_t, TScriptRef>& map = HookMap();
  if (TScriptRef* old = map.Find(command)) {
    // Out of the map first: the release may run script code.
    const TScriptRef released = std::move(*old);
    map.Erase(command);
  }
  if (function) map.GetOrAdd(command) = function;
}

void* GetActionPartHook(int32_t command) {
  const TScriptRef* hook = HookMap().Find(command);
  return hook ? hook->Get() : nullptr;
}

int GetActionPartHookCount() {
  int count = 0;
  for (const auto& entry : HookMap()) count += entry.value ? 1 : 0;
  return count;
}

void ClearActionPartHooks() {
  TBucketHashMap<int32_t, TScriptRef>& map = HookMap();
  std::vector<TScriptRef> released;
  for (auto& entry : map) released.push_back(std::move(entry.value));
  map.Clear();
}

void* TNemraCompiledHooks::FindActionPartHook(int kind) { return GetActionPartHook(kind); }

bool TNemraCompiledHooks::CallActionPartHook(void* hook, const TCorObjRef& part) {
  if (!hook) return false;
  // Held for the call: the hook may register another for its command.
  const TScriptRef function = TScriptRef::Retain(hook);
  const TScriptRef wrapper = TScriptRef::Adopt(::GetCorObjWrapper(part));
  return CallBoolSlot(function.Get(), wrapper.Get());
}

bool TNemraCompiledHooks::CallRegisteredActionPart(const TScriptRef& function, const TCorObjRef& activeAction,
                                                   const TCorObjRef& part) {
  if (!function) return false;
  const TScriptRef active = TScriptRef::Adopt(::GetCorObjWrapper(activeAction));
  const TScriptRef wrapper = TScriptRef::Adopt(::GetCorObjWrapper(part));
  uint8_t result = 0;
  if (!RunScriptGuarded([&] {
        result = CallSlot<uint8_t(void*, void*)>(function.Get(), kFuncInvokeSlot, active.Get(), wrapper.Get());
      })) {
    return false;
  }
  return result != 0;
}

TScriptRef TNemraCompiledHooks::StartActionPartCoroutine(void* function) {
  auto* code = static_cast<FunctionDef*>(function);
  if (!code || !code->entryPoint) return TScriptRef();
  void* coroutine = nullptr;
  auto entry = reinterpret_cast<void* (*)()>(code->entryPoint);
  // The new state machine comes with the caller's reference.
  if (!RunScriptGuarded([&] { coroutine = entry(); })) return TScriptRef();
  return TScriptRef::Adopt(coroutine);
}

bool TNemraCompiledHooks::ResumeCoroutine(const TScriptRef& coroutine) {
  if (!coroutine) return false;
  uint8_t running = 0;
  if (!RunScriptGuarded([&] { running = CallSlot<uint8_t()>(coroutine.Get(), kCoroutineResumeSlot); })) return false;
  return running != 0;
}
