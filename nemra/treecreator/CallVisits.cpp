// The tree creator's visits of the postfix chain: names, parenthesised
// expressions, calls and member access by name are built here; "default",
// map and array literals, null-conditional access, indexing and the rules
// their parents read themselves give the empty result until the expression
// visits land.

#include <utility>

#include "nemra/treecreator/NemraTreeCreator.h"

// [SECTION] Names, calls and member access

antlrcpp::Any NemraTreeCreator::visitFvar(NemraParser::FvarContext* context) {
  return NodeResult(std::make_unique<VarNode>(NameOf(context->NAME()), TokenRangeOfContext(context), false));
}

// No node stands for the parentheses: the inner node keeps its own range.
antlrcpp::Any NemraTreeCreator::visitFexp(NemraParser::FexpContext* context) { return Visit(context->exp()); }

antlrcpp::Any NemraTreeCreator::visitFcall(NemraParser::FcallContext* context) {
  std::unique_ptr<INode> callee = VisitNode(context->functioncallOrIndex());
  TNodeList arguments = VisitNodes(context->explist());
  return NodeResult(std::make_unique<FunctionCallNode>(std::move(callee), arguments, TokenRangeOfContext(context)));
}

antlrcpp::Any NemraTreeCreator::visitIndexNameOrVar(NemraParser::IndexNameOrVarContext* context) {
  // The member name sits on its own token; without one (error recovery) it
  // is empty and takes the access's range.
  const TokenRange range = TokenRangeOfContext(context);
  antlr4::tree::TerminalNode* name = context->NAME();
  auto member = std::make_unique<StringVarNode>(NameOf(name), name ? TokenRangeOfTerminal(name) : range);
  std::unique_ptr<INode> object = VisitNode(context->functioncallOrIndex());
  auto access = std::make_unique<IndexNode>(std::move(object), std::move(member), range, true);
  if (NemraParser::TypelistContext* typeArguments = context->typelist()) {
    for (NemraParser::TypeContext* type : typeArguments->type()) access->templateArguments.push_back(VisitType(type));
  }
  return NodeResult(std::move(access));
}

antlrcpp::Any NemraTreeCreator::visitFdefault(NemraParser::FdefaultContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitETable(NemraParser::ETableContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEArray(NemraParser::EArrayContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEOptChain(NemraParser::EOptChainContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitIndexExp(NemraParser::IndexExpContext*) { return antlrcpp::Any(); }

// [SECTION] Rules their parents read themselves
antlrcpp::Any NemraTreeCreator::visitFunctiondef(NemraParser::FunctiondefContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitCapture(NemraParser::CaptureContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEntrylist(NemraParser::EntrylistContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEntry(NemraParser::EntryContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitFieldlist(NemraParser::FieldlistContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitField(NemraParser::FieldContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitOperatorComparison(NemraParser::OperatorComparisonContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitOperatorAddSub(NemraParser::OperatorAddSubContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitOperatorMulDivMod(NemraParser::OperatorMulDivModContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitOperatorShift(NemraParser::OperatorShiftContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitOperatorUnary(NemraParser::OperatorUnaryContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitOperatorUnaryPostStat(NemraParser::OperatorUnaryPostStatContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitOperatorUnaryPost(NemraParser::OperatorUnaryPostContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitOperatorRange(NemraParser::OperatorRangeContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_regular_string(NemraParser::Interpolated_regular_stringContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_verbatim_string(NemraParser::Interpolated_verbatim_stringContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_regular_string_part(NemraParser::Interpolated_regular_string_partContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_verbatim_string_part(NemraParser::Interpolated_verbatim_string_partContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitInterpolated_string_expression(NemraParser::Interpolated_string_expressionContext*) { return antlrcpp::Any(); }
