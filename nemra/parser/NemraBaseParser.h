// The hand-written base of the generated Nemra parser (NemraParser.g4): it
// bounds how deep a source may nest, so that neither the parser's own
// recursion nor the later recursive passes over its tree run out of stack
// on a hostile script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "antlr4-runtime.h"
#include "base/ParserNesting.h"

// The recognition error a too deeply nested source raises: it is reported
// at the current token like any syntax error, and the parse fails.
class TNestingTooDeep : public antlr4::RecognitionException {
 public:
  explicit TNestingTooDeep(antlr4::Parser* parser);
};

class NemraBaseParser : public antlr4::Parser {
 private:
  // The first stage's strategy: the first error ends the parse, and
  // nothing reaches the error listeners (the second stage reports).
  class TQuietBail : public antlr4::BailErrorStrategy {
   public:
    void reportError(antlr4::Parser*, const antlr4::RecognitionException&) override {}
  };

 public:
  // Rule invocations open at once (each is a stack frame of the parser's;
  // base/ParserNesting.h).
  static constexpr int kMaxOpenRules = kMaxOpenParserRules;
  // Brackets ("(", "[", "{") and type argument lists ("<" after a name)
  // open at once that a text may have. Every level opens at least two
  // rules, so a text past it would be refused by the rule bound anyway; it
  // is refused before the parse, since the prediction of a construct that
  // opens with many of them looks ahead through all of them once per level
  // (quadratic in the text, and as deep on the stack).
  static constexpr int kMaxBracketDepth = kMaxOpenRules / 2;

  explicit NemraBaseParser(antlr4::TokenStream* input);
  ~NemraBaseParser() override;

  // The index of the first token (on the default channel) that opens a
  // level beyond kMaxBracketDepth; -1 when none. Closers with nothing open
  // are passed over; a "<" after a name counts until a token that cannot
  // stand in a type argument list.
  static int32_t FindTooDeepBracket(antlr4::TokenStream& tokens);

  // Parses with the start rule the way every front end does: a text nested
  // too deep is refused at once ("nesting too deep" at its token, null);
  // otherwise SLL prediction first, bailing out at the first error, and
  // full LL prediction again only then, with the error listeners and the
  // usual recovery. SLL is fast but takes no account of what follows the
  // rule it decides in, so it refuses some texts that one reading fits (a
  // conditional before a range: "c ? x : y ... z").
  template <class Rule>
  auto ParseInStages(Rule rule) -> decltype(rule()) {
    if (const int32_t at = FindTooDeepBracket(*_input); at >= 0) {
      RefuseBeforeParse(at);
      return nullptr;
    }
    std::shared_ptr<antlr4::ANTLRErrorStrategy> strategy = getErrorHandler();
    setErrorHandler(std::make_shared<TQuietBail>());
    SetPrediction(antlr4::atn::PredictionMode::SLL);
    decltype(rule()) tree = nullptr;
    bool failed = false;
    try {
      tree = rule();
    } catch (const antlr4::ParseCancellationException&) {
      failed = true;
    }
    setErrorHandler(strategy);
    if (!failed) return tree;
    reset();
    SetPrediction(antlr4::atn::PredictionMode::LL);
    return rule();
  }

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
  // Reports "nesting too deep" at the token of that index to the error
  // listeners and leaves the stream at EOF.
  void RefuseBeforeParse(int32_t tokenIndex);
  void SetPrediction(antlr4::atn::PredictionMode mode);

  std::vector<TOpenRule> m_open;
};
