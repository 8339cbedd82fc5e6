// The declaration of classes and the order of the passes over a batch
// (Analysis.h): ClassDef::Declare binds a class's base and interfaces,
// generates its missing special members (constructors, destructor, static
// constructor and destructor, a struct's Assign and Clone), resolves the
// signatures, reads an engine class's native table, fills the member table
// and numbers the virtual slots; CollectVirtualTable turns the slots into
// the class's virtual table.
//
// [SECTION] Bases and interfaces
// [SECTION] Special members
// [SECTION] Slots and records
// [SECTION] ClassDef::Declare
// [SECTION] The virtual table
// [SECTION] The passes over a batch

#include <algorithm>

#include "nemra/ast/Analysis.h"
#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptMemory.h"

// [SECTION] Bases and interfaces

namespace {

ClassDef* EngineClass(int16_t nameId) {
  ClassDef** slot = EngineClassTable().Find(nameId);
  return slot ? *slot : nullptr;
}

// Whether the class is reached by walking up from start (start included).
// A chain that comes back to a class already passed ends the walk.
bool ChainReaches(const ClassDef* start, const ClassDef* cls) {
  std::vector<const ClassDef*> passed;
  for (const ClassDef* level = start; level; level = level->baseClass) {
    if (level == cls) return true;
    if (std::find(passed.begin(), passed.end(), level) != passed.end()) return false;
    passed.push_back(level);
  }
  return false;
}

void DeclareBases(ClassDef& cls, ScopeContext& context) {
  // Step 3: a class that is no interface is the base; the last one wins.
  for (TypeDesc& base : cls.bases) {
    if (!base.Resolve(context, &cls) || !base.classDef || base.classDef->isInterface) continue;
    if (cls.baseClass) context.AddError(&cls, "class already has a baseclass");
    if (base.classDef->isSealed) context.AddError(&cls, "superclass is sealed");
    cls.baseClass = base.classDef;
  }
  // Step 4, also for a base whose own chain leads back here (A : B, B : A).
  if (cls.baseClass && ChainReaches(cls.baseClass, &cls)) {
    cls.baseClass = nullptr;
    context.AddError(&cls, "class can't be derived from itself");
  }
  // Step 5: the default bases.
  if (!cls.baseClass && !cls.isBuiltin && !cls.isStruct) {
    ClassDef* object = EngineClass(kNameObject);
    if (object != &cls) cls.baseClass = object;
  }
  if (!cls.baseClass && cls.isNativePointer) {
    ClassDef* pobject = EngineClass(kNamePObject);
    if (pobject != &cls) cls.baseClass = pobject;
  }
  // Step 6: interfaces the base does not already implement. A class without
  // base (a struct, a built-in class) has no inherited list to consult.
  for (const TypeDesc& base : cls.bases) {
    ClassDef* face = base.classDef;
    if (!face || !face->isInterface) continue;
    if (cls.baseClass) {
      const std::vector<ClassDef*>& inherited = cls.baseClass->interfaces;
      if (std::find(inherited.begin(), inherited.end(), face) != inherited.end()) continue;
    }
    const auto repeats = std::count(cls.interfaces.begin(), cls.interfaces.end(), face);
    for (ptrdiff_t i = 0; i < repeats; ++i) {
      context.AddRepeatedError(&cls, std::string("class already contains interface ") + GetInternedName(face->nameId));
    }
    cls.interfaces.push_back(face);
  }
}

// [SECTION] Special members

// The type of a class's own values, as its hidden parameters have it.
TypeDesc SelfType(const ClassDef& cls) { return TypeDesc::Named(kNemraKindClass, cls.nameId); }

std::unique_ptr<bpParam> NewParam(int16_t nameId, const TypeDesc& type) {
  return std::make_unique<bpParam>(nameId, type, TokenRangeNone());
}

InitialiserEntry SetFromParameter(int16_t memberName, int16_t parameterName) {
  InitialiserEntry entry;
  entry.nameId = memberName;
  entry.arguments.push_back(GeneratedName(parameterName, TokenRangeNone()));
  return entry;
}

void AddConstructor(ClassDef& cls, ScopeContext& context, std::unique_ptr<FunctionDef> constructor) {
  constructor->ResolveSignature(context);
  cls.constructors->functions.push_back(constructor.release());
}

// Step 14: the constructors of a class that wrote none.
void AddDefaultConstructors(ClassDef& cls, ScopeContext& context) {
  ClassDef* base = cls.baseClass;
  if (base && base->constructors && !base->constructors->functions.empty()) {
    // The base's first constructor's parameters, passed on, then one per
    // outlet variable, which the constructor sets.
    const FunctionDef* first = base->constructors->functions.front();
    auto constructor = FunctionDef::FunctionDefForClass(&cls, kFunctionConstructor);
    InitialiserEntry baseCall;
    baseCall.nameId = base->nameId;
    static const std::vector<std::unique_ptr<bpParam>> kNoParameters;
    for (const auto& param : first ? first->params : kNoParameters) {
      if (!param || param->nameId == kNameThis) continue;
      constructor->params.push_back(NewParam(param->nameId, param->type));
      baseCall.arguments.push_back(GeneratedName(param->nameId, TokenRangeNone()));
    }
    constructor->initialisers.push_back(std::move(baseCall));
    for (const auto& variable : cls.variables) {
      if (!variable || !variable->isOutlet || !variable->type) continue;
      constructor->params.push_back(NewParam(variable->nameId, *variable->type));
      constructor->initialisers.push_back(SetFromParameter(variable->nameId, variable->nameId));
    }
    AddConstructor(cls, context, std::move(constructor));
    return;
  }
  if (!cls.isStruct) {
    AddConstructor(cls, context, FunctionDef::FunctionDefForClass(&cls, kFunctionConstructor));
    return;
  }
  if (base) return;
  AddConstructor(cls, context, FunctionDef::FunctionDefForClass(&cls, kFunctionConstructor));
  // One parameter per typed variable, in order (a var variable has no type
  // before its initialiser is checked and is left out).
  auto memberwise = FunctionDef::FunctionDefForClass(&cls, kFunctionConstructor);
  for (const auto& variable : cls.variables) {
    if (!variable || variable->isStatic || !variable->type) continue;
    memberwise->params.push_back(NewParam(variable->nameId, *variable->type));
    memberwise->initialisers.push_back(SetFromParameter(variable->nameId, variable->nameId));
  }
  if (!memberwise->params.empty()) AddConstructor(cls, context, std::move(memberwise));
}

// Step 15: a struct's Assign (variable by variable) and Clone (the code
// generator's copy), unless it has an Assign of its own.
void AddStructFunctions(ClassDef& cls, ScopeContext& context) {
  const bool hasAssign = std::any_of(cls.functions.begin(), cls.functions.end(), [](const auto& function) {
    return function && function->nameId == kNameAssign;
  });
  if (hasAssign) return;
  const int16_t a = static_cast<int16_t>(InternName("a"));
  const int16_t b = static_cast<int16_t>(InternName("b"));
  auto withParameters = [&](int16_t nameId, int32_t functionKind) {
    auto function = FunctionDef::FunctionDefForClass(&cls, functionKind);
    function->nameId = nameId;
    function->params.push_back(NewParam(a, SelfType(cls).CopyAsReference()));
    function->params.push_back(NewParam(b, SelfType(cls)));
    return function;
  };
  auto assign = withParameters(kNameAssign, kFunctionPlain);
  assign->body = std::make_unique<BlockNode>();
  for (const auto& variable : cls.variables) {
    if (!variable || variable->isStatic) continue;
    assign->body->statements.push_back(std::make_unique<AssignNode>(
        MemberAccess(GeneratedName(a, TokenRangeNone()), variable->nameId, TokenRangeNone()),
        MemberAccess(GeneratedName(b, TokenRangeNone()), variable->nameId, TokenRangeNone()), TokenRangeNone()));
  }
  auto clone = withParameters(kNameClone, kFunctionStructCopy);
  for (std::unique_ptr<FunctionDef>* made : {&assign, &clone}) {
    (*made)->ResolveSignature(context);
    cls.functions.push_back(std::move(*made));
  }
}

// [SECTION] Slots and records

// Step 12: interface members get their function types and their slots.
void NumberInterfaceMembers(ClassDef& cls, ScopeContext& context) {
  int32_t slot = cls.firstSlotMark ? 1 : 0;
  for (const auto& function : cls.interfaceFunctions) {
    if (!function) continue;
    function->signature.kind = kNemraKindMemFuncPtr;
    if (function->signature.args.empty()) {
      for (const auto& param : function->params) {
        if (!param) continue;
        param->type.Resolve(context, param.get());
        if (param->type.EffectiveKind() != kNemraKindVoid) function->signature.args.push_back(param->type);
      }
      function->returnType.Resolve(context, function.get());
      function->signature.args.push_back(function->returnType);
    }
    function->vtableSlot = slot++;
  }
  for (const auto& property : cls.interfaceProperties) {
    if (!property) continue;
    property->type.Resolve(context, property.get());
    property->vtableSlot = slot++;
  }
}

// Step 16: an engine class's functions take their addresses from the
// method table its provider gives (our own format: entry 0 destroy(object,
// flag), then typed slots, the locator word before entry 0).
void ReadNativeTable(ClassDef& cls) {
  if (!cls.nativeTableFunction) return;
  void* table = cls.nativeTableFunction();
  if (!table) return;
  cls.nativeTables.push_back(table);
  int32_t slot = 1;
  for (const auto& function : cls.functions) {
    if (!function) continue;
    function->nativeAddress = LoadAt<uint64_t>(table, 8 * static_cast<ptrdiff_t>(slot));
    function->vtableSlot = slot++;
  }
  cls.slotCount = slot;
}

// Steps 18 and 19: an override reuses the slot it overrides, a virtual or
// abstract function opens the next; virtual properties open two (getter,
// setter), functions first.
void NumberVirtualSlots(ClassDef& cls, ScopeContext& context) {
  for (const auto& owned : cls.functions) {
    FunctionDef* function = owned.get();
    if (!function) continue;
    function->ownerClass = &cls;
    if (cls.baseClass) {
      INode* found = ClassDef::FindMember(cls.baseClass, function->nameId, &context);
      FunctionDef* overridden = AsFunctionDef(found);
      if (OverloadNode* set = AsOverload(found)) overridden = set->FindOverridden(function->signature);
      if (overridden && overridden->virtualMode != kVirtualNone && function->virtualMode == kVirtualOverride) {
        // The object and the kind are the base function's.
        TypeDesc own = function->signature;
        own.kind = overridden->signature.kind;
        if (!own.args.empty() && !overridden->signature.args.empty()) own.args[0] = overridden->signature.args[0];
        context.CheckConversion(&overridden->signature, &own, function, false);
        function->vtableSlot = overridden->vtableSlot;
      }
    }
    // An engine class's functions have their slots from its native table.
    if (cls.nativeTables.empty() &&
        (function->virtualMode == kVirtualVirtual || function->virtualMode == kVirtualAbstract)) {
      function->vtableSlot = cls.slotCount++;
    }
  }
  for (const auto& property : cls.properties) {
    if (!property) continue;
    INode* found = cls.baseClass ? ClassDef::FindMember(cls.baseClass, property->nameId, &context) : nullptr;
    auto* inherited = NodeIf<FieldDef>(found, TNodeKind::FieldDef);
    if (inherited && inherited->isVirtual && property->isOverride && !property->isVirtual) {
      property->vtableSlot = inherited->vtableSlot;
    } else if (property->isVirtual) {
      property->vtableSlot = cls.slotCount;
      cls.slotCount += 2;
    }
  }
}

// Step 20: the run-time type record, and for a built-in class without
// interfaces its dispatch table's destructor and its type information.
void MakeRecords(ClassDef& cls) {
  if (!cls.runtimeType && !cls.nativeTables.empty()) {
    const void* locator = LoadAt<const void*>(cls.nativeTables.front(), -8);
    if (locator) cls.runtimeType = LoadAt<void*>(locator, kLocatorTypeRecord);
  }
  if (cls.isStruct) return;
  cls.MakeRuntimeType();
  if (!cls.isBuiltin || !cls.interfaces.empty()) return;
  const FunctionDef* destructor = cls.destructor ? cls.destructor.get()
                                  : cls.baseClass ? cls.baseClass->destructor.get()
                                                  : nullptr;
  if (cls.virtualSlots.empty()) cls.virtualSlots.resize(1);
  cls.virtualSlots[0] = destructor ? reinterpret_cast<void*>(destructor->nativeAddress) : nullptr;
  cls.BuildTypeInfo();
}

}  // namespace

