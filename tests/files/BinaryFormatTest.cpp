/*
 * Checks the binary project format in layers: single elements, the tag tree built from them, and
 * the "CBIN" frame around a payload. What the element and tree writers produce is compared with
 * byte lists written out by hand before it is read back, so a mistake shared by writer and reader
 * still shows. Damaged input is put together with PutLE16 and PutLE32 instead of the writers,
 * which lets a count or size disagree with the bytes behind it. For trees and frames a refusal
 * must also leave a message in the captured log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/BinaryStream.h"
#include "files/BinaryTagTree.h"
#include "files/CbinFile.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"

namespace {

std::vector<uint8_t> Bytes(TMemoryBuffer& b) { return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetLength()); }


}  // namespace

TEST(BinaryStreamTest, ElementsAreLittleEndianWithoutPadding) {
  TMemoryBuffer buffer;
  TBinaryWriter w(buffer);
  w.WriteByte(0xAB);
  w.WriteInt16(-2);
  w.WriteInt32(0x01020304);
  // 1.0f has the bits 0x3F800000, so its bytes come out as 0, 0, 0x80, 0x3F.
  w.WriteFloat(1.0f);
  // The stored length counts the terminating zero: "hi" becomes 3, 'h', 'i', 0. The unset string
  // after it is a bare length of 0 with no terminator.
  w.WriteString(TUtf8Buffer("hi"));
  w.WriteString(TUtf8Buffer());
  ASSERT_FALSE(w.Failed());
  const std::vector<uint8_t> expected = {0xAB, 0xFE, 0xFF, 4, 3, 2, 1, 0, 0, 0x80, 0x3F,
                                         3,    0,    0,    0, 'h', 'i', 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(buffer), expected);

  TBinaryReader r(buffer.GetData(), buffer.GetLength());
  uint8_t b = 0;
  int16_t s = 0;
  int32_t i = 0;
  float f = 0;
  // Starts out set, so that the last check proves that reading a length of 0 clears the old text.
  TUtf8Buffer text, empty("x");
  ASSERT_TRUE(r.ReadByte(b) && r.ReadInt16(s) && r.ReadInt32(i) && r.ReadFloat(f) && r.ReadString(text) &&
              r.ReadString(empty));
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(f, 1.0f);
  EXPECT_STREQ(text.CStr(), "hi");
  EXPECT_EQ(text.Size(), 3);
  EXPECT_FALSE(empty.IsSet());
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(BinaryStreamTest, ReadsBeyondTheDataFailAndStayFailed) {
  const uint8_t data[] = {1, 2, 3};
  TBinaryReader r(data, sizeof data);
  int32_t v = 0;
  EXPECT_FALSE(r.ReadInt32(v));
  EXPECT_TRUE(r.Failed());
  // A failed read consumes nothing: the position stays at 0 although three bytes were there.
  EXPECT_EQ(r.GetPosition(), 0u);
  uint8_t b = 0;
  // One byte would still fit, so only the remembered failure can refuse this read.
  EXPECT_FALSE(r.ReadByte(b));  // sticky
}

TEST(BinaryStreamTest, CountsAndLengthsAreCheckedAgainstTheRest) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
  };
  std::vector<uint8_t> negative, tooLong, fits;
  PutLE32(negative, 0xFFFFFFFF);
  // Claims five bytes where four follow.
  PutLE32(tooLong, 5);
  tooLong.insert(tooLong.end(), {'a', 'b', 'c', 0});
  PutLE32(fits, 4);
  fits.insert(fits.end(), {'a', 'b', 'c', 0});
  for (const Case& c : {Case{"negative", negative, false}, Case{"too long", tooLong, false}, Case{"fits", fits, true}}) {
    SCOPED_TRACE(c.name);
    TBinaryReader r(c.bytes.data(), c.bytes.size());
    TUtf8Buffer text;
    EXPECT_EQ(r.ReadString(text), c.ok);
  }
  std::vector<uint8_t> count;
  PutLE32(count, 3);
  // Leaves 23 bytes behind the count, one short of the 24 that three elements need.
  count.resize(4 + 3 * 8 - 1);
  TBinaryReader r(count.data(), count.size());
  int32_t n = 0;
  EXPECT_FALSE(r.ReadCount(n, 8));  // three 8-byte elements do not fit in 23 bytes
}

TEST(BinaryTagTreeTest, RoundTripsDepthFirst) {
  TBinaryTag root(100);
  root.Add(53);
  // Add returns the new child, so 250 goes below 116 and not below the root.
  root.Add(116).Add(250);
  TBinaryTag& table = root.Add(101);
  table.Add(12);
  table.Add(13);
  TMemoryBuffer buffer;
  TBinaryWriter w(buffer);
  WriteBinaryTagTree(w, root);
  // Each tag is a 16-bit id and a 16-bit child count, with its subtrees directly behind: 116
  // announces one child, so 250 comes before 101.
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
  // Writes one tag header; the count is only a claim, and the caller decides how many children
  // really follow.
  auto tag = [](std::vector<uint8_t>& out, uint16_t id, uint16_t count) {
    PutLE16(out, id);
    PutLE16(out, count);
  };
  std::vector<uint8_t> id928, id929, count999, count1000, negativeCount, truncated, deep;
  tag(id928, 928, 0);
  tag(id929, 929, 0);
  tag(count999, 100, 999);
  for (int i = 0; i < 999; ++i) tag(count999, 1, 0);
  // No children follow, yet the expected message is about the range: the count is refused before a
  // child is looked for.
  tag(count1000, 100, 1000);
  tag(negativeCount, 100, 0xFFFF);
  tag(truncated, 100, 2);
  tag(truncated, 1, 0);
  // Fifty tags nested in each other and a leaf make 51 levels, far beyond the limit of 8.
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
    TLogCapture log;
    TBinaryReader r(c.bytes.data(), c.bytes.size());
    TBinaryTag back;
    EXPECT_EQ(ReadBinaryTagTree(r, back), c.ok);
    if (c.message) {
      EXPECT_TRUE(log.Contains(c.message)) << log.Text();
      // A refused tree keeps no partial result, even in the truncated case, where one of the two
      // children could be read.
      EXPECT_TRUE(back.children.empty());
    }
  }
}

TEST(CbinFileTest, FramingRoundTripsCompressedAndStored) {
  // A run of one character packs well, which the size comparison below relies on.
  std::string text(5000, 'x');
  TMemoryBuffer payload;
  ASSERT_TRUE(payload.Append(text.data(), text.size()));
  TMemoryBuffer file;
  ASSERT_TRUE(AppendCbinFile(file, 7, payload));
  std::vector<uint8_t> bytes = Bytes(file);
  // The header is 16 bytes: the four letters, a 32-bit number (7 here) and two 32-bit sizes.
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(std::memcmp(bytes.data(), "CBIN", 4), 0);
  EXPECT_EQ(bytes[4], 7);
  EXPECT_LT(bytes.size(), 16 + text.size());  // compressed
  TMemoryBuffer back;
  ASSERT_TRUE(ReadCbinPayload(MakeMemoryByteSource(bytes.data(), bytes.size()), back));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.GetData()), back.GetLength()), text);

  // Stored form: the two sizes equal, the bytes as they are.
  std::vector<uint8_t> stored = {'C', 'B', 'I', 'N'};
  PutLE32(stored, 0);
  PutLE32(stored, 3);
  PutLE32(stored, 3);
  stored.insert(stored.end(), {'a', 'b', 'c'});
  // The buffer still holds the 5000 characters of the read before, so this also shows that a read
  // replaces the contents and does not append.
  ASSERT_TRUE(ReadCbinPayload(MakeMemoryByteSource(stored.data(), stored.size()), back));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.GetData()), back.GetLength()), "abc");

  // A source that answers every read with a few bytes (as a file served by
  // the editor may) gives the same payload.
  TByteReadFn whole = MakeMemoryByteSource(bytes.data(), bytes.size());
  // Hands out at most three bytes a call, so the 16-byte header alone takes six reads. The source
  // is captured by reference to keep one running position, and must outlive this function.
  TByteReadFn trickle = [&whole](void* out, int64_t count) { return whole(out, count < 3 ? count : 3); };
  ASSERT_TRUE(ReadCbinPayload(trickle, back));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.GetData()), back.GetLength()), text);
}

TEST(CbinFileTest, ShortAndDamagedFilesFail) {
  std::vector<uint8_t> head = {'C', 'B', 'I', 'N'};
  PutLE32(head, 0);
  std::vector<uint8_t> hugeClaim = head;
  // Equal sizes select the stored form, here with nearly 4 GB claimed and ten bytes present.
  PutLE32(hugeClaim, 0xFFFFFFF0);
  PutLE32(hugeClaim, 0xFFFFFFF0);
  hugeClaim.insert(hugeClaim.end(), 10, 0);
  std::vector<uint8_t> notZlib = head;
  // Sizes that differ mark the data as compressed, but 1, 2, 3, 4 does not begin a zlib stream.
  PutLE32(notZlib, 100);
  PutLE32(notZlib, 4);
  notZlib.insert(notZlib.end(), {1, 2, 3, 4});
  for (const auto& bytes : {head, hugeClaim, notZlib}) {
    TLogCapture log;
    TMemoryBuffer back;
    EXPECT_FALSE(ReadCbinPayload(MakeMemoryByteSource(bytes.data(), bytes.size()), back));
    EXPECT_FALSE(log.Text().empty());
  }
}
