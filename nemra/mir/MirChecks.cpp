// Checks and counts that an earlier instruction already gave, on every path
// (a forward "available facts" analysis over the blocks, to a fixpoint):
//
//   r != 0       after a null check of r, or an access through r within the
//                first page (it would have faulted)
//   c = M        after c was read from immutable memory M (an array's count)
//   x < count    after a range check of x against the count of a base (or a
//                count register), as an unsigned comparison
//   c = [m]      after c was read from memory m, or stored to it; until a
//                store of m's type (the generator reads memory with the
//                type it wrote it with) or a call
//
// A fact dies where one of its registers is written. A null check whose
// register is known non-null, or a range check already passed by the same
// index against the same count, is deleted; a second read of memory that a
// register still holds becomes a move from it. Where both registers of a
// count are written once, the read's uses read the first (the read dies);
// a count read left in a loop is hoisted from there (OptimizeLoops).
// Nothing moves, so a failure comes from the same check as before, after
// the same stores.
#include <algorithm>
#include <map>
#include <tuple>

#include "nemra/mir/MirCfg.h"

namespace mir {

namespace {

enum class TFact : uint8_t { NonNull, Count, InRange, InRangeOf, Loaded };

// An immutable memory operand as a key: base, index, scale, displacement
// and type.
using TMemKey = std::tuple<uint32_t, uint32_t, uint8_t, int64_t, uint8_t>;

TMemKey KeyOf(const TOp& mem) { return {mem.reg, mem.index, mem.scale, mem.i, mem.memType}; }

// The memory types that the loads and stores of the generator keep apart.
unsigned ClassOf(unsigned memType) {
  switch (memType) {
    case MIR_T_I8: return 0;
    case MIR_T_I32: return 1;
    case MIR_T_F: return 3;
    case MIR_T_D: return 4;
    default: return 2;  // I64, P
  }
}
constexpr unsigned kClasses = 5;

// Does a register of this type hold exactly what a store of it to memory of
// that type leaves there?
bool StoresWhole(MIR_type_t reg, unsigned mem) {
  switch (mem) {
    case MIR_T_I64:
    case MIR_T_P: return reg == MIR_T_I64 || reg == MIR_T_P;
    case MIR_T_I32: return reg == MIR_T_I32;
    case MIR_T_F: return reg == MIR_T_F;
    case MIR_T_D: return reg == MIR_T_D;
    default: return false;
  }
}

bool IsMove(const TIns& ins) { return ins.code != kNop && ins.Info().operation == TOperation::Mov; }

// Does a register of this type hold a value of the memory type whole (a
// 32-bit register holds an I64 count cut to its low half)?
bool HoldsWhole(MIR_type_t reg, unsigned mem) {
  switch (mem) {
    case MIR_T_I64:
    case MIR_T_P: return reg == MIR_T_I64 || reg == MIR_T_P;
    case MIR_T_I32: return reg == MIR_T_I32 || reg == MIR_T_I64 || reg == MIR_T_P;
    case MIR_T_F: return reg == MIR_T_F;
    case MIR_T_D: return reg == MIR_T_D;
    default: return false;
  }
}

// An index: a register, or a constant (register 0).
struct TIndexKey {
  uint32_t reg = 0;
  int64_t value = 0;
  auto operator<=>(const TIndexKey&) const = default;
};

struct TFactInfo {
  TFact kind;
  uint32_t regs[3] = {0, 0, 0};  // the registers whose writes end it
};

class TChecks {
 public:
  TChecks(TFuncIr& ir, TCfg& cfg) : m_ir(ir), m_cfg(cfg) {}
  void Run();

 private:
  void Enumerate();
  int AddFact(TFact kind, std::initializer_list<uint32_t> regs);
  // Walks block b from `set`; with `apply`, deletes and rewrites.
  void Walk(int b, std::vector<uint64_t>& set, bool apply);
  void Step(TIns& ins, std::vector<uint64_t>& set, bool apply);
  void Propagate();

  bool Has(const std::vector<uint64_t>& set, int f) const { return f >= 0 && ((set[f >> 6] >> (f & 63)) & 1); }
  void Set(std::vector<uint64_t>& set, int f) const {
    if (f >= 0) set[f >> 6] |= uint64_t(1) << (f & 63);
  }
  void Kill(std::vector<uint64_t>& set, uint32_t reg) const {
    if (reg >= m_killedBy.size()) return;
    for (int f : m_killedBy[reg]) set[f >> 6] &= ~(uint64_t(1) << (f & 63));
  }
  // The count fact of immutable memory `key` read into c.
  int CountFact(const TMemKey& key, uint32_t c) const {
    auto found = m_countFacts.find({key, c});
    return found == m_countFacts.end() ? -1 : found->second;
  }

