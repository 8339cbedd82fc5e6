// Checks that a loop's ranges prove: a loop, of any size and nesting, whose
// null and range checks can be shown to pass for every iteration by a few
// comparisons before it gets a second copy without those checks, and the
// comparisons (the guard) choose the copy. When they fail (an index may
// really leave its array, an induction variable could wrap, an array is
// null) the original loop runs, so a failure comes exactly where it came
// before, after the same side effects. Calls in the loop change nothing
// here: the arrays and indices are registers, and an array's count is
// immutable memory (MIR_new_immutable_mem_op).
//
// The loop, as RotateLoops leaves it: a range of instructions from its top
// label to its one latch (a branch back to the top), entered by falling
// into the top (a jump there from outside simply takes the original), no
// label inside reached from outside. Outermost loops are tried first; then
// the loops inside the copy for what their own ranges prove, and in the
// original, which runs when a guard fails, its innermost loops alone, all
// within a budget of instructions per function.
//
// A range check "jump to a failure unless (u64) x < count" is proved when
// the count is invariant in the loop (or read there from immutable memory
// of an invariant base, which the guard reads after testing the base for
// null) and x lies in a range [lo, hi] that the guard can compute, tested
// as lo >= 0 and hi < count. Ranges, all 32-bit values computed in 64 bits:
//
//   an invariant int, or an I32 register the loop does not write: itself
//     (an I64 one too, when the guard finds it within 32 bits);
//   the induction variable v of a loop M in the range, read before its step
//     "v += step" (a 32-bit add of an invariant step >= 1, in M's latch
//     block) while M's latch goes back as long as v < bound (or v <= bound):
//     [first, hi(bound) - 1] (or hi(bound)), tested so that hi + step stays
//     within 32 bits. v's first value is its value at the guard when M is
//     the versioned loop (tested against the highest), else the range of
//     the one write of v outside M, which dominates M's top, with a test
//     "v < bound" on the way into M;
//   a register written once in the loop, where that write dominates the
//     read: the range of what it writes (a move, a 32-bit add, subtraction,
//     or product by an invariant), each step tested to stay within 32 bits
//     (so an I64 register written so holds the same value whole);
//   w += sw once per iteration of the versioned loop, beside a v of step 1,
//     read before that write: [w, w + (last v - first v) * sw], sw >= 0.
//
// A null check of a register the loop does not write is proved by the
// guard's own test of it.
#include <algorithm>
#include <cassert>
#include <map>
#include <optional>
#include <tuple>

#include "nemra/mir/MirCfg.h"

namespace mir {

namespace {

constexpr int64_t kInt32Max = INT32_MAX;
constexpr int64_t kInt32Min = INT32_MIN;
// The instructions a function may reach by versioning: a multiple of its
// size before, and a little more for small ones.
constexpr size_t kGrowth = 4;
constexpr size_t kGrowthFloor = 256;
constexpr int kMaxRounds = 64;
constexpr int kMaxDepth = 24;  // of a range's chain of writes

// A range of values as the guard holds them: 64-bit operands.
struct TSpan {
  TOp lo, hi;
};

// A condition "a op b" as the branch sees it, with its 32-bit flag.
struct TCond {
  TOperation op = TOperation::None;
  TOp a, b;
  bool narrow = false;
};

TOperation Inverse(TOperation op) {
  switch (op) {
    case TOperation::Lt: return TOperation::Ge;
    case TOperation::Le: return TOperation::Gt;
    case TOperation::Gt: return TOperation::Le;
    case TOperation::Ge: return TOperation::Lt;
    case TOperation::Eq: return TOperation::Ne;
    case TOperation::Ne: return TOperation::Eq;
    default: return TOperation::None;
  }
}

TOperation Mirror(TOperation op) {
  switch (op) {
    case TOperation::Lt: return TOperation::Gt;
    case TOperation::Le: return TOperation::Ge;
    case TOperation::Gt: return TOperation::Lt;
    case TOperation::Ge: return TOperation::Le;
    default: return op;
  }
}

bool SameOp(const TOp& a, const TOp& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == TOpKind::Reg) return a.reg == b.reg;
  if (a.kind == TOpKind::Int) return a.i == b.i;
  return false;
}

// The condition under which a signed integer branch goes to its label
// (taken) or falls through; op None for other branches.
TCond ConditionOf(const TIns& ins, bool taken) {
  TCond cond;
  const TCodeInfo& info = ins.Info();
  if (info.shape != TShape::Branch2 || info.in != TClass::Int || info.operation == TOperation::Ult) return cond;
  TOperation op = info.operation;
  if (((ins.flags & kNegate) != 0) == taken) op = Inverse(op);
  cond.op = op;
  cond.a = ins.ops[1];
  cond.b = ins.ops[2];
  cond.narrow = info.narrow;
  return cond;
}

// The same condition with `reg` on the left (op None when it is on neither side).
TCond WithLeft(TCond cond, uint32_t reg) {
  if (cond.a.IsReg(reg)) return cond;
  if (cond.b.IsReg(reg)) {
    std::swap(cond.a, cond.b);
    cond.op = Mirror(cond.op);
    return cond;
  }
  cond.op = TOperation::None;
  return cond;
}

// What a proof worked out, by register or instruction: few entries, looked
// up in order, and cut back to where they stood when a proof fails.
template <class V>
class TMemo {
 public:
  const V* Find(uint32_t key) const {
    for (const auto& [k, v] : m_entries) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  void Put(uint32_t key, const V& value) {
    for (auto& [k, v] : m_entries) {
      if (k == key) {
        v = value;
        return;
      }
    }
    m_entries.emplace_back(key, value);
  }
  size_t Size() const { return m_entries.size(); }
  void CutTo(size_t size) { m_entries.resize(size); }
  void Clear() { m_entries.clear(); }

 private:
  std::vector<std::pair<uint32_t, V>> m_entries;
};

// A loop of the range being versioned, with its induction variable.
struct TInner {
  int header = -1;
  uint32_t top = 0, latch = 0;  // [top, latch]: its instructions
  bool hasVariable = false;
  uint32_t v = 0;               // v < bound (v <= bound when inclusive)
  TOp bound, step;
  bool inclusive = false;
  uint32_t stepAt = 0;          // "v += step"
};

class TVersioner {
 public:
  explicit TVersioner(TFuncIr& ir) : m_ir(ir), m_limit(std::max(ir.ins.size() * kGrowth, ir.ins.size() + kGrowthFloor)) {}
  // Versions one loop; true when the instructions changed.
  bool Next();

