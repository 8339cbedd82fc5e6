// The analysis context: reporting, the expected-type stack, closures of the
// current class, the classes a batch makes, and the message texts.

#include "nemra/ast/ScopeContext.h"

#include <cassert>

void ScopeContext::AddError(const INode* node, std::string text) {
  Diagnostic diagnostic{std::move(text), kSeverityError, 0, 0};
  if (node) {
    diagnostic.firstToken = node->range.first;
    diagnostic.lastToken = node->range.last;
  }
  diagnostics.push_back(std::move(diagnostic));
}

void ScopeContext::AddWarning(const INode* node, std::string text) {
  assert(node && "a warning stands at a node");
  Diagnostic diagnostic{std::move(text), kSeverityWarning, 0, 0};
  if (node) {
    diagnostic.firstToken = node->range.first;
    diagnostic.lastToken = node->range.last;
  }
  diagnostics.push_back(std::move(diagnostic));
}

void ScopeContext::PushExpectedType(TypeDesc* type) {
  expectedTypeStack.push_back(type);
  expectedType = type;
}

void ScopeContext::PopExpectedType() {
  if (!expectedTypeStack.empty()) expectedTypeStack.pop_back();
  expectedType = expectedTypeStack.empty() ? nullptr : expectedTypeStack.back();
}

void ScopeContext::RegisterClosure(FunctionNode* closure) {
  if (classStack.empty() || !classStack.back()) return;
  classStack.back()->closures.push_back(closure);
}

ClassDef* ScopeContext::AddLocalClass(int16_t nameId, std::unique_ptr<ClassDef> cls) {
  ClassDef* raw = cls.get();
  localClasses.GetOrAdd(nameId) = raw;
  madeClasses.push_back(std::move(cls));
  return raw;
}

// [SECTION] Message texts

namespace diagnostic_detail {

TArgument::TArgument(const char* utf8) { Utf8ToWString(text, utf8 ? utf8 : ""); }
TArgument::TArgument(const std::string& utf8) { Utf8ToWString(text, utf8.c_str()); }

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

std::string PrintedTypeOf(const INode* node) {
  const TypeDesc* type = node ? node->TypeOf() : nullptr;
  return type ? type->ToString(TRefPrefix::Keep) : std::string();
}