  TFuncIr& m_ir;
  TCfg& m_cfg;
  std::vector<TFactInfo> m_facts;
  std::vector<std::vector<int>> m_killedBy;   // by register
  std::vector<int> m_nonNull;                 // by register, -1 none
  std::map<std::pair<TMemKey, uint32_t>, int> m_countFacts;
  std::map<TMemKey, std::vector<int>> m_countsOf;       // the facts of one memory
  std::vector<std::vector<std::pair<TMemKey, int>>> m_countsInto;  // by register: (memory, fact)
  std::map<std::pair<TIndexKey, TMemKey>, int> m_inRangeOf;  // index below the count of a memory
  std::map<std::pair<TIndexKey, uint32_t>, int> m_inRange;   // index below a count register
  std::map<std::pair<TMemKey, uint32_t>, int> m_loadedFacts;  // memory a register holds
  std::map<TMemKey, std::vector<int>> m_loadsOf;
  std::vector<int> m_loadedOfClass[kClasses];
  size_t m_words = 0;
  // Reads of immutable memory that an earlier one gives: (instruction, source).
  std::vector<std::pair<uint32_t, uint32_t>> m_moved;
  std::vector<uint32_t> m_writes;  // by register
};

int TChecks::AddFact(TFact kind, std::initializer_list<uint32_t> regs) {
  TFactInfo info{kind};
  size_t k = 0;
  for (uint32_t r : regs) {
    info.regs[k++] = r;
    if (r) m_killedBy[r].push_back(static_cast<int>(m_facts.size()));
  }
  m_facts.push_back(info);
  return static_cast<int>(m_facts.size() - 1);
}

// The facts any instruction can give, numbered.
void TChecks::Enumerate() {
  const size_t regs = m_ir.regType.size();
  m_killedBy.assign(regs, {});
  m_nonNull.assign(regs, -1);
  m_countsInto.assign(regs, {});
  auto nonNull = [&](uint32_t r) {
    if (r && m_nonNull[r] < 0) m_nonNull[r] = AddFact(TFact::NonNull, {r});
  };
  for (TIns& ins : m_ir.ins) {
    if (ins.code == kNop) continue;
    if (IsCheck(m_ir, ins)) nonNull(NullChecked(ins));
    // (A memory result counts among the inputs: its base is read.)
    ForEachInput(m_ir, ins, [&](TOp& op) { nonNull(DereferencedBase(op)); });
    if (ins.Info().operation == TOperation::Mov && ins.ops[0].IsReg() && ins.ops[1].IsMem() && ins.ops[1].immutable) {
      const uint32_t c = ins.ops[0].reg;
      const TMemKey key = KeyOf(ins.ops[1]);
      if (c == ins.ops[1].reg || c == ins.ops[1].index || m_countFacts.count({key, c})) continue;
      if (!HoldsWhole(m_ir.TypeOf(c), ins.ops[1].memType)) continue;
      const int f = AddFact(TFact::Count, {ins.ops[1].reg, ins.ops[1].index, c});
      m_countFacts[{key, c}] = f;
      m_countsOf[key].push_back(f);
      m_countsInto[c].push_back({key, f});
    }
  }
  // Plain memory read into, or stored from, a register.
  auto loaded = [&](const TOp& mem, uint32_t c) {
    const TMemKey key = KeyOf(mem);
    if (c == mem.reg || c == mem.index || m_loadedFacts.count({key, c})) return;
    const int f = AddFact(TFact::Loaded, {mem.reg, mem.index, c});
    m_loadedFacts[{key, c}] = f;
    m_loadsOf[key].push_back(f);
    m_loadedOfClass[ClassOf(mem.memType)].push_back(f);
  };
  for (TIns& ins : m_ir.ins) {
    if (!IsMove(ins)) continue;
    if (ins.ops[0].IsReg() && ins.ops[1].IsMem() && !ins.ops[1].immutable &&
        HoldsWhole(m_ir.TypeOf(ins.ops[0].reg), ins.ops[1].memType)) {
      loaded(ins.ops[1], ins.ops[0].reg);
    }
    if (ins.ops[0].IsMem() && ins.ops[1].IsReg() && StoresWhole(m_ir.TypeOf(ins.ops[1].reg), ins.ops[0].memType)) {
      loaded(ins.ops[0], ins.ops[1].reg);
    }
  }
  // Range checks against a register that some count read fills: "below the
  // count of that memory"; against any register: "below that register".
  for (TIns& ins : m_ir.ins) {
    if (ins.code == kNop || !IsRangeCheck(m_ir, ins) || !ins.ops[2].IsReg()) continue;
    const TOp& x = ins.ops[1];
    if (!x.IsReg() && x.kind != TOpKind::Int) continue;
    const TIndexKey index{x.IsReg() ? x.reg : 0, x.IsReg() ? 0 : x.i};
    const uint32_t c = ins.ops[2].reg;
    if (!m_inRange.count({index, c})) m_inRange[{index, c}] = AddFact(TFact::InRange, {index.reg, c});
    for (const auto& [key, fact] : m_countsInto[c]) {
      if (!m_inRangeOf.count({index, key})) {
        m_inRangeOf[{index, key}] = AddFact(TFact::InRangeOf, {index.reg, std::get<0>(key), std::get<1>(key)});
      }
    }
  }
  m_words = (m_facts.size() + 63) / 64;
}

void TChecks::Step(TIns& ins, std::vector<uint64_t>& set, bool apply) {
  if (ins.code == kNop) return;
  if (IsCheck(m_ir, ins)) {
    if (const uint32_t r = NullChecked(ins)) {
      if (Has(set, m_nonNull[r])) {
        if (apply) ins.code = kNop;
        return;
      }
      Set(set, m_nonNull[r]);
      return;
    }
    if (IsRangeCheck(m_ir, ins) && ins.ops[2].IsReg() && (ins.ops[1].IsReg() || ins.ops[1].kind == TOpKind::Int)) {
      const TIndexKey index{ins.ops[1].IsReg() ? ins.ops[1].reg : 0, ins.ops[1].IsReg() ? 0 : ins.ops[1].i};
      const uint32_t c = ins.ops[2].reg;
      const int plain = m_inRange.at({index, c});
      bool passed = Has(set, plain);
      // The counts c holds now: the facts of the memories read into it.
      for (const auto& [key, fact] : m_countsInto[c]) {
        if (Has(set, fact)) {
          const int of = m_inRangeOf.at({index, key});
          passed = passed || Has(set, of);
          Set(set, of);
        }
      }
      if (passed) {
        if (apply) ins.code = kNop;
        return;
      }
      Set(set, plain);
      return;
    }
  }
  // Accesses prove their bases, before the write of the result.
  ForEachInput(m_ir, ins, [&](TOp& op) {
    if (const uint32_t r = DereferencedBase(op)) Set(set, m_nonNull[r]);
  });
  int gives = -1;
  if (ins.Info().operation == TOperation::Mov && ins.ops[0].IsReg() && ins.ops[1].IsMem() && ins.ops[1].immutable) {
    const TMemKey key = KeyOf(ins.ops[1]);
    const uint32_t c = ins.ops[0].reg;
    gives = CountFact(key, c);
    if (gives >= 0 && apply && m_writes[c] == 1) {
      for (int f : m_countsOf[key]) {
        const uint32_t from = m_facts[f].regs[2];
        if (f != gives && Has(set, f) && m_writes[from] == 1 && from > m_ir.func->nargs &&
            m_ir.TypeOf(from) == m_ir.TypeOf(c)) {
          m_moved.push_back({static_cast<uint32_t>(&ins - m_ir.ins.data()), from});
          ins.ops[1] = TOp::Reg(from);
          break;
        }
      }
    }
  }
  // A read of plain memory that a register still holds: a move from it.
  int loads = -1;
  if (IsMove(ins) && ins.ops[0].IsReg() && ins.ops[1].IsMem() && !ins.ops[1].immutable) {
    const TMemKey key = KeyOf(ins.ops[1]);
    const uint32_t c = ins.ops[0].reg;
    auto found = m_loadedFacts.find({key, c});
    if (found != m_loadedFacts.end()) loads = found->second;
    if (apply) {
      for (int f : m_loadsOf[key]) {
        const uint32_t from = m_facts[f].regs[2];
        if (f != loads && Has(set, f) && from != c && m_ir.TypeOf(from) == m_ir.TypeOf(c)) {
          if (m_writes[c] == 1 && m_writes[from] == 1 && from > m_ir.func->nargs) {
            m_moved.push_back({static_cast<uint32_t>(&ins - m_ir.ins.data()), from});
          }
          ins.ops[1] = TOp::Reg(from);
          break;
        }
      }
    }
  }
  if (const uint32_t def = Def(m_ir, ins)) Kill(set, def);
  // A store ends what registers hold of memory of its type, then holds its
  // own value; a call ends all of it.
  const TShape shape = ins.Info().shape;
  if ((shape == TShape::Unary || shape == TShape::Binary) && ins.ops[0].IsMem()) {
    for (int f : m_loadedOfClass[ClassOf(ins.ops[0].memType)]) set[f >> 6] &= ~(uint64_t(1) << (f & 63));
    if (IsMove(ins) && ins.ops[1].IsReg()) {
      auto found = m_loadedFacts.find({KeyOf(ins.ops[0]), ins.ops[1].reg});
      if (found != m_loadedFacts.end()) loads = found->second;
    }
  }
  if (ins.code == MIR_CALL) {
    for (const std::vector<int>& facts : m_loadedOfClass) {
      for (int f : facts) set[f >> 6] &= ~(uint64_t(1) << (f & 63));
    }
  }
  Set(set, gives);
  Set(set, loads);
}

void TChecks::Walk(int b, std::vector<uint64_t>& set, bool apply) {
  const TBlock& block = m_cfg.Blocks()[b];
  for (uint32_t i = block.first; i < block.end; ++i) Step(m_ir.ins[i], set, apply);
}

// A read that became "mov c, c0" (c and c0 each written once): the uses of
// c that the move dominates read c0, and the move dies.
void TChecks::Propagate() {
  if (m_moved.empty()) return;
  std::vector<uint32_t> to(m_ir.regType.size(), 0);
  std::vector<uint32_t> at(m_ir.regType.size(), 0);
  for (const auto& [i, from] : m_moved) {
    const uint32_t c = m_ir.ins[i].ops[0].reg;
    to[c] = from;
    at[c] = i;
  }
  const std::vector<int>& blockOf = m_cfg.BlockOfIns();
  for (uint32_t i = 0; i < m_ir.ins.size(); ++i) {
    TIns& ins = m_ir.ins[i];
    auto rewrite = [&](uint32_t& reg) {
      if (reg && reg < to.size() && to[reg] && m_cfg.Dominates(blockOf[at[reg]], at[reg], blockOf[i], i)) reg = to[reg];
    };
    ForEachInput(m_ir, ins, [&](TOp& op) {
      if (op.kind == TOpKind::Reg) rewrite(op.reg);
      if (op.kind == TOpKind::Mem) {
        rewrite(op.reg);
        rewrite(op.index);
      }
    });
  }
}

void TChecks::Run() {
  Enumerate();
  if (m_facts.empty()) return;
  m_writes.assign(m_ir.regType.size(), 0);
  for (const TIns& ins : m_ir.ins) {
    if (const uint32_t d = Def(m_ir, ins)) ++m_writes[d];
  }
  std::vector<TBlock>& blocks = m_cfg.Blocks();
  const int count = static_cast<int>(blocks.size());
  // Facts at each block's start: everything for the blocks not yet reached,
  // nothing at the entry and in unreachable blocks.
  std::vector<std::vector<uint64_t>> in(count, std::vector<uint64_t>(m_words, ~uint64_t(0)));
  std::vector<std::vector<uint64_t>> out(count, std::vector<uint64_t>(m_words, ~uint64_t(0)));
  for (int b = 0; b < count; ++b) {
    if (blocks[b].rpo < 0 || b == 0) std::fill(in[b].begin(), in[b].end(), 0);
  }
  std::vector<uint64_t> set(m_words);
  for (bool changed = true; changed;) {
    changed = false;
    for (int b : m_cfg.Order()) {
      if (b != 0) {
        std::fill(set.begin(), set.end(), ~uint64_t(0));
        for (int p : m_cfg.Preds(b)) {
          if (blocks[p].rpo < 0) continue;
          for (size_t w = 0; w < m_words; ++w) set[w] &= out[p][w];
        }
        in[b] = set;
      }
      set = in[b];
      Walk(b, set, false);
      if (set != out[b]) {
        out[b] = set;
        changed = true;
      }
    }
  }
  for (int b : m_cfg.Order()) {
    set = in[b];
    Walk(b, set, true);
  }
  Propagate();
}

}  // namespace

void DropRepeatedChecks(TFuncIr& ir, TCfg& cfg) {
  TChecks checks(ir, cfg);
  checks.Run();
}

}  // namespace mir
