// What nodes answer (types, returns, base objects), the construction check,
// the static is-test, and the analysis context's reporting and stacks.

#include <gtest/gtest.h>

#include "nemra/ast/CodegenHooks.h"
#include "nemra/support/TestEngineApi.h"

namespace {

std::unique_ptr<VarNode> Var(std::string_view name) {
  return std::make_unique<VarNode>(Name(name), TokenRange{1, 1}, false);
}

std::unique_ptr<BlockNode> Block(std::vector<std::unique_ptr<INode>> statements) {
  auto block = std::make_unique<BlockNode>();
  block->statements = std::move(statements);
  return block;
}

std::unique_ptr<INode> Return() { return std::make_unique<ReturnNode>(nullptr, false, TokenRange{1, 1}); }

template <class... T>
std::vector<std::unique_ptr<INode>> List(T&&... nodes) {
  std::vector<std::unique_ptr<INode>> list;
  (list.push_back(std::forward<T>(nodes)), ...);
  return list;
}

std::unique_ptr<BranchNode> If(std::unique_ptr<BlockNode> thenBlock, std::unique_ptr<INode> elseBlock) {
  return std::make_unique<BranchNode>(Var("c"), std::move(thenBlock), std::move(elseBlock), TokenRange{1, 1});
}

}  // namespace

TEST(Queries, LiteralsAndStatementsReportTheirTypes) {
  const TSharedTypes& shared = SharedTypes();
  IntNode integer(1);
  IntNode asFloat(1);
  asFloat.asFloat = 1;
  StringNode wide("x");
  wide.isWide = 1;
  const struct {
    const INode* node;
    const TypeDesc* type;
  } cases[] = {
      {new BoolNode(true), &shared.boolType},     {&integer, &shared.intType},
      {&asFloat, &shared.floatType},              {new Int64Node(1), &shared.longType},
      {new CharNode('a'), &shared.charType},      {new FloatNode(1), &shared.floatType},
      {new DoubleNode(1), &shared.doubleType},    {new NullNode(), &shared.nullType},
      {new StringNode("x"), &shared.stringType},  {&wide, &shared.wstringType},
      {new StringVarNode(1), &shared.stringType}, {new IsNode(), &shared.boolType},
      {new BlockNode(), &shared.voidType},        {new AssignNode(), &shared.voidType},
      {new ReturnNode(), &shared.voidType},       {new ClassDef(TokenRangeNone()), &shared.voidType},
      {new FunctionCallNode(), &shared.voidType}, {new TernaryNode(), &shared.voidType},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.node->TypeOf(), c.type) << static_cast<int>(c.node->kind);
    if (c.node != &integer && c.node != &asFloat && c.node != &wide) delete c.node;
  }
  EXPECT_EQ(VarDefNode().TypeOf(), nullptr);
  EXPECT_EQ(VariableDef().TypeOf(), nullptr);
}

TEST(Queries, ExpressionsReportTheTypesTheirChecksLeft) {
  FunctionCallNode call;
  call.type = FuncType(kNemraKindFuncPtr, {TypeDesc(kNemraKindInt), TypeDesc(kNemraKindString)});
  EXPECT_EQ(call.TypeOf()->kind, kNemraKindString);  // the return type
  call.rewrite = std::make_unique<NewNode>();
  call.rewrite->type = ClassType("Door");
  EXPECT_EQ(call.TypeOf(), &call.rewrite->type);

  // A name rewritten to a member access reports the access's type.
  VarNode name(Name("x"), TokenRange{1, 1}, false);
  auto access = std::make_unique<IndexNode>();
  access->type = TypeDesc(kNemraKindDouble);
  name.rewrite = std::move(access);
  EXPECT_EQ(name.TypeOf()->kind, kNemraKindDouble);
  // A local keeps its type with its definition.
  VarDefNode local(std::make_unique<TypeDesc>(kNemraKindByte), Name("b"), nullptr, TokenRange{1, 1}, kVariablePlain);
  VarNode use(Name("b"), TokenRange{2, 2}, false);
  use.capture = &local;
  EXPECT_EQ(use.TypeOf()->kind, kNemraKindByte);
  use.type = TypeDesc(kNemraKindInt, true);
  EXPECT_EQ(use.TypeOf(), &use.type);
  EXPECT_EQ(VarNode().TypeOf()->kind, kNemraKindVoid);

  TernaryNode choice;
  choice.thenValue = std::make_unique<CharNode>('x');
  choice.elseValue = std::make_unique<IntNode>(1);
  EXPECT_EQ(choice.TypeOf()->kind, kNemraKindChar);
  OptNode fallback;
  fallback.value = std::make_unique<FloatNode>(1.0f);
  EXPECT_EQ(fallback.TypeOf()->kind, kNemraKindFloat);
}

