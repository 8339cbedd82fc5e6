// Copying trees with type substitution and walking them in pre-order.

#include <gtest/gtest.h>

#include "nemra/ast/Nodes.h"
#include "nemra/support/TestEngineApi.h"

namespace {

// Copies small hand-made trees through CloneOf and lists walks through WalkOrder, to pin down
// which fields a copy keeps, which it resets and in what order nodes are visited. A copy replaces
// type parameters by pairing names with arguments, index by index; with both lists empty it is a
// plain copy. Clone can return null, so the tests check the result where a node may refuse to be
// copied. Walks are compared as numbers of node kinds, each with its parent's kind, which shows
// nesting as well as order.
std::unique_ptr<INode> CloneOf(const INode& node, const std::vector<int16_t>& names = {},
                               const std::vector<TypeDesc>& arguments = {}) {
  return node.Clone(TTypeSubstitution{names, arguments});
}

// The cast is unchecked, so T has to match the node's real class. The pointer is only borrowed:
// used on a temporary copy, it is good until the end of that statement.
template <class T>
T* As(const std::unique_ptr<INode>& node) {
  return static_cast<T*>(node.get());
}

// The kinds a walk visits, with the kind of each node's parent (-1 for none).
std::vector<std::pair<int, int>> WalkOrder(INode& root, INode* rootParent = nullptr) {
  std::vector<std::pair<int, int>> order;
  root.Walk(rootParent, [&](INode* parent, INode* node) {
    order.push_back({static_cast<int>(node->kind), parent ? static_cast<int>(parent->kind) : -1});
  });
  return order;
}

std::unique_ptr<VarNode> Var(std::string_view name, TokenRange range = TokenRange{1, 1}) {
  return std::make_unique<VarNode>(Name(name), range, false);
}

}  // namespace

// When T stands where a value is expected, the copy is still a VarNode, but its name becomes the
// printed form of the argument, interned as one name. T bound to List with an int argument gives
// the single name "List<int>". The range stays that of the source token.
TEST(Clone, ATypeParameterUsedAsAValueNamesTheType) {
  const std::vector<int16_t> names = {Name("T")};
  const TypeDesc list = ClassType("List", {TypeDesc(kNemraKindInt)});
  const struct {
    TypeDesc argument;
    const char* name;
  } cases[] = {{TypeDesc(kNemraKindInt), "int"}, {list, "List<int>"}, {RefOf(TypeDesc(kNemraKindInt)), "ref int"}};
  for (const auto& c : cases) {
    VarNode node(Name("T"), TokenRange{3, 3}, false);
    auto copy = CloneOf(node, names, {c.argument});
    EXPECT_STREQ(GetInternedName(As<VarNode>(copy)->nameId), c.name);
    EXPECT_EQ(copy->range, (TokenRange{3, 3}));
  }
  VarNode other(Name("x"), TokenRange{4, 4}, false);
  // Only refInSource is set on the source, yet the copy comes out with wantsReference set too: the
  // written ref is kept and the wish for a reference follows from it.
  other.refInSource = 1;
  other.type = TypeDesc(kNemraKindInt);  // analysis fields are not copied
  auto copy = CloneOf(other, names, {TypeDesc(kNemraKindInt)});
  EXPECT_EQ(As<VarNode>(copy)->nameId, Name("x"));
  EXPECT_EQ(As<VarNode>(copy)->refInSource, 1);
  EXPECT_EQ(As<VarNode>(copy)->wantsReference, 1);
  EXPECT_EQ(As<VarNode>(copy)->type.kind, kNemraKindVoid);
}

