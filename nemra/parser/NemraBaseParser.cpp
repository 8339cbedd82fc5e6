// The nesting bound of the Nemra parser. The runtime's exitRule is no
// virtual, so the open invocations are followed through the operations that
// are (entering a rule or a recursion rule, stacking a left operand) and the
// contexts' parent links: every context of one invocation hangs under the
// same parent.

#include "nemra/parser/NemraBaseParser.h"

#include <algorithm>

#include "nemra/ast/NemraLimits.h"

static_assert(NemraBaseParser::kMaxOpenRules <= kMaxParseNesting);

TNestingTooDeep::TNestingTooDeep(antlr4::Parser* parser)
    : antlr4::RecognitionException("nesting too deep", parser, parser->getInputStream(), parser->getContext(),
                                   parser->getCurrentToken()) {}

NemraBaseParser::NemraBaseParser(antlr4::TokenStream* input) : antlr4::Parser(input) {}

NemraBaseParser::~NemraBaseParser() = default;

void NemraBaseParser::Settle(const antlr4::ParserRuleContext* current) {
  if (!current) {
    m_open.clear();
    return;
  }
  while (!m_open.empty() && m_open.back().parent != current->parent) {
    const int height = m_open.back().height;
    m_open.pop_back();
    if (!m_open.empty()) m_open.back().height = std::max(m_open.back().height, height + 1);
  }
  if (!m_open.empty()) return;
  // A context this parser did not see open (set from outside): its chain is
  // taken as it stands, each level at least as high as the levels below it.
  std::vector<const antlr4::ParserRuleContext*> chain;
  for (const antlr4::tree::ParseTree* c = current; c; c = c->parent) {
    if (auto* rule = dynamic_cast<const antlr4::ParserRuleContext*>(c)) chain.push_back(rule);
  }
  for (size_t i = chain.size(); i-- > 0;) m_open.push_back(TOpenRule{chain[i]->parent, static_cast<int>(i) + 1});
}

void NemraBaseParser::RefuseNesting() {
  TNestingTooDeep error(this);
  // The rest of the text is not read. Recovering from the deepest point,
  // the runtime would go down again at every later token, each time with a
  // lookahead that can run to the end of the text (whether a suffix follows
  // a chain is decided only past the brackets after it): quadratic in the
  // text. The parse has failed already.
  while (_input->LA(1) != antlr4::Token::EOF) _input->consume();
  throw error;
}

void NemraBaseParser::Open(antlr4::ParserRuleContext* localctx) {
  Settle(_ctx);
  if (static_cast<int>(m_open.size()) >= kMaxOpenRules) RefuseNesting();
  m_open.push_back(TOpenRule{localctx->parent, 1});
}

void NemraBaseParser::enterRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex) {
  Open(localctx);
  antlr4::Parser::enterRule(localctx, state, ruleIndex);
}

void NemraBaseParser::enterRecursionRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex,
                                         int precedence) {
  Open(localctx);
  antlr4::Parser::enterRecursionRule(localctx, state, ruleIndex, precedence);
}

void NemraBaseParser::pushNewRecursionContext(antlr4::ParserRuleContext* localctx, size_t state,
                                              size_t ruleIndex) {
  // The context built so far becomes the new one's first child: the
  // invocation's subtree grows by one level, at the invocation's own level.
  Settle(_ctx);
  const int level = static_cast<int>(m_open.size());
  if (level + m_open.back().height > kMaxParseNesting) RefuseNesting();
  antlr4::Parser::pushNewRecursionContext(localctx, state, ruleIndex);
  ++m_open.back().height;
}

void NemraBaseParser::reset() {
  antlr4::Parser::reset();
  m_open.clear();
}
