// The registration's shared helpers (see the header) and what it keeps.

#include "nemra/engine/RegistrationSupport.h"

#include "base/Log.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/engine/CoreSteps.h"
#include "nemra/runtime/objects/TypeTable.h"

namespace {

// Makes and finds the classes, enums, functions, properties and types that the registration steps
// share, and owns the nodes that no class or class table owns. Steps create a class first and then
// hang members on it; each member passes to its class, while the store keeps loose nodes and types
// alive. An internal error only sets a flag in the same store, so the running step goes on and
// RegistrationStopped reports it afterwards. ResetRegistration empties the global tables and the
// store together, which ends the life of every pointer handed out from them.
struct TRegistrationStore {
  std::vector<std::unique_ptr<INode>> nodes;
  std::vector<std::unique_ptr<TypeDesc>> types;
  bool stopped = false;
};

TRegistrationStore& Store() {
  // Never destroyed: the global tables point into it until the process ends.
  static TRegistrationStore* store = new TRegistrationStore;
  return *store;
}

}  // namespace

int16_t EngineName(std::string_view text) { return static_cast<int16_t>(InternName(text)); }

TypeDesc VoidType() { return TypeDesc(); }
TypeDesc KindOf(TTypeKind kind, bool isRef) { return TypeDesc(kind, isRef); }
TypeDesc ClassNamed(std::string_view name, bool isRef) {
  TypeDesc type = TypeDesc::Named(kNemraKindClass, EngineName(name));
  type.isRef = isRef ? 1 : 0;
  return type;
}
// The argument is a copy, so the caller's type keeps its own isRef.
TypeDesc RefOfType(TypeDesc type) {
  type.isRef = 1;
  return type;
}
TypeDesc GenericNamed(std::string_view name, std::initializer_list<TypeDesc> arguments) {
  TypeDesc type = ClassNamed(name);
  type.args = arguments;
  return type;
}

// A code missing from the table is recorded as an internal error, and the step goes on with a
// default TypeDesc in its place.
TypeDesc TypeOfCode(int32_t code) {
  const TypeDesc* type = BuiltinType(code);
  if (!type) {
    RegistrationInternalError("type code " + std::to_string(code) + " is not in the type table");
    return TypeDesc();
  }
  return *type;
}

// EngineClassTable is asked first, and an empty slot there counts as not found. Only then is the
// name tried as a built-in kind.
ClassDef* FindEngineClass(std::string_view name) {
  const int16_t id = EngineName(name);
  if (ClassDef** found = EngineClassTable().Find(id); found && *found) return *found;
  if (const TTypeKind* kind = PrimitiveTypeNames().Find(id)) return PrimitiveKindClass(*kind);
  return nullptr;
}

// The result is still null after the error is logged. The Add functions below accept a null class
// and return null, so a step can run to its end.
ClassDef* RequireEngineClass(std::string_view name, const char* step) {
  ClassDef* cls = FindEngineClass(name);
  if (!cls) RegistrationInternalError(std::string(step) + ": no class " + std::string(name));
  return cls;
}

ClassDef* NewEngineClass(std::string_view name) {
  if (ClassDef* existing = FindEngineClass(name)) return existing;
  const int16_t id = EngineName(name);
  auto made = ClassDef::ClassDefBlank();
  made->nameId = id;
  made->constructors = std::make_unique<OverloadNode>();
  // The kind class map holds a plain pointer, so the store has to own the class; other classes are
  // handed to AdoptEngineClass.
  if (const TTypeKind* kind = PrimitiveTypeNames().Find(id)) {
    ClassDef* cls = KeepForRun(std::move(made));
    PrimitiveKindClasses().GetOrAdd(*kind) = cls;
    return cls;
  }
  return AdoptEngineClass(id, std::move(made));
}

