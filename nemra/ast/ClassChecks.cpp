// The checks of definitions other than functions and closures: a whole
// class (its members' bodies, the base first, the object layout and the
// static block, the interface tables, the rules of abstract, virtual and
// override functions and of interfaces, the properties, the virtual
// table), properties, extension blocks, class variables and local
// variable definitions.
//
// Object layout: a class object starts with a 16-byte header (or its
// base's part), then one 8-byte table pointer per own interface, then the
// instance variables in declaration order, each the size of its type, with
// no alignment and no padding. A struct's data starts at 0. Static
// variables lie in the class's own zeroed block, in declaration order.
//
// [SECTION] Layout
// [SECTION] Override and interface rules
// [SECTION] ClassDef::Check
// [SECTION] Properties, extensions, variables

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/NameTable.h"

// [SECTION] Layout

namespace {

// The base's interfaces go first, with their tables and offsets.
void TakeBaseInterfaces(ClassDef& cls, const ClassDef& base) {
  for (size_t i = 0; i < base.interfaces.size(); ++i) {
    cls.interfaces.insert(cls.interfaces.begin() + static_cast<ptrdiff_t>(i), base.interfaces[i]);
    cls.interfaceTables.push_back(i < base.interfaceTables.size() ? base.interfaceTables[i]
                                                                  : std::vector<FunctionDef*>());
    cls.interfaceOffsets.push_back(i < base.interfaceOffsets.size() ? base.interfaceOffsets[i] : 0);
  }
}

// Checks the struct of a struct-typed variable of cls (not cls itself).
void CheckStructOf(ScopeContext& context, const ClassDef& cls, const TypeDesc& type) {
  ClassDef* inner = type.EffectiveKind() == kNemraKindStruct ? type.classDef : nullptr;
  if (inner && inner != &cls && !inner->isBuiltin && !inner->isChecked) inner->Check(context);
}

// Lays out the interface pointers and the instance variables from offset d;
// gives the end. A struct variable's struct is checked first, so its size
// is final here whatever the order of the batch.
int32_t LayOutObject(ScopeContext& context, ClassDef& cls, int32_t d) {
  for (size_t i = cls.interfaceTables.size(); i < cls.interfaces.size(); ++i) {
    const ClassDef* face = cls.interfaces[i];
    std::vector<FunctionDef*> table;
    if (face && face->firstSlotMark) table.push_back(cls.destructor.get());
    if (face) table.resize(table.size() + face->interfaceFunctions.size(), nullptr);
    cls.interfaceTables.push_back(std::move(table));
    cls.interfaceOffsets.push_back(static_cast<uint32_t>(d));
    d += 8;
  }
  for (const auto& variable : cls.variables) {
    if (!variable) continue;
    variable->ownerClass = &cls;
    if (variable->isStatic) continue;
    if (variable->staticOffset < 0) variable->staticOffset = d;
    if (const TypeDesc* type = variable->TypeOf()) {
      CheckStructOf(context, cls, *type);
      d += type->SizeOf();
    }
  }
  return d;
}

void CheckSpecial(ScopeContext& context, ClassDef& cls, FunctionDef* function) {
  if (!function) return;
  function->ownerClass = &cls;
  function->ResolveSignature(context);
  function->Check(context);
}

// The static variables get their offsets in the class's block, which
// starts zeroed (a store's release of the old value must find null); the
// static constructor and destructor are made when missing and checked.
void LayOutStatics(ScopeContext& context, ClassDef& cls) {
  uint32_t size = 0;
  if (!cls.isBuiltin) {
    for (const auto& variable : cls.variables) {
      if (!variable || !variable->isStatic) continue;
      variable->staticOffset = static_cast<int32_t>(size);
      if (const TypeDesc* type = variable->TypeOf()) {
        CheckStructOf(context, cls, *type);
        size += static_cast<uint32_t>(type->SizeOf());
      }
    }
  }
  cls.staticSize = size;
  if (size == 0) {
    if (FunctionDef* constructor = cls.staticConstructor.get()) {
      constructor->ownerClass = &cls;
      constructor->Check(context);
    }
    return;
  }
  if (!cls.staticData) cls.staticData = std::make_unique<uint64_t[]>((size + 7) / 8);
  if (!cls.staticConstructor) cls.staticConstructor = FunctionDef::FunctionDefForClass(&cls, kFunctionStaticConstructor);
  if (!cls.staticDestructor) cls.staticDestructor = FunctionDef::FunctionDefForClass(&cls, kFunctionStaticDestructor);
  CheckSpecial(context, cls, cls.staticConstructor.get());
  CheckSpecial(context, cls, cls.staticDestructor.get());
  auto* block = reinterpret_cast<uint8_t*>(cls.staticData.get());
  for (const auto& variable : cls.variables) {
    if (variable && variable->isStatic) variable->staticAddress = block + variable->staticOffset;
  }
}

}  // namespace

