// Reference counting in generated code: the inline strong and weak
// increments, the weak read, the release routines by type and the hand-over
// of owned references between the expression that made them and the place
// that keeps them. The count word (ScriptLayouts.h) holds the strong count
// in its low 32 bits and kWeakRefUnit per weak reference, in the inline
// sequences as in the natives.

#include <algorithm>

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodeGenContext.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"

namespace {

// The complete object of a reference (not null) into `complete`, with
// `scratch` as the working register: reference - the view offset that the
// locator before the object's table records.
void EmitCompleteObject(CodeGenContext& context, const MIR_op_t& reference, const MIR_op_t& scratch,
                        const MIR_op_t& complete) {
  context.Emit(MIR_MOV, scratch, context.Mem(MIR_T_I64, kHeaderTableOffset, reference));
  context.Emit(MIR_MOV, scratch, context.Mem(MIR_T_I64, kTableLocatorOffset, scratch));
  context.Emit(MIR_MOV, scratch, context.Mem(MIR_T_I64, kLocatorViewOffset, scratch));
  context.Emit(MIR_SUB, complete, reference, scratch);
}

// The object whose count the reference's is: the reference itself when it
// is known to be the complete object, else found through its table.
MIR_op_t CompleteObject(CodeGenContext& context, const MIR_op_t& reference, const MIR_op_t& scratch, bool complete) {
  if (complete) return reference;
  const MIR_op_t object = context.NewTemp("c");
  EmitCompleteObject(context, reference, scratch, object);
  return object;
}

bool IsImplicitBaseClass(const ClassDef* cls) {
  auto named = [](const ClassDef* c) {
    return c && (c->nameId == kNameObject || c->nameId == kNameEnumerable || c->nameId == kNameEnumerator);
  };
  return named(cls) || (cls && named(cls->genericDefinition));
}

}  // namespace

bool IsCompleteReference(const TypeDesc& type) {
  if (type.isRef) return false;
  if (type.EffectiveKind() == kNemraKindArray) return true;
  if (type.EffectiveKind() != kNemraKindClass || !type.classDef) return false;
  const ClassDef* cls = type.classDef;
  if (cls->isArrayClass) return true;
  if (cls->isStruct || cls->isNativePointer || cls->isClosureClass || IsImplicitBaseClass(cls)) return false;
  for (int depth = 0; cls && !IsImplicitBaseClass(cls); cls = cls->baseClass, ++depth) {
    if (cls->isBuiltin || cls->isInterface || depth > 64) return false;
  }
  return true;
}

void CodeGenContext::EmitIncRef(const MIR_op_t& value, TRefKind kind, const TypeDesc* type) {
  // A strong holder takes over the reference an owned temporary of the
  // statement holds; a weak holder never does: the statement still
  // releases its strong reference.
  if (kind == TRefKind::Strong && IsRegister(value)) {
    const auto found = std::find_if(pendingReleases.begin(), pendingReleases.end(), [&](const PendingRelease& entry) {
      return IsRegister(entry.value) && entry.value.u.reg == value.u.reg;
    });
    if (found != pendingReleases.end() && found->isStatementScoped && !found->isWeak) {
      pendingReleases.erase(found);
      return;
    }
  }
  EmitCountIncrement(value, kind, type);
}

void CodeGenContext::EmitCountIncrement(const MIR_op_t& value, TRefKind kind, const TypeDesc* type) {
  if (IsIntConstant(value) && value.u.i == 0) return;
  if (IsEmpty(value)) return;
  const MIR_op_t reference = InRegister(value, "refvalue");
  const MIR_op_t scratch = NewTemp("t");
  MIR_insn_t done = NewLabel();
  Emit(MIR_BF, LabelOp(done), reference);
  const MIR_op_t complete = CompleteObject(*this, reference, scratch, type && IsCompleteReference(*type));
  Emit(MIR_MOV, scratch, Mem(MIR_T_I64, kHeaderCountOffset, complete));
  Emit(MIR_ADD, scratch, scratch,
       IntOp(kind == TRefKind::Weak ? static_cast<int64_t>(kWeakRefUnit) : static_cast<int64_t>(kStrongRefUnit)));
  Emit(MIR_MOV, Mem(MIR_T_I64, kHeaderCountOffset, complete), scratch);
  PlaceLabel(done);
}

MIR_op_t CodeGenContext::HoldForStatement(const MIR_op_t& value) {
  const MIR_op_t held = NewTemp("held");
  Emit(MIR_MOV, held, value);
  EmitCountIncrement(held, TRefKind::Strong);
  pendingReleases.push_back(PendingRelease{held, statementLevel, 1, 0});
  return held;
}

MIR_op_t CodeGenContext::EmitWeakNullCheck(const MIR_op_t& value) {
  if (IsIntConstant(value) || IsEmpty(value)) return value;
  // The check works on a copy: the variable keeps its weak reference, which
  // its own release gives back.
  const MIR_op_t copy = NewTemp("weakread");
  Emit(MIR_MOV, copy, value);
  const MIR_op_t scratch = NewTemp("t");
  const MIR_op_t complete = NewTemp("c");
  MIR_insn_t done = NewLabel();
  Emit(MIR_BF, LabelOp(done), copy);
  EmitCompleteObject(*this, copy, scratch, complete);
  // The strong part is the low 32 bits of the count word.
  Emit(MIR_MOV, scratch, Mem(MIR_T_I32, kHeaderCountOffset, complete));
  Emit(MIR_BNE, LabelOp(done), scratch, IntOp(0));
  Emit(MIR_MOV, copy, IntOp(0));
  PlaceLabel(done);
  return copy;
}

