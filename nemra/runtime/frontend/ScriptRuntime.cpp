// The runtime's hooks (see the header).

#include "nemra/runtime/frontend/ScriptRuntime.h"

#include <map>

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/runtime/bindings/RuntimeValues.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/CompileDriver.h"
#include "nemra/runtime/frontend/RuntimeStore.h"
#include "nemra/runtime/library/LibraryImports.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/HandlerLists.h"
#include "nemra/runtime/objects/Listeners.h"
#include "nemra/runtime/objects/ScriptArrays.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/ast/ScriptMemory.h"
#include "base/WString.h"

namespace {

std::map<uint16_t, TNemraClassInfo>& ClassInfos() {
  static std::map<uint16_t, TNemraClassInfo> infos;
  return infos;
}

// The constructor a class is made with from native code: its first.
FunctionDef* FirstConstructor(const ClassDef& cls) {
  if (!cls.constructors || cls.constructors->functions.empty()) return nullptr;
  return cls.constructors->functions.front();
}

bool DerivesFromName(const ClassDef* cls, const char* name) {
  for (; cls; cls = cls->baseClass) {
    if (std::string_view(GetInternedName(cls->nameId)) == name) return true;
  }
  return false;
}

TNemraParameter ParameterOf(const bpParam& param) {
  TNemraParameter out;
  out.name = GetInternedName(param.nameId);
  out.kind = param.type.EffectiveKind();
  if (out.kind == kNemraKindStruct) out.structName = GetInternedName(param.type.nameId);
  if (out.kind == kNemraKindClass) out.gameTableClass = DerivesFromName(param.type.classDef, "CorObj");
  if (out.kind == kNemraKindArray && !param.type.args.empty() &&
      param.type.args[0].EffectiveKind() == kNemraKindStruct) {
    out.elementStructName = GetInternedName(param.type.args[0].nameId);
  }
  return out;
}

}  // namespace

void TNemraScriptHooks::IncRef(void* scriptObject) { AcquireStrongRef(scriptObject); }
void TNemraScriptHooks::DecRef(void* scriptObject) { ReleaseStrongRef(scriptObject); }
bool TNemraScriptHooks::RunGuarded(void (*fn)(void* context), void* context) {
  return RunScriptGuarded([&] { fn(context); });
}
void TNemraScriptHooks::IncRefListener(TEventHandlerInterface* listener) { IncRefScriptListener(listener); }
void TNemraScriptHooks::DecRefListener(TEventHandlerInterface* listener) { DecRefScriptListener(listener); }

TScriptRef TNemraCompiledHooks::GetCorObjWrapper(const TCorObjRef& object) {
  return TScriptRef::Adopt(::GetCorObjWrapper(object));
}

namespace {

inline constexpr int kTextHookSlot = 0;

// Each hook runs under its own guard with a reference of the walk's own: a
// hook that takes itself or another out of the list is still safe.
template <class Call>
void CallHooks(const THandlerList& hooks, Call call) {
  const THandlerList walk = hooks;
  for (void* hook : walk) AcquireStrongRef(hook);
  for (void* hook : walk) {
    RunScriptGuarded([&] { call(hook); });
  }
  for (void* hook : walk) ReleaseStrongRef(hook);
}

}  // namespace

void TNemraCompiledHooks::CallTextTextHandlers(const TCorObjRef& text) {
  if (TextTextHooks().empty()) return;
  void* wrapper = ::GetCorObjWrapper(text);
  CallHooks(TextTextHooks(), [&](void* hook) { CallSlot<void(void*)>(hook, kTextHookSlot, wrapper); });
  ReleaseStrongRef(wrapper);
}

void TNemraCompiledHooks::CallTextRenderHandlers(const TCorObjRef& text, const std::vector<WString>& lines,
                                                 const std::vector<int>& widths, const TPoint& position,
                                                 int alignment, float alpha, bool& handled) {
  if (TextRenderHooks().empty()) return;
  void* wrapper = ::GetCorObjWrapper(text);
  void* strings = NewScriptArray("string[]", kScriptStringSize, static_cast<int64_t>(lines.size()), TArrayElements::Strings);
  void* sizes = NewScriptArray("int[]", 4, static_cast<int64_t>(widths.size()), TArrayElements::Plain);
  for (size_t i = 0; strings && i < lines.size(); ++i) {
    StringInitChar(ScriptArrayElements(strings) + kScriptStringSize * i, WStringToUtf8(lines[i]).c_str());
  }
  for (size_t i = 0; sizes && i < widths.size(); ++i) StoreAt<int32_t>(ScriptArrayElements(sizes), 4 * i, widths[i]);
  TPoint point = position;
  CallHooks(TextRenderHooks(), [&](void* hook) {
    const uint8_t answer = CallSlot<uint8_t(void*, void*, void*, void*, int32_t, float)>(
        hook, kTextHookSlot, wrapper, strings, sizes, static_cast<void*>(&point), static_cast<int32_t>(alignment), alpha);
    handled = (answer & 1) != 0;
  });
  ReleaseStrongRef(strings);
  ReleaseStrongRef(sizes);
  ReleaseStrongRef(wrapper);
}

