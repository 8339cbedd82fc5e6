// Reads and writes the tag tree of a "CBIN" payload, depth first, with
// limits on depth and child counts.
#include "files/BinaryTagTree.h"

#include "base/Log.h"

namespace {

// Nested pairs of id and count become a tree by recursion, and the writer emits them in the same
// order. ReadBinaryTagTree starts ReadTag at depth 1, and each level checks its own id and count
// before it makes room for children. The level that fails logs the error; those above it only
// clear their children and pass the failure up.
bool ReadTag(TBinaryReader& reader, TBinaryTag& tag, int depth) {
  if (depth > kMaxBinaryTagDepth) {
    LOG_ERR(u"tag tree is nested deeper than %d levels", kMaxBinaryTagDepth);
    return false;
  }
  int16_t id = 0;
  int16_t count = 0;
  if (!reader.ReadInt16(id)) {
    LOG_ERR(u"tag tree ends early at byte %d", static_cast<int>(reader.GetPosition()));
    return false;
  }
  // As unsigned, a negative id fails the same test: -1 becomes 65535.
  if (static_cast<uint16_t>(id) > kMaxBinaryTagId) {
    LOG_ERR(u"tag id %d is out of range", static_cast<int>(static_cast<uint16_t>(id)));
    return false;
  }
  if (!reader.ReadInt16(count)) {
    LOG_ERR(u"tag tree ends early at byte %d", static_cast<int>(reader.GetPosition()));
    return false;
  }
  const unsigned n = static_cast<uint16_t>(count);
  if (n > kMaxBinaryTagChildren) {
    LOG_ERR(u"subtags count %d is out of range", static_cast<int>(n));
    return false;
  }
  // Every child takes four bytes at least.
  if (n > reader.Remaining() / 4) {
    LOG_ERR(u"tag tree ends early at byte %d", static_cast<int>(reader.GetPosition()));
    // No read has failed at this point, so the reader's sticky flag is set by hand.
    reader.Fail();
    return false;
  }
  tag.id = id;
  tag.children.clear();
  // The count has passed the check against the remaining data: with 10 bytes left, at most 2
  // children are allocated.
  tag.children.resize(n);
  for (TBinaryTag& child : tag.children) {
    if (!ReadTag(reader, child, depth + 1)) {
      tag.children.clear();
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadBinaryTagTree(TBinaryReader& reader, TBinaryTag& tag) {
  if (ReadTag(reader, tag, 1)) return true;
  tag = TBinaryTag();
  return false;
}

void WriteBinaryTagTree(TBinaryWriter& writer, const TBinaryTag& tag) {
  writer.WriteInt16(tag.id);
  writer.WriteInt16(static_cast<int16_t>(tag.children.size()));
  for (const TBinaryTag& child : tag.children) WriteBinaryTagTree(writer, child);
}
