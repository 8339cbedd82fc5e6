// Test helpers of the analysis: a script parsed by the real parser and
// built by the tree creator, analysed as a script compiled on its own (its
// classes and enums in the context's tables, then AnalyzeBatch, which
// checks every body), or only declared. Diagnostics read back with the
// texts of their tokens.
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
  // "line:column" of a token (the column counted from 1), as nemra-check
  // prints it; "0:0" for an index outside the list.
  std::string Position(int32_t index) const;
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

// The node as its class when it has that kind, else null.
template <class T>
T* NodeOf(INode* node, TNodeKind kind) {
  return node && node->kind == kind ? static_cast<T*>(node) : nullptr;
}

// A printout with the run-wide numbers of generated names ("ScopeNode%x",
// "nrStateMachine%x", "nrStateMachineI%x", "_backing_x_%x") replaced by
// "#", so that it does not depend on what ran before.
std::string StableNames(std::string text);

// Compares text with the golden file of that name in goldens/; with
// CORV_UPDATE_GOLDENS=1 the file is written instead (review it once).
void ExpectGolden(const std::string& name, const std::string& text);

class AnalysisTest : public NemraTest {
 public:
  // The function of that name in the class (the first), null when none.
  static FunctionDef* Function(ClassDef* cls, std::string_view name);
  // Statement i of that function's body, null when there is none.
  static INode* Statement(ClassDef* cls, std::string_view function, size_t i);

 protected:
  ~AnalysisTest() override { ClearNameNodeIndex(); }

  // Enters the script's classes and enums into the context and runs the
  // batch's passes; with Skip only the declaration passes (declarations,
  // extensions, variable initialisers), no class or body is checked.
  enum class TBodies : uint8_t { Skip, Check };
  void Analyze(TScript& script, TBodies bodies = TBodies::Check);
  // The diagnostics so far with their token texts.
  std::vector<TDiagnostic> Diagnostics(const TScript& script) const;
  // The member of that name in the class's member table.
  static INode* Member(ClassDef* cls, std::string_view name);
};
