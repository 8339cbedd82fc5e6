// The encoding of the binary syntax-tree format: little-endian primitives,
// names as text, types, the node frame (kind byte and token range), children
// with the null mark 100 and counted lists. TTreeWriter appends a tree to a
// byte string; TTreeReader rebuilds one from outside bytes and never reads
// past them. Each node class's record (TreeRecords.h) is written once as a
// template over the two, so both directions read the same items in the same
// order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "nemra/ast/Nodes.h"

// The stream header: the mark, then the int32 version the writer writes.
inline constexpr uint8_t kTreeStreamMark = 0xFF;
inline constexpr int32_t kTreeFormatVersionWritten = 6;
inline constexpr int kTreeStreamHeaderSize = 5;
// In the place of a kind byte: no node.
inline constexpr uint8_t kTreeNullMark = 100;
// The versions that added fields the reader looks at.
inline constexpr int32_t kTreeVersionWideStrings = 1;
inline constexpr int32_t kTreeVersionStructFlag = 2;
inline constexpr int32_t kTreeVersionIndexRef = 3;
inline constexpr int32_t kTreeVersionYieldAndSealed = 4;
inline constexpr int32_t kTreeVersionTypedBases = 5;
inline constexpr int32_t kTreeVersionTokenRanges = 6;

// The format version of the stream being read (0 at start): set from each
// stream's header before its first node. One process-wide value (streams
// are read on the main thread, one at a time).
int32_t TreeFormatVersion();
void SetTreeFormatVersion(int32_t version);

// A new blank node of the kind byte, taken as a signed 8-bit number: null
// for 100 and everything outside 0 to 45.
std::unique_ptr<INode> CreateNodeByKind(uint8_t kindByte);

// The node a record holds in each direction: const when writing.
template <class IO, class T>
using Held = std::conditional_t<IO::kReads, T, const T>;

// The kind of the node classes that fields hold by their own class.
template <class T>
constexpr TNodeKind KindOfClass();
template <> constexpr TNodeKind KindOfClass<BlockNode>() { return TNodeKind::Block; }
template <> constexpr TNodeKind KindOfClass<FunctionDef>() { return TNodeKind::FunctionDef; }
template <> constexpr TNodeKind KindOfClass<IFunctionDef>() { return TNodeKind::IFunctionDef; }
template <> constexpr TNodeKind KindOfClass<FieldDef>() { return TNodeKind::FieldDef; }
template <> constexpr TNodeKind KindOfClass<IFieldDef>() { return TNodeKind::IFieldDef; }
template <> constexpr TNodeKind KindOfClass<VariableDef>() { return TNodeKind::VariableDef; }
template <> constexpr TNodeKind KindOfClass<OverloadNode>() { return TNodeKind::Overload; }
template <> constexpr TNodeKind KindOfClass<ClassDef>() { return TNodeKind::ClassDef; }
template <> constexpr TNodeKind KindOfClass<bpParam>() { return TNodeKind::Param; }
template <> constexpr TNodeKind KindOfClass<bpCapture>() { return TNodeKind::Capture; }

// Appends a tree. A tree the format cannot hold (a list of more than 255
// elements, nesting deeper than kMaxTreeDepth) is refused with a log line:
// Ok() turns false and every later write does nothing.
class TTreeWriter {
 public:
  static constexpr bool kReads = false;

  explicit TTreeWriter(std::string& out) : m_out(out) {}
  TTreeWriter(const TTreeWriter&) = delete;
  TTreeWriter& operator=(const TTreeWriter&) = delete;

  bool Ok() const { return m_ok; }
  // The writer writes every field of every version.
  bool Since(int32_t) const { return true; }

