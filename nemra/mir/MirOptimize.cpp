// Level 2 of the MIR layer's generator, on one function's working form, in
// two passes of the driver's list: OptimizeFunction (SplitMemoryInputs to
// the second DropRepeatedChecks) and, after the loops are versioned,
// CleanUpFunction (RemoveDeadCode, FoldLoads and a last SimplifyJumps):
//
//   SplitMemoryInputs    memory inputs of anything but a move become loads,
//                        memory results stores, so loads can move alone
//   OutOfLine            no-return calls go after the function's code; the
//                        branch that skipped them now jumps to them
//   SimplifyJumps        "b<c> T; jmp F; T:" becomes "b<!c> F; T:", jumps to
//                        the next instruction and dead code go
//   RotateLoops          "P: test; b<!c> E; B: body; jmp P; E:" tests at
//                        the bottom: the jump becomes "test; b<c> B" (the
//                        test's checks copied with it)
//   DropRepeatedChecks   checks an earlier check or access already passed,
//                        repeated reads of immutable memory (MirChecks.cpp)
//   OptimizeLoops        innermost first: invariant computations and loads
//                        and the null and range checks that every iteration
//                        meets before any side effect move to the loop's
//                        preheader; products of an induction variable and
//                        an invariant become variables of their own
//   DropRepeatedChecks   again, over the preheaders' checks and reads
//                        (when the loops changed)
//   RemoveDeadCode       computations whose result nothing reads
//   FoldLoads            a float load used once by the next operation
//                        becomes that operation's memory operand
//
// and, as a pass of its own after them, FoldAddresses: an address computed
// into a register for one memory operand alone is computed by the operand.
//
// Loads are hoisted only past stores of other memory types (the generator
// reads memory with the type it wrote it with), never past a call, never
// from the frame, and only from an object a hoisted or dominating null check
// or access has proved present; reads of immutable memory (an array's count)
// are hoisted past stores and calls alike. A hoisted check can report its
// failure before another check of the same iteration would have (the call
// fails either way).
//
// [SECTION] Helpers   [SECTION] Straight passes   [SECTION] Loops
// [SECTION] Entry
// (the control flow graph and the loops it finds: MirCfg.h)
#include <algorithm>
#include <span>

#include "base/Flags.h"
#include "nemra/mir/MirCfg.h"

