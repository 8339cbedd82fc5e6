// Tests of the sixteen-bytes-at-a-time Adler-32 against zlib's own, on
// random and worst-case bytes of every length around its blocks.
#include "files/Adler32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

TEST(Adler32Test, AgreesWithZlibOnRandomAndExtremeBytes) {
  std::mt19937 random(38);
  std::vector<uint8_t> bytes(3 * 5552 + 64);
  for (const int fill : {-1, 0, 255}) {
    for (uint8_t& b : bytes) b = fill < 0 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(fill);
    // Every length up to two blocks and a bit, from aligned and odd starts,
    // with a starting value carried over from earlier bytes.
    for (size_t length = 0; length < bytes.size() - 8; length += length < 64 ? 1 : 37) {
      for (const size_t start : {size_t{0}, size_t{3}}) {
        const uint8_t* p = bytes.data() + start;
        EXPECT_EQ(UpdateAdler32(1, p, length), adler32(1, p, static_cast<uInt>(length))) << length;
        const uint32_t before = static_cast<uint32_t>(adler32(1, bytes.data(), 5));
        EXPECT_EQ(UpdateAdler32(before, p, length), adler32(before, p, static_cast<uInt>(length))) << length;
      }
    }
  }
  // The largest sums that a value can carry in.
  const uint32_t high = (65520u << 16) | 65520u;
  EXPECT_EQ(UpdateAdler32(high, bytes.data(), bytes.size()), adler32(high, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace
