// The primitives, frames, children and lists of the binary syntax-tree
// format in both directions, the node factory, the format version of the
// stream being read and the table of records by kind.

#include "nemra/codegen/TreeFormat.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "base/ByteOrder.h"
#include "base/Log.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/NemraLimits.h"
#include "nemra/codegen/TreeRecords.h"

namespace {

constinit int32_t g_treeFormatVersion = 0;

// A stored type is at least its kind, argument count, empty name and flag.
constexpr size_t kSmallestTypeBytes = 7;
// The writer raises the output's capacity by this much before an append
// that does not fit, so the many small appends of a tree rarely reallocate.
constexpr size_t kWriterGrowth = 4096;
// The most a uint8 count holds.
constexpr size_t kMaxListCount = 255;

}  // namespace

int32_t TreeFormatVersion() { return g_treeFormatVersion; }
void SetTreeFormatVersion(int32_t version) { g_treeFormatVersion = version; }

std::unique_ptr<INode> CreateNodeByKind(uint8_t kindByte) {
  return CreateBlankNode(static_cast<int8_t>(kindByte));
}

const TTreeRecord& TreeRecordOf(TNodeKind kind) {
  static const TTreeRecordTable& table = []() -> TTreeRecordTable& {
    static TTreeRecordTable records = {};
    AddDefinitionRecords(records);
    AddStatementRecords(records);
    AddExpressionRecords(records);
    return records;
  }();
  return table[static_cast<int>(kind)];
}

// [SECTION] Writing

void TTreeWriter::Append(const void* bytes, size_t count) {
  if (!m_ok) return;
  if (m_out.size() + count > m_out.capacity()) m_out.reserve(m_out.capacity() + kWriterGrowth);
  m_out.append(static_cast<const char*>(bytes), count);
}

void TTreeWriter::Refuse() { m_ok = false; }

void TTreeWriter::Byte(uint8_t value) { Append(&value, 1); }

void TTreeWriter::Int32(int32_t value) {
  uint8_t bytes[4];
  StoreLE32(bytes, static_cast<uint32_t>(value));
  Append(bytes, sizeof bytes);
}

void TTreeWriter::Int64(int64_t value) {
  uint8_t bytes[8];
  StoreLE64(bytes, static_cast<uint64_t>(value));
  Append(bytes, sizeof bytes);
}

void TTreeWriter::Float(float value) { Int32(std::bit_cast<int32_t>(value)); }
void TTreeWriter::Double(double value) { Int64(std::bit_cast<int64_t>(value)); }

void TTreeWriter::String(std::string_view text) {
  if (!m_ok) return;
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    LOG_ERR(u"syntax tree too large to store: a text of more than 2 GB");
    Refuse();
    return;
  }
  Int32(static_cast<int32_t>(text.size()));
  Append(text.data(), text.size());
}

void TTreeWriter::Name(int16_t nameId) { String(GetInternedName(nameId)); }

bool TTreeWriter::Count(size_t count) {
  if (!m_ok) return false;
  if (count > kMaxListCount) {
    const int32_t shown = static_cast<int32_t>(std::min<size_t>(count, std::numeric_limits<int32_t>::max()));
    LOG_ERR(u"syntax tree too large to store: %d elements in one list", shown);
    Refuse();
    return false;
  }
  Byte(static_cast<uint8_t>(count));
  return true;
}

void TTreeWriter::Type(const TypeDesc& type) {
  if (!m_ok) return;
  if (m_typeDepth >= kMaxTreeDepth) {
    LOG_ERR(u"syntax tree too deep to store: more than %d levels", kMaxTreeDepth);
    Refuse();
    return;
  }
  ++m_typeDepth;
  Byte(type.kind);
  if (Count(type.args.size())) {
    for (const TypeDesc& argument : type.args) Type(argument);
  }
  // The name comes before the flag, though the flag is the second byte of
  // the descriptor in memory.
  Name(type.nameId);
  Byte(type.isRef);
  --m_typeDepth;
}

void TTreeWriter::Type(const std::unique_ptr<TypeDesc>& type) {
  static const TypeDesc kVoid;
  Type(type ? *type : kVoid);
}

void TTreeWriter::TypeList(const std::vector<TypeDesc>& types) {
  Int32(static_cast<int32_t>(types.size()));
  for (const TypeDesc& type : types) Type(type);
}

bool TTreeWriter::IsStored(const INode* node) {
  if (!node) return true;  // the null mark
  const TTreeRecord& record = TreeRecordOf(node->kind);
  TokenRange range = node->range;
  return !record.frame || record.frame(*node, range);
}

