// The node classes: the reader's factory and its defaults, the constructors
// with their forms, what destruction frees, token ranges from parse trees,
// and a tree as deep as the reader allows.

#include <gtest/gtest.h>

#include <algorithm>

#include "CommonToken.h"
#include "ParserRuleContext.h"
#include "nemra/ast/NemraLimits.h"
#include "nemra/ast/Nodes.h"
#include "nemra/support/TestEngineApi.h"
#include "tree/TerminalNodeImpl.h"

namespace {

// A leaf that counts its destruction.
int g_destroyed = 0;
// Counts through the virtual destructor, so deletion by way of an INode pointer is seen too. The
// counter is shared with the class below, so each test sets it to 0 first.
class TCountedNode : public NullNode {
 public:
  ~TCountedNode() override { ++g_destroyed; }
};
class TCountedClass : public ClassDef {
 public:
  TCountedClass() : ClassDef(TokenRangeNone()) {}
  ~TCountedClass() override { ++g_destroyed; }
};

}  // namespace

// Every kind below kNodeKindCount must give a node with exactly that kind, no source range and no
// parent. The list holds the kinds that count as statements, so a new statement kind has to be
// added there. Numbers outside the range, -1 included, give null, which the caller has to check.
TEST(Nodes, FactoryMakesEveryKindWithItsMarkAndNoOther) {
  const uint8_t statements[] = {14, 16, 18, 21, 22, 23, 24, 25, 26, 29, 30, 31, 34, 35};
  for (int kind = 0; kind < kNodeKindCount; ++kind) {
    std::unique_ptr<INode> node = CreateBlankNode(kind);
    ASSERT_TRUE(node) << kind;
    EXPECT_EQ(static_cast<int>(node->kind), kind);
    EXPECT_EQ(node->range, TokenRangeNone()) << kind;
    EXPECT_EQ(node->parent, nullptr);
    const bool statement = std::find(std::begin(statements), std::end(statements), kind) != std::end(statements);
    EXPECT_EQ(node->isStatement, statement ? 1 : 0) << kind;
  }
  for (int kind : {46, 47, 100, 255, -1}) EXPECT_FALSE(CreateBlankNode(kind)) << kind;
}

// For slots and indexes -1 means not assigned yet, since 0 is a usable position. A blank function
// has no body, so code that receives one must test for it.
TEST(Nodes, BlankNodesHoldTheReadersDefaults) {
  auto function = CreateBlankNode(4);
  auto* f = static_cast<FunctionDef*>(function.get());
  EXPECT_EQ(f->vtableSlot, -1);
  EXPECT_EQ(f->codeIndex, -1);
  EXPECT_EQ(f->functionKind, kFunctionPlain);
  EXPECT_EQ(f->virtualMode, kVirtualVirtual);
  EXPECT_FALSE(f->body);

  auto cls = CreateBlankNode(8);
  auto* c = static_cast<ClassDef*>(cls.get());
  EXPECT_EQ(c->isBuiltin, 1);
  EXPECT_EQ(c->layoutWord, -2);
  EXPECT_EQ(c->members.BucketCount(), kIdHashMapBuckets);

  EXPECT_EQ(static_cast<FieldDef*>(CreateBlankNode(6).get())->vtableSlot, -1);
  auto field = CreateBlankNode(6);
  EXPECT_EQ(static_cast<FieldDef*>(field.get())->isInstance, 1);
  EXPECT_EQ(static_cast<FieldDef*>(field.get())->extraArgument, -1);
  EXPECT_EQ(static_cast<IFunctionDef*>(CreateBlankNode(7).get())->vtableSlot, -1);
  EXPECT_EQ(static_cast<IFieldDef*>(CreateBlankNode(44).get())->vtableSlot, -1);
  EXPECT_EQ(static_cast<VarDefNode*>(CreateBlankNode(14).get())->index, -1);
  EXPECT_EQ(static_cast<VariableDef*>(CreateBlankNode(5).get())->staticOffset, -1);
  EXPECT_EQ(static_cast<SwitchNode*>(CreateBlankNode(18).get())->workRegister, -1);
  EXPECT_EQ(static_cast<IsNode*>(CreateBlankNode(34).get())->workRegister, -1);
  EXPECT_EQ(static_cast<LocalNode*>(CreateBlankNode(32).get())->registerNumber, -1);
  auto capture = CreateBlankNode(1);
  EXPECT_EQ(static_cast<bpCapture*>(capture.get())->localTag, -1);
  EXPECT_EQ(static_cast<bpCapture*>(capture.get())->index, -1);
  EXPECT_EQ(static_cast<VarNode*>(CreateBlankNode(15).get())->type.kind, kNemraKindVoid);
}