// [SECTION] Override and interface rules

namespace {

const char* NameText(int16_t nameId) { return GetInternedName(nameId); }

// Whether a found member implements a function of that signature: a
// function other than the one required whose signature can override it,
// or a set with such a function.
bool Implements(INode* found, const FunctionDef* required, const TypeDesc& signature) {
  if (OverloadNode* set = AsOverload(found)) return set->FindOverridden(signature) != nullptr;
  FunctionDef* function = AsFunctionDef(found);
  return function && function != required && function->signature.MatchesOverride(signature);
}

// The abstract functions of the base must be given by the class.
void CheckAbstractFunctions(ScopeContext& context, ClassDef& cls, ClassDef& base) {
  for (size_t i = 0; i < base.functions.size(); ++i) {
    const FunctionDef* required = base.functions[i].get();
    if (!required || required->virtualMode != kVirtualAbstract) continue;
    INode* found = ClassDef::FindMember(&cls, required->nameId, &context);
    if (Implements(found, required, required->signature)) continue;
    if (AsOverload(found) || !cls.isBuiltin) {
      FormatDiagnostic(context, &cls, "needs to override %s from %s", NameText(required->nameId),
                       NameText(base.nameId));
    }
  }
}

// A function against the base's member of its name (narrowed by signature).
void CheckOverride(ScopeContext& context, FunctionDef& function, ClassDef& base) {
  INode* found = ClassDef::FindMember(&base, function.nameId, &context);
  if (OverloadNode* set = AsOverload(found)) found = set->FindOverridden(function.signature);
  FunctionDef* overridden = AsFunctionDef(found);
  const bool isVirtual = overridden && (overridden->virtualMode == kVirtualVirtual ||
                                        overridden->virtualMode == kVirtualAbstract);
  if (!isVirtual) {
    if (function.virtualMode == kVirtualOverride) context.AddError(&function, "no function found to override");
    return;
  }
  switch (function.virtualMode) {
    case kVirtualVirtual:
      context.AddError(&function, "cannot be virtual, superclass already has a virtual function");
      break;
    case kVirtualOverride: function.vtableSlot = overridden->vtableSlot; break;
    default: context.AddError(&function, "override is missing"); break;
  }
}

// Each interface function goes into its interface's table at its slot.
void FillInterfaceTables(ScopeContext& context, ClassDef& cls) {
  for (size_t j = 0; j < cls.interfaces.size() && j < cls.interfaceTables.size(); ++j) {
    ClassDef* face = cls.interfaces[j];
    if (!face) continue;
    for (const auto& required : face->interfaceFunctions) {
      if (!required) continue;
      INode* found = ClassDef::FindMember(&cls, required->nameId, &context);
      FunctionDef* function = nullptr;
      if (OverloadNode* set = AsOverload(found)) {
        function = set->FindOverridden(required->signature);
      } else if (FunctionDef* single = AsFunctionDef(found); single && single->signature.MatchesOverride(required->signature)) {
        function = single;
      }
      if (!function) {
        FormatDiagnostic(context, &cls, "needs to override %s from %s", NameText(required->nameId),
                         NameText(face->nameId));
        continue;
      }
      std::vector<FunctionDef*>& table = cls.interfaceTables[j];
      if (required->vtableSlot >= 0 && static_cast<size_t>(required->vtableSlot) < table.size()) {
        table[static_cast<size_t>(required->vtableSlot)] = function;
      }
    }
  }
}

}  // namespace

// [SECTION] ClassDef::Check

