// The runtime's calls into behaviours, plug-ins and callables.

#include "nemra/runtime/frontend/ScriptRuntime.h"

void TNemraCompiledHooks::CallBehaviour(const TScriptRef& behaviour, int slot, float seconds) {
  TNemraRuntimeHooks::CallBehaviour(behaviour, slot, seconds);
}

bool TNemraCompiledHooks::BehaviourOverrides(const TScriptRef& behaviour, const char* baseClass,
                                             const char* member) {
  return TNemraRuntimeHooks::BehaviourOverrides(behaviour, baseClass, member);
}

void TNemraCompiledHooks::CallBehaviourMouseEvent(const TScriptRef& behaviour, int slot,
                                                  const TBehaviourMouseEvent& event) {
  TNemraRuntimeHooks::CallBehaviourMouseEvent(behaviour, slot, event);
}

void TNemraCompiledHooks::CallBehaviourContact(const TScriptRef& behaviour, int slot, b2Contact* contact) {
  TNemraRuntimeHooks::CallBehaviourContact(behaviour, slot, contact);
}

void TNemraCompiledHooks::CallBehaviourKeyEvent(const TScriptRef& behaviour, int slot,
                                                const TBehaviourKeyEvent& event) {
  TNemraRuntimeHooks::CallBehaviourKeyEvent(behaviour, slot, event);
}

void TNemraCompiledHooks::CallBehaviourControllerEvent(const TScriptRef& behaviour, int slot,
                                                       const TBehaviourControllerEvent& event) {
  TNemraRuntimeHooks::CallBehaviourControllerEvent(behaviour, slot, event);
}

bool TNemraCompiledHooks::CallPluginLoad(const TScriptRef& plugin) { return TNemraRuntimeHooks::CallPluginLoad(plugin); }

void TNemraCompiledHooks::CallPluginFrame(const TScriptRef& plugin) { TNemraRuntimeHooks::CallPluginFrame(plugin); }

void TNemraCompiledHooks::InvokeCallable(const TScriptRef& callable) { TNemraRuntimeHooks::InvokeCallable(callable); }

void TNemraCompiledHooks::InvokeCallable(const TScriptRef& callable, float value) {
  TNemraRuntimeHooks::InvokeCallable(callable, value);
}
