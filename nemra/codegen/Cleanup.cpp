// The checks and clean-up that every emit operation calls: null and range
// checks with their failure calls (out of line, no return), the address of
// a static variable, and the ends of a statement, of a block and of the
// function, which release what their levels own (frame slots through the
// value's routine, pending references through "StructDeref" or
// "StructWeakDeref") and give frame units and temporaries back. A break or
// continue releases what the blocks it leaves own, without ending them.

#include <algorithm>
#include <string>

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/CodeGenContext.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"

// [SECTION] Checks
void CodeGenContext::EmitNullCheck(const MIR_op_t& value) {
  // The receiver of a method is never null: its caller checked it.
  if (hasThis && IsRegister(value) && !parameterRegisters.empty() &&
      static_cast<int32_t>(value.u.reg) == parameterRegisters.front()) {
    return;
  }
  if (IsIntConstant(value) && value.u.i != 0) return;
  const MIR_op_t fail = ImportOwned("nullcheck_fail", TNativeReturn::Never);
  MIR_op_t operands[2] = {Proto(MIR_T_UNDEF, {}), fail};
  if (IsIntConstant(value) || IsEmpty(value)) {
    EmitCallRaw(operands[0], 2, operands);
    return;
  }
  MIR_insn_t passed = NewLabel();
  Emit(MIR_BNE, LabelOp(passed), value, IntOp(0));
  EmitCallRaw(operands[0], 2, operands);
  PlaceLabel(passed);
}

void CodeGenContext::EmitRangeCheck(const MIR_op_t& index, const MIR_op_t& array) {
  const MIR_op_t base = InRegister(array, "array");
  MIR_insn_t passed = NewLabel();
  // Unsigned: a negative index is above every length.
  Emit(MIR_UBLT, LabelOp(passed), index, ArrayCount(base));
  MIR_op_t operands[2] = {Proto(MIR_T_UNDEF, {}), ImportOwned("rangecheck_fail", TNativeReturn::Never)};
  EmitCallRaw(operands[0], 2, operands);
  PlaceLabel(passed);
}

// [SECTION] Statics
MIR_op_t CodeGenContext::StaticAddress(VariableDef& variable) {
  ClassDef* owner = variable.ownerClass;
  if (batch) batch->ReachClass(owner);
  const MIR_op_t out = NewTemp("tmp");
  const std::string name = StaticBlockName(owner);
  const int64_t offset = variable.staticOffset < 0 ? 0 : variable.staticOffset;
  MIR_item_t block = StaticBlockOf(owner);
  if (block && block->module != MirState().currentModule) {
    // Made in an earlier module: its address is known.
    const MIR_op_t import = ImportNative(name.c_str(), block->addr);
    Emit(MIR_ADD, out, import, IntOp(offset));
  } else {
    MIR_item_t forward = MIR_new_forward(ctx, name.c_str());
    Emit(MIR_ADD, out, IntOp(offset), MIR_new_ref_op(ctx, forward));
  }
  return out;
}

// [SECTION] Clean-up
void CodeGenContext::FreeTemporary(int32_t reg) {
  for (TempReg& temp : temps) {
    if (temp.reg == reg) temp.isFree = 1;
  }
}

bool CodeGenContext::IsBoundRegister(int32_t reg) const {
  for (const StackSlot& slot : stackSlots) {
    if (slot.addressRegister == reg) return true;
  }
  for (const PendingRelease& release : pendingReleases) {
    if (IsRegister(release.value) && static_cast<int32_t>(release.value.u.reg) == reg) return true;
  }
  return false;
}

void CodeGenContext::EmitSlotCleanup(const StackSlot& slot, bool freeTemporary) {
  if (IsEmpty(slot.release)) return;
  const bool own = slot.addressRegister >= 0;
  const MIR_op_t address = own ? RegOp(slot.addressRegister) : NewTemp("slot");
  Emit(MIR_ADD, address, RegOp(frameBaseRegister), IntOp(slot.offset));
  EmitReleaseCall(slot.release, address);
  if (!own || freeTemporary) FreeTemporary(static_cast<int32_t>(address.u.reg));
}

