// Damaged and hostile syntax-tree streams: every truncation of the sample,
// a million mutations of it, bad lengths and counts, nesting beyond the
// limit. Whatever the bytes, the reader stays inside them (each stream sits
// in a buffer of exactly its size, so a read past it is an ASan report),
// frees what it built, and hands out no node of a damaged stream.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "LogCapture.h"
#include "TreeBytes.h"
#include "TreeSamples.h"
#include "nemra/ast/NemraLimits.h"
#include "nemra/support/TestEngineApi.h"

namespace {

// A copy of the bytes in an allocation of exactly their size.
class TExactBytes {
 public:
  explicit TExactBytes(std::string_view bytes) : m_size(bytes.size()), m_data(new char[bytes.size() ? bytes.size() : 1]) {
    std::copy(bytes.begin(), bytes.end(), m_data.get());
  }
  std::string_view View() const { return {m_data.get(), m_size}; }

 private:
  size_t m_size;
  std::unique_ptr<char[]> m_data;
};

// Reads the stream into a list that already holds one node: a damaged
// stream must leave exactly that node.
bool ReadKeepingOne(std::string_view bytes, size_t& added) {
  std::vector<std::unique_ptr<INode>> nodes;
  nodes.push_back(std::make_unique<NullNode>());
  INode* first = nodes[0].get();
  const TExactBytes exact(bytes);
  const bool ok = ReadTreeStream(exact.View(), nodes);
  added = nodes.size() - 1;
  EXPECT_EQ(nodes[0].get(), first);
  if (!ok) {
    EXPECT_EQ(added, 0u);
  }
  return ok;
}

// A stream of n blocks, each holding the next, as bytes.
std::string NestedBlockStream(int n) {
  TBytes bytes;
  bytes.Header();
  for (int i = 0; i < n; ++i) bytes.Frame(22).U8(i + 1 < n ? 1 : 0);
  return bytes.Bytes();
}

// A parameter whose type nests n levels (an array of arrays of ... int).
std::string NestedTypeStream(int n) {
  TBytes bytes;
  bytes.Header().Frame(2);
  for (int i = 1; i < n; ++i) bytes.U8(kNemraKindArray).U8(1);
  bytes.U8(kNemraKindInt).U8(0).Str("").U8(0);
  for (int i = 1; i < n; ++i) bytes.Str("").U8(0);
  bytes.Str("p");
  return bytes.Bytes();
}

}  // namespace

TEST(TreeStreamHostile, EveryTruncationOfTheSampleIsWholeOrRefused) {
  const TTreeSampleStream sample = MakeTreeSampleStream();
  TLogCapture log(LOG_ERROR);
  for (size_t length = 0; length < sample.bytes.size(); ++length) {
    size_t added = 0;
    const bool ok = ReadKeepingOne(std::string_view(sample.bytes).substr(0, length), added);
    // Whole streams: nothing, the lone byte 0xFF (no header, no node), the
    // header alone, or cut where a top-level node ends.
    size_t whole = 0;
    bool atEnd = length <= 1 || length == kTreeStreamHeaderSize;
    for (size_t i = 0; i < sample.nodeEnds.size(); ++i) {
      if (sample.nodeEnds[i] == length) {
        atEnd = true;
        whole = i + 1;
      }
    }
    EXPECT_EQ(ok, atEnd) << length;
    if (ok) {
      EXPECT_EQ(added, whole) << length;
    }
  }
  // Each refusal said where.
  EXPECT_EQ(log.Count("syntax-tree stream damaged at byte "),
            static_cast<int>(sample.bytes.size() - 3 - (sample.nodeEnds.size() - 1)));
}

