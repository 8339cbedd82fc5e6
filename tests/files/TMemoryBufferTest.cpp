// Tests of TMemoryBuffer: growth, big-endian words, allocation, zlib round
// trips and failures, and the password scramble.
#include "files/TMemoryBuffer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/Digest.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

std::vector<uint8_t> Bytes(const TMemoryBuffer& b) {
  return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetLength());
}

TEST(TMemoryBufferTest, GrowsInFourMebibyteSteps) {
  TMemoryBuffer b;
  EXPECT_EQ(b.GetCapacity(), 0u);
  b.AppendByte(7);
  EXPECT_EQ(b.GetCapacity(), 0x400000u);
  EXPECT_EQ(b.GetLength(), 1u);

  // Four bytes when exactly four are free: the test is length + 4 >= capacity.
  TMemoryBuffer c;
  c.Reserve(8);
  const uint8_t four[4] = {1, 2, 3, 4};
  c.Append(four, 4);
  EXPECT_EQ(c.GetCapacity(), 8u);
  c.AppendUInt32BE(0x01020304);
  EXPECT_EQ(c.GetCapacity(), 4u + 0x400000u);
  EXPECT_EQ(c.GetLength(), 8u);

  // Append grows to length + count + 4 MiB.
  TMemoryBuffer d;
  std::vector<uint8_t> big(0x500000, 0xAB);
  d.Append(big.data(), big.size());
  EXPECT_EQ(d.GetCapacity(), 0x500000u + 0x400000u);
}

TEST(TMemoryBufferTest, BigEndianWordsAndStrings) {
  TMemoryBuffer b;
  b.AppendUInt16BE(0x1234);
  b.AppendUInt32BE(0xA1B2C3D4);
  b.AppendInt32BE(-2);
  b.AppendByteChained(1).AppendByteChained(2);
  b.AppendCString("HDR");
  b.AppendString(u"");
  b.AppendString(u"\u00e9a");
  const std::vector<uint8_t> expected = {0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2,
                                         'H',  'D',  'R',  0,    0,    0,    3,    0xC3, 0xA9, 'a'};
  EXPECT_EQ(Bytes(b), expected);
}

TEST(TMemoryBufferTest, AllocateEnsureReserveAndFree) {
  TMemoryBuffer b;
  b.AppendCString("hello");
  const uint8_t* before = b.GetData();
  EXPECT_TRUE(b.EnsureCapacity(3));
  EXPECT_EQ(b.GetData(), before);
  EXPECT_EQ(b.GetLength(), 5u);  // large enough storage keeps content
  EXPECT_TRUE(b.Allocate(3));
  EXPECT_EQ(b.GetLength(), 0u);
  b.AppendCString("xy");
  EXPECT_TRUE(b.Reserve(0x900000));
  EXPECT_GE(b.GetCapacity(), 0x900000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GetData()), 2), "xy");
  b.Free();
  EXPECT_EQ(b.GetData(), nullptr);
  EXPECT_EQ(b.GetCapacity(), 0u);
}

TEST(TMemoryBufferTest, CompressRoundTrip) {
  TMemoryBuffer empty;
  ASSERT_TRUE(empty.Compress());
  EXPECT_GT(empty.GetLength(), 0u);
  EXPECT_LT(empty.GetLength(), 16u);
  TMemoryBuffer back;
  ASSERT_TRUE(empty.Decompress(back, 0));
  EXPECT_EQ(back.GetLength(), 0u);

  TMemoryBuffer b;
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "corvantine " + std::to_string(i % 17);
  b.Append(text.data(), text.size());
  ASSERT_TRUE(b.Compress());
  EXPECT_LT(b.GetLength(), text.size());
  TMemoryBuffer out;
  ASSERT_TRUE(b.Decompress(out, text.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetLength()), text);
  ASSERT_TRUE(b.DecompressInPlace(text.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GetData()), b.GetLength()), text);
}

TEST(TMemoryBufferTest, DecompressFailuresLeaveBufferUnchanged) {
  TMemoryBuffer b;
  std::string text(1000, 'q');
  b.Append(text.data(), text.size());
  ASSERT_TRUE(b.Compress());
  const std::vector<uint8_t> packed = Bytes(b);
  TLogCapture log;
  EXPECT_FALSE(b.DecompressInPlace(999));  // too small a target
  EXPECT_EQ(Bytes(b), packed);
  // The in-place message keeps its historical spelling; the other does not.
  EXPECT_TRUE(log.Contains("TMemoryBuffer::Deompress failed (srclen: " + std::to_string(packed.size()) + ", destlen: "))
      << log.Text();
  TMemoryBuffer target;
  EXPECT_FALSE(b.Decompress(target, 10));
  EXPECT_TRUE(log.Contains("TMemoryBuffer::Decompress failed (srclen: " + std::to_string(packed.size()) + ", destlen: "))
      << log.Text();

  TMemoryBuffer garbage;
  garbage.AppendCString("not a zlib stream at all");
  EXPECT_FALSE(garbage.DecompressInPlace(100));
  EXPECT_EQ(garbage.GetLength(), 24u);
}

