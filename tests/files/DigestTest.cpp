// Tests of the digests and encodings against their standards' vectors, and
// of the size-string parser.
#include "files/Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Sha1Hex(const std::string& s) {
  uint8_t digest[20];
  Sha1Calc(s.data(), static_cast<int32_t>(s.size()), digest);
  // Twenty digest bytes make 40 hex digits, and one more place holds the closing zero that the
  // conversion to std::string needs.
  char hex[41];
  Sha1ToHexString(digest, hex);
  return hex;
}

std::string Md5Hex(const std::string& s) { return Md5HexOfBuffer(s.data(), static_cast<int32_t>(s.size())); }

TEST(DigestTest, Md5MatchesRfc1321Suite) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(Md5Hex(input), expected) << input;
}

TEST(DigestTest, Sha1MatchesFips180Vectors) {
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // A million bytes are exactly 15625 blocks of 64, so the padding and the length form a block of
  // their own.
  EXPECT_EQ(Sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(DigestTest, PaddingBoundaries) {
  // 55, 56 and 64 bytes put the length into the same or the next block.
  EXPECT_EQ(Md5Hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
  // Padding takes one marker byte and eight length bytes: 55 + 9 = 64 just fills a block, while 56
  // + 9 = 65 needs a second one.
  EXPECT_EQ(Md5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
  EXPECT_EQ(Md5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
  EXPECT_EQ(Sha1Hex(std::string(56, 'a')), "c2db330f6083854c99d4b5bfb6e8f29f201be699");
}

TEST(DigestTest, Base64EncodeAndDecode) {
  EXPECT_EQ(Base64Encode("abc", 3), "YWJj");
  EXPECT_EQ(Base64Encode("ab", 2), "YWI=");
  EXPECT_EQ(Base64Encode("a", 1), "YQ==");
  EXPECT_EQ(Base64Encode("", 0), "");
  EXPECT_EQ(Base64Decode("YWI="), "ab");
  // The space is not skipped, which would give "ab". Only the one whole byte in the 12 bits of
  // "YW" comes out.
  EXPECT_EQ(Base64Decode("YW I="), "a");
  // A single digit carries 6 bits, too few for a byte, so the result is empty.
  EXPECT_EQ(Base64Decode("Y"), "");
  EXPECT_EQ(Base64Decode("YWJj"), "abc");
  std::string all;
  // All byte values occur, zero included, and 256 = 85 * 3 + 1 makes the encoding end in padding.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(Base64Decode(Base64Encode(all.data(), 256)), all);
}

TEST(DigestTest, ParseSizeString) {
  int32_t w = -1, h = -1;
  EXPECT_TRUE(ParseSizeString(u"1920x1080", &w, &h));
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  for (const char16_t* bad : {u"1920X1080", u"x1080", u"1920x", u" 1920x1080", u"1920x1080 ", u"19a0x10",
                              u"1x2x3", u"", u"99999999999x1"}) {
    // The marker value is set again for each string. Both outputs must keep it even where the
    // first number is valid, as in "1920x" or "1x2x3", so nothing may be stored before the whole
    // string is accepted.
    w = h = -7;
    EXPECT_FALSE(ParseSizeString(bad, &w, &h));
    EXPECT_EQ(w, -7);
    EXPECT_EQ(h, -7);
  }
}

}  // namespace
