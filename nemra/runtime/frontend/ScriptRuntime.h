// The runtime's side of the engine's script hooks: counted references and
// the failure guard (TScriptHooks), and of the runtime hooks the compiled
// classes, constructor calls, action parts, behaviours, plug-ins and
// callables (TNemraRuntimeHooks). InstallNemraRuntime installs both before
// anything else.
#pragma once

#include "data/hooks/ScriptHooks.h"
#include "nemra/runtime/NemraRuntimeHooks.h"

class ClassDef;

class TNemraScriptHooks : public TScriptHooks {
 public:
  void IncRef(void* scriptObject) override;
  void DecRef(void* scriptObject) override;
  bool RunGuarded(void (*fn)(void* context), void* context) override;
  void IncRefListener(TEventHandlerInterface* listener) override;
  void DecRefListener(TEventHandlerInterface* listener) override;
};

class TNemraCompiledHooks : public TNemraRuntimeHooks {
 public:
  const TNemraClassInfo* FindCompiledClass(uint16_t nameId) override;
  TScriptRef InvokeConstructor(const TNemraClassInfo& cls, int slotCount, uint64_t* slots) override;
  void* FindActionPartFunction(const std::string& name, bool& coroutine) override;
  bool CallActionPartFunction(void* function, int64_t& result) override;
  TScriptRef GetCorObjWrapper(const TCorObjRef& object) override;
  void CallTextTextHandlers(const TCorObjRef& text) override;
  void CallTextRenderHandlers(const TCorObjRef& text, const std::vector<WString>& lines,
                              const std::vector<int>& widths, const TPoint& position, int alignment, float alpha,
                              bool& handled) override;
  // The runtime's string, wide string and point values (bindings/RuntimeValues.h).
  void* NewString(std::string_view utf8) override;
  void* NewWString(const WString& text) override;
  void* NewPoint(const TPoint& point) override;
  void FreeValue(void* value) override;
  // The library's arrays: a wstring[] of the texts, the float[] table that
  // generator buses put in front of their sample array, and an AudioSource's
  // FillBuffer (slot 1) called with that array and the count.
  TScriptRef NewWStringArray(const std::vector<WString>& texts) override;
  const void* FloatArrayType() override;
  void CallGenerate(const TScriptRef& object, void* floatArray, int count) override;

  // Action parts (ActionPartHooks.cpp): the hooks scripts registered per
  // part kind, registered parts and the coroutines of compiled parts.
  void* FindActionPartHook(int kind) override;
  bool CallActionPartHook(void* hook, const TCorObjRef& part) override;
  bool CallRegisteredActionPart(const TScriptRef& function, const TCorObjRef& activeAction,
                                const TCorObjRef& part) override;
  TScriptRef StartActionPartCoroutine(void* function) override;
  bool ResumeCoroutine(const TScriptRef& coroutine) override;

  // Behaviours, plug-ins and callables (BehaviourHooks.cpp): every call goes
  // through the object's method table (CallSlot), never a C++ virtual call.
  void CallBehaviour(const TScriptRef& behaviour, int slot, float seconds) override;
  bool BehaviourOverrides(const TScriptRef& behaviour, const char* baseClass, const char* member) override;
  void CallBehaviourMouseEvent(const TScriptRef& behaviour, int slot, const TBehaviourMouseEvent& event) override;
  void CallBehaviourContact(const TScriptRef& behaviour, int slot, b2Contact* contact) override;
  void CallBehaviourKeyEvent(const TScriptRef& behaviour, int slot, const TBehaviourKeyEvent& event) override;
  void CallBehaviourControllerEvent(const TScriptRef& behaviour, int slot,
                                    const TBehaviourControllerEvent& event) override;
  bool CallPluginLoad(const TScriptRef& plugin) override;
  void CallPluginFrame(const TScriptRef& plugin) override;
  void InvokeCallable(const TScriptRef& callable) override;
  void InvokeCallable(const TScriptRef& callable, float value) override;
};

// The runtime's hooks, installed (idempotent), and the failure routines and
// the library's arrays ("ArrayRange") in the import map.
void InstallScriptRuntime();
// Puts the default hooks back where the runtime's are installed (the
// runtime's release); hooks someone else installed stay.
void UninstallScriptRuntime();
// The class with that name id among the game's script classes and the
// classes compiled at run time; null when none.
ClassDef* FindScriptClass(uint16_t nameId);
// Forgets the class records FindCompiledClass made.
void ClearCompiledClassInfos();
