// Construction and destruction of the node classes that need more than
// their defaults, the statement marks of the kinds and the reader's node
// factory.

#include <cassert>

#include "nemra/ast/Nodes.h"

// Gives 1 for the kinds listed and 0 for the rest, so a kind added to TNodeKind gets 0 until it is
// listed here.
uint8_t StatementMarkOf(TNodeKind kind) {
  switch (kind) {
    case TNodeKind::VarDef:
    case TNodeKind::FunctionCall:
    case TNodeKind::Switch:
    case TNodeKind::Return:
    case TNodeKind::Block:
    case TNodeKind::Break:
    case TNodeKind::Continue:
    case TNodeKind::While:
    case TNodeKind::Branch:
    case TNodeKind::Foreach:
    case TNodeKind::For:
    case TNodeKind::Assign:
    case TNodeKind::Is:
    case TNodeKind::As:
      return 1;
    default:
      return 0;
  }
}

// Takes the nodes out of the caller's init vector, which is a non-const reference and not a copy.
ForNode::ForNode(std::vector<std::unique_ptr<INode>>& init, std::unique_ptr<INode> condition,
                 std::unique_ptr<INode> step, std::unique_ptr<BlockNode> body, TokenRange range)
    : INode(TNodeKind::For, range),
      init(std::move(init)),
      condition(std::move(condition)),
      step(std::move(step)),
      body(std::move(body)) {
  // Inside the constructor the plain name means the parameter, not the member of the same name. A
  // moved-from vector has no promised content, and clear leaves the caller with an empty one; the
  // member keeps its nodes.
  init.clear();
}

FunctionCallNode::FunctionCallNode(std::unique_ptr<INode> callee, std::vector<std::unique_ptr<INode>>& arguments,
                                   TokenRange range)
    : INode(TNodeKind::FunctionCall, range), callee(std::move(callee)), arguments(std::move(arguments)) {
  // As in ForNode, this empties the caller's vector and not the member, so the caller can fill it
  // again for the next call.
  arguments.clear();
}

FunctionCallNode::~FunctionCallNode() {
  // The creation that replaced the call borrows the call's arguments; they
  // go with the call's own list.
  if (rewrite) {
    // Both lists hold unique_ptrs to the same nodes. This body runs before the members are
    // destroyed, so releasing the creation's pointers first leaves the call's own list as the
    // single owner. Without it each argument would be deleted twice.
    for (auto& argument : rewrite->arguments) (void)argument.release();
    rewrite->arguments.clear();
  }
}

NewClassNode::~NewClassNode() {
  // Once the check has entered the class into a class table (type kind
  // 12), the table owns it.
  if (type.kind == kNemraKindVoid) delete classDef;
}

// Used for number 4 of CreateBlankNode. The function starts as virtual, with name, signature and
// body still to be filled in.
std::unique_ptr<FunctionDef> FunctionDef::FunctionDefBlank() {
  auto function = std::make_unique<FunctionDef>(TokenRangeNone());
  function->virtualMode = kVirtualVirtual;
  return function;
}

// Sets the owner and the function kind and leaves the rest at its defaults. The name, signature
// and body are up to the caller.
std::unique_ptr<FunctionDef> FunctionDef::FunctionDefForClass(ClassDef* owner, int32_t functionKind) {
  auto function = std::make_unique<FunctionDef>(TokenRangeNone());
  function->ownerClass = owner;
  function->functionKind = functionKind;
  return function;
}

std::unique_ptr<FunctionDef> FunctionDef::FunctionDefEngineMethod(int16_t nameId, const TypeDesc& returnType,
                                                                  const TypeDesc* parameterType) {
  auto function = std::make_unique<FunctionDef>(TokenRangeNone());
  function->nameId = nameId;
  function->returnType = returnType;
  function->signature = TypeDesc(kNemraKindMemFuncPtr);
  // The signature lists the parameters first and the return type last, and ParameterCount relies
  // on that. A method taking an int and returning a bool gets {int, bool}, which counts as 1
  // parameter. With a null parameterType only the return type is stored, which counts as 0.
  if (parameterType) function->signature.args.push_back(*parameterType);
  function->signature.args.push_back(returnType);
  function->virtualMode = kVirtualVirtual;
  return function;
}

std::unique_ptr<FunctionDef> FunctionDef::FunctionDefEngine(int16_t nameId, uint64_t nativeAddress,
                                                            const TypeDesc& returnType,
                                                            std::initializer_list<TypeDesc> parameterTypes) {
  auto function = std::make_unique<FunctionDef>(TokenRangeNone());
  function->nameId = nameId;
  function->nativeAddress = nativeAddress;
  function->returnType = returnType;
  // A function pointer kind with no virtual call, unlike the member function pointer of
  // FunctionDefEngineMethod. The layout of the arguments is the same, with the return type at the
  // end.
  function->signature = TypeDesc(kNemraKindFuncPtr);
  function->signature.args.assign(parameterTypes.begin(), parameterTypes.end());
  function->signature.args.push_back(returnType);
  function->virtualMode = kVirtualNone;
  return function;
}