// [SECTION] ClassDef::Declare

void ClassDef::Declare(ScopeContext& context) {
  if (isDeclared) return;
  isDeclared = 1;
  if (!typeParameters.empty()) return;
  if (context.classStack.size() >= kMaxDeclarationNesting) {
    context.AddError(this, "class declarations nest too deep");
    return;
  }
  TStackGuard onStack(context.classStack, this);

  DeclareBases(*this, context);
  if (baseClass) baseClass->Declare(context);
  slotCount = baseClass ? std::max(baseClass->slotCount, 1) : 1;

  for (const auto& property : properties) {
    if (!property) continue;
    property->ownerClass = this;
    property->Declare(context);
  }
  bool anyStatic = false;
  for (size_t i = 0; i < variables.size(); ++i) {
    VariableDef* variable = variables[i].get();
    if (!variable) continue;
    variable->ownerClass = this;
    if (variable->isStatic) {
      anyStatic = true;
      if (isStruct) context.AddError(this, "struct cannot have static vars");
    }
    if (variable->type) variable->type->Resolve(context, this);
  }

  if (constructors) {
    for (FunctionDef* constructor : constructors->functions) {
      if (constructor) constructor->ownerClass = this;
    }
  }
  if (!isBuiltin) {
    if (!constructors) constructors = std::make_unique<OverloadNode>();
    if (!destructor && nameId != 0) destructor = FunctionDef::FunctionDefForClass(this, kFunctionDestructor);
  }
  if (anyStatic) {
    if (!staticConstructor) staticConstructor = FunctionDef::FunctionDefForClass(this, kFunctionStaticConstructor);
    if (!staticDestructor) staticDestructor = FunctionDef::FunctionDefForClass(this, kFunctionStaticDestructor);
  }
  for (FunctionDef* special : {staticConstructor.get(), staticDestructor.get()}) {
    if (!special) continue;
    special->ownerClass = this;
    special->ResolveSignature(context);
  }

  NumberInterfaceMembers(*this, context);
  for (size_t i = 0; i < functions.size(); ++i) {
    if (functions[i]) functions[i]->ResolveSignature(context);
  }
  if (constructors) {
    for (FunctionDef* constructor : constructors->functions) {
      if (constructor) constructor->ResolveSignature(context);
    }
  }
  if (destructor) {
    destructor->ownerClass = this;
    destructor->ResolveSignature(context);
  }

  if (!isBuiltin && nameId != 0 && (!constructors || constructors->functions.empty())) {
    if (!constructors) constructors = std::make_unique<OverloadNode>();
    AddDefaultConstructors(*this, context);
  }
  if (isStruct) AddStructFunctions(*this, context);
  ReadNativeTable(*this);
  DeclareMembers(context, members);
  NumberVirtualSlots(*this, context);
  MakeRecords(*this);
}

