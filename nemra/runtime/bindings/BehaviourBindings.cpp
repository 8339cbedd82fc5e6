// The behaviour base classes (GameBehaviour, ObjectBehaviour,
// CharacterBehaviour, SceneBehaviour, ButtonBehaviour, InterfaceBehaviour),
// AudioSource and EditorPlugin: their hook records in dispatch-slot order
// and their prototypes, whose dispatch tables hold the empty default hooks
// (slot 0 the destructor). Also the Call natives of the three event-handler
// types.
//
// The slot orders are those of nemra/runtime/NemraRuntimeHooks.h, through
// which the engine calls the hooks.

#include <vector>

#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/HandlerLists.h"
#include "nemra/runtime/bindings/BehaviourBindings.h"
#include "nemra/runtime/bindings/BindingLists.h"
#include "nemra/runtime/bindings/NativeRecords.h"

extern "C" {
// [SECTION] Default bodies
void BehaviourDestroy(void* object, int32_t flag) {
  // Exactly kDestroyFreeMemory returns the storage; with any other flag value the object's memory
  // is left alone.
  if (flag == kDestroyFreeMemory) NrOperatorDelete(object);
}
// Every hook but EditorPlugin's Load: nothing (the further arguments are
// ignored).
void BehaviourHookDefault(void*) {}
// Load needs a body of its own because its caller reads a bool. The shared empty hook returns
// nothing, so its result would be undefined.
bool EditorPluginLoadDefault(ScriptArg<kTypeEditorPlugin>) { return false; }

// [SECTION] Event handlers
// The handler value designates a list of listener objects
// (objects/HandlerLists.h); each listener's slot 1 is called, in list
// order, on a snapshot of the list (a listener may change the list while
// it runs).
void EventHandlerCall(const void* handler) { CallEventListeners(handler, 0, 0, 0); }
void IEventHandlerCall(const void* handler, int32_t a) { CallEventListeners(handler, 1, a, 0); }
void IIEventHandlerCall(const void* handler, int32_t a, int32_t b) { CallEventListeners(handler, 2, a, b); }
}

// The handler's first word points to the list; a null handler or a null list pointer means that
// nobody is called. The three Call natives above differ just in the argument count they pass, and
// unused arguments go in as 0.
void CallEventListeners(const void* handler, int arguments, int32_t a, int32_t b) {
  const auto* list = handler ? LoadAt<const THandlerList*>(handler, 0) : nullptr;
  if (!list) return;
  const THandlerList listeners = *list;
  // The whole snapshot is referenced before the first call. A listener that takes another one off
  // the list could otherwise drop its last reference, and the loop would then call a destroyed
  // object.
  for (void* listener : listeners) AcquireStrongRef(listener);
  for (void* listener : listeners) {
    // The count picks the signature through which slot 1 is called, so it has to fit the handler
    // type. For example, IEventHandlerCall with 5 passes count 1, and each listener gets slot 1
    // with 5. A count outside 0 to 2 calls nothing.
    if (arguments == 0) CallSlot<void()>(listener, 1);
    if (arguments == 1) CallSlot<void(int32_t)>(listener, 1, a);
    if (arguments == 2) CallSlot<void(int32_t, int32_t)>(listener, 1, a, b);
  }
  // The references are given back after the last call, not one by one, so every listener stays
  // alive until the whole round is over.
  for (void* listener : listeners) ReleaseStrongRef(listener);
}

