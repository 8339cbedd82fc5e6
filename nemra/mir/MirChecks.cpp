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
//
// Every fact an instruction can give or use is numbered once, before the
// analysis; the walks then only test and set bits.
#include <algorithm>
#include <tuple>

#include "nemra/mir/MirCfg.h"

namespace mir {

namespace {

// The memory types that the loads and stores of the generator keep apart.
constexpr int kClasses = 5;
int ClassOf(unsigned memType) {
  switch (memType) {
    case MIR_T_I8: return 0;
    case MIR_T_I32: return 1;
    case MIR_T_F: return 3;
    case MIR_T_D: return 4;
    default: return 2;  // I64, P
  }
}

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

// A memory operand as a key: base, index, scale, displacement, type and
// whether it is immutable.
using TMemKey = std::tuple<uint32_t, uint32_t, uint8_t, int64_t, uint8_t, uint8_t>;
TMemKey KeyOf(const TOp& mem) { return {mem.reg, mem.index, mem.scale, mem.i, mem.memType, mem.immutable}; }

// An index of a range check: a register, or a constant (register 0).
using TIndexKey = std::pair<uint32_t, int64_t>;
TIndexKey IndexOf(const TOp& op) { return op.IsReg() ? TIndexKey{op.reg, 0} : TIndexKey{0, op.i}; }

// What one instruction gives and reads, by fact number (-1 none).
struct TInsFacts {
  int nonNull = -1;          // a null check's fact
  int plain = -1;            // a range check's "x < c"
  uint32_t pairsFirst = 0;   // a range check's (count of c, "x < that count") in m_pairs
  uint32_t pairsCount = 0;
  uint32_t derefsFirst = 0;  // the non-null facts its accesses give, in m_derefs
  uint32_t derefsCount = 0;
  int key = -1;              // the memory a move reads or stores
  int gives = -1;            // the fact of that read or store
  int storeClass = -1;       // the class of memory it stores to
};

class TChecks {
 public:
  TChecks(TFuncIr& ir, TCfg& cfg) : m_ir(ir), m_cfg(cfg) {}
  // True when it deleted a check (the graph of blocks changed).
  bool Run();

 private:
  bool Enumerate();
  void Step(uint32_t at, uint64_t* set, bool apply);
  void Propagate();

  static bool Has(const uint64_t* set, int f) { return f >= 0 && ((set[f >> 6] >> (f & 63)) & 1); }
  static void Set(uint64_t* set, int f) {
    if (f >= 0) set[f >> 6] |= uint64_t(1) << (f & 63);
  }
  void Kill(uint64_t* set, uint32_t reg) const {
    if (reg + 1 >= m_killFirst.size()) return;
    for (uint32_t k = m_killFirst[reg]; k < m_killFirst[reg + 1]; ++k) {
      const int f = m_kills[k];
      set[f >> 6] &= ~(uint64_t(1) << (f & 63));
    }
  }
  void KillMask(uint64_t* set, const std::vector<uint64_t>& mask) const {
    for (size_t w = 0; w < m_words; ++w) set[w] &= ~mask[w];
  }

