// Range checks that a loop's range proves: an innermost loop whose range
// checks can be shown to pass for every iteration by a few comparisons
// before it gets a second copy without those checks, and the comparisons
// choose the copy. When they fail (an index may really leave its array, an
// induction variable could wrap) the original loop runs, so a failure comes
// exactly where it came before, after the same side effects.
//
// The loop, as RotateLoops leaves it: entered by falling into its top label
// (a jump there from outside simply takes the original), no label inside
// reached from outside, no loop inside, and a latch at its bottom that
// jumps back while v < bound or v <= bound (32-bit, signed) for a register
// v written once in the loop, by v += step (a 32-bit add) in the block of
// the latch, bound and step invariant. Checks before that write of the form
// "jump to a failure unless (u64) x < len", len invariant, are proved when
// x is
//
//   v, or x = v + c (a 32-bit add of an invariant, just before the check),
//   or the 64-bit twin of v that MirWidths.cpp writes after v;
//   w or w's twin, w += sw once per iteration beside v, when step is 1.
//
// The test: step >= 1; bound + step within 32 bits (v never wraps); v's
// first value within the range; and for each check its lowest index >= 0,
// its highest within 32 bits and below len (unsigned); a twin's first value
// below len as it stands.
#include <algorithm>

#include "nemra/mir/MirIr.h"

namespace mir {

namespace {

constexpr size_t kMaxCopied = 64;
constexpr int64_t kInt32Max = INT32_MAX;

// A check of the loop and how its index follows v.
enum class TIndex : uint8_t { V, VPlus, VTwin, W, WTwin };
struct TCheck {
  uint32_t at;   // the check instruction
  TIndex kind;
  uint32_t x;    // the index register
  TOp len;
  TOp c;         // VPlus: the invariant added
  uint32_t w;    // W, WTwin: the secondary variable
  TOp sw;        // its step
};

class TVersioner {
 public:
  explicit TVersioner(TFuncIr& ir) : m_ir(ir) {}
  // Versions one loop; true when the instructions changed.
  bool Next();

 private:
  bool TryLoop(uint32_t s, uint32_t e);
  void Emit(uint32_t s, uint32_t e, uint32_t top, const std::vector<TCheck>& checks, uint32_t v, const TOp& bound,
            bool inclusive, const TOp& step);

  bool Invariant(const TOp& op) const {
    if (op.kind == TOpKind::Int) return true;
    return op.IsReg() && m_defsIn[op.reg] == 0;
  }
  // The single write of r in the region, or -1.
  int64_t OnlyDef(uint32_t r) const { return m_defsIn[r] == 1 ? static_cast<int64_t>(m_defAt[r]) : -1; }
  // Do [a, b) hold no label and no branch?
  bool Straight(uint32_t a, uint32_t b) const {
    for (uint32_t i = a; i < b; ++i) {
      const TIns& ins = m_ir.ins[i];
      if (IsLabel(ins) || IsJump(ins) || IsCondBranch(ins) || ins.code == MIR_RET) return false;
    }
    return true;
  }
  // Is `ins` "r += step" (a 32-bit add) with an invariant step?
  bool IsStep(const TIns& ins, uint32_t r, TOp& step) const {
    if (ins.code != MIR_ADDS || !ins.ops[0].IsReg(r)) return false;
    if (ins.ops[1].IsReg(r) && Invariant(ins.ops[2])) {
      step = ins.ops[2];
      return true;
    }
    if (ins.ops[2].IsReg(r) && Invariant(ins.ops[1])) {
      step = ins.ops[1];
      return true;
    }
    return false;
  }