namespace mir {

namespace {

// [SECTION] Helpers
MIR_insn_code_t MoveOf(MIR_type_t type) {
  return type == MIR_T_F ? MIR_FMOV : type == MIR_T_D ? MIR_DMOV : MIR_MOV;
}

// The type of a register holding a value of a memory operand's type.
MIR_type_t RegisterTypeFor(unsigned memType) {
  return memType == MIR_T_F ? MIR_T_F : memType == MIR_T_D ? MIR_T_D : MIR_T_I64;
}

MIR_type_t TypeOfClass(TClass cls) {
  return cls == TClass::Float ? MIR_T_F : cls == TClass::Double ? MIR_T_D : MIR_T_I64;
}

TIns Move(MIR_type_t type, const TOp& dst, const TOp& src) {
  TIns ins;
  ins.code = static_cast<uint16_t>(MoveOf(type));
  ins.nops = 2;
  ins.ops[0] = dst;
  ins.ops[1] = src;
  return ins;
}

TIns BinaryIns(uint16_t code, const TOp& dst, const TOp& a, const TOp& b) {
  TIns ins;
  ins.code = code;
  ins.nops = 3;
  ins.ops[0] = dst;
  ins.ops[1] = a;
  ins.ops[2] = b;
  return ins;
}

TIns LabelIns(uint32_t label) {
  TIns ins;
  ins.code = MIR_LABEL;
  ins.nops = 1;
  ins.ops[0] = TOp::Label(label);
  return ins;
}

// Does the instruction change memory, call out, or possibly call the
// division handler?
bool HasSideEffect(const TIns& ins) {
  if (ins.code == kNop) return false;
  const TCodeInfo& info = ins.Info();
  if (info.shape == TShape::Call) return !IsNoreturnCall(ins);
  if (info.shape == TShape::Unary || info.shape == TShape::Binary) {
    if (ins.ops[0].IsMem()) return true;
    if ((info.operation == TOperation::Div || info.operation == TOperation::Mod) && info.in == TClass::Int) {
      return ins.ops[2].kind != TOpKind::Int || ins.ops[2].i == 0;
    }
  }
  return false;
}

void Compact(TFuncIr& ir) {
  ir.ins.erase(std::remove_if(ir.ins.begin(), ir.ins.end(), [](const TIns& ins) { return ins.code == kNop; }),
               ir.ins.end());
}

// [SECTION] Straight passes
void SplitMemoryInputs(TFuncIr& ir) {
  std::vector<TIns> out;
  out.reserve(ir.ins.size() + ir.ins.size() / 4);
  auto load = [&](TOp& op) {
    if (!op.IsMem()) return;
    const MIR_type_t type = RegisterTypeFor(op.memType);
    const uint32_t temp = ir.NewReg(type);
    out.push_back(Move(type, TOp::Reg(temp), op));
    op = TOp::Reg(temp);
  };
  for (TIns ins : ir.ins) {
    const TCodeInfo& info = ins.Info();
    switch (info.shape) {
      case TShape::Unary:
      case TShape::Binary: {
        const bool move = info.operation == TOperation::Mov;
        if (move && !(ins.ops[0].IsMem() && ins.ops[1].IsMem())) break;
        for (int i = 1; i < ins.nops; ++i) load(ins.ops[i]);
        if (!move && ins.ops[0].IsMem()) {
          const TOp target = ins.ops[0];
          const MIR_type_t type = TypeOfClass(info.out);
          const uint32_t temp = ir.NewReg(type);
          ins.ops[0] = TOp::Reg(temp);
          out.push_back(ins);
          ins = Move(type, target, TOp::Reg(temp));
        }
        break;
      }
      case TShape::Branch1:
      case TShape::Branch2:
        for (int i = 1; i < ins.nops; ++i) load(ins.ops[i]);
        break;
      case TShape::Call:
        for (uint32_t i = ir.ProtoOf(ins)->nres; i < ins.callCount; ++i) load(ir.callOps[ins.callFirst + i]);
        break;
      case TShape::Ret:
        if (ins.nops) load(ins.ops[0]);
        break;
      default: break;
    }
    out.push_back(ins);
  }
  ir.ins.swap(out);
}

void OutOfLine(TFuncIr& ir) {
  std::vector<TIns> cold;
  for (TIns& ins : ir.ins) {
    if (!IsNoreturnCall(ins)) continue;
    const uint32_t label = ir.NewLabel();
    ir.coldLabel[label] = 1;
    cold.push_back(LabelIns(label));
    cold.push_back(ins);
    TIns jump;
    jump.code = MIR_JMP;
    jump.nops = 1;
    jump.ops[0] = TOp::Label(label);
    ins = jump;
  }
  ir.ins.insert(ir.ins.end(), cold.begin(), cold.end());
}

// Is `label` placed among the labels that start at position `at`?
bool LabelRunHas(const TFuncIr& ir, size_t at, uint32_t label) {
  for (; at < ir.ins.size() && IsLabel(ir.ins[at]); ++at) {
    if (ir.ins[at].ops[0].label == label) return true;
  }
  return false;
}

void SimplifyJumps(TFuncIr& ir) {
  std::vector<int64_t> labelAt;
  std::vector<char> used;
  for (bool changed = true; changed;) {
    changed = false;
    Compact(ir);
    std::vector<TIns>& ins = ir.ins;
    // A jump to a label whose code is a jump goes straight on (a few steps,
    // so a cycle of jumps ends); labels nothing jumps to go.
    labelAt.assign(ir.labelCount, -1);
    for (size_t i = 0; i < ins.size(); ++i) {
      if (IsLabel(ins[i])) labelAt[ins[i].ops[0].label] = static_cast<int64_t>(i);
    }
    used.assign(ir.labelCount, 0);
    for (TIns& branch : ins) {
      if (!IsJump(branch) && !IsCondBranch(branch)) continue;
      uint32_t to = branch.ops[0].label;
      for (int step = 0; step < 4; ++step) {
        int64_t at = labelAt[to];
        while (at >= 0 && static_cast<size_t>(at) < ins.size() && IsLabel(ins[static_cast<size_t>(at)])) ++at;
        if (at < 0 || static_cast<size_t>(at) >= ins.size() || !IsJump(ins[static_cast<size_t>(at)])) break;
        to = ins[static_cast<size_t>(at)].ops[0].label;
      }
      // Threaded only where the chain ends in code, not in a cycle of jumps.
      int64_t end = labelAt[to];
      while (end >= 0 && static_cast<size_t>(end) < ins.size() && IsLabel(ins[static_cast<size_t>(end)])) ++end;
      if (to != branch.ops[0].label && !(end >= 0 && static_cast<size_t>(end) < ins.size() &&
                                         IsJump(ins[static_cast<size_t>(end)]))) {
        branch.ops[0].label = to;
        changed = true;
      }
      used[branch.ops[0].label] = 1;
    }
    for (TIns& label : ins) {
      if (IsLabel(label) && !used[label.ops[0].label]) {
        label.code = kNop;
        changed = true;
      }
    }
    Compact(ir);
    for (size_t i = 0; i < ins.size(); ++i) {
      if (EndsFlow(ins[i])) {
        // Nothing reaches what follows an unconditional transfer but a label.
        for (size_t j = i + 1; j < ins.size() && !IsLabel(ins[j]); ++j) {
          ins[j].code = kNop;
          changed = true;
        }
      }
      if (IsJump(ins[i]) && LabelRunHas(ir, i + 1, ins[i].ops[0].label)) {
        ins[i].code = kNop;
        changed = true;
      } else if (IsCondBranch(ins[i]) && i + 1 < ins.size() && IsJump(ins[i + 1]) &&
                 LabelRunHas(ir, i + 2, ins[i].ops[0].label)) {
        ins[i].flags ^= kNegate;
        ins[i].ops[0] = ins[i + 1].ops[0];
        ins[i + 1].code = kNop;
        changed = true;
      }
    }
  }
}

// A computation that may run once more at a loop's top without harm.
bool IsSimple(const TIns& ins) {
  if (ins.code == kNop) return false;
  const TCodeInfo& info = ins.Info();
  if (info.shape != TShape::Unary && info.shape != TShape::Binary) return false;
  if (!ins.ops[0].IsReg()) return false;
  if ((info.operation == TOperation::Div || info.operation == TOperation::Mod) && info.in == TClass::Int) return false;
  return true;
}

void RotateLoops(TFuncIr& ir) {
  constexpr size_t kMaxCopied = 4;
  std::vector<int64_t> labelAt;
  for (bool rotated = true; rotated;) {
    rotated = false;
    labelAt.assign(ir.labelCount, -1);
    for (size_t i = 0; i < ir.ins.size(); ++i) {
      if (IsLabel(ir.ins[i])) labelAt[ir.ins[i].ops[0].label] = static_cast<int64_t>(i);
    }
    for (size_t i = 0; i < ir.ins.size() && !rotated; ++i) {
      const TIns& jump = ir.ins[i];
      if (!IsJump(jump) || labelAt[jump.ops[0].label] < 0 || labelAt[jump.ops[0].label] >= static_cast<int64_t>(i)) {
        continue;
      }
      size_t at = static_cast<size_t>(labelAt[jump.ops[0].label]);
      while (at < i && IsLabel(ir.ins[at])) ++at;
      const size_t testStart = at;
      // The test may hold checks (branches to out-of-line failures): a copy
      // at the bottom runs them at the same point of every iteration.
      while (at < i && at - testStart < kMaxCopied &&
             (IsSimple(ir.ins[at]) || (IsCondBranch(ir.ins[at]) && ir.coldLabel[ir.ins[at].ops[0].label]))) {
        ++at;
      }
      if (at >= i || !IsCondBranch(ir.ins[at]) || !LabelRunHas(ir, i + 1, ir.ins[at].ops[0].label)) continue;
      const size_t test = at;
      // The body's label, right after the test.
      uint32_t body;
      std::vector<TIns> copy(ir.ins.begin() + testStart, ir.ins.begin() + test + 1);
      std::vector<TIns> out;
      out.reserve(ir.ins.size() + copy.size() + 1);
      out.insert(out.end(), ir.ins.begin(), ir.ins.begin() + test + 1);
      if (IsLabel(ir.ins[test + 1])) {
        body = ir.ins[test + 1].ops[0].label;
      } else {
        body = ir.NewLabel();
        out.push_back(LabelIns(body));
      }
      out.insert(out.end(), ir.ins.begin() + test + 1, ir.ins.begin() + i);
      copy.back().flags ^= kNegate;
      copy.back().ops[0] = TOp::Label(body);
      out.insert(out.end(), copy.begin(), copy.end());
      out.insert(out.end(), ir.ins.begin() + i + 1, ir.ins.end());
      ir.ins.swap(out);
      rotated = true;
    }
  }
}

// [SECTION] Loops
// What came before an instruction on some path from its loop's header: a
// side effect; a check or an exit left in place.
enum class TPathBefore : uint8_t { None = 0, SideEffect = 1, Unchecked = 2 };
CORV_FLAGS(TPathBefore)

class TLoopOptimizer {
 public:
  TLoopOptimizer(TFuncIr& ir, TCfg& cfg, TLoop& loop) : m_ir(ir), m_cfg(cfg), m_loop(loop) {}

