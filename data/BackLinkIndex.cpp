// The back-link index: a load's sorted list, or the B+ tree it becomes once
// entries come one at a time, and a running load's unsorted entries; the
// sort of a load's entries.
#include "data/BackLinkIndex.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace {

bool KeyLess(const TObjectKey& a, const TObjectKey& b) {
  if (a.tableIndex != b.tableIndex) return a.tableIndex < b.tableIndex;
  return a.objectId < b.objectId;
}

// The target as one unsigned number that orders as KeyLess does.
uint64_t TargetRank(const TObjectKey& key) {
  return (uint64_t{static_cast<uint32_t>(key.tableIndex) ^ 0x80000000u} << 32) |
         (static_cast<uint32_t>(key.objectId) ^ 0x80000000u);
}

// Sorts by BackLinkLess. Entries that compare equal are equal in every
// field, so any sort gives the one result. A load appends its links by
// source; their targets lie in a few tables of mostly gapless ids, so the
// targets are ordered by a least-significant-digit radix sort over the bits
// in which they differ (stable, two or three passes), and each run of one
// target is then ordered by source and field. Targets spread over a wider
// range than a few passes cover are sorted by comparison.
void SortBackLinkList(std::vector<TBackLink>& links) {
  auto less = [](const TBackLink& a, const TBackLink& b) { return BackLinkLess(a, b); };
  const size_t n = links.size();
  constexpr size_t kRadixFrom = 512;
  if (n < kRadixFrom) {
    std::sort(links.begin(), links.end(), less);
    return;
  }
  uint64_t low = ~uint64_t{0};
  uint64_t high = 0;
  for (const TBackLink& link : links) {
    const uint64_t rank = TargetRank(link.target);
    low = std::min(low, rank);
    high = std::max(high, rank);
  }
  // The table part of the rank is squeezed next to the id part: ids below
  // 2^idBits, so a table step is 2^idBits.
  const uint64_t lowTable = low >> 32;
  const uint64_t highTable = high >> 32;
  uint32_t lowId = ~uint32_t{0};
  uint32_t highId = 0;
  for (const TBackLink& link : links) {
    const uint32_t id = static_cast<uint32_t>(TargetRank(link.target));
    lowId = std::min(lowId, id);
    highId = std::max(highId, id);
  }
  const int idBits = std::bit_width(highId - lowId);
  const int tableBits = std::bit_width(highTable - lowTable);
  constexpr int kDigitBits = 11;
  constexpr int kMaxPasses = 4;
  const int bits = idBits + tableBits;
  if (bits > kDigitBits * kMaxPasses) {
    std::sort(links.begin(), links.end(), less);
    return;
  }
  auto key = [&](const TBackLink& link) {
    const uint64_t rank = TargetRank(link.target);
    return (((rank >> 32) - lowTable) << idBits) | (static_cast<uint32_t>(rank) - lowId);
  };
  std::vector<TBackLink> other(n);
  std::vector<TBackLink>* from = &links;
  std::vector<TBackLink>* to = &other;
  for (int shift = 0; shift < bits; shift += kDigitBits) {
    size_t counts[size_t{1} << kDigitBits] = {};
    constexpr uint64_t kDigitMask = (uint64_t{1} << kDigitBits) - 1;
    for (const TBackLink& link : *from) ++counts[(key(link) >> shift) & kDigitMask];
    size_t sum = 0;
    for (size_t& c : counts) {
      const size_t here = c;
      c = sum;
      sum += here;
    }
    for (const TBackLink& link : *from) (*to)[counts[(key(link) >> shift) & kDigitMask]++] = link;
    std::swap(from, to);
  }
  if (from != &links) links.swap(other);
  for (size_t begin = 0; begin < n;) {
    size_t end = begin + 1;
    while (end < n && links[end].target == links[begin].target) ++end;
    if (end - begin > 1) std::sort(links.begin() + static_cast<std::ptrdiff_t>(begin),
                                   links.begin() + static_cast<std::ptrdiff_t>(end), less);
    begin = end;
  }
}

bool SameLink(const TBackLink& a, const TBackLink& b) {
  return a.target == b.target && a.source == b.source && a.fieldId == b.fieldId;
}

constexpr size_t kLeafCapacity = 64;
constexpr size_t kInnerCapacity = 64;
// A built tree leaves room in each node for what comes next.
constexpr size_t kBuiltFill = 48;
// A tree that has shrunk below a quarter of its size when it was built (and
// is not small) is built anew, so that its height follows its size.
constexpr size_t kRebuildFrom = 1024;

