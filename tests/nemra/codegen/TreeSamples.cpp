// The tree-format tests' sample of stored script code, built node by node.

#include "TreeSamples.h"

#include "TreeBytes.h"
#include "nemra/support/TestEngineApi.h"

namespace {

// Gives each node the next token range, so every frame differs.
class TRanges {
 public:
  // Overwrites the range of a finished node, so it also serves nodes that come from a factory or
  // from a constructor with arguments of its own. Ranges are one token wide and never overlap: the
  // first node gets 3 to 4, the second 5 to 6.
  template <class T>
  std::unique_ptr<T> At(std::unique_ptr<T> node) {
    node->range = TokenRange{m_next, m_next + 1};
    m_next += 2;
    return node;
  }
  // Arguments are evaluated before the call, so a child made inside its parent's argument list
  // takes a lower range than the parent.
  template <class T, class... A>
  std::unique_ptr<T> Make(A&&... args) {
    return At(std::make_unique<T>(std::forward<A>(args)...));
  }

 private:
  int32_t m_next = 3;
};

// Statements passed in already have their ranges, so a block filled this way is numbered after its
// contents.
std::unique_ptr<BlockNode> Block(TRanges& r, std::vector<std::unique_ptr<INode>> statements = {}) {
  auto block = r.Make<BlockNode>();
  block->statements = std::move(statements);
  return block;
}

// Takes the nodes as separate arguments because an initializer list holds const elements, and a
// unique_ptr cannot be moved out of it. The list keeps the order of the arguments, but C++ does
// not fix the order in which they are evaluated: of two nodes made in one call, either may get the
// lower range. Tests can rely on ranges being distinct, not on their exact numbers.
template <class... N>
std::vector<std::unique_ptr<INode>> List(std::unique_ptr<N>... nodes) {
  std::vector<std::unique_ptr<INode>> list;
  (list.push_back(std::move(nodes)), ...);
  return list;
}

std::unique_ptr<VarNode> Var(TRanges& r, const char* name) {
  auto var = r.Make<VarNode>();
  var->nameId = Name(name);
  return var;
}

std::unique_ptr<bpParam> Param(TRanges& r, const char* name, const TypeDesc& type) {
  auto param = r.Make<bpParam>();
  param->nameId = Name(name);
  param->type = type;
  return param;
}

// The function is numbered before its body. The body starts as an empty block, so callers can
// append to body->statements at once; those that want another body, or none, replace or reset it.
std::unique_ptr<FunctionDef> Function(TRanges& r, const char* name, int32_t functionKind) {
  auto function = r.At(FunctionDef::FunctionDefBlank());
  function->nameId = Name(name);
  function->functionKind = functionKind;
  function->virtualMode = kVirtualNone;
  function->body = Block(r);
  return function;
}

// Statements and expressions of every kind, as a method body.
std::unique_ptr<BlockNode> EveryStatement(TRanges& r) {
  // Each statement is finished first and then moved into this list, which leaves its local pointer
  // null. The enclosing block is made last and so gets the highest range of the method body.
  std::vector<std::unique_ptr<INode>> body;

  auto definition = r.Make<VarDefNode>();
  definition->declaredType = std::make_unique<TypeDesc>(kNemraKindLong);
  definition->nameId = Name("v");
  // The low 32 bits of 1 << 40 are all zero, so a value cut to 32 bits on its way through the
  // stream would come back as 0.
  definition->initialiser = r.Make<Int64Node>(int64_t{1} << 40);
  definition->mode = kVariableUnowned;
  body.push_back(std::move(definition));

  auto assign = r.Make<AssignNode>();
  assign->target = Var(r, "v");
  assign->value = r.Make<CharNode>('A');
  body.push_back(std::move(assign));

  auto branch = r.Make<BranchNode>();
  branch->condition = r.Make<BoolNode>(true);
  auto breakNode = r.Make<BreakNode>();
  breakNode->isYield = 1;
  branch->thenBlock = Block(r, List(std::move(breakNode)));
  branch->elseBlock = Block(r, List(r.Make<ContinueNode>()));
  body.push_back(std::move(branch));

  auto loop = r.Make<WhileNode>();
  loop->condition = r.Make<NullNode>();
  loop->body = Block(r);
  loop->isDoWhile = 1;
  body.push_back(std::move(loop));

  auto forLoop = r.Make<ForNode>();
  // Unlike v above, the counter is given no declaredType and no mode, so the sample holds
  // definitions with and without them.
  auto counter = r.Make<VarDefNode>();
  counter->nameId = Name("i");
  counter->initialiser = r.Make<IntNode>(0);
  forLoop->init.push_back(std::move(counter));
  forLoop->condition = Var(r, "i");
  forLoop->step = r.Make<LocalNode>();
  forLoop->body = Block(r);
  body.push_back(std::move(forLoop));

  auto foreach = r.Make<ForeachNode>();
  foreach->nameId = Name("e");
  auto array = r.Make<ArrayConstructor>();
  // The middle element is null, so a list with a hole has to survive storing. It is spelled as an
  // empty unique_ptr because List deduces its node types from unique_ptr arguments and could not
  // take a bare nullptr.
  array->elements = List(r.Make<IntNode>(1), std::unique_ptr<INode>(), r.Make<FloatNode>(1.5f));
  foreach->collection = std::move(array);
  foreach->body = Block(r);
  body.push_back(std::move(foreach));

  auto choice = r.Make<SwitchNode>();
  choice->subject = Var(r, "v");
  // Two lists of values stand beside two bodies: 1 and 2 go with the first block, "s" with the
  // second. The default body is kept apart and counts in neither list.
  choice->caseValues.push_back(List(r.Make<IntNode>(1), r.Make<IntNode>(2)));
  choice->caseValues.push_back(List(r.Make<StringNode>("s")));
  choice->caseBodies = List(Block(r), Block(r));
  choice->defaultBody = Block(r);
  body.push_back(std::move(choice));

  // The access becomes the callee of the call further down, so all its fields have to be set
  // before it is moved there.
  auto access = r.Make<IndexNode>();
  access->object = Var(r, "this");
  access->member = r.Make<StringVarNode>(Name("Call"));
  access->isMemberAccess = 1;
  // The second type argument has an argument of its own, so types must be stored to more than one
  // level.
  access->templateArguments = {KindType(kNemraKindInt), ClassType("List", {KindType(kNemraKindString)})};
  access->refInSource = 1;
  access->wantsReference = 1;
  auto ternary = r.Make<TernaryNode>();
  ternary->condition = r.Make<BoolNode>(false);
  ternary->thenValue = r.Make<IntNode>(-7);
  ternary->elseValue = r.Make<DoubleNode>(-0.25);
  auto opt = r.Make<OptNode>();
  opt->value = Var(r, "a");
  opt->fallback = r.Make<NullNode>();
  auto range = r.Make<RangeNode>();
  range->rangeOperator = kRangeExclusiveUp;
  range->lower = r.Make<IntNode>(0);
  range->upper = r.Make<IntNode>(9);
  auto call = r.Make<FunctionCallNode>();
  call->callee = std::move(access);
  call->arguments = List(std::move(ternary), std::move(opt), std::move(range));
  call->hasStatePlaceholder = 1;
  // At runs after the constructor, so the node's range is the next one from r, whatever the
  // constructor made of TokenRangeNone().
  body.push_back(r.At(std::make_unique<ReturnNode>(std::move(call), false, TokenRangeNone())));

  auto is = r.Make<IsNode>();
  is->nameId = Name("x");
  is->declaredType = std::make_unique<TypeDesc>(ClassType("Sample"));
  is->initialiser = Var(r, "v");
  body.push_back(std::move(is));
  auto as = r.Make<AsNode>();
  as->declaredType = std::make_unique<TypeDesc>(StructType("vec2"));
  as->initialiser = Var(r, "v");
  body.push_back(std::move(as));

  auto byDefault = r.Make<DefaultNode>();
  byDefault->type = KindType(kNemraKindInt);
  body.push_back(std::move(byDefault));

  auto creation = r.Make<NewNode>();
  creation->type = ClassType("Sample");
  creation->arguments = List(r.Make<IntNode>(1));
  creation->initialisers.push_back(NewInitialiser{Name("count"), r.Make<IntNode>(5)});
  body.push_back(std::move(creation));

  auto anonymous = r.Make<NewClassNode>();
  auto anonymousClass = r.At(ClassDef::ClassDefBlank());
  anonymousClass->isBuiltin = 0;
  anonymousClass->nameId = Name("Anon");
  anonymousClass->functions.push_back(Function(r, "Run", kFunctionPlain));
  // classDef is a raw pointer. After release() anonymousClass is null and no longer frees the
  // class, so everything the class needs has to be set above this line.
  anonymous->classDef = anonymousClass.release();
  anonymous->arguments = List(r.Make<IntNode>(2));
  body.push_back(std::move(anonymous));

  auto map = r.Make<MapConstructor>();
  map->keys = List(r.Make<StringNode>("k"));
  map->values = List(r.Make<IntNode>(1));
  body.push_back(std::move(map));

  auto literal = r.Make<FunctionNode>();
  // Returns c, the variable captured below; nothing but the name links the two nodes here.
  literal->body = Block(r, List(r.At(std::make_unique<ReturnNode>(Var(r, "c"), false, TokenRangeNone()))));
  literal->params.push_back(Param(r, "p", KindType(kNemraKindFloat)));
  auto capture = r.Make<bpCapture>();
  capture->nameId = Name("c");
  capture->hasModifier = 1;
  capture->mode = kVariableWeak;
  literal->captures.push_back(std::move(capture));
  literal->returnType = KindType(kNemraKindInt);
  body.push_back(std::move(literal));

  auto text = r.Make<StringNode>("a");
  text->isWide = 1;
  text->parts = List(Var(r, "n"), r.Make<StringNode>("b"));
  // One format for each entry of parts, "x2" going with the variable n.
  text->formats = {"x2", ""};
  body.push_back(std::move(text));

  auto floatUse = r.Make<IntNode>(3);
  floatUse->asFloat = 1;
  body.push_back(std::move(floatUse));

  return Block(r, std::move(body));
}

std::unique_ptr<ClassDef> SampleClass(TRanges& r) {
  auto cls = r.At(ClassDef::ClassDefBlank());
  cls->isBuiltin = 0;
  cls->nameId = Name("Sample");
  cls->isSealed = 1;
  cls->isStruct = 0;

  auto method = r.Make<IFunctionDef>();
  method->nameId = Name("IFn");
  method->params.push_back(Param(r, "x", KindType(kNemraKindInt)));
  method->returnType = KindType(kNemraKindBool);
  cls->interfaceFunctions.push_back(std::move(method));

  auto property = r.Make<FieldDef>();
  property->type = KindType(kNemraKindInt);
  property->nameId = Name("Prop");
  property->isVirtual = 1;
  property->isReadOnly = 1;
  // Prop is given only a getter and Auto below only a setter, so each accessor occurs once set and
  // once left out.
  property->getter = Function(r, "get_Prop", kFunctionPlain);
  property->getter->body->statements.push_back(r.At(std::make_unique<ReturnNode>(r.Make<IntNode>(1), false, TokenRangeNone())));
  cls->properties.push_back(std::move(property));
  auto automatic = r.Make<FieldDef>();
  automatic->type = KindType(kNemraKindFloat);
  automatic->nameId = Name("Auto");
  automatic->isOverride = 1;
  automatic->isStatic = 1;
  automatic->isAuto = 1;
  automatic->setter = Function(r, "set_Auto", kFunctionPlain);
  cls->properties.push_back(std::move(automatic));

  auto count = r.Make<VariableDef>();
  count->type = std::make_unique<TypeDesc>(kNemraKindInt);
  count->nameId = Name("count");
  count->initialiser = r.Make<IntNode>(3);
  count->isStatic = 1;
  count->mode = kVariableWeak;
  count->isOutlet = 1;
  cls->variables.push_back(std::move(count));
  auto inferred = r.Make<VariableDef>();
  // A default TypeDesc and not a null pointer, so this variable still has a type object to store.
  inferred->type = std::make_unique<TypeDesc>();
  inferred->nameId = Name("inferred");
  inferred->initialiser = r.Make<DoubleNode>(2.5);
  cls->variables.push_back(std::move(inferred));

  auto run = Function(r, "Run", kFunctionPlain);
  // Abstract, yet given a full body below: nothing here checks that the fields make sense together
  // as script.
  run->virtualMode = kVirtualAbstract;
  run->isStatic = 0;
  run->params.push_back(Param(r, "this", ClassType("Sample")));
  run->params.push_back(Param(r, "n", RefOf(KindType(kNemraKindInt))));
  run->typeParameters = {Name("T")};
  run->returnType = RefOf(KindType(kNemraKindInt));
  // Frees the empty block that Function made. The range of that block stays spent, so the ranges
  // in the sample have gaps.
  run->body = EveryStatement(r);
  cls->functions.push_back(std::move(run));
  auto helper = Function(r, "Helper", kFunctionPlain);
  helper->isStatic = 1;
  helper->virtualMode = kVirtualOverride;
  helper->body.reset();  // declared without body
  cls->functions.push_back(std::move(helper));

  auto constructor = Function(r, ".ctor", kFunctionConstructor);
  // An entry is a plain value and not a node: only its arguments take ranges.
  InitialiserEntry initialiser;
  initialiser.nameId = Name("count");
  initialiser.arguments = List(r.Make<IntNode>(1), Var(r, "n"));
  constructor->initialisers.push_back(std::move(initialiser));
  // The constructor is wrapped in an overload node, while the three special functions below hang
  // on the class directly.
  cls->constructors = r.At(std::make_unique<OverloadNode>(std::move(constructor)));
  cls->destructor = Function(r, ".dtor", kFunctionDestructor);
  cls->staticConstructor = Function(r, ".sctor", kFunctionStaticConstructor);
  cls->staticDestructor = Function(r, ".sdtor", kFunctionStaticDestructor);
  cls->bases = {ClassType("Base"), ClassType("Pair", {KindType(kNemraKindInt), KindType(kNemraKindString)})};

  auto interfaceProperty = r.Make<IFieldDef>();
  interfaceProperty->nameId = Name("IProp");
  interfaceProperty->type = KindType(kNemraKindString);
  interfaceProperty->hasSetter = 1;
  cls->interfaceProperties.push_back(std::move(interfaceProperty));
  cls->typeParameters = {Name("U"), Name("W")};
  return cls;
}

}  // namespace

