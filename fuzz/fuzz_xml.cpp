// The XML project reader on hostile text. The first input byte picks the
// file kind and the passes (bit 3: the game registry with the whole schema);
// the rest is the XML text.
#include "FuzzSupport.h"
#include "data/ProjectXmlLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const bool savegame = flags & 1;
  const int root = savegame ? 33 : 100;
  constexpr TProjectTextForm kPlain = TProjectTextForm::Plain;
  std::unique_ptr<TCorvantine> owned = MakeFuzzRegistry(flags & 8);
  TCorvantine& registry = *owned;
  if (flags & 2) {
    LoadProjectXmlBytes(registry, data + 1, size - 1, kPlain, WString(), savegame, root, TLoadPass::First, nullptr);
    LoadProjectXmlBytes(registry, nullptr, 0, kPlain, WString(), savegame, root, TLoadPass::Rest, nullptr);
  } else {
    LoadProjectXmlBytes(registry, data + 1, size - 1, kPlain, WString(), savegame, root, TLoadPass::All, nullptr);
  }
  registry.SetupParents();
  registry.SortLinks();
  return 0;
}
