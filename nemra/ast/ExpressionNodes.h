// Syntax-tree nodes of expressions: names, member access and indexing,
// calls, assignments and the other operators, object creation, array and
// map literals, type tests and casts, function literals with their
// parameters and captures.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "nemra/ast/LiteralNodes.h"
#include "nemra/ast/StatementNodes.h"

class ClassDef;
class EnumDef;
class FunctionDef;
class FunctionNode;
struct BoxTypeInfo;
struct TMirModuleContext;

// One parameter of a function, interface function or closure.
class bpParam : public INode {
 public:
  TypeDesc type;  // kind 0 for an untyped closure parameter
  int16_t nameId = 0;

  bpParam() : INode(TNodeKind::Param, TokenRangeNone()) {}
  bpParam(int16_t nameId, const TypeDesc& type, TokenRange range)
      : INode(TNodeKind::Param, range), type(type), nameId(nameId) {}
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

// One entry of a closure's capture list.
class bpCapture : public INode {
 public:
  TypeDesc type;  // A: type of the captured variable
  int16_t nameId = 0;
  INode* localSlot = nullptr;  // A: the captured local's scope entry, or the enclosing capture
  uint8_t hasModifier = 0;     // written with more than its name
  int32_t localTag = -1;       // A
  int32_t index = -1;          // A: parameter index in the closure class
  int32_t mode = kVariablePlain;

  bpCapture() : INode(TNodeKind::Capture, TokenRangeNone()) {}
  bpCapture(int16_t nameId, bool hasModifier, int32_t mode, TokenRange range)
      : INode(TNodeKind::Capture, range), nameId(nameId), hasModifier(hasModifier ? 1 : 0), mode(mode) {}
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  // Binds the captured name in the scopes around the closure being checked
  // (parameters first, then locals, innermost outwards, across boundaries)
  // and takes index as its place in the closure class; false after
  // "Could not resolve %s for capturing" at the closure.
  bool Resolve(ScopeContext& context, FunctionNode* closure, int32_t index);
};

// A function literal (closure).
class FunctionNode : public INode {
 public:
  uint8_t isPlain = 0;                    // A: the inner literal of the closure form
  FunctionNode* innerLiteral = nullptr;   // A
  std::unique_ptr<INode> creation;        // A: the NewNode that creates the closure object
  ClassDef* closureClass = nullptr;       // A: the generated class
  uint8_t isMethodReference = 0;          // A
  TypeDesc returnType;                    // declared, inferred or expected
  uint8_t returnTypeKnown = 0;            // A: returnType is fixed (declared or from a first return)
  TypeDesc type;                          // A: the literal's function type
  std::unique_ptr<INode> body;            // a BlockNode, or a ReturnNode for an expression body
  std::vector<std::unique_ptr<bpParam>> params;
  std::vector<std::unique_ptr<bpCapture>> captures;
  // G: the code generator's record of the literal.
  void* mirItem = nullptr;
  void* entryPoint = nullptr;
  uint64_t codeStart = 0;
  int32_t codeSize = 0;

  explicit FunctionNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Function, range) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
  // Where the code of a literal lowered into its closure class sits: the
  // body of the plain inner literal that the first statement of the class's
  // last function returns a call of (that statement itself when it has
  // another form); null while the literal is not lowered.
  INode* LoweredBody() const;
  // Generates the literal's code as a function of its class (the code
  // generator's hook); false without one.
  bool CompileToMir(ClassDef& owner, TMirModuleContext& module);
};

// A bare name.
class VarNode : public INode {
 public:
  uint8_t isGenerated = 0;        // made by the analysis; never an implicit member of this
  uint8_t wantsReference = 0;     // must yield an assignable reference
  uint8_t isDereferenced = 0;     // A
  uint8_t deferRewriteCheck = 0;  // A
  uint8_t refInSource = 0;        // written with ref
  uint8_t yieldsFlags = 0;        // A: of the native function named
  int16_t nameId = 0;
  INode* capture = nullptr;  // A: the defining node when the name is a local or capture
  TypeDesc type;             // A
  ClassDef* classDef = nullptr;
  EnumDef* enumDef = nullptr;
  INode* localSlot = nullptr;      // A
  void* nativeAddress = nullptr;   // A
  int32_t localTag = 0;            // A
  std::unique_ptr<INode> rewrite;  // A: the member access that replaces the name

