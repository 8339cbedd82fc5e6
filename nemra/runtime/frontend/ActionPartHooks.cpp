// The runtime's action-part hooks: the hooks scripts registered per part
// kind, registered parts and the coroutines of compiled parts.

#include "nemra/runtime/frontend/ScriptRuntime.h"

void* TNemraCompiledHooks::FindActionPartHook(int kind) { return TNemraRuntimeHooks::FindActionPartHook(kind); }

bool TNemraCompiledHooks::CallActionPartHook(void* hook, const TCorObjRef& part) {
  return TNemraRuntimeHooks::CallActionPartHook(hook, part);
}

bool TNemraCompiledHooks::CallRegisteredActionPart(const TScriptRef& function, const TCorObjRef& activeAction,
                                                   const TCorObjRef& part) {
  return TNemraRuntimeHooks::CallRegisteredActionPart(function, activeAction, part);
}

TScriptRef TNemraCompiledHooks::StartActionPartCoroutine(void* function) {
  return TNemraRuntimeHooks::StartActionPartCoroutine(function);
}

bool TNemraCompiledHooks::ResumeCoroutine(const TScriptRef& coroutine) {
  return TNemraRuntimeHooks::ResumeCoroutine(coroutine);
}
