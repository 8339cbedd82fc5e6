// The MIR layer's working form of one function between MIR_gen and AsmJit:
// a vector of checked instructions with numbered labels, which the level-2
// passes rewrite and the lowering turns into x86-64. The pass list is at the
// top of MirGen.cpp, which runs it per module at its first MIR_gen:
//
//   TranslateFunction   MIR insn list -> TFuncIr, every operand checked
//   InlineCalls         level 2: small callees copied into their callers
//   OptimizeFunction    level 2: loads split out, no-return calls out of
//                       line, jumps simplified, loops rotated, checks and
//                       reads an earlier one gave dropped, invariant loads
//                       and checks hoisted, array indices reduced
//   VersionLoops        level 2: loops of any size without the checks the
//                       ranges of their indices prove
//   CleanUpFunction     level 2: dead code, folded loads, jumps
//   FoldAddresses       level 2: address additions into memory operands
//   ComputeWidths       which registers are used beyond their low 32 bits
//   AssembleFunction    level 2: linear scan, x86::Assembler (MirAlloc.h)
//   LowerFunction       levels 0 and 1: x86::Compiler allocates
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "nemra/mir/MirInternal.h"

namespace mir {

enum class TOpKind : uint8_t { None, Reg, Int, Float, Double, Mem, Label, Ref };

struct TOp {
  TOpKind kind = TOpKind::None;
  uint8_t memType = 0;  // Mem: MIR_type_t
  uint8_t scale = 0;    // Mem: 1, 2, 4 or 8 with an index, else 0
  uint8_t immutable = 0;  // Mem: MIR_new_immutable_mem_op's, read only
  uint32_t reg = 0;     // Reg: the register; Mem: the base (0 none)
  uint32_t index = 0;   // Mem: the index register (0 none)
  union {
    int64_t i = 0;      // Int; Mem: the displacement
    float f;
    double d;
    MIR_item_t ref;     // Ref: forwards already resolved
    uint32_t label;     // Label: the label's number
  };

  static TOp Reg(uint32_t r) {
    TOp op;
    op.kind = TOpKind::Reg;
    op.reg = r;
    return op;
  }
  static TOp Int(int64_t v) {
    TOp op;
    op.kind = TOpKind::Int;
    op.i = v;
    return op;
  }
  static TOp Label(uint32_t id) {
    TOp op;
    op.kind = TOpKind::Label;
    op.label = id;
    return op;
  }
  bool IsReg() const { return kind == TOpKind::Reg; }
  bool IsReg(uint32_t r) const { return kind == TOpKind::Reg && reg == r; }
  bool IsMem() const { return kind == TOpKind::Mem; }
};

// A deleted instruction, dropped when the vector is compacted.
constexpr uint16_t kNop = 0xFFFF;
// Branch flag: the branch jumps when its condition does not hold.
constexpr uint8_t kNegate = 1;

struct TIns {
  uint16_t code = kNop;  // MIR_insn_code_t
  uint8_t flags = 0;
  uint8_t nops = 0;
  // CALL: ops are the proto and the callee; the result (when the proto has
  // one) and the arguments are callOps[callFirst, callFirst + callCount).
  uint32_t callFirst = 0;
  uint32_t callCount = 0;
  TOp ops[3];

  MIR_insn_code_t Code() const { return static_cast<MIR_insn_code_t>(code); }
  const TCodeInfo& Info() const { return CodeInfo(Code()); }
};

struct TFuncIr {
  MIR_context_t ctx = nullptr;
  TMirModule* module = nullptr;
  MIR_item_t item = nullptr;
  MIR_func_t func = nullptr;
  std::vector<TIns> ins;
  std::vector<TOp> callOps;
  std::vector<uint8_t> regType;  // MIR_type_t by register number; [0] unused
  std::vector<uint8_t> needs64;  // by register: some use reads above the low 32 bits
  std::vector<uint8_t> coldLabel; // by label: it starts an out-of-line no-return call
  uint32_t labelCount = 0;

