// The analysis context of one batch of Nemra scripts: its diagnostics, the
// scopes of the function body being checked, the stacks that tell a node
// where it stands (enclosing constructs, classes, expected types, argument
// lists) and the classes and enums only this batch knows. A fault in a
// script never throws: it becomes a Diagnostic here and the analysis goes on.
//
// Whoever pushes a scope, an enclosing node, a class, an expected type or an
// argument list pops it on every path out of its check, the failing ones
// included: the guards at the end of this header do it by scope. After a
// batch every stack is empty again (StacksEmpty); only diagnostics,
// localClasses and localEnums carry results.
//
// The operations are spread by subject:
//   ScopeContext.cpp   reporting, scopes and name lookup, expected types,
//                      the classes a batch makes, the message texts
//   FlowChecks.cpp     break, continue, return, call arguments, conversions,
//                      and INode::MakeReference
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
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
  const TypeDesc* type = nullptr;  // not owned
  INode* owner = nullptr;          // the node that introduced a non-parameter (a ForeachNode)
  int32_t index = 0;               // position in the parameter list; 0 for loop variables
};

// What a name denotes in the scopes of the function being checked: the
// first level (innermost outwards, down to the function's boundary) that
// knows it, its parameter table before its variable table.
struct TScopeLookup {
  ParameterEntry* parameter = nullptr;
  INode* variable = nullptr;  // a VarDefNode, an is or as test, the implicit this, a capture
};

// Declarations nested deeper than this (a generic class whose members name
// ever larger instances of itself) stop with "class declarations nest too deep".
inline constexpr size_t kMaxDeclarationNesting = 256;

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
  std::vector<bool> scopeBoundaries;       // name lookup does not pass below a set one
  const TypeDesc* expectedType = nullptr;  // the top of expectedTypeStack, null when empty
  std::vector<const TypeDesc*> expectedTypeStack;
  uint8_t instantiateGlobally = 0;  // generic instances go to the global class table
  std::vector<INode*> nodeStack;    // the enclosing constructs, innermost last
  // The classes the analysis of this batch made (generic instances, array,
  // generated and inline classes): they live as long as the context.
  std::vector<std::unique_ptr<ClassDef>> madeClasses;

  ScopeContext() = default;
  ScopeContext(const ScopeContext&) = delete;
  ScopeContext& operator=(const ScopeContext&) = delete;

  // [SECTION] Reporting
  // Appends an error at the node's range ({0, 0} for a null node). The same
  // text at the same place is kept once: a node checked again (an
  // assignment checks its target up to three times) does not repeat itself.
  void AddError(const INode* node, std::string text);
  // Appends an error even when the same text already stands at the same
  // place: a message given once for each occurrence of what it reports (an
  // interface listed again reports once per earlier listing).
  void AddRepeatedError(const INode* node, std::string text);
  // Appends a warning; node must not be null.
  void AddWarning(const INode* node, std::string text);

  // [SECTION] Scopes
  // Opens a scope level: an empty variable table and parameter table, and
  // the boundary bit (set for a function, a closure or a class's variable
  // initialisers; loops, switch cases and branch bodies open one without).
  void PushScope(bool boundary);
  void PopScope();
  // Enters a local definition under its name in the innermost variable
  // table; another node already there gives "%s already defined" at node
  // (the first stays).
  void DefineVariable(INode* node, int16_t nameId);
  // Enters a parameter in the innermost parameter table; a name already
  // there gives "%s already defined" at node (the first stays).
  void DefineParameter(INode* node, const TypeDesc* type, int32_t index, int16_t nameId);
  // Enters a name in the innermost parameter table unless it is there
  // (silently): the loop variable of a foreach.
  void BindName(const TypeDesc* type, INode* owner, int16_t nameId);
  // The name in the scopes of the current function (see TScopeLookup).
  TScopeLookup FindInScopes(int16_t nameId);
  // The name in the parameter tables of the current function's levels only.
  ParameterEntry* FindParameter(int16_t nameId);

  // [SECTION] Expected types, closures, classes
  void PushExpectedType(const TypeDesc* type);
  void PopExpectedType();
  // Appends the closure to the closure list of the class on top of classStack.
  void RegisterClosure(FunctionNode* closure);
  // Enters a class the analysis made under the name into localClasses; the
  // context keeps it.
  ClassDef* AddLocalClass(int16_t nameId, std::unique_ptr<ClassDef> cls);
  // Keeps a class the analysis made without entering it anywhere.
  ClassDef* KeepClass(std::unique_ptr<ClassDef> cls);
  // Frees a class the analysis made (a closure class made again
  // elsewhere): out of localClasses, madeClasses and the closure lists of
  // the classes on classStack.
  void DropMadeClass(ClassDef* cls);
  // The closure classes of bound engine methods, by method: an engine
  // function outlives the batch that owns the class, so the class is kept
  // here, not in the function's closureClassCache.
  std::vector<std::pair<const FunctionDef*, ClassDef*>> boundMethodClasses;
  // Whether every stack and scope is empty (between passes and after a batch).
  bool StacksEmpty() const;

  // [SECTION] Flow, calls and conversions (FlowChecks.cpp)
  // The loop or switch a break leaves; null after "Can't break anything".
  INode* CheckBreak(INode* node);
  // The loop a continue resumes; null after "Can't continue anything".
  INode* CheckContinue(INode* node);
  // Matches a returned type (void for a return without value) against the
  // enclosing closure or function; the first return of a closure without a
  // declared return type fixes it, as a return does for a function of kind 1.
  void CheckReturn(INode* node, const TypeDesc* returned);
  // Whether the arguments fit a function type (kinds 16 to 18: parameters,
  // then the return type), reporting at node unless silent.
  bool CheckCallArguments(const TypeDesc* functionType, const std::vector<INode*>& arguments, INode* node,
                          bool silent);
  // Whether a value of the actual type may stand where the expected type
  // stands, reporting at node unless silent.
  bool CheckConversion(const TypeDesc* expected, const TypeDesc* actual, INode* node, bool silent);

 private:
  // The tables of popped scopes, emptied, for the next scopes to take
  // (a scope's two tables are made once, not at every block).
  std::vector<IdHashMap<INode*>> m_spareVariableTables;
  std::vector<IdHashMap<ParameterEntry>> m_spareParameterTables;

  // Appends unless the list already holds the same diagnostic (Once), or
  // in any case (Always).
  enum class TRepeat : uint8_t { Once, Always };
  void Report(Diagnostic diagnostic, TRepeat repeat);

  // Message, severity and place of each entry of diagnostics, for the
  // entries the list held when it was last reported to (a caller that
  // empties the list starts it afresh).
  std::unordered_set<std::string> m_reported;
  size_t m_reportedCount = 0;
};

