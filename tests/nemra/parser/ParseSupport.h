// Test helper: parses a text the way the front ends do (a NemraInputStream,
// the whole token list, a TTokenStream, SLL prediction, a listener on the
// lexer and the parser) and keeps what the tests compare: the errors as the
// console would print them, and the tree's shape with the context classes'
// names.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "antlr4-runtime.h"
#include "nemra/ast/TTokenStream.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"
#include "nemra/parser/NemraParser.h"

// Keeps every error reported to it as "line L:C message".
class TErrorLines : public antlr4::BaseErrorListener {
 public:
  void syntaxError(antlr4::Recognizer*, antlr4::Token*, size_t line, size_t column, const std::string& message,
                   std::exception_ptr) override {
    lines.push_back("line " + std::to_string(line) + ":" + std::to_string(column) + " " + message);
  }
  std::vector<std::string> lines;
};

// The entry rules.
enum class TEntry { CompileUnit, BlockEof, Block, TypeEof, Types, TypeList };

inline antlr4::ParserRuleContext* RunEntry(NemraParser& parser, TEntry entry) {
  switch (entry) {
    case TEntry::CompileUnit: return parser.compileUnit();
    case TEntry::BlockEof: return parser.blockEof();
    case TEntry::Block: return parser.block();
    case TEntry::TypeEof: return parser.typeEof();
    case TEntry::Types: return parser.types();
    case TEntry::TypeList: return parser.typeList();
  }
  return nullptr;
}

// The context's class without "NemraParser::" and "Context" (the plain
// rule contexts of labelled rules read "Stat", "Exp", "FunctioncallOrIndex").
inline std::string ContextName(const antlr4::tree::ParseTree& node) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(node).name();
  std::free(demangled);
  const std::string prefix = "NemraParser::";
  if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
  const std::string suffix = "Context";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    name.erase(name.size() - suffix.size());
  }
  return name;
}

// "(Class child ...)" for a context, a token's text for a terminal, and
// "!text" for an error node.
inline std::string Shape(antlr4::tree::ParseTree* node) {
  if (auto* error = dynamic_cast<antlr4::tree::ErrorNode*>(node)) return "!" + error->getText();
  if (auto* terminal = dynamic_cast<antlr4::tree::TerminalNode*>(node)) return terminal->getText();
  std::string text = "(" + ContextName(*node);
  for (antlr4::tree::ParseTree* child : node->children) text += " " + Shape(child);
  return text + ")";
}

// Levels of contexts from the node down to its deepest context, without
// recursion (the trees of the nesting tests are deep).
inline int ContextDepth(antlr4::tree::ParseTree* root) {
  int deepest = 0;
  std::vector<std::pair<antlr4::tree::ParseTree*, int>> pending{{root, 1}};
  while (!pending.empty()) {
    auto [node, level] = pending.back();
    pending.pop_back();
    if (!dynamic_cast<antlr4::ParserRuleContext*>(node)) continue;
    deepest = std::max(deepest, level);
    for (antlr4::tree::ParseTree* child : node->children) pending.push_back({child, level + 1});
  }
  return deepest;
}

// A text lexed whole with a token stream over it and a parser of class P
// on the stream, its listeners as constructed (the console's).
template <class P = NemraParser>
struct TParserOver {
  explicit TParserOver(std::string_view text)
      : input(text), lexer(&input), tokens(lexer.getAllTokens()), stream(&lexer, &tokens), parser(&stream) {}
  NemraInputStream input;
  NemraLexer lexer;
  TTokenList tokens;
  TTokenStream stream;
  P parser;
};

// The prediction mode the callers of an entry rule set.
inline antlr4::atn::PredictionMode CallersMode(TEntry entry) {
  return entry == TEntry::TypeEof ? antlr4::atn::PredictionMode::LL_EXACT_AMBIG_DETECTION
                                  : antlr4::atn::PredictionMode::SLL;
}

// One parse of one text; the tree lives as long as this object. The
// console listeners are off: the errors are compared instead.
// The parse the front ends make of a script: NemraParser::ParseInStages
// (too deep a text refused at once, SLL, and LL again after an error).
enum class TStaged : uint8_t { AsTheFrontEnds };

class TParse {
 public:
  TParse(std::string_view text, TEntry entry) : TParse(text, entry, CallersMode(entry)) {}
  TParse(std::string_view text, TEntry entry, antlr4::atn::PredictionMode mode) : m_input(text), m_lexer(&m_input) {
    Start();
    m_parser->getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(mode);
    m_tree = RunEntry(*m_parser, entry);
  }
  TParse(std::string_view text, TEntry entry, TStaged) : m_input(text), m_lexer(&m_input) {
    Start();
    m_tree = m_parser->ParseInStages([&] { return RunEntry(*m_parser, entry); });
  }

  antlr4::ParserRuleContext* tree() const { return m_tree; }
  NemraParser& parser() { return *m_parser; }
  TTokenStream& stream() { return *m_stream; }
  const TTokenList& tokens() const { return m_tokens; }
  const std::vector<std::string>& errors() const { return m_errors.lines; }
  // Whether the parse read the whole text.
  bool AtEnd() { return m_stream->LA(1) == antlr4::Token::EOF; }
  // The tree's shape; for a clean parse that read everything, else
  // "error: " and the first error.
  std::string CleanShape() {
    if (!m_errors.lines.empty()) return "error: " + m_errors.lines.front();
    if (!AtEnd()) return "error: stopped at '" + m_stream->LT(1)->getText() + "'";
    return Shape(m_tree);
  }

 private:
  void Start() {
    m_lexer.removeErrorListeners();
    m_lexer.addErrorListener(&m_errors);
    m_tokens = m_lexer.getAllTokens();
    m_stream = std::make_unique<TTokenStream>(&m_lexer, &m_tokens);
    m_parser = std::make_unique<NemraParser>(m_stream.get());
    m_parser->removeErrorListeners();
    m_parser->addErrorListener(&m_errors);
  }

  NemraInputStream m_input;
  NemraLexer m_lexer;
  TErrorLines m_errors;
  TTokenList m_tokens;
  std::unique_ptr<TTokenStream> m_stream;
  std::unique_ptr<NemraParser> m_parser;
  antlr4::ParserRuleContext* m_tree = nullptr;
};

// The shape of an expression as a statement's assigned value («x = E;»,
// the tree creator's common case), or "error: " and the first error.
inline std::string ShapeOfValue(TParse& parse) {
  const std::string shape = parse.CleanShape();
  if (shape.rfind("error: ", 0) == 0) return shape;
  auto* blockEof = dynamic_cast<NemraParser::BlockEofContext*>(parse.tree());
  auto* statement = dynamic_cast<NemraParser::OuterfunctioncallContext*>(blockEof->block()->stat(0));
  if (!statement || !statement->value) return "error: no assignment";
  return Shape(statement->value);
}
inline std::string ValueShape(std::string_view expression,
                              antlr4::atn::PredictionMode mode = antlr4::atn::PredictionMode::SLL) {
  TParse parse("x = " + std::string(expression) + ";", TEntry::BlockEof, mode);
  return ShapeOfValue(parse);
}
// The same as the front ends parse it.
inline std::string StagedValueShape(std::string_view expression) {
  TParse parse("x = " + std::string(expression) + ";", TEntry::BlockEof, TStaged::AsTheFrontEnds);
  return ShapeOfValue(parse);
}
