// The token stream over a complete token list: index arithmetic and walks
// over the hidden tokens in the way, no lexing and no allocation while the
// parser runs.

#include "nemra/ast/TTokenStream.h"

#include <algorithm>

namespace {
// Only the constructor's skip looks for this channel; later cursor moves look for the default
// channel instead and so pass over whatever else lies between.
constexpr size_t kHiddenChannel = 1;
// Stands for a choice of channels, not for one a token carries. FilterForChannel has to test for
// it before casting the channel to size_t, where -1 would become the largest value.
constexpr ssize_t kEveryHiddenChannel = -1;
}  // namespace

// Neither pointer is deleted here. With comments at indexes 0 and 1 and a name at 2, the cursor
// starts at 2.
TTokenStream::TTokenStream(antlr4::TokenSource* source, TTokenList* tokens) : m_source(source), m_tokens(tokens) {
  // The first token the parser sees is past the hidden ones that open the
  // source (a "#!" line, comments).
  while (m_cursor < m_tokens->size() && (*m_tokens)[m_cursor]->getChannel() == kHiddenChannel) ++m_cursor;
}

TTokenStream::~TTokenStream() = default;

// [SECTION] antlr4::IntStream
void TTokenStream::consume() {
  // EOF stands at the last index, so LA is asked only once the cursor has got there. Throwing
  // before the assignment leaves the cursor on EOF.
  if (m_cursor >= Last() && LA(1) == antlr4::Token::EOF) throw antlr4::IllegalStateException("cannot consume EOF");
  // The + 1 leaves the current token, which the walk would otherwise find again. From 3, with
  // hidden tokens at 4 and 5, the cursor goes to 6.
  m_cursor = NextTokenOnChannel(m_cursor + 1, antlr4::Token::DEFAULT_CHANNEL);
}

// Looking back further than the list reaches also gives INVALID_TYPE, since LB returns null then.
size_t TTokenStream::LA(ssize_t i) {
  const antlr4::Token* token = LT(i);
  return token ? token->getType() : antlr4::Token::INVALID_TYPE;
}

// A rewind works through index() and seek(), so the marker carries nothing and release can ignore
// it.
ssize_t TTokenStream::mark() { return 0; }

void TTokenStream::release(ssize_t) {}

size_t TTokenStream::index() { return m_cursor; }

// An index on a hidden token moves forward, not back: with hidden tokens at 4 and 5, seek(4) puts
// the cursor on 6.
void TTokenStream::seek(size_t index) { m_cursor = NextTokenOnChannel(index, antlr4::Token::DEFAULT_CHANNEL); }

size_t TTokenStream::size() { return m_tokens->size(); }

std::string TTokenStream::getSourceName() const { return {}; }

// [SECTION] antlr4::TokenStream
antlr4::Token* TTokenStream::LT(ssize_t k) {
  if (k == 0) return nullptr;
  if (k < 0) return LB(static_cast<size_t>(-k));
  size_t i = m_cursor;
  // The cursor itself stays put. With default-channel tokens at 2, 5 and 7 and the cursor at 2,
  // LT(3) walks to 5 and then 7. Once i is on EOF, i + 1 is past the end and the walk gives the
  // last index again, so EOF repeats.
  for (ssize_t step = 1; step < k; ++step) i = NextTokenOnChannel(i + 1, antlr4::Token::DEFAULT_CHANNEL);
  return (*m_tokens)[i].get();
}

antlr4::Token* TTokenStream::get(size_t index) const { return m_tokens->at(index).get(); }

antlr4::TokenSource* TTokenStream::getTokenSource() const { return m_source; }

std::string TTokenStream::getText(const antlr4::misc::Interval& interval) {
  fill();
  // Tested while the ends are still signed: cast to size_t, -1 would become a huge index.
  if (interval.a < 0 || interval.b < 0) return {};
  const size_t start = static_cast<size_t>(interval.a);
  const size_t stop = std::min(static_cast<size_t>(interval.b), Last());
  std::string text;
  for (size_t i = start; i <= stop; ++i) {
    const antlr4::Token* token = (*m_tokens)[i].get();
    // EOF has a text of its own, which must not end up in the source text.
    if (token->getType() == antlr4::Token::EOF) break;
    text += token->getText();
  }
  return text;
}

std::string TTokenStream::getText() { return getText(antlr4::misc::Interval(size_t{0}, Last())); }

std::string TTokenStream::getText(antlr4::RuleContext* ctx) { return getText(ctx->getSourceInterval()); }

std::string TTokenStream::getText(antlr4::Token* start, antlr4::Token* stop) {
  if (!start || !stop) return {};
  // PositionOf, not the token's own index, because an EOF may carry an index that is not its place
  // in the list.
  return getText(antlr4::misc::Interval(PositionOf(start), PositionOf(stop)));
}

// [SECTION] The stream's own operations
void TTokenStream::reset() { seek(0); }

std::vector<antlr4::Token*> TTokenStream::get(size_t start, size_t stop) const {
  std::vector<antlr4::Token*> tokens;
  // Must come before Last(), whose size() - 1 wraps to a huge value for an empty list.
  if (m_tokens->empty()) return tokens;
  stop = std::min(stop, Last());
  for (size_t i = start; i <= stop; ++i) {
    antlr4::Token* token = (*m_tokens)[i].get();
    if (token->getType() == antlr4::Token::EOF) break;
    tokens.push_back(token);
  }
  return tokens;
}

