// The queries every node answers (INode::TypeOf, AlwaysReturns, BaseObject,
// the default Check and MakeReference), where a lowered function literal's
// code sits, and the two larger ones built on them: the construction check
// of a class and the static is-test.

#include <algorithm>

#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/ast/ScopeContext.h"

// [SECTION] Defaults of INode

bool INode::Check(ScopeContext&) { return true; }

// The answer for nodes that cannot be assigned to or passed by reference. With silent set, a
// caller can try a node and handle the refusal without leaving an error behind.
bool INode::MakeReference(ScopeContext& context, bool silent) {
  if (!silent) context.AddError(this, "node is not a reference");
  return false;
}

bool INode::AlwaysReturns() const { return false; }
// TypeOf hands out a pointer to a shared type or to a field of the node. The caller does not own
// it, and a pointer into a node must not be kept longer than that node.
const TypeDesc* INode::TypeOf() const { return &SharedTypes().voidType; }
INode* INode::BaseObject() const { return nullptr; }

// [SECTION] TypeOf

const TypeDesc* BoolNode::TypeOf() const { return &SharedTypes().boolType; }
// The test itself is a bool; declaredType holds the type tested for, which is why the answer of
// VarDefNode is not used.
const TypeDesc* IsNode::TypeOf() const { return &SharedTypes().boolType; }
const TypeDesc* CharNode::TypeOf() const { return &SharedTypes().charType; }
const TypeDesc* IntNode::TypeOf() const { return asFloat ? &SharedTypes().floatType : &SharedTypes().intType; }
const TypeDesc* Int64Node::TypeOf() const { return &SharedTypes().longType; }
const TypeDesc* FloatNode::TypeOf() const { return &SharedTypes().floatType; }
const TypeDesc* DoubleNode::TypeOf() const { return &SharedTypes().doubleType; }
const TypeDesc* NullNode::TypeOf() const { return &SharedTypes().nullType; }
const TypeDesc* StringNode::TypeOf() const { return isWide ? &SharedTypes().wstringType : &SharedTypes().stringType; }
const TypeDesc* StringVarNode::TypeOf() const { return &SharedTypes().stringType; }
const TypeDesc* ArrayConstructor::TypeOf() const { return &type; }
const TypeDesc* MapConstructor::TypeOf() const { return &type; }
const TypeDesc* RangeNode::TypeOf() const { return &type; }
const TypeDesc* DefaultNode::TypeOf() const { return &type; }
const TypeDesc* NewNode::TypeOf() const { return &type; }
const TypeDesc* NewClassNode::TypeOf() const { return &type; }
const TypeDesc* OverloadNode::TypeOf() const { return &type; }
const TypeDesc* FieldDef::TypeOf() const { return &type; }
const TypeDesc* IFieldDef::TypeOf() const { return &type; }
// Can be null when no type is known, as can the answers of LocalNode, VarDefNode and AsNode, so
// callers have to test the result.
const TypeDesc* VariableDef::TypeOf() const { return type.get(); }
// The whole function type, not the return type; the result of a call comes from
// FunctionCallNode::TypeOf.
const TypeDesc* FunctionDef::TypeOf() const { return &signature; }
const TypeDesc* IFunctionDef::TypeOf() const { return &signature; }
const TypeDesc* FunctionNode::TypeOf() const { return &type; }
const TypeDesc* LocalNode::TypeOf() const { return type.get(); }
const TypeDesc* VarDefNode::TypeOf() const { return declaredType.get(); }
const TypeDesc* AsNode::TypeOf() const { return declaredType.get(); }

namespace {
// A missing child counts as void, so the nodes using this need no null test of their own.
const TypeDesc* TypeOfChild(const std::unique_ptr<INode>& child) {
  return child ? child->TypeOf() : &SharedTypes().voidType;
}
}  // namespace

const TypeDesc* OptNode::TypeOf() const { return TypeOfChild(value); }
// The then side alone gives the type; the else side is not consulted.
const TypeDesc* TernaryNode::TypeOf() const { return TypeOfChild(thenValue); }
const TypeDesc* ReturnNode::TypeOf() const { return TypeOfChild(value); }

