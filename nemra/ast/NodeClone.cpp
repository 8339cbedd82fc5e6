// INode::Clone of every node class: a deep copy of the source fields with
// the type parameters substituted, analysis and code-generation fields at
// their defaults (the copy is declared and checked again). A child that is
// missing where the tree creator always puts one (stored trees are outside
// input) is left out of the copy, and lists that run in parallel (switch
// cases, map keys and values, string parts and formats) stay parallel.

#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"

namespace {

// Only a raw pointer goes to CloneAs, so the source tree keeps its child. What a null result means
// is up to the caller: lists drop the entry, CloneBody puts an empty block in its place, and
// single fields simply stay null.
template <class T>
std::unique_ptr<T> CloneChild(const std::unique_ptr<T>& child, const TTypeSubstitution& substitution) {
  return CloneAs<T>(child.get(), substitution);
}

// Appends the copies of the entries that are there (and copy).
template <class T>
void CloneList(const std::vector<std::unique_ptr<T>>& from, std::vector<std::unique_ptr<T>>& to,
               const TTypeSubstitution& substitution) {
  // The source size is only an upper bound. A dropped entry closes the gap, so [a, null, b]
  // becomes [a, b] and b moves from index 2 to 1. That is why lists paired by index with another
  // list are not copied through here on their own.
  to.reserve(from.size());
  for (const auto& entry : from) {
    if (auto copy = CloneChild(entry, substitution)) to.push_back(std::move(copy));
  }
}

// No type stays no type: a variable written without one must not gain an empty TypeDesc here.
// IsNode and AsNode, which need one, add it afterwards.
std::unique_ptr<TypeDesc> CloneType(const std::unique_ptr<TypeDesc>& type, const TTypeSubstitution& substitution) {
  return type ? std::make_unique<TypeDesc>(type->Substitute(substitution)) : nullptr;
}

// A missing loop body becomes an empty block.
std::unique_ptr<BlockNode> CloneBody(const std::unique_ptr<BlockNode>& body, const TTypeSubstitution& substitution) {
  auto copy = CloneChild(body, substitution);
  // The move is required: the other arm is a temporary, so without it the conditional would try to
  // copy a unique_ptr.
  return copy ? std::move(copy) : std::make_unique<BlockNode>();
}

// For literals that consist of a value and a range. They name no type, so the substitution is not
// passed on. T needs a constructor taking just its value, and any other field of the node keeps
// its default.
template <class T>
std::unique_ptr<INode> CloneValue(const T& node) {
  auto copy = std::make_unique<T>(node.value);
  copy->range = node.range;
  return copy;
}

}  // namespace

// A node class that does not override this yields no copy. CloneList then leaves such a node out
// without an error, so a new node class needs its own Clone to survive in a list.
std::unique_ptr<INode> INode::Clone(const TTypeSubstitution&) const { return nullptr; }

std::unique_ptr<INode> BoolNode::Clone(const TTypeSubstitution&) const {
  return std::make_unique<BoolNode>(value != 0, range);
}
// asFloat is not carried over, so the copy of a literal that was used as a float reports int again
// until its own check decides.
std::unique_ptr<INode> IntNode::Clone(const TTypeSubstitution&) const { return CloneValue(*this); }
std::unique_ptr<INode> Int64Node::Clone(const TTypeSubstitution&) const { return CloneValue(*this); }
std::unique_ptr<INode> CharNode::Clone(const TTypeSubstitution&) const { return CloneValue(*this); }
std::unique_ptr<INode> FloatNode::Clone(const TTypeSubstitution&) const { return CloneValue(*this); }
std::unique_ptr<INode> DoubleNode::Clone(const TTypeSubstitution&) const { return CloneValue(*this); }
std::unique_ptr<INode> NullNode::Clone(const TTypeSubstitution&) const { return std::make_unique<NullNode>(range); }
std::unique_ptr<INode> StringVarNode::Clone(const TTypeSubstitution&) const {
  return std::make_unique<StringVarNode>(nameId, range);
}