  // Rewrites the loop; true when instructions were added (the graph changed).
  bool Run();

 private:
  bool FindPreheader();
  void CountDefinitions();
  bool Invariant(const TOp& op) const {
    if (op.kind == TOpKind::Reg) return !DefinedInLoop(op.reg);
    if (op.kind == TOpKind::Mem) return !DefinedInLoop(op.reg) && !DefinedInLoop(op.index);
    return op.kind != TOpKind::None && op.kind != TOpKind::Label;
  }
  // An integer constant or a register the loop does not change.
  bool InvariantValue(const TOp& op) const {
    return (op.kind == TOpKind::Int || op.kind == TOpKind::Reg) && Invariant(op);
  }
  bool DefinedInLoop(uint32_t reg) const { return reg && reg < m_defs.size() && m_defs[reg] > 0; }
  bool Frame(uint32_t reg) const { return reg < m_frame.size() && m_frame[reg]; }
  bool KnownPresent(uint32_t reg) const;
  bool DominatesExits(int block) const;
  void Rewrite(TIns& ins, int block, uint32_t at);
  bool Hoist(TIns& ins, int block, uint32_t at, TPathBefore before);
  void HoistInto(TIns& ins, int block, uint32_t at);
  void ReduceStrength();
  bool Apply();

  struct TAlias {
    uint32_t to = 0;
    int block = -1;
    uint32_t at = 0;
  };

