// The little-endian element reader and writer of the binary project format:
// layout without padding, failures that stick, counts checked against the data.
#include "files/BinaryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/TMemoryBuffer.h"
#include "support/FileHelpers.h"

namespace {

// Copies the contents into a vector, which gtest can compare and print element by element.
std::vector<uint8_t> Bytes(TMemoryBuffer& b) { return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetLength()); }

TEST(BinaryStreamTest, ElementsAreLittleEndianWithoutPadding) {
  TMemoryBuffer buffer;
  TBinaryWriter w(buffer);
  w.WriteByte(0xAB);
  // As 16 bits -2 is 0xFFFE, stored low byte first as 0xFE, 0xFF.
  w.WriteInt16(-2);
  w.WriteInt32(0x01020304);
  w.WriteFloat(1.0f);
  w.WriteString(TUtf8Buffer("hi"));
  w.WriteString(TUtf8Buffer());
  ASSERT_FALSE(w.Failed());
  // 22 bytes in all: 1 + 2 + 4 + 4 for the numbers, 4 + 3 for "hi" with its terminating zero, and
  // 4 for the unset string, which is only a length of 0.
  const std::vector<uint8_t> expected = {0xAB, 0xFE, 0xFF, 4, 3, 2, 1, 0, 0, 0x80, 0x3F,
                                         3,    0,    0,    0, 'h', 'i', 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(buffer), expected);

  TBinaryReader r(buffer.GetData(), buffer.GetLength());
  uint8_t b = 0;
  int16_t s = 0;
  int32_t i = 0;
  float f = 0;
  TUtf8Buffer text, empty("x");
  // The reads must come in the order of the writes, since the bytes carry no types; && keeps that
  // order and stops at the first failure.
  ASSERT_TRUE(r.ReadByte(b) && r.ReadInt16(s) && r.ReadInt32(i) && r.ReadFloat(f) && r.ReadString(text) &&
              r.ReadString(empty));
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(f, 1.0f);
  EXPECT_STREQ(text.CStr(), "hi");
  EXPECT_EQ(text.Size(), 3);
  // The text "x" from before must be gone: a length of 0 reads back as an unset string, not as an
  // empty one.
  EXPECT_FALSE(empty.IsSet());
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(BinaryStreamTest, ReadsBeyondTheDataFailAndStayFailed) {
  const uint8_t data[] = {1, 2, 3};
  TBinaryReader r(data, sizeof data);
  int32_t v = 0;
  EXPECT_FALSE(r.ReadInt32(v));
  EXPECT_TRUE(r.Failed());
  // The refused four-byte read leaves the position where it was, so the single byte read next
  // would fit if the failure did not stick.
  EXPECT_EQ(r.GetPosition(), 0u);
  uint8_t b = 0;
  EXPECT_FALSE(r.ReadByte(b));  // sticky
}

TEST(BinaryStreamTest, CountsAndLengthsAreCheckedAgainstTheRest) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
  };
  std::vector<uint8_t> negative, tooLong, fits;
  // Read as a signed length this is -1.
  PutLE32(negative, 0xFFFFFFFF);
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
  // 4 + 24 - 1 = 27 bytes, of which 23 remain once the count itself is read.
  count.resize(4 + 3 * 8 - 1);
  TBinaryReader r(count.data(), count.size());
  int32_t n = 0;
  EXPECT_FALSE(r.ReadCount(n, 8));  // three 8-byte elements do not fit in 23 bytes
}

}  // namespace