// The pointers are borrowed, in the order of nodes, and valid only while the sample keeps those
// nodes.
std::vector<const INode*> TTreeSample::Raw() const {
  std::vector<const INode*> raw;
  for (const auto& node : nodes) raw.push_back(node.get());
  return raw;
}

// One TRanges serves all the top-level nodes, so its numbers do not start over between them. The
// class is made first and gets 3 to 4.
TTreeSample MakeTreeSample() {
  TRanges r;
  TTreeSample sample;
  sample.nodes.push_back(SampleClass(r));

  auto colors = r.Make<EnumDef>();
  colors->nameId = Name("Color");
  colors->AddValue("Red", 0);
  colors->AddValue("Blue", -5);
  sample.nodes.push_back(std::move(colors));

  auto extension = std::make_unique<ExtensionDef>();
  // Set by hand, since the extension does not go through At. It is ten tokens wide and far from
  // the rest: r would have to number about 2,500 nodes to reach 5000.
  extension->sourceRange = TokenRange{5000, 5010};
  extension->extendedType = "List<T>";
  extension->typeParameters = {"T"};
  extension->functions = List(Function(r, "Twice", kFunctionPlain));
  sample.nodes.push_back(std::move(extension));

  auto main = Function(r, "Main", kFunctionPlain);
  main->body->statements.push_back(r.Make<ReturnNode>());
  sample.nodes.push_back(std::move(main));

  sample.nodes.push_back(Block(r, List(r.Make<ContinueNode>())));
  return sample;
}

