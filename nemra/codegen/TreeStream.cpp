// Reading and writing whole syntax-tree streams, and the tree format's
// entries in the node-kind table.

#include "nemra/codegen/TreeStream.h"

#include <limits>

#include "base/ByteOrder.h"
#include "base/Log.h"
#include "nemra/ast/CodegenHooks.h"
#include "nemra/codegen/TreeFormat.h"
#include "nemra/codegen/TreeRecords.h"

namespace {

// Byte 1 of a stream with the header: its version.
constexpr int32_t kVersionOffset = 1;

bool SerializeNode(const INode& node, std::string& out) {
  const size_t mark = out.size();
  TTreeWriter writer(out);
  writer.Node(&node);
  if (writer.Ok()) return true;
  out.resize(mark);
  return false;
}

bool DeserializeNode(INode& node, std::string_view in, int32_t& position) {
  TTreeReader reader(in, position, TreeFormatVersion());
  TreeRecordOf(node.kind).read(node, reader);
  if (!reader.Ok()) return false;
  position = reader.Position();
  return true;
}

}  // namespace

void InstallTreeFormat() {
  for (int kind = 0; kind < kNodeKindCount; ++kind) {
    TNodeCodegen entry = NodeCodegenOf(static_cast<TNodeKind>(kind));
    if (entry.serialize == SerializeNode) continue;
    entry.serialize = SerializeNode;
    entry.deserialize = DeserializeNode;
    InstallNodeCodegen(static_cast<TNodeKind>(kind), entry);
  }
}

bool ReadTreeStream(std::string_view bytes, std::vector<std::unique_ptr<INode>>& nodes) {
  InstallTreeFormat();
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    LOG_ERR(u"syntax-tree stream damaged at byte %d", std::numeric_limits<int32_t>::max());
    return false;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  int32_t version = 0;
  int32_t start = 0;
  if (bytes.size() >= kTreeStreamHeaderSize && data[0] == kTreeStreamMark) {
    version = static_cast<int32_t>(LoadLE32(data + kVersionOffset));
    if (version < 0 || version > kTreeFormatVersionWritten) {
      LOG_ERR(u"syntax-tree stream damaged at byte %d", kVersionOffset);
      return false;
    }
    start = kTreeStreamHeaderSize;
  }
  SetTreeFormatVersion(version);
  TTreeReader reader(bytes, start, version);
  std::vector<std::unique_ptr<INode>> read;
  while (reader.Ok() && !reader.AtEnd()) {
    if (std::unique_ptr<INode> node = reader.Node()) read.push_back(std::move(node));
  }
  if (!reader.Ok()) return false;
  for (auto& node : read) nodes.push_back(std::move(node));
  return true;
}

bool WriteTreeStream(std::span<const INode* const> nodes, std::string& out) {
  InstallTreeFormat();
  const size_t mark = out.size();
  TTreeWriter writer(out);
  writer.Byte(kTreeStreamMark);
  writer.Int32(kTreeFormatVersionWritten);
  for (const INode* node : nodes) writer.Node(node);
  if (writer.Ok()) return true;
  out.resize(mark);
  return false;
}
