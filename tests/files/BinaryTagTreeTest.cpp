// The tag tree at the start of a "CBIN" payload: depth-first round trips and
// the limits that hostile trees run into.
#include "files/BinaryTagTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/BinaryStream.h"
#include "files/TMemoryBuffer.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"

namespace {

std::vector<uint8_t> Bytes(TMemoryBuffer& b) { return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetLength()); }

TEST(BinaryTagTreeTest, RoundTripsDepthFirst) {
  TBinaryTag root(100);
  root.Add(53);
  // The chained call adds to the new child: 250 becomes the only child of 116.
  root.Add(116).Add(250);
  TBinaryTag& table = root.Add(101);
  table.Add(12);
  table.Add(13);
  TMemoryBuffer buffer;
  TBinaryWriter w(buffer);
  WriteBinaryTagTree(w, root);
  // Seven tags of four bytes each, id then child count, every parent directly before its subtree.
  // No end marks are needed, as the counts tell where a subtree stops.
  const std::vector<uint8_t> expected = {100, 0, 3, 0, 53, 0, 0, 0, 116, 0, 1, 0, 250, 0, 0, 0,
                                         101, 0, 2, 0, 12, 0, 0, 0, 13,  0, 0, 0};
  EXPECT_EQ(Bytes(buffer), expected);
  TBinaryReader r(buffer.GetData(), buffer.GetLength());
  TBinaryTag back;
  ASSERT_TRUE(ReadBinaryTagTree(r, back));
  ASSERT_EQ(back.children.size(), 3u);
  EXPECT_EQ(back.children[1].children[0].id, 250);
  EXPECT_EQ(back.children[2].children[1].id, 13);
}

TEST(BinaryTagTreeTest, RangeLimitsAndHostileTrees) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    const char* message;
  };
  // Appends a header alone, so a case can announce children that never follow.
  auto tag = [](std::vector<uint8_t>& out, uint16_t id, uint16_t count) {
    PutLE16(out, id);
    PutLE16(out, count);
  };
  std::vector<uint8_t> id928, id929, count999, count1000, negativeCount, truncated, deep;
  // The limits are tested from both sides: 928 is the last id accepted and 929 the first refused,
  // as 999 and 1000 are for the child count.
  tag(id928, 928, 0);
  tag(id929, 929, 0);
  tag(count999, 100, 999);
  for (int i = 0; i < 999; ++i) tag(count999, 1, 0);
  tag(count1000, 100, 1000);
  // The message names this count as 65535, so it is reported unsigned and falls to the same upper
  // limit as 1000.
  tag(negativeCount, 100, 0xFFFF);
  // Two children are announced and only one is there.
  tag(truncated, 100, 2);
  tag(truncated, 1, 0);
  for (int i = 0; i < 50; ++i) tag(deep, 100, 1);
  tag(deep, 1, 0);
  const Case cases[] = {
      {"id 928", id928, true, nullptr},
      {"id 929", id929, false, "tag id 929 is out of range"},
      {"999 children", count999, true, nullptr},
      {"1000 children", count1000, false, "subtags count 1000 is out of range"},
      {"count -1", negativeCount, false, "subtags count 65535 is out of range"},
      {"truncated", truncated, false, "tag tree ends early"},
      {"too deep", deep, false, "tag tree is nested deeper than 8 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A capture for each case, so that a message logged by an earlier one cannot satisfy the
    // check.
    TLogCapture log;
    TBinaryReader r(c.bytes.data(), c.bytes.size());
    TBinaryTag back;
    EXPECT_EQ(ReadBinaryTagTree(r, back), c.ok);
    if (c.message) {
      EXPECT_TRUE(log.Contains(c.message)) << log.Text();
      // After a failure the caller gets no half-read tree, also when some children were read
      // before the error.
      EXPECT_TRUE(back.children.empty());
    }
  }
}

}  // namespace
