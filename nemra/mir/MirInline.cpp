// Inlining inside a module, before the passes of each function: a direct
// call of a small function of the same module is replaced by a copy of the
// callee's body, its registers and labels renamed, the arguments moved into
// the copy's parameters and each return moved into the call's result and
// jumping past the copy. Two kinds of callee qualify:
//
// - a leaf: no call at all, no ALLOCA, at most kMaxLeaf instructions;
// - the caller itself, kSelfDepth levels deep: a function whose only calls
//   are calls of itself, with no way of failing of its own (no no-return
//   call, no division that could reach the division handler) and at most
//   kMaxSelf instructions; the deepest copies' own calls stay calls.
//
// Neither kind can fail inside the copy, so a failure's stack trace names
// the same function and return addresses as before: a leaf never shows in a
// trace, and a self-recursive function shows where it called out (with one
// frame for each kSelfDepth + 1 levels of its recursion). Copies come from the bodies
// as they were read, never from bodies that already hold copies.
#include <algorithm>
#include <unordered_map>

#include "nemra/mir/MirIr.h"

namespace mir {

namespace {

constexpr size_t kMaxLeaf = 24;
constexpr size_t kMaxSelf = 24;
// A caller grows by at most this many instructions.
constexpr size_t kMaxGrowth = 160;
// How many levels of its own recursion a self-recursive function holds.
constexpr int kSelfDepth = 2;

MIR_insn_code_t MoveFor(MIR_type_t type) {
  return type == MIR_T_F ? MIR_FMOV : type == MIR_T_D ? MIR_DMOV : MIR_MOV;
}

bool MayFail(const TIns& ins) {
  if (IsNoreturnCall(ins)) return true;
  const TCodeInfo& info = ins.Info();
  if (info.shape != TShape::Binary || info.in != TClass::Int) return false;
  if (info.operation != TOperation::Div && info.operation != TOperation::Mod) return false;
  const TOp& b = ins.ops[2];
  return b.kind != TOpKind::Int || (info.narrow ? static_cast<int32_t>(b.i) : b.i) == 0;
}

enum class TKind : uint8_t { None, Leaf, Self };

TKind KindOf(const TFuncIr& ir) {
  size_t size = 0;
  bool calls = false;
  for (const TIns& ins : ir.ins) {
    if (ins.code == kNop || ins.code == MIR_LABEL) continue;
    ++size;
    if (ins.code == MIR_ALLOCA || MayFail(ins)) return TKind::None;
    if (ins.code == MIR_CALL) {
      const TOp& callee = ins.ops[1];
      if (callee.kind != TOpKind::Ref || callee.ref != ir.item) return TKind::None;
      calls = true;
    }
  }
  if (!calls) return size <= kMaxLeaf ? TKind::Leaf : TKind::None;
  return size <= kMaxSelf ? TKind::Self : TKind::None;
}

TIns MoveIns(MIR_type_t type, const TOp& dst, const TOp& src) {
  TIns ins;
  ins.code = static_cast<uint16_t>(MoveFor(type));
  ins.nops = 2;
  ins.ops[0] = dst;
  ins.ops[1] = src;
  return ins;
}

class TInliner {
 public:
  TInliner(TFuncIr& caller, const TFuncIr& callee) : m_caller(caller), m_callee(callee) {}

  // Appends the copy for `call` to `out`.
  void Copy(const TIns& call, std::vector<TIns>& out);

 private:
  TOp Map(TOp op) const {
    if (op.kind == TOpKind::Reg) op.reg = m_regs[op.reg];
    if (op.kind == TOpKind::Mem) {
      if (op.reg) op.reg = m_regs[op.reg];
      if (op.index) op.index = m_regs[op.index];
    }
    if (op.kind == TOpKind::Label) op.label = m_labels[op.label];
    return op;
  }

