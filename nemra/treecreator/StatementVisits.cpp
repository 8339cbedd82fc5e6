// The tree creator's visits of statements: blocks with their merges of a
// name followed by a parenthesised statement, return, local variables,
// calls, assignments and increments, break and continue, the loops, if
// chains, and switch statements with their constant case values.

#include <utility>

#include "base/WString.h"
#include "nemra/ast/NameTable.h"
#include "nemra/treecreator/LiteralText.h"
#include "nemra/treecreator/NemraTreeCreator.h"

namespace {

bool IsCallee(const std::vector<std::unique_ptr<INode>>& statements) {
  if (statements.empty() || !statements.back()) return false;
  const TNodeKind kind = statements.back()->kind;
  return kind == TNodeKind::Var || kind == TNodeKind::Index;
}

// A statement after a name or member access that starts with a
// parenthesised expression continues it as a call: "f; (x);" is f(x), and
// "a.b; (x).c;" is the member c of a.b(x). A leading "(x);" stays x. The
// node is the statement's (null for an empty result).
void AppendStatement(std::vector<std::unique_ptr<INode>>& statements, NemraParser::StatContext* statement,
                     std::unique_ptr<INode> node) {
  auto* outer = dynamic_cast<NemraParser::OuterfunctioncallContext*>(statement);
  NemraParser::FunctioncallOrIndexContext* chain = outer ? outer->functioncallOrIndex() : nullptr;
  const TokenRange range = TokenRangeOfContext(statement);
  if (IsCallee(statements) && dynamic_cast<NemraParser::FexpContext*>(chain)) {
    std::unique_ptr<INode> callee = std::move(statements.back());
    statements.pop_back();
    TNodeList arguments;
    if (node) arguments.push_back(std::move(node));
    statements.push_back(std::make_unique<FunctionCallNode>(std::move(callee), arguments, range));
    return;
  }
  auto* member = dynamic_cast<NemraParser::IndexNameOrVarContext*>(chain);
  if (IsCallee(statements) && node && node->kind == TNodeKind::Index && member && !member->children.empty() &&
      dynamic_cast<NemraParser::FexpContext*>(member->children.front())) {
    std::unique_ptr<IndexNode> access = NodeAs<IndexNode>(std::move(node));
    std::unique_ptr<INode> callee = std::move(statements.back());
    statements.pop_back();
    TNodeList arguments;
    if (access->object) arguments.push_back(std::move(access->object));
    auto call = std::make_unique<FunctionCallNode>(std::move(callee), arguments, range);
    statements.push_back(
        std::make_unique<IndexNode>(std::move(call), std::move(access->member), range, access->isMemberAccess != 0));
    return;
  }
  if (node) statements.push_back(std::move(node));
}

// A new empty block at the range.
std::unique_ptr<BlockNode> EmptyBlock(TokenRange range) {
  auto block = std::make_unique<BlockNode>();
  block->range = range;
  return block;
}

}  // namespace

// [SECTION] Blocks and simple statements

antlrcpp::Any NemraTreeCreator::visitBlock(NemraParser::BlockContext* context) {
  std::unique_ptr<BlockNode> block = EmptyBlock(TokenRangeOfContext(context));
  for (NemraParser::StatContext* statement : context->stat()) {
    antlrcpp::Any result = Visit(statement);
    if (result.is<TNodeList>()) {
      // A variable statement: its definitions in order.
      for (auto& node : AnyAsNodes(std::move(result))) {
        if (node) block->statements.push_back(std::move(node));
      }
      continue;
    }
    const bool empty = result.isNull();
    if (!empty && !result.is<std::unique_ptr<INode>>()) continue;
    std::unique_ptr<INode> node = AnyAsNode(std::move(result));
    // A null node inside a result adds nothing; an empty result may still
    // continue a call.
    if (!empty && !node) continue;
    AppendStatement(block->statements, statement, std::move(node));
  }
  return NodeResult(std::move(block));
}

antlrcpp::Any NemraTreeCreator::visitReturn(NemraParser::ReturnContext* context) {
  return NodeResult(
      std::make_unique<ReturnNode>(VisitNode(context->exp()), context->isYield != nullptr, TokenRangeOfContext(context)));
}

antlrcpp::Any NemraTreeCreator::visitBreak(NemraParser::BreakContext* context) {
  auto node = std::make_unique<BreakNode>(TokenRangeOfContext(context));
  node->isYield = context->isYield ? 1 : 0;
  return NodeResult(std::move(node));
}

antlrcpp::Any NemraTreeCreator::visitContinue(NemraParser::ContinueContext* context) {
  return NodeResult(std::make_unique<ContinueNode>(TokenRangeOfContext(context)));
}

