// Byte-order loads and stores: each order's byte layout, the high bit kept
// unsigned, and a store read back by the matching load.
#include "base/ByteOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteOrder, LoadsTakeTheirOrder) {
  const uint8_t bytes[] = {0x00, 0x00, 0x01, 0x02};
  EXPECT_EQ(LoadBE32(bytes), 258u);
  EXPECT_EQ(LoadLE32(bytes), 0x02010000u);
  EXPECT_EQ(LoadBE16(bytes + 2), 0x0102u);
  EXPECT_EQ(LoadLE16(bytes + 2), 0x0201u);
  const uint8_t high[] = {0xFF, 0xEE, 0xFF, 0xEE};
  EXPECT_EQ(LoadBE32(high), 0xFFEEFFEEu);
  EXPECT_EQ(LoadLE32(high), 0xEEFFEEFFu);
  EXPECT_EQ(LoadBE16(high), 0xFFEEu);
}

TEST(ByteOrder, StoresLayOutTheirOrderAtAnyAddress) {
  uint8_t b[7] = {};
  StoreBE32(b + 1, 0x11223344u);  // an odd address
  EXPECT_EQ(b[1], 0x11);
  EXPECT_EQ(b[4], 0x44);
  EXPECT_EQ(LoadBE32(b + 1), 0x11223344u);
  StoreLE32(b + 3, 0xA1B2C3D4u);
  EXPECT_EQ(b[3], 0xD4);
  EXPECT_EQ(b[6], 0xA1);
  EXPECT_EQ(LoadLE32(b + 3), 0xA1B2C3D4u);
  StoreBE16(b, 0xBEEF);
  EXPECT_EQ(b[0], 0xBE);
  EXPECT_EQ(LoadBE16(b), 0xBEEFu);
  StoreLE16(b, 0xBEEF);
  EXPECT_EQ(b[0], 0xEF);
  EXPECT_EQ(LoadLE16(b), 0xBEEFu);
}

}  // namespace