// [SECTION] The virtual table

void ClassDef::CollectVirtualTable(std::vector<FunctionDef*>& table) const {
  if (baseClass && baseClass != this) {
    baseClass->CollectVirtualTable(table);
  } else if (table.empty()) {
    table.push_back(nullptr);
  }
  table[0] = destructor.get();
  auto put = [&table](int32_t slot, FunctionDef* function) {
    if (slot < 0) return;
    if (static_cast<size_t>(slot) >= table.size()) table.resize(static_cast<size_t>(slot) + 1, nullptr);
    table[static_cast<size_t>(slot)] = function;
  };
  for (const auto& function : functions) {
    if (!function) continue;
    if (function->virtualMode == kVirtualVirtual || function->virtualMode == kVirtualAbstract) {
      table.push_back(function.get());
    } else if (function->virtualMode == kVirtualOverride) {
      put(function->vtableSlot, function.get());
    }
  }
  for (const auto& property : properties) {
    if (!property) continue;
    if (property->isOverride && property->vtableSlot != -1) {
      if (property->getter) put(property->vtableSlot, property->getter.get());
      if (property->setter) put(property->vtableSlot + 1, property->setter.get());
    } else if (property->isVirtual) {
      table.push_back(property->getter.get());
      table.push_back(property->setter.get());
    }
  }
}