MIR_op_t CodeGenContext::ImportCountRelease(TRefKind kind) {
  if (kind == TRefKind::Weak) return ImportNative("StructWeakDeref", reinterpret_cast<void*>(&ReleaseWeakRef));
  return ImportNative("StructDeref", reinterpret_cast<void*>(&ReleaseStrongRef));
}

MIR_op_t CodeGenContext::GetReleaseFunction(const TypeDesc& type, TReleaseFlags flags) {
  const bool byReference = type.isRef && !HasFlag(flags, TReleaseFlags::IgnoreRef);
  switch (type.EffectiveKind()) {
    case kNemraKindString:
      return ImportNative("string::CleanUp", reinterpret_cast<void*>(&StringCleanUp));
    case kNemraKindClass:
    case kNemraKindArray:
      if (byReference) return NoOperand();
      return ImportCountRelease(HasFlag(flags, TReleaseFlags::Weak) ? TRefKind::Weak : TRefKind::Strong);
    case kNemraKindFunc:
      if (byReference) return NoOperand();
      return ImportNative("ScopeFuncDeref", reinterpret_cast<void*>(&ReleaseClosureRef));
    case kNemraKindStruct:
      return StructCleanUp(*this, type);
    default:
      return NoOperand();
  }
}

void CodeGenContext::EmitReleaseCall(const MIR_op_t& routine, const MIR_op_t& argument, const TypeDesc* type) {
  if (IsEmpty(routine)) return;
  if (routine.mode == MIR_OP_REF && !IsEmpty(argument)) {
    const MIR_op_t strong = ImportCountRelease(TRefKind::Strong);
    if (strong.mode == MIR_OP_REF && strong.u.ref == routine.u.ref) {
      EmitStrongRelease(routine, argument, type && IsCompleteReference(*type));
      return;
    }
  }
  MIR_op_t operands[3] = {Proto(MIR_T_UNDEF, {MIR_T_P}), routine, argument};
  Append(MIR_new_insn_arr(ctx, MIR_CALL, 3, operands));
}

void CodeGenContext::EmitStrongRelease(const MIR_op_t& routine, const MIR_op_t& value, bool isComplete) {
  if (IsIntConstant(value) && value.u.i == 0) return;
  // Only the last strong reference needs the routine (the destructor, the
  // memory); any other release is the decrement, inline.
  const MIR_op_t reference = InRegister(value, "released");
  const MIR_op_t scratch = NewTemp("t");
  MIR_insn_t done = NewLabel();
  MIR_insn_t lastReference = NewLabel();
  Emit(MIR_BF, LabelOp(done), reference);
  const MIR_op_t complete = CompleteObject(*this, reference, scratch, isComplete);
  Emit(MIR_MOV, scratch, Mem(MIR_T_I64, kHeaderCountOffset, complete));
  // The strong part is the low 32 bits.
  Emit(MIR_BEQS, LabelOp(lastReference), scratch, IntOp(static_cast<int64_t>(kStrongRefUnit)));
  Emit(MIR_SUB, scratch, scratch, IntOp(static_cast<int64_t>(kStrongRefUnit)));
  Emit(MIR_MOV, Mem(MIR_T_I64, kHeaderCountOffset, complete), scratch);
  Jump(done);
  PlaceLabel(lastReference);
  // The last strong reference: "StructDeref", or for an object that is
  // its own start the same release without the search for it and the test.
  const MIR_op_t release = isComplete
                               ? ImportNative("StructDerefLast", reinterpret_cast<void*>(&ReleaseLastStrongRef))
                               : routine;
  MIR_op_t operands[3] = {Proto(MIR_T_UNDEF, {MIR_T_P}), release, reference};
  Append(MIR_new_insn_arr(ctx, MIR_CALL, 3, operands));
  PlaceLabel(done);
}

PendingRelease* CodeGenContext::FindPendingRelease(const MIR_op_t& value) {
  if (!IsRegister(value)) return nullptr;
  for (PendingRelease& entry : pendingReleases) {
    if (IsRegister(entry.value) && entry.value.u.reg == value.u.reg) return &entry;
  }
  return nullptr;
}

bool CodeGenContext::RemovePendingRelease(const MIR_op_t& value) {
  PendingRelease* found = FindPendingRelease(value);
  if (!found) return false;
  pendingReleases.erase(pendingReleases.begin() + (found - pendingReleases.data()));
  return true;
}

void CodeGenContext::TakeReference(const MIR_op_t& value, const TypeDesc& type) {
  if (!type.IsRefCounted() || type.isRef || IsEmpty(value)) return;
  PendingRelease* pending = FindPendingRelease(value);
  if (resultOwned && pending && pending->isStatementScoped) {
    // An owned temporary of the statement hands its reference over.
    RemovePendingRelease(value);
  } else if (!resultOwned || pending) {
    // A value someone else holds (a variable, a kept result) gets a
    // reference of its own.
    EmitCountIncrement(value, TRefKind::Strong, &type);
  }
  // An owned value without a pending release (null, a place built at the
  // destination) already counts for its holder.
}

void CodeGenContext::TakeOverInto(int32_t into, const TypeDesc& type) {
  const MIR_op_t target = RegOp(into);
  const bool counted = type.IsRefCounted() && !type.isRef;
  if (IsRegister(result) && static_cast<int32_t>(result.u.reg) == into) {
    if (counted && !resultOwned) EmitCountIncrement(target, TRefKind::Strong, &type);
    return;
  }
  if (IsEmpty(result)) return;
  Emit(MoveOf(type.EffectiveKind()), target, result);
  if (!counted) return;
  TakeReference(result, type);
}
