// The control flow graph of one function's working form at level 2: basic
// blocks in instruction order, predecessors, reverse postorder and the
// dominator tree (Cooper, Harvey and Kennedy), and the natural loops of its
// back edges. OptimizeFunction's loop passes and VersionLoops share it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "nemra/mir/MirIr.h"

namespace mir {

struct TBlock {
  uint32_t first = 0, end = 0;  // instructions [first, end)
  int succ[2] = {-1, -1};
  uint32_t predFirst = 0, predCount = 0;  // in TCfg's predecessor list
  int idom = -1;
  int rpo = -1;  // position in reverse postorder, -1 when unreachable
  bool cold = false;
};

// Links each block (its first and end set) to the blocks its last
// instruction goes on to: a jump's target, a conditional branch's target and
// the next block, or the next block; none where the flow ends.
template <class Block>
void LinkSuccessors(const std::vector<TIns>& ins, const std::vector<int>& blockOfLabel, std::vector<Block>& blocks) {
  const int count = static_cast<int>(blocks.size());
  for (int b = 0; b < count; ++b) {
    Block& block = blocks[b];
    const TIns& last = ins[block.end - 1];
    const int next = b + 1 < count ? b + 1 : -1;
    if (IsJump(last)) {
      block.succ[0] = blockOfLabel[last.ops[0].label];
    } else if (IsCondBranch(last)) {
      block.succ[0] = blockOfLabel[last.ops[0].label];
      block.succ[1] = next;
    } else if (!EndsFlow(last)) {
      block.succ[0] = next;
    }
  }
}

class TCfg {
 public:
  void Build(const TFuncIr& ir);
  bool Dominates(int a, int b) const {
    if (m_blocks[b].rpo < 0) return false;
    for (int x = b;; x = m_blocks[x].idom) {
      if (x == a) return true;
      if (x == 0 || x < 0) return false;
    }
  }
  // Does position (a block, an instruction) come before and dominate another?
  bool Dominates(int blockA, uint32_t a, int blockB, uint32_t b) const {
    return blockA == blockB ? a < b : Dominates(blockA, blockB);
  }
  int BlockOf(uint32_t label) const { return m_blockOfLabel[label]; }
  std::span<const int> Preds(int b) const {
    return {m_preds.data() + m_blocks[b].predFirst, m_blocks[b].predCount};
  }
  std::vector<TBlock>& Blocks() { return m_blocks; }
  const std::vector<int>& Order() const { return m_order; }
  const std::vector<int>& BlockOfIns() const { return m_blockOfIns; }

 private:
  std::vector<TBlock> m_blocks;
  std::vector<int> m_blockOfLabel;
  std::vector<int> m_blockOfIns;
  std::vector<int> m_order;  // blocks in reverse postorder
  std::vector<int> m_preds;
};

// A natural loop: the blocks that reach one of its latches (blocks with a
// back edge to the header) without passing the header.
struct TLoop {
  int header = -1;
  std::vector<int> blocks;  // in reverse postorder
  std::vector<char> in;     // by block
  std::vector<int> latches;
};

// The loops of the graph, innermost (fewest blocks) first.
std::vector<TLoop> FindLoops(TCfg& cfg);

// Level 2 (MirChecks.cpp): null and range checks that an earlier check or
// access already passed on every path go, and repeated reads of immutable
// memory read a register. Deletes in place and turns reads into moves
// (nothing moves), so `cfg` stays usable; true when it deleted a check
// (after the compaction `cfg` describes the function no more).
bool DropRepeatedChecks(TFuncIr& ir, TCfg& cfg);

}  // namespace mir