TEST(Queries, WhetherEveryPathReturns) {
  // An if without else, then a return: true.
  EXPECT_TRUE(Block(List(If(Block(List(Return())), nullptr), Return()))->AlwaysReturns());
  // Only an if without else that returns: false.
  EXPECT_FALSE(Block(List(If(Block(List(Return())), nullptr)))->AlwaysReturns());
  // Both branches return, also nested.
  EXPECT_TRUE(If(Block(List(Return())), Block(List(Return())))->AlwaysReturns());
  EXPECT_TRUE(If(Block(List(If(Block(List(Return())), Block(List(Return()))))), Block(List(Return())))->AlwaysReturns());
  EXPECT_FALSE(If(Block(List(Return())), Block({}))->AlwaysReturns());
  // Loops are not looked into.
  WhileNode loop(Var("c"), Block(List(Return())), TokenRange{1, 1}, false);
  EXPECT_FALSE(loop.AlwaysReturns());
  EXPECT_TRUE(ReturnNode().AlwaysReturns());
}

TEST(Queries, TheBaseObjectOfAMemberAccess) {
  IndexNode throughObject(Var("door"), std::make_unique<StringVarNode>(Name("Open")), TokenRange{1, 3}, true);
  static_cast<VarNode*>(throughObject.object.get())->type = ClassType("Door");
  EXPECT_EQ(throughObject.BaseObject(), throughObject.object.get());
  IndexNode throughClass(Var("Door"), std::make_unique<StringVarNode>(Name("Count")), TokenRange{1, 3}, true);
  static_cast<VarNode*>(throughClass.object.get())->type = TypeDesc::Named(kNemraKindClassOf, Name("Door"));
  EXPECT_EQ(throughClass.BaseObject(), nullptr);
  EXPECT_EQ(IndexNode().BaseObject(), nullptr);
  EXPECT_EQ(BlockNode().BaseObject(), nullptr);
}

TEST_F(NemraTest, ConstructionChecksConstructorsAndNamedValues) {
  ClassDef* a = api.AddScriptClass("A");
  context.localClasses.GetOrAdd(a->nameId) = a;  // a script compiled on its own
  TypeDesc aType = ClassType("A");
  aType.classDef = a;
  auto constructor = std::make_unique<FunctionDef>(TokenRangeNone());
  constructor->ownerClass = a;
  constructor->signature = FuncType(kNemraKindMemFuncPtr, {aType, TypeDesc(kNemraKindInt), aType});
  std::vector<NewInitialiser> none;
  NewNode creation(TokenRange{5, 9});

  a->CheckConstruction(context, {}, none, &creation);
  EXPECT_EQ(Messages(), std::vector<std::string>{"no constructor found"});
  EXPECT_EQ(context.diagnostics[0].firstToken, 5);

  a->constructors = std::make_unique<OverloadNode>(std::move(constructor));
  context.diagnostics.clear();
  IntNode one(1);
  StringNode text("s");
  a->CheckConstruction(context, {&one, &text}, none, &creation);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "no overloaded constructor found\ngot int, string\ncandidates are:\nMemFuncPtr<A,int,A>"});

  // Named values: a member variable becomes an assignment to the object
  // being built; anything else is reported.
  api.AddVariable(a, "width", TypeDesc(kNemraKindInt));
  context.diagnostics.clear();
  std::vector<NewInitialiser> named;
  named.push_back({Name("width"), std::make_unique<IntNode>(3, TokenRange{7, 7})});
  named.push_back({Name("height"), std::make_unique<IntNode>(4, TokenRange{8, 8})});
  auto written = std::make_unique<AssignNode>();
  AssignNode* kept = written.get();
  named.push_back({Name("width"), std::move(written)});
  a->CheckConstruction(context, {&one}, named, &creation);
  EXPECT_EQ(Messages(), std::vector<std::string>{"can't resolve name"});
  EXPECT_EQ(context.diagnostics[0].firstToken, 8);
  ASSERT_EQ(named[0].value->kind, TNodeKind::Assign);
  auto* assign = static_cast<AssignNode*>(named[0].value.get());
  EXPECT_EQ(assign->range, (TokenRange{7, 7}));
  EXPECT_EQ(assign->isStatement, 1);
  EXPECT_EQ(assign->value->kind, TNodeKind::Int);
  ASSERT_EQ(assign->target->kind, TNodeKind::Index);
  auto* target = static_cast<IndexNode*>(assign->target.get());
  EXPECT_EQ(target->isMemberAccess, 1);
  EXPECT_EQ(static_cast<StringVarNode*>(target->member.get())->nameId, Name("width"));
  ASSERT_EQ(target->object->kind, TNodeKind::Local);
  auto* object = static_cast<LocalNode*>(target->object.get());
  EXPECT_EQ(object->range, TokenRangeNone());
  EXPECT_EQ(object->type->ToString(), "A");
  EXPECT_EQ(named[1].value->kind, TNodeKind::Int);
  EXPECT_EQ(named[2].value.get(), kept);  // already an assignment
  EXPECT_TRUE(context.expectedTypeStack.empty());
}

