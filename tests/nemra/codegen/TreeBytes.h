// Test helpers of the syntax-tree format: streams built byte by byte, hex
// text of bytes for goldens, and reading and writing single nodes and whole
// streams in one call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteOrder.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/codegen/TreeFormat.h"
#include "nemra/codegen/TreeStream.h"

// Bytes as upper-case hex pairs separated by spaces ("FF 06 00 00 00").
inline std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (!text.empty()) text.push_back(' ');
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

// A stream or record built item by item in the format's encoding.
class TBytes {
 public:
  TBytes& U8(uint8_t value) {
    m_bytes.push_back(static_cast<char>(value));
    return *this;
  }
  TBytes& I32(int32_t value) {
    uint8_t b[4];
    StoreLE32(b, static_cast<uint32_t>(value));
    m_bytes.append(reinterpret_cast<const char*>(b), 4);
    return *this;
  }
  TBytes& I64(int64_t value) {
    uint8_t b[8];
    StoreLE64(b, static_cast<uint64_t>(value));
    m_bytes.append(reinterpret_cast<const char*>(b), 8);
    return *this;
  }
  TBytes& F32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return I32(static_cast<int32_t>(bits));
  }
  TBytes& F64(double value) {
    int64_t bits;
    std::memcpy(&bits, &value, 8);
    return I64(bits);
  }
  TBytes& Str(std::string_view text) {
    I32(static_cast<int32_t>(text.size()));
    m_bytes.append(text);
    return *this;
  }
  // The stream header with a version.
  TBytes& Header(int32_t version = 6) { return U8(0xFF).I32(version); }
  // A frame: the kind, and the token range when the stream has them.
  TBytes& Frame(uint8_t kind, int32_t first = -1, int32_t last = -1) { return U8(kind).I32(first).I32(last); }
  // A void type (seven zero bytes).
  TBytes& VoidType() { return U8(0).U8(0).Str("").U8(0); }
  TBytes& Null() { return U8(100); }
  TBytes& Raw(std::string_view bytes) {
    m_bytes.append(bytes);
    return *this;
  }

  const std::string& Bytes() const { return m_bytes; }
  operator std::string_view() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// One node's bytes through the tree format's slot (frame and record).
inline std::string Serialized(const INode& node) {
  InstallTreeFormat();
  std::string out;
  EXPECT_TRUE(node.Serialize(out));
  return out;
}

// The top-level nodes of a stream (empty, with a test failure, when the
// stream is refused).
inline std::vector<std::unique_ptr<INode>> ReadAll(std::string_view bytes) {
  std::vector<std::unique_ptr<INode>> nodes;
  EXPECT_TRUE(ReadTreeStream(bytes, nodes));
  return nodes;
}

// The one top-level node of a stream, as its class.
template <class T>
std::unique_ptr<T> ReadOne(std::string_view bytes) {
  auto nodes = ReadAll(bytes);
  EXPECT_EQ(nodes.size(), 1u);
  if (nodes.size() != 1 || !dynamic_cast<T*>(nodes[0].get())) {
    ADD_FAILURE() << "not one node of the class";
    return nullptr;
  }
  return std::unique_ptr<T>(static_cast<T*>(nodes[0].release()));
}

// A stream of the nodes (empty, with a test failure, when refused).
inline std::string WriteAll(const std::vector<const INode*>& nodes) {
  std::string out;
  EXPECT_TRUE(WriteTreeStream(nodes, out));
  return out;
}

// The stream of the stream's own nodes written again.
inline std::string Rewritten(std::string_view bytes) {
  const auto nodes = ReadAll(bytes);
  std::vector<const INode*> raw;
  for (const auto& node : nodes) raw.push_back(node.get());
  return WriteAll(raw);
}
