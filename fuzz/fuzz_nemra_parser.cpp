// libFuzzer target of the Nemra parser: arbitrary bytes lexed whole and
// parsed the way the front ends do (the token stream, SLL prediction), as a
// script (compileUnit) and as a statement snippet (blockEof). Every parse
// must return a tree no deeper than the nesting bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "nemra/ast/NemraLimits.h"
#include "nemra/parser/ParseSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (TEntry entry : {TEntry::CompileUnit, TEntry::BlockEof}) {
    TParse parse(text, entry);
    if (!parse.tree() || ContextDepth(parse.tree()) > kMaxParseNesting) std::abort();
  }
  return 0;
}
