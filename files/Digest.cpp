// Base64, SHA-1 and MD5 on byte buffers, their hex forms and the
// "WIDTHxHEIGHT" size-string parser.
#include "files/Digest.h"

#include <cstring>

#include "base/ByteOrder.h"

// Turns byte buffers into Base64, SHA-1 and MD5 digests and hex, and parses size strings, with no
// state kept between calls. Both digests take the same path: the Calc function sets the starting
// words, HashPadded cuts the input into 64-byte blocks and adds the padding, and the block
// function folds each one into those words, which are then written out in the byte order of the
// algorithm. The hex forms of both digests go through BytesToHex.
const char* const kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// ---------------------------------------------------------------------------
// Base64
// ---------------------------------------------------------------------------
std::string Base64Encode(const void* bytes, int32_t length) {
  // Null, zero and negative lengths all give an empty string. The reserve rounds up to whole
  // groups of three, so 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  std::string out;
  if (bytes == nullptr || length <= 0) return out;
  const auto* in = static_cast<const uint8_t*>(bytes);
  out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
  int32_t i = 0;
  for (; i + 3 <= length; i += 3) {
    // Three bytes make 24 bits, read out as four 6-bit indexes from the top: "Man" is 0x4D616E,
    // indexes 19, 22, 5, 46, giving "TWFu".
    const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += kBase64Alphabet[(v >> 6) & 63];
    out += kBase64Alphabet[v & 63];
  }
  // One or two bytes are left over. The missing low bytes count as zero, and "=" fills the group
  // up to four characters: "M" gives "TQ==", "Ma" gives "TWE=".
  const int32_t rest = length - i;
  if (rest > 0) {
    uint32_t v = uint32_t(in[i]) << 16;
    if (rest == 2) v |= uint32_t(in[i + 1]) << 8;
    out += kBase64Alphabet[(v >> 18) & 63];
    out += kBase64Alphabet[(v >> 12) & 63];
    if (rest == 2) {
      out += kBase64Alphabet[(v >> 6) & 63];
      out += '=';
    } else {
      out += "==";
    }
  }
  return out;
}

namespace {

// The inverse of kBase64Alphabet, so the two must change together. -1 marks every other character,
// "=" included, and ends the decoding.
int Base64Index(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Decode(const std::string& text) {
  std::string out;
  int group[4];
  int n = 0;
  for (char c : text) {
    const int index = Base64Index(c);
    if (index < 0) break;  // "=" and every foreign character end the text
    group[n++] = index;
    if (n == 4) {
      // Four 6-bit values become three bytes. The masks drop the bits that already went into the
      // byte before.
      out += static_cast<char>((group[0] << 2) | (group[1] >> 4));
      out += static_cast<char>(((group[1] & 15) << 4) | (group[2] >> 2));
      out += static_cast<char>(((group[2] & 3) << 6) | group[3]);
      n = 0;
    }
  }
  // An unfinished group yields only its whole bytes: two characters hold one byte, three hold two.
  // "TQ" is 19 and 16, so (19 << 2) | (16 >> 4) = 77, "M". A single leftover character has just 6
  // bits and is dropped.
  if (n >= 2) out += static_cast<char>((group[0] << 2) | (group[1] >> 4));
  if (n == 3) out += static_cast<char>(((group[1] & 15) << 4) | (group[2] >> 2));
  return out;
}

// ---------------------------------------------------------------------------
// Hex
// ---------------------------------------------------------------------------
std::string BytesToHex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out(count * 2, '0');
  for (size_t i = 0; i < count; ++i) {
    // The high half of the byte comes first, so 0xAF becomes "af".
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return out;
}

// ---------------------------------------------------------------------------
// SHA-1 (FIPS 180-1). The length field is the full 64-bit bit count, so every
// input length gives the standard digest.
// ---------------------------------------------------------------------------
namespace {

// n must stay between 1 and 31, since a shift of a 32-bit value by 32 is undefined. The callers
// here pass 1, 5, 30 and the kMd5S values, 4 to 23.
uint32_t Rol(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

void Sha1Block(uint32_t h[5], const uint8_t* block) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) w[t] = LoadBE32(block + 4 * t);
  // The sixteen message words are stretched to eighty, one for each round. Each new word needs
  // only earlier ones, so the loop must run upwards.
  for (int t = 16; t < 80; ++t) w[t] = Rol(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    // temp has to be computed before the registers shift along, because it uses the old values of
    // all five.
    const uint32_t temp = Rol(a, 5) + f + e + w[t] + k;
    e = d;
    d = c;
    c = Rol(b, 30);
    b = a;
    a = temp;
  }
  // The result is added to the previous state, not stored over it; this chains the blocks, so they
  // must arrive in message order.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

// Pads the message into its final one or two blocks: 0x80, zeros, and the
// 64-bit bit count, big-endian (SHA-1) or little-endian (MD5).
template <class BlockFn>
void HashPadded(const uint8_t* in, uint64_t length, bool bigEndianLength, BlockFn&& block) {
  // Whole blocks are hashed straight from the input; only the remainder of 0 to 63 bytes is
  // copied. A length of 64 therefore gives one direct block and one block of pure padding.
  uint64_t done = 0;
  for (; done + 64 <= length; done += 64) block(in + done);
  uint8_t tail[128] = {};
  const size_t rest = static_cast<size_t>(length - done);
  // The check also keeps a null input, which the callers pass with length 0, away from memcpy.
  if (rest > 0) std::memcpy(tail, in + done, rest);
  tail[rest] = 0x80;
  // The remainder, the 0x80 byte and the 8-byte count must fit together: a remainder of 55 just
  // fills one block, 56 needs a second.
  const size_t total = rest + 1 + 8 <= 64 ? 64 : 128;
  const uint64_t bits = length * 8;
  // For a 3-byte message the count is 24 bits, so the byte 0x18 lands in tail[63] when big-endian
  // and in tail[56] when little-endian.
  for (int i = 0; i < 8; ++i) {
    const uint8_t byte = static_cast<uint8_t>(bits >> (8 * i));
    if (bigEndianLength) {
      tail[total - 1 - i] = byte;
    } else {
      tail[total - 8 + i] = byte;
    }
  }
  block(tail);
  if (total == 128) block(tail + 64);
}

}  // namespace

void Sha1Calc(const void* bytes, int32_t length, uint8_t digest[20]) {
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  // A null buffer or a negative length is hashed as the empty message, so digest is filled in
  // every case.
  const uint64_t n = (bytes == nullptr || length < 0) ? 0 : static_cast<uint64_t>(length);
  HashPadded(static_cast<const uint8_t*>(bytes), n, true, [&](const uint8_t* b) { Sha1Block(h, b); });
  for (int i = 0; i < 5; ++i) StoreBE32(digest + 4 * i, h[i]);
}

void Sha1ToHexString(const uint8_t digest[20], char out[41]) {
  const std::string hex = BytesToHex(digest, 20);
  // The 41st byte copied is the terminating NUL of c_str().
  std::memcpy(out, hex.c_str(), 41);
}

// ---------------------------------------------------------------------------
// MD5 (RFC 1321)
// ---------------------------------------------------------------------------
namespace {

const uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// The left rotation for each of the 64 steps: four rounds of sixteen, each repeating its own four
// amounts.
const int kMd5S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                       14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                       4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

void Md5Block(uint32_t h[4], const uint8_t* block) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = LoadLE32(block + 4 * i);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      // g picks the message word for the step. Each round visits all sixteen words once in a
      // different order; the second starts with (5 * 16 + 1) & 15 = 1, then 6, then 11.
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    // The order matters: d is saved before it is overwritten, and b is updated after its old value
    // has gone to c. The sum still reads the old a, which is replaced last.
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + Rol(a + f + kMd5K[i] + m[g], kMd5S[i]);
    a = next;
  }
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
}

}  // namespace