antlrcpp::Any NemraTreeCreator::visitVardef(NemraParser::VardefContext* context) {
  TNodeList definitions;
  BuildLocalVarDefs(definitions, context->variable());
  return antlrcpp::Any(std::move(definitions));
}

antlrcpp::Any NemraTreeCreator::visitOuterfunctioncall(NemraParser::OuterfunctioncallContext* context) {
  if (context->post) return NodeResult(MakeIncDecStatement(context, context->post, context->functioncallOrIndex()));
  // A call, or a bare expression such as a name.
  if (!context->value) return Visit(context->functioncallOrIndex());
  return NodeResult(
      MakeAssignStatement(context, context->assigntoken(), context->value, context->functioncallOrIndex()));
}

antlrcpp::Any NemraTreeCreator::visitAssign(NemraParser::AssignContext* context) {
  return NodeResult(MakeAssignStatement(context, context->assigntoken(), context->exp(), context->functioncallOrIndex()));
}

antlrcpp::Any NemraTreeCreator::visitPostOp(NemraParser::PostOpContext* context) {
  return NodeResult(MakeIncDecStatement(context, context->operatorUnaryPostStat(), context->functioncallOrIndex()));
}

antlrcpp::Any NemraTreeCreator::visitExplist(NemraParser::ExplistContext* context) {
  // Every expression in order, a null one included.
  TNodeList nodes;
  for (NemraParser::ExpContext* expression : context->exp()) nodes.push_back(VisitNode(expression));
  return antlrcpp::Any(std::move(nodes));
}