antlr4::Token* TTokenStream::LB(size_t k) {
  // The limit compares k with the raw cursor index, hidden tokens included, although the steps
  // below count default-channel tokens only.
  if (k == 0 || k > m_cursor) return nullptr;
  size_t i = m_cursor;
  for (size_t step = 0; step < k; ++step) {
    // From index 0 the step goes to i - 1 wrapped, past the end: the last.
    i = PreviousTokenOnChannel(i - 1, antlr4::Token::DEFAULT_CHANNEL);
  }
  return (*m_tokens)[i].get();
}

std::vector<antlr4::Token*> TTokenStream::getTokens(size_t start, size_t stop, size_t ttype) {
  return getTokens(start, stop, std::vector<size_t>{ttype});
}

std::vector<antlr4::Token*> TTokenStream::getTokens(size_t start, size_t stop, const std::vector<size_t>& types) {
  std::vector<antlr4::Token*> tokens;
  // Callers keep the range inside the list; the clamp only keeps a stray
  // index from reading past it.
  stop = std::min(stop, Last());
  for (size_t i = start; i <= stop && start <= stop; ++i) {
    antlr4::Token* token = (*m_tokens)[i].get();
    // EOF gets no special treatment here, unlike in get(start, stop): an empty type list, or one
    // that names EOF, returns it too.
    if (types.empty() || std::find(types.begin(), types.end(), token->getType()) != types.end()) {
      tokens.push_back(token);
    }
  }
  return tokens;
}

std::vector<antlr4::Token*> TTokenStream::getTokens(size_t start, size_t stop) {
  return getTokens(start, stop, std::vector<size_t>{});
}

std::vector<antlr4::Token*> TTokenStream::getTokens() {
  std::vector<antlr4::Token*> tokens;
  tokens.reserve(m_tokens->size());
  for (const std::unique_ptr<antlr4::Token>& token : *m_tokens) tokens.push_back(token.get());
  return tokens;
}

std::vector<antlr4::Token*> TTokenStream::getHiddenTokensToRight(size_t tokenIndex) {
  return getHiddenTokensToRight(tokenIndex, kEveryHiddenChannel);
}

std::vector<antlr4::Token*> TTokenStream::getHiddenTokensToRight(size_t tokenIndex, ssize_t channel) {
  // The range includes the default-channel token that ends the gap; the filter drops it again
  // because its channel is not a hidden one. For the last token, from lies after to and the result
  // is empty.
  const size_t to = NextTokenOnChannel(tokenIndex + 1, antlr4::Token::DEFAULT_CHANNEL);
  return FilterForChannel(tokenIndex + 1, to, channel);
}

std::vector<antlr4::Token*> TTokenStream::getHiddenTokensToLeft(size_t tokenIndex) {
  return getHiddenTokensToLeft(tokenIndex, kEveryHiddenChannel);
}

std::vector<antlr4::Token*> TTokenStream::getHiddenTokensToLeft(size_t tokenIndex, ssize_t channel) {
  // Without this test tokenIndex - 1 would wrap.
  if (tokenIndex == 0) return {};
  const size_t previous = PreviousTokenOnChannel(tokenIndex - 1, antlr4::Token::DEFAULT_CHANNEL);
  if (previous == tokenIndex - 1) return {};
  // For index 6 with a default-channel token at 3, previous is 3 and the tokens at 4 and 5 are
  // filtered.
  return FilterForChannel(previous + 1, tokenIndex - 1, channel);
}

void TTokenStream::fill() {}

// [SECTION] Channel walks
size_t TTokenStream::NextTokenOnChannel(size_t i, size_t channel) const {
  if (i >= m_tokens->size()) return Last();
  // Needs no upper bound because the list ends with EOF, which stops the walk on whatever channel
  // it is asked for.
  for (;; ++i) {
    const antlr4::Token* token = (*m_tokens)[i].get();
    if (token->getType() == antlr4::Token::EOF || token->getChannel() == channel) return i;
  }
}

size_t TTokenStream::PreviousTokenOnChannel(size_t i, size_t channel) const {
  if (i >= m_tokens->size()) return Last();
  for (;; --i) {
    const antlr4::Token* token = (*m_tokens)[i].get();
    if (token->getType() == antlr4::Token::EOF || token->getChannel() == channel) return i;
    // Has to return before --i, which would wrap an index of 0.
    if (i == 0) return 0;
  }
}

std::vector<antlr4::Token*> TTokenStream::FilterForChannel(size_t from, size_t to, ssize_t channel) const {
  std::vector<antlr4::Token*> tokens;
  to = std::min(to, Last());
  // A from past the end is greater than the clamped to, so nothing is read.
  for (size_t i = from; i <= to && from <= to; ++i) {
    antlr4::Token* token = (*m_tokens)[i].get();
    const bool wanted = channel == kEveryHiddenChannel ? token->getChannel() != antlr4::Token::DEFAULT_CHANNEL
                                                       : token->getChannel() == static_cast<size_t>(channel);
    if (wanted) tokens.push_back(token);
  }
  return tokens;
}

ssize_t TTokenStream::PositionOf(const antlr4::Token* token) const {
  if (token->getType() == antlr4::Token::EOF) return static_cast<ssize_t>(Last());
  return static_cast<ssize_t>(token->getTokenIndex());
}
