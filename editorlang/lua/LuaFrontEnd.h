// The Lua front end that the language service and the source scans share:
// a text becomes its token list (every channel, EOF last, each token
// numbered by its position and holding its own text), the tokens a parse
// tree (SLL prediction, syntax errors collected by LuaErrorListener), and
// the parse tree a scope tree (LuaLangVisitor).
//
//   text -> UTF-8 check -> LuaLexer::getAllTokens -> TTokenStream
//        -> LuaParser::chunk -> LuaLangVisitor -> root scope
//
// A text that is not valid UTF-8 gives no tokens (the runtime's stream
// would throw on it); one that nests too deep is not parsed (no tree, one
// diagnostic). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "antlr4-runtime.h"
#include "editorlang/lua/LuaScopeTree.h"
#include "nemra/ast/TTokenStream.h"

class LuaLexer;

// One syntax error: its message and the token range it is reported at.
// Severity 1 is drawn as an error, every other as a warning; the Lua parse
// records only 0.
struct TLuaDiagnostic {
  std::string message;
  int32_t severity = 0;
  int32_t firstToken = -1;
  int32_t lastToken = -1;
  bool operator==(const TLuaDiagnostic&) const = default;
};

// The parser's syntax-error listener: each error becomes a diagnostic at
// the offending token.
class LuaErrorListener : public antlr4::BaseErrorListener {
 public:
  LuaErrorListener() = default;

  void syntaxError(antlr4::Recognizer* recognizer, antlr4::Token* offendingSymbol, size_t line,
                   size_t charPositionInLine, const std::string& msg, std::exception_ptr e) override;

  std::vector<TLuaDiagnostic>& Diagnostics() { return m_diagnostics; }

 private:
  std::vector<TLuaDiagnostic> m_diagnostics;
};

// The message of the diagnostic a too deeply nested text gets.
inline constexpr char kLuaNestingMessage[] = "nesting too deep";

// One text through the front end. The input stream and the lexer live as
// long as the object (a parse asks the lexer for the tokens it conjures);
// the tokens belong to the caller.
class TLuaFrontEnd {
 public:
  TLuaFrontEnd();
  ~TLuaFrontEnd();
  TLuaFrontEnd(const TLuaFrontEnd&) = delete;
  TLuaFrontEnd& operator=(const TLuaFrontEnd&) = delete;

  // Replaces tokens with the text's. False, with no tokens, for a text that
  // is not valid UTF-8; InvalidByte() then says where it stops being so.
  bool Lex(const std::string& text, TTokenList& tokens);
  size_t InvalidByte() const { return m_invalidByte; }

  // Parses the tokens of the last Lex and builds the scope tree (null when
  // the text nests too deep for the parser, or when it has no tokens);
  // diagnostics receives the syntax errors.
  std::unique_ptr<LScopeNode> Parse(TTokenList& tokens, std::vector<TLuaDiagnostic>& diagnostics);

 private:
  std::unique_ptr<antlr4::ANTLRInputStream> m_input;
  std::unique_ptr<LuaLexer> m_lexer;
  size_t m_invalidByte = std::string::npos;
};