// Only T is bound, to float. It disappears from typeParameters and is replaced in the return type
// and in the first parameter, while U stays in the list and in "ref U". A copy can therefore still
// be generic.
TEST(Clone, AGenericFunctionKeepsItsUnboundTypeParameters) {
  FunctionDef function(TokenRange{1, 20});
  function.nameId = Name("Pair");
  function.typeParameters = {Name("T"), Name("U")};
  function.returnType = ClassType("T");
  function.body = std::make_unique<BlockNode>();
  function.params.push_back(std::make_unique<bpParam>(Name("a"), ClassType("T"), TokenRange{2, 2}));
  function.params.push_back(std::make_unique<bpParam>(Name("b"), RefOf(ClassType("U")), TokenRange{3, 3}));
  function.signature = TypeDesc(kNemraKindFuncPtr);
  // A slot found for the original says nothing about the copy, so 4 becomes -1 and the copy has to
  // be given its own.
  function.vtableSlot = 4;
  auto copy = CloneOf(function, {Name("T")}, {TypeDesc(kNemraKindFloat)});
  auto* f = As<FunctionDef>(copy);
  EXPECT_EQ(f->typeParameters, std::vector<int16_t>{Name("U")});
  EXPECT_EQ(f->returnType.kind, kNemraKindFloat);
  EXPECT_EQ(f->params[0]->type.kind, kNemraKindFloat);
  EXPECT_EQ(f->params[1]->type.ToString(), "ref U");
  EXPECT_EQ(f->signature.kind, kNemraKindVoid);  // rebuilt by the declaration
  EXPECT_EQ(f->vtableSlot, -1);
  EXPECT_TRUE(f->body);
}

TEST(Clone, ASubstitutedReferenceKeepsItsRef) {
  // The ref belongs to the pattern and not to the argument: "ref T" with T bound to Door yields
  // "ref Door".
  const TypeDesc substituted = RefOf(ClassType("T")).Substitute(TTypeSubstitution{
      std::vector<int16_t>{Name("T")}, std::vector<TypeDesc>{ClassType("Door")}});
  EXPECT_EQ(substituted.ToString(), "ref Door");
  TypeDesc bound = ClassType("Map", {ClassType("T"), TypeDesc(kNemraKindInt)});
  // A made-up address that only has to be non-null. It is not read through, and the copy must come
  // out with null so that its class is looked up afresh. Type arguments are replaced one by one:
  // Map<T,int> becomes Map<string,int>.
  bound.classDef = reinterpret_cast<ClassDef*>(&bound);  // pointers are not copied
  const std::vector<int16_t> names{Name("T")};
  const std::vector<TypeDesc> arguments{TypeDesc(kNemraKindString)};
  const TypeDesc copy = bound.Substitute(TTypeSubstitution{names, arguments});
  EXPECT_EQ(copy.ToString(), "Map<string,int>");
  EXPECT_EQ(copy.classDef, nullptr);
}

// Clone answers null for these four kinds, so code that copies a child of unknown kind must be
// ready to get nothing back.
TEST(Clone, DefinitionsAndLocalsAreNotCopied) {
  EXPECT_FALSE(CloneOf(ClassDef(TokenRange{1, 2})));
  EXPECT_FALSE(CloneOf(EnumDef()));
  EXPECT_FALSE(CloneOf(ExtensionDef()));
  EXPECT_FALSE(CloneOf(LocalNode()));
  // A class declared at an expression cannot be copied either.
  NewClassNode creation(TokenRange{1, 5});
  // No delete is needed: as long as the creation's type is unset, the node frees its class itself.
  // That is also why the copy must hold null here, for two nodes with the same pointer would both
  // free it. The arguments are copied as usual.
  creation.classDef = new ClassDef(TokenRange{2, 5});
  creation.arguments.push_back(std::make_unique<IntNode>(1));
  auto copy = CloneOf(creation);
  EXPECT_EQ(As<NewClassNode>(copy)->classDef, nullptr);
  EXPECT_EQ(As<NewClassNode>(copy)->arguments.size(), 1u);
}

