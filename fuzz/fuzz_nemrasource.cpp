// libFuzzer target of the script front end: arbitrary bytes as a script and
// as a statement block, through the UTF-8 check, the lexer and parser with
// the error listener (its log lines and markers built at info level) and
// the tree creator. A failed parse gives no trees and at least one error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "nemra/runtime/frontend/FrontEnd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The listener's lines are built (info), written nowhere.
  static const bool quiet = (SetLogLevel(LOG_INFO), SetLogFile(nullptr), true);
  (void)quiet;
  const std::string source(reinterpret_cast<const char*>(data), size);
  ScopeContext errors;
  CompileResult unit = ParseCompileUnit(source, errors);
  if (!unit.tokens && errors.diagnostics.empty()) std::abort();
  if (unit.tokens && !errors.diagnostics.empty()) std::abort();
  ScopeContext blockErrors;
  std::unique_ptr<BlockNode> block = ParseBlock(source, blockErrors);
  if (!block && blockErrors.diagnostics.empty()) std::abort();
  return 0;
}
