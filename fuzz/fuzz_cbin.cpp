// The binary project reader on hostile payloads. The first input byte picks
// the file kind and the read modes; the rest is the payload, framed as a
// stored (uncompressed) "CBIN" file, or, with bit 2, the whole file as given.
// Bit 3 reads into the game registry (the whole schema) instead of the small
// test registry.
#include <vector>

#include "FuzzSupport.h"
#include "data/BinaryProject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  ++data;
  --size;
  std::vector<uint8_t> file;
  if (flags & 4) {
    file.assign(data, data + size);
  } else {
    const uint32_t n = static_cast<uint32_t>(size);
    file = {'C', 'B', 'I', 'N', 0, 0, 0, 0};
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(n >> (8 * i)));
    }
    file.insert(file.end(), data, data + size);
  }
  const bool savegame = flags & 1;
  std::unique_ptr<TCorvantine> owned = MakeFuzzRegistry(flags & 8);
  TCorvantine& registry = *owned;
  if (flags & 2) {
    // The split load of game data: the first pass, then the rest over the kept payload.
    if (ReadBinaryProjectBytes(registry, file.data(), file.size(), savegame, TLoadPass::First, nullptr)) {
      ReadBinaryProjectBytes(registry, nullptr, 0, savegame, TLoadPass::Rest, nullptr);
    }
  } else {
    ReadBinaryProjectBytes(registry, file.data(), file.size(), savegame, TLoadPass::All, nullptr);
  }
  registry.SetupParents();
  registry.SortLinks();
  return 0;
}