FunctionDef* AddNativeFunction(ClassDef* cls, std::string_view name, uint64_t address, const TypeDesc& result,
                               std::vector<TypeDesc> parameters, bool member,
                               const std::vector<std::string_view>& parameterNames) {
  if (!cls) return nullptr;
  auto function = std::make_unique<FunctionDef>(TokenRangeNone());
  function->nameId = EngineName(name);
  function->nativeAddress = address;
  function->returnType = result;
  function->virtualMode = kVirtualNone;
  function->isStatic = member ? 0 : 1;
  if (member) function->functionKind = kFunctionEngineSpecial;
  // The shorter list ends the loop, so surplus names or unnamed parameters make no bpParam. This
  // must run before the parameter types are moved into the signature.
  for (size_t i = 0; i < parameterNames.size() && i < parameters.size(); ++i) {
    function->params.push_back(std::make_unique<bpParam>(EngineName(parameterNames[i]), parameters[i], TokenRangeNone()));
  }
  function->signature = TypeDesc(member ? kNemraKindMemFuncPtr : kNemraKindFuncPtr);
  // The result comes last in args: parameters {A, B} with result R give {A, B, R}.
  function->signature.args = std::move(parameters);
  function->signature.args.push_back(result);
  function->ownerClass = cls;
  FunctionDef* raw = function.get();
  // The name alone decides the destination: "Init" joins the constructor set, which takes a raw
  // pointer, and other names join the function list.
  if (name == "Init") {
    if (!cls->constructors) cls->constructors = std::make_unique<OverloadNode>();
    cls->constructors->functions.push_back(function.release());
  } else {
    cls->functions.push_back(std::move(function));
  }
  return raw;
}

FunctionDef* MarkRunsScriptCode(FunctionDef* function) {
  if (function) function->runsScriptCode = 1;
  return function;
}

FieldDef* AddNativeProperty(ClassDef* cls, std::string_view name, const TypeDesc& type, uint64_t getter,
                            void* setter, TNativeProperty flags) {
  if (!cls) return nullptr;
  auto property =
      MakeNativeProperty(EngineName(name), type, getter, setter, HasFlag(flags, TNativeProperty::Receiver));
  property->isStatic = HasFlag(flags, TNativeProperty::Static) ? 1 : 0;
  property->ownerClass = cls;
  FieldDef* raw = property.get();
  cls->properties.push_back(std::move(property));
  return raw;
}

VariableDef* AddDataMember(ClassDef* cls, std::string_view name, const TypeDesc& type, int32_t offset) {
  if (!cls) return nullptr;
  auto variable = std::make_unique<VariableDef>(EngineName(name), std::make_unique<TypeDesc>(type), offset);
  variable->ownerClass = cls;
  VariableDef* raw = variable.get();
  cls->variables.push_back(std::move(variable));
  return raw;
}

EnumDef* NewEngineEnum(std::string_view name) {
  EnumDef* made = KeepForRun(std::make_unique<EnumDef>());
  made->nameId = EngineName(name);
  // A second enum of the same name replaces the table entry, while the first stays alive in the
  // store.
  EnumTable().GetOrAdd(made->nameId) = made;
  return made;
}

void KeepNodeForRun(std::unique_ptr<INode> node) { Store().nodes.push_back(std::move(node)); }

// Each type has its own allocation, so the returned address stays valid when the vector grows,
// until ResetRegistration.
const TypeDesc* KeepTypeForRun(TypeDesc type) {
  Store().types.push_back(std::make_unique<TypeDesc>(std::move(type)));
  return Store().types.back().get();
}

void RegistrationInternalError(const std::string& text) {
  LogUtf8Message(LOG_ERROR, u"engine API registration: internal error: %s", text);
  Store().stopped = true;
}

bool RegistrationStopped() { return Store().stopped; }

void ResetRegistration() {
  // The tables first: they point into the kept nodes.
  ClearGlobalTables();
  TRegistrationStore& store = Store();
  store.nodes.clear();
  store.types.clear();
  store.stopped = false;
}