std::unique_ptr<INode> StringNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<StringNode>(text, range);
  // The constructor does not take the width, and TypeOf chooses between string and wstring by this
  // flag, so it has to be set by hand.
  copy->isWide = isWide;
  // The index runs over the source lists, so a dropped part takes its format with it: parts [a,
  // null, b] with formats [f0, f1, f2] become [a, b] with [f0, f2].
  for (size_t i = 0; i < parts.size(); ++i) {
    auto part = CloneChild(parts[i], substitution);
    if (!part) continue;
    copy->parts.push_back(std::move(part));
    // The format list may be shorter than the parts. Parts past its end are copied without a
    // format, and nothing is read out of bounds.
    if (i < formats.size()) copy->formats.push_back(formats[i]);
  }
  // Formats beyond the parts (none in a well-formed tree) are kept as they are.
  for (size_t i = parts.size(); i < formats.size(); ++i) copy->formats.push_back(formats[i]);
  return copy;
}

// With T bound to int, a default of T becomes a default of int.
std::unique_ptr<INode> DefaultNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<DefaultNode>(range);
  copy->type = type.Substitute(substitution);
  return copy;
}

std::unique_ptr<INode> BreakNode::Clone(const TTypeSubstitution&) const {
  auto copy = std::make_unique<BreakNode>(range);
  // Part of the source, not an analysis result: without it a yield break would be copied as a
  // plain break.
  copy->isYield = isYield;
  return copy;
}

std::unique_ptr<INode> ContinueNode::Clone(const TTypeSubstitution&) const {
  return std::make_unique<ContinueNode>(range);
}

// A return without a value keeps a null value, for which TypeOf reports void.
std::unique_ptr<INode> ReturnNode::Clone(const TTypeSubstitution& substitution) const {
  return std::make_unique<ReturnNode>(CloneChild(value, substitution), isYield != 0, range);
}

std::unique_ptr<INode> BlockNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<BlockNode>();
  copy->range = range;
  // Statements keep their order; a missing one is dropped, so the copied list holds no null
  // entries.
  CloneList(statements, copy->statements, substitution);
  return copy;
}

std::unique_ptr<INode> BranchNode::Clone(const TTypeSubstitution& substitution) const {
  // Cloning can intern new names (see VarNode), so the order of the copies decides which ids new
  // names get. With a single clone call left in the argument list, that order is fixed; C++ does
  // not fix it between several arguments. A missing else stays null, which AlwaysReturns reads as
  // a path that can fall through.
  auto elseCopy = CloneChild(elseBlock, substitution);
  auto thenCopy = CloneChild(thenBlock, substitution);
  return std::make_unique<BranchNode>(CloneChild(condition, substitution), std::move(thenCopy), std::move(elseCopy),
                                      range);
}

std::unique_ptr<INode> WhileNode::Clone(const TTypeSubstitution& substitution) const {
  // Unlike the for and foreach copies, a missing body stays null here.
  auto bodyCopy = CloneChild(body, substitution);
  return std::make_unique<WhileNode>(CloneChild(condition, substitution), std::move(bodyCopy), range, isDoWhile != 0);
}

std::unique_ptr<INode> ForNode::Clone(const TTypeSubstitution& substitution) const {
  // A vector of unique_ptr cannot be copied, so the ForNode constructor takes this one by
  // reference. It has to be a named local that outlives the call.
  std::vector<std::unique_ptr<INode>> initCopy;
  CloneList(init, initCopy, substitution);
  // The body of the copy is never null, while a missing condition or step stays null, as in a loop
  // written without them.
  auto bodyCopy = CloneBody(body, substitution);
  auto stepCopy = CloneChild(step, substitution);
  return std::make_unique<ForNode>(initCopy, CloneChild(condition, substitution), std::move(stepCopy),
                                   std::move(bodyCopy), range);
}

std::unique_ptr<INode> ForeachNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<ForeachNode>(range);
  copy->nameId = nameId;
  // As in ForNode, the copy has a block here even when the source has none.
  copy->body = CloneBody(body, substitution);
  copy->collection = CloneChild(collection, substitution);
  return copy;
}