void CodeGenContext::EmitPendingRelease(const PendingRelease& release) {
  if (!release.isWeak) {
    EmitStrongRelease(ImportCountRelease(TRefKind::Strong), release.value, release.isComplete != 0);
    return;
  }
  EmitReleaseCall(ImportCountRelease(TRefKind::Weak), release.value);
}

void CodeGenContext::EndStatement() {
  --statementLevel;
  // The releases come first, so that a temporary they take cannot be one
  // whose value the statement's consumer still reads.
  for (size_t i = 0; i < stackSlots.size();) {
    const StackSlot slot = stackSlots[i];
    if (!slot.isStatementScoped || slot.level <= statementLevel) {
      ++i;
      continue;
    }
    EmitSlotCleanup(slot, false);
    FreeFrameUnits(slot.offset, slot.size);
    stackSlots.erase(stackSlots.begin() + static_cast<ptrdiff_t>(i));
  }
  for (size_t i = 0; i < pendingReleases.size();) {
    const PendingRelease release = pendingReleases[i];
    if (!release.isStatementScoped || release.level <= statementLevel) {
      ++i;
      continue;
    }
    EmitPendingRelease(release);
    pendingReleases.erase(pendingReleases.begin() + static_cast<ptrdiff_t>(i));
  }
  for (TempReg& temp : temps) {
    if (temp.isFree || temp.isKept || temp.level <= statementLevel) continue;
    if (!IsBoundRegister(temp.reg)) temp.isFree = 1;
  }
}

void CodeGenContext::EndBlock() {
  --blockLevel;
  for (size_t i = 0; i < stackSlots.size();) {
    const StackSlot slot = stackSlots[i];
    if (slot.isStatementScoped || slot.level <= blockLevel) {
      ++i;
      continue;
    }
    stackSlots.erase(stackSlots.begin() + static_cast<ptrdiff_t>(i));
    EmitSlotCleanup(slot, true);
    FreeFrameUnits(slot.offset, slot.size);
  }
  for (size_t i = 0; i < pendingReleases.size();) {
    const PendingRelease release = pendingReleases[i];
    if (release.isStatementScoped || release.level <= blockLevel) {
      ++i;
      continue;
    }
    EmitPendingRelease(release);
    pendingReleases.erase(pendingReleases.begin() + static_cast<ptrdiff_t>(i));
  }
  for (TempReg& temp : temps) {
    if (temp.isFree || !temp.isKept || temp.level <= blockLevel) continue;
    if (!IsBoundRegister(temp.reg)) temp.isFree = 1;
  }
}

void CodeGenContext::EmitReleaseAll(const MIR_op_t& handedOver) {
  EmitReleasesBelow(TLevels{-1 << 30, -1 << 30}, handedOver);
}

void CodeGenContext::EmitReleasesBelow(TLevels levels, const MIR_op_t& handedOver) {
  // Copies: a clean-up may take a temporary, which changes no record.
  const std::vector<StackSlot> slots = stackSlots;
  for (const StackSlot& slot : slots) {
    const int32_t bound = slot.isStatementScoped ? levels.statement : levels.block;
    if (slot.level > bound) EmitSlotCleanup(slot, false);
  }
  const std::vector<PendingRelease> releases = pendingReleases;
  bool handed = false;
  for (const PendingRelease& release : releases) {
    const int32_t bound = release.isStatementScoped ? levels.statement : levels.block;
    if (release.level <= bound) continue;
    if (!handed && !release.isStatementScoped && !release.isWeak && IsRegister(handedOver) &&
        IsRegister(release.value) && release.value.u.reg == handedOver.u.reg) {
      handed = true;
      continue;
    }
    EmitPendingRelease(release);
  }
}

TJumpTarget* CodeGenContext::FindJumpTarget(const INode* node) {
  for (auto it = jumpTargets.rbegin(); it != jumpTargets.rend(); ++it) {
    if (it->node == node) return &*it;
  }
  return nullptr;
}