// A missing loop body is replaced by an empty block without source tokens, so later steps can use
// body without a null check. This holds for both loop classes, and the parts that do exist, such
// as the condition, are kept.
TEST(Clone, LoopsWithoutBodyGetAnEmptyOne) {
  std::vector<std::unique_ptr<INode>> init;
  ForNode loop(init, std::make_unique<BoolNode>(true), nullptr, nullptr, TokenRange{1, 9});
  auto copy = CloneOf(loop);
  ASSERT_TRUE(As<ForNode>(copy)->body);
  EXPECT_EQ(As<ForNode>(copy)->body->range, TokenRangeNone());
  EXPECT_TRUE(As<ForNode>(copy)->condition);

  ForeachNode each(TokenRange{1, 9});
  each.nameId = Name("item");
  each.collection = Var("items");
  auto eachCopy = CloneOf(each);
  ASSERT_TRUE(As<ForeachNode>(eachCopy)->body);
  EXPECT_EQ(As<ForeachNode>(eachCopy)->nameId, Name("item"));
}

// caseValues[i] belongs to caseBodies[i]. A null value inside one case can be dropped, taking case
// 0 from three entries to two, but a null body must be replaced by an empty block: leaving it out
// would shift the bodies after it to the wrong cases.
TEST(Clone, SwitchCasesStayParallel) {
  SwitchNode node;
  node.subject = Var("x");
  node.caseValues.resize(2);
  node.caseValues[0].push_back(std::make_unique<IntNode>(1));
  node.caseValues[0].push_back(nullptr);
  node.caseValues[0].push_back(std::make_unique<IntNode>(2));
  node.caseValues[1].push_back(std::make_unique<IntNode>(3));
  node.caseBodies.push_back(std::make_unique<BlockNode>());
  node.caseBodies.push_back(nullptr);  // a stored tree without the body
  auto copy = CloneOf(node);
  auto* s = As<SwitchNode>(copy);
  ASSERT_EQ(s->caseValues.size(), 2u);
  EXPECT_EQ(s->caseValues[0].size(), 2u);  // the missing value is left out
  ASSERT_EQ(s->caseBodies.size(), 2u);
  EXPECT_TRUE(s->caseBodies[1]);
  EXPECT_EQ(s->workRegister, -1);
}