std::unique_ptr<INode> SwitchNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<SwitchNode>();
  copy->range = range;
  copy->subject = CloneChild(subject, substitution);
  // A null default body stays null instead of becoming an empty block, so a switch without a
  // default remains distinguishable from one with an empty default.
  copy->defaultBody = CloneChild(defaultBody, substitution);
  // Each case keeps its index, even one whose values are all dropped: it stays as an empty value
  // list, so the bodies pushed below still line up.
  copy->caseValues.resize(caseValues.size());
  for (size_t i = 0; i < caseValues.size(); ++i) CloneList(caseValues[i], copy->caseValues[i], substitution);
  // Case bodies stay parallel to the value lists: a missing body is an
  // empty block, a body without values is left out.
  for (size_t i = 0; i < caseValues.size(); ++i) {
    // The value lists set the count. With three value lists and two bodies, the third case gets an
    // empty block; with three lists and four bodies, the fourth body is never read.
    auto body = i < caseBodies.size() ? CloneChild(caseBodies[i], substitution) : nullptr;
    copy->caseBodies.push_back(body ? std::move(body) : std::make_unique<BlockNode>());
  }
  return copy;
}

std::unique_ptr<INode> AssignNode::Clone(const TTypeSubstitution& substitution) const {
  auto valueCopy = CloneChild(value, substitution);
  return std::make_unique<AssignNode>(CloneChild(target, substitution), std::move(valueCopy), range);
}

std::unique_ptr<INode> TernaryNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<TernaryNode>(range);
  copy->elseValue = CloneChild(elseValue, substitution);
  copy->thenValue = CloneChild(thenValue, substitution);
  copy->condition = CloneChild(condition, substitution);
  return copy;
}

std::unique_ptr<INode> OptNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<OptNode>(range);
  copy->fallback = CloneChild(fallback, substitution);
  copy->value = CloneChild(value, substitution);
  return copy;
}

// The type that TypeOf reports is not copied, since the bounds may have other types after
// substitution; the check of the copy has to set it.
std::unique_ptr<INode> RangeNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<RangeNode>(range);
  copy->rangeOperator = rangeOperator;
  copy->upper = CloneChild(upper, substitution);
  copy->lower = CloneChild(lower, substitution);
  return copy;
}

// Fills a node the caller has already made, because IsNode and AsNode share these fields but are
// classes of their own. It sets neither range nor mode: callers take care of the range, and only
// VarDefNode copies the mode.
void VarDefNode::CloneVarDefInto(VarDefNode& copy, const TTypeSubstitution& substitution) const {
  copy.nameId = nameId;
  copy.initialiser = CloneChild(initialiser, substitution);
  copy.declaredType = CloneType(declaredType, substitution);
}

std::unique_ptr<INode> VarDefNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<VarDefNode>();
  copy->range = range;
  CloneVarDefInto(*copy, substitution);
  copy->mode = mode;
  return copy;
}

namespace {
// Is and as tests always carry their type.
void EnsureTestedType(VarDefNode& copy) {
  // AsNode::TypeOf returns this pointer as it is, so leaving it null would hand a null type to
  // whoever asks for the type of the copy. An empty TypeDesc fills the gap.
  if (!copy.declaredType) copy.declaredType = std::make_unique<TypeDesc>();
}
}  // namespace

std::unique_ptr<INode> IsNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<IsNode>(range);
  CloneVarDefInto(*copy, substitution);
  EnsureTestedType(*copy);
  return copy;
}

std::unique_ptr<INode> AsNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<AsNode>(range);
  CloneVarDefInto(*copy, substitution);
  EnsureTestedType(*copy);
  return copy;
}