void Md5Calc(const void* bytes, int32_t length, uint8_t digest[16]) {
  uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  const uint64_t n = (bytes == nullptr || length < 0) ? 0 : static_cast<uint64_t>(length);
  HashPadded(static_cast<const uint8_t*>(bytes), n, false, [&](const uint8_t* b) { Md5Block(h, b); });
  for (int i = 0; i < 4; ++i) {
    // Each word is written lowest byte first, so 0x67452301 would come out as 01 23 45 67. SHA-1
    // stores its words the other way round.
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(h[i] >> (8 * j));
  }
}

std::string Md5HexOfBuffer(const void* bytes, int32_t length) {
  uint8_t digest[16];
  Md5Calc(bytes, length, digest);
  return BytesToHex(digest, 16);
}

// ---------------------------------------------------------------------------
// Size strings
// ---------------------------------------------------------------------------
bool ParseSizeString(const WString& text, int32_t* width, int32_t* height) {
  const size_t x = text.find(u'x');
  // Both sides need at least one character, so "x600" and "800x" fail here. Only the first "x"
  // separates; a second one fails the digit check below.
  if (x == WString::npos || x == 0 || x + 1 >= text.size()) return false;
  int64_t values[2] = {0, 0};
  // For "1920x1080" x is 4, so the parts are the ranges [0, 4) and [5, 9).
  const size_t starts[2] = {0, x + 1};
  const size_t ends[2] = {x, text.size()};
  for (int part = 0; part < 2; ++part) {
    for (size_t i = starts[part]; i < ends[part]; ++i) {
      const char16_t c = text[i];
      if (c < u'0' || c > u'9') return false;
      values[part] = values[part] * 10 + (c - u'0');
      // Checked after each digit, so the 64-bit value never exceeds ten times INT32_MAX plus 9 and
      // cannot overflow itself.
      if (values[part] > INT32_MAX) return false;  // no silent wrap-around
    }
  }
  // Written only once both parts have parsed. Either pointer may be null when the caller does not
  // want that value.
  if (width != nullptr) *width = static_cast<int32_t>(values[0]);
  if (height != nullptr) *height = static_cast<int32_t>(values[1]);
  return true;
}
