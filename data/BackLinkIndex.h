// The registry's back-links: for each object, the objects that hold an
// ordinary link to it, in the order of BackLinkLess (target, source, field).
//
// A load appends its links unsorted and sorts them once at its end into a
// flat sorted list; the editor's and the game's links come one at a time.
// The first of those turns the list into a B+ tree (leaves of sorted runs,
// linked in order, under inner nodes of separators), in which adding,
// removing and finding a back-link costs O(log n) and a lookup reads the
// runs it finds in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/TObjectKey.h"

// The object source holds in its field fieldId an ordinary link to target.
struct TBackLink {
  TObjectKey source;
  TObjectKey target;
  int fieldId;
};

// Order of the back-links: target (table, id), source (table, id), field.
bool BackLinkLess(const TBackLink& a, const TBackLink& b);

class TBackLinkIndex {
 public:
  TBackLinkIndex() = default;
  ~TBackLinkIndex();
  TBackLinkIndex(const TBackLinkIndex&) = delete;
  TBackLinkIndex& operator=(const TBackLinkIndex&) = delete;

  // At its sorted place; nothing when an equal entry is among the sorted ones.
  void Insert(const TBackLink& link);
  // A load's link, unsorted until Sort (an equal entry may be there already).
  // By its parts: a record built by the caller stalls on store forwarding.
  void Append(const TObjectKey& source, const TObjectKey& target, int fieldId) {
    m_appended.push_back(TBackLink{source, target, fieldId});
  }
  // One entry equal to link leaves: a sorted one, else an unsorted one (a
  // running load's, searched from the latest); false when there is none.
  bool Erase(const TBackLink& link);
  // The entries of target: the sorted ones in order, then the unsorted ones
  // in the order they came.
  void Find(const TObjectKey& target, std::vector<TBackLink>& out) const;
  // Every entry sorted (equal entries kept).
  void Sort();
  // The sorted entries in order, then the unsorted ones.
  const std::vector<TBackLink>& All() const;
  void Clear();
  size_t Size() const { return m_flat.size() + m_treeSize + m_appended.size(); }

 private:
  struct TLeaf;
  struct TInner;
  // The inner nodes from the root down to a leaf, and the child taken in each.
  struct TPath {
    static constexpr int kMaxDepth = 24;
    TInner* nodes[kMaxDepth];
    size_t slots[kMaxDepth];
    int depth = 0;
  };

  // The sorted entries live in m_flat or in the tree, never in both.
  void MakeTree();
  void BuildTree(const std::vector<TBackLink>& sorted);
  void FreeTree();
  // The first leaf, and the place in it, of the first entry not below link.
  TLeaf* LowerBound(const TBackLink& link, size_t& place, TPath* path) const;
  // The next leaf in order, with its path; false after the last.
  bool NextLeaf(TPath& path, TLeaf*& leaf) const;
  void RemoveEmptyLeaf(TLeaf* leaf, TPath& path);
  void RebuildTree();
  void TreeEntries(std::vector<TBackLink>& out) const;
  void InsertIntoTree(const TBackLink& link);

  std::vector<TBackLink> m_flat;  // a load's sorted entries
  void* m_root = nullptr;         // a TLeaf at height 0, else a TInner
  int m_height = 0;
  size_t m_treeSize = 0;
  size_t m_treeBuiltSize = 0;  // the size at the last build: a tree far smaller is built anew
  std::vector<TBackLink> m_appended;
  mutable std::vector<TBackLink> m_all;  // All()'s answer when it cannot be m_flat
};
