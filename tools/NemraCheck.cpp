// nemra-check: checks Nemra scripts as a script compiled on its own is
// checked (lexed whole, parsed as the front ends parse, built into syntax
// trees, declared and checked in one batch per file) against the engine API
// the player registers (its classes, the game schema's classes, the
// library's modules), and prints each syntax error and diagnostic as
// "line:column: message" (the column counted from 1; with several files
// each line starts with the file's name and ":"). --print prints the
// checked classes of each file after its diagnostics. The library's module
// texts travel in the tool as in the player. Exit status 0 when every file
// checks cleanly, 1 otherwise, 2 for a file that cannot be read.
//
//   nemra-check [--print] file.nr...

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "antlr4-runtime.h"
#include "base/Log.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/TTokenStream.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"
#include "nemra/parser/NemraParser.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/treecreator/NemraTreeCreator.h"

namespace {

// Syntax errors as lines, the column counted from 1.
class TSyntaxErrors : public antlr4::BaseErrorListener {
 public:
  void syntaxError(antlr4::Recognizer*, antlr4::Token*, size_t line, size_t column, const std::string& message,
                   std::exception_ptr) override {
    lines.push_back(std::to_string(line) + ":" + std::to_string(column + 1) + ": " + message);
  }
  std::vector<std::string> lines;
};

std::string PositionOf(const TTokenList& tokens, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return "0:0";
  const antlr4::Token& token = *tokens[static_cast<size_t>(index)];
  return std::to_string(token.getLine()) + ":" + std::to_string(token.getCharPositionInLine() + 1);
}

// Checks one script; false when it has an error.
bool CheckScript(const std::string& source, const std::string& prefix, bool print) {
  NemraInputStream input(source);
  NemraLexer lexer(&input);
  TSyntaxErrors syntax;
  lexer.removeErrorListeners();
  lexer.addErrorListener(&syntax);
  TTokenList tokens = lexer.getAllTokens();
  TTokenStream stream(&lexer, &tokens);
  NemraParser parser(&stream);
  parser.removeErrorListeners();
  parser.addErrorListener(&syntax);
  antlr4::ParserRuleContext* tree = parser.ParseInStages([&] { return parser.compileUnit(); });
  for (const std::string& line : syntax.lines) std::cout << prefix << line << "\n";
  if (!syntax.lines.empty() || !tree) return false;

  TNameRefusalWatch names;
  NemraTreeCreator creator;
  CompileResult unit = AnyAsCompileResult(tree->accept(&creator));
  if (names.refused > 0) {
    // The script is not checked: its later names would all collide.
    std::cout << prefix << PositionOf(tokens, names.firstToken >= 0 ? names.firstToken : 0) << ": too many names\n";
    return false;
  }
  ScopeContext context;
  for (const auto& cls : unit.classes) {
    if (cls) context.localClasses.GetOrAdd(cls->nameId) = cls.get();
  }
  for (const auto& enumDef : unit.enums) {
    if (enumDef) context.localEnums.GetOrAdd(enumDef->nameId) = enumDef.get();
  }
  AnalyzeBatch(context, unit.classes, unit.enums, unit.extensions);
  bool clean = true;
  for (const Diagnostic& diagnostic : context.diagnostics) {
    std::cout << prefix << PositionOf(tokens, diagnostic.firstToken) << ": " << diagnostic.message << "\n";
    if (diagnostic.severity == kSeverityError) clean = false;
  }
  if (print) {
    for (const auto& cls : unit.classes) {
      if (cls) std::cout << cls->PrintSource(0);
    }
  }
  ClearNameNodeIndex();
  return clean;
}

}  // namespace

int main(int argc, char** argv) {
  bool print = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--print") {
      print = true;
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty()) {
    std::cerr << "usage: nemra-check [--print] file.nr...\n";
    return 2;
  }
  // The registration's own lines would mix with the diagnostics: only its
  // errors show.
  SetLogLevel(LOG_ERROR);
  TCorvantineGame registry;
  RegisterEngineApi(&registry);
  int status = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << file << ": cannot be read\n";
      status = 2;
      continue;
    }
    std::stringstream source;
    source << in.rdbuf();
    if (!CheckScript(source.str(), files.size() > 1 ? file + ":" : std::string(), print) && status == 0) status = 1;
  }
  ReleaseNemraRuntime();
  return status;
}
