// Where a syntax-tree node stands in its script: the indexes of its first
// and last token in the script's token list, -1 for a node without a
// source position (nodes the analysis makes, blank nodes of the tree
// reader, the engine's built-in classes and functions).
#pragma once

#include <cstdint>

namespace antlr4 {
class ParserRuleContext;
namespace tree {
class TerminalNode;
}  // namespace tree
}  // namespace antlr4

struct TokenRange {
  int32_t first = -1;
  int32_t last = -1;

  friend bool operator==(const TokenRange&, const TokenRange&) = default;
  friend bool operator<(const TokenRange& a, const TokenRange& b) {
    return a.first != b.first ? a.first < b.first : a.last < b.last;
  }
};

// The context's start token to its stop token (-1 when it has none).
TokenRange TokenRangeOfContext(const antlr4::ParserRuleContext* context);
// Both ends at the terminal's token.
TokenRange TokenRangeOfTerminal(antlr4::tree::TerminalNode* terminal);
constexpr TokenRange TokenRangeNone() { return TokenRange{}; }
