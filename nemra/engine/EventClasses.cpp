// The handler lists, the text hook lists and the behaviour functions of the
// engine API, and Cor's members for delayed calls, tweens, the game object
// and synthetic input events.

#include <string_view>

#include "data/TCorObjRef.h"
#include "data/hooks/ScriptRef.h"
#include "game/BehaviourNatives.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/engine/EngineNatives.h"
#include "nemra/engine/RegistrationNodes.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/TimerNatives.h"
#include "nemra/runtime/bindings/BehaviourBindings.h"
#include "nemra/runtime/frontend/ListNatives.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/HandlerLists.h"
#include "nemra/runtime/objects/TypeTable.h"

extern "C" {
// [SECTION] Static list properties
// A static property of a value type fills the caller's result storage.
void* CorMainLoopGet(void* result) {
  StoreAt(result, 0, NewHandlerList());
  return result;
}
void* GameTextTextHookGet(void* result) {
  StoreAt(result, 0, TextTextHookListValue());
  return result;
}
void* GameTextRenderHookGet(void* result) {
  StoreAt(result, 0, TextRenderHookListValue());
  return result;
}

// [SECTION] Behaviours
// The receiver's engine reference names the holder; the behaviour arrives
// borrowed (the holder's list takes a reference of its own).
#define NR_BEHAVIOUR_NATIVES(cls)                                                            \
  void cls##AttachBehaviour(void* wrapper, void* behaviour) {                                \
    AttachBehaviour(TBehaviourHolder::cls, WrapperReference(wrapper), TScriptRef::Retain(behaviour)); \
  }                                                                                          \
  void cls##RemoveBehaviour(void* wrapper, void* behaviour) {                                \
    RemoveBehaviour(TBehaviourHolder::cls, WrapperReference(wrapper), TScriptRef::Retain(behaviour)); \
  }
NR_BEHAVIOUR_NATIVES(Game)
NR_BEHAVIOUR_NATIVES(Object)
NR_BEHAVIOUR_NATIVES(Scene)
NR_BEHAVIOUR_NATIVES(Character)
NR_BEHAVIOUR_NATIVES(Button)
NR_BEHAVIOUR_NATIVES(Interface)
#undef NR_BEHAVIOUR_NATIVES
}

namespace {

template <class F>
const void* Address(F* function) {
  return reinterpret_cast<const void*>(function);
}

TypeDesc Kind(TTypeKind kind) { return TypeDesc(kind); }

// Func<arguments..., result>.
TypeDesc FuncOf(std::initializer_list<TypeDesc> types) {
  TypeDesc type(kNemraKindFunc);
  type.args = types;
  return type;
}

// An 8-byte value designating a list; the handler lists' CleanUp does
// nothing, the hook lists have none.
ClassDef* ListValueClass(std::string_view name, bool cleanUp) {
  ClassDef* cls = EngineClassNamed(name);
  MakeValueClass(cls, sizeof(void*), cleanUp ? reinterpret_cast<void*>(&HandlerListDestroy) : nullptr,
                 reinterpret_cast<void*>(&HandlerListClone), reinterpret_cast<void*>(&HandlerListAssign));
  return cls;
}

// "+=" and "-=" of a list value of the class with elements of the type.
void AddAssignments(ClassDef* cls, const TypeDesc& element, const void* subAssign) {
  const TypeDesc self = ClassTypeOfId(cls->nameId);
  AddNativeFunction(cls, "AddAssign", Address(&HandlerListAddAssign), TypeDesc(), {self, element}, TNativeForm::Member);
  AddNativeFunction(cls, "SubAssign", subAssign, TypeDesc(), {self, element}, TNativeForm::Member);
}

struct TBehaviourClass {
  const char* cls;
  int32_t base;  // the behaviour base's type code
  const void* attach;
  const void* remove;
};

}  // namespace

