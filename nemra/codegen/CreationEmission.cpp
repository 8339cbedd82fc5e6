// Creation, casts and type tests: new of a class, struct or array (also of
// a class declared at the expression), as-conversions (static views,
// boxing into an object, unboxing, dynamic class casts through
// "RTDynamicCast"), and is-tests with their pattern variables.
//
//   box   box table | count 1 | BoxTypeInfo* (16) | payload from 24

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"

namespace {

// [SECTION] Creation
ClassDef* ClassOfType(const TypeDesc& type) {
  if (type.classDef) return type.classDef;
  if (type.EffectiveKind() == kNemraKindString) return PrimitiveKindClass(kNemraKindString);
  return nullptr;
}

bool EmitNewNode(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& creation = static_cast<NewNode&>(node);
  ClassDef* cls = ClassOfType(creation.type);
  if (!cls) {
    context.EmitDefaultValue(creation.type, request.destination);
    return false;
  }
  EmitConstruct(context, *cls, RawPointers(creation.arguments), &creation.initialisers, request.destination, false,
                request.expectedType);
  return false;
}

bool EmitNewClassNode(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& creation = static_cast<NewClassNode&>(node);
  ClassDef* cls = creation.classDef ? creation.classDef : creation.type.classDef;
  if (!cls) return false;
  EmitConstruct(context, *cls, RawPointers(creation.arguments), nullptr, request.destination, false,
                request.expectedType);
  return false;
}

// [SECTION] Unboxing
// The unbox routine of a scalar target, by its payload.
void* UnboxRoutine(TTypeKind kind) {
  switch (kind) {
    case kNemraKindBool:
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindEnum: return reinterpret_cast<void*>(&UnboxInt);
    case kNemraKindFloat: return reinterpret_cast<void*>(&UnboxFloat);
    case kNemraKindDouble: return reinterpret_cast<void*>(&UnboxDouble);
    case kNemraKindByte: return reinterpret_cast<void*>(&UnboxByte);
    default: return reinterpret_cast<void*>(&UnboxLong);
  }
}

MIR_op_t DescriptorOp(CodeGenContext& context, const BoxTypeInfo* info) {
  return context.IntOp(reinterpret_cast<int64_t>(info));
}

// The payload of the box in place: scalars through their unbox routine, a
// block value copied into the place's storage, a counted payload as a
// reference of the place's own (with a reference when `counted`).
void EmitUnboxInto(CodeGenContext& context, const TypeDesc& target, const MIR_op_t& place, const MIR_op_t& box,
                   const BoxTypeInfo* info, bool counted) {
  if (target.IsBlockValue() && !target.isRef) {
    MIR_op_t operands[5] = {context.Proto(MIR_T_UNDEF, {MIR_T_P, MIR_T_P, MIR_T_P}),
                            context.ImportNative("PUnboxCast", reinterpret_cast<void*>(&PUnboxCast)), place, box,
                            DescriptorOp(context, info)};
    context.EmitCallRaw(operands[0], 5, operands);
    return;
  }
  if (target.IsRefCounted()) {
    MIR_op_t operands[6] = {context.Proto(MIR_T_P, {MIR_T_P, MIR_T_P, MIR_T_P}),
                            context.ImportNative("PUnboxCast", reinterpret_cast<void*>(&PUnboxCast)), place,
                            context.IntOp(0), box, DescriptorOp(context, info)};
    context.EmitCallRaw(operands[0], 6, operands);
    if (counted) context.EmitCountIncrement(place, TRefKind::Strong);
    return;
  }
  const MIR_type_t type = MirTypeOf(target.EffectiveKind(), false);
  MIR_op_t operands[5] = {context.Proto(type, {MIR_T_P, MIR_T_P}),
                          context.IntOp(reinterpret_cast<int64_t>(UnboxRoutine(target.EffectiveKind()))), place, box,
                          DescriptorOp(context, info)};
  context.EmitCallRaw(operands[0], 5, operands);
}

bool IsStaticView(const TypeDesc& source, const TypeDesc& target) {
  if (source.EffectiveKind() == kNemraKindIntPtr && target.EffectiveKind() == kNemraKindFuncPtr) return true;
  if (source.EffectiveKind() == kNemraKindFunc) return false;
  return target.classDef && source.classDef && ClassDef::IsDerivedFrom(target.classDef, source.classDef);
}

// The check marks a value converted to an object and leaves its payload's
// description.
bool IsBoxing(const AsNode& cast) { return cast.isBox && cast.boxInfo; }

const void* TypeRecordOf(ClassDef* cls) {
  if (!cls) return nullptr;
  cls->MakeRuntimeType();
  return cls->runtimeType;
}

// "RTDynamicCast" of the operand's value into place.
void EmitDynamicCast(CodeGenContext& context, const MIR_op_t& place, const MIR_op_t& value, const TypeDesc& source,
                     const TypeDesc& target) {
  MIR_op_t operands[8] = {context.Proto(MIR_T_P, {MIR_T_P, MIR_T_I64, MIR_T_P, MIR_T_P, MIR_T_I8}),
                          context.ImportNative("RTDynamicCast", reinterpret_cast<void*>(&RTDynamicCast)),
                          place,
                          value,
                          context.IntOp(0),
                          context.IntOp(reinterpret_cast<int64_t>(TypeRecordOf(source.classDef))),
                          context.IntOp(reinterpret_cast<int64_t>(TypeRecordOf(target.classDef))),
                          context.IntOp(0)};
  context.EmitCallRaw(operands[0], 8, operands);
}

// [SECTION] as
bool EmitAsNode(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& cast = static_cast<AsNode&>(node);
  INode* operand = cast.initialiser.get();
  if (!operand || !cast.declaredType) return false;
  const TypeDesc& target = *cast.declaredType;
  const TypeDesc source = TypeOfNode(operand);
  if (operand->kind == TNodeKind::Null) return operand->EmitMir(context, request);
  if (IsStaticView(source, target)) return EmitValue(operand, context, request.expectedType, request.destination);

  if (IsBoxing(cast)) {
    const BoxTypeInfo* info = cast.boxInfo;
    const MIR_op_t box = context.AllocResult(&target, request.destination, "box");
    MIR_op_t allocate[4] = {context.Proto(MIR_T_P, {MIR_T_I64}),
                            context.ImportNative("operator new", reinterpret_cast<void*>(&NrOperatorNew)), box,
                            context.IntOp(kBoxPayloadOffset + info->size)};
    context.EmitCallRaw(allocate[0], 4, allocate);
    context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderTableOffset, box),
                 context.IntOp(reinterpret_cast<int64_t>(BoxClassTable())));
    context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderCountOffset, box), context.IntOp(1));
    context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kBoxDescriptorOffset, box), DescriptorOp(context, info));
    if (source.IsRefCounted()) {
      EmitValue(operand, context);
      const MIR_op_t value = context.InRegister(context.result, "payload");
      context.EmitNullCheck(value);
      context.EmitIncRef(value);
      context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kBoxPayloadOffset, box), value);
    } else if (info->copy) {
      const MIR_op_t payload = context.NewTemp("temp");
      context.Emit(MIR_ADD, payload, box, context.IntOp(kBoxPayloadOffset));
      EmitValue(operand, context);
      MIR_op_t copy[4] = {context.Proto(MIR_T_UNDEF, {MIR_T_P, MIR_T_P}),
                          context.IntOp(reinterpret_cast<int64_t>(info->copy)), payload, context.result};
      context.EmitCallRaw(copy[0], 4, copy);
    } else {
      EmitValue(operand, context, &source);
      context.Emit(MoveOf(source.EffectiveKind()),
                   context.Mem(MemoryTypeOf(source.EffectiveKind()), kBoxPayloadOffset, box), context.result);
    }
    context.result = box;
    context.resultOwned = 1;
  } else if (cast.isUnbox && cast.boxInfo) {
    const bool counted = target.IsRefCounted() && !target.isRef;
    const MIR_op_t place = context.AllocResult(&target, request.destination, "cast");
    if (counted) context.RemovePendingRelease(place);
    EmitValue(operand, context);
    const MIR_op_t box = context.InRegister(context.result, "boxed");
    EmitUnboxInto(context, target, place, box, cast.boxInfo, false);
    context.result = place;
    context.resultOwned = target.IsBlockValue() ? 1 : 0;
  } else {
    const bool declares = cast.nameId != 0;
    MIR_op_t place;
    if (declares) {
      place = context.AllocResult(&target, kNoDestination, "cast", TResultFlags::Kept);
      cast.index = static_cast<int32_t>(place.u.reg);
    } else {
      place = context.NewTemp("tmpIs");
    }
    EmitValue(operand, context);
    EmitDynamicCast(context, place, context.result, source, target);
    if (declares && target.IsRefCounted()) context.EmitCountIncrement(place, TRefKind::Strong);
    context.result = place;
    context.resultOwned = 0;
  }
  context.AdjustToClass(&target, request.expectedType, false);
  return false;
}

