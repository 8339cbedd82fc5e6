// The runtime hooks before the Nemra runtime exists: no class, no wrapper, no
// values, no action-part hook or function, no behaviour or plug-in.

#include "nemra/runtime/NemraRuntimeHooks.h"

#include "data/hooks/HookSlot.h"

namespace {
constinit THookSlot<TNemraRuntimeHooks> g_nemraRuntimeHooks;
}

const TNemraClassInfo* TNemraRuntimeHooks::FindCompiledClass(uint16_t) { return nullptr; }
void* TNemraRuntimeHooks::GetCorObjWrapper(const TCorObjRef&) { return nullptr; }
void* TNemraRuntimeHooks::InvokeConstructor(const TNemraClassInfo&, int, uint64_t*) { return nullptr; }
void* TNemraRuntimeHooks::NewString(std::string_view) { return nullptr; }
void* TNemraRuntimeHooks::NewWString(const WString&) { return nullptr; }
void* TNemraRuntimeHooks::NewPoint(const TPoint&) { return nullptr; }
void* TNemraRuntimeHooks::NewWStringArray(const std::vector<WString>&) { return nullptr; }
void TNemraRuntimeHooks::FreeValue(void*) {}
void TNemraRuntimeHooks::CallGenerate(void*, void*, int) {}
const void* TNemraRuntimeHooks::FloatArrayType() { return nullptr; }
void* TNemraRuntimeHooks::FindActionPartHook(int) { return nullptr; }
bool TNemraRuntimeHooks::CallActionPartHook(void*, const TCorObjRef&) { return false; }
bool TNemraRuntimeHooks::CallRegisteredActionPart(void*, const TCorObjRef&, const TCorObjRef&) { return false; }
void* TNemraRuntimeHooks::FindActionPartFunction(const std::string&, bool& coroutine) {
  coroutine = false;
  return nullptr;
}
bool TNemraRuntimeHooks::CallActionPartFunction(void*, int64_t& result) {
  result = 0;
  return false;
}
void* TNemraRuntimeHooks::StartActionPartCoroutine(void*) { return nullptr; }
bool TNemraRuntimeHooks::ResumeCoroutine(void*) { return false; }
void TNemraRuntimeHooks::ReleaseScriptObject(void*) {}
void TNemraRuntimeHooks::CallBehaviour(void*, int, float) {}
bool TNemraRuntimeHooks::BehaviourOverrides(void*, const char*, const char*) { return false; }
void TNemraRuntimeHooks::CallTextTextHandlers(const TCorObjRef&) {}
void TNemraRuntimeHooks::CallTextRenderHandlers(const TCorObjRef&, const std::vector<WString>&, const std::vector<int>&,
                                                const TPoint&, int, float, bool&) {}
void TNemraRuntimeHooks::CallBehaviourMouseEvent(void*, int, const TBehaviourMouseEvent&) {}
void TNemraRuntimeHooks::CallBehaviourContact(void*, int, b2Contact*) {}
bool TNemraRuntimeHooks::CallPluginLoad(void*) { return false; }
void TNemraRuntimeHooks::CallPluginFrame(void*) {}
void TNemraRuntimeHooks::CallBehaviourKeyEvent(void*, int, const TBehaviourKeyEvent&) {}
void TNemraRuntimeHooks::CallBehaviourControllerEvent(void*, int, const TBehaviourControllerEvent&) {}
void TNemraRuntimeHooks::InvokeCallable(void*) {}
void TNemraRuntimeHooks::InvokeCallable(void*, float) {}

TNemraRuntimeHooks* InstallNemraRuntimeHooks(TNemraRuntimeHooks* hooks) { return g_nemraRuntimeHooks.Install(hooks); }

TNemraRuntimeHooks& GetNemraRuntimeHooks() { return g_nemraRuntimeHooks.Get(); }