TEST(TreeStreamHostile, LengthsAndCountsBeyondTheBytesAreRefusedWhereTheyStand) {
  const struct {
    const char* what;
    TBytes bytes;
    int damagedAt;
  } cases[] = {
      {"negative string length", TBytes().Header().Frame(45).I32(-1), 14},
      {"string beyond the end", TBytes().Header().Frame(45).I32(5).Raw("abcd"), 14},
      {"huge string", TBytes().Header().Frame(45).I32(INT32_MAX).Raw("abcd"), 14},
      {"negative type list", TBytes().Header().Frame(0).Null().Null().U8(0).I32(-3), 17},
      {"type list beyond the end", TBytes().Header().Frame(0).Null().Null().U8(0).I32(2).VoidType(), 17},
      {"enum beyond the end", TBytes().Header().Frame(42).Str("E").I32(1000).Str("A").I32(0), 32},
      {"node list beyond the end", TBytes().Header().Frame(22).U8(3).Frame(24).Frame(24), 33},
      {"stream ends in a frame", TBytes().Header().Frame(24).U8(24).I32(0), 19},
      {"stream ends before a flag", TBytes().Header().Frame(23), 14},
      {"type argument count beyond the end", TBytes().Header().Frame(43).U8(14).U8(200).VoidType(), 23},
  };
  for (const auto& c : cases) {
    TLogCapture log;
    size_t added = 0;
    EXPECT_FALSE(ReadKeepingOne(c.bytes, added)) << c.what;
    EXPECT_TRUE(log.Contains("syntax-tree stream damaged at byte " + std::to_string(c.damagedAt)))
        << c.what << ": " << log.Text();
    EXPECT_EQ(log.Count("damaged"), 1) << c.what;
  }
}

TEST(TreeStreamHostile, NestingBeyondTheLimitIsRefused) {
  size_t added = 0;
  EXPECT_TRUE(ReadKeepingOne(NestedBlockStream(kMaxTreeDepth), added));
  EXPECT_EQ(added, 1u);
  EXPECT_TRUE(ReadKeepingOne(NestedTypeStream(kMaxTreeDepth), added));

  TLogCapture log;
  EXPECT_FALSE(ReadKeepingOne(NestedBlockStream(kMaxTreeDepth + 1), added));
  // The deepest block's kind byte.
  EXPECT_TRUE(log.Contains("syntax-tree stream damaged at byte " + std::to_string(5 + 10 * kMaxTreeDepth)))
      << log.Text();
  EXPECT_FALSE(ReadKeepingOne(NestedTypeStream(kMaxTreeDepth + 1), added));
  EXPECT_FALSE(ReadKeepingOne(NestedBlockStream(100000), added));
}

// A million mutations of the small sample in eight shards of 125,000, each
// a test of its own, so that ctest runs them side by side.
constexpr int kMutationShards = 8;
constexpr int kMutationsPerShard = 1000000 / kMutationShards;

class TreeStreamMutations : public ::testing::TestWithParam<int> {};

TEST_P(TreeStreamMutations, StayInsideTheirBytes) {
  // In a child process: mutated names fill the process's name table, which
  // the other tests share. The child's exit runs the leak check.
  const int shard = GetParam();
  EXPECT_EXIT(
      {
        SetLogLevel(-1);
        const std::string sample = MakeSmallTreeStream();
        std::mt19937 random(59 + shard);
        int whole = 0;
        for (int round = 0; round < kMutationsPerShard; ++round) {
          std::string bytes = sample;
          const int changes = 1 + static_cast<int>(random() % 4);
          for (int i = 0; i < changes; ++i) {
            const size_t at = random() % bytes.size();
            switch (random() % 4) {
              case 0: bytes[at] = static_cast<char>(random()); break;
              case 1: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;
              case 2: bytes.erase(at, 1 + random() % 8); break;
              default: bytes.insert(at, 1, static_cast<char>(random() % 3 == 0 ? 100 : random())); break;
            }
            if (bytes.empty()) bytes.push_back('\x18');
          }
          const TExactBytes exact(bytes);
          std::vector<std::unique_ptr<INode>> nodes;
          if (!ReadTreeStream(exact.View(), nodes)) {
            if (!nodes.empty()) std::_Exit(2);
            continue;
          }
          ++whole;
          // What the reader accepts, the writer stores and the reader reads again.
          std::vector<const INode*> raw;
          for (const auto& node : nodes) raw.push_back(node.get());
          std::string again;
          if (!WriteTreeStream(raw, again)) std::_Exit(3);
          std::vector<std::unique_ptr<INode>> reread;
          if (!ReadTreeStream(again, reread) || reread.size() != nodes.size()) std::_Exit(4);
        }
        std::exit(whole > 0 ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Shards, TreeStreamMutations, ::testing::Range(0, kMutationShards));
