// The analysis context: reporting, scopes and the lookup of names in them,
// the expected-type stack, closures of the current class, the classes a
// batch makes, and the message texts.
//
// [SECTION] Reporting
// [SECTION] Scopes
// [SECTION] Expected types, closures, classes
// [SECTION] Message texts

#include "nemra/ast/ScopeContext.h"

#include <cassert>

#include "nemra/ast/NameTable.h"

// [SECTION] Reporting

namespace {

// Reports, name lookup and class ownership meet in one context. AddError, AddRepeatedError and
// AddWarning build a Diagnostic and hand it to Report, which decides whether it joins the list;
// the scope functions report through FormatDiagnostic and AddError. Scopes are three vectors that
// grow and shrink together, so one level index serves the variable table, the parameter table and
// the boundary bit. Classes kept here are owned by madeClasses, while localClasses holds plain
// pointers that DropMadeClass removes before it frees the class.
Diagnostic MakeDiagnostic(const INode* node, std::string text, int32_t severity) {
  Diagnostic diagnostic{std::move(text), severity, 0, 0};
  if (node) {
    diagnostic.firstToken = node->range.first;
    diagnostic.lastToken = node->range.last;
  }
  return diagnostic;
}

// The separators keep neighbouring numbers apart: tokens 1 and 12 give "1,12" and tokens 11 and 2
// give "11,2", which would both read "112" without the comma.
std::string ReportKey(const Diagnostic& diagnostic) {
  return diagnostic.message + '\0' + std::to_string(diagnostic.severity) + ',' +
         std::to_string(diagnostic.firstToken) + ',' + std::to_string(diagnostic.lastToken);
}

}  // namespace

void ScopeContext::Report(Diagnostic diagnostic, TRepeat repeat) {
  // The length is the sign of an outside change: if a caller empties a list of 3 entries, 0 stands
  // against 3 and the set is built anew.
  if (m_reportedCount != diagnostics.size()) {
    // The list was changed from outside: know its entries again.
    m_reported.clear();
    for (const Diagnostic& entry : diagnostics) m_reported.insert(ReportKey(entry));
  }
  // The key goes in even for TRepeat::Always, so a later Once report of the same text and place is
  // held back. It is made before the next line moves the diagnostic away.
  const bool fresh = m_reported.insert(ReportKey(diagnostic)).second;
  if (fresh || repeat == TRepeat::Always) diagnostics.push_back(std::move(diagnostic));
  m_reportedCount = diagnostics.size();
}

// Errors without a node all stand at 0 and 0, so the same text reported twice without a node is
// kept once.
void ScopeContext::AddError(const INode* node, std::string text) {
  Report(MakeDiagnostic(node, std::move(text), kSeverityError), TRepeat::Once);
}

void ScopeContext::AddRepeatedError(const INode* node, std::string text) {
  Report(MakeDiagnostic(node, std::move(text), kSeverityError), TRepeat::Always);
}

void ScopeContext::AddWarning(const INode* node, std::string text) {
  assert(node && "a warning stands at a node");
  Report(MakeDiagnostic(node, std::move(text), kSeverityWarning), TRepeat::Once);
}

// [SECTION] Scopes

namespace {

// A table of a new scope: an emptied one kept from a popped scope, or a new one.
template <class Table>
void PushTable(std::vector<Table>& scopes, std::vector<Table>& spare) {
  if (spare.empty()) {
    scopes.emplace_back(kIdHashMapBuckets);
    return;
  }
  // The spare table was emptied by PopTable and is used as it is.
  scopes.push_back(std::move(spare.back()));
  spare.pop_back();
}

template <class Table>
void PopTable(std::vector<Table>& scopes, std::vector<Table>& spare) {
  // Cleared before it is set aside, because PushTable does not clear it: names of the closed scope
  // would otherwise turn up in the next one.
  scopes.back().Clear();
  spare.push_back(std::move(scopes.back()));
  scopes.pop_back();
}

}  // namespace

void ScopeContext::PushScope(bool boundary) {
  PushTable(variableScopes, m_spareVariableTables);
  PushTable(parameterScopes, m_spareParameterTables);
  scopeBoundaries.push_back(boundary);
}