TEST_F(NemraTest, ArrayConstructionTakesOnlyASize) {
  ClassDef* ints = api.AddClass("int[]");
  ints->isArrayClass = 1;
  NewNode creation(TokenRange{2, 4});
  IntNode size(3);
  std::vector<NewInitialiser> named;
  named.push_back({Name("x"), std::make_unique<IntNode>(1)});
  ints->CheckConstruction(context, {&size}, named, &creation);
  EXPECT_EQ(Messages(), std::vector<std::string>{"array can't have values, use [ ... , ... ]"});
  context.diagnostics.clear();
  std::vector<NewInitialiser> none;
  NewNode otherCreation(TokenRange{6, 8});
  ints->CheckConstruction(context, {&size, &size}, none, &creation);
  ints->CheckConstruction(context, {}, none, &otherCreation);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"can only take size as argument", "can only take size as argument"}));
}

TEST(Queries, IsTestsTheHierarchyDecides) {
  ClassDef base(TokenRangeNone()), derived(TokenRangeNone()), further(TokenRangeNone()), other(TokenRangeNone());
  derived.baseClass = &base;
  further.baseClass = &derived;
  auto typeOf = [](ClassDef* cls, TTypeKind kind = kNemraKindClass) {
    TypeDesc type(kind);
    type.classDef = cls;
    return type;
  };
  auto test = [&](TypeDesc tested, ClassDef* wanted, bool& result) {
    IsNode node;
    auto value = std::make_unique<VarNode>(Name("x"), TokenRange{1, 1}, false);
    value->type = tested;
    value->classDef = tested.EffectiveKind() == kNemraKindClassOf ? tested.classDef : nullptr;
    node.initialiser = std::move(value);
    node.declaredType = std::make_unique<TypeDesc>(typeOf(wanted));
    return node.DecideStatically(result);
  };
  bool result = false;
  EXPECT_TRUE(test(typeOf(&derived), &base, result));
  EXPECT_TRUE(result);
  EXPECT_FALSE(test(typeOf(&derived), &further, result));  // a narrowing test runs
  EXPECT_TRUE(test(typeOf(&derived, kNemraKindClassOf), &further, result));
  EXPECT_FALSE(result);
  result = true;
  EXPECT_TRUE(test(typeOf(&derived), &other, result));
  EXPECT_FALSE(result);
  result = true;
  EXPECT_TRUE(test(typeOf(nullptr), &base, result));
  EXPECT_FALSE(result);
  base.interfaces.push_back(&other);
  EXPECT_TRUE(test(typeOf(&further), &other, result));
  EXPECT_TRUE(result);
}

