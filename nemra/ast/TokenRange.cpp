// Token ranges of parse-tree contexts and terminals (the ANTLR runtime's
// token indexes).

#include "nemra/ast/TokenRange.h"

#include "ParserRuleContext.h"
#include "Token.h"
#include "tree/TerminalNode.h"

namespace {
// The result is signed so that -1 can mark a missing token.
int32_t IndexOf(const antlr4::Token* token) {
  return token ? static_cast<int32_t>(token->getTokenIndex()) : -1;
}
}  // namespace

TokenRange TokenRangeOfContext(const antlr4::ParserRuleContext* context) {
  if (!context) return TokenRangeNone();
  // Each end is looked up by itself, so a context that starts at token 5 and has no stop token
  // gives {5, -1}.
  return TokenRange{IndexOf(context->start), IndexOf(context->stop)};
}

TokenRange TokenRangeOfTerminal(antlr4::tree::TerminalNode* terminal) {
  if (!terminal) return TokenRangeNone();
  const int32_t index = IndexOf(terminal->getSymbol());
  return TokenRange{index, index};
}