void TTreeWriter::Node(const INode* node) {
  if (!m_ok) return;
  if (!node) {
    Byte(kTreeNullMark);
    return;
  }
  const TTreeRecord& record = TreeRecordOf(node->kind);
  TokenRange range = node->range;
  if (record.frame && !record.frame(*node, range)) return;
  if (m_nodeDepth >= kMaxTreeDepth) {
    LOG_ERR(u"syntax tree too deep to store: more than %d levels", kMaxTreeDepth);
    Refuse();
    return;
  }
  ++m_nodeDepth;
  Byte(static_cast<uint8_t>(node->kind));
  Int32(range.first);
  Int32(range.last);
  record.write(*node, *this);
  --m_nodeDepth;
}

// [SECTION] Reading

void TTreeReader::Damaged(int32_t at) {
  if (!m_ok) return;
  m_ok = false;
  LOG_ERR(u"syntax-tree stream damaged at byte %d", at);
}

const uint8_t* TTreeReader::Take(size_t count) {
  if (!m_ok) return nullptr;
  if (m_position < 0 || static_cast<size_t>(m_position) > m_bytes.size() ||
      m_bytes.size() - static_cast<size_t>(m_position) < count) {
    Damaged(m_position);
    return nullptr;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(m_bytes.data()) + m_position;
  m_position += static_cast<int32_t>(count);
  return bytes;
}

void TTreeReader::Byte(uint8_t& value) {
  const uint8_t* bytes = Take(1);
  value = bytes ? bytes[0] : 0;
}

void TTreeReader::Int32(int32_t& value) {
  const uint8_t* bytes = Take(4);
  value = bytes ? static_cast<int32_t>(LoadLE32(bytes)) : 0;
}

void TTreeReader::Int64(int64_t& value) {
  const uint8_t* bytes = Take(8);
  value = bytes ? static_cast<int64_t>(LoadLE64(bytes)) : 0;
}

void TTreeReader::Float(float& value) {
  int32_t bits = 0;
  Int32(bits);
  value = std::bit_cast<float>(bits);
}

void TTreeReader::Double(double& value) {
  int64_t bits = 0;
  Int64(bits);
  value = std::bit_cast<double>(bits);
}

void TTreeReader::String(std::string& text) {
  text.clear();
  const int32_t at = m_position;
  int32_t length = 0;
  Int32(length);
  if (!m_ok) return;
  if (length < 0 || static_cast<size_t>(length) > m_bytes.size() - static_cast<size_t>(m_position)) {
    Damaged(at);
    return;
  }
  const uint8_t* bytes = Take(static_cast<size_t>(length));
  if (bytes) text.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

void TTreeReader::Name(int16_t& nameId) {
  std::string text;
  String(text);
  nameId = text.empty() ? 0 : static_cast<int16_t>(InternName(text));
}

int TTreeReader::Count() {
  uint8_t count = 0;
  Byte(count);
  return count;
}

void TTreeReader::Type(TypeDesc& type) {
  if (!m_ok) return;
  if (m_typeDepth >= kMaxTreeDepth) {
    Damaged(m_position);
    return;
  }
  ++m_typeDepth;
  uint8_t kind = 0;
  Byte(kind);
  type.kind = static_cast<TTypeKind>(kind);
  type.args.clear();
  const int count = Count();
  for (int i = 0; i < count && m_ok; ++i) {
    type.args.emplace_back();
    Type(type.args.back());
  }
  Name(type.nameId);
  Byte(type.isRef);
  --m_typeDepth;
}

void TTreeReader::Type(std::unique_ptr<TypeDesc>& type) {
  type = std::make_unique<TypeDesc>();
  Type(*type);
}

void TTreeReader::TypeList(std::vector<TypeDesc>& types) {
  types.clear();
  const int32_t at = m_position;
  int32_t count = 0;
  Int32(count);
  if (!m_ok) return;
  // Every type takes bytes, so a count beyond what is left cannot be right.
  if (count < 0 || static_cast<size_t>(count) > (m_bytes.size() - static_cast<size_t>(m_position)) / kSmallestTypeBytes) {
    Damaged(at);
    return;
  }
  for (int32_t i = 0; i < count && m_ok; ++i) {
    types.emplace_back();
    Type(types.back());
  }
}

std::unique_ptr<INode> TTreeReader::Node() {
  if (!m_ok) return nullptr;
  const int32_t at = m_position;
  uint8_t kindByte = 0;
  Byte(kindByte);
  std::unique_ptr<INode> node = CreateNodeByKind(kindByte);
  if (!node || !m_ok) return nullptr;
  if (m_nodeDepth >= kMaxTreeDepth) {
    Damaged(at);
    return nullptr;
  }
  ++m_nodeDepth;
  if (Since(kTreeVersionTokenRanges)) {
    Int32(node->range.first);
    Int32(node->range.last);
  }
  TreeRecordOf(node->kind).read(*node, *this);
  --m_nodeDepth;
  // A node that did not read whole is not handed out.
  if (!m_ok) return nullptr;
  return node;
}
