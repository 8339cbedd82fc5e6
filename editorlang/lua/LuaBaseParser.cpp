// The nesting bound of the Lua parser. The runtime's exitRule is no
// virtual, so the open invocations are followed through the operations that
// are (entering a rule or a recursion rule) and the contexts' parent links.
#include "editorlang/lua/LuaBaseParser.h"

#include <algorithm>

#include "editorlang/lua/LuaLexer.h"

TLuaNestingTooDeep::TLuaNestingTooDeep(antlr4::Parser* parser)
    : antlr4::RecognitionException("nesting too deep", parser, parser->getInputStream(), parser->getContext(),
                                   parser->getCurrentToken()) {}

int32_t LuaBaseParser::FindTooDeepBracket(const std::vector<std::unique_ptr<antlr4::Token>>& tokens) {
  // "(" ")" "[" "]" "{" "}": openers and closers alternate.
  constexpr size_t kFirstBracket = LuaLexer::T7;
  constexpr size_t kLastBracket = LuaLexer::T12;
  static_assert(LuaLexer::T8 == kFirstBracket + 1 && LuaLexer::T11 == kFirstBracket + 4);
  int32_t depth = 0;
  for (const std::unique_ptr<antlr4::Token>& token : tokens) {
    const size_t type = token->getType();
    if (token->getChannel() != antlr4::Token::DEFAULT_CHANNEL || type < kFirstBracket || type > kLastBracket) continue;
    if ((type - kFirstBracket) % 2 == 0) {
      if (++depth > kMaxBracketDepth) return int32_t(token->getTokenIndex());
    } else if (depth > 0) {
      --depth;
    }
  }
  return -1;
}

LuaBaseParser::LuaBaseParser(antlr4::TokenStream* input) : antlr4::Parser(input) {}

LuaBaseParser::~LuaBaseParser() = default;

void LuaBaseParser::Settle(const antlr4::ParserRuleContext* current) {
  if (current == nullptr) {
    m_open.clear();
    return;
  }
  while (!m_open.empty() && m_open.back() != current->parent) m_open.pop_back();
  if (!m_open.empty()) return;
  // A context this parser did not see open: its chain is taken as it stands.
  std::vector<const antlr4::tree::ParseTree*> chain;
  for (const antlr4::tree::ParseTree* c = current; c != nullptr; c = c->parent) chain.push_back(c->parent);
  m_open.assign(chain.rbegin(), chain.rend());
}

void LuaBaseParser::RefuseNesting() {
  if (m_refusedAt < 0) m_refusedAt = int32_t(getCurrentToken()->getTokenIndex());
  TLuaNestingTooDeep error(this);
  // The rest of the text is not read: recovering from the deepest point
  // would descend again at every later token.
  while (_input->LA(1) != antlr4::Token::EOF) _input->consume();
  throw error;
}

void LuaBaseParser::Open(antlr4::ParserRuleContext* localctx) {
  m_lowestFrame = std::min(m_lowestFrame, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
  Settle(_ctx);
  if (int32_t(m_open.size()) >= kMaxOpenRules || m_refusedAt >= 0) RefuseNesting();
  m_open.push_back(localctx->parent);
  m_deepest = std::max(m_deepest, int32_t(m_open.size()));
}

void LuaBaseParser::enterRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex) {
  Open(localctx);
  antlr4::Parser::enterRule(localctx, state, ruleIndex);
}

void LuaBaseParser::enterRecursionRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex,
                                       int precedence) {
  Open(localctx);
  antlr4::Parser::enterRecursionRule(localctx, state, ruleIndex, precedence);
}

void LuaBaseParser::reset() {
  antlr4::Parser::reset();
  m_open.clear();
  m_refusedAt = -1;
  m_deepest = 0;
  m_lowestFrame = UINTPTR_MAX;
}