  TFuncIr& m_caller;
  const TFuncIr& m_callee;
  std::vector<uint32_t> m_regs;
  std::vector<uint32_t> m_labels;
};

void TInliner::Copy(const TIns& call, std::vector<TIns>& out) {
  m_regs.assign(m_callee.regType.size(), 0);
  for (uint32_t r = 1; r < m_callee.regType.size(); ++r) m_regs[r] = m_caller.NewReg(m_callee.TypeOf(r));
  m_labels.resize(m_callee.labelCount);
  for (uint32_t l = 0; l < m_callee.labelCount; ++l) m_labels[l] = m_caller.NewLabel();
  const uint32_t after = m_caller.NewLabel();

  const MIR_proto_t proto = m_caller.ProtoOf(call);
  const bool hasResult = proto->nres != 0;
  // Copied before the first argument move: a later copied call may grow the
  // list they live in.
  std::vector<TOp> operands(m_caller.callOps.begin() + call.callFirst,
                            m_caller.callOps.begin() + call.callFirst + call.callCount);
  const TOp result = hasResult ? operands[0] : TOp();
  const TOp* args = operands.data() + proto->nres;
  // The arguments into the copy's parameters, as the callee's entry takes them.
  for (uint32_t i = 0; i < m_callee.func->nargs; ++i) {
    out.push_back(MoveIns(m_callee.TypeOf(i + 1), TOp::Reg(m_regs[i + 1]), args[i]));
  }
  for (const TIns& original : m_callee.ins) {
    if (original.code == kNop) continue;
    TIns ins = original;
    if (ins.code == MIR_RET) {
      if (hasResult && ins.nops) {
        // The value as the call gives it: narrowed to the result type first.
        const MIR_type_t type = proto->res_types[0];
        const MIR_type_t into = m_caller.TypeOf(result.reg);
        if ((type == MIR_T_I8 || type == MIR_T_I32) && into != type) {
          const TOp narrowed = TOp::Reg(m_caller.NewReg(type));
          out.push_back(MoveIns(type, narrowed, Map(ins.ops[0])));
          out.push_back(MoveIns(into, result, narrowed));
        } else {
          out.push_back(MoveIns(into, result, Map(ins.ops[0])));
        }
      }
      TIns jump;
      jump.code = MIR_JMP;
      jump.nops = 1;
      jump.ops[0] = TOp::Label(after);
      out.push_back(jump);
      continue;
    }
    if (ins.code == MIR_LABEL) {
      ins.ops[0] = TOp::Label(m_labels[ins.ops[0].label]);
      out.push_back(ins);
      continue;
    }
    if (ins.code == MIR_CALL) {
      ins.ops[1] = Map(ins.ops[1]);
      ins.callFirst = static_cast<uint32_t>(m_caller.callOps.size());
      for (uint32_t k = 0; k < original.callCount; ++k) {
        m_caller.callOps.push_back(Map(m_callee.callOps[original.callFirst + k]));
      }
      out.push_back(ins);
      continue;
    }
    for (int k = 0; k < ins.nops && k < 3; ++k) ins.ops[k] = Map(ins.ops[k]);
    out.push_back(ins);
  }
  TIns label;
  label.code = MIR_LABEL;
  label.nops = 1;
  label.ops[0] = TOp::Label(after);
  out.push_back(label);
}

}  // namespace

namespace {

// One round of copies into function f: every call of a qualifying callee.
void InlineInto(std::vector<TFuncIr>& irs, size_t f, const std::vector<TFuncIr>& originals,
                const std::vector<TKind>& kinds, const std::unordered_map<MIR_item_t, size_t>& byItem) {
  {
    TFuncIr& caller = irs[f];
    bool any = false;
    for (const TIns& ins : caller.ins) {
      if (ins.code != MIR_CALL || ins.ops[1].kind != TOpKind::Ref) continue;
      auto found = byItem.find(ins.ops[1].ref);
      if (found == byItem.end()) continue;
      const TKind kind = kinds[found->second];
      if (kind == TKind::Leaf || (kind == TKind::Self && found->second == f)) any = true;
    }
    if (!any) return;
    std::vector<TIns> out;
    out.reserve(caller.ins.size() + kMaxGrowth);
    const size_t limit = caller.ins.size() + kMaxGrowth;
    for (const TIns& ins : caller.ins) {
      size_t callee = SIZE_MAX;
      if (ins.code == MIR_CALL && ins.ops[1].kind == TOpKind::Ref) {
        auto found = byItem.find(ins.ops[1].ref);
        if (found != byItem.end()) {
          const TKind kind = kinds[found->second];
          if (kind == TKind::Leaf || (kind == TKind::Self && found->second == f)) callee = found->second;
        }
      }
      if (callee == SIZE_MAX || out.size() + originals[callee].ins.size() + 4 > limit) {
        out.push_back(ins);
        continue;
      }
      TInliner inliner(caller, originals[callee]);
      inliner.Copy(ins, out);
    }
    caller.ins.swap(out);
  }
}

}  // namespace

void InlineCalls(std::vector<TFuncIr>& irs) {
  std::unordered_map<MIR_item_t, size_t> byItem;
  for (size_t i = 0; i < irs.size(); ++i) byItem.emplace(irs[i].item, i);
  // The bodies as they were read, and which of them qualify.
  std::vector<TKind> kinds(irs.size());
  bool any = false;
  for (size_t i = 0; i < irs.size(); ++i) {
    kinds[i] = KindOf(irs[i]);
    any = any || kinds[i] != TKind::None;
  }
  if (!any) return;
  // Copies of the bodies that qualify, as they were read.
  std::vector<TFuncIr> originals(irs.size());
  for (size_t i = 0; i < irs.size(); ++i) {
    if (kinds[i] != TKind::None) originals[i] = irs[i];
  }
  for (size_t f = 0; f < irs.size(); ++f) {
    // A self-recursive function is copied into itself kSelfDepth levels deep.
    const int rounds = kinds[f] == TKind::Self ? kSelfDepth : 1;
    for (int round = 0; round < rounds; ++round) InlineInto(irs, f, originals, kinds, byItem);
  }
}

}  // namespace mir