// The smallest entry of a target: lower bounds find a target's first entry.
TBackLink FirstOf(const TObjectKey& target) {
  constexpr int kLowest = -2147483647 - 1;
  return TBackLink{TObjectKey(kLowest, kLowest), target, kLowest};
}

}  // namespace

bool BackLinkLess(const TBackLink& a, const TBackLink& b) {
  if (a.target != b.target) return KeyLess(a.target, b.target);
  if (a.source != b.source) return KeyLess(a.source, b.source);
  return a.fieldId < b.fieldId;
}

// Leaves hold sorted runs and are linked in order; an inner node's child i
// holds entries not below lows[i] (for i >= 1) and not above lows[i + 1].
// No node is ever empty: a leaf that loses its last entry leaves the tree.
struct TBackLinkIndex::TLeaf {
  size_t count = 0;
  TLeaf* prev = nullptr;
  TLeaf* next = nullptr;
  TBackLink items[kLeafCapacity];
};

struct TBackLinkIndex::TInner {
  size_t count = 0;
  void* children[kInnerCapacity];
  TBackLink lows[kInnerCapacity];
};

TBackLinkIndex::~TBackLinkIndex() { FreeTree(); }

void TBackLinkIndex::FreeTree() {
  if (!m_root) return;
  // Leaves through their links, inner nodes level by level.
  std::vector<void*> level{m_root};
  for (int h = m_height; h > 0; --h) {
    std::vector<void*> below;
    for (void* node : level) {
      auto* inner = static_cast<TInner*>(node);
      below.insert(below.end(), inner->children, inner->children + inner->count);
      delete inner;
    }
    level.swap(below);
  }
  for (void* leaf : level) delete static_cast<TLeaf*>(leaf);
  m_root = nullptr;
  m_height = 0;
  m_treeSize = 0;
  m_treeBuiltSize = 0;
}

void TBackLinkIndex::BuildTree(const std::vector<TBackLink>& sorted) {
  FreeTree();
  std::vector<void*> level;
  std::vector<TBackLink> lows;
  TLeaf* previous = nullptr;
  for (size_t i = 0; i < sorted.size() || level.empty(); i += kBuiltFill) {
    auto* leaf = new TLeaf();
    leaf->count = std::min(kBuiltFill, sorted.size() - std::min(i, sorted.size()));
    std::copy(sorted.begin() + static_cast<std::ptrdiff_t>(i),
              sorted.begin() + static_cast<std::ptrdiff_t>(i + leaf->count), leaf->items);
    leaf->prev = previous;
    if (previous) previous->next = leaf;
    previous = leaf;
    level.push_back(leaf);
    lows.push_back(leaf->count ? leaf->items[0] : TBackLink{});
  }
  m_height = 0;
  while (level.size() > 1) {
    std::vector<void*> above;
    std::vector<TBackLink> aboveLows;
    for (size_t i = 0; i < level.size(); i += kBuiltFill) {
      auto* inner = new TInner();
      inner->count = std::min(kBuiltFill, level.size() - i);
      for (size_t k = 0; k < inner->count; ++k) {
        inner->children[k] = level[i + k];
        inner->lows[k] = lows[i + k];
      }
      above.push_back(inner);
      aboveLows.push_back(inner->lows[0]);
    }
    level.swap(above);
    lows.swap(aboveLows);
    ++m_height;
  }
  m_root = level[0];
  m_treeSize = sorted.size();
  m_treeBuiltSize = sorted.size();
}

void TBackLinkIndex::MakeTree() {
  if (m_root) return;
  BuildTree(m_flat);
  m_flat.clear();
  m_flat.shrink_to_fit();
}

TBackLinkIndex::TLeaf* TBackLinkIndex::LowerBound(const TBackLink& link, size_t& place, TPath* path) const {
  if (path) path->depth = 0;
  void* node = m_root;
  for (int h = m_height; h > 0; --h) {
    auto* inner = static_cast<TInner*>(node);
    // The child before the first low that is not below link.
    size_t lo = 1;
    size_t hi = inner->count;
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (BackLinkLess(inner->lows[mid], link)) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (path) {
      path->nodes[path->depth] = inner;
      path->slots[path->depth] = lo - 1;
      ++path->depth;
    }
    node = inner->children[lo - 1];
  }
  auto* leaf = static_cast<TLeaf*>(node);
  place = static_cast<size_t>(std::lower_bound(leaf->items, leaf->items + leaf->count, link, BackLinkLess) -
                              leaf->items);
  return leaf;
}

