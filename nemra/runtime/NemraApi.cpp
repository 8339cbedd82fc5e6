// The runtime's start-up and shutdown entry points.

#include "nemra/runtime/NemraApi.h"

#include <unordered_set>

#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/CodeGenerator.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/runtime/ScriptDrawFunctions.h"
#include "nemra/runtime/frontend/ActionPartHooks.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/CompileDriver.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/frontend/FunctionTable.h"
#include "nemra/runtime/frontend/Modules.h"
#include "nemra/runtime/frontend/RuntimeStore.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/HandlerLists.h"

void InstallNemraRuntime(TCorvantine* registry) {
  InstallScriptRuntime();
  // The game's code compiles at its load, the plug-ins' and run-time
  // sources after it: the code generator's emitters must be there first.
  InstallCodeGenerator();
  SetScriptRegistry(registry);
}

TNemraParseResult ParseScript(const std::string& source, TNemraCompileContext& context) {
  const size_t before = context.diagnostics.size();
  TNemraParseResult parsed;
  auto unit = std::make_shared<CompileResult>(ParseCompileUnit(source, context));
  if (!unit->tokens) {
    if (context.diagnostics.size() > before) parsed.error = context.diagnostics[before].message;
    return parsed;
  }
  for (const auto& cls : unit->classes) {
    if (cls) parsed.classNames.push_back(GetInternedName(cls->nameId));
  }
  parsed.ok = true;
  parsed.unit = std::move(unit);
  return parsed;
}

bool CompileNemraModule(const TNemraParseResult& parsed, const std::string& source) {
  if (!parsed.ok || !parsed.unit) return false;
  // Kept either way: a batch MIR refused may have left code of some of it.
  KeepUnit(parsed.unit);
  if (!FormatCompileErrors(*parsed.unit, source)) return false;
  for (const auto& cls : parsed.unit->classes) {
    if (cls) CompiledClassList().push_back(cls.get());
  }
  return true;
}

void CompileAndLinkScripts(const std::vector<TCorObjRef>& blockContainers, const std::string& source) {
  LinkGameScripts(blockContainers, source);
}

void ReleaseNemraWrappers() {
  ReleaseCachedWrappers(ScriptRegistry());
  SetScriptRegistry(nullptr);
}

void ReleaseNemraRuntime() {
  // The draw lists hold script references, which go before the runtime.
  ClearScriptDrawFunctions();
  ClearActionPartHooks();
  // The text hooks before the finalisers, which may still see the classes.
  ReleaseTextHooks();
  // The library's classes (in the engine's table) hold statics too.
  std::vector<ClassDef*> initialised;
  initialised.swap(InitialisedSharedClasses());
  for (auto& entry : ScriptClassTable()) {
    if (entry.value && entry.value->isInitialised) initialised.push_back(entry.value);
  }
  for (ClassDef* cls : CompiledClassList()) {
    if (cls && cls->isInitialised) initialised.push_back(cls);
  }
  // Each class once, in the order found, though it may stand in more than
  // one list.
  std::unordered_set<ClassDef*> finalised;
  for (ClassDef* cls : initialised) {
    if (!finalised.insert(cls).second) continue;
    if (cls->staticDestructor && cls->staticDestructor->entryPoint) CallBody(*cls->staticDestructor);
  }
  // The handler lists still designated (by static fields, or by objects
  // nothing frees) give up their handlers while the classes still exist.
  ReleaseHandlerLists();
  ReleaseNemraWrappers();
  // No wrapper made from here on may take a table of a class about to go.
  ClearTableClasses();
  // Natives make no more arrays of the classes about to go.
  ForgetCommonArrayTables();
  ScriptClassTable().Clear();
  for (int16_t id : ScriptEnumIds()) EnumTable().Erase(id);
  ClearCompiledClassInfos();
  ClearFunctionTable();
  GlobalExtensionList().clear();
  ReleaseRuntimeStore();
  ReleaseMirState();
  UninstallScriptRuntime();
}