// [SECTION] Guards: each pushes in its constructor and pops in its destructor.

// An expected type around the check of a node.
class TExpectedTypeGuard {
 public:
  TExpectedTypeGuard(ScopeContext& context, const TypeDesc* type) : m_context(context) {
    context.PushExpectedType(type);
  }
  ~TExpectedTypeGuard() { m_context.PopExpectedType(); }
  TExpectedTypeGuard(const TExpectedTypeGuard&) = delete;
  TExpectedTypeGuard& operator=(const TExpectedTypeGuard&) = delete;

 private:
  ScopeContext& m_context;
};

// A scope level.
class TScopeGuard {
 public:
  TScopeGuard(ScopeContext& context, bool boundary) : m_context(context) { context.PushScope(boundary); }
  ~TScopeGuard() { m_context.PopScope(); }
  TScopeGuard(const TScopeGuard&) = delete;
  TScopeGuard& operator=(const TScopeGuard&) = delete;

 private:
  ScopeContext& m_context;
};

// An entry of classStack, nodeStack or argumentLists.
template <class Stack>
class TStackGuard {
 public:
  TStackGuard(Stack& stack, typename Stack::value_type entry) : m_stack(stack) { stack.push_back(std::move(entry)); }
  ~TStackGuard() { m_stack.pop_back(); }
  TStackGuard(const TStackGuard&) = delete;
  TStackGuard& operator=(const TStackGuard&) = delete;

 private:
  Stack& m_stack;
};

// Checks a node with an expected type (null for none): push, check, pop.
bool CheckExpecting(ScopeContext& context, INode* node, const TypeDesc* expected);

// [SECTION] Message texts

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

// The text of a type in messages ("ref " kept); "" for none.
std::string PrintedType(const TypeDesc* type);
// The printed type of a node's value ("ref " kept); "" without a node.
std::string PrintedTypeOf(const INode* node);
// The printed types of the non-null nodes, joined with ", ".
template <class Range>
std::string JoinTypeNames(const Range& nodes) {
  return JoinPresent(nodes, [](const INode& node) { return PrintedTypeOf(&node); });
}