  void Byte(uint8_t value);
  void Int32(int32_t value);
  void Int64(int64_t value);
  void Float(float value);
  void Double(double value);
  void String(std::string_view text);
  // A name id as its text (an id outside the name table as the empty name).
  void Name(int16_t nameId);
  void Type(const TypeDesc& type);
  // A type held through a pointer: null as the void type.
  void Type(const std::unique_ptr<TypeDesc>& type);
  void TypeList(const std::vector<TypeDesc>& types);
  // A node with its frame and record, or the null mark for null; a node
  // that is not stored (an automatic property's backing variable) writes
  // nothing.
  void Node(const INode* node);
  template <class T>
  void Child(const std::unique_ptr<T>& child) {
    Node(child.get());
  }
  // A uint8 count; false (and the tree refused) above 255.
  bool Count(size_t count);
  // A counted list, each entry through each(entry).
  template <class T, class Each>
  void Entries(const std::vector<T>& list, Each&& each) {
    if (!Count(list.size())) return;
    for (const T& entry : list) each(entry);
  }
  // The stored entries, counted; null entries as the null mark.
  template <class T>
  void NodeList(const std::vector<std::unique_ptr<T>>& list) {
    size_t stored = 0;
    for (const auto& entry : list) stored += IsStored(entry.get()) ? 1 : 0;
    if (!Count(stored)) return;
    for (const auto& entry : list) Node(entry.get());
  }
  void NameList(const std::vector<int16_t>& names) {
    Entries(names, [this](int16_t name) { Name(name); });
  }
  void StringList(const std::vector<std::string>& texts) {
    Entries(texts, [this](const std::string& text) { String(text); });
  }

 private:
  static bool IsStored(const INode* node);
  void Append(const void* bytes, size_t count);
  void Refuse();

  std::string& m_out;
  bool m_ok = true;
  int m_nodeDepth = 0;
  int m_typeDepth = 0;
};

// Reads a tree from outside bytes. The first read that would pass the end,
// a negative or impossible length or count, a child of the wrong class for
// its field, or nesting deeper than kMaxTreeDepth logs "syntax-tree stream
// damaged at byte %d" once; from then on Ok() is false, nothing advances
// and every read gives zero, empty or null, so a record's reads run out
// without looking at the outcome of each.
class TTreeReader {
 public:
  static constexpr bool kReads = true;

  TTreeReader(std::string_view bytes, int32_t position, int32_t version)
      : m_bytes(bytes), m_position(position), m_version(version) {}
  TTreeReader(const TTreeReader&) = delete;
  TTreeReader& operator=(const TTreeReader&) = delete;

  bool Ok() const { return m_ok; }
  int32_t Position() const { return m_position; }
  bool AtEnd() const { return static_cast<size_t>(m_position) >= m_bytes.size(); }
  // Whether the stream's version has the fields that version added.
  bool Since(int32_t version) const { return m_version >= version; }

  void Byte(uint8_t& value);
  void Int32(int32_t& value);
  void Int64(int64_t& value);
  void Float(float& value);
  void Double(double& value);
  void String(std::string& text);
  // Interns the text (the empty text is 0).
  void Name(int16_t& nameId);
  void Type(TypeDesc& type);
  // Always creates the type, so a type written as void reads as void.
  void Type(std::unique_ptr<TypeDesc>& type);
  void TypeList(std::vector<TypeDesc>& types);
  // The node, or null for the null mark, a kind outside the table (one
  // byte consumed) or damage.
  std::unique_ptr<INode> Node();
  // A child held as its own class: a node of another class is damage.
  template <class T>
  void Child(std::unique_ptr<T>& child) {
    const int32_t at = m_position;
    std::unique_ptr<INode> node = Node();
    if constexpr (std::is_same_v<T, INode>) {
      child = std::move(node);
    } else if (node && node->kind != KindOfClass<T>()) {
      Damaged(at);
      child.reset();
    } else {
      child.reset(static_cast<T*>(node.release()));
    }
  }
  // A uint8 count (0 after damage).
  int Count();
  // A counted list: appends one default entry per element, then reads it
  // through each(entry).
  template <class T, class Each>
  void Entries(std::vector<T>& list, Each&& each) {
    const int count = Count();
    for (int i = 0; i < count && m_ok; ++i) {
      list.emplace_back();
      each(list.back());
    }
  }
  template <class T>
  void NodeList(std::vector<std::unique_ptr<T>>& list) {
    Entries(list, [this](std::unique_ptr<T>& entry) { Child(entry); });
  }
  void NameList(std::vector<int16_t>& names) {
    Entries(names, [this](int16_t& name) { Name(name); });
  }
  void StringList(std::vector<std::string>& texts) {
    Entries(texts, [this](std::string& text) { String(text); });
  }

  // Marks the stream damaged at the byte (logged once).
  void Damaged(int32_t at);

 private:
  // The next count bytes, or null (and damage) when fewer are left.
  const uint8_t* Take(size_t count);

  std::string_view m_bytes;
  int32_t m_position;
  int32_t m_version;
  bool m_ok = true;
  int m_nodeDepth = 0;
  int m_typeDepth = 0;
};