bool ClassDef::Check(ScopeContext& context) {
  if (!staticsChecked) CheckStaticVariables(context);
  if (isChecked) return true;
  isChecked = 1;
  if (!typeParameters.empty()) return true;
  TStackGuard onClassStack(context.classStack, this);

  if (constructors) {
    for (FunctionDef* constructor : constructors->functions) {
      if (!constructor) continue;
      constructor->Check(context);
      constructor->ownerClass = this;
    }
  }
  if (destructor) {
    destructor->Check(context);
    destructor->ownerClass = this;
  }

  // The base is laid out first, so its size and tables are final here.
  ClassDef* base = baseClass != this ? baseClass : nullptr;
  if (base) {
    base->Check(context);
    TakeBaseInterfaces(*this, *base);
  }
  const int32_t start = isStruct ? 0 : base ? base->instanceSize : 16;
  instanceSize = LayOutObject(context, *this, start);
  LayOutStatics(context, *this);
  if (isStruct && !isBuiltin) size = static_cast<uint32_t>(instanceSize);

  if (base) CheckAbstractFunctions(context, *this, *base);
  // By index: a check may add functions (generic method instances).
  for (size_t i = 0; i < functions.size(); ++i) {
    FunctionDef* function = functions[i].get();
    if (!function) continue;
    function->ownerClass = this;
    function->Check(context);
    if (base) CheckOverride(context, *function, *base);
  }
  FillInterfaceTables(context, *this);
  for (size_t i = 0; i < properties.size(); ++i) {
    FieldDef* property = properties[i].get();
    if (!property) continue;
    property->ownerClass = this;
    property->Check(context);
  }
  virtualTable.clear();
  CollectVirtualTable(virtualTable);
  return true;
}

// [SECTION] Properties, extensions, variables

bool FieldDef::Check(ScopeContext& context) {
  if (nativeGetter != 0) return true;
  if (!getter) return false;
  isInstance = isStatic ? 0 : 1;
  getter->Check(context);
  if (setter) setter->Check(context);
  if (initialValue) {
    if (!isAuto) context.AddError(initialValue.get(), "non auto-property cannot have a default value");
    CheckExpecting(context, initialValue.get(), &type);
  }
  return true;
}

bool ExtensionDef::Check(ScopeContext& context) {
  if (!typeParameters.empty()) return true;
  for (size_t i = 0; i < functions.size(); ++i) {
    INode* function = functions[i].get();
    if (!function) continue;
    // The extended class stands where a class's check would stand, so the
    // function's closures are registered with it.
    ClassDef* extended = function->kind == TNodeKind::FunctionDef ? static_cast<FunctionDef*>(function)->ownerClass
                                                                  : nullptr;
    if (extended) {
      TStackGuard onClassStack(context.classStack, extended);
      function->Check(context);
    } else {
      function->Check(context);
    }
  }
  return true;
}

bool VariableDef::Check(ScopeContext& context) {
  if (type) type->Resolve(context, this);
  if (initialiser) CheckExpecting(context, initialiser.get(), type.get());
  return true;
}

bool VarDefNode::Check(ScopeContext& context) {
  context.DefineVariable(this, nameId);
  if (declaredType && declaredType->EffectiveKind() == kNemraKindVoid) declaredType.reset();  // var
  if (declaredType) {
    declaredType->Resolve(context, this);
    if (initialiser && !CheckExpecting(context, initialiser.get(), declaredType.get())) return false;
  } else if (initialiser && !CheckExpecting(context, initialiser.get(), nullptr)) {
    return false;
  }
  if (!declaredType) {
    if (initialiser) {
      const TypeDesc* inferred = initialiser->TypeOf();
      if (!inferred || inferred->EffectiveKind() == kNemraKindVoid) {
        context.AddError(this, "type can't be infered");
        return false;
      }
      declaredType = std::make_unique<TypeDesc>(*inferred);
      declaredType->Resolve(context, this);
    } else {
      declaredType = std::make_unique<TypeDesc>();
    }
  }
  if (initialiser) {
    context.CheckConversion(declaredType.get(), initialiser->TypeOf(), this, false);
  } else if (declaredType->EffectiveKind() == kNemraKindStruct && declaredType->classDef) {
    // A struct local is constructed by default.
    std::vector<NewInitialiser> noValues;
    declaredType->classDef->CheckConstruction(context, {}, noValues, this);
  }
  return true;
}