const TypeDesc* FunctionCallNode::TypeOf() const {
  if (rewrite) return rewrite->TypeOf();
  if (type.args.empty()) return &SharedTypes().voidType;
  // The return type is the last argument of the function type: with args (int, string, float) the
  // call yields float.
  return &type.args.back();
}

const TypeDesc* IndexNode::TypeOf() const { return rewrite ? rewrite->TypeOf() : &type; }

// The sources are tried in order: the rewrite, the class the name stands for, the node's own type,
// and only when that is void the definition it captured.
const TypeDesc* VarNode::TypeOf() const {
  if (rewrite) return rewrite->TypeOf();
  if (classDef) return &type;
  // A local that is not used as a reference keeps its type with its definition.
  if (type.kind == kNemraKindVoid) {
    if (!capture) return &SharedTypes().voidType;
    if (IsVariableDefinition(capture)) {
      const TypeDesc* declared = static_cast<const VarDefNode*>(capture)->VariableType();
      // The definition may not have a type yet; void stands in so that this does not return null.
      return declared ? declared : &SharedTypes().voidType;
    }
    return capture->TypeOf();
  }
  return &type;
}

// [SECTION] AlwaysReturns and BaseObject

bool ReturnNode::AlwaysReturns() const { return true; }

// One returning statement is enough wherever it stands, since control cannot get past it. Missing
// statements are skipped.
bool BlockNode::AlwaysReturns() const {
  return std::any_of(statements.begin(), statements.end(), [](const std::unique_ptr<INode>& statement) {
    return statement && (statement->kind == TNodeKind::Return || statement->AlwaysReturns());
  });
}

bool BranchNode::AlwaysReturns() const {
  // Without an else the condition may fail and control runs on, so both sides must be there and
  // return.
  return elseBlock && thenBlock && thenBlock->AlwaysReturns() && elseBlock->AlwaysReturns();
}

INode* IndexNode::BaseObject() const {
  if (!object) return nullptr;
  const TypeDesc* objectType = object->TypeOf();
  // A static access through a class or enum name has no object.
  if (objectType && objectType->EffectiveKind() == kNemraKindClassOf) return nullptr;
  return object.get();
}

// [SECTION] The code of a lowered function literal

INode* FunctionNode::LoweredBody() const {
  if (!closureClass || closureClass->functions.empty()) return nullptr;
  // The literal's code sits in the last function of its closure class, so appending another
  // function after it would change what is found here.
  const FunctionDef* last = closureClass->functions.back().get();
  if (!last || !last->body || last->body->statements.empty()) return nullptr;
  INode* statement = last->body->statements.front().get();
  // A first statement that is not a return is the code itself. A return that calls a plain literal
  // directly only forwards, and the code is that literal's body; any other return is handed back
  // unchanged.
  if (!statement || statement->kind != TNodeKind::Return) return statement;
  INode* call = static_cast<ReturnNode*>(statement)->value.get();
  if (!call || call->kind != TNodeKind::FunctionCall) return statement;
  INode* callee = static_cast<FunctionCallNode*>(call)->callee.get();
  if (!callee || callee->kind != TNodeKind::Function || !static_cast<FunctionNode*>(callee)->isPlain) return statement;
  return static_cast<FunctionNode*>(callee)->body.get();
}

// [SECTION] Class relations

bool ClassDef::IsDerivedFrom(const ClassDef* target, const ClassDef* cls) {
  if (!target) return false;
  // The class itself counts as derived. At each level only the interfaces listed there directly
  // are compared.
  for (const ClassDef* level = cls; level; level = level->baseClass) {
    if (level == target) return true;
    if (std::find(level->interfaces.begin(), level->interfaces.end(), target) != level->interfaces.end()) return true;
  }
  return false;
}

namespace {
// The class itself, one of its interfaces, or reached from its base.
bool Reaches(const ClassDef* from, const ClassDef* to) {
  // Both pointers must be non-null. The search continues at the base because the class's own level
  // was just tested.
  return from == to || std::find(from->interfaces.begin(), from->interfaces.end(), to) != from->interfaces.end() ||
         ClassDef::IsDerivedFrom(to, from->baseClass);
}
}  // namespace

