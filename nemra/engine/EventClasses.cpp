// The handler lists, the text hook lists and the behaviour functions of the
// engine API, and Cor's members for delayed calls, tweens, the game object
// and synthetic input events.

#include <string_view>

#include "data/TCorObjRef.h"
#include "data/hooks/ScriptRef.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/engine/EngineNatives.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/engine/TimerNatives.h"
#include "nemra/engine/natives/BehaviourNatives.h"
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

TypeDesc Kind(TTypeKind kind) { return KindOf(kind); }

// Func<arguments..., result>.
TypeDesc FuncOf(std::initializer_list<TypeDesc> types) {
  TypeDesc type(kNemraKindFunc);
  type.args = types;
  return type;
}

TypeDesc SelfType(int16_t nameId) { return TypeDesc::Named(kNemraKindClass, nameId); }

// An 8-byte value designating a list; the handler lists' CleanUp gives up
// the value's hold on its list, the hook lists have none. Assign and Clone
// are members as well, so that a store into a field and a copy of a local
// go through them (a struct without an Assign of its own gets one that
// copies its variables, of which these have none).
ClassDef* ListValueClass(std::string_view name, bool cleanUp) {
  ClassDef* cls = NewEngineClass(name);
  cls->isStruct = 1;
  cls->size = sizeof(void*);
  cls->boxDestroy = cleanUp ? reinterpret_cast<void*>(&HandlerListDestroy) : nullptr;
  cls->boxCopy = reinterpret_cast<void*>(&HandlerListClone);
  cls->boxAssign = reinterpret_cast<void*>(&HandlerListAssign);
  const TypeDesc self = SelfType(cls->nameId);
  const TypeDesc place = self.CopyAsReference();
  AddNativeFunction(cls, "Assign", Address(&HandlerListAssign), VoidType(), {place, self}, false, {"a", "b"});
  AddNativeFunction(cls, "Clone", Address(&HandlerListClone), VoidType(), {self, self}, false, {"to", "i"});
  return cls;
}

// "+=" and "-=" of a list value of the class with elements of the type.
void AddAssignments(ClassDef* cls, const TypeDesc& element, uint64_t subAssign) {
  const TypeDesc self = SelfType(cls->nameId);
  AddNativeFunction(cls, "AddAssign", Address(&HandlerListAddAssign), VoidType(), {self, element}, true);
  // A removed function goes, and with it what it kept (destructors run).
  MarkRunsScriptCode(AddNativeFunction(cls, "SubAssign", subAssign, VoidType(), {self, element}, true));
}

struct TBehaviourClass {
  const char* cls;
  int32_t base;  // the behaviour base's type code
  uint64_t attach;
  uint64_t remove;
};

}  // namespace