// The flags set on each source node fall into two groups. Those that reflect what was written,
// such as isWide or isOutlet, must arrive in the copy; those that hold results of later work, such
// as partsWrapped or staticOffset, must be back at their starting values.
TEST(Clone, SourcePropertiesSurviveTheCopy) {
  WhileNode loop(std::make_unique<BoolNode>(true), std::make_unique<BlockNode>(), TokenRange{1, 4}, true);
  EXPECT_EQ(As<WhileNode>(CloneOf(loop))->isDoWhile, 1);

  StringNode text("a{0}b", TokenRange{2, 2});
  text.isWide = 1;
  text.parts.push_back(Var("x"));
  text.parts.push_back(nullptr);
  text.parts.push_back(Var("y"));
  // formats runs parallel to parts. The middle part is null, so the copy drops it together with
  // the format at the same index, leaving "x2" for x and "d" for y. Dropping the part alone would
  // give y the format "lost".
  text.formats = {"x2", "lost", "d"};
  text.partsWrapped = 1;
  auto textCopy = CloneOf(text);
  auto* t = As<StringNode>(textCopy);
  EXPECT_EQ(t->isWide, 1);
  EXPECT_EQ(t->text, "a{0}b");
  EXPECT_EQ(t->parts.size(), 2u);
  EXPECT_EQ(t->formats, (std::vector<std::string>{"x2", "d"}));
  EXPECT_EQ(t->partsWrapped, 0);

  IndexNode access(Var("list"), std::make_unique<StringVarNode>(Name("Get"), TokenRange{3, 3}), TokenRange{1, 3}, true);
  // Template arguments written on a member access are substituted as well: Get with T becomes Get
  // with int.
  access.templateArguments = {ClassType("T")};
  access.isOptionalChain = 1;
  access.refInSource = 1;
  // Set so that the check below shows it being cleared, while the optional chain, member access
  // and ref marks beside it are kept.
  access.allowsWriteBack = 1;
  auto accessCopy = CloneOf(access, {Name("T")}, {TypeDesc(kNemraKindInt)});
  auto* a = As<IndexNode>(accessCopy);
  ASSERT_EQ(a->templateArguments.size(), 1u);
  EXPECT_EQ(a->templateArguments[0].kind, kNemraKindInt);
  EXPECT_EQ(a->isOptionalChain, 1);
  EXPECT_EQ(a->isMemberAccess, 1);
  EXPECT_EQ(a->refInSource, 1);
  EXPECT_EQ(a->wantsReference, 1);
  EXPECT_EQ(a->allowsWriteBack, 0);

  // The offset 24 and the backing mark belong to the original alone and come back as -1 and 0.
  // Name T in the type is replaced by Door.
  VariableDef variable(Name("target"), std::make_unique<TypeDesc>(ClassType("T")), 24);
  variable.isOutlet = 1;
  variable.mode = kVariableWeak;
  variable.isBacking = 1;
  auto variableCopy = CloneOf(variable, {Name("T")}, {ClassType("Door")});
  auto* v = As<VariableDef>(variableCopy);
  EXPECT_EQ(v->isOutlet, 1);
  EXPECT_EQ(v->mode, kVariableWeak);
  EXPECT_EQ(v->staticOffset, -1);
  EXPECT_EQ(v->isBacking, 0);
  EXPECT_EQ(v->type->ToString(), "Door");

  IsNode test(TokenRange{5, 7});
  test.initialiser = Var("x");
  auto testCopy = CloneOf(test);
  ASSERT_TRUE(As<IsNode>(testCopy)->declaredType);  // a test always carries its type
  EXPECT_EQ(As<IsNode>(testCopy)->declaredType->kind, kNemraKindVoid);
}

TEST(Clone, ACopyOutlivesItsOriginal) {
  auto block = std::make_unique<BlockNode>();
  std::vector<std::unique_ptr<INode>> arguments;
  arguments.push_back(std::make_unique<IntNode>(7));
  arguments.push_back(nullptr);
  block->statements.push_back(std::make_unique<FunctionCallNode>(Var("Print"), arguments, TokenRange{1, 4}));
  block->statements.push_back(nullptr);
  auto copy = CloneOf(*block);
  // The original goes before anything in the copy is read, so a child shared between the two trees
  // would be read after it was freed.
  block.reset();
  auto* b = As<BlockNode>(copy);
  ASSERT_EQ(b->statements.size(), 1u);  // the missing statement is left out
  auto* call = static_cast<FunctionCallNode*>(b->statements[0].get());
  ASSERT_EQ(call->arguments.size(), 1u);  // so is the missing argument
  EXPECT_EQ(static_cast<IntNode*>(call->arguments[0].get())->value, 7);
}

TEST(Clone, MissingRequiredChildrenAreLeftOut) {
  // Stored trees are outside input: none of these may crash.
  IndexNode access;  // no object, no member
  EXPECT_TRUE(CloneOf(access));
  FunctionCallNode call;  // no callee
  EXPECT_TRUE(CloneOf(call));
  FunctionDef function(TokenRangeNone());  // no body
  EXPECT_FALSE(As<FunctionDef>(CloneOf(function))->body);
  OptNode opt;
  EXPECT_TRUE(CloneOf(opt));
  // Keys and values are paired by index. The first key has no value, so the whole pair is left
  // out, and the copy holds only the pair 2 and 3. Dropping just the null value would pair key 1
  // with 3.
  MapConstructor table;
  table.keys.push_back(std::make_unique<IntNode>(1));
  table.values.push_back(nullptr);
  table.keys.push_back(std::make_unique<IntNode>(2));
  table.values.push_back(std::make_unique<IntNode>(3));
  auto copy = CloneOf(table);
  EXPECT_EQ(As<MapConstructor>(copy)->keys.size(), 1u);
  EXPECT_EQ(As<MapConstructor>(copy)->values.size(), 1u);
  OverloadNode set;
  set.functions.push_back(nullptr);
  EXPECT_TRUE(As<OverloadNode>(CloneOf(set))->functions.empty());
}

