// The framing of "CBIN" files: compressed and stored payloads round-trip,
// short and damaged files fail.
#include "files/CbinFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/TMemoryBuffer.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"

namespace {

std::vector<uint8_t> Bytes(TMemoryBuffer& b) { return std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetLength()); }

TEST(CbinFileTest, FramingRoundTripsCompressedAndStored) {
  std::string text(5000, 'x');
  TMemoryBuffer payload;
  ASSERT_TRUE(payload.Append(text.data(), text.size()));
  TMemoryBuffer file;
  ASSERT_TRUE(AppendCbinFile(file, 7, payload));
  std::vector<uint8_t> bytes = Bytes(file);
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
  ASSERT_TRUE(ReadCbinPayload(MakeMemoryByteSource(stored.data(), stored.size()), back));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.GetData()), back.GetLength()), "abc");

  // A source that answers every read with a few bytes (as a file served by
  // the editor may) gives the same payload.
  TByteReadFn whole = MakeMemoryByteSource(bytes.data(), bytes.size());
  TByteReadFn trickle = [&whole](void* out, int64_t count) { return whole(out, count < 3 ? count : 3); };
  ASSERT_TRUE(ReadCbinPayload(trickle, back));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.GetData()), back.GetLength()), text);
}

TEST(CbinFileTest, ShortAndDamagedFilesFail) {
  std::vector<uint8_t> head = {'C', 'B', 'I', 'N'};
  PutLE32(head, 0);
  std::vector<uint8_t> hugeClaim = head;
  PutLE32(hugeClaim, 0xFFFFFFF0);
  PutLE32(hugeClaim, 0xFFFFFFF0);
  hugeClaim.insert(hugeClaim.end(), 10, 0);
  std::vector<uint8_t> notZlib = head;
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

}  // namespace
