// Helpers of the Lua language-service tests: texts lexed and parsed as the
// service does (with the lexer's errors kept), parse and scope trees written
// as S-expressions, and an editor harness (the root, a script editor with
// its Lua service, a skin with one colour per class, and the engine's Lua
// state over a game built in memory).
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "antlr4-runtime.h"
#include "data/hooks/LuaState.h"
#include "EditorTestSupport.h"
#include "editorlang/lua/LuaFrontEnd.h"
#include "editorlang/lua/LuaLangInterface.h"
#include "editorlang/lua/LuaLexer.h"
#include "editorlang/lua/LuaNameResolution.h"
#include "editorlang/lua/LuaParser.h"
#include "editorlang/lua/LuaScopeTree.h"
#include "lua/host/LuaEnvironment.h"
#include "nemra/ast/TTokenStream.h"
#include "support/AntlrErrorRecorder.h"
#include "support/TestGame.h"
#include "ui/TextTestSupport.h"
#include "ui/text/ScriptEditor.h"

namespace lua_lang_test {

// [SECTION] Lexing

// A text's tokens (all of them, EOF last) and the lexer's errors.
struct TLexed {
  TTokenList tokens;
  std::vector<std::string> errors;

  // "NAME", "TEQ", ... and "EOF".
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& token : tokens) names.push_back(SymbolOf(token->getType()));
    return names;
  }
  // "NAME:text" for each token but EOF.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& token : tokens) {
      if (token->getType() != antlr4::Token::EOF) texts.push_back(SymbolOf(token->getType()) + ":" + token->getText());
    }
    return texts;
  }
  static std::string SymbolOf(size_t type) {
    if (type == antlr4::Token::EOF) return "EOF";
    static antlr4::ANTLRInputStream none("");
    static LuaLexer lexer(&none);
    return lexer.getVocabulary().getSymbolicName(type);
  }
};

inline TLexed Lex(const std::string& text) {
  TLexed lexed;
  antlr4::ANTLRInputStream input(text);
  LuaLexer lexer(&input);
  TErrorRecorder errors;
  lexer.removeErrorListeners();
  lexer.addErrorListener(&errors);
  lexed.tokens = lexer.getAllTokens();
  lexed.errors = errors.messages;
  return lexed;
}

// [SECTION] Parsing
// A text parsed as the service parses it, kept alive for the tree.
class TParsed {
 public:
  explicit TParsed(const std::string& text) : m_input(text), m_lexer(&m_input) {
    m_lexer.removeErrorListeners();
    tokens = m_lexer.getAllTokens();
    m_stream = std::make_unique<TTokenStream>(&m_lexer, &tokens);
    parser = std::make_unique<LuaParser>(m_stream.get());
    parser->removeErrorListeners();
    parser->addErrorListener(&errors);
    parser->getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(
        antlr4::atn::PredictionMode::SLL);
    chunk = parser->chunk();
  }

  // The tree in the runtime's S-expression form, labelled statements named
  // by their label ("(EAssignOrCall ...)").
  std::string Tree() const { return Sexp(chunk); }
  std::string Sexp(antlr4::tree::ParseTree* tree) const;
  // The statements of the chunk's block.
  std::vector<LuaParser::StatContext*> Statements() const { return chunk->block()->stat(); }

  TTokenList tokens;
  TErrorRecorder errors;
  std::unique_ptr<LuaParser> parser;
  LuaParser::ChunkContext* chunk = nullptr;

 private:
  antlr4::ANTLRInputStream m_input;
  LuaLexer m_lexer;
  std::unique_ptr<TTokenStream> m_stream;
};

// The label of a labelled statement context ("EColon" ...), else "".
std::string StatementLabel(antlr4::tree::ParseTree* tree);

// An expression grouped by its tree: binary "(a + b)", unary "(-x)",
// primaries as written.
std::string Grouping(LuaParser::ExpContext* exp);

// [SECTION] Scope trees
// The tree as an S-expression: (scope ...), (var x), (vardef x local),
// (index base key), (assign ...), (call callee [args] "string"), block
// records [block if end break] after a scope's nodes (keywords by their
// text). With resolved, the links of the name resolution too: "->def@i"
// (the definition's first token), "upvalue", "local", "global", "known",
// and a step's field as "@name".
std::string DumpScope(const LNode* node, const TTokenList& tokens, bool resolved = false);

// The scope tree of a text (no service), resolved when asked.
struct TScoped {
  TLuaFrontEnd frontEnd;
  TTokenList tokens;
  std::vector<TLuaDiagnostic> diagnostics;
  std::unique_ptr<LScopeNode> root;

  std::string Dump(bool resolved) const { return DumpScope(root.get(), tokens, resolved); }
};
std::unique_ptr<TScoped> BuildScope(const std::string& text, bool resolve);

// [SECTION] The editor harness
using editor_lang_test::ClassOf;
using editor_lang_test::ColourOf;
using editor_lang_test::kColourClasses;
using editor_lang_test::TRun;

// The root with a script editor (its Lua service attached), on the
// recording renderer with DejaVu Sans; the engine's Lua state over a game
// built in memory.
class TLuaEditorTest : public ui_test::TextTest {
 protected:
  TLuaEditorTest();
  ~TLuaEditorTest() override;

  // The editor's text (SetText: the service resets and refreshes twice).
  void SetText(const std::string& text) { editor->SetText(text); }
  std::vector<TRun> Runs() const;
  // Markers as {start, end, class}.
  std::vector<TRun> Markers() const;
  // Types an ASCII text at the end of the editor's text (caret there).
  void TypeAtEnd(const std::string& ascii);
  // Runs a Lua chunk on the game's state; false with the message kept.
  bool RunLua(const std::string& code);
  std::vector<std::string> PopupNames() const;

  TTestGame game;
  lua_State* L = nullptr;
  ScriptEditor* editor = nullptr;  // in a window of the root
  LuaLangInterface* service = nullptr;
  std::string luaError;
};

}  // namespace lua_lang_test
