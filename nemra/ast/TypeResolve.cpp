// Type resolution (TypeDesc::Resolve), substitution of type parameters,
// the instantiation of generic classes and member lookup with its merging
// of same-name functions into overload sets.
//
// [SECTION] Lookups
// [SECTION] TypeDesc::Resolve
// [SECTION] Substitution and instantiation
// [SECTION] ClassDef::FindMember

#include <algorithm>

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/ast/RuntimeSeams.h"
#include "nemra/ast/ScopeContext.h"

// [SECTION] Lookups

namespace {

template <class Value>
Value* Lookup(IdHashMap<Value*>& table, int16_t nameId) {
  Value** slot = table.Find(nameId);
  return slot ? *slot : nullptr;
}

ClassDef* FindClass(ScopeContext& context, int16_t nameId) {
  if (ClassDef* cls = Lookup(context.localClasses, nameId)) return cls;
  if (ClassDef* cls = Lookup(EngineClassTable(), nameId)) return cls;
  return Lookup(ScriptClassTable(), nameId);
}

EnumDef* FindEnum(ScopeContext& context, int16_t nameId) {
  if (EnumDef* found = Lookup(context.localEnums, nameId)) return found;
  if (EnumDef* found = Lookup(ExtraEnumTable(), nameId)) return found;
  return Lookup(EnumTable(), nameId);
}

// The class every enum type has.
ClassDef* EnumClass() {
  ClassDef* cls = SharedTypes().enumType.classDef;
  return cls ? cls : PrimitiveKindClass(kNemraKindEnum);
}

int16_t InternId(const std::string& text) { return static_cast<int16_t>(InternName(text)); }

bool Bind(TypeDesc& type, ClassDef* cls, ScopeContext& context) {
  type.classDef = cls;
  if (!cls->isDeclared) cls->Declare(context);
  if (cls->isStruct) type.kind = kNemraKindStruct;
  if (cls->isNativePointer) type.kind = kNemraKindIntPtr;
  return true;
}

// Declares a new generic instance (with the bodies' check held back) and
// checks it at once while the batch is checking bodies.
bool FinishInstance(TypeDesc& type, ClassDef* instance, ScopeContext& context) {
  const int32_t checkingBodies = context.checkingBodies;
  context.checkingBodies = 0;
  instance->Declare(context);
  instance->CheckStaticVariables(context);
  context.checkingBodies = checkingBodies;
  if (checkingBodies == 1) instance->Check(context);
  type.classDef = instance;
  if (instance->isStruct) type.kind = kNemraKindStruct;
  return true;
}

// Whether the class being declared or checked lives in the global table.
bool WorkingOnGlobalClass(ScopeContext& context) {
  if (context.classStack.empty()) return false;
  ClassDef* top = context.classStack.back();
  return top && Lookup(EngineClassTable(), top->nameId) == top;
}

}  // namespace

// [SECTION] TypeDesc::Resolve

