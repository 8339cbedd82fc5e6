// Loads and stores of 16-, 32- and 64-bit numbers in a fixed byte order at any
// byte address: file formats and the debug link fix their order, the
// machine's own order and alignment play no part.
#pragma once

#include <cstdint>

constexpr uint16_t LoadBE16(const uint8_t* b) { return static_cast<uint16_t>((b[0] << 8) | b[1]); }
constexpr uint16_t LoadLE16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
constexpr uint32_t LoadBE32(const uint8_t* b) {
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}
constexpr uint32_t LoadLE32(const uint8_t* b) {
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

constexpr void StoreBE16(uint8_t* b, uint16_t v) {
  b[0] = static_cast<uint8_t>(v >> 8);
  b[1] = static_cast<uint8_t>(v);
}
constexpr void StoreLE16(uint8_t* b, uint16_t v) {
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
}
constexpr void StoreBE32(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v >> 24);
  b[1] = static_cast<uint8_t>(v >> 16);
  b[2] = static_cast<uint8_t>(v >> 8);
  b[3] = static_cast<uint8_t>(v);
}
constexpr void StoreLE32(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v);
  b[1] = static_cast<uint8_t>(v >> 8);
  b[2] = static_cast<uint8_t>(v >> 16);
  b[3] = static_cast<uint8_t>(v >> 24);
}

constexpr uint64_t LoadLE64(const uint8_t* b) { return uint64_t(LoadLE32(b)) | (uint64_t(LoadLE32(b + 4)) << 32); }
constexpr void StoreLE64(uint8_t* b, uint64_t v) {
  StoreLE32(b, static_cast<uint32_t>(v));
  StoreLE32(b + 4, static_cast<uint32_t>(v >> 32));
}