// Taken apart by the statements that hold them.
antlrcpp::Any NemraTreeCreator::visitElseif(NemraParser::ElseifContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitT_case(NemraParser::T_caseContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitDefault_case(NemraParser::Default_caseContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitT_case_values(NemraParser::T_case_valuesContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitAssigntoken(NemraParser::AssigntokenContext*) { return antlrcpp::Any(0); }

// [SECTION] Loops and conditionals

antlrcpp::Any NemraTreeCreator::visitWhile(NemraParser::WhileContext* context) {
  std::unique_ptr<BlockNode> body = VisitBlock(context->block());
  std::unique_ptr<INode> condition = VisitNode(context->exp());
  return NodeResult(std::make_unique<WhileNode>(std::move(condition), std::move(body), TokenRangeOfContext(context), false));
}

antlrcpp::Any NemraTreeCreator::visitDowhile(NemraParser::DowhileContext* context) {
  std::unique_ptr<BlockNode> body = VisitBlock(context->block());
  std::unique_ptr<INode> condition = VisitNode(context->exp());
  return NodeResult(std::make_unique<WhileNode>(std::move(condition), std::move(body), TokenRangeOfContext(context), true));
}

antlrcpp::Any NemraTreeCreator::visitIf(NemraParser::IfContext* context) {
  // An else-if chain nests: each else-if is the else part of the branch
  // before it, the final else block that of the last.
  std::unique_ptr<BlockNode> thenBlock = VisitBlock(context->thenBlock);
  if (!thenBlock) thenBlock = EmptyBlock(TokenRangeNone());
  std::unique_ptr<INode> condition = VisitNode(context->cond);
  auto branch =
      std::make_unique<BranchNode>(std::move(condition), std::move(thenBlock), nullptr, TokenRangeOfContext(context));
  BranchNode* last = branch.get();
  for (NemraParser::ElseifContext* elseIf : context->elseif()) {
    std::unique_ptr<BlockNode> elseIfBlock = VisitBlock(elseIf->thenBlock);
    std::unique_ptr<INode> elseIfCondition = VisitNode(elseIf->cond);
    auto next = std::make_unique<BranchNode>(std::move(elseIfCondition), std::move(elseIfBlock), nullptr,
                                             TokenRangeOfContext(elseIf));
    BranchNode* nextRaw = next.get();
    last->elseBlock = std::move(next);
    last = nextRaw;
  }
  if (context->elseBlock) last->elseBlock = VisitBlock(context->elseBlock);
  return NodeResult(std::move(branch));
}

antlrcpp::Any NemraTreeCreator::visitForeach(NemraParser::ForeachContext* context) {
  // The loop variable's type stays empty: the checks infer it.
  auto loop = std::make_unique<ForeachNode>(TokenRangeOfContext(context));
  loop->nameId = NameOf(context->NAME());
  loop->collection = VisitNode(context->exp());
  loop->body = VisitBlock(context->block());
  return NodeResult(std::move(loop));
}

antlrcpp::Any NemraTreeCreator::visitFor(NemraParser::ForContext* context) {
  // The step is an assignment, an increment or any call or expression.
  std::unique_ptr<INode> step;
  if (context->assign()) {
    step = VisitNode(context->assign());
  } else if (context->postOp()) {
    step = VisitNode(context->postOp());
  } else if (context->functioncallOrIndex()) {
    step = VisitNode(context->functioncallOrIndex());
  }
  TNodeList init;
  BuildLocalVarDefs(init, context->variable());
  std::unique_ptr<INode> condition = VisitNode(context->cond);
  std::unique_ptr<BlockNode> body = VisitBlock(context->block());
  return NodeResult(
      std::make_unique<ForNode>(init, std::move(condition), std::move(step), std::move(body), TokenRangeOfContext(context)));
}

// [SECTION] Switch statements and case values

namespace {

// The text of a string case value: its plain runs, escapes and doubled
// dollars; the interpolated parts add nothing.
std::string CaseStringText(NemraParser::Interpolated_regular_stringContext* string) {
  std::string text;
  for (NemraParser::Interpolated_regular_string_partContext* part : string->interpolated_regular_string_part()) {
    auto* terminal = part->children.empty() ? nullptr : dynamic_cast<antlr4::tree::TerminalNode*>(part->children[0]);
    if (!terminal || !terminal->getSymbol()) continue;
    switch (terminal->getSymbol()->getType()) {
      case NemraParser::REGULAR_STRING_INSIDE: text += terminal->getText(); break;
      case NemraParser::DOUBLE_DOLLAR: text += '$'; break;
      case NemraParser::REGULAR_CHAR_INSIDE: AppendEscape(text, terminal->getText()); break;
      default: break;
    }
  }
  return text;
}

}  // namespace

// The statements of one case: variable statements element by element, no
// merges.
std::unique_ptr<BlockNode> NemraTreeCreator::CaseBody(antlr4::ParserRuleContext* caseContext,
                                                      const std::vector<NemraParser::StatContext*>& statements) {
  std::unique_ptr<BlockNode> body = EmptyBlock(TokenRangeOfContext(caseContext));
  for (NemraParser::StatContext* statement : statements) {
    antlrcpp::Any result = Visit(statement);
    if (result.is<TNodeList>()) {
      for (auto& node : AnyAsNodes(std::move(result))) {
        if (node) body->statements.push_back(std::move(node));
      }
    } else if (std::unique_ptr<INode> node = AnyAsNode(std::move(result))) {
      body->statements.push_back(std::move(node));
    }
  }
  return body;
}

antlrcpp::Any NemraTreeCreator::visitSwitch(NemraParser::SwitchContext* context) {
  auto node = std::make_unique<SwitchNode>();
  node->range = TokenRangeOfContext(context);
  node->subject = VisitNode(context->value);
  // One value list and one body per case, side by side.
  for (NemraParser::T_caseContext* oneCase : context->t_case()) {
    std::vector<std::unique_ptr<INode>>& values = node->caseValues.emplace_back();
    if (NemraParser::T_case_valuesContext* list = oneCase->t_case_values()) {
      for (NemraParser::T_case_valueContext* value : list->t_case_value()) values.push_back(VisitNode(value));
    }
    node->caseBodies.push_back(CaseBody(oneCase, oneCase->stat()));
  }
  if (NemraParser::Default_caseContext* fallback = context->default_case()) {
    node->defaultBody = CaseBody(fallback, fallback->stat());
  }
  return NodeResult(std::move(node));
}

antlrcpp::Any NemraTreeCreator::visitT_case_value(NemraParser::T_case_valueContext* context) {
  const TokenRange range = TokenRangeOfContext(context);
  if (antlr4::tree::TerminalNode* character = context->ONECHAR_STRING()) {
    return NodeResult(std::make_unique<CharNode>(CharLiteralValue(character->getText()), range));
  }
  if (context->enumName) {
    // An enum member: Color.Red.
    auto object = std::make_unique<VarNode>(NameOf(context->enumName), range, false);
    auto member = std::make_unique<StringVarNode>(NameOf(context->memberName), range);
    return NodeResult(std::make_unique<IndexNode>(std::move(object), std::move(member), range, true));
  }
  if (NemraParser::Interpolated_regular_stringContext* string = context->interpolated_regular_string()) {
    return NodeResult(std::make_unique<StringNode>(CaseStringText(string), range));
  }
  // A number: its literal's node.
  if (context->children.empty()) return NodeResult(std::unique_ptr<INode>());
  return Visit(context->children.front());
}
