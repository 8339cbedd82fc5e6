// The analysis tests' script parse, batch run and body check.

#include "AnalysisSupport.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>

TScript::TScript(std::string_view source) : m_parse(source, TEntry::CompileUnit) {
  NemraTreeCreator creator;
  if (m_parse.tree()) m_unit = AnyAsCompileResult(m_parse.tree()->accept(&creator));
}

std::string TScript::TokenText(int32_t index) const {
  const TTokenList& tokens = m_parse.tokens();
  if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return "";
  return tokens[static_cast<size_t>(index)]->getText();
}

std::string TScript::Position(int32_t index) const {
  const TTokenList& tokens = m_parse.tokens();
  if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return "0:0";
  const antlr4::Token& token = *tokens[static_cast<size_t>(index)];
  return std::to_string(token.getLine()) + ":" + std::to_string(token.getCharPositionInLine() + 1);
}

ClassDef* TScript::Class(std::string_view name) const {
  for (const auto& cls : m_unit.classes) {
    if (cls && GetInternedName(cls->nameId) == name) return cls.get();
  }
  return nullptr;
}

std::string StableNames(std::string text) {
  static const std::regex kGenerated("(nrStateMachineI?|ScopeNode|_backing_[A-Za-z0-9_]*?_)[0-9a-f]{8}");
  return std::regex_replace(text, kGenerated, "$1#");
}

void ExpectGolden(const std::string& name, const std::string& text) {
  const std::string path = std::string(NEMRA_ANALYSIS_GOLDENS_DIR) + "/" + name + ".txt";
  const char* update = std::getenv("CORV_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden " << path << " (CORV_UPDATE_GOLDENS=1 writes it)";
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << "golden " << path;
}

void PrintTo(const TDiagnostic& diagnostic, std::ostream* out) {
  *out << "{\"" << diagnostic.message << "\", \"" << diagnostic.first << "\", \"" << diagnostic.last << "\"}";
}

void AnalysisTest::Analyze(TScript& script, TBodies bodies) {
  CompileResult& unit = script.Unit();
  for (const auto& cls : unit.classes) {
    if (cls) context.localClasses.GetOrAdd(cls->nameId) = cls.get();
  }
  for (const auto& enumDef : unit.enums) {
    if (enumDef) context.localEnums.GetOrAdd(enumDef->nameId) = enumDef.get();
  }
  if (bodies == TBodies::Check) {
    AnalyzeBatch(context, unit.classes, unit.enums, unit.extensions);
    return;
  }
  for (const auto& cls : unit.classes) {
    if (cls) cls->Declare(context);
  }
  for (const auto& extension : unit.extensions) {
    if (extension) extension->Declare(context);
  }
  for (const auto& cls : unit.classes) {
    if (cls) cls->CheckStaticVariables(context);
  }
}

std::vector<TDiagnostic> AnalysisTest::Diagnostics(const TScript& script) const {
  std::vector<TDiagnostic> out;
  for (const Diagnostic& diagnostic : context.diagnostics) {
    if (diagnostic.firstToken == 0 && diagnostic.lastToken == 0) {
      out.push_back({diagnostic.message, "", ""});  // no node
      continue;
    }
    out.push_back({diagnostic.message, script.TokenText(diagnostic.firstToken), script.TokenText(diagnostic.lastToken)});
  }
  return out;
}

FunctionDef* AnalysisTest::Function(ClassDef* cls, std::string_view name) {
  if (!cls) return nullptr;
  for (const auto& function : cls->functions) {
    if (function && GetInternedName(function->nameId) == name) return function.get();
  }
  return nullptr;
}

INode* AnalysisTest::Statement(ClassDef* cls, std::string_view function, size_t i) {
  FunctionDef* found = Function(cls, function);
  return found && found->body && i < found->body->statements.size() ? found->body->statements[i].get() : nullptr;
}

INode* AnalysisTest::Member(ClassDef* cls, std::string_view name) {
  if (!cls) return nullptr;
  INode** found = cls->members.Find(Name(name));
  return found ? *found : nullptr;
}