std::unique_ptr<INode> VarNode::Clone(const TTypeSubstitution& substitution) const {
  // A type parameter used as a value (T.Name) names the actual type.
  const TypeDesc* argument = substitution.Find(nameId);
  // With T bound to class Foo, the copy carries the id of "Foo" in place of that of T. The cast
  // loses nothing, as ids end at 32,767, the largest int16. A name the full table refuses comes
  // back as 0, the empty name. A name that is no bound parameter keeps its id.
  const int16_t name = argument ? static_cast<int16_t>(InternName(argument->ToString(TRefPrefix::Keep))) : nameId;
  auto copy = std::make_unique<VarNode>(name, range, isGenerated != 0);
  // A ref written in the source must survive copying, so both flags are set again. A reference
  // request that came only from analysis is not carried over.
  if (refInSource) {
    copy->refInSource = 1;
    copy->wantsReference = 1;
  }
  return copy;
}

// A rewrite made by the check is not copied. TypeOf prefers the rewrite, so the copy gets its
// result from its own check instead.
std::unique_ptr<INode> IndexNode::Clone(const TTypeSubstitution& substitution) const {
  auto memberCopy = CloneChild(member, substitution);
  auto copy = std::make_unique<IndexNode>(CloneChild(object, substitution), std::move(memberCopy), range,
                                          isMemberAccess != 0);
  copy->wantsReference = wantsReference;
  copy->isOptionalChain = isOptionalChain;
  if (refInSource) {
    copy->refInSource = 1;
    copy->wantsReference = 1;
  }
  copy->templateArguments.reserve(templateArguments.size());
  // Explicit type arguments are matched by position, so order and count are kept; each may itself
  // mention a type parameter that is replaced here.
  for (const TypeDesc& argument : templateArguments) copy->templateArguments.push_back(argument.Substitute(substitution));
  return copy;
}

// Neither rewrite nor type is copied. Until the copy is checked, its type has no arguments and
// TypeOf answers void.
std::unique_ptr<INode> FunctionCallNode::Clone(const TTypeSubstitution& substitution) const {
  std::vector<std::unique_ptr<INode>> argumentCopies;
  auto calleeCopy = CloneChild(callee, substitution);
  CloneList(arguments, argumentCopies, substitution);
  auto copy = std::make_unique<FunctionCallNode>(std::move(calleeCopy), argumentCopies, range);
  copy->hasStatePlaceholder = hasStatePlaceholder;
  return copy;
}

std::unique_ptr<INode> OverloadNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<OverloadNode>();  // owns its copies, range none
  for (const FunctionDef* function : functions) {
    // The function list holds raw pointers, so release hands each copy over to the new node, which
    // has to free it.
    if (auto functionCopy = CloneAs<FunctionDef>(function, substitution)) copy->functions.push_back(functionCopy.release());
  }
  return copy;
}

std::unique_ptr<INode> NewNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<NewNode>(range);
  copy->type = type.Substitute(substitution);
  CloneList(arguments, copy->arguments, substitution);
  for (const NewInitialiser& entry : initialisers) {
    // A name is kept only together with its value: an entry whose value is missing or does not
    // copy disappears as a whole.
    if (auto value = CloneChild(entry.value, substitution)) copy->initialisers.push_back({entry.nameId, std::move(value)});
  }
  return copy;
}

std::unique_ptr<INode> NewClassNode::Clone(const TTypeSubstitution& substitution) const {
  // A class cannot be copied: the copy has none, and its check fails.
  auto copy = std::make_unique<NewClassNode>(range);
  CloneList(arguments, copy->arguments, substitution);
  return copy;
}

std::unique_ptr<INode> ArrayConstructor::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<ArrayConstructor>(range);
  CloneList(elements, copy->elements, substitution);
  return copy;
}

std::unique_ptr<INode> MapConstructor::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<MapConstructor>(range);
  // Keys and values stay pairs: a pair with a side missing is left out.
  for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
    // With keys [a, b, c] and values [1, null, 3] the copy has [a, c] and [1, 3]. If one list is
    // longer, its surplus entries are never visited.
    if (!keys[i] || !values[i]) continue;
    auto key = CloneChild(keys[i], substitution);
    auto value = CloneChild(values[i], substitution);
    // Cloning can also yield null, so both copies must exist before either is pushed; pushing one
    // alone would shift each later pair.
    if (!key || !value) continue;
    copy->keys.push_back(std::move(key));
    copy->values.push_back(std::move(value));
  }
  return copy;
}

