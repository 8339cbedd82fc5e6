// The engine API's registration: its steps in order. Each call starts from
// empty tables (what an earlier call registered goes first), so a game
// loaded after another sees the classes of its own registry.

#include "nemra/engine/EngineApi.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantine.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScopeContext.h"
#include "nemra/codegen/CodeGenerator.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/engine/CoreSteps.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/bindings/NativeTables.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/objects/CorObjects.h"

namespace {

// A wrapper of a registry without game object, which nothing else holds:
// "game" hands it out until the next registration.
void*& OwnedGameWrapper() {
  static void* wrapper = nullptr;
  return wrapper;
}

void ReleaseGameWrapper() {
  if (void* wrapper = OwnedGameWrapper()) ReleaseStrongRef(wrapper);
  OwnedGameWrapper() = nullptr;
}

// Step 19's wrapper. The game object's own is cached on the object, which
// holds it until the runtime lets go of the wrappers (ReleaseNemraWrappers,
// before the registry goes): "game" borrows it, so no count outlives the
// classes its dispatch table belongs to.
void* TakeGameWrapper(TCorvantine* registry) {
  if (!registry) return nullptr;
  const TCorObjRef game = registry->GetGameObjectRef();
  void* wrapper = GetCorObjWrapper(game);
  if (game.IsEmpty()) {
    OwnedGameWrapper() = wrapper;
  } else if (wrapper) {
    ReleaseStrongRef(wrapper);
  }
  return wrapper;
}

// Steps 1 to 3.
void EnterPrimitiveNames() {
  for (const NativePrimitiveName& name : NativePrimitiveNames()) {
    PrimitiveTypeNames().GetOrAdd(EngineName(name.name)) = static_cast<TTypeKind>(name.kind);
  }
}

void MakeRootClass() {
  ClassDef* root = KeepForRun(ClassDef::ClassDefBlank());
  SharedTypes().voidType.classDef = root;
}

void RegisterEngineEnums() {
  for (const NativeEnumDesc& desc : NativeEnumTable()) {
    EnumDef* made = NewEngineEnum(desc.name);
    for (const NativeEnumValue* value = desc.values; value && value->name; ++value) {
      made->AddValue(value->name, static_cast<int32_t>(value->value));
    }
  }
}

// Every class of the shared table, then every class of the kind class
// map; classes that a pass makes (generic instances, array classes) are
// taken in the next round.
template <class Pass>
void OverEveryClass(std::vector<ClassDef*>& done, Pass pass) {
  for (;;) {
    std::vector<ClassDef*> pending;
    for (const auto& entry : EngineClassTable()) {
      if (entry.value && std::find(done.begin(), done.end(), entry.value) == done.end()) pending.push_back(entry.value);
    }
    for (const auto& entry : PrimitiveKindClasses()) {
      if (entry.value && std::find(done.begin(), done.end(), entry.value) == done.end()) pending.push_back(entry.value);
    }
    if (pending.empty()) return;
    for (ClassDef* cls : pending) {
      done.push_back(cls);
      pass(*cls);
    }
  }
}

// Step 17.
void DeclareCheckAndCompile(ScopeContext& context, bool checkOnly) {
  std::vector<ClassDef*> declared;
  OverEveryClass(declared, [&](ClassDef& cls) { cls.Declare(context); });
  std::vector<ClassDef*> statics;
  OverEveryClass(statics, [&](ClassDef& cls) { cls.CheckStaticVariables(context); });
  context.checkingBodies = 1;
  std::vector<ClassDef*> checked;
  OverEveryClass(checked, [&](ClassDef& cls) {
    cls.Declare(context);
    cls.Check(context);
  });
  if (checkOnly) return;
  std::vector<ClassDef*> shared;
  for (const auto& entry : EngineClassTable()) {
    if (entry.value) shared.push_back(entry.value);
  }
  CompileClassesToNative(shared);
}

// Step 18: the classes the wrappers of each table dispatch as; in the
// check-only run only looked up (there is no code to dispatch to).
void FillTableDispatch(TCorvantine* registry, bool checkOnly) {
  if (!RequireEngineClass("Game", "step 18")) return;
  std::vector<ClassDef*> classes{FindEngineClass("Game")};
  for (int i = 0; i < registry->GetTableCount(); ++i) {
    const std::string singular = registry->GetTableSingularName(i, false);
    classes.push_back(RequireEngineClass(singular, "step 18"));
    if (!classes.back() || !RequireEngineClass(singular + "[]", "step 18")) return;
  }
  if (checkOnly) return;
  // A class of natives only is not compiled: its dispatch table is made
  // from its virtual table here.
  for (ClassDef* cls : classes) {
    if (cls->MethodTable(0) || !cls->typeParameters.empty() || cls->isStruct) continue;
    EnsureMethodTables(*cls);
    FillTables(*cls);
  }
  BindTableClasses(*registry);
}

// Step 20.
void ResolveSharedTypes(ScopeContext& context) {
  TSharedTypes& shared = SharedTypes();
  for (TypeDesc* type : {&shared.charType, &shared.boolType, &shared.intType, &shared.longType, &shared.wstringType,
                         &shared.stringType, &shared.floatType, &shared.doubleType, &shared.enumType, &shared.byteType,
                         &shared.intPtrType}) {
    type->Resolve(context, nullptr);
  }
  shared.enumType.classDef = PrimitiveKindClass(kNemraKindEnum);
  shared.intPtrType.classDef = PrimitiveKindClass(kNemraKindIntPtr);
}

void LogMessages(const ScopeContext& context) {
  for (const Diagnostic& diagnostic : context.diagnostics) {
    if (diagnostic.severity == kSeverityError) {
      LogUtf8Message(LOG_ERROR, u"engine API registration: %s", diagnostic.message);
    }
  }
}

}  // namespace

