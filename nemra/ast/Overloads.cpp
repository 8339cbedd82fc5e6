// Overload sets: adding functions newest first, finding one by signature or
// for an override, and the three choices by argument nodes (exact, with
// class conversions, for construction). The choices report nothing.

#include <algorithm>

#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"

// Putting new functions in front makes them win, since each search below returns the first match.
// Null and functions already held are ignored, and the latter also keeps an owning set from
// deleting one twice.
void OverloadNode::Add(FunctionDef* function) {
  if (!function || std::find(functions.begin(), functions.end(), function) != functions.end()) return;
  functions.insert(functions.begin(), function);
}

// The return type is part of the signature's arguments, so functions that differ only in it are
// told apart.
FunctionDef* OverloadNode::FindBySignature(const TypeDesc& wanted) const {
  for (FunctionDef* function : functions) {
    if (function && function->signature.Equals(wanted)) return function;
  }
  return nullptr;
}

// Like FindBySignature but with the looser comparison of MatchesOverride, asked of the held
// function with the wanted signature as its argument.
FunctionDef* OverloadNode::FindOverridden(const TypeDesc& wanted) const {
  for (FunctionDef* function : functions) {
    if (function && function->signature.MatchesOverride(wanted)) return function;
  }
  return nullptr;
}

namespace {

enum class TFit : uint8_t { Exact, WithClasses };

// Whether an argument node may stand for a parameter of that type.
bool Fits(const TypeDesc& parameter, const INode* argument, TFit rule) {
  if (!argument) return false;
  // An integer literal fits a float parameter even under the exact rule, but an int variable does
  // not. Together with the newest-first order this means that for the argument 1 an f(float) added
  // after f(int) is chosen.
  if (parameter.EffectiveKind() == kNemraKindFloat && argument->kind == TNodeKind::Int) return true;
  const TypeDesc* type = argument->TypeOf();
  if (!type) return false;
  if (parameter.Equals(*type)) return true;
  // From here on only class relations can help, and they need counted references on both sides.
  if (rule == TFit::Exact || !parameter.IsRefCounted() || !type->IsRefCounted()) return false;
  const ClassDef* wanted = parameter.classDef;
  const ClassDef* given = type->classDef;
  if (!wanted || !given) return false;
  return given == wanted ||
         std::find(given->interfaces.begin(), given->interfaces.end(), wanted) != given->interfaces.end() ||
         ClassDef::IsDerivedFrom(wanted, given->baseClass);
}

// The parameter count of a function: its signature's arguments but the return type.
size_t ParameterCount(const FunctionDef& function) {
  // The empty case is tested first because 0 - 1 in size_t would wrap to a huge count. Arguments
  // {int, string, bool} give 2.
  return function.signature.args.empty() ? 0 : function.signature.args.size() - 1;
}

// Callers must have compared ParameterCount with the number of arguments before, since the
// signature is indexed here without a test. Arguments before first are taken as already accepted.
bool ParametersFit(const FunctionDef& function, const std::vector<INode*>& arguments, size_t first, TFit rule) {
  for (size_t i = first; i < arguments.size(); ++i) {
    if (!Fits(function.signature.args[i], arguments[i], rule)) return false;
  }
  return true;
}

}  // namespace

FunctionDef* OverloadNode::ChooseExact(const std::vector<INode*>& arguments) const {
  for (FunctionDef* function : functions) {
    if (!function || ParameterCount(*function) != arguments.size()) continue;
    if (ParametersFit(*function, arguments, 0, TFit::Exact)) return function;
  }
  return nullptr;
}