void RegisterEventClasses() {
  const TypeDesc intType = Kind(kNemraKindInt);
  const TypeDesc none;

  ClassDef* handler = ListValueClass("EventHandler", true);
  AddNativeFunction(handler, "Call", Address(&EventHandlerCall), none, {ClassTypeOfId(handler->nameId)},
                    TNativeForm::Member);
  AddAssignments(handler, FuncOf({none}), Address(&HandlerListSubAssign));
  ClassDef* twoInts = ListValueClass("IIEventHandler", true);
  AddNativeFunction(twoInts, "Call", Address(&IIEventHandlerCall), none,
                    {ClassTypeOfId(twoInts->nameId), intType, intType}, TNativeForm::Member);
  AddAssignments(twoInts, FuncOf({intType, intType, none}), Address(&HandlerListSubAssign));
  ClassDef* oneInt = ListValueClass("IEventHandler", true);
  AddNativeFunction(oneInt, "Call", Address(&IEventHandlerCall), none, {ClassTypeOfId(oneInt->nameId), intType},
                    TNativeForm::Member);
  AddAssignments(oneInt, FuncOf({intType, none}), Address(&HandlerListSubAssign));

  // Cor's members: plain (static) functions of the class.
  ClassDef* cor = EngineClassNamed("Cor");
  const TypeDesc floatType = Kind(kNemraKindFloat);
  const TypeDesc point = BuiltinTypeCopy(kTypePoint);
  const TypeDesc eventType = KindTypeNamed(kNemraKindEnum, "CreateEventType");
  AddNativeFunction(cor, "SetDelay", Address(&NemraSetDelay), none, {floatType, BuiltinTypeCopy(kTypeCallback)},
                    TNativeForm::Static);
  AddNativeFunction(cor, "GetGame", Address(&CorGetGame), ClassTypeNamed("Game"), {}, TNativeForm::Static);
  AddNativeProperty(cor, "MainLoop", ClassTypeOfId(handler->nameId), Address(&CorMainLoopGet), nullptr, true, false);
  AddNativeProperty(cor, "IIEvent", ClassTypeOfId(twoInts->nameId), Address(&CorMainLoopGet), nullptr, true, false);
  AddNativeFunction(cor, "Tween", Address(&NemraTween), none,
                    {floatType, floatType, floatType, BuiltinTypeCopy(kTypeEase), FuncOf({floatType, none})},
                    TNativeForm::Static);
  AddNativeFunction(cor, "CreateEvent", Address(&CreateEvent), none, {eventType}, TNativeForm::Static);
  AddNativeFunction(cor, "CreateEvent", Address(&CreateEventAt), none, {eventType, point}, TNativeForm::Static);
  AddNativeFunction(cor, "CreateEvent", Address(&CreateEventWith), none, {eventType, point, intType, intType},
                    TNativeForm::Static);
}

void RegisterHookListsAndBehaviours() {
  ClassDef* textHooks = ListValueClass("TextTextHookList", false);
  AddAssignments(textHooks, BuiltinTypeCopy(kTypeTextTextHook), Address(&HookListSubAssign));
  ClassDef* renderHooks = ListValueClass("TextRenderHookList", false);
  AddAssignments(renderHooks, BuiltinTypeCopy(kTypeTextRenderHook), Address(&HookListSubAssign));

  ClassDef* game = EngineClassNamed("Game");
  AddNativeProperty(game, "TextTextHook", ClassTypeOfId(textHooks->nameId), Address(&GameTextTextHookGet), nullptr,
                    true, false);
  AddNativeProperty(game, "TextRenderHook", ClassTypeOfId(renderHooks->nameId), Address(&GameTextRenderHookGet),
                    nullptr, true, false);

  const TBehaviourClass behaviours[] = {
      {"Game", kTypeGameBehaviour, Address(&GameAttachBehaviour), Address(&GameRemoveBehaviour)},
      {"Object", kTypeObjectBehaviour, Address(&ObjectAttachBehaviour), Address(&ObjectRemoveBehaviour)},
      {"Scene", kTypeSceneBehaviour, Address(&SceneAttachBehaviour), Address(&SceneRemoveBehaviour)},
      {"Character", kTypeCharacterBehaviour, Address(&CharacterAttachBehaviour), Address(&CharacterRemoveBehaviour)},
      {"Button", kTypeButtonBehaviour, Address(&ButtonAttachBehaviour), Address(&ButtonRemoveBehaviour)},
      {"Interface", kTypeInterfaceBehaviour, Address(&InterfaceAttachBehaviour), Address(&InterfaceRemoveBehaviour)},
  };
  for (const TBehaviourClass& entry : behaviours) {
    ClassDef* cls = EngineClassNamed(entry.cls);
    const TypeDesc self = ClassTypeOfId(cls->nameId);
    const TypeDesc base = BuiltinTypeCopy(entry.base);
    AddNativeFunction(cls, "AttachBehaviour", entry.attach, TypeDesc(), {self, base}, TNativeForm::Member);
    AddNativeFunction(cls, "RemoveBehaviour", entry.remove, TypeDesc(), {self, base}, TNativeForm::Member);
  }
}