  VarNode() : INode(TNodeKind::Var, TokenRangeNone()) {}
  VarNode(int16_t nameId, TokenRange range, bool isGenerated)
      : INode(TNodeKind::Var, range), isGenerated(isGenerated ? 1 : 0), nameId(nameId) {}
  // Decides what the name denotes: scopes, classes, natives, built-in
  // types, enums, then members of this or of an enclosing class (NameChecks.cpp).
  bool Check(ScopeContext& context) override;
  bool MakeReference(ScopeContext& context, bool silent) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

// new T(arguments) { name = value, ... }
struct NewInitialiser {
  int16_t nameId = 0;
  std::unique_ptr<INode> value;  // the check replaces it by an AssignNode over it
};
class NewNode : public INode {
 public:
  TypeDesc type;
  std::vector<std::unique_ptr<INode>> arguments;
  std::vector<NewInitialiser> initialisers;

  explicit NewNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::New, range) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// Member access a.b, a?.b, a.b<T> and indexing a[b].
class IndexNode : public INode {
 public:
  uint8_t isMemberAccess = 0;
  std::unique_ptr<INode> object;
  std::unique_ptr<INode> member;  // a StringVarNode or StringNode, or the index
  TypeDesc type;                  // A
  INode* resolved = nullptr;      // A: what the access resolved to
  INode* getter = nullptr;        // A: Index when a reference goes through Index and Newindex
  uint8_t wantsReference = 0;
  std::vector<TypeDesc> templateArguments;  // a.b<T>; after the check the chosen method's
  uint8_t allowsWriteBack = 0;              // A
  uint8_t isOptionalChain = 0;              // written with ?.
  uint8_t refInSource = 0;                  // written with ref; kept in the tree format
  std::unique_ptr<FunctionNode> rewrite;    // A: the closure of a method used as a value
  // A: the outcome (0 or 1) of the object and member checks that the call
  // check just made of this callee, taken by the callee's own check instead
  // of checking them again; -1 when there is none.
  int8_t pendingObjectCheck = -1;

  IndexNode() : INode(TNodeKind::Index, TokenRangeNone()) {}
  IndexNode(std::unique_ptr<INode> object, std::unique_ptr<INode> member, TokenRange range, bool isMemberAccess)
      : INode(TNodeKind::Index, range),
        isMemberAccess(isMemberAccess ? 1 : 0),
        object(std::move(object)),
        member(std::move(member)) {}
  // Member access and indexing (MemberAccessChecks.cpp).
  bool Check(ScopeContext& context) override;
  bool MakeReference(ScopeContext& context, bool silent) override;
  const TypeDesc* TypeOf() const override;
  INode* BaseObject() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// A call, and every binary or unary operator.
class FunctionCallNode : public INode {
 public:
  std::unique_ptr<VarNode> calleeName;  // A: the name whose member rewrite became the callee
  std::unique_ptr<INode> callee;
  std::vector<std::unique_ptr<INode>> arguments;
  TypeDesc type;                    // A: the callee's function type
  std::unique_ptr<NewNode> rewrite;  // A: borrows this call's arguments
  uint8_t hasStatePlaceholder = 0;   // A: the null first argument of a suspending native is in

  FunctionCallNode() : INode(TNodeKind::FunctionCall, TokenRangeNone()) {}
  // Takes over the argument list (the caller's is left empty).
  FunctionCallNode(std::unique_ptr<INode> callee, std::vector<std::unique_ptr<INode>>& arguments, TokenRange range);
  ~FunctionCallNode() override;
  // Calls and constructions by name (CallChecks.cpp).
  bool Check(ScopeContext& context) override;
  // Whether the arguments are checked before the callee (a generic method
  // or an overload set): the object and member of the callee are checked
  // here; chosen is the generic method, or the one function of the set
  // that the function literals among the arguments decide.
  bool PreResolveMember(IndexNode& callee, ScopeContext& context, FunctionDef*& chosen);
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

class AssignNode : public INode {
 public:
  std::unique_ptr<INode> value;
  std::unique_ptr<INode> target;
  INode* assignFunction = nullptr;  // A: Assign of a string, struct or range target