namespace {

bool ResolveNamed(TypeDesc& type, ScopeContext& context, INode* node) {
  if (ClassDef* cls = FindClass(context, type.nameId)) return Bind(type, cls, context);
  if (EnumDef* found = FindEnum(context, type.nameId)) {
    type.kind = kNemraKindEnum;
    type.enumDef = found;
    type.classDef = EnumClass();
    return true;
  }
  if (type.EffectiveKind() == kNemraKindIntPtr && type.nameId == 0) {
    type.classDef = SharedTypes().intPtrType.classDef;
    return true;
  }
  FormatDiagnostic(context, node, "can't resolve %s", GetInternedName(type.nameId));
  return false;
}

bool ResolveInstance(TypeDesc& type, ScopeContext& context, INode* node) {
  const std::string instanceName = type.ToString(TRefPrefix::Suppress);
  if (ClassDef* generic = Lookup(context.localClasses, type.nameId)) {
    if (generic->typeParameters.size() != type.args.size()) {
      context.AddError(node, "template arguments count mismatch");
      return false;
    }
    const int16_t name = InternId(instanceName);
    if (ClassDef* instance = Lookup(context.localClasses, name)) return Bind(type, instance, context);
    ClassDef* instance = context.AddLocalClass(name, ClassDef::Instantiate(*generic, type.args));
    return FinishInstance(type, instance, context);
  }
  const int16_t name = InternId(instanceName);
  if (ClassDef* instance = Lookup(EngineClassTable(), name)) return Bind(type, instance, context);
  ClassDef* generic = Lookup(EngineClassTable(), type.nameId);
  if (!generic) {
    FormatDiagnostic(context, node, "can't resolve %s", instanceName);
    return false;
  }
  if (generic->typeParameters.size() != type.args.size()) {
    context.AddError(node, "template arguments count mismatch");
    return false;
  }
  if (ClassDef* instance = Lookup(context.localClasses, name)) return Bind(type, instance, context);
  std::unique_ptr<ClassDef> made = ClassDef::Instantiate(*generic, type.args);
  ClassDef* instance = context.instantiateGlobally || WorkingOnGlobalClass(context)
                           ? AdoptEngineClass(name, std::move(made))
                           : context.AddLocalClass(name, std::move(made));
  return FinishInstance(type, instance, context);
}

bool ResolveFunctionType(TypeDesc& type, ScopeContext& context, INode* node) {
  for (TypeDesc& argument : type.args) {
    if (!argument.Resolve(context, node)) return false;
  }
  if (type.EffectiveKind() != kNemraKindFunc) {
    type.classDef = SharedTypes().intPtrType.classDef;
    return true;
  }
  // One class per closure type, named by its printed type.
  const int16_t name = InternId(type.ToString(TRefPrefix::Suppress));
  if (ClassDef* cls = Lookup(EngineClassTable(), name)) return Bind(type, cls, context);
  std::unique_ptr<ClassDef> made = ClassDef::ClassDefBlank();
  made->nameId = name;
  made->baseClass = EngineClassTable().GetOrAdd(kNameObject);
  ClassDef* cls = made.get();
  cls->Declare(context);
  AdoptEngineClass(name, std::move(made));
  cls->Check(context);
  type.classDef = cls;
  return true;
}

// Whether an array class holds elements of that type: an element class not
// bound yet is taken by its name.
bool HoldsElementsOf(const ClassDef& arrayClass, const TypeDesc& element) {
  const ClassDef* held = arrayClass.elementType.classDef;
  return !held || !element.classDef || held == element.classDef;
}

}  // namespace

ClassDef* FindArrayClass(int16_t name, const TypeDesc& element, ScopeContext& context) {
  for (IdHashMap<ClassDef*>* table : {&context.localClasses, &EngineClassTable()}) {
    ClassDef* cls = Lookup(*table, name);
    if (cls && HoldsElementsOf(*cls, element)) return cls;
  }
  return nullptr;
}

TMadeArrayClass MakeArrayClass(const TypeDesc& elementType, ScopeContext& context, uint64_t lenGetter) {
  const int16_t name = InternId(elementType.ToString(TRefPrefix::Suppress) + "[]");
  if (ClassDef* found = FindArrayClass(name, elementType, context)) {
    // Bound once: resolving it at every use again would resolve a nested
    // array's elements twice per level.
    if (!found->elementType.classDef) found->elementType.Resolve(context, nullptr);
    return {};
  }
  if (!elementType.classDef) return {};
  std::unique_ptr<ClassDef> made = ClassDef::ClassDefBlank();
  made->nameId = name;
  made->isArrayClass = 1;
  made->elementType = elementType;
  made->elementSize = elementType.SizeOf();
  TypeDesc enumerable = TypeDesc::Named(kNemraKindClass, InternId("Enumerable"));
  enumerable.args = {elementType};
  made->bases.push_back(std::move(enumerable));
  const TTypeKind kind = elementType.EffectiveKind();
  // A process-wide class of the name holds other elements: this one stays
  // with the context.
  const bool shadowed = Lookup(EngineClassTable(), name) != nullptr;
  const bool local =
      shadowed || ((kind == kNemraKindClass || kind == kNemraKindStruct) && !context.instantiateGlobally);
  ClassDef* cls = local ? context.AddLocalClass(name, std::move(made)) : AdoptEngineClass(name, std::move(made));
  auto len = FieldDef::FieldDefEngine(kNameLen, TypeDesc(kNemraKindInt), lenGetter, nullptr, true);
  len->extraArgument = -1;
  len->ownerClass = cls;
  cls->properties.push_back(std::move(len));
  cls->Declare(context);
  cls->Check(context);
  return {cls, local};
}

