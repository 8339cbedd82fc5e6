// The tag tree at the start of a "CBIN" payload: for the game object and each
// table it lists the field ids in the order their values follow. Each tag is
// int16 id, int16 child count, then its children, depth first.
#pragma once

#include <cstdint>
#include <vector>

#include "files/BinaryStream.h"

struct TBinaryTag {
  int16_t id = 0;
  std::vector<TBinaryTag> children;

  TBinaryTag() = default;
  explicit TBinaryTag(int tagId) : id(static_cast<int16_t>(tagId)) {}
  TBinaryTag& Add(int tagId) {
    children.emplace_back(tagId);
    return children.back();
  }
};

constexpr int kMaxBinaryTagId = 928;
constexpr int kMaxBinaryTagChildren = 999;
// The format needs three levels (root, table, column); deeper trees are
// refused so that hostile data cannot recurse without bound.
constexpr int kMaxBinaryTagDepth = 8;

// False with an error line for an id above 928 ("tag id %d is out of range"),
// a child count above 999 ("subtags count %d is out of range"), a tree deeper
// than kMaxBinaryTagDepth or data that ends inside the tree; tag is then empty.
bool ReadBinaryTagTree(TBinaryReader& reader, TBinaryTag& tag);
void WriteBinaryTagTree(TBinaryWriter& writer, const TBinaryTag& tag);