TEST(Walk, VisitsEveryNodeBeforeItsChildrenWithItsParent) {
  BranchNode branch(Var("ready"), std::make_unique<BlockNode>(), nullptr, TokenRange{1, 9});
  branch.thenBlock->statements.push_back(
      std::make_unique<AssignNode>(Var("x"), std::make_unique<IntNode>(1), TokenRange{3, 5}));
  const auto order = WalkOrder(branch);
  // Each pair is a node's kind and its parent's: the branch (26) without a parent, its condition
  // (15), its block (22), then the assignment (31) inside that block. The null else part adds no
  // entry.
  const std::vector<std::pair<int, int>> expected = {
      {26, -1}, {15, 26}, {22, 26}, {31, 22}, {11, 31}, {15, 31},  // assign: value, then target
  };
  EXPECT_EQ(order, expected);
  // The root's parent is what the caller gives.
  BlockNode holder;
  EXPECT_EQ(WalkOrder(branch, &holder)[0], (std::pair<int, int>{26, 22}));
}

// Without a callee the call node itself is not reported, and its argument is not reached either.
// The visitor is not called at all.
TEST(Walk, ACallWithoutCalleeVisitsNothing) {
  FunctionCallNode call;
  call.arguments.push_back(std::make_unique<IntNode>(1));
  EXPECT_TRUE(WalkOrder(call).empty());
}

TEST(Walk, AMemberNameTheAnalysisMadeIsNotVisited) {
  const TokenRange at{4, 6};
  // The member name carries the range of the whole access, {4, 6}, and the walk reports only the
  // access and its object. In the second access the name has its own token, 6, and is reported as
  // the third node.
  IndexNode made(Var("this"), std::make_unique<StringVarNode>(Name("x"), at), at, true);
  EXPECT_EQ(WalkOrder(made).size(), 2u);
  IndexNode written(Var("a", TokenRange{4, 4}), std::make_unique<StringVarNode>(Name("x"), TokenRange{6, 6}), at,
                    true);
  EXPECT_EQ(WalkOrder(written).size(), 3u);
}

// The order is fixed by the kind of member and not by when it was added: the property was added
// after the function and the variable but comes first. The set of constructors (3) is reported
// before the constructor in it. A static destructor that was walked would make an eighth entry.
TEST(Walk, ClassMembersInTheirOrder) {
  ClassDef cls(TokenRange{1, 40});
  cls.functions.push_back(std::make_unique<FunctionDef>(TokenRange{30, 35}));
  cls.variables.push_back(std::make_unique<VariableDef>(Name("v"), nullptr, -1));
  cls.properties.push_back(std::make_unique<FieldDef>(TokenRange{10, 12}));
  cls.destructor = std::make_unique<FunctionDef>(TokenRange{36, 38});
  cls.staticDestructor = std::make_unique<FunctionDef>(TokenRangeNone());  // not walked
  cls.constructors = std::make_unique<OverloadNode>(std::make_unique<FunctionDef>(TokenRange{20, 25}));
  std::vector<int> kinds;
  for (const auto& [kind, parent] : WalkOrder(cls)) kinds.push_back(kind);
  EXPECT_EQ(kinds, (std::vector<int>{8, 6, 5, 4, 3, 4, 4}));
}