namespace {

bool ResolveArray(TypeDesc& type, ScopeContext& context, INode* node) {
  if (type.args.size() != 1) {
    context.AddError(node, "array requires one type");
    return false;
  }
  TypeDesc& element = type.args[0];
  if (!element.Resolve(context, node)) return false;
  GetNemraAstHooks().EnsureArrayClass(element, context);
  const int16_t name = InternId(element.ToString(TRefPrefix::Suppress) + "[]");
  if (ClassDef* cls = FindArrayClass(name, element, context)) return Bind(type, cls, context);
  context.AddError(node, "can't build array with type");
  type.classDef = nullptr;
  return true;
}

bool ResolveEnum(TypeDesc& type, ScopeContext& context, INode* node) {
  if (EnumDef* found = FindEnum(context, type.nameId)) {
    type.enumDef = found;
    type.classDef = EnumClass();
    return true;
  }
  if (type.nameId == 0) {
    type.classDef = EnumClass();
    return true;
  }
  FormatDiagnostic(context, node, "can't resolve %s", GetInternedName(type.nameId));
  return false;
}

}  // namespace

namespace {

// How deep type arguments nest (0 without any); counting stops past the bound.
size_t ArgumentDepth(const TypeDesc& type, size_t bound) {
  if (type.args.empty() || bound == 0) return 0;
  size_t deepest = 0;
  for (const TypeDesc& argument : type.args) deepest = std::max(deepest, ArgumentDepth(argument, bound - 1));
  return deepest + 1;
}

}  // namespace

bool TypeDesc::Resolve(ScopeContext& context, INode* node) {
  if (!args.empty() && ArgumentDepth(*this, kMaxTypeNesting + 1) > kMaxTypeNesting) {
    // A generic class whose members name ever larger instances of itself
    // (class A<T> { A<A<T>> next; }) would make classes without end.
    context.AddError(node, "type arguments nest too deep");
    return false;
  }
  switch (EffectiveKind()) {
    case kNemraKindVoid: return true;
    case kNemraKindClass:
    case kNemraKindStruct:
    case kNemraKindClassOf:
    case kNemraKindIntPtr:
      return args.empty() ? ResolveNamed(*this, context, node) : ResolveInstance(*this, context, node);
    case kNemraKindFuncPtr:
    case kNemraKindMemFuncPtr:
    case kNemraKindFunc: return ResolveFunctionType(*this, context, node);
    case kNemraKindArray: return ResolveArray(*this, context, node);
    case kNemraKindEnum: return ResolveEnum(*this, context, node);
    default:
      if (!args.empty()) {
        context.AddError(node, "type cannot be templated");
        return false;
      }
      if (ClassDef* cls = PrimitiveKindClass(EffectiveKind())) return Bind(*this, cls, context);
      classDef = nullptr;
      return true;
  }
}

// [SECTION] Substitution and instantiation

TypeDesc TypeDesc::Substitute(const TTypeSubstitution& substitution) const {
  const TTypeKind k = EffectiveKind();
  if (k == kNemraKindClass || k == kNemraKindStruct) {
    if (const TypeDesc* argument = substitution.Find(nameId)) {
      TypeDesc copy = *argument;
      if (isRef) copy.isRef = 1;
      return copy;
    }
  }
  TypeDesc result(kind, isRef != 0);
  result.nameId = nameId;
  result.args.reserve(args.size());
  for (const TypeDesc& argument : args) result.args.push_back(argument.Substitute(substitution));
  return result;
}

