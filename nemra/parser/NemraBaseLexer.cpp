// The hand-written base of the generated Nemra lexer: the last-token record,
// the state of nested interpolated strings and the grammar's actions on it,
// the whole-text token list, and the strict-mode scopes.
//
// [SECTION] Tokens
// [SECTION] Interpolated strings
// [SECTION] Strict-mode scopes
#include "nemra/parser/NemraBaseLexer.h"

#include <string>

#include "nemra/parser/NemraLexer.h"

namespace {
// Makes tokens that hold their own text, so a token list stays readable
// after its input stream is gone (token ranges index it for the life of a
// compiled script). EOF's text, which the runtime would otherwise look up in
// the stream, is its usual "<EOF>".
class TTextCopyingTokenFactory : public antlr4::CommonTokenFactory {
 public:
  TTextCopyingTokenFactory() : antlr4::CommonTokenFactory(true) {}

  std::unique_ptr<antlr4::CommonToken> create(std::pair<antlr4::TokenSource*, antlr4::CharStream*> source,
                                              size_t type, const std::string& text, size_t channel, size_t start,
                                              size_t stop, size_t line, size_t charPositionInLine) override {
    std::unique_ptr<antlr4::CommonToken> token = antlr4::CommonTokenFactory::create(
        source, type, text, channel, start, stop, line, charPositionInLine);
    if (type == antlr4::Token::EOF && text.empty()) token->setText("<EOF>");
    return token;
  }
  using antlr4::CommonTokenFactory::create;
};

TTextCopyingTokenFactory g_textCopyingTokens;
}  // namespace

NemraBaseLexer::NemraBaseLexer(antlr4::CharStream* input) : antlr4::Lexer(input) {
  setTokenFactory(&g_textCopyingTokens);
}

NemraBaseLexer::~NemraBaseLexer() = default;

// ---------------------------------------------------------------------------
// [SECTION] Tokens
// ---------------------------------------------------------------------------
std::unique_ptr<antlr4::Token> NemraBaseLexer::nextToken() {
  std::unique_ptr<antlr4::Token> token = antlr4::Lexer::nextToken();
  if (token && token->getChannel() == antlr4::Token::DEFAULT_CHANNEL) {
    m_hasLastToken = true;
    m_lastTokenType = token->getType();
  }
  return token;
}

std::vector<std::unique_ptr<antlr4::Token>> NemraBaseLexer::getAllTokens() {
  std::vector<std::unique_ptr<antlr4::Token>> tokens;
  for (;;) {
    std::unique_ptr<antlr4::Token> token = nextToken();
    // EOF is numbered too: the parser takes a token without an index for
    // one its error recovery made up, and would add EOF a second time to
    // the tree of a parse that recovers at the end.
    if (auto* writable = dynamic_cast<antlr4::WritableToken*>(token.get())) writable->setTokenIndex(tokens.size());
    const bool end = token->getType() == antlr4::Token::EOF;
    tokens.push_back(std::move(token));
    if (end) return tokens;
  }
}

void NemraBaseLexer::reset() {
  antlr4::Lexer::reset();
  m_hasLastToken = false;
  m_lastTokenType = 0;
  m_stringDepth = 0;
  m_verbatimStack.clear();
  m_braceDepthStack.clear();
  m_inVerbatim = false;
  m_strictScopes.clear();
  m_currentStrict = m_defaultStrict;
}

size_t NemraBaseLexer::popMode() {
  // The string rules pop only what a string start or "${" pushed; an empty
  // stack means broken state, which must not end the lexing with a throw.
  if (modeStack.empty()) return mode;
  return antlr4::Lexer::popMode();
}

bool NemraBaseLexer::isRegexAllowed() const {
  if (!m_hasLastToken) return true;
  switch (m_lastTokenType) {
    case NemraLexer::T24:          // "--"
    case NemraLexer::T26:          // "++"
    case NemraLexer::T52:          // "null"
    case NemraLexer::T53:          // "false"
    case NemraLexer::T54:          // "true"
    case NemraLexer::EXP_CLOSE:    // ")"
    case NemraLexer::BLOCK_CLOSE:  // "}"
    case NemraLexer::NAME:
    case NemraLexer::INT:
    case NemraLexer::HEX:
    case NemraLexer::FLOAT:
    case NemraLexer::HEX_FLOAT:
      return false;
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Interpolated strings
// ---------------------------------------------------------------------------
// Each action leaves the members consistent with the mode stack: a "${" and
// its brace count are pushed and popped together, and so are a string's
// start and its verbatim flag. Every pop and top is guarded all the same, so
// no input can make an action read or pop an empty stack.

void NemraBaseLexer::FormatLookAhead() {
  if (m_stringDepth <= 0) return;
  // Code points compared whole, from the one right after the bar.
  for (ssize_t ahead = 1;; ++ahead) {
    const size_t c = _input->LA(ahead);
    if (c == antlr4::IntStream::EOF || c == '|' || c == ')') return;
    if (c == '}') {
      setMode(NemraLexer::INTERPOLATION_FORMAT);
      return;
    }
  }
}

void NemraBaseLexer::EnterBrace() {
  if (m_stringDepth > 0 && !m_braceDepthStack.empty()) ++m_braceDepthStack.back();
}

void NemraBaseLexer::LeaveBrace() {
  if (m_stringDepth <= 0 || m_braceDepthStack.empty()) return;
  if (--m_braceDepthStack.back() > 0) return;
  m_braceDepthStack.pop_back();
  setChannel(HIDDEN);
  popMode();
}

void NemraBaseLexer::OpenRegularString() {
  ++m_stringDepth;
  m_verbatimStack.push_back(false);
  m_inVerbatim = false;
}

void NemraBaseLexer::OpenVerbatimString() {
  ++m_stringDepth;
  m_verbatimStack.push_back(true);
  m_inVerbatim = true;
}

void NemraBaseLexer::OpenInterpolation() { m_braceDepthStack.push_back(1); }

void NemraBaseLexer::CloseString() {
  if (m_stringDepth > 0) --m_stringDepth;
  if (!m_verbatimStack.empty()) m_verbatimStack.pop_back();
  m_inVerbatim = !m_verbatimStack.empty() && m_verbatimStack.back();
}

void NemraBaseLexer::CloseFormat() {
  if (!m_braceDepthStack.empty()) m_braceDepthStack.pop_back();
}

// ---------------------------------------------------------------------------
// [SECTION] Strict-mode scopes
// ---------------------------------------------------------------------------
void NemraBaseLexer::SetDefaultStrict(bool strict) {
  m_defaultStrict = strict;
  m_currentStrict = strict;
}

void NemraBaseLexer::EnterScope() {
  m_currentStrict = !m_strictScopes.empty() && m_strictScopes.back() ? true : m_defaultStrict;
  m_strictScopes.push_back(m_currentStrict);
}

void NemraBaseLexer::LeaveScope() {
  if (m_strictScopes.empty()) {
    m_currentStrict = m_defaultStrict;
    return;
  }
  m_currentStrict = m_strictScopes.back();
  m_strictScopes.pop_back();
}

void NemraBaseLexer::NoteStringLiteral() {
  if (!m_hasLastToken) return;
  const std::string text = getText();
  if (text != "\"use strict\"" && text != "'use strict'") return;
  if (!m_strictScopes.empty()) m_strictScopes.pop_back();
  m_currentStrict = true;
  m_strictScopes.push_back(true);
}