// closureClass and isPlain, which LoweredBody reads, are not copied: the copy is an unlowered
// literal, and LoweredBody has nothing to find until it is lowered itself.
std::unique_ptr<INode> FunctionNode::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<FunctionNode>(range);
  copy->body = CloneChild(body, substitution);
  CloneList(captures, copy->captures, substitution);
  CloneList(params, copy->params, substitution);
  return copy;
}

std::unique_ptr<INode> bpCapture::Clone(const TTypeSubstitution&) const {
  return std::make_unique<bpCapture>(nameId, hasModifier != 0, mode, range);
}

std::unique_ptr<INode> bpParam::Clone(const TTypeSubstitution& substitution) const {
  return std::make_unique<bpParam>(nameId, type.Substitute(substitution), range);
}

// The signature that TypeOf returns is not copied; only the parameters and return type it can be
// formed from are.
std::unique_ptr<INode> FunctionDef::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<FunctionDef>(range);
  copy->nameId = nameId;
  copy->functionKind = functionKind;
  copy->virtualMode = virtualMode;
  copy->isStatic = isStatic;
  // A plain pointer copy: the new function belongs to the same class as the source, and the class
  // itself is not cloned.
  copy->ownerClass = ownerClass;
  copy->body = CloneChild(body, substitution);
  CloneList(params, copy->params, substitution);
  copy->initialisers.reserve(initialisers.size());
  for (const InitialiserEntry& entry : initialisers) {
    // The reference stays valid because nothing else is appended while it is in use. The entry is
    // kept even when it has no arguments, since an initialiser may be called with none.
    InitialiserEntry& entryCopy = copy->initialisers.emplace_back();
    entryCopy.nameId = entry.nameId;
    CloneList(entry.arguments, entryCopy.arguments, substitution);
  }
  copy->returnType = returnType.Substitute(substitution);
  // A function copied with some of its own type parameters bound keeps the others.
  for (int16_t parameter : typeParameters) {
    // Copying f<T, U> with only T bound leaves [U], so the copy is still generic in U. With both
    // bound the list is empty.
    if (!substitution.Find(parameter)) copy->typeParameters.push_back(parameter);
  }
  return copy;
}

std::unique_ptr<INode> IFunctionDef::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<IFunctionDef>(range);
  copy->nameId = nameId;
  CloneList(params, copy->params, substitution);
  // Unlike FunctionDef, the signature is copied here, with its type parameters replaced.
  copy->signature = signature.Substitute(substitution);
  copy->returnType = returnType.Substitute(substitution);
  return copy;
}

std::unique_ptr<INode> FieldDef::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<FieldDef>(range);
  copy->isInstance = isInstance;
  copy->nameId = nameId;
  copy->isVirtual = isVirtual;
  copy->isOverride = isOverride;
  copy->isStatic = isStatic;
  copy->isAuto = isAuto;
  copy->isReadOnly = isReadOnly;
  // A missing getter or setter stays null, so the copy has the same accessors as the source.
  copy->getter = CloneChild(getter, substitution);
  copy->setter = CloneChild(setter, substitution);
  copy->initialValue = CloneChild(initialValue, substitution);
  copy->type = type.Substitute(substitution);
  return copy;
}

std::unique_ptr<INode> IFieldDef::Clone(const TTypeSubstitution& substitution) const {
  auto copy = std::make_unique<IFieldDef>(range);
  copy->nameId = nameId;
  // An interface field has no accessor bodies; this flag is what records that a setter is
  // required.
  copy->hasSetter = hasSetter;
  copy->type = type.Substitute(substitution);
  return copy;
}

std::unique_ptr<INode> VariableDef::Clone(const TTypeSubstitution& substitution) const {
  // The type may be null, and CloneType keeps it so; TypeOf of the copy then returns null as well.
  auto copy = std::make_unique<VariableDef>(nameId, CloneType(type, substitution), -1);
  copy->range = range;
  copy->isStatic = isStatic;
  copy->isOutlet = isOutlet;
  copy->mode = mode;
  copy->initialiser = CloneChild(initialiser, substitution);
  return copy;
}
