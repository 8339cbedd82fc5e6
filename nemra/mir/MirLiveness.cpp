// The live intervals of one function in its final instruction order: basic
// blocks and their live-in and live-out sets (a backward fixpoint over bit
// sets), then per block, backwards, the ranges of every register, with the
// holes where a reused temporary holds nothing. Also each interval's weight
// (its reads and writes, ten times more per loop level), the registers the
// clobbers inside it forbid, and hints that spare moves: arguments in their
// ABI registers, results of calls in rax or xmm0, a move's or an
// operation's result in the register of an input that dies there.
#include <algorithm>

#include "nemra/mir/MirAbi.h"
#include "nemra/mir/MirAlloc.h"
#include "nemra/mir/MirCfg.h"

namespace mir {

// Fills one TLiveness for one TFuncIr: BuildLiveness clears the output and hands it to a TBuilder
// that lives for that single call. The builder's passes share the block list, the bit sets and the
// loop weights, and each leans on earlier ones: block bounds feed the sets, live-out sets seed the
// ranges, and loop weights must stand before clobbers and use counts are summed. Finished ranges
// are half-open, ascending and disjoint, which the binary search and the merge walk on TInterval
// depend on. Register numbers start at 1, because Def answers 0 for an instruction that writes no
// register.
bool TInterval::Covers(uint32_t pos) const {
  // Finds the first range that ends past pos; only that one can hold pos, since earlier ranges
  // have ended and later ones start higher.
  auto it = std::upper_bound(ranges.begin(), ranges.end(), pos, [](uint32_t p, const TRange& r) { return p < r.to; });
  return it != ranges.end() && it->from <= pos;
}

// Walks both sorted lists in step, dropping whichever range ends first. Ranges that only touch do
// not meet: [4, 8) and [8, 12) can share a register.
bool TInterval::Intersects(const TInterval& other) const {
  size_t i = 0, j = 0;
  while (i < ranges.size() && j < other.ranges.size()) {
    const TRange& a = ranges[i];
    const TRange& b = other.ranges[j];
    if (a.to <= b.from) {
      ++i;
    } else if (b.to <= a.from) {
      ++j;
    } else {
      return true;
    }
  }
  return false;
}

namespace {

// Instruction indices first to end, end excluded; a successor of -1 means there is none.
struct TLiveBlock {
  uint32_t first = 0, end = 0;
  int succ[2] = {-1, -1};
};

// General registers an instruction destroys besides its result.
uint16_t FixedClobbers(const TIns& ins) {
  if (ins.code == kNop) return 0;
  const TCodeInfo& info = ins.Info();
  if (info.shape != TShape::Binary || info.in != TClass::Int) return 0;
  // Bits are register numbers, so this is rax and rdx (mask 5), the pair that idiv takes its
  // dividend from and overwrites.
  if (info.operation == TOperation::Div || info.operation == TOperation::Mod) return (1u << 0) | (1u << 2);
  // A variable shift count has to sit in cl, hence rcx; a constant count is encoded in the
  // instruction and costs no register.
  if ((info.operation == TOperation::Lsh || info.operation == TOperation::Rsh) && ins.ops[2].kind != TOpKind::Int) {
    return 1u << 1;
  }
  return 0;
}

class TBuilder {
 public:
  // m_words is computed from the member m_regs, so m_regs must stay declared before it. 65
  // registers need (65 + 63) / 64 = 2 words.
  TBuilder(TFuncIr& ir, TLiveness& out) : m_ir(ir), m_out(out), m_regs(ir.regType.size()), m_words((m_regs + 63) / 64) {}

  void Run();

 private:
  void Blocks();
  void Sets();
  void Ranges();
  void Depths();
  void Clobbers();
  void Weights();
  void Hints();

