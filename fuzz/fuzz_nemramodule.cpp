// libFuzzer target of the precompiled-module envelope: arbitrary bytes as an
// envelope (size field and zlib stream) and the nodes inside it, as the
// game's "BlockContainerCode" and the library modules are read. A refused
// envelope hands out no payload; what is read, the writer must store and the
// envelope reader read again to the same payload.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "nemra/codegen/TreeStream.h"
#include "files/Digest.h"
#include "nemra/runtime/frontend/Modules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (SetLogLevel(-1), true);
  (void)quiet;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string payload;
  if (!InflateModuleEnvelope(bytes, payload)) {
    if (!payload.empty()) std::abort();
  } else {
    std::vector<std::unique_ptr<INode>> nodes;
    if (ReadTreeStream(payload, nodes) != ReadModuleNodes(bytes, nodes)) std::abort();
  }
  // The bytes as a payload: through the writer's envelope and back.
  std::string again;
  if (!InflateModuleEnvelope(Base64Decode(WriteModuleEnvelope(bytes)), again) || again != bytes) std::abort();
  std::vector<std::unique_ptr<INode>> nodes;
  ReadTreeStream(again, nodes);
  return 0;
}