void ScopeContext::PopScope() {
  assert(!variableScopes.empty() && "a scope is popped that was never pushed");
  // Where assertions are compiled out, an unmatched pop ends here instead of calling back() on an
  // empty vector.
  if (variableScopes.empty()) return;
  PopTable(variableScopes, m_spareVariableTables);
  PopTable(parameterScopes, m_spareParameterTables);
  scopeBoundaries.pop_back();
}

// Looks only in the innermost table, so a name of an outer level may be defined again and hides
// the outer one. The same node entered twice is accepted, as a node can be checked more than once.
// Without an open scope nothing is entered.
void ScopeContext::DefineVariable(INode* node, int16_t nameId) {
  if (variableScopes.empty()) return;
  IdHashMap<INode*>& table = variableScopes.back();
  if (INode** existing = table.Find(nameId)) {
    if (*existing != node) FormatDiagnostic(*this, node, "%s already defined", GetInternedName(nameId));
    return;
  }
  table.GetOrAdd(nameId) = node;
}

// Unlike DefineVariable this makes no exception for the same node: a second entry of a name at one
// level is reported, whoever brings it.
void ScopeContext::DefineParameter(INode* node, const TypeDesc* type, int32_t index, int16_t nameId) {
  if (parameterScopes.empty()) return;
  IdHashMap<ParameterEntry>& table = parameterScopes.back();
  if (table.Find(nameId)) {
    FormatDiagnostic(*this, node, "%s already defined", GetInternedName(nameId));
    return;
  }
  table.GetOrAdd(nameId) = ParameterEntry{type, nullptr, index};
}

void ScopeContext::BindName(const TypeDesc* type, INode* owner, int16_t nameId) {
  if (parameterScopes.empty()) return;
  IdHashMap<ParameterEntry>& table = parameterScopes.back();
  if (table.Find(nameId)) return;
  // The owner sets this entry apart from a real parameter, which DefineParameter enters with a
  // null owner.
  table.GetOrAdd(nameId) = ParameterEntry{type, owner, 0};
}

// With levels 0 to 3 and boundaries at 0 and 2, the search visits 3 and 2 and stops. A parameter
// found is a pointer into the level's table, so it must not be used after PopScope clears that
// table.
TScopeLookup ScopeContext::FindInScopes(int16_t nameId) {
  for (size_t level = variableScopes.size(); level-- > 0;) {
    if (ParameterEntry* entry = parameterScopes[level].Find(nameId)) return TScopeLookup{entry, nullptr};
    // A name entered with a null node counts as unknown here, and the search goes on outwards.
    if (INode** node = variableScopes[level].Find(nameId); node && *node) return TScopeLookup{nullptr, *node};
    // Tested after both tables, so the boundary level itself is still searched; it holds the
    // function's own parameters.
    if (scopeBoundaries[level]) break;
  }
  return TScopeLookup{};
}

// Passes over variable tables, so it finds a parameter even where FindInScopes would return an
// inner variable of the same name.
ParameterEntry* ScopeContext::FindParameter(int16_t nameId) {
  for (size_t level = parameterScopes.size(); level-- > 0;) {
    if (ParameterEntry* entry = parameterScopes[level].Find(nameId)) return entry;
    if (scopeBoundaries[level]) break;
  }
  return nullptr;
}

// [SECTION] Expected types, closures, classes

void ScopeContext::PushExpectedType(const TypeDesc* type) {
  // A null type is pushed like any other: it hides the outer expectation until it is popped.
  expectedTypeStack.push_back(type);
  expectedType = type;
}

void ScopeContext::PopExpectedType() {
  if (!expectedTypeStack.empty()) expectedTypeStack.pop_back();
  expectedType = expectedTypeStack.empty() ? nullptr : expectedTypeStack.back();
}

void ScopeContext::RegisterClosure(FunctionNode* closure) {
  // A null entry on top means no class takes the closure; the classes below it are not tried.
  if (classStack.empty() || !classStack.back()) return;
  classStack.back()->closures.push_back(closure);
}