void RegisterEventClasses() {
  const TypeDesc intType = Kind(kNemraKindInt);
  const TypeDesc none = VoidType();

  ClassDef* handler = ListValueClass("EventHandler", true);
  // A handler's Call runs its listeners before it returns.
  MarkRunsScriptCode(AddNativeFunction(handler, "Call", Address(&EventHandlerCall), none, {SelfType(handler->nameId)}, true));
  AddAssignments(handler, FuncOf({none}), Address(&HandlerListSubAssign));
  ClassDef* twoInts = ListValueClass("IIEventHandler", true);
  MarkRunsScriptCode(AddNativeFunction(twoInts, "Call", Address(&IIEventHandlerCall), none,
                    {SelfType(twoInts->nameId), intType, intType}, true));
  AddAssignments(twoInts, FuncOf({intType, intType, none}), Address(&HandlerListSubAssign));
  ClassDef* oneInt = ListValueClass("IEventHandler", true);
  MarkRunsScriptCode(AddNativeFunction(oneInt, "Call", Address(&IEventHandlerCall), none, {SelfType(oneInt->nameId), intType}, true));
  AddAssignments(oneInt, FuncOf({intType, none}), Address(&HandlerListSubAssign));

  // Cor's members: plain (static) functions of the class.
  ClassDef* cor = NewEngineClass("Cor");
  const TypeDesc floatType = Kind(kNemraKindFloat);
  const TypeDesc point = TypeOfCode(kTypePoint);
  const TypeDesc eventType = TypeDesc::Named(kNemraKindEnum, EngineName("CreateEventType"));
  AddNativeFunction(cor, "SetDelay", Address(&NemraSetDelay), none, {floatType, TypeOfCode(kTypeCallback)});
  AddNativeFunction(cor, "GetGame", Address(&CorGetGame), ClassNamed("Game"), {});
  AddNativeProperty(cor, "MainLoop", SelfType(handler->nameId), Address(&CorMainLoopGet), nullptr,
                    TNativeProperty::Static);
  AddNativeProperty(cor, "IIEvent", SelfType(twoInts->nameId), Address(&CorMainLoopGet), nullptr,
                    TNativeProperty::Static);
  AddNativeFunction(cor, "Tween", Address(&NemraTween), none,
                    {floatType, floatType, floatType, TypeOfCode(kTypeEase), FuncOf({floatType, none})});
  AddNativeFunction(cor, "CreateEvent", Address(&CreateEvent), none, {eventType});
  AddNativeFunction(cor, "CreateEvent", Address(&CreateEventAt), none, {eventType, point});
  AddNativeFunction(cor, "CreateEvent", Address(&CreateEventWith), none, {eventType, point, intType, intType});
}

void RegisterHookListsAndBehaviours() {
  ClassDef* textHooks = ListValueClass("TextTextHookList", false);
  AddAssignments(textHooks, TypeOfCode(kTypeTextTextHook), Address(&HookListSubAssign));
  ClassDef* renderHooks = ListValueClass("TextRenderHookList", false);
  AddAssignments(renderHooks, TypeOfCode(kTypeTextRenderHook), Address(&HookListSubAssign));

  ClassDef* game = NewEngineClass("Game");
  AddNativeProperty(game, "TextTextHook", SelfType(textHooks->nameId), Address(&GameTextTextHookGet), nullptr,
                    TNativeProperty::Static);
  AddNativeProperty(game, "TextRenderHook", SelfType(renderHooks->nameId), Address(&GameTextRenderHookGet),
                    nullptr, TNativeProperty::Static);

  const TBehaviourClass behaviours[] = {
      {"Game", kTypeGameBehaviour, Address(&GameAttachBehaviour), Address(&GameRemoveBehaviour)},
      {"Object", kTypeObjectBehaviour, Address(&ObjectAttachBehaviour), Address(&ObjectRemoveBehaviour)},
      {"Scene", kTypeSceneBehaviour, Address(&SceneAttachBehaviour), Address(&SceneRemoveBehaviour)},
      {"Character", kTypeCharacterBehaviour, Address(&CharacterAttachBehaviour), Address(&CharacterRemoveBehaviour)},
      {"Button", kTypeButtonBehaviour, Address(&ButtonAttachBehaviour), Address(&ButtonRemoveBehaviour)},
      {"Interface", kTypeInterfaceBehaviour, Address(&InterfaceAttachBehaviour), Address(&InterfaceRemoveBehaviour)},
  };
  for (const TBehaviourClass& entry : behaviours) {
    ClassDef* cls = NewEngineClass(entry.cls);
    const TypeDesc self = SelfType(cls->nameId);
    const TypeDesc base = TypeOfCode(entry.base);
    // Attaching runs the behaviour's Awake, removing its Destroy.
    MarkRunsScriptCode(AddNativeFunction(cls, "AttachBehaviour", entry.attach, VoidType(), {self, base}, true));
    MarkRunsScriptCode(AddNativeFunction(cls, "RemoveBehaviour", entry.remove, VoidType(), {self, base}, true));
  }
}