TEST(ScopeContext, ReportsAtNodesAndFormatsMessages) {
  ScopeContext context;
  IntNode at(1, TokenRange{3, 5});
  IntNode generated(1);
  context.AddError(nullptr, "a");
  context.AddError(&at, "b");
  context.AddError(&generated, "c");
  context.AddWarning(&at, "unused variable");
  ASSERT_EQ(context.diagnostics.size(), 4u);
  EXPECT_EQ(context.diagnostics[0].firstToken, 0);
  EXPECT_EQ(context.diagnostics[0].lastToken, 0);
  EXPECT_EQ(context.diagnostics[1].lastToken, 5);
  EXPECT_EQ(context.diagnostics[2].firstToken, -1);
  EXPECT_EQ(context.diagnostics[3].severity, kSeverityWarning);
  EXPECT_EQ(context.diagnostics[1].severity, kSeverityError);

  FormatDiagnostic(context, &at, "can't resolve %s", GetInternedName(Name("Tür")));
  FormatDiagnostic(context, &at, "unexpected type %s, expected %s", ClassType("A").ToString(),
                   RefOf(TypeDesc(kNemraKindInt)).ToString());
  FormatDiagnostic(context, &at, "parameter count mismatch, expected %d, got %d", 1, 2);
  FormatDiagnostic(context, &at, "type %s has no %s function", std::string("A"), GetInternedName(kNameNewindex));
  FormatDiagnostic(context, &at, "can't resolve %s", GetInternedName(-4));
  std::vector<std::string> texts;
  for (size_t i = 4; i < context.diagnostics.size(); ++i) texts.push_back(context.diagnostics[i].message);
  EXPECT_EQ(texts, (std::vector<std::string>{"can't resolve Tür", "unexpected type A, expected ref int",
                                             "parameter count mismatch, expected 1, got 2",
                                             "type A has no Newindex function", "can't resolve "}));

  IntNode one(1);
  NullNode none;
  VarNode reference(Name("r"), TokenRange{1, 1}, false);
  reference.type = RefOf(ClassType("Door"));
  EXPECT_EQ(JoinTypeNames(std::vector<INode*>{&one, nullptr, &none, &reference}), "int, object, ref Door");
  EXPECT_EQ(JoinTypeNames(std::vector<INode*>{}), "");
}

TEST(ScopeContext, ExpectedTypesAndClosures) {
  ScopeContext context;
  TypeDesc a(kNemraKindInt), b(kNemraKindFloat);
  context.PushExpectedType(&a);
  context.PushExpectedType(nullptr);
  EXPECT_EQ(context.expectedType, nullptr);
  context.PushExpectedType(&b);
  EXPECT_EQ(context.expectedType, &b);
  context.PopExpectedType();
  context.PopExpectedType();
  EXPECT_EQ(context.expectedType, &a);
  context.PopExpectedType();
  EXPECT_EQ(context.expectedType, nullptr);
  context.PopExpectedType();  // an empty stack stays empty
  EXPECT_TRUE(context.expectedTypeStack.empty());

  FunctionNode closure;
  context.RegisterClosure(&closure);  // no class: nowhere to go
  ClassDef cls(TokenRangeNone());
  context.classStack.push_back(&cls);
  context.RegisterClosure(&closure);
  EXPECT_EQ(cls.closures, std::vector<FunctionNode*>{&closure});
  EXPECT_EQ(context.localClasses.BucketCount(), kIdHashMapBuckets);
}

TEST(CodegenHooks, NodesGoThroughTheTableByKind) {
  BlockNode block;
  std::string out;
  int32_t position = 0;
  EXPECT_FALSE(block.Serialize(out));
  EXPECT_FALSE(block.Deserialize("", position));
  auto* context = reinterpret_cast<CodeGenContext*>(&out);  // never read by the defaults
  EXPECT_FALSE(block.EmitMir(*context, TEmitRequest{}));
  block.EmitAddress(*context);
  block.EmitStore(*context, nullptr);

  static int calls = 0;
  calls = 0;
  TNodeCodegen entry;
  entry.serialize = [](const INode& node, std::string& bytes) {
    bytes.push_back(static_cast<char>(node.kind));
    return true;
  };
  entry.emitMir = [](INode&, CodeGenContext&, const TEmitRequest& request) {
    ++calls;
    return request.destination == kConditionDestination;
  };
  entry.emitStore = [](INode&, CodeGenContext&, INode* value) { calls += value ? 10 : 100; };
  InstallNodeCodegen(TNodeKind::Block, entry);
  EXPECT_TRUE(block.Serialize(out));
  EXPECT_EQ(out, std::string(1, '\x16'));
  TEmitRequest condition;
  condition.destination = kConditionDestination;
  EXPECT_TRUE(block.EmitMir(*context, condition));
  block.EmitStore(*context, &block);
  EXPECT_EQ(calls, 11);
  EXPECT_FALSE(NullNode().EmitMir(*context, condition));  // other kinds keep their defaults
  InstallNodeCodegen(TNodeKind::Block, TNodeCodegen{});
  EXPECT_FALSE(block.Serialize(out));
}
