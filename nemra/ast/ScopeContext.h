// The analysis context of one batch of Nemra scripts: its diagnostics, the
// scopes of the function body being checked, the stacks that tell a node
// where it stands (enclosing constructs, classes, expected types, argument
// lists) and the classes and enums only this batch knows. A fault in a
// script never throws: it becomes a Diagnostic here and the analysis goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/WString.h"
#include "nemra/ast/ClassDef.h"

struct Diagnostic {
  std::string message;  // UTF-8
  int32_t severity = 1;  // 1 error, 0 warning
  int32_t firstToken = 0;  // the node's range; 0 and 0 without a node
  int32_t lastToken = 0;
};
inline constexpr int32_t kSeverityWarning = 0;
inline constexpr int32_t kSeverityError = 1;

// A parameter table entry: a function or closure parameter, or a loop variable.
struct ParameterEntry {
  TypeDesc* type = nullptr;  // not owned
  INode* owner = nullptr;    // the node that introduced a non-parameter (a ForeachNode)
  int32_t index = 0;         // position in the parameter list; 0 for loop variables
};

class ScopeContext {
 public:
  // 1 during the check pass: member functions instantiated on demand are checked at once.
  int32_t checkingBodies = 0;
  std::vector<std::vector<INode*>> argumentLists;  // the innermost call's list on top
  std::vector<ClassDef*> classStack;               // the class being declared or checked on top
  std::vector<Diagnostic> diagnostics;
  IdHashMap<ClassDef*> localClasses{kIdHashMapBuckets};
  IdHashMap<EnumDef*> localEnums{kIdHashMapBuckets};
  // One table of each per open scope; the three vectors have the same length.
  std::vector<IdHashMap<INode*>> variableScopes;
  std::vector<IdHashMap<ParameterEntry>> parameterScopes;
  std::vector<bool> scopeBoundaries;  // name lookup does not pass below a set one
  TypeDesc* expectedType = nullptr;   // the top of expectedTypeStack, null when empty
  std::vector<TypeDesc*> expectedTypeStack;
  uint8_t instantiateGlobally = 0;  // generic instances go to the global class table
  std::vector<INode*> nodeStack;    // the enclosing constructs, innermost last
  // The classes the analysis of this batch made into localClasses (generic
  // instances, array and generated classes): they live as long as the context.
  std::vector<std::unique_ptr<ClassDef>> madeClasses;

  ScopeContext() = default;
  ScopeContext(const ScopeContext&) = delete;
  ScopeContext& operator=(const ScopeContext&) = delete;

  // Appends an error at the node's range ({0, 0} for a null node).
  void AddError(const INode* node, std::string text);
  // Appends a warning; node must not be null.
  void AddWarning(const INode* node, std::string text);

  void PushExpectedType(TypeDesc* type);
  void PopExpectedType();
  // Appends the closure to the closure list of the class on top of classStack.
  void RegisterClosure(FunctionNode* closure);

  // Enters a class the analysis made under the name into localClasses; the
  // context keeps it.
  ClassDef* AddLocalClass(int16_t nameId, std::unique_ptr<ClassDef> cls);

  // Whether a value of the actual type may stand where the expected type
  // stands (the conversion check), reporting at node unless silent.
  bool CheckConversion(const TypeDesc* expected, const TypeDesc* actual, INode* node, bool silent);
};

// Formats a message with one or two arguments printf-style (UTF-16 through
// the wide formatter) and reports it as an error at node. Text arguments
// are UTF-8 (a name's text or a printed type); numbers pass as they are.
namespace diagnostic_detail {
struct TArgument {
  WString text;
  int64_t number = 0;
  bool isText = true;
  TArgument(const char* utf8);
  TArgument(const std::string& utf8);
  TArgument(int value) : number(value), isText(false) {}
};
std::string Format(const char* format, const TArgument* arguments, size_t count);
}  // namespace diagnostic_detail

std::string FormatDiagnosticText(const char* format, const diagnostic_detail::TArgument& a);
std::string FormatDiagnosticText(const char* format, const diagnostic_detail::TArgument& a,
                                 const diagnostic_detail::TArgument& b);
void FormatDiagnostic(ScopeContext& context, const INode* node, const char* format,
                      const diagnostic_detail::TArgument& a);
void FormatDiagnostic(ScopeContext& context, const INode* node, const char* format,
                      const diagnostic_detail::TArgument& a, const diagnostic_detail::TArgument& b);

// The printed type of a node's value ("ref " kept); "" without a node.
std::string PrintedTypeOf(const INode* node);
// The printed types of the non-null nodes, joined with ", ".
template <class Range>
std::string JoinTypeNames(const Range& nodes) {
  std::string text;
  bool first = true;
  for (const auto& node : nodes) {
    if (!node) continue;
    if (!first) text += ", ";
    first = false;
    text += PrintedTypeOf(&*node);
  }
  return text;
}