// Tries two passes: first by argument types, then generic methods by the shape of their function
// literals. The second runs only if the first finds nothing, so a match by type wins.
FunctionDef* OverloadNode::ChooseByArguments(const std::vector<INode*>& arguments) const {
  for (FunctionDef* function : functions) {
    if (!function || ParameterCount(*function) != arguments.size()) continue;
    size_t first = 0;
    // A member function's this: any class object will do.
    if (!arguments.empty() && function->signature.args[0].EffectiveKind() == kNemraKindClass) {
      const TypeDesc* type = arguments[0] ? arguments[0]->TypeOf() : nullptr;
      if (!type || type->EffectiveKind() != kNemraKindClass) continue;
      first = 1;
    }
    bool typed = true;
    // An argument without a type yet rules the function out in this pass. Such a call can only be
    // matched by the generic pass below.
    for (size_t i = first; i < arguments.size(); ++i) typed = typed && arguments[i] && arguments[i]->TypeOf();
    if (typed && ParametersFit(*function, arguments, first, TFit::WithClasses)) return function;
  }
  // A generic method whose type arguments the member-access check infers:
  // its function literals must have the closure parameters' counts.
  for (FunctionDef* function : functions) {
    if (!function || function->typeParameters.empty() || ParameterCount(*function) != arguments.size()) continue;
    bool fits = true;
    for (size_t i = 0; i < arguments.size() && fits; ++i) {
      const TypeDesc& parameter = function->signature.args[i];
      // Arguments that are not function literals, or whose parameter is not a closure, are not
      // compared at all in this pass.
      if (!arguments[i] || arguments[i]->kind != TNodeKind::Function || parameter.EffectiveKind() != kNemraKindFunc) {
        continue;
      }
      // A closure type also ends with its return type: a parameter with the arguments {T, T, bool}
      // wants a literal with 2 parameters.
      const size_t closureParameters = parameter.args.empty() ? 0 : parameter.args.size() - 1;
      fits = static_cast<const FunctionNode*>(arguments[i])->params.size() == closureParameters;
    }
    if (fits) return function;
  }
  return nullptr;
}

FunctionDef* OverloadNode::ChooseConstructor(const std::vector<INode*>& arguments) const {
  for (FunctionDef* function : functions) {
    if (!function || function->signature.args.empty()) continue;
    const std::vector<TypeDesc>& types = function->signature.args;
    const size_t n = types.size();
    // The first parameter is the object being built: this of a class, or
    // the storage of a string, struct or range value.
    bool skipFirst = false;
    // A signature with a single entry holds just the return type and has no object parameter. The
    // test also keeps the subtraction for parameters from going below zero.
    if (n >= 2) {
      const TypeDesc& first = types[0];
      const TTypeKind firstKind = first.EffectiveKind();
      const int16_t owner = function->ownerClass ? function->ownerClass->nameId : 0;
      // A class constructor returns the object it was given, so first and last entries match:
      // {Foo, int, Foo} has n = 3, skips Foo and wants 3 - 1 - 1 = 1 argument. {int, Foo} skips
      // nothing and also wants 1.
      const bool buildsClass = types[n - 1].EffectiveKind() == kNemraKindClass && types[n - 1].Equals(first);
      const bool buildsValue = (firstKind == kNemraKindString || firstKind == kNemraKindStruct ||
                                firstKind == kNemraKindRange) &&
                               (first.nameId == owner || (firstKind == kNemraKindString && owner == kNameString));
      skipFirst = buildsClass || buildsValue;
    }
    const size_t parameters = n - 1 - (skipFirst ? 1 : 0);
    if (arguments.size() != parameters) continue;
    bool fits = true;
    for (size_t i = 0; i < parameters && fits; ++i) {
      // The index is shifted by one when the object is skipped, so argument 0 meets the first
      // parameter that the caller writes.
      fits = Fits(types[i + (skipFirst ? 1 : 0)], arguments[i], TFit::WithClasses);
    }
    if (fits) return function;
  }
  return nullptr;
}

namespace {
// Joins the entries with commas and no spaces. A signature without entries gives ().
std::string SignatureText(const TypeDesc& signature) {
  std::string text = "(";
  for (size_t i = 0; i < signature.args.size(); ++i) {
    if (i > 0) text += ",";
    text += signature.args[i].ToString(TRefPrefix::Suppress);
  }
  return text + ")";
}
}  // namespace

std::string FunctionDef::ParameterText() const { return SignatureText(signature); }
std::string IFunctionDef::ParameterText() const { return SignatureText(signature); }
