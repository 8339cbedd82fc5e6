// The runtime's calls into behaviours, plug-ins and callables: each one a
// call of a slot of the script object's method table (CallSlot), with the
// event records laid out as their script values and passed by address.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/bindings/BehaviourBindings.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/ClassShells.h"

namespace {

// The script values of the event records ("MouseEvent", "KeyEvent",
// "ControllerEvent").
struct TMouseEventValue {
  int32_t type;
  int32_t x;
  int32_t y;
  int32_t button;
};
static_assert(sizeof(TMouseEventValue) == 16);
struct alignas(8) TKeyEventValue {
  int32_t type;
  int32_t keyCode;
  unsigned char character[kScriptStringSize];
  int32_t modifiers;
};
static_assert(offsetof(TKeyEventValue, character) == 8 && offsetof(TKeyEventValue, modifiers) == 40);
static_assert(sizeof(TKeyEventValue) == 48);
struct TControllerEventValue {
  int32_t type;
  float value;
  int32_t axis;
  int32_t device;
  int32_t button;
};
static_assert(sizeof(TControllerEventValue) == 20);

// A plug-in's Load and per-frame operations; a callable's invoke operation.
constexpr int kPluginLoadSlot = 1;
constexpr int kPluginFrameSlot = 2;
constexpr int kCallableInvokeSlot = 1;

// The slot of a base class's overridable member (its hooks are numbered
// from 1 in table order); 0 when the class or the member is unknown.
int HookSlot(const char* baseClass, const char* member, const TBehaviourBase*& base) {
  base = baseClass ? FindBehaviourBase(baseClass) : nullptr;
  if (!base || !member) return 0;
  int slot = 1;
  for (const NativeBinding* binding = base->hooks; binding && binding->name; ++binding) {
    if (!binding->isVirtual) continue;
    if (std::string_view(binding->name) == member) return slot;
    ++slot;
  }
  return 0;
}

// The shell of a behaviour base by name; Count when none.
TShellClass ShellOf(std::string_view name) {
  constexpr std::string_view kNames[] = {"GameBehaviour",   "ObjectBehaviour",    "CharacterBehaviour",
                                         "SceneBehaviour",  "ButtonBehaviour",    "InterfaceBehaviour",
                                         "AudioSource",     "EditorPlugin"};
  for (size_t i = 0; i < std::size(kNames); ++i) {
    if (kNames[i] == name) return static_cast<TShellClass>(i);
  }
  return TShellClass::Count;
}

void* TableSlot(void* object, int slot) {
  void* const* table = *static_cast<void* const* const*>(object);
  return table ? table[slot] : nullptr;
}

}  // namespace

void TNemraCompiledHooks::CallBehaviour(const TScriptRef& behaviour, int slot, float seconds) {
  // The hooks without an argument ignore the float.
  CallSlot<void(float)>(behaviour.Get(), slot, seconds);
}

bool TNemraCompiledHooks::BehaviourOverrides(const TScriptRef& behaviour, const char* baseClass,
                                             const char* member) {
  const TBehaviourBase* base = nullptr;
  const int slot = HookSlot(baseClass, member, base);
  if (!behaviour || slot == 0) return false;
  void* entry = TableSlot(behaviour.Get(), slot);
  if (!entry) return false;
  // The base's own bodies: the prototype's and the shell's defaults.
  if (base->prototype && base->prototype->table && entry == base->prototype->table[slot]) return false;
  const TShellClass shell = ShellOf(baseClass);
  if (shell != TShellClass::Count && slot <= ShellSlotCount(shell) &&
      entry == static_cast<void* const*>(ShellTable(shell))[slot]) {
    return false;
  }
  return entry != reinterpret_cast<void*>(&AbstractMemberCalled);
}

void TNemraCompiledHooks::CallBehaviourMouseEvent(const TScriptRef& behaviour, int slot,
                                                  const TBehaviourMouseEvent& event) {
  TMouseEventValue value{event.kind, event.position.x, event.position.y, event.button};
  CallSlot<void(void*)>(behaviour.Get(), slot, static_cast<void*>(&value));
}

void TNemraCompiledHooks::CallBehaviourContact(const TScriptRef& behaviour, int slot, b2Contact* contact) {
  CallSlot<void(b2Contact*)>(behaviour.Get(), slot, contact);
}

void TNemraCompiledHooks::CallBehaviourKeyEvent(const TScriptRef& behaviour, int slot,
                                                const TBehaviourKeyEvent& event) {
  if (!behaviour) return;
  TKeyEventValue value{};
  value.type = event.type;
  value.keyCode = event.keyCode;
  value.modifiers = event.modifiers;
  StringInitChar(value.character, event.character.c_str());
  // A guard of our own, so the text is freed when the call fails.
  RunScriptGuarded([&] { CallSlot<void(void*)>(behaviour.Get(), slot, static_cast<void*>(&value)); });
  StringCleanUp(value.character);
}

void TNemraCompiledHooks::CallBehaviourControllerEvent(const TScriptRef& behaviour, int slot,
                                                       const TBehaviourControllerEvent& event) {
  TControllerEventValue value{event.type, event.value, event.axis, event.device, event.button};
  CallSlot<void(void*)>(behaviour.Get(), slot, static_cast<void*>(&value));
}

bool TNemraCompiledHooks::CallPluginLoad(const TScriptRef& plugin) {
  return CallSlot<uint8_t()>(plugin.Get(), kPluginLoadSlot) != 0;
}

void TNemraCompiledHooks::CallPluginFrame(const TScriptRef& plugin) {
  CallSlot<void()>(plugin.Get(), kPluginFrameSlot);
}

void TNemraCompiledHooks::InvokeCallable(const TScriptRef& callable) {
  CallSlot<void()>(callable.Get(), kCallableInvokeSlot);
}

void TNemraCompiledHooks::InvokeCallable(const TScriptRef& callable, float value) {
  CallSlot<void(float)>(callable.Get(), kCallableInvokeSlot, value);
}