// [SECTION] is
// The pattern variable's place, made (empty) when the statement did not
// prepare it.
MIR_op_t PatternPlace(CodeGenContext& context, IsNode& test) {
  if (test.workRegister >= 0) return context.RegOp(test.workRegister);
  const TypeDesc& target = *test.declaredType;
  const MIR_op_t place = context.AllocResult(&target, kNoDestination, "cast", TResultFlags::Kept);
  test.workRegister = static_cast<int32_t>(place.u.reg);
  if (target.IsBlockValue() && !target.isRef) {
    const MIR_op_t saved = context.result;
    context.EmitDefaultValue(target, test.workRegister);
    context.result = saved;
  } else {
    context.Emit(MoveOf(target.EffectiveKind()), place,
                 target.EffectiveKind() == kNemraKindFloat   ? MIR_new_float_op(context.ctx, 0.0f)
                 : target.EffectiveKind() == kNemraKindDouble ? MIR_new_double_op(context.ctx, 0.0)
                                                              : context.IntOp(0));
  }
  return place;
}

void PrepareIsNode(INode& node, CodeGenContext& context) {
  auto& test = static_cast<IsNode&>(node);
  if (test.nameId == 0 || !test.declaredType) return;
  test.workRegister = -1;
  PatternPlace(context, test);
}