// The return value tells whether the answer is known; result is written only then. With Dog
// derived from Animal, a Dog tested for Animal is true at once, an Animal tested for Dog needs the
// run-time test, and an int tested for Dog is false.
bool IsNode::DecideStatically(bool& result) const {
  const TypeDesc* tested = initialiser ? initialiser->TypeOf() : nullptr;
  const ClassDef* testedClass = tested ? tested->classDef : nullptr;
  const ClassDef* wanted = declaredType ? declaredType->classDef : nullptr;
  if (testedClass && wanted && Reaches(testedClass, wanted)) {
    result = true;
    return true;
  }
  if (testedClass && wanted && Reaches(wanted, testedClass)) {
    // A narrowing test: only a class name is decided without running it.
    if (tested->EffectiveKind() == kNemraKindClassOf) {
      result = testedClass == wanted;
      return true;
    }
    return false;
  }
  // Reached when a side has no class or neither class reaches the other: the test is decided, and
  // fails.
  result = false;
  return true;
}

// [SECTION] CheckConstruction

void ClassDef::CheckConstruction(ScopeContext& context, const std::vector<INode*>& arguments,
                                 std::vector<NewInitialiser>& namedValues, INode* node) {
  if (isArrayClass) {
    if (!namedValues.empty()) context.AddError(node, "array can't have values, use [ ... , ... ]");
    if (arguments.size() == 1) {
      const TypeDesc* size = arguments[0] ? arguments[0]->TypeOf() : nullptr;
      // An array is built from its size alone, so the one argument must convert to int.
      context.CheckConversion(&SharedTypes().intType, size, this, false);
    } else {
      context.AddError(node, "can only take size as argument");
    }
    return;
  }
  // A native value type without constructors (MouseEvent, KeyEvent,
  // ControllerEvent) starts as zeroed storage, as its default value does;
  // the texts are made by their own natives only.
  const bool text = nameId == kNameString || nameId == kNameWString;
  // Arguments rule out zeroed storage: such a type given any argument falls through to the error
  // below.
  const bool zeroed =
      isBuiltin && isStruct && !text && arguments.empty() && (!constructors || constructors->functions.empty());
  if (!zeroed && (!constructors || constructors->functions.empty())) {
    context.AddError(node, "no constructor found");
    return;
  }
  // zeroed has to be tested first, as constructors may be null in that case. Otherwise the test
  // above has made sure there is at least one.
  if (!zeroed && !constructors->ChooseConstructor(arguments)) {
    context.AddError(node, "no overloaded constructor found\ngot " + JoinTypeNames(arguments) + "\ncandidates are:\n" +
                               JoinTypeNames(constructors->functions));
    return;
  }
  for (NewInitialiser& entry : namedValues) {
    INode* member = FindMember(this, entry.nameId, &context);
    // Only plain variables can be set by name. An error moves on to the next entry, so each wrong
    // name is reported.
    if (!member || member->kind != TNodeKind::VariableDef) {
      context.AddError(entry.value.get(), "can't resolve name");
      continue;
    }
    // An entry already turned into an assignment is left alone, so a second check does not wrap it
    // again.
    if (!entry.value || entry.value->kind == TNodeKind::Assign) continue;
    // name = value becomes an assignment to the member of the object being
    // built, which the local stands for.
    const TokenRange at = entry.value->range;
    auto object = std::make_unique<LocalNode>();
    object->type = std::make_unique<TypeDesc>(TypeDesc::Named(kNemraKindClass, nameId));
    auto target = std::make_unique<IndexNode>(std::move(object), std::make_unique<StringVarNode>(entry.nameId, at), at,
                                              true);
    entry.value = std::make_unique<AssignNode>(std::move(target), std::move(entry.value), at);
    // The value is checked with the member's type as the expected one. Push and pop must stay
    // paired, or the type would leak into later checks.
    context.PushExpectedType(static_cast<VariableDef*>(member)->type.get());
    entry.value->Check(context);
    context.PopExpectedType();
  }
}