 private:
  bool TryLoop(const TLoop& loop);
  bool Contiguous(const TLoop& loop, uint32_t& top, uint32_t& latch) const;
  void DescribeInner(const TLoop& loop, TInner& inner) const;
  bool EntersTested(const TInner& inner) const;
  // Proofs: each adds its tests to the guard, or leaves it as it was.
  bool ProveRange(uint32_t at);
  bool ProveNull(uint32_t at);
  std::optional<TSpan> Range(const TOp& op, uint32_t at, int depth);
  std::optional<TSpan> RangeOfVariable(uint32_t r, const TInner& inner, int depth);
  std::optional<TSpan> RangeOfWrite(uint32_t d, int depth);
  std::optional<TSpan> RangeOfSecondary(uint32_t w, uint32_t at);
  std::optional<TOp> Count(uint32_t reg, uint32_t at, int depth = 0);
  std::optional<TOp> Leaf(const TOp& op);
  std::vector<uint32_t> OwnRegisters(std::vector<TIns>& entry);
  void Emit(const std::vector<char>& proved);

  // The guard's instructions.
  TOp NewReg() { return TOp::Reg(m_ir.NewReg(MIR_T_I64)); }
  void Add(MIR_insn_code_t code, std::initializer_list<TOp> ops, uint8_t flags = 0) {
    TIns ins;
    ins.code = static_cast<uint16_t>(code);
    ins.flags = flags;
    for (const TOp& op : ops) ins.ops[ins.nops++] = op;
    m_guard.push_back(ins);
  }
  // a + b, a - b or a * b (64 bits), folded when both are constants.
  TOp Binary(MIR_insn_code_t code, const TOp& a, const TOp& b) {
    if (a.kind == TOpKind::Int && b.kind == TOpKind::Int) {
      const int64_t x = a.i, y = b.i;
      return TOp::Int(code == MIR_ADD ? x + y : code == MIR_SUB ? x - y : x * y);
    }
    const TOp r = NewReg();
    Add(code, {r, a, b});
    return r;
  }
  // To the original loop when "a op b" holds (signed, or unsigned below
  // with kNegate: unless a < b). Between constants the test is decided
  // now: one that always holds fails the proof that asked for it.
  void SlowIf(MIR_insn_code_t branch, const TOp& a, const TOp& b, uint8_t flags = 0) {
    if (a.kind == TOpKind::Int && b.kind == TOpKind::Int) {
      bool holds = false;
      switch (branch) {
        case MIR_BLT: holds = a.i < b.i; break;
        case MIR_BGT: holds = a.i > b.i; break;
        case MIR_BEQ: holds = a.i == b.i; break;
        case MIR_UBLT: holds = static_cast<uint64_t>(a.i) < static_cast<uint64_t>(b.i); break;
        default: assert(false);
      }
      if (holds != ((flags & kNegate) != 0)) m_alwaysSlow = true;
      return;
    }
    Add(branch, {TOp::Label(m_slowLabel), a, b}, flags);
  }
  // The 64-bit value of a 32-bit register as the guard finds it (for a
  // register the range does not write, its value throughout). An I64
  // register is taken whole, tested to lie within 32 bits: its low half,
  // which a 32-bit operation reads, is then the same value.
  TOp AtGuard(uint32_t reg) {
    if (const TOp* found = m_leaves.Find(reg)) return *found;
    TOp wide = TOp::Reg(reg);
    if (m_ir.TypeOf(reg) == MIR_T_I64) {
      SlowIf(MIR_BGT, wide, TOp::Int(kInt32Max));
      SlowIf(MIR_BLT, wide, TOp::Int(kInt32Min));
    } else {
      wide = NewReg();
      Add(MIR_EXT32, {wide, TOp::Reg(reg)});
    }
    m_leaves.Put(reg, wide);
    return wide;
  }
  // An I32 register, or an I64 one that holds a 32-bit value (the 32-bit
  // operations' results, sign-extended, or what the guard tests).
  bool IntReg(uint32_t reg) const { return m_ir.TypeOf(reg) == MIR_T_I32 || m_ir.TypeOf(reg) == MIR_T_I64; }