void TBackLinkIndex::TreeEntries(std::vector<TBackLink>& out) const {
  out.clear();
  if (!m_root) return;
  out.reserve(m_treeSize);
  void* node = m_root;
  for (int h = m_height; h > 0; --h) node = static_cast<TInner*>(node)->children[0];
  for (auto* leaf = static_cast<TLeaf*>(node); leaf; leaf = leaf->next) {
    out.insert(out.end(), leaf->items, leaf->items + leaf->count);
  }
}

void TBackLinkIndex::InsertIntoTree(const TBackLink& link) {
  TPath path;
  size_t place = 0;
  TLeaf* leaf = LowerBound(link, place, &path);
  // The first entry not below link may begin a later leaf.
  for (const TLeaf* at = leaf; at; at = at->next) {
    const size_t from = at == leaf ? place : 0;
    if (from < at->count) {
      if (SameLink(at->items[from], link)) return;
      break;
    }
  }
  ++m_treeSize;
  if (leaf->count < kLeafCapacity) {
    std::copy_backward(leaf->items + place, leaf->items + leaf->count, leaf->items + leaf->count + 1);
    leaf->items[place] = link;
    ++leaf->count;
    return;
  }
  // The leaf splits in halves; the right half goes into the parent after it.
  auto* right = new TLeaf();
  const size_t half = kLeafCapacity / 2;
  std::copy(leaf->items + half, leaf->items + kLeafCapacity, right->items);
  right->count = kLeafCapacity - half;
  leaf->count = half;
  right->next = leaf->next;
  right->prev = leaf;
  if (leaf->next) leaf->next->prev = right;
  leaf->next = right;
  TLeaf* into = place <= half ? leaf : right;
  const size_t at = place <= half ? place : place - half;
  std::copy_backward(into->items + at, into->items + into->count, into->items + into->count + 1);
  into->items[at] = link;
  ++into->count;

  void* child = right;
  TBackLink low = right->items[0];
  while (path.depth > 0) {
    --path.depth;
    TInner* parent = path.nodes[path.depth];
    const size_t slot = path.slots[path.depth] + 1;
    if (parent->count < kInnerCapacity) {
      std::copy_backward(parent->children + slot, parent->children + parent->count,
                         parent->children + parent->count + 1);
      std::copy_backward(parent->lows + slot, parent->lows + parent->count, parent->lows + parent->count + 1);
      parent->children[slot] = child;
      parent->lows[slot] = low;
      ++parent->count;
      return;
    }
    // The parent splits too: its right half, with the new child in its place.
    void* children[kInnerCapacity + 1];
    TBackLink lows[kInnerCapacity + 1];
    std::copy(parent->children, parent->children + slot, children);
    std::copy(parent->lows, parent->lows + slot, lows);
    children[slot] = child;
    lows[slot] = low;
    std::copy(parent->children + slot, parent->children + kInnerCapacity, children + slot + 1);
    std::copy(parent->lows + slot, parent->lows + kInnerCapacity, lows + slot + 1);
    const size_t total = kInnerCapacity + 1;
    const size_t keep = total / 2;
    auto* sibling = new TInner();
    parent->count = keep;
    sibling->count = total - keep;
    std::copy(children, children + keep, parent->children);
    std::copy(lows, lows + keep, parent->lows);
    std::copy(children + keep, children + total, sibling->children);
    std::copy(lows + keep, lows + total, sibling->lows);
    child = sibling;
    low = sibling->lows[0];
  }
  // The root split: a new root above the two halves.
  assert(m_height + 1 < TPath::kMaxDepth);
  auto* root = new TInner();
  root->count = 2;
  root->children[0] = m_root;
  root->lows[0] = TBackLink{};
  root->children[1] = child;
  root->lows[1] = low;
  m_root = root;
  ++m_height;
}

void TBackLinkIndex::Insert(const TBackLink& link) {
  MakeTree();
  InsertIntoTree(link);
}

bool TBackLinkIndex::NextLeaf(TPath& path, TLeaf*& leaf) const {
  int level = path.depth;
  while (level > 0 && path.slots[level - 1] + 1 >= path.nodes[level - 1]->count) --level;
  if (level == 0) return false;
  ++path.slots[level - 1];
  void* node = path.nodes[level - 1]->children[path.slots[level - 1]];
  path.depth = level;
  for (int h = level; h < m_height; ++h) {
    auto* inner = static_cast<TInner*>(node);
    path.nodes[path.depth] = inner;
    path.slots[path.depth] = 0;
    ++path.depth;
    node = inner->children[0];
  }
  leaf = static_cast<TLeaf*>(node);
  return true;
}

