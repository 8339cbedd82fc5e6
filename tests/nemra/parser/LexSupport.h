// Test helper: lexes a text the way the front ends do (a NemraInputStream,
// the whole list at once) and keeps what the tests compare: each token's
// display name, text, channel and index, each error the lexer reported, and
// the lexer's state at the end.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "antlr4-runtime.h"
#include "support/AntlrErrorRecorder.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"

struct TSeenToken {
  std::string name;  // the display name; "EOF" for the end
  std::string text;
  size_t channel = 0;
  size_t index = 0;
  size_t type = 0;
};

struct TLexed {
  std::vector<TSeenToken> tokens;
  std::vector<std::string> errors;
  size_t mode = 0;
  size_t modeStackSize = 0;
  int32_t stringDepth = 0;
  size_t verbatimDepth = 0;
  size_t braceDepths = 0;
  bool inVerbatim = false;
};

inline TSeenToken SeeToken(const NemraLexer& lexer, const antlr4::Token& token) {
  TSeenToken seen;
  seen.type = token.getType();
  seen.name = seen.type == antlr4::Token::EOF ? "EOF" : lexer.getTokenNames().at(seen.type);
  seen.text = seen.type == antlr4::Token::EOF ? "" : token.getText();
  seen.channel = token.getChannel();
  seen.index = token.getTokenIndex();
  return seen;
}

// The console listener stays off here: the errors are compared instead.
inline TLexed Lex(std::string_view text) {
  NemraInputStream input(text);
  NemraLexer lexer(&input);
  TErrorRecorder errors;
  lexer.removeErrorListeners();
  lexer.addErrorListener(&errors);
  TLexed lexed;
  for (const std::unique_ptr<antlr4::Token>& token : lexer.getAllTokens()) lexed.tokens.push_back(SeeToken(lexer, *token));
  lexed.errors = errors.messages;
  lexed.mode = lexer.mode;
  lexed.modeStackSize = lexer.modeStack.size();
  lexed.stringDepth = lexer.stringDepth();
  lexed.verbatimDepth = lexer.verbatimStack().size();
  lexed.braceDepths = lexer.braceDepthStack().size();
  lexed.inVerbatim = lexer.inVerbatim();
  return lexed;
}
