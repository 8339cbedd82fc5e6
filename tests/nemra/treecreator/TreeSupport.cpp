// The snippet parse and the tree text of the tree creator's tests.

#include "TreeSupport.h"

TSnippet::TSnippet(std::string_view text, TEntry entry) : m_parse(text, entry) {
  NemraTreeCreator creator;
  if (m_parse.tree()) m_result = m_parse.tree()->accept(&creator);
}

CompileResult& TSnippet::Unit() {
  if (!m_taken) m_unit = AnyAsCompileResult(std::move(m_result));
  m_taken = true;
  return m_unit;
}

BlockNode* TSnippet::Block() { return Unit().block.get(); }

std::string TSnippet::Text(TokenRange range) {
  if (range.first < 0 || range.last < range.first) return "<none>";
  std::string text;
  const TTokenList& tokens = m_parse.tokens();
  for (size_t i = static_cast<size_t>(range.first); i <= static_cast<size_t>(range.last) && i < tokens.size(); ++i) {
    if (tokens[i]->getType() == antlr4::Token::EOF) continue;
    if (!text.empty()) text += ' ';
    text += tokens[i]->getText();
  }
  return text;
}

std::string BlockShape(std::string_view source) {
  TSnippet snippet(source, TEntry::BlockEof);
  if (!snippet.Errors().empty()) return "error: " + snippet.Errors().front();
  std::string text;
  for (const auto& statement : snippet.Block()->statements) {
    if (!text.empty()) text += "; ";
    text += Shape(statement.get());
  }
  return text;
}

std::string NameText(int16_t id) { return GetInternedName(id); }

std::string ShapeOf(const TypeDesc& type) { return type.ToString(TRefPrefix::Keep); }

namespace {

std::string List(const std::vector<std::unique_ptr<INode>>& nodes, const char* separator = ", ") {
  std::string text;
  for (size_t i = 0; i < nodes.size(); ++i) text += (i ? separator : "") + Shape(nodes[i].get());
  return text;
}

std::string Body(const INode* block) {
  if (!block) return "_";
  if (block->kind != TNodeKind::Block) return "!" + Shape(block);
  const auto& statements = static_cast<const BlockNode*>(block)->statements;
  return statements.empty() ? "{}" : "{ " + List(statements, "; ") + " }";
}

std::string Mode(int32_t mode) {
  return mode == kVariableWeak ? "weak " : mode == kVariableUnowned ? "unowned " : "";
}

}  // namespace

std::string Shape(const INode* node) {
  if (!node) return "_";
  switch (node->kind) {
    case TNodeKind::Var: return NameText(static_cast<const VarNode*>(node)->nameId);
    case TNodeKind::StringVar: return NameText(static_cast<const StringVarNode*>(node)->nameId);
    case TNodeKind::Int: return std::to_string(static_cast<const IntNode*>(node)->value);
    case TNodeKind::Int64: return std::to_string(static_cast<const Int64Node*>(node)->value) + "L";
    case TNodeKind::Char: return "#" + std::to_string(static_cast<const CharNode*>(node)->value);
    case TNodeKind::String: return "\"" + static_cast<const StringNode*>(node)->text + "\"";
    case TNodeKind::Index: {
      auto* index = static_cast<const IndexNode*>(node);
      if (!index->isMemberAccess) return Shape(index->object.get()) + "[" + Shape(index->member.get()) + "]";
      std::string text = Shape(index->object.get()) + (index->isOptionalChain ? "?." : ".") + Shape(index->member.get());
      if (!index->templateArguments.empty()) {
        text += "<";
        for (size_t i = 0; i < index->templateArguments.size(); ++i) {
          text += (i ? "," : "") + ShapeOf(index->templateArguments[i]);
        }
        text += ">";
      }
      return text;
    }
    case TNodeKind::FunctionCall: {
      auto* call = static_cast<const FunctionCallNode*>(node);
      return Shape(call->callee.get()) + "(" + List(call->arguments) + ")";
    }
    case TNodeKind::Assign: {
      auto* assign = static_cast<const AssignNode*>(node);
      return Shape(assign->target.get()) + " = " + Shape(assign->value.get());
    }
    case TNodeKind::New: {
      auto* creation = static_cast<const NewNode*>(node);
      return "new " + ShapeOf(creation->type) + "(" + List(creation->arguments) + ")";
    }
    case TNodeKind::Block: return Body(node);
    case TNodeKind::Return: {
      auto* ret = static_cast<const ReturnNode*>(node);
      return std::string(ret->isYield ? "yield " : "") + "return" + (ret->value ? " " + Shape(ret->value.get()) : "");
    }
    case TNodeKind::Break: return static_cast<const BreakNode*>(node)->isYield ? "yield break" : "break";
    case TNodeKind::Continue: return "continue";
    case TNodeKind::VarDef: {
      auto* def = static_cast<const VarDefNode*>(node);
      std::string text = Mode(def->mode) + (def->declaredType ? ShapeOf(*def->declaredType) : "var") + " " +
                         NameText(def->nameId);
      return def->initialiser ? text + " = " + Shape(def->initialiser.get()) : text;
    }
    case TNodeKind::While: {
      auto* loop = static_cast<const WhileNode*>(node);
      if (loop->isDoWhile) return "do " + Body(loop->body.get()) + " while " + Shape(loop->condition.get());
      return "while " + Shape(loop->condition.get()) + " " + Body(loop->body.get());
    }
    case TNodeKind::Branch: {
      auto* branch = static_cast<const BranchNode*>(node);
      std::string text = "if " + Shape(branch->condition.get()) + " " + Body(branch->thenBlock.get());
      if (branch->elseBlock) text += " else " + Shape(branch->elseBlock.get());
      return text;
    }
    case TNodeKind::Foreach: {
      auto* loop = static_cast<const ForeachNode*>(node);
      return "for " + NameText(loop->nameId) + " in " + Shape(loop->collection.get()) + " " + Body(loop->body.get());
    }
    case TNodeKind::For: {
      auto* loop = static_cast<const ForNode*>(node);
      return "for (" + List(loop->init) + "; " + Shape(loop->condition.get()) + "; " + Shape(loop->step.get()) + ") " +
             Body(loop->body.get());
    }
    case TNodeKind::Switch: {
      auto* select = static_cast<const SwitchNode*>(node);
      std::string text = "switch " + Shape(select->subject.get()) + " {";
      for (size_t i = 0; i < select->caseValues.size(); ++i) {
        text += " case " + List(select->caseValues[i]) + ": " +
                Body(i < select->caseBodies.size() ? select->caseBodies[i].get() : nullptr);
      }
      if (select->defaultBody) text += " default: " + Body(select->defaultBody.get());
      return text + " }";
    }
    default: return "<kind " + std::to_string(static_cast<int>(node->kind)) + ">";
  }
}