  AssignNode() : INode(TNodeKind::Assign, TokenRangeNone()) {}
  AssignNode(std::unique_ptr<INode> target, std::unique_ptr<INode> value, TokenRange range)
      : INode(TNodeKind::Assign, range), value(std::move(value)), target(std::move(target)) {}
  bool Check(ScopeContext& context) override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// c ? a : b
class TernaryNode : public INode {
 public:
  std::unique_ptr<INode> thenValue;
  std::unique_ptr<INode> elseValue;
  std::unique_ptr<INode> condition;

  explicit TernaryNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Ternary, range) {}
  bool Check(ScopeContext& context) override;
  bool MakeReference(ScopeContext& context, bool silent) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// a ?? b
class OptNode : public INode {
 public:
  std::unique_ptr<INode> value;
  std::unique_ptr<INode> fallback;
  int32_t workRegister = 0;  // A/G
  TypeDesc type;             // A

  INode* equalsFunction = nullptr;  // A: "Eq" of the left side's class

  explicit OptNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Opt, range) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// Range operators.
inline constexpr int32_t kRangeInclusive = 0;     // "..."
inline constexpr int32_t kRangeExclusiveUp = 1;   // "..<"
inline constexpr int32_t kRangeExclusiveDown = 2; // "..>"
class RangeNode : public INode {
 public:
  int32_t rangeOperator = kRangeInclusive;
  std::unique_ptr<INode> upper;  // null for a postfix range
  std::unique_ptr<INode> lower;  // null for a prefix range
  TypeDesc type;                 // A

  explicit RangeNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::Range, range) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// new T(args) { members }: an object of a class declared at the expression.
// The node owns the class while type has kind 0; once the check has entered
// the class into a class table (type kind 12), the table owns it.
class NewClassNode : public INode {
 public:
  TypeDesc type;  // A
  ClassDef* classDef = nullptr;
  std::vector<std::unique_ptr<INode>> arguments;

  explicit NewClassNode(TokenRange range = TokenRangeNone()) : INode(TNodeKind::NewClass, range) {}
  ~NewClassNode() override;
  // Hands the class to the batch (localClasses, or the context alone when
  // a script class has its name), declares and checks it.
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// [a, b, ...] and []
class ArrayConstructor : public INode {
 public:
  std::vector<std::unique_ptr<INode>> elements;
  TypeDesc elementType;  // A
  TypeDesc type;         // A

  explicit ArrayConstructor(TokenRange range = TokenRangeNone()) : INode(TNodeKind::ArrayConstructor, range) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// [key: value, ...] and [:]
class MapConstructor : public INode {
 public:
  std::vector<std::unique_ptr<INode>> keys;
  std::vector<std::unique_ptr<INode>> values;  // parallel to keys
  TypeDesc keyType;    // A
  TypeDesc valueType;  // A
  TypeDesc type;       // A: class "Map"

  explicit MapConstructor(TokenRange range = TokenRangeNone()) : INode(TNodeKind::MapConstructor, range) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// exp is T, exp is T name: declaredType is the tested type, nameId the
// pattern variable (0 when none), initialiser the tested expression.
class IsNode : public VarDefNode {
 public:
  uint8_t isUnbox = 0;                   // A: an object tested against a value type
  const BoxTypeInfo* boxInfo = nullptr;  // A
  int32_t workRegister = -1;             // A/G

  explicit IsNode(TokenRange range = TokenRangeNone())
      : VarDefNode(TNodeKind::Is, nullptr, 0, nullptr, range, kVariablePlain) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  // Whether the class hierarchy already decides the test: true with the
  // outcome in result, or false when only a test at run time can tell.
  bool DecideStatically(bool& result) const;
};

// exp as T: declaredType is the target type, initialiser the expression.
class AsNode : public VarDefNode {
 public:
  uint8_t isBox = 0;                     // A: a value converted to an object
  uint8_t isUnbox = 0;                   // A: an object converted to a value type
  const BoxTypeInfo* boxInfo = nullptr;  // A

  explicit AsNode(TokenRange range = TokenRangeNone())
      : VarDefNode(TNodeKind::As, nullptr, 0, nullptr, range, kVariablePlain) {}
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};
