// The runtime's hooks (see the header).

#include "nemra/runtime/frontend/ScriptRuntime.h"

#include <map>

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/CompileDriver.h"
#include "nemra/runtime/frontend/RuntimeStore.h"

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

namespace {
TNemraScriptHooks g_scriptHooks;
TNemraCompiledHooks g_runtimeHooks;
}  // namespace

void InstallScriptRuntime() {
  InstallScriptHooks(&g_scriptHooks);
  InstallNemraRuntimeHooks(&g_runtimeHooks);
  RegisterFailureImports();
}

void UninstallScriptRuntime() {
  if (&GetScriptHooks() == &g_scriptHooks) InstallScriptHooks(nullptr);
  if (&GetNemraRuntimeHooks() == &g_runtimeHooks) InstallNemraRuntimeHooks(nullptr);
}
