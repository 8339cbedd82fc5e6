// The hand-written base of the generated Nemra lexer (NemraLexer.g4): it
// remembers the last token handed out on the default channel (which decides
// whether a "/" opens a regular expression), keeps the state of nested
// interpolated strings that the grammar's actions change, and lexes a whole
// text into a token list that ends with EOF. Its tokens hold their own text,
// so a list outlives the input stream; their token source and input stream
// are valid only as long as the lexer and the stream are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "antlr4-runtime.h"

class NemraBaseLexer : public antlr4::Lexer {
 public:
  explicit NemraBaseLexer(antlr4::CharStream* input);
  ~NemraBaseLexer() override;

  // The runtime's next token; one on the default channel becomes the last
  // token. Hidden tokens and skipped text leave the last token as it was.
  std::unique_ptr<antlr4::Token> nextToken() override;
  // Every token of the text in order, hidden ones included, then EOF (the
  // runtime's own form drops EOF). Each token, EOF included, carries its
  // position in the list as its token index.
  std::vector<std::unique_ptr<antlr4::Token>> getAllTokens() override;
  // Back to the start of the text, with every member below as constructed
  // (the default strict flag stays).
  void reset() override;
  // The runtime's pop, except that an empty mode stack leaves the mode as it
  // is instead of throwing.
  size_t popMode() override;

  // [SECTION] The last default-channel token
  bool hasLastToken() const { return m_hasLastToken; }
  size_t lastTokenType() const { return m_lastTokenType; }
  // Whether a regular expression may begin here: before any default-channel
  // token, and after any token that cannot end an operand (not after ")",
  // "}", "++", "--", a name, a number, "null", "false" or "true").
  bool isRegexAllowed() const;

  // [SECTION] Interpolated strings
  // Strings opened and not yet closed.
  int32_t stringDepth() const { return m_stringDepth; }
  // One entry per open string, the innermost last: true for a verbatim one.
  const std::vector<bool>& verbatimStack() const { return m_verbatimStack; }
  // One entry per open embedded expression ("${"), the innermost last: its
  // braces not yet closed, 1 right after the "${".
  const std::vector<int32_t>& braceDepthStack() const { return m_braceDepthStack; }
  // Whether the innermost open string is verbatim (false when none is open).
  bool inVerbatim() const { return m_inVerbatim; }

  // [SECTION] Strict-mode scopes
  // A stack of per-scope strict flags for grammars whose actions keep one;
  // no rule of the Nemra grammar calls these.
  bool CurrentStrict() const { return m_currentStrict; }
  bool DefaultStrict() const { return m_defaultStrict; }
  // Sets the default and the current flag.
  void SetDefaultStrict(bool strict);
  // Pushes the flag of a new scope: strict inside a strict scope, else the
  // default; it becomes the current flag.
  void EnterScope();
  // The current flag becomes the innermost scope's, which is popped; with no
  // scope open it becomes the default.
  void LeaveScope();
  // For the string token just matched: once a default-channel token has been
  // handed out, the text "use strict" in double or single quotes makes the
  // innermost scope strict (a scope is pushed when none is open).
  void NoteStringLiteral();
  size_t ScopeDepth() const { return m_strictScopes.size(); }

 protected:
  // [SECTION] The grammar's custom actions, in the order of their indexes
  // 0: after "|" inside an embedded expression, switches to the format mode
  // when a "}" comes before any "|" or ")" (the end of the text stops it).
  void FormatLookAhead();
  // 1, 2: "{" and "}" inside an embedded expression count its braces; the
  // "}" that closes the expression is hidden and returns to the string.
  void EnterBrace();
  void LeaveBrace();
  // 3 to 6: the start of a regular or a verbatim string (wide or narrow).
  void OpenRegularString();
  void OpenVerbatimString();
  // 7: "${" opens an embedded expression.
  void OpenInterpolation();
  // 8: the closing quote of the innermost string.
  void CloseString();
  // 9: the "}" after a format text ends the embedded expression.
  void CloseFormat();

 private:
  bool m_hasLastToken = false;
  size_t m_lastTokenType = 0;
  int32_t m_stringDepth = 0;
  std::vector<bool> m_verbatimStack;
  std::vector<int32_t> m_braceDepthStack;
  bool m_inVerbatim = false;
  std::vector<bool> m_strictScopes;
  bool m_defaultStrict = false;
  bool m_currentStrict = false;
};
