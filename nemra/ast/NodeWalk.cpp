// INode::Walk of every node class: the visitor sees each node before its
// children (pre-order), with the node that holds it as its parent. Missing
// children are passed over.

#include <cassert>

#include "nemra/ast/Nodes.h"

namespace {

// Calls the visitor with the node; false for an empty visitor (a caller's
// fault), which visits nothing.
bool Visit(INode* parent, INode* node, const TNodeVisitor& visitor) {
  // The assert is gone when NDEBUG is defined, so the test below it is what keeps an empty visitor
  // from being called. On false every caller returns at once, and the children are not reached
  // either.
  assert(visitor && "INode::Walk needs a visitor");
  if (!visitor) return false;
  // The node's Walk reads its child members only after this call returns. A visitor may thus
  // replace the children of the node it is given, and the walk goes on with the new ones. It must
  // not destroy the node itself, because that node's Walk is still running.
  visitor(parent, node);
  return true;
}

// A template because the lists own different node classes, and a vector of unique_ptr to one class
// does not convert to a vector of unique_ptr to its base.
template <class T>
void WalkList(const std::vector<std::unique_ptr<T>>& children, INode* parent, const TNodeVisitor& visitor) {
  // The loop holds iterators into the owner's vector, so a visitor must not add to or remove from
  // the list that is being walked.
  for (const auto& child : children) WalkChild(child.get(), parent, visitor);
}

}  // namespace

// Node classes without a Walk of their own end here. They have no children to go on to, so the
// result of Visit is not needed.
void INode::Walk(INode* parent, const TNodeVisitor& visitor) { Visit(parent, this, visitor); }

void StringNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkList(parts, this, visitor);
}

void BlockNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkList(statements, this, visitor);
}

void VarDefNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkChild(initialiser.get(), this, visitor);
}

void ReturnNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkChild(value.get(), this, visitor);
}

void WhileNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkChild(condition.get(), this, visitor);
  WalkChild(body.get(), this, visitor);
}

void ForNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkList(init, this, visitor);
  WalkChild(condition.get(), this, visitor);
  // The step comes before the body, as in the source text and not as in the order of execution.
  WalkChild(step.get(), this, visitor);
  WalkChild(body.get(), this, visitor);
}

void ForeachNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkChild(collection.get(), this, visitor);
  WalkChild(body.get(), this, visitor);
}

void BranchNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkChild(condition.get(), this, visitor);
  WalkChild(thenBlock.get(), this, visitor);
  WalkChild(elseBlock.get(), this, visitor);
}

void SwitchNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  // The order is not that of the source. With two cases it is body 1, body 2, the values of case
  // 1, the values of case 2, the default body and last the subject. A visitor must not expect to
  // have seen the subject before the cases.
  WalkList(caseBodies, this, visitor);
  for (const auto& values : caseValues) WalkList(values, this, visitor);
  WalkChild(defaultBody.get(), this, visitor);
  WalkChild(subject.get(), this, visitor);
}

void FunctionNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  // The body and the lowered body are both walked, whichever of them is there, so a visitor
  // reaches the literal's code before and after lowering.
  WalkChild(body.get(), this, visitor);
  // The code of the literal now sits in its generated class.
  WalkChild(LoweredBody(), this, visitor);
  // Parameters and captures follow the code that uses them. A visitor that gathers names meets the
  // uses before the declarations.
  WalkList(params, this, visitor);
  WalkList(captures, this, visitor);
}

void NewNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkList(arguments, this, visitor);
  // An entry is not a node itself, so its value is visited with the creation as parent.
  for (const NewInitialiser& entry : initialisers) WalkChild(entry.value.get(), this, visitor);
}

void IndexNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkChild(object.get(), this, visitor);
  // A member name that the analysis made shares the access's range.
  if (member && member->range != range) member->Walk(this, visitor);
}

void FunctionCallNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!callee) return;  // not even the call itself is visited
  if (!Visit(parent, this, visitor)) return;
  // The callee was tested on entry and is called without WalkChild. It comes before the arguments.
  callee->Walk(this, visitor);
  WalkList(arguments, this, visitor);
}

void AssignNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  // The value is visited before the target, although the target stands first in the source.
  WalkChild(value.get(), this, visitor);
  WalkChild(target.get(), this, visitor);
}

void TernaryNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  // Both results come before the condition that chooses between them.
  WalkChild(thenValue.get(), this, visitor);
  WalkChild(elseValue.get(), this, visitor);
  WalkChild(condition.get(), this, visitor);
}

void OptNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkChild(value.get(), this, visitor);
  WalkChild(fallback.get(), this, visitor);
}

void RangeNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  // The upper bound comes first, so 1..5 is visited as 5, then 1.
  WalkChild(upper.get(), this, visitor);
  WalkChild(lower.get(), this, visitor);
}

void NewClassNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  // classDef is a plain pointer and is walked whether this node or a class table owns the class at
  // the time.
  WalkChild(classDef, this, visitor);
}

void ArrayConstructor::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkList(elements, this, visitor);
}

void MapConstructor::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  // The entries are not visited in pairs: a map of a to 1 and b to 2 gives a, b, 1, 2.
  WalkList(keys, this, visitor);
  WalkList(values, this, visitor);
}

void OverloadNode::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  // ownsFunctions is not asked here, so functions that the set only borrows are walked too, with
  // this set as their parent.
  for (FunctionDef* function : functions) WalkChild(function, this, visitor);
}

void FunctionDef::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkList(params, this, visitor);
  for (const InitialiserEntry& entry : initialisers) WalkList(entry.arguments, this, visitor);
  // Just one of the two bodies is walked. While preLoweringBody is set it hides body, so a visitor
  // does not meet the same code in two forms.
  if (preLoweringBody) {
    preLoweringBody->Walk(this, visitor);
  } else {
    WalkChild(body.get(), this, visitor);
  }
}

void IFunctionDef::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkList(params, this, visitor);
}

void FieldDef::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  // The accessors come before the initial value.
  WalkChild(getter.get(), this, visitor);
  WalkChild(setter.get(), this, visitor);
  WalkChild(initialValue.get(), this, visitor);
}

void VariableDef::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkChild(initialiser.get(), this, visitor);
}

void ClassDef::Walk(INode* parent, const TNodeVisitor& visitor) {
  if (!Visit(parent, this, visitor)) return;
  WalkList(interfaceFunctions, this, visitor);
  WalkList(interfaceProperties, this, visitor);
  WalkList(properties, this, visitor);
  WalkList(variables, this, visitor);
  WalkList(functions, this, visitor);
  WalkChild(constructors.get(), this, visitor);
  WalkChild(destructor.get(), this, visitor);
  WalkChild(staticConstructor.get(), this, visitor);
}