  TFuncIr& m_ir;
  TCfg& m_cfg;
  TLoop& m_loop;
  int m_preheader = -1;          // the block that falls into the header
  uint32_t m_insertAt = 0;       // where the preheader code goes
  std::vector<uint16_t> m_defs;  // definitions in the loop, by register
  std::vector<uint32_t> m_defAt; // the (last) defining instruction
  std::vector<uint16_t> m_allDefs;   // definitions in the whole function
  std::vector<uint32_t> m_allDefAt;
  std::vector<TAlias> m_alias;
  std::vector<char> m_present;   // null-checked before the loop
  std::vector<char> m_frame;     // holds a frame address (alloca)
  std::vector<int> m_exits;      // blocks that leave the loop, not for a failure
  bool m_calls = false;
  unsigned m_storedTypes = 0;    // bit per memory class
  std::vector<TIns> m_pre;
  std::vector<std::vector<TIns>> m_after;  // by instruction
};

unsigned ClassBit(unsigned memType) {
  switch (memType) {
    case MIR_T_I8: return 1;
    case MIR_T_I32: return 2;
    case MIR_T_F: return 8;
    case MIR_T_D: return 16;
    default: return 4;  // I64, P
  }
}

bool TLoopOptimizer::FindPreheader() {
  std::vector<TBlock>& blocks = m_cfg.Blocks();
  const int header = m_loop.header;
  int outside = -1;
  for (int p : m_cfg.Preds(header)) {
    if (m_loop.in[p] || blocks[p].rpo < 0) continue;
    if (outside >= 0) return false;
    outside = p;
  }
  if (outside < 0 || outside != header - 1) return false;
  const TIns& last = m_ir.ins[blocks[outside].end - 1];
  if (IsJump(last)) return false;
  if (IsCondBranch(last) && m_cfg.BlockOf(last.ops[0].label) == header) return false;
  m_preheader = outside;
  m_insertAt = blocks[header].first;
  return true;
}

void TLoopOptimizer::CountDefinitions() {
  const size_t regs = m_ir.regType.size();
  m_defs.assign(regs, 0);
  m_defAt.assign(regs, 0);
  m_alias.assign(regs, TAlias());
  m_present.assign(regs, 0);
  m_frame.assign(regs, 0);
  m_allDefs.assign(regs, 0);
  m_allDefAt.assign(regs, 0);
  std::vector<TBlock>& blocks = m_cfg.Blocks();
  for (uint32_t i = 0; i < m_ir.ins.size(); ++i) {
    const TIns& ins = m_ir.ins[i];
    const uint32_t def = Def(m_ir, ins);
    if (def) {
      ++m_allDefs[def];
      m_allDefAt[def] = i;
    }
    // Frame addresses: alloca results and what is computed from them.
    if (def && ins.code == MIR_ALLOCA) m_frame[def] = 1;
    if (def && (ins.code == MIR_ADD || ins.code == MIR_MOV) &&
        ((ins.ops[1].IsReg() && m_frame[ins.ops[1].reg]) ||
         (ins.nops > 2 && ins.ops[2].IsReg() && m_frame[ins.ops[2].reg]))) {
      m_frame[def] = 1;
    }
  }
  for (int b : m_loop.blocks) {
    for (uint32_t i = blocks[b].first; i < blocks[b].end; ++i) {
      const TIns& ins = m_ir.ins[i];
      const uint32_t def = Def(m_ir, ins);
      if (def) {
        ++m_defs[def];
        m_defAt[def] = i;
      }
      if (HasSideEffect(ins) && ins.code == MIR_CALL) m_calls = true;
      if (ins.code != kNop && (ins.Info().shape == TShape::Unary || ins.Info().shape == TShape::Binary) &&
          ins.ops[0].IsMem()) {
        m_storedTypes |= ClassBit(ins.ops[0].memType);
      }
    }
    for (int s : blocks[b].succ) {
      if (s >= 0 && !m_loop.in[s] && !blocks[s].cold) m_exits.push_back(b);
    }
  }
}

// Is reg proved non-null at the preheader: by a check hoisted from this loop,
// or by a check of (or an access through) a register that nothing
// redefines, in a block that dominates the preheader?
bool TLoopOptimizer::KnownPresent(uint32_t reg) const {
  if (!reg) return false;
  if (reg < m_present.size() && m_present[reg]) return true;
  const uint32_t defs = reg < m_allDefs.size() ? m_allDefs[reg] : 0;
  if (defs > 1 || (defs == 1 && reg <= m_ir.func->nargs)) return false;
  std::vector<TBlock>& blocks = m_cfg.Blocks();
  for (int b = m_preheader;; b = blocks[b].idom) {
    for (uint32_t i = blocks[b].first; i < blocks[b].end; ++i) {
      TIns& ins = m_ir.ins[i];
      bool proves = IsCheck(m_ir, ins) && NullChecked(ins) == reg;
      ForEachInput(m_ir, ins, [&](TOp& op) { proves = proves || DereferencedBase(op) == reg; });
      if (proves) {
        if (defs == 0) return true;
        // The one definition must come first.
        const uint32_t at = m_allDefAt[reg];
        if (m_cfg.Dominates(m_cfg.BlockOfIns()[at], at, b, i)) return true;
      }
    }
    if (b == 0 || blocks[b].idom < 0 || blocks[b].idom == b) return false;
  }
}

// Does the block run in every iteration that goes on or leaves the loop
// normally?
bool TLoopOptimizer::DominatesExits(int block) const {
  for (int latch : m_loop.latches) {
    if (!m_cfg.Dominates(block, latch)) return false;
  }
  for (int exit : m_exits) {
    if (!m_cfg.Dominates(block, exit)) return false;
  }
  return true;
}

// Uses of registers whose hoisted copy dominates them read the copy.
void TLoopOptimizer::Rewrite(TIns& ins, int block, uint32_t at) {
  auto rewrite = [&](uint32_t& reg) {
    if (reg && reg < m_alias.size() && m_alias[reg].to && m_cfg.Dominates(m_alias[reg].block, m_alias[reg].at, block, at)) {
      reg = m_alias[reg].to;
    }
  };
  ForEachInput(m_ir, ins, [&](TOp& op) {
    if (op.kind == TOpKind::Reg) rewrite(op.reg);
    if (op.kind == TOpKind::Mem) {
      rewrite(op.reg);
      rewrite(op.index);
    }
  });
}

// op r, ...  ->  preheader: op r', ...;  loop: mov r, r'
void TLoopOptimizer::HoistInto(TIns& ins, int block, uint32_t at) {
  const uint32_t dst = ins.ops[0].reg;
  const MIR_type_t type = m_ir.TypeOf(dst);
  const uint32_t copy = m_ir.NewReg(type);
  TIns hoisted = ins;
  hoisted.ops[0] = TOp::Reg(copy);
  m_pre.push_back(hoisted);
  ins = Move(type, TOp::Reg(dst), TOp::Reg(copy));
  if (m_defs[dst] == 1) m_alias[dst] = {copy, block, at};
}

bool TLoopOptimizer::Hoist(TIns& ins, int block, uint32_t at, TPathBefore before) {
  const bool sideEffectBefore = HasFlag(before, TPathBefore::SideEffect);
  const bool uncheckedBefore = HasFlag(before, TPathBefore::Unchecked);
  if (ins.code == kNop) return false;
  const TCodeInfo& info = ins.Info();
  if (IsCondBranch(ins)) {
    // A check: a branch to an out-of-line failure.
    if (!m_ir.coldLabel[ins.ops[0].label] || sideEffectBefore || !DominatesExits(block)) return false;
    for (int i = 1; i < ins.nops; ++i) {
      if (!Invariant(ins.ops[i]) || ins.ops[i].IsMem()) return false;
    }
    m_pre.push_back(ins);
    if (const uint32_t reg = NullChecked(ins)) {
      if (reg >= m_present.size()) m_present.resize(reg + 1, 0);
      m_present[reg] = 1;
    }
    ins.code = kNop;
    return true;
  }
  if ((info.shape != TShape::Unary && info.shape != TShape::Binary) || !ins.ops[0].IsReg()) return false;
  for (int i = 1; i < ins.nops; ++i) {
    if (!Invariant(ins.ops[i])) return false;
  }
  if (info.operation == TOperation::Mov) {
    const TOp& mem = ins.ops[1];
    if (!mem.IsMem()) return false;  // a copy gains nothing
    const bool safe = KnownPresent(mem.reg) && (!mem.index || (!uncheckedBefore && DominatesExits(block)));
    // Immutable memory (an array's count) stays as it is across stores and calls.
    const bool changes = !mem.immutable && (m_calls || (m_storedTypes & ClassBit(mem.memType)));
    if (!safe || changes || Frame(mem.reg)) return false;
    HoistInto(ins, block, at);
    return true;
  }
  for (int i = 1; i < ins.nops; ++i) {
    if (ins.ops[i].IsMem()) return false;
  }
  if ((info.operation == TOperation::Div || info.operation == TOperation::Mod) && info.in == TClass::Int) {
    const int64_t divisor = info.narrow ? static_cast<int32_t>(ins.ops[2].i) : ins.ops[2].i;
    if (ins.ops[2].kind != TOpKind::Int || divisor == 0) return false;
  }
  HoistInto(ins, block, at);
  return true;
}

// v += c (c invariant) is an induction variable; t = v * k (k invariant)
// becomes t' with t' = v * k before the loop and t' += c * k after each v += c.
void TLoopOptimizer::ReduceStrength() {
  std::vector<TBlock>& blocks = m_cfg.Blocks();
  struct TReduced {
    uint32_t v;
    TOp k;
    uint16_t code;
    uint32_t reg;        // the reduced variable
    uint32_t after;      // the instruction its increment follows
    uint16_t bumpCode;   // ADD or ADDS
    TOp increment;
  };
  std::vector<TReduced> reduced;
  auto inductionStep = [&](uint32_t v, uint16_t& code, TOp& step) -> bool {
    if (!DefinedInLoop(v) || m_defs[v] != 1) return false;
    const TIns& def = m_ir.ins[m_defAt[v]];
    if (def.code != MIR_ADD && def.code != MIR_ADDS) return false;
    if (def.ops[1].IsReg(v) && InvariantValue(def.ops[2])) {
      step = def.ops[2];
    } else if (def.ops[2].IsReg(v) && InvariantValue(def.ops[1])) {
      step = def.ops[1];
    } else {
      return false;
    }
    code = def.code;
    return true;
  };
  auto sameOp = [](const TOp& a, const TOp& b) {
    return a.kind == b.kind && (a.kind == TOpKind::Reg ? a.reg == b.reg : a.i == b.i);
  };
  for (int b : m_loop.blocks) {
    for (uint32_t i = blocks[b].first; i < blocks[b].end; ++i) {
      TIns& ins = m_ir.ins[i];
      if ((ins.code != MIR_MUL && ins.code != MIR_MULS) || !ins.ops[0].IsReg()) continue;
      for (int side = 1; side <= 2; ++side) {
        const TOp& x = ins.ops[side];
        const TOp& k = ins.ops[3 - side];
        uint16_t ivCode = 0;
        TOp step;
        if (!x.IsReg() || !InvariantValue(k)) continue;
        if (!inductionStep(x.reg, ivCode, step)) continue;
        // A 64-bit product of a 32-bit (re-extended) variable is not linear.
        if (ins.code == MIR_MUL && ivCode == MIR_ADDS) continue;
        const uint16_t addCode = ins.code == MIR_MULS ? MIR_ADDS : MIR_ADD;
        uint32_t reg = 0;
        for (const TReduced& r : reduced) {
          if (r.v == x.reg && r.code == ins.code && sameOp(r.k, k)) reg = r.reg;
        }
        if (!reg) {
          reg = m_ir.NewReg(MIR_T_I64);
          TIns start = ins;
          start.ops[0] = TOp::Reg(reg);
          m_pre.push_back(start);
          TOp increment;
          if (step.kind == TOpKind::Int && step.i == 1) {
            increment = k;
          } else if (step.kind == TOpKind::Int && k.kind == TOpKind::Int) {
            increment = TOp::Int(static_cast<int64_t>(static_cast<uint64_t>(step.i) * static_cast<uint64_t>(k.i)));
          } else {
            const uint32_t s = m_ir.NewReg(MIR_T_I64);
            TIns product = ins;
            product.ops[0] = TOp::Reg(s);
            product.ops[1] = step;
            product.ops[2] = k;
            m_pre.push_back(product);
            increment = TOp::Reg(s);
          }
          m_after[m_defAt[x.reg]].push_back(BinaryIns(addCode, TOp::Reg(reg), TOp::Reg(reg), increment));
          reduced.push_back({x.reg, k, ins.code, reg, m_defAt[x.reg], addCode, increment});
        }
        const uint32_t t = ins.ops[0].reg;
        ins = Move(m_ir.TypeOf(t), ins.ops[0], TOp::Reg(reg));
        if (m_defs[t] == 1) m_alias[t] = {reg, b, i};
        break;
      }
    }
  }
  // Uses of the products read the reduced variables (the copies then die).
  auto rewriteLoop = [&] {
    for (int b : m_loop.blocks) {
      for (uint32_t i = blocks[b].first; i < blocks[b].end; ++i) Rewrite(m_ir.ins[i], b, i);
    }
  };
  rewriteLoop();
  // t = r + j (r reduced, j invariant) is reduced as well: t' = r' + j before
  // the loop, and t' grows beside r'.
  bool more = false;
  for (int b : m_loop.blocks) {
    for (uint32_t i = blocks[b].first; i < blocks[b].end; ++i) {
      TIns& ins = m_ir.ins[i];
      if ((ins.code != MIR_ADD && ins.code != MIR_ADDS) || !ins.ops[0].IsReg()) continue;
      for (int side = 1; side <= 2; ++side) {
        const TOp& x = ins.ops[side];
        const TOp& j = ins.ops[3 - side];
        if (!x.IsReg() || !InvariantValue(j)) continue;
        const TReduced* from = nullptr;
        for (const TReduced& r : reduced) {
          if (r.reg == x.reg) from = &r;
        }
        if (!from || (ins.code == MIR_ADD && from->bumpCode == MIR_ADDS)) continue;
        const TReduced source = *from;
        const uint32_t reg = m_ir.NewReg(MIR_T_I64);
        TIns start = ins;
        start.ops[0] = TOp::Reg(reg);
        m_pre.push_back(start);
        m_after[source.after].push_back(BinaryIns(ins.code, TOp::Reg(reg), TOp::Reg(reg), source.increment));
        reduced.push_back({0, TOp(), 0, reg, source.after, ins.code, source.increment});
        const uint32_t t = ins.ops[0].reg;
        ins = Move(m_ir.TypeOf(t), ins.ops[0], TOp::Reg(reg));
        if (m_defs[t] == 1) m_alias[t] = {reg, b, i};
        more = true;
        break;
      }
    }
  }
  if (more) rewriteLoop();
}

bool TLoopOptimizer::Apply() {
  bool added = !m_pre.empty();
  for (const std::vector<TIns>& after : m_after) added = added || !after.empty();
  if (!added) return false;
  std::vector<TIns> out;
  out.reserve(m_ir.ins.size() + m_pre.size() + 8);
  for (uint32_t i = 0; i < m_ir.ins.size(); ++i) {
    if (i == m_insertAt) out.insert(out.end(), m_pre.begin(), m_pre.end());
    if (m_ir.ins[i].code != kNop) out.push_back(m_ir.ins[i]);
    out.insert(out.end(), m_after[i].begin(), m_after[i].end());
  }
  m_ir.ins.swap(out);
  return true;
}

bool TLoopOptimizer::Run() {
  if (!FindPreheader()) return false;
  CountDefinitions();
  m_after.assign(m_ir.ins.size(), {});
  std::vector<TBlock>& blocks = m_cfg.Blocks();
  // Per block: did a side effect, or a check or exit left in place, come
  // before its end on some path from the header (back edges aside)?
  std::vector<signed char> sideEffect(blocks.size(), -1), unchecked(blocks.size(), -1);
  for (int b : m_loop.blocks) {
    bool se = false, uc = false;
    if (b != m_loop.header) {
      for (int p : m_cfg.Preds(b)) {
        if (!m_loop.in[p] || sideEffect[p] < 0) continue;
        se = se || sideEffect[p];
        uc = uc || unchecked[p];
      }
    }
    for (uint32_t i = blocks[b].first; i < blocks[b].end; ++i) {
      TIns& ins = m_ir.ins[i];
      Rewrite(ins, b, i);
      if (Hoist(ins, b, i, FlagIf(se, TPathBefore::SideEffect) | FlagIf(uc, TPathBefore::Unchecked))) continue;
      se = se || HasSideEffect(ins);
      uc = uc || IsCondBranch(ins);
    }
    sideEffect[b] = se;
    unchecked[b] = uc;
  }
  ReduceStrength();
  return Apply();
}

// Leaves `cfg` describing the function as it ends (`stale`: it does not
// yet); true when it changed the function.
bool OptimizeLoops(TFuncIr& ir, TCfg& cfg, bool stale) {
  std::vector<char> done;
  std::vector<TLoop> loops;
  bool changed = false;
  if (!stale) loops = FindLoops(cfg);
  for (int round = 0; round < 64; ++round) {
    if (stale) {
      cfg.Build(ir);
      loops = FindLoops(cfg);
      stale = false;
    }
    done.resize(ir.labelCount, 0);
    TLoop* next = nullptr;
    uint32_t label = 0;
    for (TLoop& loop : loops) {
      const TIns& first = ir.ins[cfg.Blocks()[loop.header].first];
      if (!IsLabel(first) || done[first.ops[0].label]) continue;
      next = &loop;
      label = first.ops[0].label;
      break;
    }
    if (!next) return changed;
    done[label] = 1;
    TLoopOptimizer optimizer(ir, cfg, *next);
    stale = optimizer.Run();
    changed = changed || stale;
  }
  if (stale) cfg.Build(ir);
  return changed;
}

// A float or double loaded for the next instruction's second operand alone
// is read from memory there: "dmov r, m; dmul d, a, r" is "dmul d, a, m".
void FoldLoads(TFuncIr& ir) {
  std::vector<uint32_t> uses(ir.regType.size(), 0);
  for (TIns& ins : ir.ins) {
    ForEachInput(ir, ins, [&](TOp& op) {
      if (op.kind == TOpKind::Reg) ++uses[op.reg];
    });
  }
  for (size_t i = 0; i + 1 < ir.ins.size(); ++i) {
    TIns& load = ir.ins[i];
    TIns& next = ir.ins[i + 1];
    if ((load.code != MIR_FMOV && load.code != MIR_DMOV) || !load.ops[0].IsReg() || !load.ops[1].IsMem()) continue;
    if (next.code == kNop || next.Info().shape != TShape::Binary || next.Info().in == TClass::Int) continue;
    const uint32_t r = load.ops[0].reg;
    if (uses[r] != 1) continue;
    const TOperation operation = next.Info().operation;
    const bool commutative = operation == TOperation::Add || operation == TOperation::Mul;
    if (commutative && next.ops[1].IsReg(r) && !next.ops[2].IsMem()) std::swap(next.ops[1], next.ops[2]);
    if (!next.ops[2].IsReg(r) || next.ops[1].IsReg(r)) continue;
    next.ops[2] = load.ops[1];
    load.code = kNop;
  }
  Compact(ir);
}

// An address computed into a register for one memory operand alone is
// computed by the operand: "mov t, a; add t, t, 24; add t, t, b; mov r,
// i32[t]" is "mov r, i32[b + a + 24]" (the array loops' element address),
// "mul t, i, 4; ..." gives the index i scaled by 4. Only a chain right
// before the one instruction that reads t, defining t and nothing else,
// with no other definition or read of t in the function, at most two
// registers (one of them scaled) and a displacement of 32 bits.
void FoldAddressChains(TFuncIr& ir) {
  const size_t regs = ir.regType.size();
  std::vector<uint32_t> reads(regs, 0), defs(regs, 0);
  for (TIns& ins : ir.ins) {
    if (ins.code == kNop) continue;
    if (const uint32_t def = Def(ir, ins)) ++defs[def];
    ForEachUsedReg(ir, ins, [&](uint32_t r) { ++reads[r]; });
  }
  struct TTerm {
    uint32_t reg;
    uint8_t scale;
  };
  for (size_t at = 1; at < ir.ins.size(); ++at) {
    TIns& user = ir.ins[at];
    if (user.code == kNop) continue;
    const TShape shape = user.Info().shape;
    if (shape != TShape::Unary && shape != TShape::Binary) continue;
    TOp* memory = nullptr;
    for (int k = 0; k < user.nops; ++k) {
      TOp& op = user.ops[k];
      if (op.IsMem() && op.reg && !op.index) memory = &op;
    }
    if (!memory) continue;
    const uint32_t t = memory->reg;
    if (t <= ir.func->nargs || (ir.TypeOf(t) != MIR_T_I64 && ir.TypeOf(t) != MIR_T_P)) continue;
    // Backwards over the chain that computes t.
    std::vector<TTerm> terms;
    int64_t disp = memory->i;
    uint32_t chainReads = 0;
    size_t first = at;
    bool complete = false;
    auto addTerm = [&](const TOp& op, uint8_t scale) {
      if (op.kind == TOpKind::Int) {
        int64_t scaled = 0;
        return !__builtin_mul_overflow(op.i, int64_t{scale}, &scaled) && !__builtin_add_overflow(disp, scaled, &disp);
      }
      if (!op.IsReg() || op.reg == t || !IsIntType(ir.TypeOf(op.reg))) return false;
      terms.push_back({op.reg, scale});
      return true;
    };
    while (first > 0 && !complete) {
      const TIns& step = ir.ins[first - 1];
      if (step.code == kNop || Def(ir, step) != t || !step.ops[0].IsReg(t)) break;
      bool ok = false;
      if (step.code == MIR_MOV) {
        ok = addTerm(step.ops[1], 1);
        complete = true;
      } else if (step.code == MIR_ADD && step.ops[1].IsReg(t) != step.ops[2].IsReg(t)) {
        ok = addTerm(step.ops[1].IsReg(t) ? step.ops[2] : step.ops[1], 1);
        ++chainReads;
      } else if (step.code == MIR_ADD && !step.ops[1].IsReg(t) && !step.ops[2].IsReg(t)) {
        ok = addTerm(step.ops[1], 1) && addTerm(step.ops[2], 1);
        complete = true;
      } else if (step.code == MIR_MUL && !step.ops[1].IsReg(t) && !step.ops[2].IsReg(t)) {
        const TOp& factor = step.ops[1].kind == TOpKind::Int ? step.ops[1] : step.ops[2];
        const TOp& value = step.ops[1].kind == TOpKind::Int ? step.ops[2] : step.ops[1];
        ok = factor.kind == TOpKind::Int && value.IsReg() &&
             (factor.i == 1 || factor.i == 2 || factor.i == 4 || factor.i == 8) &&
             addTerm(value, static_cast<uint8_t>(factor.i));
        complete = true;
      }
      if (!ok) {
        complete = false;
        break;
      }
      --first;
    }
    if (!complete || defs[t] != at - first || reads[t] != chainReads + 1) continue;
    if (disp != static_cast<int32_t>(disp) || terms.empty() || terms.size() > 2) continue;
    // The base unscaled; a scaled term is the index.
    if (terms.size() == 2 && terms[0].scale != 1) std::swap(terms[0], terms[1]);
    if (terms[0].scale != 1) continue;
    memory->reg = terms[0].reg;
    memory->index = terms.size() == 2 ? terms[1].reg : 0;
    memory->scale = terms.size() == 2 ? terms[1].scale : 0;
    memory->i = disp;
    for (size_t k = first; k < at; ++k) ir.ins[k].code = kNop;
  }
  Compact(ir);
}

// Drops computations whose result nothing reads: strong liveness, in which
// a computation reads its inputs only when its own result is live, so a
// variable that feeds nothing but its own next value (an induction variable
// every use of which was reduced to another) dies with its updates.
void RemoveDeadCode(TFuncIr& ir, TCfg& cfg) {
  std::vector<TBlock>& blocks = cfg.Blocks();
  const size_t words = (ir.regType.size() + 63) / 64;
  std::vector<std::vector<uint64_t>> liveIn(blocks.size(), std::vector<uint64_t>(words, 0));
  std::vector<uint64_t> live(words);
  auto has = [&](uint32_t r) { return (live[r >> 6] >> (r & 63)) & 1; };
  auto add = [&](uint32_t r) { live[r >> 6] |= uint64_t(1) << (r & 63); };
  auto drop = [&](uint32_t r) { live[r >> 6] &= ~(uint64_t(1) << (r & 63)); };
  auto pure = [&](const TIns& ins) {
    if (ins.code == kNop || HasSideEffect(ins)) return false;
    const TShape shape = ins.Info().shape;
    return (shape == TShape::Unary || shape == TShape::Binary) && ins.ops[0].IsReg();
  };
  auto reads = [&](TIns& ins) {
    ForEachInput(ir, ins, [&](TOp& op) {
      if (op.kind == TOpKind::Reg) add(op.reg);
      if (op.kind == TOpKind::Mem) {
        add(op.reg);
        add(op.index);
      }
    });
  };
  // Walks block b backwards from its live-out set; with `sweep`, deletes the
  // dead computations it meets.
  auto walk = [&](int b, bool sweep) {
    std::fill(live.begin(), live.end(), 0);
    for (int s : blocks[b].succ) {
      if (s < 0) continue;
      for (size_t w = 0; w < words; ++w) live[w] |= liveIn[s][w];
    }
    for (uint32_t i = blocks[b].end; i-- > blocks[b].first;) {
      TIns& ins = ir.ins[i];
      if (ins.code == kNop) continue;
      const uint32_t def = Def(ir, ins);
      if (pure(ins) && !has(def)) {
        if (sweep) ins.code = kNop;
        continue;
      }
      if (def) drop(def);
      reads(ins);
    }
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t k = cfg.Order().size(); k-- > 0;) {
      const int b = cfg.Order()[k];
      walk(b, false);
      if (live != liveIn[b]) {
        liveIn[b] = live;
        changed = true;
      }
    }
  }
  for (int b : cfg.Order()) walk(b, true);
  Compact(ir);
}

}  // namespace

// [SECTION] Entry
void OptimizeFunction(TFuncIr& ir) {
  SplitMemoryInputs(ir);
  OutOfLine(ir);
  SimplifyJumps(ir);
  RotateLoops(ir);
  SimplifyJumps(ir);
  TCfg cfg;
  cfg.Build(ir);
  const bool dropped = DropRepeatedChecks(ir, cfg);
  if (dropped) Compact(ir);
  // What the loops left in their preheaders; nothing new when they stayed.
  if (OptimizeLoops(ir, cfg, dropped)) DropRepeatedChecks(ir, cfg);
  Compact(ir);
}

void CleanUpFunction(TFuncIr& ir) {
  TCfg cfg;
  cfg.Build(ir);
  RemoveDeadCode(ir, cfg);
  FoldLoads(ir);
  SimplifyJumps(ir);
}

void FoldAddresses(TFuncIr& ir) { FoldAddressChains(ir); }

}  // namespace mir