namespace {

// A dispatch table preceded by its run-time record word (none here).
template <size_t N>
struct TPrototypeTable {
  // The prototypes point at slots, which puts this word directly before the address that serves as
  // the dispatch table.
  void* record = nullptr;
  // One more than the hook count, as slot 0 is taken by the destructor.
  void* slots[N + 1];
};
template <size_t N>
TPrototypeTable<N> MakeTable() {
  TPrototypeTable<N> table;
  table.slots[0] = reinterpret_cast<void*>(&BehaviourDestroy);
  // The array has no initialiser, so this loop has to reach every slot from 1 to N; a slot left
  // out would hold an indeterminate pointer.
  for (size_t i = 1; i <= N; ++i) table.slots[i] = reinterpret_cast<void*>(&BehaviourHookDefault);
  return table;
}
// Each N equals the number of hooks in the class's record list, NR_END not counted: nine for
// GameBehaviour, eight for ObjectBehaviour and so on down to one for AudioSource. Nothing here
// checks this at compile time, so a hook added to a list needs its table enlarged as well, or its
// slot would lie past the end.
TPrototypeTable<9> g_gameTable = MakeTable<9>();
TPrototypeTable<8> g_objectTable = MakeTable<8>();
TPrototypeTable<7> g_characterTable = MakeTable<7>();
TPrototypeTable<6> g_sceneTable = MakeTable<6>();
TPrototypeTable<6> g_buttonTable = MakeTable<6>();
TPrototypeTable<6> g_interfaceTable = MakeTable<6>();
TPrototypeTable<1> g_audioSourceTable = MakeTable<1>();
// Load is the first record of EditorPlugin and therefore slot 1, where its bool body replaces the
// shared one. Update in slot 2 keeps the empty default.
TPrototypeTable<2> g_pluginTable = [] {
  TPrototypeTable<2> table = MakeTable<2>();
  table.slots[1] = reinterpret_cast<void*>(&EditorPluginLoadDefault);
  return table;
}();

// Hooks of one class with the same signature share a parameter list. Each list starts with the
// receiver, typed as the class itself, which is why the classes can't share lists among
// themselves.
NR_PARAMS(kGameThis, {"this", kTypeGameBehaviour});
NR_PARAMS(kGameUpdate, {"this", kTypeGameBehaviour}, {"delta", kTypeFloat});
NR_PARAMS(kGameMouse, {"this", kTypeGameBehaviour}, {"evt", kTypeMouseEvent});
NR_PARAMS(kGameKey, {"this", kTypeGameBehaviour}, {"evt", kTypeKeyEvent});
NR_PARAMS(kGameController, {"this", kTypeGameBehaviour}, {"evt", kTypeControllerEvent});
NR_PARAMS(kCharacterThis, {"this", kTypeCharacterBehaviour});
NR_PARAMS(kCharacterUpdate, {"this", kTypeCharacterBehaviour}, {"delta", kTypeFloat});
NR_PARAMS(kCharacterMouse, {"this", kTypeCharacterBehaviour}, {"evt", kTypeMouseEvent});
NR_PARAMS(kSceneThis, {"this", kTypeSceneBehaviour});
NR_PARAMS(kSceneUpdate, {"this", kTypeSceneBehaviour}, {"delta", kTypeFloat});
NR_PARAMS(kSceneMouse, {"this", kTypeSceneBehaviour}, {"evt", kTypeMouseEvent});
NR_PARAMS(kButtonThis, {"this", kTypeButtonBehaviour});
NR_PARAMS(kButtonUpdate, {"this", kTypeButtonBehaviour}, {"delta", kTypeFloat});
NR_PARAMS(kButtonMouse, {"this", kTypeButtonBehaviour}, {"evt", kTypeMouseEvent});
NR_PARAMS(kInterfaceThis, {"this", kTypeInterfaceBehaviour});
NR_PARAMS(kInterfaceUpdate, {"this", kTypeInterfaceBehaviour}, {"delta", kTypeFloat});
NR_PARAMS(kInterfaceMouse, {"this", kTypeInterfaceBehaviour}, {"evt", kTypeMouseEvent});
NR_PARAMS(kFillBuffer, {"this", kTypeAudioSource}, {"buffer", kTypeFloatArray}, {"count", kTypeInt});
NR_PARAMS(kPluginThis, {"this", kTypeEditorPlugin});

}  // namespace

// The address given is that of slots, not of the table struct, so index 0 is the destructor and
// index 1 the first hook.
const NativePrototype kGameBehaviourPrototype{g_gameTable.slots, 1};
const NativePrototype kObjectBehaviourPrototype{g_objectTable.slots, 1};
const NativePrototype kCharacterBehaviourPrototype{g_characterTable.slots, 1};
const NativePrototype kSceneBehaviourPrototype{g_sceneTable.slots, 1};
const NativePrototype kButtonBehaviourPrototype{g_buttonTable.slots, 1};
const NativePrototype kInterfaceBehaviourPrototype{g_interfaceTable.slots, 1};
const NativePrototype kAudioSourcePrototype{g_audioSourceTable.slots, 1};
const NativePrototype kEditorPluginPrototype{g_pluginTable.slots, 1};


