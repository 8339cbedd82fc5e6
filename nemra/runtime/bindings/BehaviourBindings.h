// The Call natives of the event-handler types EventHandler, IEventHandler
// and IIEventHandler (values designating a list of listener objects,
// objects/HandlerLists.h), which the engine-API registration declares; the
// behaviour bases' hook records and prototypes by name; ObjectBehaviour's
// hooks, which the engine's records of the class begin with.
#pragma once

#include <cstdint>
#include <string_view>

#include "nemra/runtime/bindings/NativeRecords.h"

extern "C" {
// The default body of every hook but EditorPlugin's Load (the further
// arguments are ignored).
void BehaviourHookDefault(void*);
void EventHandlerCall(const void* handler);
void IEventHandlerCall(const void* handler, int32_t a);
void IIEventHandlerCall(const void* handler, int32_t a, int32_t b);
}

// Calls slot 1 of every listener of the handler's list in order, with 0, 1
// or 2 int arguments.
void CallEventListeners(const void* handler, int arguments, int32_t a, int32_t b);

// The records' own functions are the default bodies, one for every hook
// whatever its parameters; the registration takes slot k of the
// prototype's table instead.
#define NR_HOOK(name, params)                                                                         \
  NativeBinding {                                                                                     \
    name, 0, NativeOf<&BehaviourHookDefault>(), kTypeVoid, params, kNativeVirtual,                   \
        native_records_detail::kNames<params>.data()                                                  \
  }

// ObjectBehaviour's hooks in slot order.
namespace behaviour_records_detail {
NR_PARAMS(kObjectThis, {"this", kTypeObjectBehaviour});
NR_PARAMS(kObjectUpdate, {"this", kTypeObjectBehaviour}, {"delta", kTypeFloat});
NR_PARAMS(kObjectMouse, {"this", kTypeObjectBehaviour}, {"evt", kTypeMouseEvent});
NR_PARAMS(kObjectContact, {"this", kTypeObjectBehaviour}, {"contact", kTypeB2Contact});
}  // namespace behaviour_records_detail
inline constexpr NativeBinding kObjectBehaviourHooks[] = {
    NR_HOOK("Awake", behaviour_records_detail::kObjectThis),
    NR_HOOK("OnDestroy", behaviour_records_detail::kObjectThis),
    NR_HOOK("FixedUpdate", behaviour_records_detail::kObjectThis),
    NR_HOOK("Update", behaviour_records_detail::kObjectUpdate),
    NR_HOOK("Render", behaviour_records_detail::kObjectThis),
    NR_HOOK("MouseEvent", behaviour_records_detail::kObjectMouse),
    NR_HOOK("OnContact", behaviour_records_detail::kObjectContact),
    NR_HOOK("OnContactEnd", behaviour_records_detail::kObjectContact),
    NR_END,
};

// A behaviour base, AudioSource or EditorPlugin: its hook records (in slot
// order, from slot 1) and its prototype.
struct TBehaviourBase {
  const char* name;
  const NativeBinding* hooks;
  const NativePrototype* prototype;
};
// Null when the name is none of them.
const TBehaviourBase* FindBehaviourBase(std::string_view name);