ClassDef* ScopeContext::AddLocalClass(int16_t nameId, std::unique_ptr<ClassDef> cls) {
  ClassDef* raw = KeepClass(std::move(cls));
  // A name already listed now leads to the new class; the earlier one stays alive in madeClasses.
  localClasses.GetOrAdd(nameId) = raw;
  return raw;
}

ClassDef* ScopeContext::KeepClass(std::unique_ptr<ClassDef> cls) {
  madeClasses.push_back(std::move(cls));
  // The pointer stays good when the vector grows, since growth moves the owners and not the
  // classes.
  return madeClasses.back().get();
}

void ScopeContext::DropMadeClass(ClassDef* cls) {
  if (!cls) return;
  // The entry goes only if it still leads to this class; another class entered later under the
  // same name stays.
  if (ClassDef** listed = localClasses.Find(cls->nameId); listed && *listed == cls) localClasses.Erase(cls->nameId);
  for (ClassDef* open : classStack) {
    if (!open) continue;
    std::erase_if(open->closures, [cls](const FunctionNode* closure) {
      for (const FunctionNode* own : cls->closures) {
        if (own == closure) return true;
      }
      return false;
    });
  }
  std::erase_if(boundMethodClasses, [cls](const auto& entry) { return entry.second == cls; });
  // Must come last: the steps above read the class's name and closure list, and this one frees it.
  std::erase_if(madeClasses, [cls](const std::unique_ptr<ClassDef>& made) { return made.get() == cls; });
}

bool ScopeContext::StacksEmpty() const {
  return argumentLists.empty() && classStack.empty() && variableScopes.empty() && parameterScopes.empty() &&
         scopeBoundaries.empty() && expectedType == nullptr && expectedTypeStack.empty() && nodeStack.empty();
}

bool CheckExpecting(ScopeContext& context, INode* node, const TypeDesc* expected) {
  if (!node) return false;
  // The guard pops after Check has returned, so the outer expected type is back for the caller.
  TExpectedTypeGuard guard(context, expected);
  return node->Check(context);
}

// [SECTION] Message texts

namespace diagnostic_detail {

TArgument::TArgument(const char* utf8) { Utf8ToWString(text, utf8 ? utf8 : ""); }
TArgument::TArgument(const std::string& utf8) { Utf8ToWString(text, utf8.c_str()); }

// Takes at most two arguments and drops further ones. With "%s already defined" and the text "x"
// the result is "x already defined".
std::string Format(const char* format, const TArgument* arguments, size_t count) {
  WString wideFormat;
  Utf8ToWString(wideFormat, format);
  TFormatArg list[2] = {TFormatArg(0), TFormatArg(0)};
  for (size_t i = 0; i < count && i < 2; ++i) {
    list[i] = arguments[i].isText ? TFormatArg(arguments[i].text) : TFormatArg(arguments[i].number);
  }
  WString wide;
  FormatWStringV(wide, wideFormat.c_str(), list, count < 2 ? count : 2);
  std::string result;
  WStringToUtf8StdString(wide, result);
  return result;
}

}  // namespace diagnostic_detail

std::string FormatDiagnosticText(const char* format, const diagnostic_detail::TArgument& a) {
  return diagnostic_detail::Format(format, &a, 1);
}

std::string FormatDiagnosticText(const char* format, const diagnostic_detail::TArgument& a,
                                 const diagnostic_detail::TArgument& b) {
  // Format reads its arguments from one array, so the two are copied side by side.
  const diagnostic_detail::TArgument both[2] = {a, b};
  return diagnostic_detail::Format(format, both, 2);
}

void FormatDiagnostic(ScopeContext& context, const INode* node, const char* format,
                      const diagnostic_detail::TArgument& a) {
  context.AddError(node, FormatDiagnosticText(format, a));
}

void FormatDiagnostic(ScopeContext& context, const INode* node, const char* format,
                      const diagnostic_detail::TArgument& a, const diagnostic_detail::TArgument& b) {
  context.AddError(node, FormatDiagnosticText(format, a, b));
}

std::string PrintedType(const TypeDesc* type) { return type ? type->ToString(TRefPrefix::Keep) : std::string(); }

// A node whose TypeOf is null prints as an empty text too.
std::string PrintedTypeOf(const INode* node) { return PrintedType(node ? node->TypeOf() : nullptr); }