std::unique_ptr<ClassDef> ClassDef::Instantiate(ClassDef& generic, const std::vector<TypeDesc>& typeArguments) {
  auto instance = std::make_unique<ClassDef>(generic.range);
  TypeDesc instanceType = TypeDesc::Named(kNemraKindClass, generic.nameId);
  instanceType.args = typeArguments;
  instance->nameId = InternId(instanceType.ToString(TRefPrefix::Suppress));
  instance->isStruct = generic.isStruct;
  instance->isBuiltin = generic.isBuiltin;
  instance->isInterface = generic.isInterface;
  instance->genericDefinition = &generic;
  instance->typeArguments = typeArguments;

  const TTypeSubstitution substitution{generic.typeParameters, instance->typeArguments};
  auto cloneAll = [&](const auto& from, auto& to) {
    for (const auto& member : from) {
      if (auto copy = CloneAs(member.get(), substitution)) to.push_back(std::move(copy));
    }
  };
  cloneAll(generic.interfaceFunctions, instance->interfaceFunctions);
  cloneAll(generic.interfaceProperties, instance->interfaceProperties);
  cloneAll(generic.properties, instance->properties);
  cloneAll(generic.variables, instance->variables);
  cloneAll(generic.functions, instance->functions);
  instance->constructors = CloneAs(generic.constructors.get(), substitution);
  instance->destructor = CloneAs(generic.destructor.get(), substitution);
  for (const TypeDesc& base : generic.bases) instance->bases.push_back(base.Substitute(substitution));
  return instance;
}

// [SECTION] ClassDef::FindMember

namespace {

// Resolves (and, while bodies are checked or once the generic class has
// been checked, checks) a member function made from a generic definition,
// with cls on the class stack.
void PrepareMember(FunctionDef* function, const ClassDef& generic, ClassDef* cls, ScopeContext* context) {
  if (!context) return;
  context->classStack.push_back(cls);
  function->ResolveSignature(*context);
  if (context->checkingBodies == 1 || generic.isChecked) function->Check(*context);
  context->classStack.pop_back();
}

// Clones a member function of a generic definition into holder, an
// instance of it.
FunctionDef* InstantiateMember(ClassDef& holder, const ClassDef& generic, const FunctionDef& function) {
  std::unique_ptr<FunctionDef> copy =
      CloneAs(&function, TTypeSubstitution{generic.typeParameters, holder.typeArguments});
  FunctionDef* raw = copy.get();
  // The instance owns it (an extension's function names the generic
  // definition), so it is compiled with the instance's types.
  raw->ownerClass = &holder;
  holder.functions.push_back(std::move(copy));
  return raw;
}

// Enters a function into a class's member table under its name; false when
// the table is left as it was (an equal or same-parameter function is there,
// or a member that is no function).
bool MergeFunction(ClassDef& cls, int16_t nameId, FunctionDef* function) {
  INode*& entry = cls.members.GetOrAdd(nameId);
  if (!entry) {
    entry = function;
    return true;
  }
  if (entry == function) return true;
  if (entry->kind == TNodeKind::Overload) {
    static_cast<OverloadNode*>(entry)->Add(function);
    return true;
  }
  if (entry->kind != TNodeKind::FunctionDef || !cls.typeParameters.empty()) return false;
  auto* existing = static_cast<FunctionDef*>(entry);
  if (existing->signature.Equals(function->signature) || existing->signature.SameParameters(function->signature)) {
    return false;
  }
  if (existing->signature.MatchesOverride(function->signature)) {
    entry = function;
    return true;
  }
  std::unique_ptr<OverloadNode> set = OverloadNode::Borrowing();
  set->Add(existing);
  set->Add(function);
  entry = set.get();
  cls.mergedOverloads.push_back(std::move(set));
  return true;
}

FunctionDef* GenericFunction(ClassDef* generic, int16_t nameId) {
  if (!generic) return nullptr;
  INode** member = generic->members.Find(nameId);
  if (!member || !*member || (*member)->kind != TNodeKind::FunctionDef) return nullptr;
  return static_cast<FunctionDef*>(*member);
}

OverloadNode* GenericOverload(ClassDef* generic, int16_t nameId) {
  if (!generic) return nullptr;
  INode** member = generic->members.Find(nameId);
  if (!member || !*member || (*member)->kind != TNodeKind::Overload) return nullptr;
  return static_cast<OverloadNode*>(*member);
}

// The functions of an overload set of cls's generic definition (made in
// cls) or of its base's (made in the base and entered in both); what cls's
// table then holds under the name, null when neither has such a set.
INode* InstantiateOverloads(ClassDef& cls, int16_t nameId, ScopeContext* context) {
  ClassDef* holder = &cls;
  OverloadNode* set = GenericOverload(cls.genericDefinition, nameId);
  if (!set && cls.baseClass) {
    holder = cls.baseClass;
    set = GenericOverload(holder->genericDefinition, nameId);
  }
  if (!set) return nullptr;
  if (INode** made = holder->members.Find(nameId); made && *made) {
    return cls.members.GetOrAdd(nameId) = *made;
  }
  const std::vector<FunctionDef*> functions = set->functions;
  for (FunctionDef* function : functions) {
    if (!function) continue;
    FunctionDef* copy = InstantiateMember(*holder, *holder->genericDefinition, *function);
    PrepareMember(copy, *holder->genericDefinition, &cls, context);
    if (MergeFunction(*holder, nameId, copy)) continue;
    // One with the same parameters is there already (the first of the set
    // stays): the copy leaves the function list, so no declaration of the
    // class meets both, and is kept with the class's other made nodes.
    std::vector<std::unique_ptr<FunctionDef>>& made = holder->functions;
    for (auto it = made.begin(); it != made.end(); ++it) {
      if (it->get() != copy) continue;
      holder->mergedOverloads.push_back(std::move(*it));
      made.erase(it);
      break;
    }
  }
  if (holder != &cls) {
    if (INode** merged = holder->members.Find(nameId); merged && *merged) cls.members.GetOrAdd(nameId) = *merged;
  }
  INode** entry = cls.members.Find(nameId);
  return entry ? *entry : nullptr;
}

bool IsArrayClassName(const ClassDef* cls) {
  const std::string_view name = GetInternedName(cls->nameId);
  return name.size() >= 3 && name.ends_with("[]");
}

}  // namespace