// The ends are summed from the size of each node written alone: after a header of 5 bytes, nodes
// of 100 and 40 bytes would end at 105 and 145. This holds only while Serialized gives a node the
// same bytes that WriteAll puts into the stream. The last end is then the length of the whole
// stream, which the truncation test counts on.
TTreeSampleStream MakeTreeSampleStream() {
  const TTreeSample sample = MakeTreeSample();
  TTreeSampleStream stream;
  stream.bytes = WriteAll(sample.Raw());
  size_t end = kTreeStreamHeaderSize;
  for (const auto& node : sample.nodes) {
    end += Serialized(*node).size();
    stream.nodeEnds.push_back(end);
  }
  return stream;
}

// As script, F takes n, sets x to a range from n to 3, tests whether x is a Foo named f and, if
// so, returns f.Bar(1, "s"). Definitions and uses are tied by name only. The ranges start at 3
// again in each call, so they do not depend on samples built earlier.
std::string MakeSmallTreeStream() {
  TRanges r;
  auto function = Function(r, "F", kFunctionPlain);
  function->params.push_back(Param(r, "n", KindType(kNemraKindInt)));
  auto definition = r.Make<VarDefNode>();
  definition->nameId = Name("x");
  auto range = r.Make<RangeNode>();
  range->lower = Var(r, "n");
  range->upper = r.Make<IntNode>(3);
  definition->initialiser = std::move(range);
  auto test = r.Make<IsNode>();
  test->nameId = Name("f");
  test->declaredType = std::make_unique<TypeDesc>(ClassType("Foo"));
  test->initialiser = Var(r, "x");
  auto access = r.Make<IndexNode>();
  access->object = Var(r, "f");
  access->member = r.Make<StringVarNode>(Name("Bar"));
  access->isMemberAccess = 1;
  auto call = r.Make<FunctionCallNode>();
  call->callee = std::move(access);
  call->arguments = List(r.Make<IntNode>(1), r.Make<StringNode>("s"));
  auto branch = r.Make<BranchNode>();
  branch->condition = std::move(test);
  branch->thenBlock = Block(r, List(r.At(std::make_unique<ReturnNode>(std::move(call), false, TokenRangeNone()))));
  function->body->statements = List(std::move(definition), std::move(branch));
  // WriteAll gets a borrowed pointer; the tree is freed on return and only the bytes leave.
  return WriteAll({function.get()});
}
