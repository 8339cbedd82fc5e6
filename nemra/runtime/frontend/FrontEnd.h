// The script front end: one Nemra source text to syntax trees, and those
// trees through the analysis and code generation to running classes.
//
//   ParseCompileUnit   UTF-8 check, lexer (all tokens), token stream, parser
//                      (SLL) with an ErrorListener on lexer and parser, the
//                      tree creator; a syntax error gives an empty result
//   FormatCompileErrors  AnalyzeBatch on a context of its own, every error
//                      logged with its source line and a "#" marker, code
//                      generation, the static constructors under the guard
//
// Syntax errors go to the caller's context (ParseCompileUnit's), check
// messages to the driver's own; warnings never block and are never logged.
// Every error line is "line %d: %s:\n%s\n%s" (line, message, the source
// line, the marker line) at info level; columns count code points, a tab
// four columns.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "antlr4-runtime.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScopeContext.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"
#include "nemra/parser/NemraParser.h"
#include "nemra/treecreator/NemraTreeCreator.h"

// [SECTION] Source lines and markers
// Where the lines of a source start: entry 0 is 0, then the byte offset of
// each newline, then the length of the source.
std::vector<int64_t> LineStarts(std::string_view source);
// The bytes of line n (from 1), without its newline (a "\r" before it stays);
// a byte-order mark opening line 1 is left out. Empty past the end.
std::string_view SourceLine(std::string_view source, const std::vector<int64_t>& starts, int64_t line);
// The marker line: the column (in code points of the line) widened by 3
// per tab before it, then count "#" (signed; clamped to [0, display length
// of the line + 1 - widened column]).
std::string MarkerLine(std::string_view lineText, int64_t column, int64_t count);
// "line %d: %s:\n%s\n%s" at info level (when info is logged).
void LogSourceError(int64_t line, const std::string& message, std::string_view lineText, const std::string& marker);
// Logs a check message: at its first token's line and column with a "#" per
// code point of its span, or "%s: <unknown>" when it has no token.
void LogCheckMessage(const Diagnostic& message, const std::string& source, const TTokenList* tokens);

// Whether the text is valid UTF-8 (no overlong forms, surrogates or values
// past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// [SECTION] The listener
// Hears the lexer and the parser: each syntax error (a token the lexer
// cannot recognise among them) is logged with its line and marker and
// appended to the context as an error at the offending token.
class ErrorListener : public antlr4::BaseErrorListener {
 public:
  ErrorListener(std::string source, ScopeContext& context);
  void syntaxError(antlr4::Recognizer* recognizer, antlr4::Token* offending, size_t line, size_t column,
                   const std::string& message, std::exception_ptr error) override;

  bool hasError = false;
  int32_t firstErrorLine = 0;

 private:
  ScopeContext& m_context;
  std::string m_source;
  std::vector<int64_t> m_lineStarts;  // built at the first error
};

// [SECTION] One parse
// The objects of one parse of a source: it lives as long as the parse tree.
// An invalid UTF-8 text is refused with one error line (valid false).
class TSourceParse {
 public:
  TSourceParse(const std::string& source, ScopeContext& errors);
  TSourceParse(const TSourceParse&) = delete;
  TSourceParse& operator=(const TSourceParse&) = delete;

  bool valid = false;
  // The start rules; null when the text is invalid.
  NemraParser::CompileUnitContext* CompileUnit();
  NemraParser::BlockEofContext* Block();
  bool HasError() const { return !valid || listener.hasError; }
  // After the tree creation: false (and "too many names" reported at the
  // first refused name's token) when the name table refused a name.
  bool NamesFitted(const TNameRefusalWatch& watch);
  // The token list, handed over with the trees.
  std::unique_ptr<TTokenList> TakeTokens() { return std::move(tokens); }

  ErrorListener listener;
  NemraInputStream input;
  std::unique_ptr<NemraLexer> lexer;
  std::unique_ptr<TTokenList> tokens;
  std::unique_ptr<TTokenStream> stream;
  std::unique_ptr<NemraParser> parser;
};

// [SECTION] Entry points
// The syntax trees of a compile unit with its token list; an empty result
// (null tokens) after a syntax error, which went to errors.
CompileResult ParseCompileUnit(const std::string& source, ScopeContext& errors);

// The block of a statement text (a code block of an action part, a
// snippet); null after a syntax error, which went to errors. tokens
// receives the token list when it is given.
std::unique_ptr<BlockNode> ParseBlock(const std::string& source, ScopeContext& errors,
                                      std::unique_ptr<TTokenList>* tokens = nullptr);

// Declares, checks and compiles the result's definitions and runs the static
// constructors; true when no error was found and everything compiled. The
// caller keeps owning the trees; the analysis's own classes live on with
// the runtime.
bool FormatCompileErrors(CompileResult& result, const std::string& source);

// The runtime's part of code generation: the classes (and the functions)
// compiled, their code entered in the function table. False when MIR
// refused the batch.
bool CompileClassesToNative(std::span<ClassDef* const> classes, std::span<FunctionDef* const> functions = {});
// Compiles the classes, then initialises the shared classes waiting and
// the classes' own statics; false when MIR refused the batch.
bool CompileAndInitialise(std::span<ClassDef* const> classes);
// Runs the class's static constructor under the guard unless it ran; the
// class counts as initialised either way.
void RunStaticInitialiser(ClassDef& cls);
// The classes of EngineClassTable (the library's) whose static initialiser
// ran, in that order: the runtime's release calls their static finalisers
// and empties the list.
std::vector<ClassDef*>& InitialisedSharedClasses();
// Compiles and initialises the classes of EngineClassTable that have a
// static constructor not run yet.
void InitialiseSharedClasses();
