// The check of a function body (FunctionDef::Check): a fresh function
// scope with the implicit this of a constructor and the parameters, the
// initialiser list (member initialisers become assignments, calls of this
// or of the base constructor), the implicit base constructor, the body, the
// return rule. A coroutine function is then lowered: its state-machine
// class M (and for an Enumerable<T> the enumerable class E) is made, the
// body split into M's states (CoroutineLowering.cpp), M's state function
// given its dispatch, the classes declared and checked, and the function
// checked again with its new body.
//
// [SECTION] The initialiser list
// [SECTION] The state-machine classes
// [SECTION] FunctionDef::Check

#include <cstring>

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/CoroutineLowering.h"
#include "nemra/ast/NameTable.h"

void TStateMachineDelete::operator()(StateMachineInfo* info) const { delete info; }

// [SECTION] The initialiser list

namespace {

// The call of another constructor (this(...)) or of the base's.
void CheckConstructorCall(ScopeContext& context, FunctionDef& function, InitialiserEntry& entry, ClassDef& cls,
                          bool& constructorCalled) {
  if (constructorCalled && !entry.arguments.empty()) {
    context.AddError(entry.arguments.front().get(), "already has a superconstructor");
  }
  for (const auto& argument : entry.arguments) CheckExpecting(context, argument.get(), nullptr);
  std::vector<NewInitialiser> noValues;
  cls.CheckConstruction(context, RawPointers(entry.arguments), noValues, &function);
  constructorCalled = true;
}

// m(a, b) is m = new T(a, b) for the member's type T; m(x) is this.m = x.
void CheckMemberInitialiser(ScopeContext& context, InitialiserEntry& entry, const INode& member) {
  if (entry.arguments.empty()) return;
  if (entry.arguments.size() > 1) {
    auto made = std::make_unique<NewNode>(entry.arguments.front() ? entry.arguments.front()->range : TokenRangeNone());
    const TypeDesc* memberType = member.TypeOf();
    made->type = TypeDesc::Named(kNemraKindClass,
                                 static_cast<int16_t>(InternName(memberType ? memberType->ToString(TRefPrefix::Keep)
                                                                            : std::string())));
    made->arguments = std::move(entry.arguments);
    entry.arguments.clear();
    entry.arguments.push_back(std::move(made));
  }
  std::unique_ptr<INode>& first = entry.arguments.front();
  if (first && first->kind != TNodeKind::Assign) {
    const TokenRange at = first->range;
    first = std::make_unique<AssignNode>(MemberAccess(GeneratedName(kNameThis, TokenRangeNone()), entry.nameId,
                                                      TokenRangeNone()),
                                         std::move(first), at);
  }
  CheckExpecting(context, first.get(), nullptr);
}

void CheckInitialisers(ScopeContext& context, FunctionDef& function, bool& constructorCalled) {
  ClassDef* cls = function.ownerClass;
  for (InitialiserEntry& entry : function.initialisers) {
    INode* member = cls ? ClassDef::FindMember(cls, entry.nameId, &context) : nullptr;
    if (member && (member->kind == TNodeKind::VariableDef || member->kind == TNodeKind::FieldDef)) {
      CheckMemberInitialiser(context, entry, *member);
    } else if (cls && entry.nameId == kNameThis) {
      CheckConstructorCall(context, function, entry, *cls, constructorCalled);
    } else if (cls && cls->baseClass && entry.nameId == cls->baseClass->nameId) {
      CheckConstructorCall(context, function, entry, *cls->baseClass, constructorCalled);
    } else {
      FormatDiagnostic(context, &function, "can't resolve %s", GetInternedName(entry.nameId));
    }
  }
}

// The base's constructor without arguments, unless the base is "object",
// Enumerable or Enumerator (or an instance of one of the two).
void CheckImplicitBaseConstructor(ScopeContext& context, FunctionDef& function) {
  ClassDef* base = function.ownerClass ? function.ownerClass->baseClass : nullptr;
  if (!base || base->nameId == kNameObject || base->nameId == kNameEnumerable || base->nameId == kNameEnumerator) {
    return;
  }
  if (const ClassDef* generic = base->genericDefinition;
      generic && (generic->nameId == kNameEnumerable || generic->nameId == kNameEnumerator)) {
    return;
  }
  std::vector<NewInitialiser> noValues;
  base->CheckConstruction(context, {}, noValues, &function);
}

// [SECTION] The state-machine classes

TypeDesc SelfType(const ClassDef& cls) { return TypeDesc::Named(kNemraKindClass, cls.nameId); }

std::unique_ptr<bpParam> ThisOf(const ClassDef& cls) {
  return std::make_unique<bpParam>(kNameThis, SelfType(cls), TokenRangeNone());
}

// A generated class: no source position, yet checked and compiled like a
// script class.
std::unique_ptr<ClassDef> GeneratedClass(const char* nameFormat) {
  std::unique_ptr<ClassDef> cls = ClassDef::ClassDefBlank();
  cls->isBuiltin = 0;
  cls->nameId = InternGeneratedName(nameFormat);
  return cls;
}

std::unique_ptr<FunctionDef> NewMethod(ClassDef& owner, int16_t nameId, uint8_t virtualMode, const TypeDesc& returns) {
  auto method = std::make_unique<FunctionDef>(TokenRangeNone());
  method->nameId = nameId;
  method->virtualMode = virtualMode;
  method->signature = TypeDesc(kNemraKindMemFuncPtr);
  method->body = std::make_unique<BlockNode>();
  method->returnType = returns;
  method->ownerClass = &owner;
  method->params.push_back(ThisOf(owner));
  return method;
}

void GiveSpecialMembers(ClassDef& cls, bool constructorBody) {
  auto constructor = FunctionDef::FunctionDefForClass(&cls, kFunctionConstructor);
  if (constructorBody) constructor->body = std::make_unique<BlockNode>();
  cls.constructors = std::make_unique<OverloadNode>(std::move(constructor));
  cls.destructor = FunctionDef::FunctionDefForClass(&cls, kFunctionDestructor);
}

void AddVariable(ClassDef& cls, int16_t nameId, const TypeDesc& type) {
  cls.variables.push_back(std::make_unique<VariableDef>(nameId, std::make_unique<TypeDesc>(type), -1));
}

// The enumerable class of an Enumerable<T> coroutine: GetEnumerator makes
// the machine, handing on the parameters kept in E's "__" variables.
ClassDef* MakeEnumerableClass(ScopeContext& context, FunctionDef& function, ClassDef& machine,
                              StateMachineInfo& info) {
  std::unique_ptr<ClassDef> made = GeneratedClass("nrStateMachineI%x");
  ClassDef& enumerable = *made;
  GiveSpecialMembers(enumerable, false);
  TypeDesc enumerator = function.returnType;
  enumerator.nameId = kNameEnumerator;
  auto getEnumerator = NewMethod(enumerable, kNameGetEnumerator, kVirtualOverride, enumerator);
  enumerable.bases.push_back(function.returnType);
  auto creation = std::make_unique<NewNode>();
  creation->type = SelfType(machine);
  for (const auto& param : function.params) {
    if (!param) continue;
    const int16_t name = MachineName(param->nameId);
    AddVariable(enumerable, name, param->type);
    creation->initialisers.push_back(NewInitialiser{name, std::make_unique<VarNode>(name, TokenRangeNone(), false)});
    info.capturedParameters.push_back(param.get());
  }
  getEnumerator->body->statements.insert(getEnumerator->body->statements.begin(),
                                         std::make_unique<ReturnNode>(std::move(creation), false, TokenRangeNone()));
  enumerable.functions.push_back(std::move(getEnumerator));
  const int16_t name = enumerable.nameId;
  return context.AddLocalClass(name, std::move(made));
}

// An Enumerable<T>'s machine keeps the element in "current" and derives
// from Enumerator<T>, whose Current it overrides.
void MakeEnumerator(ClassDef& machine, const TypeDesc& element) {
  AddVariable(machine, kNameCurrentLower, element);
  auto current = std::make_unique<FieldDef>();
  current->nameId = kNameCurrent;
  current->type = element;
  current->isOverride = 1;
  current->ownerClass = &machine;
  auto getter = std::make_unique<FunctionDef>(TokenRangeNone());
  getter->params.push_back(ThisOf(machine));
  getter->returnType = element;
  getter->ownerClass = &machine;
  getter->body = std::make_unique<BlockNode>();
  getter->body->statements.push_back(std::make_unique<ReturnNode>(
      std::make_unique<VarNode>(kNameCurrentLower, TokenRangeNone(), false), false, TokenRangeNone()));
  current->getter = std::move(getter);
  machine.properties.push_back(std::move(current));
  if (!machine.bases.empty()) machine.bases.front().nameId = kNameEnumerator;
}

// Builds the classes, lowers the body into the states and gives the state
// function its dispatch: switch (__state) { case k: state k }.
void LowerIntoStateMachine(ScopeContext& context, FunctionDef& function) {
  const int16_t returns = function.returnType.nameId;
  const bool coroutineType = IsCoroutineType(returns);

  std::unique_ptr<ClassDef> made = GeneratedClass("nrStateMachine%x");
  ClassDef& machine = *made;
  GiveSpecialMembers(machine, true);
  auto owned = NewMethod(machine, returns == kNameEnumerable ? kNameMoveNext : kNameResume,
                         coroutineType ? kVirtualOverride : kVirtualVirtual,
                         coroutineType ? SharedTypes().boolType : SharedTypes().voidType);
  FunctionDef& state = *owned;
  machine.functions.push_back(std::move(owned));
  if (returns == kNameEnumerable) {
    machine.functions.push_back(NewMethod(machine, kNameReset, kVirtualOverride, SharedTypes().voidType));
  }
  AddVariable(machine, kNameState, SharedTypes().intType);
  if (coroutineType) machine.bases.push_back(function.returnType);
  context.AddLocalClass(machine.nameId, std::move(made));

  function.preLoweringBody = CloneAs(function.body.get(), TTypeSubstitution{});
  function.ownedStateMachine.reset(new StateMachineInfo());
  StateMachineInfo& info = *function.ownedStateMachine;
  function.stateMachine = &info;
  state.stateMachine = &info;
  info.machineClass = &machine;
  if (returns == kNameEnumerable && !function.returnType.args.empty()) {
    MakeEnumerator(machine, function.returnType.args.front());
    info.enumerableClass = MakeEnumerableClass(context, function, machine, info);
  }

  LowerCoroutine(*function.body, function, context, info, -1, -1, false, -1);

  auto dispatch = std::make_unique<SwitchNode>();
  dispatch->subject = std::make_unique<VarNode>(kNameState, TokenRangeNone(), false);
  for (size_t k = 0; k < info.ownedStates.size(); ++k) {
    std::vector<std::unique_ptr<INode>> label;
    label.push_back(std::make_unique<IntNode>(static_cast<int32_t>(k)));
    dispatch->caseValues.push_back(std::move(label));
    dispatch->caseBodies.push_back(std::move(info.ownedStates[k]));
  }
  info.ownedStates.clear();
  if (info.needsLoop) {
    // for (;;) { switch ...; break; }: a jump's continue dispatches again.
    auto loopBody = std::make_unique<BlockNode>();
    loopBody->statements.push_back(std::move(dispatch));
    loopBody->statements.push_back(std::make_unique<BreakNode>());
    std::vector<std::unique_ptr<INode>> noInit;
    state.body->statements.push_back(std::make_unique<ForNode>(noInit, nullptr, nullptr, std::move(loopBody),
                                                               TokenRangeNone()));
  } else {
    state.body->statements.push_back(std::move(dispatch));
  }
  if (coroutineType) {
    state.body->statements.push_back(std::make_unique<ReturnNode>(std::make_unique<BoolNode>(false), false,
                                                                  TokenRangeNone()));
  }

  for (ClassDef* cls : {&machine, info.enumerableClass}) {
    if (!cls) continue;
    cls->baseClass = nullptr;
    cls->Declare(context);
    cls->Check(context);
  }
}

}  // namespace

