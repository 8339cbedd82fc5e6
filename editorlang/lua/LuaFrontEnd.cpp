// The shared Lua front end: the UTF-8 check before the runtime's stream,
// the lexer, the parse in SLL mode over our token stream, the scope tree.
#include "editorlang/lua/LuaFrontEnd.h"

#include "base/Log.h"
#include "base/Utf8Words.h"
#include "editorlang/lua/LuaLexer.h"
#include "editorlang/lua/LuaParser.h"

void LuaErrorListener::syntaxError(antlr4::Recognizer*, antlr4::Token* offendingSymbol, size_t, size_t,
                                   const std::string& msg, std::exception_ptr) {
  const int32_t token = offendingSymbol != nullptr ? int32_t(offendingSymbol->getTokenIndex()) : -1;
  m_diagnostics.push_back(TLuaDiagnostic{msg, 0, token, token});
}

TLuaFrontEnd::TLuaFrontEnd() = default;

TLuaFrontEnd::~TLuaFrontEnd() = default;

bool TLuaFrontEnd::Lex(const std::string& text, TTokenList& tokens) {
  tokens.clear();
  m_lexer.reset();
  m_input.reset();
  m_invalidByte = FindInvalidUtf8(text);
  if (m_invalidByte != std::string::npos) return false;
  try {
    m_input = std::make_unique<antlr4::ANTLRInputStream>(text);
    m_lexer = std::make_unique<LuaLexer>(m_input.get());
    tokens = m_lexer->getAllTokens();
  } catch (const std::exception& e) {
    // Nothing the check lets through makes the runtime throw; should it,
    // the text is treated as one that cannot be read.
    LOG_WARN(u"Lua text not lexed: %s", Utf8StdStringToWString(e.what()));
    tokens.clear();
    m_invalidByte = 0;
    return false;
  }
  return true;
}

std::unique_ptr<LScopeNode> TLuaFrontEnd::Parse(TTokenList& tokens, std::vector<TLuaDiagnostic>& diagnostics) {
  diagnostics.clear();
  if (tokens.empty() || m_lexer == nullptr) return nullptr;
  if (const int32_t at = LuaBaseParser::FindTooDeepBracket(tokens); at >= 0) {
    diagnostics.push_back(TLuaDiagnostic{kLuaNestingMessage, 0, at, at});
    return nullptr;
  }
  TTokenStream stream(m_lexer.get(), &tokens);
  LuaParser parser(&stream);
  parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
  LuaErrorListener listener;
  parser.addErrorListener(&listener);
  LuaParser::ChunkContext* chunk = nullptr;
  try {
    chunk = parser.chunk();
  } catch (const std::exception& e) {
    LOG_WARN(u"Lua text not parsed: %s", Utf8StdStringToWString(e.what()));
    diagnostics.push_back(TLuaDiagnostic{e.what(), 0, -1, -1});
    return nullptr;
  }
  if (parser.NestingRefused()) {
    const int32_t at = parser.NestingRefusedAt();
    diagnostics.push_back(TLuaDiagnostic{kLuaNestingMessage, 0, at, at});
    return nullptr;
  }
  diagnostics = std::move(listener.Diagnostics());
  LuaLangVisitor visitor;
  chunk->accept(&visitor);
  return visitor.TakeRoot();
}