  TFuncIr& m_ir;
  TCfg& m_cfg;
  std::vector<TInsFacts> m_ins;
  std::vector<int> m_derefs;
  std::vector<std::pair<int, int>> m_pairs;
  // Facts of memory: one per (key, register), numbered by key first, so a
  // key's facts are [m_keyFirst[k], m_keyFirst[k + 1]); their registers.
  std::vector<uint32_t> m_keyFirst;
  std::vector<uint32_t> m_factReg;
  std::vector<uint32_t> m_factBase, m_factIndex;  // the registers of the memory
  // Writes that end facts: a register's are m_kills[m_killFirst[r] ...].
  std::vector<uint32_t> m_killFirst;
  std::vector<int> m_kills;
  std::vector<uint64_t> m_classMask[kClasses];  // the plain memory facts of a class
  std::vector<uint64_t> m_plainMask;            // all of them
  size_t m_facts = 0;
  size_t m_words = 0;
  // Reads that an earlier one gives, to be propagated: (instruction, source).
  std::vector<std::pair<uint32_t, uint32_t>> m_moved;
  std::vector<uint32_t> m_writes;  // by register
  bool m_deleted = false;
};

// Numbers every fact; false when there is none (nothing to do).
bool TChecks::Enumerate() {
  const std::vector<TIns>& code = m_ir.ins;
  const size_t regs = m_ir.regType.size();
  m_ins.assign(code.size(), TInsFacts());
  // The memory that moves read or store whole, and the registers involved.
  struct TRead {
    TMemKey key;
    uint32_t reg;
    uint32_t at;
  };
  std::vector<TRead> reads;
  bool anyCheck = false;
  for (uint32_t i = 0; i < code.size(); ++i) {
    const TIns& ins = code[i];
    if (ins.code == kNop) continue;
    anyCheck = anyCheck || IsCheck(m_ir, ins);
    if (!IsMove(ins)) continue;
    if (ins.ops[0].IsReg() && ins.ops[1].IsMem()) {
      const uint32_t c = ins.ops[0].reg;
      if (c != ins.ops[1].reg && c != ins.ops[1].index && HoldsWhole(m_ir.TypeOf(c), ins.ops[1].memType)) {
        reads.push_back({KeyOf(ins.ops[1]), c, i});
      }
    } else if (ins.ops[0].IsMem() && ins.ops[1].IsReg()) {
      const uint32_t r = ins.ops[1].reg;
      if (r != ins.ops[0].reg && r != ins.ops[0].index && StoresWhole(m_ir.TypeOf(r), ins.ops[0].memType)) {
        reads.push_back({KeyOf(ins.ops[0]), r, i});
      }
    }
  }
  if (!anyCheck && reads.size() < 2) return false;
  // Memory facts first, numbered by (key, register).
  std::sort(reads.begin(), reads.end(), [](const TRead& a, const TRead& b) {
    return std::tie(a.key, a.reg, a.at) < std::tie(b.key, b.reg, b.at);
  });
  std::vector<uint32_t> killsOf;  // (register, fact) pairs, flattened
  auto killedBy = [&](uint32_t r, int f) {
    if (!r) return;
    killsOf.push_back(r);
    killsOf.push_back(static_cast<uint32_t>(f));
  };
  std::vector<std::pair<uint32_t, int>> countsInto;  // (register, count fact)
  std::vector<int> plainFacts;
  std::vector<int> plainClass;
  for (size_t k = 0; k < reads.size(); ++k) {
    const bool newKey = k == 0 || reads[k].key != reads[k - 1].key;
    if (newKey) m_keyFirst.push_back(static_cast<uint32_t>(m_facts));
    if (newKey || reads[k].reg != reads[k - 1].reg) {
      const int f = static_cast<int>(m_facts++);
      m_factReg.push_back(reads[k].reg);
      const auto& [base, index, scale, disp, type, immutable] = reads[k].key;
      (void)scale;
      (void)disp;
      m_factBase.push_back(base);
      m_factIndex.push_back(index);
      killedBy(base, f);
      killedBy(index, f);
      killedBy(reads[k].reg, f);
      if (immutable) {
        countsInto.push_back({reads[k].reg, f});
      } else {
        plainFacts.push_back(f);
        plainClass.push_back(ClassOf(type));
      }
    }
    m_ins[reads[k].at].key = static_cast<int>(m_keyFirst.size() - 1);
    m_ins[reads[k].at].gives = static_cast<int>(m_facts - 1);
  }
  m_keyFirst.push_back(static_cast<uint32_t>(m_facts));
  std::sort(countsInto.begin(), countsInto.end());
  // Null facts by register, range facts by (index, count register) and by
  // (index, memory key).
  std::vector<int> nonNull(regs, -1);
  auto nonNullFact = [&](uint32_t r) {
    if (!r) return -1;
    if (nonNull[r] < 0) {
      nonNull[r] = static_cast<int>(m_facts++);
      killedBy(r, nonNull[r]);
    }
    return nonNull[r];
  };
  std::vector<std::pair<std::pair<TIndexKey, uint32_t>, int>> plainRanges;   // (index, c)
  std::vector<std::pair<std::pair<TIndexKey, int>, int>> memoryRanges;       // (index, key)
  auto rangeFact = [&](auto& list, const auto& key, uint32_t killA, uint32_t killB, uint32_t killC) {
    for (const auto& [k, f] : list) {
      if (k == key) return f;
    }
    const int f = static_cast<int>(m_facts++);
    list.push_back({key, f});
    killedBy(killA, f);
    killedBy(killB, f);
    killedBy(killC, f);
    return f;
  };
  for (uint32_t i = 0; i < code.size(); ++i) {
    const TIns& ins = code[i];
    if (ins.code == kNop) continue;
    TInsFacts& facts = m_ins[i];
    if (IsCheck(m_ir, ins)) {
      if (const uint32_t r = NullChecked(ins)) {
        facts.nonNull = nonNullFact(r);
        continue;
      }
      if (IsRangeCheck(m_ir, ins) && ins.ops[2].IsReg() && (ins.ops[1].IsReg() || ins.ops[1].kind == TOpKind::Int)) {
        const TIndexKey index = IndexOf(ins.ops[1]);
        const uint32_t c = ins.ops[2].reg;
        facts.plain = rangeFact(plainRanges, std::make_pair(index, c), index.first, c, 0);
        facts.pairsFirst = static_cast<uint32_t>(m_pairs.size());
        auto at = std::lower_bound(countsInto.begin(), countsInto.end(), std::make_pair(c, -1));
        for (; at != countsInto.end() && at->first == c; ++at) {
          // The key of the count fact: the one whose range holds it.
          const int key = static_cast<int>(std::upper_bound(m_keyFirst.begin(), m_keyFirst.end(),
                                                            static_cast<uint32_t>(at->second)) -
                                           m_keyFirst.begin()) - 1;
          // The base and index of that memory end "below its count".
          const int of = rangeFact(memoryRanges, std::make_pair(index, key), index.first, m_factBase[at->second],
                                   m_factIndex[at->second]);
          m_pairs.push_back({at->second, of});
        }
        facts.pairsCount = static_cast<uint32_t>(m_pairs.size()) - facts.pairsFirst;
        continue;
      }
    }
    // Accesses prove their bases (a memory result counts among the inputs:
    // its base is read).
    facts.derefsFirst = static_cast<uint32_t>(m_derefs.size());
    ForEachInput(m_ir, const_cast<TIns&>(ins), [&](TOp& op) {
      if (const uint32_t r = DereferencedBase(op)) m_derefs.push_back(nonNullFact(r));
    });
    facts.derefsCount = static_cast<uint32_t>(m_derefs.size()) - facts.derefsFirst;
    const TShape shape = ins.Info().shape;
    if ((shape == TShape::Unary || shape == TShape::Binary) && ins.ops[0].IsMem()) {
      facts.storeClass = ClassOf(ins.ops[0].memType);
    }
  }
  if (m_facts == 0) return false;
  m_words = (m_facts + 63) / 64;
  // The kills by register, in one list.
  m_killFirst.assign(regs + 1, 0);
  for (size_t k = 0; k < killsOf.size(); k += 2) ++m_killFirst[killsOf[k] + 1];
  for (size_t r = 0; r < regs; ++r) m_killFirst[r + 1] += m_killFirst[r];
  m_kills.assign(killsOf.size() / 2, 0);
  std::vector<uint32_t> fill(m_killFirst.begin(), m_killFirst.end() - 1);
  for (size_t k = 0; k < killsOf.size(); k += 2) m_kills[fill[killsOf[k]]++] = static_cast<int>(killsOf[k + 1]);
  for (auto& mask : m_classMask) mask.assign(m_words, 0);
  m_plainMask.assign(m_words, 0);
  for (size_t k = 0; k < plainFacts.size(); ++k) {
    Set(m_classMask[plainClass[k]].data(), plainFacts[k]);
    Set(m_plainMask.data(), plainFacts[k]);
  }
  return true;
}

void TChecks::Step(uint32_t at, uint64_t* set, bool apply) {
  TIns& ins = m_ir.ins[at];
  if (ins.code == kNop) return;
  const TInsFacts& facts = m_ins[at];
  if (facts.nonNull >= 0) {
    if (Has(set, facts.nonNull)) {
      if (apply) {
        ins.code = kNop;
        m_deleted = true;
      }
      return;
    }
    Set(set, facts.nonNull);
    return;
  }
  if (facts.plain >= 0) {
    bool passed = Has(set, facts.plain);
    // The counts its register holds now: those of the memories read into it.
    for (uint32_t k = facts.pairsFirst; k < facts.pairsFirst + facts.pairsCount; ++k) {
      const auto [count, of] = m_pairs[k];
      if (Has(set, count)) {
        passed = passed || Has(set, of);
        Set(set, of);
      }
    }
    if (passed) {
      if (apply) {
        ins.code = kNop;
        m_deleted = true;
      }
      return;
    }
    Set(set, facts.plain);
    return;
  }
  for (uint32_t k = facts.derefsFirst; k < facts.derefsFirst + facts.derefsCount; ++k) Set(set, m_derefs[k]);
  // A read of memory that a register still holds: a move from it.
  if (apply && facts.key >= 0 && ins.ops[0].IsReg() && ins.ops[1].IsMem()) {
    const uint32_t c = ins.ops[0].reg;
    const bool immutable = ins.ops[1].immutable;
    for (uint32_t f = m_keyFirst[facts.key]; f < m_keyFirst[facts.key + 1]; ++f) {
      const uint32_t from = m_factReg[f];
      if (static_cast<int>(f) == facts.gives || !Has(set, static_cast<int>(f)) || from == c ||
          m_ir.TypeOf(from) != m_ir.TypeOf(c)) {
        continue;
      }
      const bool once = m_writes[c] == 1 && m_writes[from] == 1 && from > m_ir.func->nargs;
      // A count read twice stays a read unless its uses can read the first
      // instead, so that a read in a loop can still leave it.
      if (immutable && !once) continue;
      if (once) m_moved.push_back({at, from});
      ins.ops[1] = TOp::Reg(from);
      break;
    }
  }
  if (const uint32_t def = Def(m_ir, ins)) Kill(set, def);
  // A store ends what registers hold of memory of its type, then holds its
  // own value; a call ends all of it.
  if (facts.storeClass >= 0) KillMask(set, m_classMask[facts.storeClass]);
  if (ins.code == MIR_CALL) KillMask(set, m_plainMask);
  Set(set, facts.gives);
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

bool TChecks::Run() {
  if (!Enumerate()) return false;
  m_writes.assign(m_ir.regType.size(), 0);
  for (const TIns& ins : m_ir.ins) {
    if (const uint32_t d = Def(m_ir, ins)) ++m_writes[d];
  }
  std::vector<TBlock>& blocks = m_cfg.Blocks();
  const size_t count = blocks.size();
  // Facts at each block's start and end: everything for the blocks not yet
  // reached, nothing at the entry and in unreachable blocks.
  std::vector<uint64_t> in(count * m_words, ~uint64_t(0));
  std::vector<uint64_t> out(count * m_words, ~uint64_t(0));
  for (size_t b = 0; b < count; ++b) {
    if (blocks[b].rpo < 0 || b == 0) std::fill_n(in.begin() + static_cast<std::ptrdiff_t>(b * m_words), m_words, 0);
  }
  std::vector<uint64_t> set(m_words);
  auto walk = [&](int b, bool apply) {
    for (uint32_t i = blocks[b].first; i < blocks[b].end; ++i) Step(i, set.data(), apply);
  };
  // A block is walked again only when what reaches it changed.
  std::vector<char> walked(count, 0);
  for (bool changed = true; changed;) {
    changed = false;
    for (int b : m_cfg.Order()) {
      uint64_t* start = in.data() + static_cast<size_t>(b) * m_words;
      if (b != 0) {
        std::fill(set.begin(), set.end(), ~uint64_t(0));
        for (int p : m_cfg.Preds(b)) {
          if (blocks[p].rpo < 0) continue;
          const uint64_t* end = out.data() + static_cast<size_t>(p) * m_words;
          for (size_t w = 0; w < m_words; ++w) set[w] &= end[w];
        }
        if (walked[b] && std::equal(set.begin(), set.end(), start)) continue;
        std::copy(set.begin(), set.end(), start);
      } else if (walked[b]) {
        continue;
      }
      walked[b] = 1;
      std::copy(start, start + m_words, set.begin());
      walk(b, false);
      uint64_t* end = out.data() + static_cast<size_t>(b) * m_words;
      if (!std::equal(set.begin(), set.end(), end)) {
        std::copy(set.begin(), set.end(), end);
        changed = true;
      }
    }
  }
  for (int b : m_cfg.Order()) {
    const uint64_t* start = in.data() + static_cast<size_t>(b) * m_words;
    std::copy(start, start + m_words, set.begin());
    walk(b, true);
  }
  Propagate();
  return m_deleted;
}

}  // namespace

bool DropRepeatedChecks(TFuncIr& ir, TCfg& cfg) {
  TChecks checks(ir, cfg);
  return checks.Run();
}

}  // namespace mir