bool EmitIsNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& test = static_cast<IsNode&>(node);
  INode* operand = test.initialiser.get();
  context.resultOwned = 0;
  if (!operand || !test.declaredType) {
    context.result = context.IntOp(0);
    return false;
  }
  const TypeDesc& target = *test.declaredType;
  const TypeDesc source = TypeOfNode(operand);
  const bool pattern = test.nameId != 0;
  if (source.EffectiveKind() == kNemraKindClassOf) {
    const ClassDef* named = source.classDef;
    if (auto* name = NodeAs<VarNode>(operand, TNodeKind::Var)) named = name->classDef;
    context.result = context.IntOp(named && named == target.classDef ? 1 : 0);
    return false;
  }
  if (test.isUnbox && test.boxInfo) {
    MIR_op_t place = pattern ? PatternPlace(context, test) : NoOperand();
    EmitValue(operand, context);
    const MIR_op_t box = context.InRegister(context.result, "boxed");
    const MIR_op_t matches = context.RegOp(context.NewReg(MIR_T_I8, "is_B"));
    MIR_op_t check[5] = {context.Proto(MIR_T_I8, {MIR_T_P, MIR_T_P}),
                         context.ImportNative("UnboxCastCheck", reinterpret_cast<void*>(&UnboxCastCheck)), matches,
                         box, DescriptorOp(context, test.boxInfo)};
    context.EmitCallRaw(check[0], 5, check);
    if (pattern) {
      MIR_insn_t skip = context.NewLabel();
      context.Emit(MIR_BF, context.LabelOp(skip), matches);
      // The variable holds the payload with a reference of its own.
      EmitUnboxInto(context, target, place, box, test.boxInfo, true);
      context.PlaceLabel(skip);
    }
    context.result = matches;
    return false;
  }
  if (target.classDef && source.classDef && ClassDef::IsDerivedFrom(target.classDef, source.classDef)) {
    if (pattern) {
      // Always true: the variable is the value.
      const MIR_op_t place = PatternPlace(context, test);
      EmitValue(operand, context);
      context.Emit(MIR_MOV, place, context.result);
      if (target.IsRefCounted()) context.EmitCountIncrement(place, TRefKind::Strong);
    }
    context.result = context.IntOp(1);
    return false;
  }
  if (target.classDef && source.classDef && ClassDef::IsDerivedFrom(source.classDef, target.classDef)) {
    const MIR_op_t place = pattern ? PatternPlace(context, test) : context.NewTemp("tmpIs");
    EmitValue(operand, context);
    EmitDynamicCast(context, place, context.result, source, target);
    if (pattern && target.IsRefCounted()) context.EmitCountIncrement(place, TRefKind::Strong);
    const MIR_op_t matches = context.RegOp(context.NewReg(MIR_T_I8, "is_b"));
    context.Emit(MIR_NE, matches, place, context.IntOp(0));
    context.result = matches;
    return false;
  }
  context.result = context.IntOp(0);
  return false;
}

}  // namespace

void InstallCreationEmission() {
  InstallEmitSlots(TNodeKind::New, &EmitNewNode);
  InstallEmitSlots(TNodeKind::NewClass, &EmitNewClassNode);
  InstallEmitSlots(TNodeKind::As, &EmitAsNode);
  InstallEmitSlots(TNodeKind::Is, &EmitIsNode, &PrepareIsNode);
}
