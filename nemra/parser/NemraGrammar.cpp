/*
 * Constructs a lexer and a parser over empty text and drops them, since construction alone builds
 * both networks.
 */
#include "nemra/parser/NemraGrammar.h"

#include "antlr4-runtime.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"
#include "nemra/parser/NemraParser.h"

void PrepareNemraGrammar() {
  NemraInputStream input;
  NemraLexer lexer(&input);
  antlr4::CommonTokenStream tokens(&lexer);
  NemraParser parser(&tokens);
}
