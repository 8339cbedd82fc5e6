// Syntax-tree nodes of statements: blocks, local variable definitions,
// return, break and continue, the loops, branches and switches.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nemra/ast/INode.h"

class VarNode;

class BlockNode : public INode {
 public:
  std::vector<std::unique_ptr<INode>> statements;

  BlockNode() : INode(TNodeKind::Block, TokenRangeNone()) {}
  bool AlwaysReturns() const override;
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// Reference modes of variables and captures.
inline constexpr int32_t kVariablePlain = 0;
inline constexpr int32_t kVariableUnowned = 1;
inline constexpr int32_t kVariableWeak = 2;

// A local variable definition; also the base of IsNode and AsNode.
class VarDefNode : public INode {
 public:
  std::unique_ptr<TypeDesc> declaredType;  // null or kind 0 for var
  int16_t nameId = 0;
  std::unique_ptr<INode> initialiser;
  int32_t index = -1;  // A: the local's index
  int32_t mode = kVariablePlain;
  std::vector<VarNode*> uses;  // A: the names that resolved to this local

  VarDefNode() : INode(TNodeKind::VarDef, TokenRangeNone()) {}
  VarDefNode(std::unique_ptr<TypeDesc> declaredType, int16_t nameId, std::unique_ptr<INode> initialiser,
             TokenRange range, int32_t mode)
      : VarDefNode(TNodeKind::VarDef, std::move(declaredType), nameId, std::move(initialiser), range, mode) {}
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  const TypeDesc* TypeOf() const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
  // The type of the variable this node declares, for the names that use it:
  // a local's type, and for an is or as test with a name the tested type
  // (an is test itself yields bool). Null when it has none yet.
  const TypeDesc* VariableType() const { return declaredType.get(); }

 protected:
  VarDefNode(TNodeKind kind, std::unique_ptr<TypeDesc> declaredType, int16_t nameId,
             std::unique_ptr<INode> initialiser, TokenRange range, int32_t mode)
      : INode(kind, range),
        declaredType(std::move(declaredType)),
        nameId(nameId),
        initialiser(std::move(initialiser)),
        mode(mode) {}
  // The VarDefNode fields of a copy of this node (Is, As, VarDef).
  void CloneVarDefInto(VarDefNode& copy, const TTypeSubstitution& substitution) const;
};

// Whether a node declares a local variable: a definition statement, or an
// is or as test with a pattern variable (both are VarDefNodes).
inline bool IsVariableDefinition(const INode* node) {
  return node && (node->kind == TNodeKind::VarDef || node->kind == TNodeKind::Is || node->kind == TNodeKind::As);
}

class ReturnNode : public INode {
 public:
  std::unique_ptr<INode> value;
  uint8_t isYield = 0;

  ReturnNode() : INode(TNodeKind::Return, TokenRangeNone()) {}
  ReturnNode(std::unique_ptr<INode> value, bool isYield, TokenRange range)
      : INode(TNodeKind::Return, range), value(std::move(value)), isYield(isYield ? 1 : 0) {}
  bool AlwaysReturns() const override;
  const TypeDesc* TypeOf() const override;
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

class BreakNode : public INode {
 public:
  INode* target = nullptr;  // A: the loop or switch the break leaves
  uint8_t isYield = 0;

  explicit BreakNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Break, range) {}
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

class ContinueNode : public INode {
 public:
  INode* target = nullptr;  // A: the loop the continue resumes

  explicit ContinueNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Continue, range) {}
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

// while and do-while.
class WhileNode : public INode {
 public:
  std::unique_ptr<INode> condition;
  std::unique_ptr<INode> body;
  uint8_t isDoWhile = 0;
  CodeLabel breakLabel = nullptr;
  CodeLabel continueLabel = nullptr;

  WhileNode() : INode(TNodeKind::While, TokenRangeNone()) {}
  WhileNode(std::unique_ptr<INode> condition, std::unique_ptr<INode> body, TokenRange range, bool isDoWhile)
      : INode(TNodeKind::While, range),
        condition(std::move(condition)),
        body(std::move(body)),
        isDoWhile(isDoWhile ? 1 : 0) {}
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// for (init; condition; step) { }
class ForNode : public INode {
 public:
  std::vector<std::unique_ptr<INode>> init;
  std::unique_ptr<INode> condition;
  std::unique_ptr<INode> step;
  std::unique_ptr<BlockNode> body;
  CodeLabel breakLabel = nullptr;
  CodeLabel continueLabel = nullptr;

  ForNode() : INode(TNodeKind::For, TokenRangeNone()) {}
  // Takes over the init list (the caller's is left empty).
  ForNode(std::vector<std::unique_ptr<INode>>& init, std::unique_ptr<INode> condition, std::unique_ptr<INode> step,
          std::unique_ptr<BlockNode> body, TokenRange range);
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// for NAME in collection { }
class ForeachNode : public INode {
 public:
  TypeDesc elementType;  // A: type of the loop variable
  int16_t nameId = 0;
  std::unique_ptr<INode> collection;
  INode* lenMember = nullptr;      // A: "Len" of an indexable collection
  INode* indexMember = nullptr;    // A: "Index" chosen for an int argument
  INode* getEnumerator = nullptr;  // A
  INode* moveNext = nullptr;       // A: of the enumerator
  INode* current = nullptr;        // A: of the enumerator
  std::unique_ptr<BlockNode> body;
  int64_t codeWord = 0;  // G
  int32_t codeSlot = 0;  // G
  CodeLabel breakLabel = nullptr;
  CodeLabel continueLabel = nullptr;

  explicit ForeachNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Foreach, range) {}
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// if / else if / else
class BranchNode : public INode {
 public:
  std::unique_ptr<INode> condition;
  std::unique_ptr<BlockNode> thenBlock;
  std::unique_ptr<INode> elseBlock;  // null, the next BranchNode, or a BlockNode

  BranchNode() : INode(TNodeKind::Branch, TokenRangeNone()) {}
  BranchNode(std::unique_ptr<INode> condition, std::unique_ptr<BlockNode> thenBlock, std::unique_ptr<INode> elseBlock,
             TokenRange range)
      : INode(TNodeKind::Branch, range),
        condition(std::move(condition)),
        thenBlock(std::move(thenBlock)),
        elseBlock(std::move(elseBlock)) {}
  bool AlwaysReturns() const override;
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

class SwitchNode : public INode {
 public:
  std::unique_ptr<INode> subject;
  std::vector<std::vector<std::unique_ptr<INode>>> caseValues;  // one list per case
  std::vector<std::unique_ptr<INode>> caseBodies;                // parallel to caseValues
  std::unique_ptr<BlockNode> defaultBody;
  const TypeDesc* subjectType = nullptr;  // A: not owned
  int32_t workRegister = -1;              // A/G
  CodeLabel endLabel = nullptr;

  SwitchNode() : INode(TNodeKind::Switch, TokenRangeNone()) {}
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};
