// The hand-written base of the generated Lua parser (LuaParser.g4): it
// bounds how many rule invocations may be open at once, so that the
// parser's own recursion (each open rule is a stack frame of its) never runs
// out of stack on a text that nests too deep. Such a text is not parsed: the
// parse stops at the point where the bound is reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "antlr4-runtime.h"
#include "base/ParserNesting.h"

// The recognition error of a too deeply nested text: reported at the
// current token like any syntax error; the rest of the text is not read.
class TLuaNestingTooDeep : public antlr4::RecognitionException {
 public:
  explicit TLuaNestingTooDeep(antlr4::Parser* parser);
};

class LuaBaseParser : public antlr4::Parser {
 public:
  // Rule invocations open at once (base/ParserNesting.h). Measured on the
  // main thread (tests/editorlang, LuaNesting): well within its stack in
  // every build.
  static constexpr int kMaxOpenRules = kMaxOpenParserRules;

  // Brackets open at once that a text may have. Every bracket level opens
  // at least three rules, so a text past it would be refused by the bound
  // anyway; it is refused before the parse, since the prediction of a
  // statement that opens with many brackets looks ahead through all of
  // them once per level (quadratic in the text).
  static constexpr int kMaxBracketDepth = kMaxOpenRules / 3;

  // The index of the first token that opens a bracket beyond
  // kMaxBracketDepth ("(", "[", "{" on the default channel); -1 when none.
  static int32_t FindTooDeepBracket(const std::vector<std::unique_ptr<antlr4::Token>>& tokens);

  explicit LuaBaseParser(antlr4::TokenStream* input);
  ~LuaBaseParser() override;

  // A rule entry that would open more than kMaxOpenRules invocations throws
  // TLuaNestingTooDeep before the runtime changes any state; the stream is
  // then left at EOF, so the enclosing rules recover at once.
  void enterRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex) override;
  void enterRecursionRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex,
                          int precedence) override;
  using antlr4::Parser::enterRecursionRule;
  void reset() override;

  // Whether the bound stopped the parse, and the index of the token it
  // stopped at (-1 when it did not).
  bool NestingRefused() const { return m_refusedAt >= 0; }
  int32_t NestingRefusedAt() const { return m_refusedAt; }
  // The most invocations that were open at once, and the lowest stack
  // address a rule entry reached (the stack grows down): what a parse
  // takes of the stack.
  int32_t DeepestNesting() const { return m_deepest; }
  uintptr_t LowestFrame() const { return m_lowestFrame; }

 private:
  // Drops the invocations that have returned (the runtime's exitRule is no
  // virtual): every context of one invocation hangs under the same parent,
  // so the top becomes the invocation that `current` belongs to.
  void Settle(const antlr4::ParserRuleContext* current);
  void Open(antlr4::ParserRuleContext* localctx);
  [[noreturn]] void RefuseNesting();

  // The parent of each open invocation's contexts, the outermost first.
  std::vector<const antlr4::tree::ParseTree*> m_open;
  int32_t m_refusedAt = -1;
  int32_t m_deepest = 0;
  uintptr_t m_lowestFrame = UINTPTR_MAX;
};
