// Test helper: a version-3 composed container assembled byte by byte (the
// older form whose entries are found by their keys), for tests that mount a
// game's containers.
#pragma once

#include <cstdint>
#include <vector>

#include "base/WString.h"
#include "files/TMemoryBuffer.h"
#include "support/FileHelpers.h"

struct TRawEntry {
  std::vector<uint8_t> bytes;
  uint32_t flags = 0;
  uint32_t uncompressed = 0;
};

// Magic, count, the scrambled block "HDR" + records {offset from the data
// start, size, uncompressed, flags} + "END", then the entry data.
inline std::vector<uint8_t> MakeCor3(const std::vector<TRawEntry>& entries, const WString& password) {
  std::vector<uint8_t> block = {'H', 'D', 'R'};
  uint32_t offset = 0;
  for (const TRawEntry& e : entries) {
    PutBE32(block, offset);
    PutBE32(block, static_cast<uint32_t>(e.bytes.size()));
    PutBE32(block, e.uncompressed);
    PutBE32(block, e.flags);
    offset += static_cast<uint32_t>(e.bytes.size());
  }
  block.insert(block.end(), {'E', 'N', 'D'});
  TMemoryBuffer scrambled;
  scrambled.Append(block.data(), block.size());
  scrambled.ApplyPasswordScramble(password);
  std::vector<uint8_t> file = {'C', 'O', 'R', '3'};
  PutBE32(file, static_cast<uint32_t>(entries.size()));
  file.insert(file.end(), scrambled.GetData(), scrambled.GetData() + scrambled.GetLength());
  for (const TRawEntry& e : entries) file.insert(file.end(), e.bytes.begin(), e.bytes.end());
  return file;
}