// [SECTION] FunctionDef::Check

bool FunctionDef::Check(ScopeContext& context) {
  if (!typeParameters.empty() || nativeAddress != 0 || isChecked) return true;
  isChecked = 1;
  {
    TStackGuard onNodeStack(context.nodeStack, static_cast<INode*>(this));
    TScopeGuard scope(context, true);
    TExpectedTypeGuard noExpectation(context, nullptr);
    if (functionKind == kFunctionConstructor && !context.variableScopes.empty()) {
      // The implicit this of a constructor, a local of the owner's type.
      if (!thisDef) {
        thisDef = std::make_unique<VarDefNode>(
            std::make_unique<TypeDesc>(TypeDesc::Named(kNemraKindClass, ownerClass ? ownerClass->nameId : 0)),
            kNameThis, nullptr, TokenRangeNone(), kVariablePlain);
        thisDef->index = static_cast<int32_t>(params.size());
      }
      thisDef->declaredType->Resolve(context, this);
      context.variableScopes.back().GetOrAdd(kNameThis) = thisDef.get();
    }
    for (size_t i = 0; i < params.size(); ++i) {
      bpParam* param = params[i].get();
      if (!param) continue;
      param->type.Resolve(context, param);
      context.DefineParameter(param, &param->type, static_cast<int32_t>(i), param->nameId);
    }
    bool constructorCalled = false;
    CheckInitialisers(context, *this, constructorCalled);
    if (functionKind == kFunctionConstructor && !constructorCalled) CheckImplicitBaseConstructor(context, *this);
    if (body) body->Check(context);

    // An action part that suspends runs as a CoroutineVoid.
    if (isCoroutine && std::strncmp(GetInternedName(nameId), "__ap", 4) == 0) {
      returnType = TypeDesc::Named(kNemraKindClass, kNameCoroutineVoid);
      returnType.Resolve(context, this);
      if (!signature.args.empty()) signature.args.back() = returnType;
    }
    if (functionKind == kFunctionPlain && body && returnType.EffectiveKind() != kNemraKindVoid &&
        !body->AlwaysReturns() && !IsCoroutineType(returnType.nameId)) {
      context.AddError(this, "must return something");
    }
  }

  // Lowered once; a machine's own functions never are, nor a function
  // without a class to hold its machine (the editor's snippet).
  if (!isCoroutine || stateMachine || !ownerClass || !body ||
      std::strstr(GetInternedName(ownerClass->nameId), "nrStateMachine")) {
    return true;
  }
  LowerIntoStateMachine(context, *this);
  isChecked = 0;
  Check(context);
  return true;
}
