// Linear-scan register allocation over live intervals with holes (the
// intervals of MirLiveness.cpp), one register per interval for its whole
// life. Intervals are taken by their start; a register is free for one when
// no active interval holds it and no inactive one (in a hole now) meets it
// later. A value live across a call may only take a callee-saved register
// (rbx, rbp, r12-r15); no xmm register survives a call, so such a double
// lives in its frame slot. Among free registers the hint comes first, then
// caller-saved ones for values that cross no call (nothing to save). When
// none is free, a value that lives across calls may keep a caller-saved
// register and be reloaded after each call (when that is cheaper than
// reading its slot at each use); else the cheaper side goes to memory: the
// current interval, or the intervals that hold the register it could have,
// by their weights.
#include <algorithm>

#include "nemra/mir/MirAlloc.h"

namespace mir {

namespace {

// The order registers are tried in: caller-saved first, rax last among them
// (calls and divisions want it), then callee-saved.
constexpr uint8_t kGpOrder[] = {1, 2, 6, 7, 8, 9, 0, 3, 5, 12, 13, 14, 15};
constexpr uint8_t kXmmOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

class TScan {
 public:
  TScan(const TLiveness& live, TAllocation& out) : m_live(live), m_out(out) {}
  void Run();

 private:
  void Expire(uint32_t pos);
  bool TryFree(uint32_t r);
  int ReloadedRegister(uint32_t r) const;
  void SpillOrEvict(uint32_t r);
  void Assign(uint32_t r, uint8_t phys);
  void Spill(uint32_t r);

  const TInterval& It(uint32_t r) const { return m_live.intervals[r]; }
  uint16_t Allowed(uint32_t r) const {
    const TInterval& it = It(r);
    return static_cast<uint16_t>((it.isFloat ? kAllocatableXmm : kAllocatableGp) & ~it.forbidden);
  }

