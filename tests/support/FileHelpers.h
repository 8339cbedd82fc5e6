// Test helpers: whole files read and written around the code under test (by
// the C library, never through the engine's own file layer), and the byte
// patterns and words that fixtures are built from.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/ByteOrder.h"

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}
inline std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Creates or replaces the file (its folder must exist); false when it could
// not be written whole.
inline bool WriteBytes(const std::string& path, const void* bytes, size_t count) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = count == 0 || std::fwrite(bytes, 1, count, f) == count;
  return std::fclose(f) == 0 && written;
}
inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteBytes(path, bytes.data(), bytes.size());
}
inline bool WriteText(const std::string& path, const std::string& text) {
  return WriteBytes(path, text.data(), text.size());
}

inline bool PathExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A POSIX path as the engine writes it in log lines ("\" separators).
inline std::string EngineForm(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// count bytes of a fixed pseudo-random pattern (the same for the same seed).
inline std::vector<uint8_t> Pattern(size_t count, uint32_t seed = 1) {
  std::vector<uint8_t> bytes(count);
  uint32_t x = seed;
  for (size_t i = 0; i < count; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

// Appends a 16- or 32-bit word in the given byte order.
inline void PutLE16(std::vector<uint8_t>& out, uint16_t v) {
  uint8_t b[2];
  StoreLE16(b, v);
  out.insert(out.end(), b, b + 2);
}
inline void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  StoreBE32(b, v);
  out.insert(out.end(), b, b + 4);
}
inline void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4];
  StoreLE32(b, v);
  out.insert(out.end(), b, b + 4);
}
