// libFuzzer target of the Nemra lexer: arbitrary bytes through the input
// stream every front end uses, lexed whole. Every list must end with EOF and
// number the tokens before it by position; every text must be readable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NemraInputStream input(std::string_view(reinterpret_cast<const char*>(data), size));
  NemraLexer lexer(&input);
  lexer.removeErrorListeners();  // the console listener would time the terminal
  const auto tokens = lexer.getAllTokens();
  if (tokens.empty() || tokens.back()->getType() != antlr4::Token::EOF) std::abort();
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i]->getTokenIndex() != i || tokens[i]->getText().empty()) std::abort();
  }
  if (lexer.stringDepth() < 0 || lexer.verbatimStack().size() != static_cast<size_t>(lexer.stringDepth())) std::abort();
  return 0;
}