void RegisterEngineApi(TCorvantine* registry, const TEngineApiOptions& options) {
  InstallNemraRuntime(registry);
  ReleaseGameWrapper();
  ResetRegistration();
  InstallArrayClassMaker();

  // Each step runs while no internal error stopped the registration.
  ScopeContext context;
  const auto steps = std::initializer_list<std::function<void()>>{
      [] { EnterPrimitiveNames(); },
      [] { MakeRootClass(); },
      [] { RegisterEngineEnums(); },
      [] { RegisterNativeClasses(); },
      [] { RegisterArrayClass(); },  // steps 5 and 6
      [] { RegisterKindAndRootClasses(); },
      [] {
        // Cor comes from the native class table; its members are added here.
        if (!RequireEngineClass("Cor", "step 8")) return;
        RegisterEventClasses();
        RegisterDebugClass();
      },
      [] {
        RegisterCorObjClass();
        RegisterEnumeratorInterfaces();
      },
      [] { RegisterEaseEnum(); },
      [registry] { RegisterSchemaClasses(registry); },
      [] { RegisterHookListsAndBehaviours(); },
      [] { EnterGlobalNatives(); },
      [&context] { context.instantiateGlobally = 1; },
      [] { RegisterArrayEnumerator(); },
      [&context] {
        TypeDesc objectArray = TypeDesc::WithArgument(kNemraKindArray, ClassNamed("object"));
        objectArray.Resolve(context, nullptr);
      },
      [&context, &options] { DeclareCheckAndCompile(context, options.checkOnly); },
      [registry, &options] {
        if (registry) FillTableDispatch(registry, options.checkOnly);
      },
      [registry, &context] {
        EnterGameNative(TakeGameWrapper(registry), context);
      },
      [&context] { ResolveSharedTypes(context); },
      [&options] {
        if (options.checkOnly) return;
        LoadLibraryModules(options.libraryModules != nullptr ? *options.libraryModules
                                                             : InstalledLibraryModuleTexts());
      },
  };
  for (const auto& step : steps) {
    step();
    if (RegistrationStopped()) break;
  }
  LogMessages(context);
  // Step 22: the context goes with its messages.
}
