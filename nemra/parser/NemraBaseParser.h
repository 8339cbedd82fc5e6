// The hand-written base of the generated Nemra parser (NemraParser.g4): it
// bounds how deep a source may nest, so that neither the parser's own
// recursion nor the later recursive passes over its tree run out of stack
// on a hostile script.
#pragma once

#include <cstddef>
#include <vector>

#include "antlr4-runtime.h"

// The recognition error a too deeply nested source raises: it is reported
// at the current token like any syntax error, and the parse fails.
class TNestingTooDeep : public antlr4::RecognitionException {
 public:
  explicit TNestingTooDeep(antlr4::Parser* parser);
};

class NemraBaseParser : public antlr4::Parser {
 public:
  // Rule invocations open at once (each is a stack frame of the parser's).
  static constexpr int kMaxOpenRules = 256;

  explicit NemraBaseParser(antlr4::TokenStream* input);
  ~NemraBaseParser() override;

  // A rule entry that would open more than kMaxOpenRules rules, and a left
  // operand or suffix that would put a context of the tree more than
  // kMaxParseNesting (nemra/ast/NemraLimits.h) levels deep, throw
  // TNestingTooDeep before the runtime changes any state, and the rest of
  // the text is skipped (the parse has failed). The tree's levels
  // count the contexts on the way from the entry rule's down, including the
  // left operands that exp and functioncallOrIndex stack under each other.
  void enterRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex) override;
  void enterRecursionRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex,
                          int precedence) override;
  using antlr4::Parser::enterRecursionRule;
  void pushNewRecursionContext(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex) override;
  void reset() override;

 private:
  // One open rule invocation: the context its contexts hang under (every
  // context of one invocation shares it) and how many levels its subtree
  // has so far, its own context included.
  struct TOpenRule {
    const antlr4::tree::ParseTree* parent;
    int height;
  };

  // Drops the invocations that have returned since the last event (the
  // runtime's exitRule is no virtual), handing each one's height to the
  // invocation it returned to, so that the top is the one that `current`,
  // the parser's current context, belongs to.
  void Settle(const antlr4::ParserRuleContext* current);
  // Checks and opens an invocation under the current context.
  void Open(antlr4::ParserRuleContext* localctx);
  // Throws TNestingTooDeep at the current token, past which nothing more is
  // read: the stream is left at EOF.
  [[noreturn]] void RefuseNesting();

  std::vector<TOpenRule> m_open;
};