  uint32_t NewLabel() {
    coldLabel.push_back(0);
    return labelCount++;
  }
  uint32_t NewReg(MIR_type_t type) {
    regType.push_back(static_cast<uint8_t>(type));
    return static_cast<uint32_t>(regType.size() - 1);
  }
  MIR_type_t TypeOf(uint32_t reg) const { return static_cast<MIR_type_t>(regType[reg]); }
  bool IsFloatReg(uint32_t reg) const { return regType[reg] == MIR_T_F || regType[reg] == MIR_T_D; }
  // The proto of a CALL instruction.
  MIR_proto_t ProtoOf(const TIns& call) const { return call.ops[0].ref->u.proto; }
};

// An integer type (I8, I32, I64, P) or F or D.
inline bool IsIntType(unsigned type) {
  return type == MIR_T_I8 || type == MIR_T_I32 || type == MIR_T_I64 || type == MIR_T_P;
}

// The callee of a CALL that never returns (an import marked so).
inline bool IsNoreturnCall(const TIns& ins) {
  return ins.code == MIR_CALL && ins.ops[1].kind == TOpKind::Ref && ins.ops[1].ref->item_type == MIR_import_item &&
         Ex(ins.ops[1].ref)->noreturn;
}

// [SECTION] Shared queries of instructions
inline bool IsLabel(const TIns& ins) { return ins.code == MIR_LABEL; }
inline bool IsJump(const TIns& ins) { return ins.code == MIR_JMP; }
inline bool IsCondBranch(const TIns& ins) {
  if (ins.code == kNop) return false;
  const TShape shape = ins.Info().shape;
  return shape == TShape::Branch1 || shape == TShape::Branch2;
}
inline bool EndsFlow(const TIns& ins) { return IsJump(ins) || ins.code == MIR_RET || IsNoreturnCall(ins); }
inline bool EndsBlock(const TIns& ins) { return EndsFlow(ins) || IsCondBranch(ins); }

// [SECTION] Checks: branches to an out-of-line failure (a cold label)
inline bool IsCheck(const TFuncIr& ir, const TIns& ins) {
  return IsCondBranch(ins) && ins.ops[0].kind == TOpKind::Label && ir.coldLabel[ins.ops[0].label];
}

// The register a null check ("jump to the failure when r is 0") tests, 0 when
// the branch is no such check.
inline uint32_t NullChecked(const TIns& ins) {
  const bool negate = (ins.flags & kNegate) != 0;
  if (ins.code == MIR_BF || ins.code == MIR_BT) {
    return ins.ops[1].IsReg() && ((ins.code == MIR_BF) != negate) ? ins.ops[1].reg : 0;
  }
  if (ins.code != MIR_BEQ && ins.code != MIR_BNE) return 0;
  if ((ins.code == MIR_BEQ) == negate) return 0;
  if (ins.ops[1].IsReg() && ins.ops[2].kind == TOpKind::Int && ins.ops[2].i == 0) return ins.ops[1].reg;
  if (ins.ops[2].IsReg() && ins.ops[1].kind == TOpKind::Int && ins.ops[1].i == 0) return ins.ops[2].reg;
  return 0;
}

// Is the branch a range check, "jump to the failure unless (u64) index <
// count"? (As the generator emits it, before loads are split out, the
// count is a memory operand.)
inline bool IsRangeCheck(const TFuncIr& ir, const TIns& ins) {
  return ins.code == MIR_UBLT && (ins.flags & kNegate) && IsCheck(ir, ins);
}

// The register that a memory access proves non-null: the base of an operand
// without index whose displacement lies in the first page, which no object
// occupies (the access faults when the base is 0); 0 for any other operand.
inline uint32_t DereferencedBase(const TOp& op) {
  return op.IsMem() && op.reg && !op.index && op.i >= 0 && op.i < 4096 ? op.reg : 0;
}

// The register an instruction writes, 0 when none.
inline uint32_t Def(const TFuncIr& ir, const TIns& ins) {
  if (ins.code == kNop) return 0;
  switch (ins.Info().shape) {
    case TShape::Unary:
    case TShape::Binary:
    case TShape::Alloca: return ins.ops[0].IsReg() ? ins.ops[0].reg : 0;
    case TShape::Call: return ir.ProtoOf(ins)->nres ? ir.callOps[ins.callFirst].reg : 0;
    default: return 0;
  }
}

// Calls f(TOp&) on every operand the instruction reads (a memory result
// included: its base and index are read).
template <class F>
void ForEachInput(TFuncIr& ir, TIns& ins, F f) {
  if (ins.code == kNop) return;
  switch (ins.Info().shape) {
    case TShape::Unary:
    case TShape::Binary:
      if (ins.ops[0].IsMem()) f(ins.ops[0]);
      for (int i = 1; i < ins.nops; ++i) f(ins.ops[i]);
      break;
    case TShape::Branch1:
    case TShape::Branch2:
      for (int i = 1; i < ins.nops; ++i) f(ins.ops[i]);
      break;
    case TShape::Call: {
      f(ins.ops[1]);
      const uint32_t nres = ir.ProtoOf(ins)->nres;
      for (uint32_t i = nres; i < ins.callCount; ++i) f(ir.callOps[ins.callFirst + i]);
      break;
    }
    case TShape::Ret:
      if (ins.nops) f(ins.ops[0]);
      break;
    default: break;
  }
}

// Calls f(register) for every register the instruction reads, memory
// operands' bases and indices included.
template <class F>
void ForEachUsedReg(TFuncIr& ir, TIns& ins, F f) {
  ForEachInput(ir, ins, [&](TOp& op) {
    if (op.kind == TOpKind::Reg) f(op.reg);
    if (op.kind == TOpKind::Mem) {
      if (op.reg) f(op.reg);
      if (op.index) f(op.index);
    }
  });
}

// Reads and checks the function's instructions; false (logged, module
// failed) when one is malformed.
bool TranslateFunction(MIR_context_t ctx, MIR_item_t item, TFuncIr& ir);
void OptimizeFunction(TFuncIr& ir);
// Level 2: loops (of any size and nesting) whose range checks the ranges of
// their indices prove run a copy without them where a test before the loop
// allows it (MirVersion.cpp).
void VersionLoops(TFuncIr& ir);
// Level 2: dead computations out, float loads folded, jumps simplified.
void CleanUpFunction(TFuncIr& ir);
// Level 2: the additions that compute an address for one memory operand
// alone become that operand's base, index and displacement.
void FoldAddresses(TFuncIr& ir);
// Level 2, over a module's functions before OptimizeFunction: small leaves
// and self-recursive functions copied into their callers (MirInline.cpp).
void InlineCalls(std::vector<TFuncIr>& irs);
// Fills `needs64`; with `narrowing` off every register counts as used whole.
void ComputeWidths(TFuncIr& ir, bool narrowing);
// The function as text (MirPrint.cpp), a developer aid.
void PrintFunction(const TFuncIr& ir, FILE* out);

}  // namespace mir