void TBackLinkIndex::RemoveEmptyLeaf(TLeaf* leaf, TPath& path) {
  if (path.depth == 0) return;  // the root leaf stays, empty
  if (leaf->prev) leaf->prev->next = leaf->next;
  if (leaf->next) leaf->next->prev = leaf->prev;
  delete leaf;
  // Each parent loses the child; a parent left without children goes too.
  while (path.depth > 0) {
    --path.depth;
    TInner* parent = path.nodes[path.depth];
    const size_t slot = path.slots[path.depth];
    std::copy(parent->children + slot + 1, parent->children + parent->count, parent->children + slot);
    std::copy(parent->lows + slot + 1, parent->lows + parent->count, parent->lows + slot);
    --parent->count;
    // The root keeps a child while the tree holds an entry.
    if (parent->count > 0 || path.depth == 0) break;
    delete parent;
  }
  // A root of one child gives way to it.
  while (m_height > 0 && static_cast<TInner*>(m_root)->count == 1) {
    auto* root = static_cast<TInner*>(m_root);
    m_root = root->children[0];
    delete root;
    --m_height;
  }
}

void TBackLinkIndex::RebuildTree() {
  std::vector<TBackLink> entries;
  TreeEntries(entries);
  BuildTree(entries);
}

bool TBackLinkIndex::Erase(const TBackLink& link) {
  if (!m_flat.empty()) MakeTree();
  if (m_root && m_treeSize > 0) {
    TPath path;
    size_t place = 0;
    TLeaf* leaf = LowerBound(link, place, &path);
    // The first entry not below link: here, or first in the next leaf.
    if (place == leaf->count && NextLeaf(path, leaf)) place = 0;
    if (place < leaf->count && SameLink(leaf->items[place], link)) {
      std::copy(leaf->items + place + 1, leaf->items + leaf->count, leaf->items + place);
      --leaf->count;
      if (--m_treeSize == 0) {
        FreeTree();
        return true;
      }
      if (leaf->count == 0) RemoveEmptyLeaf(leaf, path);
      if (m_treeBuiltSize >= kRebuildFrom && m_treeSize * 4 < m_treeBuiltSize) RebuildTree();
      return true;
    }
  }
  // A load's own entry (the link read twice): searched from the latest.
  for (size_t j = m_appended.size(); j-- > 0;) {
    if (SameLink(m_appended[j], link)) {
      m_appended.erase(m_appended.begin() + static_cast<std::ptrdiff_t>(j));
      return true;
    }
  }
  return false;
}

void TBackLinkIndex::Find(const TObjectKey& target, std::vector<TBackLink>& out) const {
  if (m_root) {
    size_t place = 0;
    for (const TLeaf* leaf = LowerBound(FirstOf(target), place, nullptr); leaf; leaf = leaf->next, place = 0) {
      size_t i = place;
      for (; i < leaf->count && leaf->items[i].target == target; ++i) out.push_back(leaf->items[i]);
      if (i < leaf->count) break;
    }
  } else {
    auto it = std::lower_bound(m_flat.begin(), m_flat.end(), target,
                               [](const TBackLink& link, const TObjectKey& key) { return KeyLess(link.target, key); });
    for (; it != m_flat.end() && it->target == target; ++it) out.push_back(*it);
  }
  for (const TBackLink& link : m_appended) {
    if (link.target == target) out.push_back(link);
  }
}

void TBackLinkIndex::Sort() {
  if (m_appended.empty()) return;
  SortBackLinkList(m_appended);
  if (m_root) {
    std::vector<TBackLink> entries;
    TreeEntries(entries);
    FreeTree();
    m_flat.swap(entries);
  }
  if (m_flat.empty()) {
    m_flat.swap(m_appended);
  } else {
    std::vector<TBackLink> merged(m_flat.size() + m_appended.size());
    std::merge(m_flat.begin(), m_flat.end(), m_appended.begin(), m_appended.end(), merged.begin(), BackLinkLess);
    m_flat.swap(merged);
  }
  m_appended.clear();
  m_all.clear();
  m_all.shrink_to_fit();
}

const std::vector<TBackLink>& TBackLinkIndex::All() const {
  if (!m_root && m_appended.empty()) return m_flat;
  if (m_root) {
    TreeEntries(m_all);
  } else {
    m_all = m_flat;
  }
  m_all.insert(m_all.end(), m_appended.begin(), m_appended.end());
  return m_all;
}

void TBackLinkIndex::Clear() {
  FreeTree();
  m_flat.clear();
  m_appended.clear();
  m_all.clear();
}
