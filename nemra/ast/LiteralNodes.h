// Syntax-tree nodes of literals and leaves: bool, int, long, char, float
// and double literals, null, string literals (with their interpolated
// parts), member names, default values and values in code-generation
// registers. Field names and defaults as the tree creator, the reader and
// the checks use them; A marks what the analysis fills.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nemra/ast/INode.h"

class BoolNode : public INode {
 public:
  uint8_t value = 0;

  explicit BoolNode(bool value = false, TokenRange range = TokenRangeNone())
      : INode(TNodeKind::Bool, range), value(value ? 1 : 0) {}
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

class IntNode : public INode {
 public:
  int32_t value = 0;
  uint8_t asFloat = 0;  // A: stands where a float is expected; then a float constant

  explicit IntNode(int32_t value = 0, TokenRange range = TokenRangeNone()) : INode(TNodeKind::Int, range), value(value) {}
  // Stands as a float where a float is expected.
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

class Int64Node : public INode {
 public:
  int64_t value = 0;

  explicit Int64Node(int64_t value = 0, TokenRange range = TokenRangeNone())
      : INode(TNodeKind::Int64, range), value(value) {}
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

class CharNode : public INode {
 public:
  int32_t value = 0;  // the character code

  explicit CharNode(int32_t value = 0, TokenRange range = TokenRangeNone()) : INode(TNodeKind::Char, range), value(value) {}
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

class FloatNode : public INode {
 public:
  float value = 0.0f;

  explicit FloatNode(float value = 0.0f, TokenRange range = TokenRangeNone())
      : INode(TNodeKind::Float, range), value(value) {}
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

class DoubleNode : public INode {
 public:
  double value = 0.0;

  explicit DoubleNode(double value = 0.0, TokenRange range = TokenRangeNone())
      : INode(TNodeKind::Double, range), value(value) {}
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

class NullNode : public INode {
 public:
  explicit NullNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Null, range) {}
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

// A string literal, plain, wide, interpolated or a regular expression.
class StringNode : public INode {
 public:
  uint8_t partsWrapped = 0;  // A: the check wrapped parts in ToString calls
  uint8_t isWide = 0;        // written as a wide (UTF-16) string
  std::string text;          // UTF-8; before the first part of an interpolation
  std::vector<uint32_t> wrappedParts;           // A: bit i set when part i was wrapped
  std::vector<std::unique_ptr<INode>> parts;    // the interpolated expressions
  std::vector<std::string> formats;             // one per part, "" when none

  explicit StringNode(std::string text = {}, TokenRange range = TokenRangeNone())
      : INode(TNodeKind::String, range), text(std::move(text)) {}
  // Wraps each part that is no plain string in a call of its ToString,
  // once: checked again, only the wrapped parts are checked again.
  bool Check(ScopeContext& context) override;
  // Whether part i was wrapped.
  bool IsPartWrapped(size_t i) const { return i / 32 < wrappedParts.size() && (wrappedParts[i / 32] >> (i % 32)) & 1u; }
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// A name as the member of a member access.
class StringVarNode : public INode {
 public:
  int16_t nameId = 0;

  explicit StringVarNode(int16_t nameId = 0, TokenRange range = TokenRangeNone())
      : INode(TNodeKind::StringVar, range), nameId(nameId) {}
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

// default(T).
class DefaultNode : public INode {
 public:
  std::unique_ptr<INode> rewrite;  // A: the node that stands for the default value
  TypeDesc type;

  explicit DefaultNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Default, range) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

// A value that already sits in a code-generation register.
class LocalNode : public INode {
 public:
  int32_t registerNumber = -1;  // A/G: -1 until assigned
  std::unique_ptr<TypeDesc> type;

  explicit LocalNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Local, range) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
};