// The position of a record is its slot: Awake is slot 1 and SceneChanged slot 9. Reordering the
// entries would make a script's override land in the slot of another hook.
constexpr NativeBinding kGameBehaviourMethods[] = {
    NR_HOOK("Awake", kGameThis),           NR_HOOK("OnDestroy", kGameThis),     NR_HOOK("FixedUpdate", kGameThis),
    NR_HOOK("Update", kGameUpdate),        NR_HOOK("Render", kGameThis),        NR_HOOK("MouseEvent", kGameMouse),
    NR_HOOK("KeyboardEvent", kGameKey),    NR_HOOK("ControllerEvent", kGameController),
    NR_HOOK("SceneChanged", kGameThis),    NR_END,
};
// The order is the class's own and can't be carried over from another base: Update is slot 6 here,
// but slot 4 in GameBehaviour and slot 5 in SceneBehaviour.
constexpr NativeBinding kCharacterBehaviourMethods[] = {
    NR_HOOK("Awake", kCharacterThis),       NR_HOOK("OnDestroy", kCharacterThis), NR_HOOK("OnStateChange", kCharacterThis),
    NR_HOOK("MouseEvent", kCharacterMouse), NR_HOOK("Render", kCharacterThis),    NR_HOOK("Update", kCharacterUpdate),
    NR_HOOK("FixedUpdate", kCharacterThis), NR_END,
};
// BeginScene and EndScene take slots 1 and 2, where the button and interface bases have Awake and
// OnDestroy; slots 3 to 6 agree in all three.
constexpr NativeBinding kSceneBehaviourMethods[] = {
    NR_HOOK("BeginScene", kSceneThis), NR_HOOK("EndScene", kSceneThis),  NR_HOOK("MouseEvent", kSceneMouse),
    NR_HOOK("Render", kSceneThis),     NR_HOOK("Update", kSceneUpdate), NR_HOOK("FixedUpdate", kSceneThis),
    NR_END,
};
constexpr NativeBinding kButtonBehaviourMethods[] = {
    NR_HOOK("Awake", kButtonThis),  NR_HOOK("OnDestroy", kButtonThis), NR_HOOK("MouseEvent", kButtonMouse),
    NR_HOOK("Render", kButtonThis), NR_HOOK("Update", kButtonUpdate),  NR_HOOK("FixedUpdate", kButtonThis),
    NR_END,
};
constexpr NativeBinding kInterfaceBehaviourMethods[] = {
    NR_HOOK("Awake", kInterfaceThis),  NR_HOOK("OnDestroy", kInterfaceThis), NR_HOOK("MouseEvent", kInterfaceMouse),
    NR_HOOK("Render", kInterfaceThis), NR_HOOK("Update", kInterfaceUpdate),  NR_HOOK("FixedUpdate", kInterfaceThis),
    NR_END,
};
// With the default body the buffer stays as the caller passed it.
constexpr NativeBinding kAudioSourceMethods[] = {NR_HOOK("FillBuffer", kFillBuffer), NR_END};
// NR_HOOK fixes the return type to void and the body to the shared one, so Load is written with
// NR_VIRTUAL, which names both.
constexpr NativeBinding kEditorPluginMethods[] = {
    NR_VIRTUAL("Load", &EditorPluginLoadDefault, kTypeBool, kPluginThis),
    NR_HOOK("Update", kPluginThis),
    NR_END,
};
#undef NR_HOOK

namespace {
// Each row has to pair records and prototype of the same class, since the slots are counted in one
// and read from the other. ObjectBehaviour's records come from the header, where the engine's own
// records of that class use them too.
constexpr TBehaviourBase kBehaviourBases[] = {
    {"GameBehaviour", kGameBehaviourMethods, &kGameBehaviourPrototype},
    {"ObjectBehaviour", kObjectBehaviourHooks, &kObjectBehaviourPrototype},
    {"CharacterBehaviour", kCharacterBehaviourMethods, &kCharacterBehaviourPrototype},
    {"SceneBehaviour", kSceneBehaviourMethods, &kSceneBehaviourPrototype},
    {"ButtonBehaviour", kButtonBehaviourMethods, &kButtonBehaviourPrototype},
    {"InterfaceBehaviour", kInterfaceBehaviourMethods, &kInterfaceBehaviourPrototype},
    {"AudioSource", kAudioSourceMethods, &kAudioSourcePrototype},
    {"EditorPlugin", kEditorPluginMethods, &kEditorPluginPrototype},
};
}  // namespace

// The match is exact and case-sensitive. The result points into the constant table, so it stays
// valid for the whole run and is not to be freed.
const TBehaviourBase* FindBehaviourBase(std::string_view name) {
  for (const TBehaviourBase& base : kBehaviourBases) {
    if (name == base.name) return &base;
  }
  return nullptr;
}
