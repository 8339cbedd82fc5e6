// The runtime hooks before the Nemra runtime exists: no class, no wrapper, no
// values, no action-part hook or function, no behaviour or plug-in.

#include "nemra/runtime/NemraRuntimeHooks.h"

#include "data/hooks/HookSlot.h"

namespace {
// Constant-initialised, so the slot is ready before any file's dynamic initialisers run and might
// ask for the hooks.
constinit THookSlot<TNemraRuntimeHooks> g_nemraRuntimeHooks;
// The constant exists for its initialiser, which registers the seam at static initialisation; the
// lambda reads the slot's state when called, not at registration.
const bool g_nemraRuntimeHooksSeam =
    RegisterSeam("InstallNemraRuntimeHooks", [] { return g_nemraRuntimeHooks.SeamState(); });
}

const TNemraClassInfo* TNemraRuntimeHooks::FindCompiledClass(uint16_t) { return nullptr; }
TScriptRef TNemraRuntimeHooks::GetCorObjWrapper(const TCorObjRef&) { return TScriptRef(); }
TScriptRef TNemraRuntimeHooks::InvokeConstructor(const TNemraClassInfo&, int, uint64_t*) { return TScriptRef(); }
// A null from here suits TConstructorSlots::PutValue: the slot's bits become 0 and its destructor
// skips the entry.
void* TNemraRuntimeHooks::NewString(std::string_view) { return nullptr; }
void* TNemraRuntimeHooks::NewWString(const WString&) { return nullptr; }
void* TNemraRuntimeHooks::NewPoint(const TPoint&) { return nullptr; }
TScriptRef TNemraRuntimeHooks::NewWStringArray(const std::vector<WString>&) { return TScriptRef(); }
// Frees nothing, as the defaults above make no values. TConstructorSlots looks the hooks up when
// it is destroyed, so its values must go while the runtime that made them is still installed.
void TNemraRuntimeHooks::FreeValue(void*) {}
void TNemraRuntimeHooks::CallGenerate(const TScriptRef&, void*, int) {}
const void* TNemraRuntimeHooks::FloatArrayType() { return nullptr; }
void* TNemraRuntimeHooks::FindActionPartHook(int) { return nullptr; }
bool TNemraRuntimeHooks::CallActionPartHook(void*, const TCorObjRef&) { return false; }
// False reads as finished, so an action does not wait on the part.
bool TNemraRuntimeHooks::CallRegisteredActionPart(const TScriptRef&, const TCorObjRef&, const TCorObjRef&) {
  return false;
}
// The flag is written even when nothing is found, so the caller never reads a stale one.
void* TNemraRuntimeHooks::FindActionPartFunction(const std::string&, bool& coroutine) {
  coroutine = false;
  return nullptr;
}
// The return value, not the 0 in result, tells a failed call from a function that gave 0.
bool TNemraRuntimeHooks::CallActionPartFunction(void*, int64_t& result) {
  result = 0;
  return false;
}
TScriptRef TNemraRuntimeHooks::StartActionPartCoroutine(void*) { return TScriptRef(); }
bool TNemraRuntimeHooks::ResumeCoroutine(const TScriptRef&) { return false; }
void TNemraRuntimeHooks::CallBehaviour(const TScriptRef&, int, float) {}
bool TNemraRuntimeHooks::BehaviourOverrides(const TScriptRef&, const char*, const char*) { return false; }
void TNemraRuntimeHooks::CallTextTextHandlers(const TCorObjRef&) {}
// Leaves handled as the caller set it, as no handler completes.
void TNemraRuntimeHooks::CallTextRenderHandlers(const TCorObjRef&, const std::vector<WString>&, const std::vector<int>&,
                                                const TPoint&, int, float, bool&) {}
void TNemraRuntimeHooks::CallBehaviourMouseEvent(const TScriptRef&, int, const TBehaviourMouseEvent&) {}
void TNemraRuntimeHooks::CallBehaviourContact(const TScriptRef&, int, b2Contact*) {}
bool TNemraRuntimeHooks::CallPluginLoad(const TScriptRef&) { return false; }
void TNemraRuntimeHooks::CallPluginFrame(const TScriptRef&) {}
void TNemraRuntimeHooks::CallBehaviourKeyEvent(const TScriptRef&, int, const TBehaviourKeyEvent&) {}
void TNemraRuntimeHooks::CallBehaviourControllerEvent(const TScriptRef&, int, const TBehaviourControllerEvent&) {}
void TNemraRuntimeHooks::InvokeCallable(const TScriptRef&) {}
void TNemraRuntimeHooks::InvokeCallable(const TScriptRef&, float) {}

TNemraRuntimeHooks* InstallNemraRuntimeHooks(TNemraRuntimeHooks* hooks) { return g_nemraRuntimeHooks.Install(hooks); }

// A reference kept across an install still names the earlier hooks, so fetch it anew for each use.
TNemraRuntimeHooks& GetNemraRuntimeHooks() { return g_nemraRuntimeHooks.Get(); }
