// The base of every syntax-tree node: the header (kind, parent, token range,
// statement mark) and the operations every node class answers. A node owns
// the children held through std::unique_ptr; every raw pointer is a
// reference. Slots 9 to 13 (tree format and code generation) belong to
// nemra/codegen and go through its hook table by node kind (CodegenHooks.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nemra/ast/TokenRange.h"
#include "nemra/ast/TypeDesc.h"

class ScopeContext;
class CodeGenContext;
struct TEmitRequest;

// A label of the function the code generator is emitting (its own type);
// null until the node's code is emitted.
using CodeLabel = void*;

// The node kinds: a class's identity in the tree format and in every switch
// of the analysis.
enum class TNodeKind : int32_t {
  Index = 0,
  Capture = 1,  // bpCapture
  Param = 2,    // bpParam
  Overload = 3,
  FunctionDef = 4,
  VariableDef = 5,
  FieldDef = 6,
  IFunctionDef = 7,
  ClassDef = 8,
  String = 9,
  Bool = 10,
  Int = 11,
  Char = 12,
  Float = 13,
  VarDef = 14,
  Var = 15,
  FunctionCall = 16,
  Function = 17,
  Switch = 18,
  MapConstructor = 19,
  ArrayConstructor = 20,
  Return = 21,
  Block = 22,
  Break = 23,
  Continue = 24,
  While = 25,
  Branch = 26,
  Range = 27,
  Null = 28,
  Foreach = 29,
  For = 30,
  Assign = 31,
  Local = 32,
  New = 33,
  Is = 34,
  As = 35,
  Ternary = 36,
  NewClass = 37,
  Opt = 38,
  Double = 39,
  ExtensionDef = 40,
  Int64 = 41,
  EnumDef = 42,
  Default = 43,
  IFieldDef = 44,
  StringVar = 45,
};
inline constexpr int kNodeKindCount = 46;

// 1 for the kinds that stand as statements.
uint8_t StatementMarkOf(TNodeKind kind);

class INode;
// A walk's visitor: the parent first, then the node.
using TNodeVisitor = std::function<void(INode* parent, INode* node)>;

class INode {
 public:
  const TNodeKind kind;
  INode* parent = nullptr;  // filled by walks that record parents
  TokenRange range;
  const uint8_t isStatement;

  virtual ~INode() = default;
  INode& operator=(const INode&) = delete;

  // Slot 1: the node's check; the node classes of the analysis override it.
  // The default succeeds and does nothing.
  virtual bool Check(ScopeContext& context);
  // Slot 2: prepares the node as the target of an assignment. The default
  // reports "node is not a reference" (unless silent) and fails.
  virtual bool MakeReference(ScopeContext& context, bool silent);
  // Slot 3: whether every path through the statement ends in a return.
  virtual bool AlwaysReturns() const;
  // Slot 4: the type of the node's value: a descriptor that this node,
  // another node or the shared constants own. May be null for a variable
  // or local definition that has no type yet.
  virtual const TypeDesc* TypeOf() const;
  // Slot 5: the object a member access is made on, else null.
  virtual INode* BaseObject() const;
  // Slot 7: the node and everything below it as source-like text for
  // reading (SourcePrinter.cpp); indent is the count of blanks that lines of
  // statements start with. The default is the empty text.
  virtual std::string PrintSource(int32_t indent) const;
  // Slot 6: a deep copy of the source fields with the type parameters
  // substituted; null for the classes that cannot be copied. The copy is
  // declared and checked again.
  virtual std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const;
  // Slot 8: calls the visitor with (parent, this), then walks the children
  // with this node as their parent (pre-order).
  virtual void Walk(INode* parent, const TNodeVisitor& visitor);

  // Slots 9 to 13, through the hook table of CodegenHooks.h.
  // Appends the node's frame and record; false when no writer is installed.
  bool Serialize(std::string& out) const;
  // Reads the node's record from in at position; false on failure.
  bool Deserialize(std::string_view in, int32_t& position);
  // Emits the node's code; true when it emitted its own jumps.
  bool EmitMir(CodeGenContext& context, const TEmitRequest& request);
  // The per-statement step before EmitMir.
  void EmitAddress(CodeGenContext& context);
  // Stores value into the place the node denotes.
  void EmitStore(CodeGenContext& context, INode* value);

 protected:
  INode(TNodeKind kind, TokenRange range) : kind(kind), range(range), isStatement(StatementMarkOf(kind)) {}
  // Copies the header (for the plain leaf nodes that hold no children).
  INode(const INode&) = default;
};

// The copy of a node typed as its own class (null for null).
template <class T>
std::unique_ptr<T> CloneAs(const T* node, const TTypeSubstitution& substitution) {
  if (!node) return nullptr;
  return std::unique_ptr<T>(static_cast<T*>(node->Clone(substitution).release()));
}

// Walks a child that may be absent.
inline void WalkChild(INode* child, INode* parent, const TNodeVisitor& visitor) {
  if (child) child->Walk(parent, visitor);
}

// A new blank node of that kind (range none, every field at its default)
// for the tree reader; null for a kind byte above 45.
std::unique_ptr<INode> CreateBlankNode(int kindByte);

// The texts of a list's present entries, ", " between them.
template <class Range, class TextOf>
std::string JoinPresent(const Range& nodes, TextOf text) {
  std::string joined;
  bool first = true;
  for (const auto& node : nodes) {
    if (!node) continue;
    if (!first) joined += ", ";
    first = false;
    joined += text(*node);
  }
  return joined;
}

// The nodes of an owning list as the plain pointer lists that the overload
// choices and the construction check take.
inline std::vector<INode*> RawPointers(const std::vector<std::unique_ptr<INode>>& nodes) {
  std::vector<INode*> raw;
  raw.reserve(nodes.size());
  for (const auto& node : nodes) raw.push_back(node.get());
  return raw;
}