  TFuncIr& m_ir;
  std::vector<uint32_t> m_defsIn;  // writes of each register inside the region
  std::vector<uint32_t> m_defAt;
  std::vector<int64_t> m_labelAt;
  std::vector<char> m_done;        // loops already looked at, by top label
};

bool TVersioner::Next() {
  m_labelAt.assign(m_ir.labelCount, -1);
  for (uint32_t i = 0; i < m_ir.ins.size(); ++i) {
    if (IsLabel(m_ir.ins[i])) m_labelAt[m_ir.ins[i].ops[0].label] = i;
  }
  m_done.resize(m_ir.labelCount, 0);
  for (uint32_t e = 0; e < m_ir.ins.size(); ++e) {
    const TIns& latch = m_ir.ins[e];
    if (!IsCondBranch(latch)) continue;
    const uint32_t top = latch.ops[0].label;
    const int64_t s = m_labelAt[top];
    if (s < 0 || s >= static_cast<int64_t>(e) || m_done[top]) continue;
    m_done[top] = 1;
    if (TryLoop(static_cast<uint32_t>(s), e)) return true;
  }
  return false;
}

bool TVersioner::TryLoop(uint32_t s, uint32_t e) {
  if (e - s > kMaxCopied) return false;
  const std::vector<TIns>& ins = m_ir.ins;
  // One entry, no loop inside.
  for (uint32_t i = 0; i < ins.size(); ++i) {
    const TIns& b = ins[i];
    if (!IsJump(b) && !IsCondBranch(b)) continue;
    const int64_t at = m_labelAt[b.ops[0].label];
    const bool inside = i >= s && i <= e;
    if (!inside && at > static_cast<int64_t>(s) && at <= static_cast<int64_t>(e)) return false;
    if (inside && i != e && at >= static_cast<int64_t>(s) && at <= static_cast<int64_t>(i)) return false;
  }
  m_defsIn.assign(m_ir.regType.size(), 0);
  m_defAt.assign(m_ir.regType.size(), 0);
  for (uint32_t i = s; i <= e; ++i) {
    if (const uint32_t d = Def(m_ir, ins[i])) {
      ++m_defsIn[d];
      m_defAt[d] = i;
    }
  }
  // The latch: back while v < bound or v <= bound.
  const TIns& latch = ins[e];
  const TCodeInfo& info = latch.Info();
  if (info.shape != TShape::Branch2 || info.in != TClass::Int || !info.narrow) return false;
  TOperation op = info.operation;
  if (latch.flags & kNegate) {
    switch (op) {
      case TOperation::Lt: op = TOperation::Ge; break;
      case TOperation::Le: op = TOperation::Gt; break;
      case TOperation::Gt: op = TOperation::Le; break;
      case TOperation::Ge: op = TOperation::Lt; break;
      default: return false;
    }
  }
  TOp a = latch.ops[1];
  TOp b = latch.ops[2];
  if (!(a.IsReg() && m_defsIn[a.reg]) && b.IsReg() && m_defsIn[b.reg]) {
    std::swap(a, b);
    op = op == TOperation::Lt ? TOperation::Gt : op == TOperation::Le ? TOperation::Ge
         : op == TOperation::Gt ? TOperation::Lt : op == TOperation::Ge ? TOperation::Le : op;
  }
  if ((op != TOperation::Lt && op != TOperation::Le) || !a.IsReg() || !Invariant(b)) return false;
  const uint32_t v = a.reg;
  if (m_ir.TypeOf(v) != MIR_T_I32) return false;
  const int64_t d = OnlyDef(v);
  TOp step;
  if (d < 0 || !IsStep(ins[static_cast<size_t>(d)], v, step) || !Straight(static_cast<uint32_t>(d), e)) return false;
  if (step.kind == TOpKind::Int && static_cast<int32_t>(step.i) < 1) return false;
  const bool unitStep = step.kind == TOpKind::Int && static_cast<int32_t>(step.i) == 1;

  // The checks before v's write.
  std::vector<TCheck> checks;
  for (uint32_t i = s; i < static_cast<uint32_t>(d); ++i) {
    const TIns& check = ins[i];
    if (check.code != MIR_UBLT || !(check.flags & kNegate) || !m_ir.coldLabel[check.ops[0].label]) continue;
    if (!check.ops[1].IsReg() || !Invariant(check.ops[2])) continue;
    TCheck found{i, TIndex::V, check.ops[1].reg, check.ops[2], TOp(), 0, TOp()};
    const uint32_t x = found.x;
    const int64_t xd = OnlyDef(x);
    bool ok = false;
    if (x == v) {
      ok = true;
    } else if (xd >= 0 && xd < static_cast<int64_t>(i) && Straight(static_cast<uint32_t>(xd) + 1, i)) {
      // x = v + c just before the check.
      const TIns& def = ins[static_cast<size_t>(xd)];
      if (def.code == MIR_ADDS && def.ops[0].IsReg(x)) {
        const TOp& p = def.ops[1];
        const TOp& q = def.ops[2];
        if (p.IsReg(v) && Invariant(q)) {
          found.kind = TIndex::VPlus;
          found.c = q;
          ok = true;
        } else if (q.IsReg(v) && Invariant(p)) {
          found.kind = TIndex::VPlus;
          found.c = p;
          ok = true;
        }
      }
    } else if (xd > static_cast<int64_t>(i) && ins[static_cast<size_t>(xd)].code == MIR_EXT32 &&
               ins[static_cast<size_t>(xd)].ops[0].IsReg(x) && ins[static_cast<size_t>(xd)].ops[1].IsReg()) {
      // A twin written after its variable's write, in the latch's block.
      const uint32_t of = ins[static_cast<size_t>(xd)].ops[1].reg;
      const int64_t ofd = OnlyDef(of);
      if (ofd >= 0 && ofd < xd && Straight(static_cast<uint32_t>(ofd), e)) {
        if (of == v) {
          found.kind = TIndex::VTwin;
          ok = true;
        } else if (unitStep && ofd > static_cast<int64_t>(i) && IsStep(ins[static_cast<size_t>(ofd)], of, found.sw)) {
          found.kind = TIndex::WTwin;
          found.w = of;
          ok = true;
        }
      }
    } else if (unitStep && xd > static_cast<int64_t>(i) && Straight(static_cast<uint32_t>(xd), e) &&
               IsStep(ins[static_cast<size_t>(xd)], x, found.sw)) {
      found.kind = TIndex::W;
      found.w = x;
      ok = true;
    }
    if (ok) checks.push_back(found);
  }
  if (checks.empty()) return false;
  Emit(s, e, latch.ops[0].label, checks, v, b, op == TOperation::Le, step);
  return true;
}

void TVersioner::Emit(uint32_t s, uint32_t e, uint32_t top, const std::vector<TCheck>& checks, uint32_t v,
                      const TOp& bound, bool inclusive, const TOp& step) {
  std::vector<TIns> guard;
  auto reg = [&] { return TOp::Reg(m_ir.NewReg(MIR_T_I64)); };
  auto ins2 = [&](MIR_insn_code_t code, const TOp& x, const TOp& y) {
    TIns i;
    i.code = static_cast<uint16_t>(code);
    i.nops = 2;
    i.ops[0] = x;
    i.ops[1] = y;
    guard.push_back(i);
  };
  auto ins3 = [&](MIR_insn_code_t code, const TOp& x, const TOp& y, const TOp& z, uint8_t flags = 0) {
    TIns i;
    i.code = static_cast<uint16_t>(code);
    i.nops = 3;
    i.flags = flags;
    i.ops[0] = x;
    i.ops[1] = y;
    i.ops[2] = z;
    guard.push_back(i);
  };
  // A 64-bit value of a 32-bit operand.
  auto wide = [&](const TOp& op) {
    if (op.kind == TOpKind::Int) return TOp::Int(static_cast<int32_t>(op.i));
    const TOp r = reg();
    ins2(MIR_EXT32, r, op);
    return r;
  };
  const TOp slow = TOp::Label(top);  // the original loop
  const TOp v0 = wide(TOp::Reg(v));
  const TOp stepW = wide(step);
  const TOp boundW = wide(bound);
  TOp last = boundW;
  if (!inclusive) {
    last = reg();
    ins3(MIR_ADD, last, boundW, TOp::Int(-1));
  }
  if (step.kind != TOpKind::Int) ins3(MIR_BLT, slow, stepW, TOp::Int(1));
  const TOp after = reg();
  ins3(MIR_ADD, after, boundW, stepW);
  ins3(MIR_BGT, slow, after, TOp::Int(kInt32Max));
  ins3(MIR_BGT, slow, v0, last);
  for (const TCheck& check : checks) {
    switch (check.kind) {
      case TIndex::VTwin:
        ins3(MIR_UBLT, slow, TOp::Reg(check.x), check.len, kNegate);
        [[fallthrough]];
      case TIndex::V:
        ins3(MIR_BLT, slow, v0, TOp::Int(0));
        ins3(MIR_UBLT, slow, last, check.len, kNegate);
        break;
      case TIndex::VPlus: {
        const TOp c = wide(check.c);
        const TOp low = reg();
        const TOp high = reg();
        ins3(MIR_ADD, low, v0, c);
        ins3(MIR_ADD, high, last, c);
        ins3(MIR_BLT, slow, low, TOp::Int(0));
        ins3(MIR_BGT, slow, high, TOp::Int(kInt32Max));
        ins3(MIR_UBLT, slow, high, check.len, kNegate);
        break;
      }
      case TIndex::WTwin:
        ins3(MIR_UBLT, slow, TOp::Reg(check.x), check.len, kNegate);
        [[fallthrough]];
      case TIndex::W: {
        const TOp w0 = wide(TOp::Reg(check.w));
        const TOp sw = wide(check.sw);
        const TOp span = reg();
        const TOp high = reg();
        ins3(MIR_BLT, slow, sw, TOp::Int(0));
        ins3(MIR_BLT, slow, w0, TOp::Int(0));
        ins3(MIR_SUB, span, last, v0);
        ins3(MIR_MUL, high, span, sw);
        ins3(MIR_ADD, high, high, w0);
        ins3(MIR_BGT, slow, high, TOp::Int(kInt32Max));
        ins3(MIR_UBLT, slow, high, check.len, kNegate);
        break;
      }
    }
  }
  // The copy: labels of the loop renamed, the proved checks left out, and a
  // jump to what follows the loop.
  std::vector<uint32_t> renamed(m_ir.labelCount, UINT32_MAX);
  for (uint32_t i = s; i <= e; ++i) {
    if (IsLabel(m_ir.ins[i])) renamed[m_ir.ins[i].ops[0].label] = m_ir.NewLabel();
  }
  uint32_t exit;
  bool exitPlaced = e + 1 < m_ir.ins.size() && IsLabel(m_ir.ins[e + 1]);
  if (exitPlaced) {
    exit = m_ir.ins[e + 1].ops[0].label;
  } else {
    exit = m_ir.NewLabel();
  }
  std::vector<char> dropped(e - s + 1, 0);
  for (const TCheck& check : checks) dropped[check.at - s] = 1;
  std::vector<TIns> copy;
  for (uint32_t i = s; i <= e; ++i) {
    if (dropped[i - s]) continue;
    TIns ins = m_ir.ins[i];
    if (IsLabel(ins) || IsJump(ins) || IsCondBranch(ins)) {
      const uint32_t to = renamed[ins.ops[0].label];
      if (to != UINT32_MAX) ins.ops[0].label = to;
    }
    copy.push_back(ins);
  }
  TIns jump;
  jump.code = MIR_JMP;
  jump.nops = 1;
  jump.ops[0] = TOp::Label(exit);
  copy.push_back(jump);

  std::vector<TIns> out;
  out.reserve(m_ir.ins.size() + guard.size() + copy.size() + 1);
  out.insert(out.end(), m_ir.ins.begin(), m_ir.ins.begin() + s);
  out.insert(out.end(), guard.begin(), guard.end());
  out.insert(out.end(), copy.begin(), copy.end());
  out.insert(out.end(), m_ir.ins.begin() + s, m_ir.ins.begin() + e + 1);
  if (!exitPlaced) {
    TIns label;
    label.code = MIR_LABEL;
    label.nops = 1;
    label.ops[0] = TOp::Label(exit);
    out.push_back(label);
  }
  out.insert(out.end(), m_ir.ins.begin() + e + 1, m_ir.ins.end());
  m_ir.ins.swap(out);
}

}  // namespace

void VersionLoops(TFuncIr& ir) {
  TVersioner versioner(ir);
  for (int round = 0; round < 16 && versioner.Next(); ++round) {
  }
}

}  // namespace mir