ClassDef* FindScriptClass(uint16_t nameId) {
  const int16_t key = static_cast<int16_t>(nameId);
  if (ClassDef** cls = ScriptClassTable().Find(key); cls && *cls) return *cls;
  const std::vector<ClassDef*>& compiled = CompiledClassList();
  for (auto it = compiled.rbegin(); it != compiled.rend(); ++it) {
    if (*it && (*it)->nameId == key) return *it;
  }
  return nullptr;
}

void ClearCompiledClassInfos() { ClassInfos().clear(); }

const TNemraClassInfo* TNemraCompiledHooks::FindCompiledClass(uint16_t nameId) {
  ClassDef* cls = FindScriptClass(nameId);
  if (!cls) return nullptr;
  TNemraClassInfo& info = ClassInfos()[nameId];
  info = TNemraClassInfo();
  info.handle = cls;
  if (FunctionDef* constructor = FirstConstructor(*cls)) {
    for (const auto& param : constructor->params) {
      if (param) info.constructorParameters.push_back(ParameterOf(*param));
    }
    info.constructorCompiled = constructor->allocatingEntry != nullptr;
  }
  return &info;
}

TScriptRef TNemraCompiledHooks::InvokeConstructor(const TNemraClassInfo& info, int slotCount, uint64_t* slots) {
  const auto* cls = static_cast<const ClassDef*>(info.handle);
  FunctionDef* constructor = cls ? FirstConstructor(*cls) : nullptr;
  if (!constructor || !constructor->allocatingEntry) return TScriptRef();
  return TScriptRef::Adopt(reinterpret_cast<void*>(InvokeWithArgs(*constructor, slotCount, slots)));
}

void* TNemraCompiledHooks::FindActionPartFunction(const std::string& name, bool& coroutine) {
  FunctionDef* function = FindActionPartCode(name);
  coroutine = function && function->isCoroutine;
  return function && function->entryPoint ? function : nullptr;
}

bool TNemraCompiledHooks::CallActionPartFunction(void* function, int64_t& result) {
  result = 0;
  auto* code = static_cast<FunctionDef*>(function);
  if (!code || !code->entryPoint) return false;
  uint64_t value = 0;
  auto entry = reinterpret_cast<uint64_t (*)()>(code->entryPoint);
  if (!RunScriptGuarded([&] { value = entry(); })) return false;
  // A bool comes back in the low byte only.
  if (code->returnType.EffectiveKind() == kNemraKindBool) result = static_cast<uint8_t>(value);
  return true;
}

TScriptRef TNemraCompiledHooks::NewWStringArray(const std::vector<WString>& texts) {
  void* array = nullptr;
  // Made under a guard: no memory fails the script call, not the engine.
  if (!RunScriptGuarded([&] { array = ::NewWStringArray(texts); })) return TScriptRef();
  return TScriptRef::Adopt(array);
}

const void* TNemraCompiledHooks::FloatArrayType() { return CommonArrayTable(TCommonArray::Float); }

void TNemraCompiledHooks::CallGenerate(const TScriptRef& object, void* floatArray, int count) {
  void* source = object.Get();
  if (!source) return;
  const void* table = LoadAt<const void*>(source, kObjectTableOffset);
  const auto fillBuffer =
      table ? LoadAt<void (*)(void*, void*, int32_t)>(table, 8 * kAudioSourceFillBufferSlot) : nullptr;
  if (fillBuffer) fillBuffer(source, floatArray, count);
}

namespace {
TNemraScriptHooks g_scriptHooks;
TNemraCompiledHooks g_runtimeHooks;
}  // namespace

void InstallScriptRuntime() {
  InstallScriptHooks(&g_scriptHooks);
  InstallNemraRuntimeHooks(&g_runtimeHooks);
  RegisterFailureImports();
  RegisterLibraryImports();
}

void UninstallScriptRuntime() {
  if (&GetScriptHooks() == &g_scriptHooks) InstallScriptHooks(nullptr);
  if (&GetNemraRuntimeHooks() == &g_runtimeHooks) InstallNemraRuntimeHooks(nullptr);
}

void* TNemraCompiledHooks::NewString(std::string_view utf8) { return NewRuntimeString(utf8); }
void* TNemraCompiledHooks::NewWString(const WString& text) { return NewRuntimeWString(text); }
void* TNemraCompiledHooks::NewPoint(const TPoint& point) { return NewRuntimePoint(point); }
void TNemraCompiledHooks::FreeValue(void* value) { FreeRuntimeValue(value); }
