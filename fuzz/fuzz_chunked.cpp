// The chunked project file on hostile chunk chains: heads, sizes, zlib
// streams and the scramble. The first input byte picks scrambling and the
// file kind; the rest is the chunked file.
#include "FuzzSupport.h"
#include "data/ProjectXmlLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const bool scrambled = flags & 1;
  const bool savegame = flags & 2;
  TTestRegistry registry;
  const TProjectTextForm form = TProjectTextForm::Chunked | FlagIf(scrambled, TProjectTextForm::Scrambled);
  LoadProjectXmlBytes(registry, data + 1, size - 1, form, u"fuzz", savegame, savegame ? 33 : 100, TLoadPass::All,
                      nullptr);
  registry.SetupParents();
  registry.SortLinks();
  return 0;
}
