// libFuzzer target of the syntax-tree reader: arbitrary bytes as a stored
// tree stream (seeded by tools/run-fuzzers.sh). The reader must stay inside
// the bytes and free what it built; a damaged stream hands out no node; what
// it accepts, the writer must store and the reader read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Log.h"
#include "nemra/codegen/TreeStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (SetLogLevel(-1), true);
  (void)quiet;
  std::vector<std::unique_ptr<INode>> nodes;
  if (!ReadTreeStream(std::string_view(reinterpret_cast<const char*>(data), size), nodes)) {
    if (!nodes.empty()) std::abort();
    return 0;
  }
  std::vector<const INode*> raw;
  for (const auto& node : nodes) raw.push_back(node.get());
  std::string again;
  if (!WriteTreeStream(raw, again)) std::abort();
  std::vector<std::unique_ptr<INode>> reread;
  if (!ReadTreeStream(again, reread) || reread.size() != nodes.size()) std::abort();
  return 0;
}
