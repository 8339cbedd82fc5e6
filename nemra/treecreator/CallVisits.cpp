// The tree creator's visits of the postfix chain: names, "default" and
// default(T), parenthesised expressions, calls, member access with "." and
// "?.", indexing, and the rules whose parents read their contexts
// themselves (they build nothing).

#include <utility>

#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/treecreator/NemraTreeCreator.h"

namespace {

// The member of an access by name: a StringVarNode on the name's own token;
// without one (error recovery) an empty name at the access's range.
std::unique_ptr<StringVarNode> MemberName(antlr4::tree::TerminalNode* name, TokenRange accessRange) {
  return std::make_unique<StringVarNode>(NameOf(name), name ? TokenRangeOfTerminal(name) : accessRange);
}

// default(T) for a call of "default" with one bare name: the default value
// of that type, a built-in one or a class, struct or enum by name; null for
// any other call.
std::unique_ptr<DefaultNode> DefaultValueOf(const INode* callee, const TNodeList& arguments, TokenRange range) {
  const auto* keyword = dynamic_cast<const VarNode*>(callee);
  if (!keyword || keyword->nameId != kNameDefault || arguments.size() != 1) return nullptr;
  const auto* name = dynamic_cast<const VarNode*>(arguments.front().get());
  if (!name) return nullptr;
  auto node = std::make_unique<DefaultNode>(range);
  if (const TTypeKind* kind = PrimitiveTypeNames().Find(name->nameId)) {
    node->type = TypeDesc(*kind);
  } else {
    node->type = TypeDesc::Named(kNemraKindClass, name->nameId);
  }
  return node;
}

}  // namespace

// [SECTION] Names and parentheses

antlrcpp::Any NemraTreeCreator::visitFvar(NemraParser::FvarContext* context) {
  return NodeResult(std::make_unique<VarNode>(NameOf(context->NAME()), TokenRangeOfContext(context), false));
}

// A bare "default" is the name; default(T) is rewritten by the call.
antlrcpp::Any NemraTreeCreator::visitFdefault(NemraParser::FdefaultContext* context) {
  return NodeResult(std::make_unique<VarNode>(kNameDefault, TokenRangeOfContext(context), false));
}

// No node stands for the parentheses: the inner node keeps its own range.
antlrcpp::Any NemraTreeCreator::visitFexp(NemraParser::FexpContext* context) { return Visit(context->exp()); }
antlrcpp::Any NemraTreeCreator::visitETable(NemraParser::ETableContext* context) {
  return Visit(context->tableconstructor());
}
antlrcpp::Any NemraTreeCreator::visitEArray(NemraParser::EArrayContext* context) {
  return Visit(context->arrayconstructor());
}

// [SECTION] Calls, member access and indexing

antlrcpp::Any NemraTreeCreator::visitFcall(NemraParser::FcallContext* context) {
  std::unique_ptr<INode> callee = VisitNode(context->functioncallOrIndex());
  TNodeList arguments = VisitNodes(context->explist());
  const TokenRange range = TokenRangeOfContext(context);
  // The keyword and the type's name are dropped with the call.
  if (std::unique_ptr<DefaultNode> value = DefaultValueOf(callee.get(), arguments, range)) {
    return NodeResult(std::move(value));
  }
  return NodeResult(std::make_unique<FunctionCallNode>(std::move(callee), arguments, range));
}

antlrcpp::Any NemraTreeCreator::visitIndexNameOrVar(NemraParser::IndexNameOrVarContext* context) {
  const TokenRange range = TokenRangeOfContext(context);
  std::unique_ptr<StringVarNode> member = MemberName(context->NAME(), range);
  std::unique_ptr<INode> object = VisitNode(context->functioncallOrIndex());
  auto access = std::make_unique<IndexNode>(std::move(object), std::move(member), range, true);
  if (NemraParser::TypelistContext* typeArguments = context->typelist()) {
    for (NemraParser::TypeContext* type : typeArguments->type()) access->templateArguments.push_back(VisitType(type));
  }
  return NodeResult(std::move(access));
}

// a?.b: the access yields null when a is null.
antlrcpp::Any NemraTreeCreator::visitEOptChain(NemraParser::EOptChainContext* context) {
  const TokenRange range = TokenRangeOfContext(context);
  std::unique_ptr<StringVarNode> member = MemberName(context->NAME(), range);
  std::unique_ptr<INode> object = VisitNode(context->functioncallOrIndex());
  auto access = std::make_unique<IndexNode>(std::move(object), std::move(member), range, true);
  access->isOptionalChain = 1;
  return NodeResult(std::move(access));
}

antlrcpp::Any NemraTreeCreator::visitIndexExp(NemraParser::IndexExpContext* context) {
  std::unique_ptr<INode> index = VisitNode(context->exp());
  std::unique_ptr<INode> object = VisitNode(context->functioncallOrIndex());
  return NodeResult(std::make_unique<IndexNode>(std::move(object), std::move(index), TokenRangeOfContext(context), false));
}

// [SECTION] Rules their parents read themselves
antlrcpp::Any NemraTreeCreator::visitFunctiondef(NemraParser::FunctiondefContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitCapture(NemraParser::CaptureContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitEntrylist(NemraParser::EntrylistContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitEntry(NemraParser::EntryContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitFieldlist(NemraParser::FieldlistContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitField(NemraParser::FieldContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitOperatorComparison(NemraParser::OperatorComparisonContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitOperatorAddSub(NemraParser::OperatorAddSubContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitOperatorMulDivMod(NemraParser::OperatorMulDivModContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitOperatorShift(NemraParser::OperatorShiftContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitOperatorUnary(NemraParser::OperatorUnaryContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitOperatorUnaryPostStat(NemraParser::OperatorUnaryPostStatContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitOperatorUnaryPost(NemraParser::OperatorUnaryPostContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitOperatorRange(NemraParser::OperatorRangeContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_regular_string(NemraParser::Interpolated_regular_stringContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_verbatim_string(NemraParser::Interpolated_verbatim_stringContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_regular_string_part(NemraParser::Interpolated_regular_string_partContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_verbatim_string_part(NemraParser::Interpolated_verbatim_string_partContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_string_expression(NemraParser::Interpolated_string_expressionContext*) { return antlrcpp::Any(0); }
