// The front end over one type text: lexer, token list and stream, parser
// with SLL prediction and a listener that logs, and the tree creator.

#include "nemra/treecreator/TextParse.h"

#include <exception>
#include <memory>

#include "base/Log.h"
#include "base/WString.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"

namespace {

// Logs each syntax error as "%s %s": the offending text, then the message.
// It replaces the console listener: a type text is game data, not source.
class TTypeTextErrors : public antlr4::BaseErrorListener {
 public:
  explicit TTypeTextErrors(std::string_view text) : m_text(text) {}
  void syntaxError(antlr4::Recognizer*, antlr4::Token* offending, size_t, size_t, const std::string& message,
                   std::exception_ptr) override {
    const std::string part = offending ? offending->getText() : m_text;
    LogWithTwoUtf8Args(LOG_INFO, u"%s %s", part.c_str(), message.c_str());
  }

 private:
  std::string m_text;
};

enum class TTypeTextRule { Type, Types, Signature };

// The creator's result for the text parsed from the rule.
antlrcpp::Any ParseText(std::string_view text, TTypeTextRule rule) {
  NemraInputStream input(text);
  NemraLexer lexer(&input);
  TTypeTextErrors errors(text);
  lexer.removeErrorListeners();
  lexer.addErrorListener(&errors);
  TTokenList tokens = lexer.getAllTokens();
  TTokenStream stream(&lexer, &tokens);
  NemraParser parser(&stream);
  parser.removeErrorListeners();
  parser.addErrorListener(&errors);
  parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
  antlr4::ParserRuleContext* tree = nullptr;
  switch (rule) {
    case TTypeTextRule::Type: tree = parser.typeEof(); break;
    case TTypeTextRule::Types: tree = parser.types(); break;
    case TTypeTextRule::Signature: tree = parser.typeList(); break;
  }
  NemraTreeCreator creator;
  // The result holds no pointer into the parse tree, which goes with the parser.
  return tree ? tree->accept(&creator) : antlrcpp::Any();
}

// The creator's type, or any when the runtime threw.
TypeDesc ParseOneType(std::string_view text, TTypeTextRule rule) {
  try {
    return AnyAsType(ParseText(text, rule));
  } catch (...) {
    return TypeDesc(kNemraKindAny);
  }
}

}  // namespace

TypeDesc ParseTypeText(std::string_view text) {
  if (text == "enum") return TypeDesc(kNemraKindEnum);
  if (text.empty()) return TypeDesc(kNemraKindAny);
  const bool isRef = text.starts_with("ref ");
  if (isRef) text.remove_prefix(4);
  TypeDesc type = ParseOneType(text, TTypeTextRule::Type);
  if (isRef) type.isRef = 1;
  return type;
}

TTypeList ParseTypesText(std::string_view text) {
  try {
    return AnyAsTypes(ParseText(text, TTypeTextRule::Types));
  } catch (...) {
    return TTypeList();
  }
}

TypeDesc ParseTypeListText(std::string_view text) {
  if (text.empty()) return TypeDesc(kNemraKindAny);
  return ParseOneType(text, TTypeTextRule::Signature);
}

void LogLineMessage(int level, const char16_t* format, int line, const std::string& first, const std::string& second,
                    const std::string& third) {
  if (!LogEnabled(level)) return;
  LogMessage(level, format, line, Utf8StdStringToWString(first), Utf8StdStringToWString(second),
             Utf8StdStringToWString(third));
}
