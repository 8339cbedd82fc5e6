// Assignments, ?: and ??, and default(T). A counted reference goes into a
// strong field, a static or a local inline, as "ObjectAssign" does it: the
// new value counted (an owned temporary's reference taken over) before the
// old one is released; into other places (weak ones through
// "ObjectAssignWeak") through those natives. Strings and structs go
// through their class's "Assign"; everything else through the target's
// store slot. ?: and ?? give their result place one reference of its own on
// every path.

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ObjectStores.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/EmitSupport.h"

namespace {

// [SECTION] Assignment
bool IsObjectAssign(const INode* assign) {
  const auto* function = assign && assign->kind == TNodeKind::FunctionDef ? static_cast<const FunctionDef*>(assign)
                                                                          : nullptr;
  if (!function || function->nativeAddress == 0) return false;
  if (function->nativeAddress == reinterpret_cast<uint64_t>(&ObjectAssign)) return true;
  return function->nameId == kNameAssign && function->ownerClass && function->ownerClass->nameId == kNameObject;
}

// The Assign that the declaration gives a native value type that has none
// of its own (mat4, b2Transform, DateTime ...): made member by member, it
// leaves out what has no field (a mat4's elements, a b2Transform's cosine),
// so the value is assigned as it is copied instead: by its bits.
bool IsDeclaredNativeAssign(const INode* assign) {
  const auto* function = assign && assign->kind == TNodeKind::FunctionDef ? static_cast<const FunctionDef*>(assign)
                                                                          : nullptr;
  const ClassDef* owner = function ? function->ownerClass : nullptr;
  return owner && owner->isBuiltin && owner->isStruct && function->nativeAddress == 0 &&
         function->nameId == kNameAssign && !owner->boxAssign;
}

const VariableDef* FieldOf(const INode* node) {
  const auto* access = node && node->kind == TNodeKind::Index ? static_cast<const IndexNode*>(node) : nullptr;
  if (!access || !access->isMemberAccess || !access->resolved || access->resolved->kind != TNodeKind::VariableDef) {
    return nullptr;
  }
  return static_cast<const VariableDef*>(access->resolved);
}

bool IsWeakPlace(const INode* target) {
  if (const VariableDef* field = FieldOf(target)) return field->mode == kVariableWeak;
  const auto* name = target && target->kind == TNodeKind::Var ? static_cast<const VarNode*>(target) : nullptr;
  if (!name) return false;
  if (name->rewrite) return IsWeakPlace(name->rewrite.get());
  const INode* local = name->capture;
  return local && (local->kind == TNodeKind::VarDef || local->kind == TNodeKind::Is || local->kind == TNodeKind::As) &&
         static_cast<const VarDefNode*>(local)->mode == kVariableWeak;
}

// Whether the target's own store slot does the whole assignment.
bool StoresItself(INode* target, INode* assignFunction) {
  TypeDesc type = TypeOfNode(target);
  type.isRef = 0;
  // An element's store slot stores scalars and references; a block value
  // is copied into the element's place here.
  const bool blockValue = type.IsBlockValue();
  auto storeAccess = [assignFunction, blockValue](const IndexNode& access) {
    const bool element = !access.isMemberAccess && !assignFunction && !blockValue;
    const TNodeKind resolved = access.resolved ? access.resolved->kind : TNodeKind::Block;
    return element || resolved == TNodeKind::FunctionDef || resolved == TNodeKind::FieldDef;
  };
  if (auto* access = NodeAs<IndexNode>(target, TNodeKind::Index)) {
    if (storeAccess(*access)) return true;
  }
  if (auto* name = NodeAs<VarNode>(target, TNodeKind::Var)) {
    if (auto* access = NodeAs<IndexNode>(name->rewrite.get(), TNodeKind::Index)) {
      const bool element = !access->isMemberAccess && !assignFunction && !blockValue;
      if (element || (access->resolved && access->resolved->kind == TNodeKind::FieldDef)) return true;
    }
  }
  return !blockValue && !type.IsRefCounted();
}

// A local variable of a counted type, held in its own register: its
// definition when it is one, else null.
const VarDefNode* CountedLocalOf(const INode* target) {
  const auto* name = target && target->kind == TNodeKind::Var ? static_cast<const VarNode*>(target) : nullptr;
  if (!name || name->rewrite || !name->capture || name->capture->kind != TNodeKind::VarDef) return nullptr;
  const auto* local = static_cast<const VarDefNode*>(name->capture);
  return local->mode == kVariablePlain && local->index >= 0 ? local : nullptr;
}

// Whether a counted reference goes into the place by its own store slot
// (counted and released inline, as ObjectAssign does): a strong field of
// an object or a static.
bool IsStrongFieldPlace(INode* target) {
  auto* name = NodeAs<VarNode>(target, TNodeKind::Var);
  if (name && name->rewrite) return IsStrongFieldPlace(name->rewrite.get());
  const VariableDef* field = FieldOf(target);
  return field && field->mode == kVariablePlain && field->type && !field->type->isRef;
}

// A counted local takes the value as ObjectAssign would: the new
// reference counted (or an owned temporary's taken over), then the old one
// released.
void AssignCountedLocal(CodeGenContext& context, const VarDefNode& local, INode* value, const TypeDesc& type) {
  EmitValue(value, context, &type);
  const MIR_op_t assigned = context.InRegister(context.result, "assigned");
  context.EmitIncRef(assigned, TRefKind::Strong, &type);
  const MIR_op_t variable = context.RegOp(local.index);
  const MIR_op_t old = context.NewTemp("old");
  context.Emit(MIR_MOV, old, variable);
  context.Emit(MIR_MOV, variable, assigned);
  context.EmitReleaseCall(context.ImportCountRelease(TRefKind::Strong), old, &type);
}

bool EmitAssign(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& assign = static_cast<AssignNode&>(node);
  INode* target = assign.target.get();
  INode* value = assign.value.get();
  if (!target || !value) return false;
  INode* const assignFunction = IsDeclaredNativeAssign(assign.assignFunction) ? nullptr : assign.assignFunction;
  if (StoresItself(target, assignFunction)) {
    StoreIntoNode(target, context, value);
    return false;
  }
  TypeDesc type = TypeOfNode(target);
  type.isRef = 0;
  if (type.IsRefCounted() && type.EffectiveKind() != kNemraKindFunc &&
      (!assignFunction || IsObjectAssign(assignFunction))) {
    if (IsStrongFieldPlace(target)) {
      StoreIntoNode(target, context, value);
      return false;
    }
    if (const VarDefNode* local = CountedLocalOf(target)) {
      AssignCountedLocal(context, *local, value, type);
      return false;
    }
  }
  EmitValue(target, context);
  const MIR_op_t place = context.InRegister(context.result, "place");
  EmitValue(value, context, &type);
  const MIR_op_t assigned = context.result;
  MIR_op_t callee;
  TypeDesc callType(kNemraKindFuncPtr);
  TypeDesc placeType = type;
  placeType.isRef = 1;
  callType.args = {placeType, type, TypeDesc()};
  if (type.IsRefCounted() && (!assignFunction || IsObjectAssign(assignFunction))) {
    callee = IsWeakPlace(target) ? context.ImportNative("ObjectAssignWeak", reinterpret_cast<void*>(&ObjectAssignWeak))
                                 : context.ImportNative("ObjectAssign", reinterpret_cast<void*>(&ObjectAssign));
  } else if (assignFunction) {
    callee = context.CalleeOperand(assignFunction, -1);
    callType = CallTypeOf(assignFunction);
  } else if (type.EffectiveKind() == kNemraKindString) {
    callee = context.ImportNative("string::Assign", reinterpret_cast<void*>(&StringAssign));
  } else {
    // A value without an assign routine: its bits.
    context.EmitStructCopy(place, assigned, type);
    return false;
  }
  MIR_op_t operands[4] = {NoOperand(), callee, place, assigned};
  context.EmitCall(callType, 4, operands);
  return false;
}

// [SECTION] ?: and ??
// The branch value into the result place, with a reference of its own.
void TakeBranchValue(CodeGenContext& context, const MIR_op_t& place, const TypeDesc& type) {
  if (IsEmpty(place)) return;
  if (type.IsBlockValue() && !type.isRef) {
    if (IsRegister(context.result) && context.result.u.reg != place.u.reg) {
      context.EmitStructCopy(place, context.result, type);
    }
    return;
  }
  context.TakeOverInto(static_cast<int32_t>(place.u.reg), type);
}

// The condition, then each branch in a statement of its own, the first
// jumping over the second.
template <class Branch>
void EmitChoice(CodeGenContext& context, TernaryNode& choice, Branch&& branch) {
  MIR_insn_t end = context.NewLabel();
  MIR_insn_t thenLabel = context.NewLabel();
  MIR_insn_t elseLabel = context.NewLabel();
  context.BeginStatement();
  if (!EmitCondition(choice.condition.get(), context, nullptr, thenLabel, elseLabel, kConditionDestination)) {
    context.EndStatement();
    context.Emit(MIR_BF, context.LabelOp(elseLabel), context.result);
  }
  context.PlaceLabel(thenLabel);
  context.BeginStatement();
  branch(choice.thenValue.get());
  context.EndStatement();
  context.Jump(end);
  context.PlaceLabel(elseLabel);
  context.BeginStatement();
  branch(choice.elseValue.get());
  context.EndStatement();
  context.PlaceLabel(end);
}

bool EmitTernary(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& choice = static_cast<TernaryNode&>(node);
  const TypeDesc type = TypeOfNode(&choice);
  const bool hasValue = type.EffectiveKind() != kNemraKindVoid;
  const MIR_op_t place = hasValue ? context.AllocResult(&type, request.destination, nullptr) : NoOperand();
  const int32_t destination = IsRegister(place) ? static_cast<int32_t>(place.u.reg) : kNoDestination;
  EmitChoice(context, choice, [&](INode* value) {
    context.resultOwned = 0;
    EmitValue(value, context, &type, destination);
    TakeBranchValue(context, place, type);
  });
  if (hasValue) {
    context.result = place;
    context.resultOwned = 1;
    context.AdjustToClass(&type, request.expectedType, false);
  }
  return false;
}

void PrepareTernary(INode& node, CodeGenContext& context) {
  auto& choice = static_cast<TernaryNode&>(node);
  PrepareNode(choice.condition.get(), context);
  PrepareNode(choice.thenValue.get(), context);
  PrepareNode(choice.elseValue.get(), context);
}

void StoreTernary(INode& node, CodeGenContext& context, INode* value) {
  auto& choice = static_cast<TernaryNode&>(node);
  EmitChoice(context, choice, [&](INode* branch) { StoreIntoNode(branch, context, value); });
}

bool EmitOpt(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& opt = static_cast<OptNode&>(node);
  const TypeDesc type = TypeOfNode(&opt);
  const MIR_op_t place = context.AllocResult(&type, request.destination, nullptr);
  if (IsEmpty(place)) return false;
  const int32_t destination = static_cast<int32_t>(place.u.reg);
  MIR_insn_t end = context.NewLabel();
  auto side = [&](INode* value) {
    context.BeginStatement();
    context.resultOwned = 0;
    EmitValue(value, context, &type, destination);
    TakeBranchValue(context, place, type);
    context.EndStatement();
  };
  side(opt.value.get());
  context.Emit(MIR_BNE, context.LabelOp(end), place, context.IntOp(0));
  side(opt.fallback.get());
  context.PlaceLabel(end);
  context.result = place;
  context.resultOwned = 1;
  context.AdjustToClass(&type, request.expectedType, false);
  return false;
}

bool EmitDefault(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& value = static_cast<DefaultNode&>(node);
  if (value.rewrite) return value.rewrite->EmitMir(context, request);
  context.EmitDefaultValue(value.type, request.destination);
  return false;
}

}  // namespace

void InstallAssignEmission() {
  InstallEmitSlots(TNodeKind::Assign, &EmitAssign);
  InstallEmitSlots(TNodeKind::Ternary, &EmitTernary, &PrepareTernary, &StoreTernary);
  InstallEmitSlots(TNodeKind::Opt, &EmitOpt);
  InstallEmitSlots(TNodeKind::Default, &EmitDefault);
}