INode* ClassDef::FindMember(ClassDef* cls, int16_t nameId, ScopeContext* context) {
  if (!cls) return nullptr;
  if (INode** member = cls->members.Find(nameId); member && *member) return *member;

  // Overloaded member functions of the generic definition or of the base's
  // (an extension's overloads), each made on first use.
  if (INode* made = InstantiateOverloads(*cls, nameId, context)) return made;

  // A member function of the generic definition, made on first use.
  if (const FunctionDef* function = GenericFunction(cls->genericDefinition, nameId)) {
    FunctionDef* copy = InstantiateMember(*cls, *cls->genericDefinition, *function);
    PrepareMember(copy, *cls->genericDefinition, cls, context);
    return MergeFunction(*cls, nameId, copy) ? copy : nullptr;
  }

  // A member function of the base's generic definition.
  ClassDef* base = cls->baseClass;
  if (const FunctionDef* function = base ? GenericFunction(base->genericDefinition, nameId) : nullptr) {
    FunctionDef* found = nullptr;
    if (INode** own = base->members.Find(nameId); own && *own && (*own)->kind == TNodeKind::FunctionDef) {
      found = static_cast<FunctionDef*>(*own);
    } else {
      found = InstantiateMember(*base, *base->genericDefinition, *function);
    }
    PrepareMember(found, *base->genericDefinition, cls, context);
    MergeFunction(*base, nameId, found);
    MergeFunction(*cls, nameId, found);
    return found;
  }

  // Array classes ("int[]") have the members of the built-in array class.
  ClassDef* arrayClass = BuiltinArrayClass();
  if (arrayClass && cls != arrayClass && IsArrayClassName(cls)) return FindMember(arrayClass, nameId, context);
  return nullptr;
}