TEST(Nodes, ConstructorsSetTheirFields) {
  // Only TokenRangeNone makes a class built-in. The range {0, -1} starts at a real token, the
  // first one, and merely lacks an end, so it still counts as a class from source.
  EXPECT_EQ(ClassDef(TokenRangeNone()).isBuiltin, 1);
  EXPECT_EQ(ClassDef(TokenRange{3, 9}).isBuiltin, 0);
  EXPECT_EQ(ClassDef(TokenRange{0, -1}).isBuiltin, 0);

  std::vector<std::unique_ptr<INode>> init;
  init.push_back(std::make_unique<IntNode>(1));
  // The constructor takes the vector by reference and moves the nodes out, leaving the caller's
  // vector empty. FunctionCallNode does the same with its arguments below.
  ForNode loop(init, nullptr, nullptr, nullptr, TokenRange{1, 2});
  EXPECT_TRUE(init.empty());
  EXPECT_EQ(loop.init.size(), 1u);

  std::vector<std::unique_ptr<INode>> arguments;
  arguments.push_back(std::make_unique<IntNode>(2));
  FunctionCallNode call(std::make_unique<VarNode>(Name("f"), TokenRange{4, 4}, false), arguments, TokenRange{4, 6});
  EXPECT_TRUE(arguments.empty());
  EXPECT_EQ(call.arguments.size(), 1u);
  EXPECT_EQ(call.isStatement, 1);

  // The addresses in these engine forms are plain made-up numbers that are stored and compared;
  // nothing here calls them.
  const auto field = FieldDef::FieldDefEngine(Name("Width"), TypeDesc(kNemraKindInt), 0x1000, nullptr, true);
  EXPECT_EQ(field->isReadOnly, 1);
  EXPECT_EQ(field->nativeGetter, 0x1000u);
  EXPECT_EQ(field->range, TokenRangeNone());
  int setter = 0;
  EXPECT_EQ(FieldDef::FieldDefEngine(Name("Width"), TypeDesc(kNemraKindInt), 1, &setter, false)->isReadOnly, 0);
}

// For functions and methods, signature.args holds the parameters followed by the return type, so a
// function without parameters has one entry and the one with seven has eight. Interface functions
// differ: their signature lists the parameters alone and the return type is kept only in
// returnType. Code that reads the last entry as the return type must tell these apart.
TEST(Nodes, EngineFormsBuildTheirSignatures) {
  const TypeDesc intType(kNemraKindInt);
  const TypeDesc floatType(kNemraKindFloat);
  const auto none = FunctionDef::FunctionDefEngine(Name("GetTime"), 0x10, floatType);
  EXPECT_EQ(none->signature.kind, kNemraKindFuncPtr);
  ASSERT_EQ(none->signature.args.size(), 1u);  // the return type alone
  EXPECT_EQ(none->signature.args[0].kind, kNemraKindFloat);
  EXPECT_EQ(none->nativeAddress, 0x10u);
  EXPECT_EQ(none->virtualMode, kVirtualNone);

  const auto seven = FunctionDef::FunctionDefEngine(Name("Seven"), 1, intType,
                                                    {intType, intType, intType, intType, intType, intType, floatType});
  EXPECT_EQ(seven->signature.ToString(), "FuncPtr<int,int,int,int,int,int,float,int>");

  // The parameter type is passed by pointer and may be left out, in which case only the return
  // type remains in the signature.
  const auto method = FunctionDef::FunctionDefEngineMethod(Name("Len"), intType, &floatType);
  EXPECT_EQ(method->signature.ToString(), "MemFuncPtr<float,int>");
  EXPECT_EQ(method->virtualMode, kVirtualVirtual);
  EXPECT_EQ(FunctionDef::FunctionDefEngineMethod(Name("Len"), intType)->signature.args.size(), 1u);

  const auto face = IFunctionDef::IFunctionDefEngine(Name("Run"), intType);
  EXPECT_EQ(face->signature.kind, kNemraKindMemFuncPtr);
  EXPECT_TRUE(face->signature.args.empty());
  EXPECT_EQ(face->returnType.kind, kNemraKindInt);
  EXPECT_EQ(IFunctionDef::IFunctionDefEngine(Name("Run"), intType, {floatType})->signature.ToString(),
            "MemFuncPtr<float>");
}

TEST(Nodes, ACallFreesTheArgumentsItsRewriteBorrowedOnce) {
  g_destroyed = 0;
  {
    std::vector<std::unique_ptr<INode>> arguments;
    arguments.push_back(std::make_unique<TCountedNode>());
    arguments.push_back(std::make_unique<TCountedNode>());
    FunctionCallNode call(std::make_unique<VarNode>(Name("Point"), TokenRange{0, 0}, false), arguments,
                          TokenRange{0, 3});
    call.rewrite = std::make_unique<NewNode>(call.range);
    // This makes a second unique_ptr to each argument, which is allowed only because the call's
    // destructor gives up one of the two sets before both are destroyed. The expected count is 2;
    // freeing through both owners would delete each argument twice.
    for (auto& argument : call.arguments) call.rewrite->arguments.emplace_back(argument.get());
  }
  EXPECT_EQ(g_destroyed, 2);
}