  bool InRegion(uint32_t i) const { return i >= m_top && i <= m_latch; }
  bool Invariant(const TOp& op) const {
    return op.kind == TOpKind::Int || (op.IsReg() && m_defs[op.reg] == 0);
  }
  bool DominatesIns(uint32_t a, uint32_t b) const {
    const std::vector<int>& blockOf = m_cfg.BlockOfIns();
    return m_cfg.Dominates(blockOf[a], a, blockOf[b], b);
  }
  // Do [a, b) hold no label and no branch?
  bool Straight(uint32_t a, uint32_t b) const {
    for (uint32_t i = a; i < b; ++i) {
      const TIns& ins = m_ir.ins[i];
      if (IsLabel(ins) || IsJump(ins) || IsCondBranch(ins) || ins.code == MIR_RET) return false;
    }
    return true;
  }
  // Is `ins` "r += step" (a 32-bit add) with a step the region does not write?
  bool IsStep(const TIns& ins, uint32_t r, TOp& step) const {
    if (ins.code != MIR_ADDS || !ins.ops[0].IsReg(r)) return false;
    for (int side = 1; side <= 2; ++side) {
      if (ins.ops[side].IsReg(r) && Invariant(ins.ops[3 - side])) {
        step = ins.ops[3 - side];
        return true;
      }
    }
    return false;
  }
  uint32_t DefsWithin(uint32_t reg, uint32_t a, uint32_t b) const {
    uint32_t n = 0;
    for (uint32_t i = a; i <= b; ++i) n += Def(m_ir, m_ir.ins[i]) == reg ? 1 : 0;
    return n;
  }

