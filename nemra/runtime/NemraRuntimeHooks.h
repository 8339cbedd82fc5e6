// What the engine asks of the Nemra runtime when it makes script objects from
// game data (the compiled class of a name, the script wrapper of a data
// object, constructor calls and the runtime's own strings and points), when
// it runs action parts (hooks, registered parts, compiled parts and their
// coroutines) and when it calls behaviours and plug-ins. Until the runtime installs its
// hooks no class is compiled, so every lookup finds nothing and no
// behaviour exists.
//
// Counted script objects cross as TScriptRef: what hands one out returns a
// TScriptRef holding the caller's reference, what calls into one takes it as
// const TScriptRef&. Code pointers (action-part hooks and functions), class
// handles and the uncounted values (NewString, NewWString, NewPoint,
// FreeValue) stay plain pointers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/hooks/ScriptRef.h"
#include "nemra/ast/TypeKind.h"

class TCorObjRef;
class b2Contact;

// What a behaviour's event operations are told happened (the script enum
// "EventType").
enum class TBehaviourEventType : int32_t {
  MouseOver = 0,
  MouseOut = 1,
  MouseMove = 2,
  MouseDown = 3,
  MouseUp = 4,
  MouseDouble = 5,
  WheelUp = 6,
  WheelDown = 7,
  KeyChar = 8,
  KeyDown = 9,
  KeyUp = 10,
  ControllerDown = 11,
  ControllerUp = 12,
  ControllerAxis = 13,
  TouchDown = 14,
  TouchUp = 15,
  TouchMove = 16,
  MultiGesture = 17,
  DollarGesture = 18,
  TextInput = 19,
  ControllerConnected = 20,
  ControllerDisconnected = 21,
};

// The record a game behaviour's "KeyboardEvent" receives ("KeyEvent").
struct TBehaviourKeyEvent {
  int32_t type = 0;  // a TBehaviourEventType
  int32_t keyCode = 0;
  std::string character;  // UTF-8: the text entered, or the key's name
  int32_t modifiers = 0;
};

// The record a game behaviour's "ControllerEvent" receives
// ("ControllerEvent"): value is the key code / 100, axis the SDL axis index,
// device the joystick instance id, button the SDL button index.
struct TBehaviourControllerEvent {
  int32_t type = 0;  // a TBehaviourEventType
  float value = 0.0f;
  int32_t axis = 0;
  int32_t device = 0;
  int32_t button = 0;
};

struct TNemraParameter {
  std::string name;
  int kind = 0;
  std::string structName;       // kind struct: "path", "point", ...
  bool gameTableClass = false;  // kind class: the script class of a game table other than the game's own
  std::string elementStructName;  // kind array: the struct name of its elements ("path"), else empty
};

struct TNemraClassInfo {
  const void* handle = nullptr;  // the runtime's class
  // The constructor's parameters, the object itself first.
  std::vector<TNemraParameter> constructorParameters;
  bool constructorCompiled = false;
};

// The record a behaviour's "MouseEvent" receives ("MouseEvent"): what
// happened (MouseOver when the mouse enters the entity, MouseOut when it
// leaves, the other mouse types for the clicks, moves and wheel steps), the
// position of the mouse event in game coordinates.
inline constexpr int32_t kMouseButtonLeft = 0;
inline constexpr int32_t kMouseButtonRight = 1;
inline constexpr int32_t kMouseButtonMiddle = 2;
struct TBehaviourMouseEvent {
  int32_t kind = 0;  // a TBehaviourEventType
  TPoint position;
  int32_t button = kMouseButtonLeft;
  // The entity of the object under the cursor (-1 for none); 0 for the
  // game's behaviours.
  int32_t entity = -1;
};

// Constructor arguments are 8-byte slots: bool and integer kinds as a
// sign-extended int64, float as its bit pattern in the low four bytes, double
// as its bit pattern, every other kind as a pointer (null for none).
class TNemraRuntimeHooks {
 public:
  virtual ~TNemraRuntimeHooks() = default;
  // The compiled class with that name id, null when none.
  virtual const TNemraClassInfo* FindCompiledClass(uint16_t nameId);
  // The script wrapper of a data object (a fresh wrapper for an empty
  // reference); empty without a runtime.
  virtual TScriptRef GetCorObjWrapper(const TCorObjRef& object);
  // Calls the class's compiled constructor with the argument slots (the
  // object itself is not among them); the new object, or empty. The caller
  // holds the failure guard around the call.
  virtual TScriptRef InvokeConstructor(const TNemraClassInfo& cls, int slotCount, uint64_t* slots);
  // The runtime's string, wide string and point values; FreeValue frees any
  // of them.
  virtual void* NewString(std::string_view utf8);
  virtual void* NewWString(const WString& text);
  virtual void* NewPoint(const TPoint& point);
  // A new array of wide strings.
  virtual TScriptRef NewWStringArray(const std::vector<WString>& texts);
  virtual void FreeValue(void* value);
  // Calls the object's first operation after its destructor (a generator's
  // generate operation) with a float array object and a sample count; the
  // caller holds the failure guard around the call.
  virtual void CallGenerate(const TScriptRef& object, void* floatArray, int count);
  // The element type that the runtime's float array objects carry in their
  // header; null without a runtime.
  virtual const void* FloatArrayType();

