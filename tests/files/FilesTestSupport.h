// Shared helpers of the files tests: a private temporary folder per test, the
// log capture, and small file and byte helpers.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/WString.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace files_test {

// Gives each name in two forms: Native for the C file functions, Path for the functions that take
// a WString.
class TTempFolder : public TPrivateTempFolder {
 public:
  TTempFolder() : TPrivateTempFolder("corv-files-test") {}
  std::string Native(const std::string& name) const { return Root() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  // An empty vector may have a null data pointer, so the write is skipped; opening with "wb" has
  // already left an empty file.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened and an empty file both give an empty vector.
  if (f == nullptr) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

// The same seed gives the same bytes on each run. They are taken from bit 16 upwards because the
// low bits of such a generator repeat after very few steps. Seed 1 gives 1103527590 first, and so
// the byte 198.
inline std::vector<uint8_t> Pattern(size_t count, uint32_t seed = 1) {
  std::vector<uint8_t> bytes(count);
  uint32_t x = seed;
  for (size_t i = 0; i < count; ++i) {
    x = x * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

// Writes the highest byte first, so 5 becomes 0, 0, 0, 5.
inline void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

}  // namespace files_test