// [SECTION] The passes over a batch

namespace {

// The generated classes, generic instances and array classes that the
// check pass made and did not check yet: the batch's first, then the
// process-wide ones. Checking them may make more; the rounds end when none
// is left (the bound only guards against a check that never marks a class).
void CheckMadeClasses(ScopeContext& context) {
  constexpr int kMaxRounds = 1000;
  for (int round = 0; round < kMaxRounds; ++round) {
    std::vector<ClassDef*> pending;
    for (const auto& entry : context.localClasses) {
      if (entry.value && !entry.value->isChecked) pending.push_back(entry.value);
    }
    for (const auto& entry : EngineClassTable()) {
      if (entry.value && !entry.value->isChecked) pending.push_back(entry.value);
    }
    if (pending.empty()) return;
    for (ClassDef* cls : pending) {
      if (!cls->isChecked) cls->Check(context);
    }
  }
}

}  // namespace

void AnalyzeBatch(ScopeContext& context, std::span<ClassDef* const> classes, std::span<EnumDef* const>,
                  std::span<ExtensionDef* const> extensions) {
  for (ClassDef* cls : classes) {
    if (cls) cls->Declare(context);
  }
  for (ExtensionDef* extension : extensions) {
    if (extension) extension->Declare(context);
  }
  for (ClassDef* cls : classes) {
    if (cls) cls->CheckStaticVariables(context);
  }
  context.checkingBodies = 1;
  for (ClassDef* cls : classes) {
    if (cls) cls->Check(context);
  }
  for (ExtensionDef* extension : extensions) {
    if (extension) extension->Check(context);
  }
  CheckMadeClasses(context);
}

void AnalyzeBatch(ScopeContext& context, const std::vector<std::unique_ptr<ClassDef>>& classes,
                  const std::vector<std::unique_ptr<EnumDef>>& enums,
                  const std::vector<std::unique_ptr<ExtensionDef>>& extensions) {
  std::vector<ClassDef*> classList;
  for (const auto& cls : classes) classList.push_back(cls.get());
  std::vector<EnumDef*> enumList;
  for (const auto& enumDef : enums) enumList.push_back(enumDef.get());
  std::vector<ExtensionDef*> extensionList;
  for (const auto& extension : extensions) extensionList.push_back(extension.get());
  AnalyzeBatch(context, classList, enumList, extensionList);
}