  TFuncIr& m_ir;
  size_t m_limit;
  TCfg m_cfg;
  std::vector<char> m_done;  // loops already looked at, by top label
  std::vector<char> m_slow;  // labels of an original that a guard chose against
  // The loop being versioned.
  uint32_t m_top = 0, m_latch = 0;
  uint32_t m_slowLabel = 0;
  std::vector<TInner> m_inner;   // the loops of the range, the versioned one first
  std::vector<uint32_t> m_defs;  // writes of each register in the range
  std::vector<uint32_t> m_defAt;
  std::vector<TIns> m_guard;
  TMemo<TOp> m_leaves;                     // 32-bit registers, extended
  TMemo<TOp> m_counts;                     // count registers, as the guard reads them
  TMemo<char> m_tested;                    // registers tested for null
  TMemo<std::optional<TSpan>> m_ranges;    // by write
  TMemo<std::optional<TSpan>> m_variables; // loop variables, by register
  std::vector<std::tuple<TOp, TOp, TOp>> m_provedBelow;  // (lo, hi, count) the guard tests
  bool m_alwaysSlow = false;
  std::vector<TLoop> m_loops;
  std::vector<uint32_t> m_branchFirst, m_branchLast;  // by label, UINT32_MAX none
};

bool TVersioner::Next() {
  m_cfg.Build(m_ir);
  m_loops = FindLoops(m_cfg);
  // Where the branches to each label lie: the first and the last.
  m_branchFirst.assign(m_ir.labelCount, UINT32_MAX);
  m_branchLast.assign(m_ir.labelCount, UINT32_MAX);
  for (uint32_t i = 0; i < m_ir.ins.size(); ++i) {
    const TIns& ins = m_ir.ins[i];
    if (!IsJump(ins) && !IsCondBranch(ins)) continue;
    const uint32_t label = ins.ops[0].label;
    if (m_branchFirst[label] == UINT32_MAX) m_branchFirst[label] = i;
    m_branchLast[label] = i;
  }
  m_done.resize(m_ir.labelCount, 0);
  m_slow.resize(m_ir.labelCount, 0);
  // Outermost (most blocks) first.
  for (size_t k = m_loops.size(); k-- > 0;) {
    const TLoop& loop = m_loops[k];
    const TIns& first = m_ir.ins[m_cfg.Blocks()[loop.header].first];
    if (!IsLabel(first) || m_done[first.ops[0].label]) continue;
    m_done[first.ops[0].label] = 1;
    if (m_slow[first.ops[0].label]) {
      bool outer = false;
      for (const TLoop& other : m_loops) outer = outer || (other.header != loop.header && loop.in[other.header]);
      if (outer) continue;
    }
    if (TryLoop(loop)) return true;
  }
  return false;
}

// The loop's instructions as one range [top, latch], its one latch last.
bool TVersioner::Contiguous(const TLoop& loop, uint32_t& top, uint32_t& latch) const {
  const std::vector<TBlock>& blocks = const_cast<TCfg&>(m_cfg).Blocks();
  if (loop.latches.size() != 1) return false;
  top = blocks[loop.header].first;
  latch = blocks[loop.latches[0]].end - 1;
  if (!IsLabel(m_ir.ins[top]) || latch <= top) return false;
  const TIns& back = m_ir.ins[latch];
  if (!IsCondBranch(back) || m_cfg.BlockOf(back.ops[0].label) != loop.header) return false;
  for (int b : loop.blocks) {
    if (blocks[b].first < top || blocks[b].end - 1 > latch) return false;
  }
  return true;
}

void TVersioner::DescribeInner(const TLoop& loop, TInner& inner) const {
  inner.header = loop.header;
  const TIns& back = m_ir.ins[inner.latch];
  TCond stay = ConditionOf(back, true);
  if (stay.op == TOperation::None || !stay.narrow) return;
  // The variable: written in the loop once, by its step, in the latch's block.
  for (int side = 0; side < 2; ++side) {
    const TOp& candidate = side == 0 ? stay.a : stay.b;
    if (!candidate.IsReg() || m_ir.TypeOf(candidate.reg) != MIR_T_I32) continue;
    const uint32_t v = candidate.reg;
    if (DefsWithin(v, inner.top, inner.latch) != 1) continue;
    const TCond cond = WithLeft(stay, v);
    if (cond.op != TOperation::Lt && cond.op != TOperation::Le) continue;
    if (!cond.b.IsReg() && cond.b.kind != TOpKind::Int) continue;
    if (cond.b.IsReg() && DefsWithin(cond.b.reg, inner.top, inner.latch) != 0) continue;
    uint32_t at = inner.latch;
    while (at > inner.top && Def(m_ir, m_ir.ins[at]) != v) --at;
    TOp step;
    if (!IsStep(m_ir.ins[at], v, step) || !Straight(at, inner.latch)) continue;
    if (step.IsReg() && m_ir.TypeOf(step.reg) != MIR_T_I32) continue;
    if (step.kind == TOpKind::Int && (step.i < 1 || step.i > kInt32Max)) continue;
    inner.hasVariable = true;
    inner.v = v;
    inner.bound = cond.b;
    inner.step = step;
    inner.inclusive = cond.op == TOperation::Le;
    inner.stepAt = at;
    return;
  }
}

// Does control reach the loop's top only by falling through a test that
// leaves unless v < bound (as the latch tests it), past straight code that
// writes neither, or from its latch?
bool TVersioner::EntersTested(const TInner& inner) const {
  for (int p : const_cast<TCfg&>(m_cfg).Preds(inner.header)) {
    const TBlock& block = const_cast<TCfg&>(m_cfg).Blocks()[p];
    if (block.end - 1 != inner.latch && block.end != inner.top) return false;
  }
  const TCond stay = WithLeft(ConditionOf(m_ir.ins[inner.latch], true), inner.v);
  for (uint32_t i = inner.top; i-- > 0;) {
    const TIns& ins = m_ir.ins[i];
    if (IsLabel(ins) || IsJump(ins) || ins.code == MIR_RET) return false;
    if (IsCheck(m_ir, ins)) continue;
    if (IsCondBranch(ins)) {
      const TCond on = WithLeft(ConditionOf(ins, false), inner.v);
      return on.op == stay.op && on.narrow && SameOp(on.b, stay.b);
    }
    const uint32_t def = Def(m_ir, ins);
    if (def && (def == inner.v || (stay.b.IsReg(def)))) return false;
  }
  return false;
}

std::optional<TOp> TVersioner::Leaf(const TOp& op) {
  if (op.kind == TOpKind::Int) {
    if (op.i < kInt32Min || op.i > kInt32Max) return std::nullopt;
    return TOp::Int(op.i);
  }
  if (!op.IsReg() || m_defs[op.reg] != 0 || !IntReg(op.reg)) return std::nullopt;
  return AtGuard(op.reg);
}

std::optional<TSpan> TVersioner::Range(const TOp& op, uint32_t at, int depth) {
  if (depth > kMaxDepth) return std::nullopt;
  if (Invariant(op)) {
    const std::optional<TOp> leaf = Leaf(op);
    if (!leaf) return std::nullopt;
    return TSpan{*leaf, *leaf};
  }
  if (!op.IsReg() || !IntReg(op.reg)) return std::nullopt;
  const uint32_t r = op.reg;
  // The variable of a loop that holds `at`, read before its step.
  const std::vector<int>& blockOf = m_cfg.BlockOfIns();
  for (const TInner& inner : m_inner) {
    if (!inner.hasVariable || inner.v != r || at < inner.top || at > inner.latch) continue;
    if (blockOf[at] == blockOf[inner.stepAt] && at > inner.stepAt) return std::nullopt;
    return RangeOfVariable(r, inner, depth);
  }
  if (m_defs[r] == 1 && DominatesIns(m_defAt[r], at)) {
    const uint32_t d = m_defAt[r];
    if (const auto* found = m_ranges.Find(d)) return *found;
    const std::optional<TSpan> span = RangeOfWrite(d, depth + 1);
    m_ranges.Put(d, span);
    return span;
  }
  return RangeOfSecondary(r, at);
}

std::optional<TSpan> TVersioner::RangeOfVariable(uint32_t r, const TInner& inner, int depth) {
  if (const auto* found = m_variables.Find(r)) return *found;
  m_variables.Put(r, std::nullopt);  // while it is worked out
  const bool versioned = &inner == &m_inner.front();
  std::optional<TSpan> first;
  if (versioned) {
    // Its value at the guard, which the guard tests against the highest.
    const TOp now = AtGuard(r);
    first = TSpan{now, now};
  } else {
    // Written in the range twice: by its step, and once outside its loop,
    // before the loop's top.
    if (m_defs[r] != 2 || !EntersTested(inner)) return std::nullopt;
    uint32_t d = UINT32_MAX;
    for (uint32_t i = m_top; i <= m_latch; ++i) {
      if (i != inner.stepAt && Def(m_ir, m_ir.ins[i]) == r) d = i;
    }
    if (d == UINT32_MAX || (d >= inner.top && d <= inner.latch) || !DominatesIns(d, inner.top)) return std::nullopt;
    first = RangeOfWrite(d, depth + 1);
  }
  if (!first) return std::nullopt;
  const std::optional<TSpan> bound = Range(inner.bound, inner.latch, depth + 1);
  if (!bound) return std::nullopt;
  const std::optional<TOp> step = Leaf(inner.step);
  if (!step) return std::nullopt;
  if (step->kind != TOpKind::Int) SlowIf(MIR_BLT, *step, TOp::Int(1));
  const TOp hi = inner.inclusive ? bound->hi : Binary(MIR_ADD, bound->hi, TOp::Int(-1));
  // Below the bound, the step never wraps the variable.
  SlowIf(MIR_BGT, Binary(MIR_ADD, hi, *step), TOp::Int(kInt32Max));
  if (versioned) SlowIf(MIR_BGT, first->lo, hi);
  const TSpan span{first->lo, hi};
  m_variables.Put(r, span);
  return span;
}

std::optional<TSpan> TVersioner::RangeOfWrite(uint32_t d, int depth) {
  const TIns& ins = m_ir.ins[d];
  auto within32 = [&](const TSpan& span) {
    SlowIf(MIR_BGT, span.hi, TOp::Int(kInt32Max));
    SlowIf(MIR_BLT, span.lo, TOp::Int(kInt32Min));
  };
  switch (ins.code) {
    case MIR_MOV:
      if (ins.ops[1].IsReg() && !IntReg(ins.ops[1].reg)) return std::nullopt;
      return Range(ins.ops[1], d, depth + 1);
    case MIR_ADDS:
    case MIR_SUBS: {
      const std::optional<TSpan> a = Range(ins.ops[1], d, depth + 1);
      if (!a) return std::nullopt;
      const std::optional<TSpan> b = Range(ins.ops[2], d, depth + 1);
      if (!b) return std::nullopt;
      TSpan span;
      if (ins.code == MIR_ADDS) {
        span = {Binary(MIR_ADD, a->lo, b->lo), Binary(MIR_ADD, a->hi, b->hi)};
      } else {
        span = {Binary(MIR_SUB, a->lo, b->hi), Binary(MIR_SUB, a->hi, b->lo)};
      }
      within32(span);
      return span;
    }
    case MIR_MULS: {
      // By an invariant factor: a constant, or a register tested >= 0.
      for (int side = 1; side <= 2; ++side) {
        const TOp& factor = ins.ops[side];
        if (!Invariant(factor)) continue;
        const std::optional<TOp> k = Leaf(factor);
        if (!k) return std::nullopt;
        const std::optional<TSpan> a = Range(ins.ops[3 - side], d, depth + 1);
        if (!a) return std::nullopt;
        within32(*a);  // the 64-bit products then stay exact
        if (k->kind != TOpKind::Int) SlowIf(MIR_BLT, *k, TOp::Int(0));
        const bool negative = k->kind == TOpKind::Int && k->i < 0;
        TSpan span{Binary(MIR_MUL, negative ? a->hi : a->lo, *k), Binary(MIR_MUL, negative ? a->lo : a->hi, *k)};
        within32(span);
        return span;
      }
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// w += sw once per iteration of the versioned loop, whose variable steps by
// 1, read before that write.
std::optional<TSpan> TVersioner::RangeOfSecondary(uint32_t w, uint32_t at) {
  const TInner& outer = m_inner.front();
  if (!outer.hasVariable || m_defs[w] != 1 || outer.step.kind != TOpKind::Int || outer.step.i != 1) {
    return std::nullopt;
  }
  const uint32_t d = m_defAt[w];
  TOp sw;
  const std::vector<int>& blockOf = m_cfg.BlockOfIns();
  if (blockOf[d] != blockOf[m_latch] || d <= at || !IsStep(m_ir.ins[d], w, sw) || !Straight(d, m_latch)) {
    return std::nullopt;
  }
  if (!IntReg(w)) return std::nullopt;
  const std::optional<TSpan> v = RangeOfVariable(outer.v, outer, 0);
  if (!v) return std::nullopt;
  // w's value at the guard is its first (it is written once, at the bottom).
  const TOp w0 = AtGuard(w);
  const std::optional<TOp> step = Leaf(sw);
  if (!step) return std::nullopt;
  if (step->kind != TOpKind::Int) {
    SlowIf(MIR_BLT, *step, TOp::Int(0));
  } else if (step->i < 0) {
    return std::nullopt;
  }
  const TOp span = Binary(MIR_SUB, v->hi, v->lo);
  const TOp hi = Binary(MIR_ADD, Binary(MIR_MUL, span, *step), w0);
  SlowIf(MIR_BGT, hi, TOp::Int(kInt32Max));
  return TSpan{w0, hi};
}

// A count register as the guard has it: invariant, or read in the range from
// immutable memory of an invariant base (or moved from such a register),
// once, before `at`.
std::optional<TOp> TVersioner::Count(uint32_t reg, uint32_t at, int depth) {
  if (m_defs[reg] == 0) return TOp::Reg(reg);
  if (depth > kMaxDepth || m_defs[reg] != 1 || !DominatesIns(m_defAt[reg], at)) return std::nullopt;
  const TIns& read = m_ir.ins[m_defAt[reg]];
  auto whole = [&](uint32_t r) { return m_ir.TypeOf(r) == MIR_T_I64 || m_ir.TypeOf(r) == MIR_T_P; };
  if (read.code == MIR_MOV && read.ops[1].IsReg() && whole(reg) && whole(read.ops[1].reg)) {
    return Count(read.ops[1].reg, m_defAt[reg], depth + 1);
  }
  if (read.code != MIR_MOV || !read.ops[1].IsMem() || !read.ops[1].immutable) return std::nullopt;
  // The guard reads the count whole: a register that holds it cut to 32
  // bits compares otherwise.
  if (read.ops[1].memType != MIR_T_I64 || !whole(reg)) return std::nullopt;
  const TOp& mem = read.ops[1];
  if (!mem.reg || mem.index || m_defs[mem.reg] != 0) return std::nullopt;
  if (const TOp* found = m_counts.Find(reg)) return *found;
  if (!m_tested.Find(mem.reg)) {
    SlowIf(MIR_BEQ, TOp::Reg(mem.reg), TOp::Int(0));
    m_tested.Put(mem.reg, 1);
  }
  const TOp count = NewReg();
  Add(MIR_MOV, {count, mem});
  m_counts.Put(reg, count);
  return count;
}

bool TVersioner::ProveRange(uint32_t at) {
  const TIns& check = m_ir.ins[at];
  if (!check.ops[2].IsReg() || !(check.ops[1].IsReg() || check.ops[1].kind == TOpKind::Int)) return false;
  const std::optional<TOp> count = Count(check.ops[2].reg, at);
  if (!count) return false;
  const std::optional<TSpan> span = Range(check.ops[1], at, 0);
  if (!span) return false;
  for (const auto& [lo, hi, of] : m_provedBelow) {
    if (SameOp(lo, span->lo) && SameOp(hi, span->hi) && SameOp(of, *count)) return true;
  }
  SlowIf(MIR_BLT, span->lo, TOp::Int(0));
  SlowIf(MIR_UBLT, span->hi, *count, kNegate);
  m_provedBelow.emplace_back(span->lo, span->hi, *count);
  return true;
}

bool TVersioner::ProveNull(uint32_t at) {
  const uint32_t r = NullChecked(m_ir.ins[at]);
  if (!r || m_defs[r] != 0) return false;
  if (!m_tested.Find(r)) {
    SlowIf(MIR_BEQ, TOp::Reg(r), TOp::Int(0));
    m_tested.Put(r, 1);
  }
  return true;
}

bool TVersioner::TryLoop(const TLoop& loop) {
  uint32_t top = 0, latch = 0;
  if (!Contiguous(loop, top, latch)) return false;
  if (m_ir.ins.size() + (latch - top + 1) > m_limit) return false;
  const std::vector<TIns>& ins = m_ir.ins;
  // A range check to prove, no frame allocated inside, and entered only at
  // its top.
  bool checked = false;
  for (uint32_t i = top; i <= latch; ++i) {
    if (ins[i].code == MIR_ALLOCA) return false;
    checked = checked || IsRangeCheck(m_ir, ins[i]);
    if (i > top && IsLabel(ins[i])) {
      const uint32_t label = ins[i].ops[0].label;
      if (m_branchFirst[label] < top || (m_branchLast[label] != UINT32_MAX && m_branchLast[label] > latch)) {
        return false;
      }
    }
  }
  if (!checked) return false;
  m_top = top;
  m_latch = latch;
  m_defs.assign(m_ir.regType.size(), 0);
  m_defAt.assign(m_ir.regType.size(), 0);
  for (uint32_t i = top; i <= latch; ++i) {
    if (const uint32_t d = Def(m_ir, ins[i])) {
      ++m_defs[d];
      m_defAt[d] = i;
    }
  }
  // The loops of the range, the versioned one first.
  m_inner.clear();
  TInner self;
  self.top = top;
  self.latch = latch;
  DescribeInner(loop, self);
  m_inner.push_back(self);
  for (const TLoop& other : m_loops) {
    if (other.header == loop.header) continue;
    TInner inner;
    if (!Contiguous(other, inner.top, inner.latch) || inner.top < top || inner.latch > latch) continue;
    DescribeInner(other, inner);
    if (inner.hasVariable) m_inner.push_back(inner);
  }
  // Innermost first, so a variable is looked up in its own loop.
  std::sort(m_inner.begin() + 1, m_inner.end(),
            [](const TInner& a, const TInner& b) { return a.latch - a.top < b.latch - b.top; });
  m_guard.clear();
  m_leaves.Clear();
  m_counts.Clear();
  m_tested.Clear();
  m_ranges.Clear();
  m_variables.Clear();
  m_provedBelow.clear();
  m_slowLabel = ins[top].ops[0].label;
  std::vector<char> proved(latch - top + 1, 0);
  bool any = false;  // a range check proved (null checks alone are not worth a copy)
  for (uint32_t i = top; i <= latch; ++i) {
    if (!IsCheck(m_ir, ins[i])) continue;
    // A proof that fails leaves the guard and its records as they were.
    const size_t guardSize = m_guard.size();
    const size_t leaves = m_leaves.Size(), counts = m_counts.Size(), tested = m_tested.Size();
    const size_t ranges = m_ranges.Size(), variables = m_variables.Size(), below = m_provedBelow.size();
    m_alwaysSlow = false;
    const bool ok = (IsRangeCheck(m_ir, ins[i]) ? ProveRange(i) : ProveNull(i)) && !m_alwaysSlow;
    if (ok) {
      proved[i - top] = 1;
      any = any || IsRangeCheck(m_ir, ins[i]);
    } else {
      m_guard.resize(guardSize);
      m_leaves.CutTo(leaves);
      m_counts.CutTo(counts);
      m_tested.CutTo(tested);
      m_ranges.CutTo(ranges);
      m_variables.CutTo(variables);
      m_provedBelow.resize(below);
    }
  }
  if (!any) return false;
  Emit(proved);
  return true;
}

// For each register the range reads or writes that no path reads after
// leaving it, a new register of its type for the copy (0 for the others);
// `entry` gets the moves that give the new registers the values they start
// with, where a path from the top reads one before writing it.
std::vector<uint32_t> TVersioner::OwnRegisters(std::vector<TIns>& entry) {
  const size_t regs = m_ir.regType.size();
  std::vector<int> number(regs, -1);
  std::vector<uint32_t> candidates;  // by candidate number
  auto note = [&](uint32_t r) {
    // (The guard's registers, made since the writes were counted, are none.)
    if (r && r < m_defs.size() && number[r] < 0) {
      number[r] = static_cast<int>(candidates.size());
      candidates.push_back(r);
    }
  };
  for (uint32_t i = m_top; i <= m_latch; ++i) {
    TIns& ins = m_ir.ins[i];
    note(Def(m_ir, ins));
    ForEachUsedReg(m_ir, ins, note);
  }
  std::vector<uint32_t> own(regs, 0);
  if (candidates.empty()) return own;
  // The candidates live into each block (backwards, to a fixpoint over
  // what each block reads before it writes and what it writes).
  const size_t words = (candidates.size() + 63) / 64;
  std::vector<TBlock>& blocks = m_cfg.Blocks();
  const size_t count = blocks.size();
  std::vector<uint64_t> reads(count * words, 0), writes(count * words, 0);
  for (size_t b = 0; b < count; ++b) {
    uint64_t* read = reads.data() + b * words;
    uint64_t* written = writes.data() + b * words;
    for (uint32_t i = blocks[b].first; i < blocks[b].end; ++i) {
      TIns& ins = m_ir.ins[i];
      ForEachUsedReg(m_ir, ins, [&](uint32_t r) {
        if (r >= regs || number[r] < 0) return;
        const int k = number[r];
        if (!((written[k >> 6] >> (k & 63)) & 1)) read[k >> 6] |= uint64_t(1) << (k & 63);
      });
      if (const uint32_t d = Def(m_ir, ins); d && d < regs && number[d] >= 0) {
        written[number[d] >> 6] |= uint64_t(1) << (number[d] & 63);
      }
    }
  }
  std::vector<uint64_t> liveIn(count * words, 0);
  std::vector<uint64_t> live(words);
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t b = count; b-- > 0;) {
      std::fill(live.begin(), live.end(), 0);
      for (int succ : blocks[b].succ) {
        if (succ < 0) continue;
        const uint64_t* in = liveIn.data() + static_cast<size_t>(succ) * words;
        for (size_t w = 0; w < words; ++w) live[w] |= in[w];
      }
      uint64_t* in = liveIn.data() + b * words;
      for (size_t w = 0; w < words; ++w) {
        const uint64_t value = reads[b * words + w] | (live[w] & ~writes[b * words + w]);
        if (value != in[w]) {
          in[w] = value;
          changed = true;
        }
      }
    }
  }
  // Live where a path leaves the range: kept.
  const int first = m_cfg.BlockOfIns()[m_top];
  const int last = m_cfg.BlockOfIns()[m_latch];
  std::vector<uint64_t> leaving(words, 0);
  for (int b = first; b <= last; ++b) {
    for (int succ : blocks[b].succ) {
      if (succ < 0 || (succ >= first && succ <= last)) continue;
      for (size_t w = 0; w < words; ++w) leaving[w] |= liveIn[static_cast<size_t>(succ) * words + w];
    }
  }
  for (size_t k = 0; k < candidates.size(); ++k) {
    if ((leaving[k >> 6] >> (k & 63)) & 1) continue;
    const uint32_t r = candidates[k];
    const MIR_type_t type = m_ir.TypeOf(r);
    own[r] = m_ir.NewReg(type);
    if ((liveIn[static_cast<size_t>(first) * words + (k >> 6)] >> (k & 63)) & 1) {
      TIns move;
      move.code = static_cast<uint16_t>(type == MIR_T_F ? MIR_FMOV : type == MIR_T_D ? MIR_DMOV : MIR_MOV);
      move.nops = 2;
      move.ops[0] = TOp::Reg(own[r]);
      move.ops[1] = TOp::Reg(r);
      entry.push_back(move);
    }
  }
  return own;
}

void TVersioner::Emit(const std::vector<char>& proved) {
  // The copy: labels of the range renamed, the proved checks left out, and a
  // jump to what follows the loop.
  std::vector<uint32_t> renamed(m_ir.labelCount, UINT32_MAX);
  for (uint32_t i = m_top; i <= m_latch; ++i) {
    if (IsLabel(m_ir.ins[i])) {
      const uint32_t from = m_ir.ins[i].ops[0].label;
      renamed[from] = m_ir.NewLabel();
      m_ir.coldLabel[renamed[from]] = m_ir.coldLabel[from];
    }
  }
  uint32_t exit;
  const bool exitPlaced = m_latch + 1 < m_ir.ins.size() && IsLabel(m_ir.ins[m_latch + 1]);
  if (exitPlaced) {
    exit = m_ir.ins[m_latch + 1].ops[0].label;
  } else {
    exit = m_ir.NewLabel();
  }
  // Registers that do not live on after the range get registers of their
  // own in the copy, so that each copy's values are allocated apart.
  std::vector<TIns> entry;
  const std::vector<uint32_t> own = OwnRegisters(entry);
  auto rename = [&](uint32_t& reg) {
    if (reg && reg < own.size() && own[reg]) reg = own[reg];
  };
  std::vector<TIns> copy = entry;
  for (uint32_t i = m_top; i <= m_latch; ++i) {
    if (proved[i - m_top]) continue;
    TIns ins = m_ir.ins[i];
    if (IsLabel(ins) || IsJump(ins) || IsCondBranch(ins)) {
      const uint32_t to = renamed[ins.ops[0].label];
      if (to != UINT32_MAX) ins.ops[0].label = to;
    }
    if (ins.code == MIR_CALL) {
      // The copy's call reads operands of its own.
      const uint32_t first = static_cast<uint32_t>(m_ir.callOps.size());
      for (uint32_t k = 0; k < ins.callCount; ++k) m_ir.callOps.push_back(m_ir.callOps[ins.callFirst + k]);
      ins.callFirst = first;
      if (m_ir.ProtoOf(ins)->nres) rename(m_ir.callOps[first].reg);
    }
    ForEachInput(m_ir, ins, [&](TOp& op) {
      if (op.kind == TOpKind::Reg) rename(op.reg);
      if (op.kind == TOpKind::Mem) {
        rename(op.reg);
        rename(op.index);
      }
    });
    const TShape shape = ins.Info().shape;
    if ((shape == TShape::Unary || shape == TShape::Binary || shape == TShape::Alloca) && ins.ops[0].IsReg()) {
      rename(ins.ops[0].reg);
    }
    copy.push_back(ins);
  }
  TIns jump;
  jump.code = MIR_JMP;
  jump.nops = 1;
  jump.ops[0] = TOp::Label(exit);
  copy.push_back(jump);
  m_done.resize(m_ir.labelCount, 0);
  m_done[renamed[m_ir.ins[m_top].ops[0].label]] = 1;
  m_slow.resize(m_ir.labelCount, 0);
  for (uint32_t i = m_top; i <= m_latch; ++i) {
    if (IsLabel(m_ir.ins[i])) m_slow[m_ir.ins[i].ops[0].label] = 1;
  }

  std::vector<TIns> out;
  out.reserve(m_ir.ins.size() + m_guard.size() + copy.size() + 1);
  out.insert(out.end(), m_ir.ins.begin(), m_ir.ins.begin() + m_top);
  out.insert(out.end(), m_guard.begin(), m_guard.end());
  out.insert(out.end(), copy.begin(), copy.end());
  out.insert(out.end(), m_ir.ins.begin() + m_top, m_ir.ins.begin() + m_latch + 1);
  if (!exitPlaced) {
    TIns label;
    label.code = MIR_LABEL;
    label.nops = 1;
    label.ops[0] = TOp::Label(exit);
    out.push_back(label);
  }
  out.insert(out.end(), m_ir.ins.begin() + m_latch + 1, m_ir.ins.end());
  m_ir.ins.swap(out);
}

}  // namespace

void VersionLoops(TFuncIr& ir) {
  TVersioner versioner(ir);
  for (int round = 0; round < kMaxRounds && versioner.Next(); ++round) {
  }
}

}  // namespace mir
