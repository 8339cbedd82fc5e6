// Test helpers of the analysis: a script parsed by the real parser and
// built by the tree creator, analysed as a script compiled on its own (its
// classes and enums in the context's tables, then AnalyzeBatch), and the
// bodies of its functions checked the way the function check opens them
// (class and function pushed, a boundary scope, the parameters, the local
// definitions entered as they come), until the checks of functions and
// statements arrive. Diagnostics read back with the texts of their tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nemra/ast/Analysis.h"
#include "nemra/parser/ParseSupport.h"
#include "nemra/support/TestEngineApi.h"
#include "nemra/treecreator/NemraTreeCreator.h"

// One parsed and created script; the parse lives as long as it.
class TScript {
 public:
  explicit TScript(std::string_view source);

  CompileResult& Unit() { return m_unit; }
  const std::vector<std::string>& SyntaxErrors() const { return m_parse.errors(); }
  // The text of a token ("" for an index outside the list).
  std::string TokenText(int32_t index) const;
  // The class of that name, null when the script has none.
  ClassDef* Class(std::string_view name) const;

 private:
  TParse m_parse;
  CompileResult m_unit;
};

// A diagnostic as the tests compare it: the message and the texts of its
// first and last tokens ("" and "" for one without a node).
struct TDiagnostic {
  std::string message;
  std::string first;
  std::string last;
  friend bool operator==(const TDiagnostic&, const TDiagnostic&) = default;
};
void PrintTo(const TDiagnostic& diagnostic, std::ostream* out);

// The check of one function body, as the function check opens it: the
// class and the function on their stacks, a boundary scope, the
// parameters; each local definition is entered (its type resolved, its
// initialiser checked against it) when it is reached, a return's value is
// checked against the function, every other statement is checked.
void CheckBody(ScopeContext& context, ClassDef& cls, FunctionDef& function);
// The same for the function of that name in the class.
void CheckBody(ScopeContext& context, ClassDef& cls, std::string_view function);

class AnalysisTest : public NemraTest {
 public:
  // The function of that name in the class (the first), null when none.
  static FunctionDef* Function(ClassDef* cls, std::string_view name);
  // Statement i of that function's body, null when there is none.
  static INode* Statement(ClassDef* cls, std::string_view function, size_t i);

 protected:
  ~AnalysisTest() override { ClearNameNodeIndex(); }

  // Enters the script's classes and enums into the context and runs the
  // batch's passes; with bodies, then checks every function body of every
  // class that is not generic.
  enum class TBodies : uint8_t { Skip, Check };
  void Analyze(TScript& script, TBodies bodies = TBodies::Check);
  // The diagnostics so far with their token texts.
  std::vector<TDiagnostic> Diagnostics(const TScript& script) const;
  // The member of that name in the class's member table.
  static INode* Member(ClassDef* cls, std::string_view name);
};