  // Callers add ranges from the end of the function towards its start, so only the last entry can
  // touch the new one. With [10, 20) last, adding [4, 10) gives [4, 20), while [4, 9) becomes an
  // entry of its own and leaves a hole.
  void AddRange(uint32_t r, uint32_t from, uint32_t to) {
    std::vector<TRange>& ranges = m_out.intervals[r].ranges;  // descending while built
    if (!ranges.empty() && to >= ranges.back().from) {
      ranges.back().from = std::min(ranges.back().from, from);
      ranges.back().to = std::max(ranges.back().to, to);
    } else {
      ranges.push_back({from, to});
    }
  }
  // Does register r's value die at instruction i (no range goes on past it)?
  bool DiesAt(uint32_t r, uint32_t i) const {
    // A read at i keeps the range alive up to UsePos(i) + 1, excluded, so a value that is still
    // covered there has a further use. Needs the ascending order that Ranges leaves.
    const TInterval& it = m_out.intervals[r];
    return !it.Empty() && !it.Covers(UsePos(i) + 1);
  }

  TFuncIr& m_ir;
  TLiveness& m_out;
  const size_t m_regs;
  const size_t m_words;
  std::vector<TLiveBlock> m_blocks;
  std::vector<uint64_t> m_gen, m_kill, m_in, m_outSet;  // m_words per block
  std::vector<float> m_weight;  // by instruction: ten to the power of its loop depth
};

void TBuilder::Blocks() {
  const std::vector<TIns>& ins = m_ir.ins;
  std::vector<int> blockOfLabel(m_ir.labelCount, -1);
  for (uint32_t i = 0; i < ins.size(); ++i) {
    // A run of adjacent labels opens one block, at its first label. The test for i == 0 comes
    // first because the others look at ins[i - 1].
    const bool leader = i == 0 || (IsLabel(ins[i]) && !IsLabel(ins[i - 1])) || EndsBlock(ins[i - 1]);
    if (leader) {
      if (!m_blocks.empty()) m_blocks.back().end = i;
      m_blocks.emplace_back();
      m_blocks.back().first = i;
    }
    // Every label of a run maps to the same block; a label that is never placed keeps -1.
    if (IsLabel(ins[i])) blockOfLabel[ins[i].ops[0].label] = static_cast<int>(m_blocks.size() - 1);
  }
  if (!m_blocks.empty()) m_blocks.back().end = static_cast<uint32_t>(ins.size());
  LinkSuccessors(ins, blockOfLabel, m_blocks);
}

// Solves liveness per block: gen holds registers read before any write in the block, kill those
// written in it.
void TBuilder::Sets() {
  const size_t count = m_blocks.size();
  m_gen.assign(count * m_words, 0);
  m_kill.assign(count * m_words, 0);
  m_in.assign(count * m_words, 0);
  m_outSet.assign(count * m_words, 0);
  for (size_t b = 0; b < count; ++b) {
    uint64_t* gen = &m_gen[b * m_words];
    uint64_t* kill = &m_kill[b * m_words];
    for (uint32_t i = m_blocks[b].first; i < m_blocks[b].end; ++i) {
      TIns& ins = m_ir.ins[i];
      // Reads are taken before the write of the same instruction, so r = r + 1 puts r in gen; the
      // other order would lose the incoming value.
      ForEachUsedReg(m_ir, ins, [&](uint32_t r) {
        if (!((kill[r >> 6] >> (r & 63)) & 1)) gen[r >> 6] |= uint64_t(1) << (r & 63);
      });
      if (const uint32_t d = Def(m_ir, ins)) kill[d >> 6] |= uint64_t(1) << (d & 63);
    }
  }
  // Backwards to the fixpoint: out = U in(succ); in = gen | (out & ~kill).
  for (bool changed = true; changed;) {
    changed = false;
    // Going from the last block up lets most facts cross forward edges in one round; backward
    // edges need more. The sets only gain bits, so the loop ends.
    for (size_t b = count; b-- > 0;) {
      uint64_t* out = &m_outSet[b * m_words];
      for (int s : m_blocks[b].succ) {
        if (s < 0) continue;
        const uint64_t* in = &m_in[static_cast<size_t>(s) * m_words];
        for (size_t w = 0; w < m_words; ++w) out[w] |= in[w];
      }
      uint64_t* in = &m_in[b * m_words];
      const uint64_t* gen = &m_gen[b * m_words];
      const uint64_t* kill = &m_kill[b * m_words];
      for (size_t w = 0; w < m_words; ++w) {
        const uint64_t next = gen[w] | (out[w] & ~kill[w]);
        if (next != in[w]) {
          in[w] = next;
          changed = true;
        }
      }
    }
  }
}

// Assumes a register live across the whole block until a write is met, then cuts the range there;
// an earlier read opens a new one.
void TBuilder::Ranges() {
  std::vector<uint64_t> live(m_words);
  for (size_t b = m_blocks.size(); b-- > 0;) {
    const uint32_t blockFrom = UsePos(m_blocks[b].first);
    const uint32_t blockTo = UsePos(m_blocks[b].end);
    std::copy(m_outSet.begin() + static_cast<ptrdiff_t>(b * m_words),
              m_outSet.begin() + static_cast<ptrdiff_t>((b + 1) * m_words), live.begin());
    for (size_t w = 0; w < m_words; ++w) {
      for (uint64_t bits = live[w]; bits; bits &= bits - 1) {
        AddRange(static_cast<uint32_t>(w * 64 + __builtin_ctzll(bits)), blockFrom, blockTo);
      }
    }
    for (uint32_t i = m_blocks[b].end; i-- > m_blocks[b].first;) {
      TIns& ins = m_ir.ins[i];
      if (const uint32_t d = Def(m_ir, ins)) {
        std::vector<TRange>& ranges = m_out.intervals[d].ranges;
        if ((live[d >> 6] >> (d & 63)) & 1) {
          // The live bit guarantees that the last range is the one reaching back to the block's
          // start, so moving its start to the write is enough.
          ranges.back().from = DefPos(i);
          live[d >> 6] &= ~(uint64_t(1) << (d & 63));
        } else {
          // Even an unread result needs a position of its own, or its write could land in a
          // register that holds another live value.
          AddRange(d, DefPos(i), DefPos(i) + 1);  // written, never read
        }
      }
      // Reads follow the write here because the walk is backwards: in r = r + 1 the new value must
      // end before the old one is made live.
      ForEachUsedReg(m_ir, ins, [&](uint32_t r) {
        // For a register that is already live this merges into the existing range and changes
        // nothing.
        AddRange(r, blockFrom, UsePos(i) + 1);
        live[r >> 6] |= uint64_t(1) << (r & 63);
      });
    }
  }
  // Covers, Intersects and the passes below expect ascending ranges.
  for (TInterval& it : m_out.intervals) std::reverse(it.ranges.begin(), it.ranges.end());
  // Arguments live at the entry are written there.
  for (uint32_t r = 1; r <= m_ir.func->nargs && r < m_regs; ++r) {
    TInterval& it = m_out.intervals[r];
    // Argument i is register i + 1. A range that starts at the first instruction's read position
    // was never written before it, so its value came from the caller.
    if (!it.Empty() && it.ranges.front().from == UsePos(0)) it.ranges.front().from = kArgumentPos;
  }
}

// Collects the destroying instructions in code order, then charges each one to the ranges that
// span it.
void TBuilder::Clobbers() {
  struct TClobber {
    uint32_t pos;
    uint16_t gp;
    bool xmm;
    bool call;
    float weight;
    uint32_t def;  // the register the instruction writes: its old value dies there
  };
  std::vector<TClobber> clobbers;
  for (uint32_t i = 0; i < m_ir.ins.size(); ++i) {
    const TIns& ins = m_ir.ins[i];
    if (ins.code == MIR_CALL) {
      // A no-return call without arguments aligns the stack itself.
      const bool bare = IsNoreturnCall(ins) && m_ir.ProtoOf(ins)->nres == 0 && m_ir.ProtoOf(ins)->args->els_num == 0;
      if (!bare) m_out.hasCalls = true;
      clobbers.push_back({DefPos(i), kCallerSavedGp, true, !IsNoreturnCall(ins), m_weight[i], Def(m_ir, ins)});
    } else if (const uint16_t fixed = FixedClobbers(ins)) {
      clobbers.push_back({DefPos(i), fixed, false, false, 0, Def(m_ir, ins)});
    }
  }
  if (clobbers.empty()) return;
  for (uint32_t r = 1; r < m_out.intervals.size(); ++r) {
    TInterval& it = m_out.intervals[r];
    for (const TRange& range : it.ranges) {
      // Strictly after the range's start, so a value born at the clobber is not hit; sorted
      // positions allow the binary search.
      auto at = std::upper_bound(clobbers.begin(), clobbers.end(), range.from,
                                 [](uint32_t p, const TClobber& c) { return p < c.pos; });
      for (; at != clobbers.end() && at->pos < range.to; ++at) {
        // r = call(..., r, ...): the old value ends at the call, the new one
        // begins after it.
        if (at->def == r) continue;
        // A call takes all sixteen xmm registers from a float interval; a fixed clobber such as
        // idiv takes none.
        const uint16_t lost = it.isFloat ? (at->xmm ? 0xFFFF : 0) : at->gp;
        it.forbidden |= lost;
        // Registers lost to returning calls go into forbidden only, with their cost summed in
        // callWeight; other clobbers also enter forbiddenButCalls.
        if (at->call) {
          it.callWeight += at->weight;
        } else {
          it.forbiddenButCalls |= lost;
        }
      }
    }
  }
}

void TBuilder::Depths() {
  // Loop depth by the spans of backward branches in the linear order.
  const size_t n = m_ir.ins.size();
  std::vector<int32_t> delta(n + 1, 0);
  std::vector<int64_t> labelAt(m_ir.labelCount, -1);
  for (uint32_t i = 0; i < n; ++i) {
    if (IsLabel(m_ir.ins[i])) labelAt[m_ir.ins[i].ops[0].label] = i;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const TIns& ins = m_ir.ins[i];
    if (!(IsJump(ins) || IsCondBranch(ins))) continue;
    const int64_t target = labelAt[ins.ops[0].label];
    if (target >= 0 && target <= static_cast<int64_t>(i)) {
      // Marks a span by its two ends, summed up below. A label at 3 with a branch back from 9 adds
      // 1 at 3 and takes it away at 10, so instructions 3 to 9 weigh 10. The extra element of
      // delta serves a branch that is the last instruction.
      ++delta[static_cast<size_t>(target)];
      --delta[i + 1];
    }
  }
  int32_t depth = 0;
  m_weight.assign(n, 1);
  for (uint32_t i = 0; i < n; ++i) {
    depth += delta[i];
    static const float kScale[] = {1, 10, 100, 1000, 10000};
    // Depths beyond four share the weight 10000; the clamp also keeps the index inside the table.
    m_weight[i] = kScale[std::clamp(depth, 0, 4)];
  }
}

void TBuilder::Weights() {
  for (uint32_t i = 0; i < m_ir.ins.size(); ++i) {
    const float w = m_weight[i];
    TIns& ins = m_ir.ins[i];
    if (const uint32_t d = Def(m_ir, ins)) m_out.intervals[d].weight += w;
    ForEachUsedReg(m_ir, ins, [&](uint32_t r) {
      m_out.intervals[r].weight += w;
      m_out.intervals[r].readWeight += w;
    });
  }
}

void TBuilder::Hints() {
  std::vector<TInterval>& intervals = m_out.intervals;
  // Arguments in the registers they arrive in.
  const MIR_func_t func = m_ir.func;
  std::vector<MIR_type_t> types(func->nargs);
  for (uint32_t i = 0; i < func->nargs; ++i) types[i] = Ex(func)->varList[i].type;
  std::vector<TArgPlace> places;
  PlaceArgs(types.data(), types.size(), places);
  for (uint32_t i = 0; i < func->nargs && i + 1 < m_regs; ++i) {
    if (!places[i].inRegister) continue;
    // Float places are xmm numbers already, while integer places index the ABI's register order.
    intervals[i + 1].hintPhys =
        IsFloatType(types[i]) ? static_cast<uint8_t>(places[i].index) : kIntArgPhys[places[i].index];
  }
  for (uint32_t i = 0; i < m_ir.ins.size(); ++i) {
    const TIns& ins = m_ir.ins[i];
    if (ins.code == kNop) continue;
    const TCodeInfo& info = ins.Info();
    switch (info.shape) {
      case TShape::Unary:
      case TShape::Binary: {
        const TOp& dst = ins.ops[0];
        const TOp& a = ins.ops[1];
        // A conversion or a float comparison crosses register classes, where sharing a register is
        // impossible.
        if (!dst.IsReg() || !a.IsReg() || intervals[dst.reg].isFloat != intervals[a.reg].isFloat) break;
        if (DiesAt(a.reg, i) && intervals[dst.reg].hintReg == 0) intervals[dst.reg].hintReg = a.reg;
        break;
      }
      case TShape::Call: {
        const MIR_proto_t proto = m_ir.ProtoOf(ins);
        const size_t nargs = proto->args->els_num;
        std::vector<MIR_type_t> argTypes(nargs);
        for (size_t k = 0; k < nargs; ++k) argTypes[k] = proto->args->varr[k].type;
        std::vector<TArgPlace> argPlaces;
        PlaceArgs(argTypes.data(), nargs, argPlaces);
        const TOp* args = m_ir.callOps.data() + ins.callFirst + proto->nres;
        for (size_t k = 0; k < nargs; ++k) {
          // Only a value that ends at the call can sit in the argument register at no cost, since
          // the call destroys that register.
          if (!args[k].IsReg() || !argPlaces[k].inRegister || !DiesAt(args[k].reg, i)) continue;
          TInterval& it = intervals[args[k].reg];
          // The first hint stays: an incoming argument keeps its arrival register even if it is
          // passed on elsewhere.
          if (it.hintPhys == kNoPhys && it.hintReg == 0) {
            it.hintPhys = IsFloatType(argTypes[k]) ? static_cast<uint8_t>(argPlaces[k].index)
                                                   : kIntArgPhys[argPlaces[k].index];
          }
        }
        if (proto->nres) {
          TInterval& it = intervals[m_ir.callOps[ins.callFirst].reg];
          if (it.hintPhys == kNoPhys && it.hintReg == 0) it.hintPhys = 0;  // rax or xmm0
        }
        break;
      }
      case TShape::Ret:
        if (ins.nops && ins.ops[0].IsReg()) {
          // A returned value is best computed where the caller expects it; 0 means rax or xmm0 by
          // the interval's class.
          TInterval& it = intervals[ins.ops[0].reg];
          if (it.hintPhys == kNoPhys && it.hintReg == 0) it.hintPhys = 0;
        }
        break;
      default: break;
    }
  }
}

void TBuilder::Run() {
  m_out.intervals.assign(m_regs, TInterval());
  for (size_t r = 1; r < m_regs; ++r) m_out.intervals[r].isFloat = m_ir.IsFloatReg(static_cast<uint32_t>(r));
  // An empty function still gets its intervals with their classes, all without ranges.
  if (m_ir.ins.empty()) return;
  Blocks();
  Sets();
  Ranges();
  Depths();
  Clobbers();
  // Must follow Depths, as must Clobbers: both read m_weight.
  Weights();
  Hints();
}

}  // namespace

void BuildLiveness(TFuncIr& ir, TLiveness& out) {
  // Nothing from an earlier function may remain, since the passes add to weights and masks.
  out = TLiveness();
  TBuilder builder(ir, out);
  builder.Run();
}

}  // namespace mir