  const TLiveness& m_live;
  TAllocation& m_out;
  std::vector<uint32_t> m_active, m_inactive;
};

void TScan::Assign(uint32_t r, uint8_t phys) {
  m_out.phys[r] = phys;
  if (!It(r).isFloat && ((kCalleeSavedGp >> phys) & 1)) m_out.calleeSavedUsed |= static_cast<uint16_t>(1u << phys);
  m_active.push_back(r);
}

void TScan::Spill(uint32_t r) {
  m_out.phys[r] = kNoPhys;
  if (m_out.slot[r] < 0) m_out.slot[r] = static_cast<int32_t>(m_out.slotCount++);
  m_out.reloaded[r] = 0;
}

void TScan::Expire(uint32_t pos) {
  auto step = [&](std::vector<uint32_t>& from, std::vector<uint32_t>& to, bool toActive) {
    for (size_t k = 0; k < from.size();) {
      const TInterval& it = It(from[k]);
      const bool done = it.End() <= pos;
      const bool move = !done && it.Covers(pos) == toActive;
      if (done || move) {
        if (move) to.push_back(from[k]);
        from[k] = from.back();
        from.pop_back();
      } else {
        ++k;
      }
    }
  };
  step(m_active, m_inactive, false);
  step(m_inactive, m_active, true);
}

bool TScan::TryFree(uint32_t r) {
  const TInterval& cur = It(r);
  uint16_t free = Allowed(r);
  for (uint32_t a : m_active) {
    if (It(a).isFloat == cur.isFloat) free &= static_cast<uint16_t>(~(1u << m_out.phys[a]));
  }
  for (uint32_t a : m_inactive) {
    if (It(a).isFloat == cur.isFloat && (free >> m_out.phys[a]) & 1 && It(a).Intersects(cur)) {
      free &= static_cast<uint16_t>(~(1u << m_out.phys[a]));
    }
  }
  if (!free) return false;
  uint8_t hint = cur.hintPhys;
  if (cur.hintReg && m_out.phys[cur.hintReg] != kNoPhys && It(cur.hintReg).isFloat == cur.isFloat) {
    hint = m_out.phys[cur.hintReg];
  }
  if (hint != kNoPhys && (free >> hint) & 1) {
    Assign(r, hint);
    return true;
  }
  if (cur.isFloat) {
    for (uint8_t p : kXmmOrder) {
      if ((free >> p) & 1) {
        Assign(r, p);
        return true;
      }
    }
    return false;
  }
  for (uint8_t p : kGpOrder) {
    if ((free >> p) & 1) {
      Assign(r, p);
      return true;
    }
  }
  return false;
}

// A free register for an interval that lives across calls, if it is
// reloaded after each of them; -1 when there is none.
int TScan::ReloadedRegister(uint32_t r) const {
  const TInterval& cur = It(r);
  if (cur.callWeight == 0) return -1;
  uint16_t free = static_cast<uint16_t>((cur.isFloat ? kAllocatableXmm : kAllocatableGp) & ~cur.forbiddenButCalls);
  for (uint32_t a : m_active) {
    if (It(a).isFloat == cur.isFloat) free &= static_cast<uint16_t>(~(1u << m_out.phys[a]));
  }
  for (uint32_t a : m_inactive) {
    if (It(a).isFloat == cur.isFloat && (free >> m_out.phys[a]) & 1 && It(a).Intersects(cur)) {
      free &= static_cast<uint16_t>(~(1u << m_out.phys[a]));
    }
  }
  return free ? __builtin_ctz(free) : -1;
}

// No register is free for the whole interval. The costs, in loads and
// stores by loop depth: its slot (a load at each read, a store at each
// write), a register reloaded after each call it lives across (a load per
// call, a store per write), or a register taken from the intervals that hold
// it (their slots).
void TScan::SpillOrEvict(uint32_t r) {
  const TInterval& cur = It(r);
  const uint16_t allowed = Allowed(r);
  const float spillCost = cur.weight;
  const int reloadPhys = ReloadedRegister(r);
  const float reloadCost = reloadPhys < 0 ? spillCost + 1 : cur.callWeight + (cur.weight - cur.readWeight);
  float best = std::min(spillCost, reloadCost);
  int bestPhys = -1;
  for (int p = 0; p < 16; ++p) {
    if (!((allowed >> p) & 1)) continue;
    float cost = 0;
    for (uint32_t a : m_active) {
      if (It(a).isFloat == cur.isFloat && m_out.phys[a] == p) cost += It(a).weight;
    }
    for (uint32_t a : m_inactive) {
      if (It(a).isFloat == cur.isFloat && m_out.phys[a] == p && It(a).Intersects(cur)) cost += It(a).weight;
    }
    if (cost < best) {
      best = cost;
      bestPhys = p;
    }
  }
  if (bestPhys < 0) {
    if (reloadCost < spillCost) {
      Assign(r, static_cast<uint8_t>(reloadPhys));
      m_out.slot[r] = static_cast<int32_t>(m_out.slotCount++);
      m_out.reloaded[r] = 1;
    } else {
      Spill(r);
    }
    return;
  }
  auto evict = [&](std::vector<uint32_t>& list, bool all) {
    for (size_t k = 0; k < list.size();) {
      const uint32_t a = list[k];
      if (It(a).isFloat == cur.isFloat && m_out.phys[a] == bestPhys && (all || It(a).Intersects(cur))) {
        Spill(a);
        list[k] = list.back();
        list.pop_back();
      } else {
        ++k;
      }
    }
  };
  evict(m_active, true);
  evict(m_inactive, false);
  Assign(r, static_cast<uint8_t>(bestPhys));
}

void TScan::Run() {
  const size_t regs = m_live.intervals.size();
  m_out.phys.assign(regs, kNoPhys);
  m_out.slot.assign(regs, -1);
  m_out.reloaded.assign(regs, 0);
  m_out.slotCount = 0;
  m_out.calleeSavedUsed = 0;
  std::vector<uint32_t> order;
  for (uint32_t r = 1; r < regs; ++r) {
    if (!It(r).Empty()) order.push_back(r);
  }
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return It(a).Start() < It(b).Start(); });
  for (uint32_t r : order) {
    Expire(It(r).Start());
    if (!TryFree(r)) SpillOrEvict(r);
  }
}

}  // namespace

void AllocateRegisters(const TFuncIr&, const TLiveness& live, TAllocation& out) {
  TScan scan(live, out);
  scan.Run();
}

}  // namespace mir