TEST(TMemoryBufferTest, HugeClaimedSizeIsCappedByTheStream) {
  TMemoryBuffer b;
  b.AppendCString("tiny");
  ASSERT_TRUE(b.Compress());
  // A hostile header claims 3 GiB; the inflation must not reserve it.
  ASSERT_TRUE(b.DecompressInPlace(0xC0000000ull));
  EXPECT_EQ(b.GetLength(), 4u);
  EXPECT_LE(b.GetCapacity(), MaxInflatedSize(64));
}

// InflateZlibStream against zlib's uncompress2 on good streams and on
// streams damaged anywhere (bytes changed, cut short, header and check
// value broken), into targets too small, exact and larger.
TEST(TMemoryBufferTest, InflateAgreesWithUncompressOnDamagedStreams) {
  std::mt19937 random(3801);
  for (int trial = 0; trial < 400; ++trial) {
    std::vector<uint8_t> text(random() % 3000);
    const bool repetitive = trial % 2 == 0;
    for (uint8_t& b : text) b = static_cast<uint8_t>(repetitive ? 'a' + random() % 3 : random());
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::vector<uint8_t> stream(packedSize);
    ASSERT_EQ(compress2(stream.data(), &packedSize, text.data(), static_cast<uLong>(text.size()), trial % 10), Z_OK);
    stream.resize(packedSize);
    switch (trial % 6) {
      case 0: break;
      case 1: stream[random() % stream.size()] ^= static_cast<uint8_t>(1 + random() % 255); break;
      case 2: stream.resize(random() % stream.size()); break;
      case 3: stream[stream.size() - 1 - random() % 4] ^= 1; break;
      case 4: stream[random() % 2] ^= static_cast<uint8_t>(1 << (random() % 8)); break;
      case 5: stream.push_back(static_cast<uint8_t>(random())); break;
    }
    const uint64_t capacities[] = {0, text.size() / 2, text.size(), text.size() + 17};
    for (const uint64_t capacity : capacities) {
      std::vector<uint8_t> ours(capacity + 1, 0xCD);
      std::vector<uint8_t> theirs(capacity + 1, 0xCD);
      uint64_t ourLength = 0;
      // Small steps here, so that the streams span many of them.
      const uint32_t step = 1 + static_cast<uint32_t>(random() % 700);
      const int ourCode = InflateZlibStream(stream.data(), stream.size(), ours.data(), capacity, ourLength, step);
      uLongf theirLength = static_cast<uLongf>(capacity);
      uLong sourceLength = static_cast<uLong>(stream.size());
      static const Bytef kEmpty = 0;
      const int theirCode = uncompress2(capacity ? theirs.data() : nullptr, &theirLength,
                                        stream.empty() ? &kEmpty : stream.data(), &sourceLength);
      ASSERT_EQ(ourCode, theirCode) << "trial " << trial << ", capacity " << capacity;
      ASSERT_EQ(ourLength, theirLength) << "trial " << trial << ", capacity " << capacity;
      if (capacity > 0) { ASSERT_EQ(ours, theirs) << "trial " << trial; }
    }
  }
}

TEST(TMemoryBufferTest, PasswordScramble) {
  // Key: the first 16 hex characters of MD5("ABC123").
  const std::string hex = Md5HexOfBuffer("ABC123", 6);
  std::vector<uint8_t> plain(17);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 13);
  TMemoryBuffer b;
  b.Append(plain.data(), plain.size());
  ASSERT_TRUE(b.ApplyPasswordScramble(u"ABC123"));
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(b.GetData()[i], plain[i] ^ static_cast<uint8_t>(hex[i % 16])) << i;
  }
  EXPECT_EQ(b.GetData()[0] ^ plain[0], b.GetData()[16] ^ plain[16]);
  ASSERT_TRUE(b.ApplyPasswordScramble(u"ABC123"));
  EXPECT_EQ(Bytes(b), plain);
  ASSERT_TRUE(b.ApplyPasswordScramble(u""));
  EXPECT_EQ(Bytes(b), plain);

  // Piecewise with a key offset equals one pass.
  uint8_t key[16];
  ASSERT_TRUE(DeriveScrambleKey(u"ABC123", key));
  std::vector<uint8_t> pieces = plain;
  ApplyScrambleKey(pieces.data(), 5, key, 0);
  ApplyScrambleKey(pieces.data() + 5, 12, key, 5);
  b.ApplyPasswordScramble(u"ABC123");
  EXPECT_EQ(Bytes(b), pieces);
}

}  // namespace
