// Adler-32: s1 = 1 + the sum of the bytes, s2 = the sum of the s1 after each
// byte, both modulo 65521; the checksum is s2 << 16 | s1.
#include "files/Adler32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kBase = 65521;
// The most bytes after which the sums, reduced before, still fit in 32 bits.
constexpr size_t kMaxRun = 5552;

void AddBytes(uint32_t& s1, uint32_t& s2, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    s1 += data[i];
    s2 += s1;
  }
}

}  // namespace

uint32_t UpdateAdler32(uint32_t adler, const uint8_t* data, size_t size) {
  uint32_t s1 = adler & 0xFFFF;
  uint32_t s2 = adler >> 16;
  while (size > 0) {
    size_t run = size < kMaxRun ? size : kMaxRun;
    size -= run;
#if defined(__SSE2__)
    // Over n bytes b_j (chunks c of sixteen): s1 += sum b_j, and
    // s2 += n * s1 + sum (n - j) b_j, where the sum splits into 16 times the
    // sum over the chunks of the bytes of the chunks before them, plus each
    // chunk's bytes weighted 16 .. 1.
    const size_t vectorBytes = run & ~size_t{15};
    if (vectorBytes > 0) {
      const __m128i zero = _mm_setzero_si128();
      const __m128i weightsHigh = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
      const __m128i weightsLow = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
      __m128i sums = zero;        // the bytes, in two 64-bit lanes
      __m128i before = zero;      // the chunk sums before each chunk, added up
      __m128i weighted = zero;    // the bytes times their weights, four lanes
      for (size_t i = 0; i < vectorBytes; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        before = _mm_add_epi32(before, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsHigh));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsLow));
      }
      alignas(16) uint32_t lanes[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
      const uint64_t byteSum = uint64_t{lanes[0]} + lanes[2];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), before);
      const uint64_t beforeSum = uint64_t{lanes[0]} + lanes[2];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes), weighted);
      const uint64_t weightedSum = uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
      const uint64_t newS2 = s2 + uint64_t{vectorBytes} * s1 + 16 * beforeSum + weightedSum;
      s1 = static_cast<uint32_t>((s1 + byteSum) % kBase);
      s2 = static_cast<uint32_t>(newS2 % kBase);
      data += vectorBytes;
      run -= vectorBytes;
    }
#endif
    AddBytes(s1, s2, data, run);
    data += run;
    s1 %= kBase;
    s2 %= kBase;
  }
  return (s2 << 16) | s1;
}
