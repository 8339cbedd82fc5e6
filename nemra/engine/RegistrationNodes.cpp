// The registration's node constructors (see the header).

#include "nemra/engine/RegistrationNodes.h"

#include <memory>
#include <utility>

#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/runtime/objects/TypeTable.h"

// Builds blank engine classes, and the native functions, constructors and properties that hang on
// them, as syntax tree nodes named by interned ids. Lookups and insertions of classes go through
// the shared EngineClassTable. Each Add function hands the new node to its class and returns a raw
// pointer, so a caller can adjust the node further but must not delete it.
int16_t RegistrationName(std::string_view name) { return static_cast<int16_t>(InternName(name)); }

// An unknown code yields a default TypeDesc, so the result can be used without a null check but
// carries no sign of the miss.
TypeDesc BuiltinTypeCopy(int32_t code) {
  const TypeDesc* entry = BuiltinType(code);
  return entry ? *entry : TypeDesc();
}

TypeDesc ArrayOf(const TypeDesc& element) { return TypeDesc::WithArgument(kNemraKindArray, element); }

ClassDef* FindEngineClass(std::string_view name) {
  ClassDef** slot = EngineClassTable().Find(RegistrationName(name));
  return slot ? *slot : nullptr;
}

// Calling this twice with one name gives the same class back, because the first call enters it in
// the table that FindEngineClass searches.
ClassDef* EngineClassNamed(std::string_view name) {
  if (ClassDef* found = FindEngineClass(name)) return found;
  const int16_t nameId = RegistrationName(name);
  std::unique_ptr<ClassDef> made = ClassDef::ClassDefBlank();
  made->nameId = nameId;
  made->constructors = std::make_unique<OverloadNode>();
  return AdoptEngineClass(nameId, std::move(made));
}

void MakeValueClass(ClassDef* cls, uint32_t size, void* cleanUp, void* clone, void* assign) {
  cls->isStruct = 1;
  cls->size = size;
  cls->boxDestroy = cleanUp;
  cls->boxCopy = clone;
  cls->boxAssign = assign;
}

namespace {

std::unique_ptr<FunctionDef> NativeFunction(std::string_view name, const void* address, const TypeDesc& result,
                                            std::vector<TypeDesc> params, TNativeForm form) {
  auto function = FunctionDef::FunctionDefEngine(RegistrationName(name), reinterpret_cast<uint64_t>(address), result);
  // The parameter types go in front of what FunctionDefEngine left in args and keep their order:
  // {A, B} put before {R} reads {A, B, R}.
  function->signature.args.insert(function->signature.args.begin(), std::make_move_iterator(params.begin()),
                                  std::make_move_iterator(params.end()));
  // Only Member changes the function kind and the signature kind; Plain and Static differ from
  // each other in isStatic alone.
  if (form == TNativeForm::Member) {
    function->functionKind = kFunctionEngineSpecial;
    function->signature.kind = kNemraKindMemFuncPtr;
  }
  function->isStatic = form == TNativeForm::Static ? 1 : 0;
  return function;
}

}  // namespace

FunctionDef* AddNativeFunction(ClassDef* cls, std::string_view name, const void* address, const TypeDesc& result,
                               std::vector<TypeDesc> params, TNativeForm form) {
  std::unique_ptr<FunctionDef> function = NativeFunction(name, address, result, std::move(params), form);
  FunctionDef* raw = function.get();
  raw->ownerClass = cls;
  cls->functions.push_back(std::move(function));
  return raw;
}

FunctionDef* AddNativeConstructor(ClassDef* cls, const void* address, const TypeDesc& result,
                                  std::vector<TypeDesc> params) {
  std::unique_ptr<FunctionDef> function = NativeFunction("Init", address, result, std::move(params), TNativeForm::Plain);
  FunctionDef* raw = function.get();
  raw->ownerClass = cls;
  // A class can arrive without a constructor set, so the first constructor creates it. An existing
  // set stores raw pointers, hence the release.
  if (!cls->constructors) {
    cls->constructors = std::make_unique<OverloadNode>(std::move(function));
  } else {
    cls->constructors->functions.push_back(function.release());
  }
  return raw;
}

FieldDef* AddNativeProperty(ClassDef* cls, std::string_view name, const TypeDesc& type, const void* getter,
                            const void* setter, bool isStatic, bool receiver, int32_t extraArgument) {
  std::unique_ptr<FieldDef> property = MakeNativeProperty(RegistrationName(name), type,
                                                          reinterpret_cast<uint64_t>(getter),
                                                          const_cast<void*>(setter), receiver);
  property->isStatic = isStatic ? 1 : 0;
  property->extraArgument = extraArgument;
  FieldDef* raw = property.get();
  raw->ownerClass = cls;
  cls->properties.push_back(std::move(property));
  return raw;
}