  // Action parts. Every call into script code runs under the runtime's
  // failure guard; a failure counts as a false result.
  // The hook registered for an action-part kind (RegisterActionPartHook),
  // null when none.
  virtual void* FindActionPartHook(int kind);
  // Calls the hook with the part's wrapper: true when the hook handled the
  // part.
  virtual bool CallActionPartHook(void* hook, const TCorObjRef& part);
  // Calls a registered action part (RegisterActionPart) with the wrappers
  // of the action's active copy and of the part: true while it runs (the
  // action waits and calls it again next frame).
  virtual bool CallRegisteredActionPart(const TScriptRef& function, const TCorObjRef& activeAction,
                                        const TCorObjRef& part);
  // The member of the class of compiled action parts with that name
  // ("__ap" and the part's object id), null when there is none or it is no
  // function; coroutine tells whether calling it makes a coroutine.
  virtual void* FindActionPartFunction(const std::string& name, bool& coroutine);
  // Calls a function that is no coroutine function: false when it failed,
  // else result is its value (not 0 = true).
  virtual bool CallActionPartFunction(void* function, int64_t& result);
  // Calls a coroutine function: the new coroutine, empty when the call
  // failed.
  virtual TScriptRef StartActionPartCoroutine(void* function);
  // Resumes a coroutine once: true while it still runs, false when it has
  // ended or failed.
  virtual bool ResumeCoroutine(const TScriptRef& coroutine);

  // Behaviours (script objects that CreateComponentBehaviour makes for
  // buttons, interfaces, scene objects, characters and scenes). Calls the
  // operation in a slot of the behaviour's class (the slot enums below);
  // seconds is the update's elapsed time. The caller holds the failure
  // guard.
  virtual void CallBehaviour(const TScriptRef& behaviour, int slot, float seconds);
  // True when the behaviour's class overrides the named member of the named
  // base class ("Render" of "ButtonBehaviour") with one of its own.
  virtual bool BehaviourOverrides(const TScriptRef& behaviour, const char* baseClass, const char* member);

  // On-screen texts: the script handler objects that scripts register for a
  // text's new part (called with the text's wrapper) and for its drawing
  // (with the lines, the widths, the position, the alignment and the
  // opacity; a handler that completes sets handled to its answer). Each
  // call runs under the runtime's failure guard.
  virtual void CallTextTextHandlers(const TCorObjRef& text);
  virtual void CallTextRenderHandlers(const TCorObjRef& text, const std::vector<WString>& lines,
                                      const std::vector<int>& widths, const TPoint& position, int alignment,
                                      float alpha, bool& handled);
  // The mouse-event operation with its record, and the contact operations
  // with the physics world's contact.
  virtual void CallBehaviourMouseEvent(const TScriptRef& behaviour, int slot, const TBehaviourMouseEvent& event);
  virtual void CallBehaviourContact(const TScriptRef& behaviour, int slot, b2Contact* contact);
  // A script plug-in's Load operation; false when it refused. The caller
  // holds the failure guard around the call.
  virtual bool CallPluginLoad(const TScriptRef& plugin);
  // A script plug-in's per-frame operation. The caller holds the guard.
  virtual void CallPluginFrame(const TScriptRef& plugin);
  // A game behaviour's keyboard and controller operations with their
  // records. The caller holds the guard.
  virtual void CallBehaviourKeyEvent(const TScriptRef& behaviour, int slot, const TBehaviourKeyEvent& event);
  virtual void CallBehaviourControllerEvent(const TScriptRef& behaviour, int slot,
                                            const TBehaviourControllerEvent& event);

  // Script callables (the callbacks of tweens, timers, draw lists and movie
  // ends, and waiting coroutines): their invoke operation, without an
  // argument or with a tween's value. The caller decides on the guard.
  virtual void InvokeCallable(const TScriptRef& callable);
  virtual void InvokeCallable(const TScriptRef& callable, float value);
};

// The slots of the behaviour base classes' operations, shared by
// "ButtonBehaviour" and "InterfaceBehaviour".
enum TBehaviourSlot : int {
  kBehaviourAwake = 1,
  kBehaviourDestroy = 2,
  kBehaviourMouseEvent = 3,
  kBehaviourRender = 4,
  kBehaviourUpdate = 5,
  kBehaviourFixedUpdate = 6,
};
// "ObjectBehaviour".
enum TObjectBehaviourSlot : int {
  kObjectBehaviourAwake = 1,
  kObjectBehaviourDestroy = 2,
  kObjectBehaviourFixedUpdate = 3,
  kObjectBehaviourUpdate = 4,
  kObjectBehaviourRender = 5,
  kObjectBehaviourMouseEvent = 6,
  kObjectBehaviourContact = 7,
  kObjectBehaviourContactEnd = 8,
};
// "SceneBehaviour".
enum TSceneBehaviourSlot : int {
  kSceneBehaviourBeginScene = 1,
  kSceneBehaviourEndScene = 2,
  kSceneBehaviourMouseEvent = 3,
  kSceneBehaviourRender = 4,
  kSceneBehaviourUpdate = 5,
  kSceneBehaviourFixedUpdate = 6,
};
// "CharacterBehaviour": Awake, OnDestroy, OnStateChange, MouseEvent, ...
inline constexpr int kCharacterBehaviourMouseEvent = 4;

// The slots of "GameBehaviour"'s operations.
enum TGameBehaviourSlot : int {
  kGameBehaviourAwake = 1,
  kGameBehaviourDestroy = 2,
  kGameBehaviourFixedUpdate = 3,
  kGameBehaviourUpdate = 4,
  kGameBehaviourRender = 5,
  kGameBehaviourMouseEvent = 6,
  kGameBehaviourKeyboardEvent = 7,
  kGameBehaviourControllerEvent = 8,
  kGameBehaviourSceneChanged = 9,
};

// Installs the runtime's hooks (not owned); null puts back the defaults.
// Returns the hooks installed before, null for the defaults.
TNemraRuntimeHooks* InstallNemraRuntimeHooks(TNemraRuntimeHooks* hooks);
TNemraRuntimeHooks& GetNemraRuntimeHooks();
