// The nesting bound of the Nemra parser. The runtime's exitRule is no
// virtual, so the open invocations are followed through the operations that
// are (entering a rule or a recursion rule, stacking a left operand) and the
// contexts' parent links: every context of one invocation hangs under the
// same parent.

#include "nemra/parser/NemraBaseParser.h"

#include <algorithm>

#include "nemra/ast/NemraLimits.h"
#include "nemra/parser/NemraLexer.h"

static_assert(NemraBaseParser::kMaxOpenRules <= kMaxParseNesting);

TNestingTooDeep::TNestingTooDeep(antlr4::Parser* parser)
    : antlr4::RecognitionException("nesting too deep", parser, parser->getInputStream(), parser->getContext(),
                                   parser->getCurrentToken()) {}

int32_t NemraBaseParser::FindTooDeepBracket(antlr4::TokenStream& tokens) {
  int32_t brackets = 0;
  int32_t angles = 0;
  size_t previous = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    antlr4::Token* token = tokens.get(i);
    if (token->getChannel() != antlr4::Token::DEFAULT_CHANNEL) continue;
    const size_t type = token->getType();
    switch (type) {
      case NemraLexer::EXP_OPEN:
      case NemraLexer::T38:  // "["
      case NemraLexer::BLOCK_OPEN:
        ++brackets;
        angles = 0;
        break;
      case NemraLexer::EXP_CLOSE:
      case NemraLexer::T39:  // "]"
      case NemraLexer::BLOCK_CLOSE:
        if (brackets > 0) --brackets;
        angles = 0;
        break;
      case NemraLexer::T20:  // "<"
        if (previous == NemraLexer::NAME) ++angles;
        break;
      case NemraLexer::T21:  // ">"
        if (angles > 0) --angles;
        break;
      case NemraLexer::NAME:
      case NemraLexer::T36:  // ","
      case NemraLexer::T37:  // "."
      case NemraLexer::TARR:
        break;
      default:
        angles = 0;
        break;
    }
    previous = type;
    if (brackets + angles > kMaxBracketDepth) return static_cast<int32_t>(i);
  }
  return -1;
}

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

void NemraBaseParser::RefuseBeforeParse(int32_t tokenIndex) {
  _input->seek(static_cast<size_t>(tokenIndex));
  antlr4::Token* offending = _input->LT(1);
  notifyErrorListeners(offending, "nesting too deep", nullptr);
  while (_input->LA(1) != antlr4::Token::EOF) _input->consume();
}

void NemraBaseParser::SetPrediction(antlr4::atn::PredictionMode mode) {
  getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(mode);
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