// The break (23) stands only in preLoweringBody and the return only in body, so the last entry
// tells which block was taken. The two are not both walked. Parameters come before the body here.
TEST(Walk, AFunctionPrefersItsBodyBeforeLowering) {
  FunctionDef function(TokenRange{1, 9});
  function.params.push_back(std::make_unique<bpParam>(Name("a"), TypeDesc(kNemraKindInt), TokenRange{2, 2}));
  function.body = std::make_unique<BlockNode>();
  function.body->statements.push_back(std::make_unique<ReturnNode>(nullptr, false, TokenRange{4, 4}));
  auto kept = std::make_unique<BlockNode>();
  kept->statements.push_back(std::make_unique<BreakNode>(TokenRange{4, 4}));
  function.preLoweringBody = std::move(kept);
  std::vector<int> kinds;
  for (const auto& [kind, parent] : WalkOrder(function)) kinds.push_back(kind);
  EXPECT_EQ(kinds, (std::vector<int>{4, 2, 22, 23}));
}

TEST(Walk, AClosureIsWalkedThroughItsGeneratedClass) {
  // The closure form: the generated class's last function returns a call of
  // the plain inner literal, which holds the body.
  ClassDef closureClass(TokenRangeNone());
  auto inner = std::make_unique<FunctionNode>(TokenRange{5, 9});
  FunctionNode* innerLiteral = inner.get();
  inner->isPlain = 1;
  auto body = std::make_unique<BlockNode>();
  body->statements.push_back(std::make_unique<ContinueNode>(TokenRange{6, 6}));
  inner->body = std::move(body);
  std::vector<std::unique_ptr<INode>> none;
  auto call = std::make_unique<FunctionCallNode>(std::move(inner), none, TokenRangeNone());
  auto invoke = std::make_unique<FunctionDef>(TokenRangeNone());
  invoke->body = std::make_unique<BlockNode>();
  invoke->body->statements.push_back(std::make_unique<ReturnNode>(std::move(call), false, TokenRangeNone()));
  // An empty function placed first, so that the test depends on the walk taking the last function
  // of the class and not the first.
  closureClass.functions.push_back(std::make_unique<FunctionDef>(TokenRangeNone()));
  closureClass.functions.push_back(std::move(invoke));

  FunctionNode literal(TokenRange{5, 9});
  // The literal only points at the class, which is a local declared earlier and so outlives it.
  literal.closureClass = &closureClass;
  literal.params.push_back(std::make_unique<bpParam>(Name("a"), TypeDesc(), TokenRange{5, 5}));
  literal.captures.push_back(std::make_unique<bpCapture>(Name("b"), false, kVariablePlain, TokenRange{5, 5}));
  // The inner body appears as a direct child of the outer literal: the generated return, call and
  // inner literal are passed over, and the block's parent is 17. Unlike in a function definition,
  // parameters (2) and captures (1) follow the body.
  const std::vector<std::pair<int, int>> expected = {{17, -1}, {22, 17}, {24, 22}, {2, 17}, {1, 17}};
  EXPECT_EQ(WalkOrder(literal), expected);

  // Any other first statement is walked as it stands.
  innerLiteral->isPlain = 0;
  std::vector<int> kinds;
  for (const auto& [kind, parent] : WalkOrder(literal)) kinds.push_back(kind);
  EXPECT_EQ(kinds, (std::vector<int>{17, 21, 16, 17, 22, 24, 2, 1}));
}

// Missing children are skipped without a call to the visitor, so it can rely on a non-null node.
// The block counts 2: itself and the NullNode, which is a real node, unlike the null pointer
// before it.
TEST(Walk, PassesOverMissingChildren) {
  NewClassNode copy;  // a copied creation has no class
  EXPECT_EQ(WalkOrder(copy).size(), 1u);
  IsNode test;
  EXPECT_EQ(WalkOrder(test).size(), 1u);
  BlockNode block;
  block.statements.push_back(nullptr);
  block.statements.push_back(std::make_unique<NullNode>());
  EXPECT_EQ(WalkOrder(block).size(), 2u);
}