// The node's type decides who owns classDef. While it is unset the node deletes the class; once it
// names a class, the class is taken to belong to a table and the node leaves it alone. Setting
// type without handing the class to an owner would leak it.
TEST(Nodes, ANewClassNodeOwnsItsClassOnlyBeforeTheCheck) {
  g_destroyed = 0;
  auto* unchecked = new TCountedClass;
  {
    NewClassNode node;
    node.classDef = unchecked;
  }
  EXPECT_EQ(g_destroyed, 1);

  g_destroyed = 0;
  auto checked = std::make_unique<TCountedClass>();
  {
    NewClassNode node;
    node.classDef = checked.get();
    node.type = TypeDesc::Named(kNemraKindClass, checked->nameId);  // entered into a class table
  }
  EXPECT_EQ(g_destroyed, 0);
  checked.reset();
  EXPECT_EQ(g_destroyed, 1);
}

TEST(Nodes, ABorrowingOverloadSetLeavesItsFunctions) {
  auto owner = std::make_unique<ClassDef>(TokenRangeNone());
  owner->functions.push_back(std::make_unique<FunctionDef>(TokenRangeNone()));
  {
    auto set = OverloadNode::Borrowing();
    // Add takes a plain pointer in both sorts of set, but only a borrowing set leaves the function
    // to its owner. An ordinary set takes it over, so there the caller has to release it first.
    set->Add(owner->functions[0].get());
  }
  EXPECT_EQ(owner->functions[0]->kind, TNodeKind::FunctionDef);  // still alive (ASan)
  // A class's own sets of merged functions go with it, the functions once.
  auto merged = OverloadNode::Borrowing();
  merged->Add(owner->functions[0].get());
  // The class now reaches this function twice, through functions and through the merged set.
  // Because the set only borrows, destroying the class frees it once.
  owner->mergedOverloads.push_back(std::move(merged));
}

TEST(Nodes, TokenRangesOfParseTrees) {
  // The constructor arguments 5 and 6 are token types. Ranges are made from the token indexes set
  // separately, 7 and 12.
  antlr4::CommonToken start(5);
  start.setTokenIndex(7);
  antlr4::CommonToken stop(6);
  stop.setTokenIndex(12);
  antlr4::ParserRuleContext context;
  context.start = &start;
  // A context that has a start but no stop gives -1 as its end, so a range may be open and its end
  // must be checked before use.
  EXPECT_EQ(TokenRangeOfContext(&context), (TokenRange{7, -1}));
  context.stop = &stop;
  EXPECT_EQ(TokenRangeOfContext(&context), (TokenRange{7, 12}));
  antlr4::tree::TerminalNodeImpl terminal(&stop);
  EXPECT_EQ(TokenRangeOfTerminal(&terminal), (TokenRange{12, 12}));
  EXPECT_EQ(TokenRangeOfContext(nullptr), TokenRangeNone());
}

TEST(Nodes, ATreeAsDeepAsTheReaderAllowsClonesWalksAndDies) {
  // kMaxTreeDepth nodes from the root down: blocks in blocks, a literal at
  // the bottom.
  auto root = std::make_unique<BlockNode>();
  BlockNode* level = root.get();
  // The root is depth 1 and the literal is the last level, so the loop adds kMaxTreeDepth - 2
  // blocks. With a limit of 4 it would run for depths 2 and 3, giving root, two blocks and the
  // literal.
  for (int depth = 2; depth < kMaxTreeDepth; ++depth) {
    auto inner = std::make_unique<BlockNode>();
    BlockNode* next = inner.get();
    level->statements.push_back(std::move(inner));
    level = next;
  }
  level->statements.push_back(std::make_unique<IntNode>(1));

  std::unique_ptr<INode> copy = root->Clone(TTypeSubstitution{});
  int visited = 0;
  int deepest = 0;
  copy->Walk(nullptr, [&](INode*, INode* node) {
    ++visited;
    // Each block has a single child, so in pre-order the number of nodes visited equals the depth
    // reached. The literal must therefore be the last node and carry the full count.
    if (node->kind == TNodeKind::Int) deepest = visited;
  });
  EXPECT_EQ(visited, kMaxTreeDepth);
  EXPECT_EQ(deepest, kMaxTreeDepth);
  // Both trees are destroyed explicitly, the original first, so that freeing nested owners to full
  // depth is part of the test and the copy is shown not to depend on the original.
  root.reset();
  copy.reset();
}
