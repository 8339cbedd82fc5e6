// The token stream whole sources are parsed from (the Nemra parser, and the
// editor's Lua parser): a cursor over a token list lexed up front, so the
// parser's lookahead never waits for a lexer and marks keep nothing alive.
// The list outlives the stream: syntax-tree token ranges index into it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "antlr4-runtime.h"

// Every token of one lexer run, on every channel, in source order, ending
// with EOF; each token carries its position as its token index (the
// Nemra lexer's getAllTokens numbers EOF too; a list whose EOF keeps the
// lexer's index is read the same). The lexer's getAllTokens makes it.
using TTokenList = std::vector<std::unique_ptr<antlr4::Token>>;

class TTokenStream : public antlr4::TokenStream {
 public:
  // Over a list that ends with EOF (never empty), owned by the caller and
  // kept beyond the stream; the source is the lexer that made it, which
  // the parser's error recovery asks for its token factory. The cursor
  // starts past the hidden tokens that open the list.
  TTokenStream(antlr4::TokenSource* source, TTokenList* tokens);
  ~TTokenStream() override;

  // [SECTION] antlr4::IntStream
  // Moves to the next default-channel token (or EOF); throws the runtime's
  // IllegalStateException "cannot consume EOF" on the end, not moving.
  void consume() override;
  // The type of LT(i); 0 where LT(i) is no token (i = 0).
  size_t LA(ssize_t i) override;
  // Marks cost nothing: the list is complete.
  ssize_t mark() override;
  void release(ssize_t marker) override;
  size_t index() override;
  // To the first default-channel token at or after the index (the last
  // token for an index past the end).
  void seek(size_t index) override;
  // Tokens in the list, hidden ones and EOF included.
  size_t size() override;
  // Always empty.
  std::string getSourceName() const override;

  // [SECTION] antlr4::TokenStream
  // LT(1) is the token at the cursor, LT(k) the (k-1)th default-channel
  // token after it (EOF once they run out); LT(-k) is LB(k); LT(0) is null.
  antlr4::Token* LT(ssize_t k) override;
  // Bounds-checked: an index past the end throws std::out_of_range.
  antlr4::Token* get(size_t index) const override;
  antlr4::TokenSource* getTokenSource() const override;
  // The text of the tokens of the interval on every channel, up to EOF;
  // empty when an end is -1 or the start lies after the (clamped) end.
  std::string getText(const antlr4::misc::Interval& interval) override;
  // Every token's text but EOF's: comments kept, skipped blanks missing.
  std::string getText() override;
  // The text of the context's source interval.
  std::string getText(antlr4::RuleContext* ctx) override;
  // The text from start to stop; empty when either is null.
  std::string getText(antlr4::Token* start, antlr4::Token* stop) override;

  // [SECTION] The stream's own operations (no parser calls them)
  virtual void reset();
  // Tokens start..stop (stop clamped to the list) on every channel, up to EOF.
  virtual std::vector<antlr4::Token*> get(size_t start, size_t stop) const;
  // The kth default-channel token before the cursor; null for k = 0 or k
  // past the cursor. A step back from index 0 lands on the last token.
  virtual antlr4::Token* LB(size_t k);
  // The tokens of start..stop (both inside the list) whose type is the one
  // given, or is in the list (every token for an empty list).
  virtual std::vector<antlr4::Token*> getTokens(size_t start, size_t stop, size_t ttype);
  virtual std::vector<antlr4::Token*> getTokens(size_t start, size_t stop, const std::vector<size_t>& types);
  virtual std::vector<antlr4::Token*> getTokens(size_t start, size_t stop);
  virtual std::vector<antlr4::Token*> getTokens();
  // The tokens between the token at the index (an existing one) and the
  // next default-channel token, on the channel (-1: every channel but 0).
  virtual std::vector<antlr4::Token*> getHiddenTokensToRight(size_t tokenIndex);
  virtual std::vector<antlr4::Token*> getHiddenTokensToRight(size_t tokenIndex, ssize_t channel);
  // The same to the left; the walk back stops at index 0, which is never
  // reported.
  virtual std::vector<antlr4::Token*> getHiddenTokensToLeft(size_t tokenIndex);
  virtual std::vector<antlr4::Token*> getHiddenTokensToLeft(size_t tokenIndex, ssize_t channel);
  // Nothing to fetch.
  virtual void fill();

 private:
  // The first index from i on whose token is on the channel, or EOF's; the
  // last index for i past the end.
  size_t NextTokenOnChannel(size_t i, size_t channel) const;
  // The first index from i back whose token is on the channel or is EOF; 0
  // when none is; the last index for i past the end.
  size_t PreviousTokenOnChannel(size_t i, size_t channel) const;
  // The tokens of from..to on the channel (-1: every channel but 0).
  std::vector<antlr4::Token*> FilterForChannel(size_t from, size_t to, ssize_t channel) const;
  // Where the token stands in the list: its index, or the last position
  // for EOF, whatever index it carries.
  ssize_t PositionOf(const antlr4::Token* token) const;
  size_t Last() const { return m_tokens->size() - 1; }

  antlr4::TokenSource* m_source;
  TTokenList* m_tokens;
  size_t m_cursor = 0;
};
