// libFuzzer target of the Nemra parser: arbitrary bytes lexed whole and
// parsed the way the front ends do (the token stream, SLL prediction), as a
// script (compileUnit) and as a statement snippet (blockEof). Every parse
// must return a tree no deeper than the nesting bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "nemra/ast/NemraLimits.h"
#include "nemra/ast/TTokenStream.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"
#include "nemra/parser/NemraParser.h"

namespace {

// Levels of contexts below the root, walked without recursion.
int ContextDepth(antlr4::tree::ParseTree* root) {
  int deepest = 0;
  std::vector<std::pair<antlr4::tree::ParseTree*, int>> pending{{root, 1}};
  while (!pending.empty()) {
    auto [node, level] = pending.back();
    pending.pop_back();
    if (!dynamic_cast<antlr4::ParserRuleContext*>(node)) continue;
    if (level > deepest) deepest = level;
    for (antlr4::tree::ParseTree* child : node->children) pending.push_back({child, level + 1});
  }
  return deepest;
}

template <class Entry>
void Parse(NemraLexer& lexer, TTokenList& tokens, Entry entry) {
  TTokenStream stream(&lexer, &tokens);
  NemraParser parser(&stream);
  parser.removeErrorListeners();  // the console listener would time the terminal
  parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
  antlr4::ParserRuleContext* tree = entry(parser);
  if (!tree || ContextDepth(tree) > kMaxParseNesting) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NemraInputStream input(std::string_view(reinterpret_cast<const char*>(data), size));
  NemraLexer lexer(&input);
  lexer.removeErrorListeners();
  TTokenList tokens = lexer.getAllTokens();
  Parse(lexer, tokens, [](NemraParser& parser) -> antlr4::ParserRuleContext* { return parser.compileUnit(); });
  Parse(lexer, tokens, [](NemraParser& parser) -> antlr4::ParserRuleContext* { return parser.blockEof(); });
  return 0;
}