std::unique_ptr<IFunctionDef> IFunctionDef::IFunctionDefEngine(int16_t nameId, const TypeDesc& returnType,
                                                               std::initializer_list<TypeDesc> parameterTypes) {
  auto function = std::make_unique<IFunctionDef>();
  function->nameId = nameId;
  function->returnType = returnType;
  function->signature = TypeDesc(kNemraKindMemFuncPtr);
  function->signature.args.assign(parameterTypes.begin(), parameterTypes.end());
  return function;
}

std::unique_ptr<FieldDef> FieldDef::FieldDefEngine(int16_t nameId, const TypeDesc& type, uint64_t nativeGetter,
                                                   void* nativeSetter, bool isInstance) {
  auto field = std::make_unique<FieldDef>();
  field->nameId = nameId;
  field->type = type;
  field->nativeGetter = nativeGetter;
  field->nativeSetter = nativeSetter;
  field->isInstance = isInstance ? 1 : 0;
  // Being read-only follows from the setter alone: a null nativeSetter makes the field read-only,
  // and no separate flag is passed in.
  field->isReadOnly = nativeSetter == nullptr ? 1 : 0;
  return field;
}

std::unique_ptr<ClassDef> ClassDef::ClassDefBlank() { return std::make_unique<ClassDef>(TokenRangeNone()); }

// Delegates to the default constructor and takes over the function. The set holds plain pointers,
// so release hands the deletion to the destructor. A null function leaves the set empty.
OverloadNode::OverloadNode(std::unique_ptr<FunctionDef> first) : OverloadNode() {
  if (first) functions.push_back(first.release());
}

OverloadNode::~OverloadNode() {
  if (!ownsFunctions) return;
  // Each function is deleted once because Add refuses a function that the set already holds. Two
  // owning sets must not share a function, which is what Borrowing is for.
  for (FunctionDef* function : functions) delete function;
}

// For a second set over functions that another owner deletes. That owner must outlive the use of
// this set, since the pointers in it are not counted.
std::unique_ptr<OverloadNode> OverloadNode::Borrowing() {
  auto set = std::make_unique<OverloadNode>();
  set->ownsFunctions = 0;
  return set;
}

// Makes an empty node for the reader to fill. The numbers 0 to 45 belong to the stored form and
// are written out here apart from TNodeKind, so a number must keep its class: if 14 stopped
// meaning VarDefNode, stored trees would be read as other nodes. A new class needs a new number.
std::unique_ptr<INode> CreateBlankNode(int kindByte) {
  switch (kindByte) {
    case 0: return std::make_unique<IndexNode>();
    case 1: return std::make_unique<bpCapture>();
    case 2: return std::make_unique<bpParam>();
    case 3: return std::make_unique<OverloadNode>();
    // Functions, and classes under number 8, go through their blank factories, which pass the
    // empty token range; for functions the factory also sets the virtual mode.
    case 4: return FunctionDef::FunctionDefBlank();
    case 5: return std::make_unique<VariableDef>();
    case 6: return std::make_unique<FieldDef>();
    case 7: return std::make_unique<IFunctionDef>();
    case 8: return ClassDef::ClassDefBlank();
    case 9: return std::make_unique<StringNode>();
    case 10: return std::make_unique<BoolNode>();
    case 11: return std::make_unique<IntNode>();
    case 12: return std::make_unique<CharNode>();
    case 13: return std::make_unique<FloatNode>();
    case 14: return std::make_unique<VarDefNode>();
    case 15: return std::make_unique<VarNode>();
    case 16: return std::make_unique<FunctionCallNode>();
    case 17: return std::make_unique<FunctionNode>();
    case 18: return std::make_unique<SwitchNode>();
    case 19: return std::make_unique<MapConstructor>();
    case 20: return std::make_unique<ArrayConstructor>();
    case 21: return std::make_unique<ReturnNode>();
    case 22: return std::make_unique<BlockNode>();
    case 23: return std::make_unique<BreakNode>();
    case 24: return std::make_unique<ContinueNode>();
    case 25: return std::make_unique<WhileNode>();
    case 26: return std::make_unique<BranchNode>();
    case 27: return std::make_unique<RangeNode>();
    case 28: return std::make_unique<NullNode>();
    case 29: return std::make_unique<ForeachNode>();
    case 30: return std::make_unique<ForNode>();
    case 31: return std::make_unique<AssignNode>();
    case 32: return std::make_unique<LocalNode>();
    case 33: return std::make_unique<NewNode>();
    case 34: return std::make_unique<IsNode>();
    case 35: return std::make_unique<AsNode>();
    case 36: return std::make_unique<TernaryNode>();
    case 37: return std::make_unique<NewClassNode>();
    case 38: return std::make_unique<OptNode>();
    case 39: return std::make_unique<DoubleNode>();
    case 40: return std::make_unique<ExtensionDef>();
    case 41: return std::make_unique<Int64Node>();
    case 42: return std::make_unique<EnumDef>();
    case 43: return std::make_unique<DefaultNode>();
    case 44: return std::make_unique<IFieldDef>();
    case 45: return std::make_unique<StringVarNode>();
    // An unknown number, such as 46 or -1, gives null, so the reader has to test the result before
    // it uses the node.
    default: return nullptr;
  }
}
