// The control flow graph and natural loops of MirCfg.h.
#include "nemra/mir/MirCfg.h"

#include <algorithm>

namespace mir {

// Cuts a function's instruction list into basic blocks, links them, and derives the visiting order
// and dominators that the loop search needs. Build runs its stages in a fixed order: blocks and
// label map, successors, predecessor runs, reverse postorder, then dominators, since the later
// ones read what the earlier ones left in m_blocks. FindLoops takes the finished graph, treats an
// edge to a dominating block as a back edge, and walks predecessors from its source to collect the
// loop. Block 0 is the entry, and -1 stands for no block.
void TCfg::Build(const TFuncIr& ir) {
  const std::vector<TIns>& ins = ir.ins;
  m_blocks.clear();
  m_blockOfLabel.assign(ir.labelCount, -1);
  m_blockOfIns.assign(ins.size(), -1);
  for (uint32_t i = 0; i < ins.size(); ++i) {
    const bool leader = i == 0 || (IsLabel(ins[i]) && !IsLabel(ins[i - 1])) || EndsBlock(ins[i - 1]);
    if (leader) {
      if (!m_blocks.empty()) m_blocks.back().end = i;
      m_blocks.emplace_back();
      m_blocks.back().first = i;
      m_blocks.back().cold = IsLabel(ins[i]) && ir.coldLabel[ins[i].ops[0].label];
    }
    m_blockOfIns[i] = static_cast<int>(m_blocks.size() - 1);
    if (IsLabel(ins[i])) m_blockOfLabel[ins[i].ops[0].label] = static_cast<int>(m_blocks.size() - 1);
  }
  if (!m_blocks.empty()) m_blocks.back().end = static_cast<uint32_t>(ins.size());
  const int count = static_cast<int>(m_blocks.size());
  LinkSuccessors(ins, m_blockOfLabel, m_blocks);
  for (int b = 0; b < count; ++b) {
    for (int s : m_blocks[b].succ) {
      if (s >= 0) ++m_blocks[s].predCount;
    }
  }
  // Predecessors in one list, each block's run after the previous one's.
  uint32_t runs = 0;
  for (TBlock& block : m_blocks) {
    block.predFirst = runs;
    runs += block.predCount;
    // The count is reset to serve as the fill position in the pass below, which brings it back to
    // its old value. Counts 2, 0, 1 give runs that start at 0, 2, 2 in a list of 3.
    block.predCount = 0;
  }
  m_preds.assign(runs, -1);
  for (int b = 0; b < count; ++b) {
    for (int s : m_blocks[b].succ) {
      if (s >= 0) m_preds[m_blocks[s].predFirst + m_blocks[s].predCount++] = b;
    }
  }
  // Reverse postorder from the entry.
  m_order.clear();
  if (count == 0) return;
  std::vector<int> post;
  std::vector<std::pair<int, int>> stack = {{0, 0}};
  std::vector<char> seen(count, 0);
  seen[0] = 1;
  while (!stack.empty()) {
    auto& [b, k] = stack.back();
    if (k < 2) {
      const int s = m_blocks[b].succ[k++];
      if (s >= 0 && !seen[s]) {
        seen[s] = 1;
        // The push may move the stack's storage, so b and k must not be used after it.
        stack.push_back({s, 0});
      }
      continue;
    }
    post.push_back(b);
    stack.pop_back();
  }
  m_order.assign(post.rbegin(), post.rend());
  for (size_t i = 0; i < m_order.size(); ++i) m_blocks[m_order[i]].rpo = static_cast<int>(i);
  // Dominators (Cooper, Harvey and Kennedy).
  m_blocks[0].idom = 0;
  // The block with the larger rpo climbs, as a dominator comes earlier in the order; the two meet
  // at their nearest common dominator.
  auto intersect = [&](int a, int b) {
    while (a != b) {
      while (m_blocks[a].rpo > m_blocks[b].rpo) a = m_blocks[a].idom;
      while (m_blocks[b].rpo > m_blocks[a].rpo) b = m_blocks[b].idom;
    }
    return a;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 1; i < m_order.size(); ++i) {
      const int b = m_order[i];
      int idom = -1;
      for (int p : Preds(b)) {
        // On the first pass the source of a back edge has no idom yet and is skipped; it joins in
        // on a later pass, hence the repetition until nothing changes.
        if (m_blocks[p].rpo < 0 || m_blocks[p].idom < 0) continue;
        idom = idom < 0 ? p : intersect(p, idom);
      }
      if (idom >= 0 && idom != m_blocks[b].idom) {
        m_blocks[b].idom = idom;
        changed = true;
      }
    }
  }
}

std::vector<TLoop> FindLoops(TCfg& cfg) {
  std::vector<TBlock>& blocks = cfg.Blocks();
  const int count = static_cast<int>(blocks.size());
  std::vector<TLoop> loops;
  std::vector<int> loopOfHeader(count, -1);
  for (int u : cfg.Order()) {
    for (int h : blocks[u].succ) {
      if (h < 0 || !cfg.Dominates(h, u)) continue;
      if (loopOfHeader[h] < 0) {
        loopOfHeader[h] = static_cast<int>(loops.size());
        loops.emplace_back();
        loops.back().header = h;
        loops.back().in.assign(count, 0);
        // With the header already in, the predecessor walk stops there and does not leave the
        // loop.
        loops.back().in[h] = 1;
      }
      TLoop& loop = loops[loopOfHeader[h]];
      loop.latches.push_back(u);
      std::vector<int> work;
      if (!loop.in[u]) {
        loop.in[u] = 1;
        work.push_back(u);
      }
      while (!work.empty()) {
        const int b = work.back();
        work.pop_back();
        for (int p : cfg.Preds(b)) {
          if (!loop.in[p] && blocks[p].rpo >= 0) {
            loop.in[p] = 1;
            work.push_back(p);
          }
        }
      }
    }
  }
  for (TLoop& loop : loops) {
    for (int b : cfg.Order()) {
      if (loop.in[b]) loop.blocks.push_back(b);
    }
  }
  std::sort(loops.begin(), loops.end(),
            [](const TLoop& a, const TLoop& b) { return a.blocks.size() < b.blocks.size(); });
  return loops;
}

}  // namespace mir
