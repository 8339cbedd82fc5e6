// The source printer: the exact texts of statements, expressions and
// declarations (indentation, line ends, the pieces of each node class),
// trees from the parser before and after their check, and missing
// children, which print as nothing.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

class Printer : public AnalysisTest {
 protected:
  static std::unique_ptr<VarNode> Var(std::string_view name) {
    return std::make_unique<VarNode>(Name(name), TokenRangeNone(), false);
  }
  static std::unique_ptr<AssignNode> Set(std::string_view name, int32_t value) {
    return std::make_unique<AssignNode>(Var(name), std::make_unique<IntNode>(value), TokenRangeNone());
  }
  static std::unique_ptr<BlockNode> Block(std::vector<std::unique_ptr<INode>> statements) {
    auto block = std::make_unique<BlockNode>();
    block->statements = std::move(statements);
    return block;
  }
  template <class... T>
  static std::vector<std::unique_ptr<INode>> List(std::unique_ptr<T>... nodes) {
    std::vector<std::unique_ptr<INode>> list;
    (list.push_back(std::move(nodes)), ...);
    return list;
  }
  // Statement i of function f of class A in a script.
  static INode* First(TScript& script, size_t i = 0) { return Statement(script.Class("A"), "f", i); }
};

}  // namespace

TEST_F(Printer, Statements) {
  // A block at indent 0, and at 4 with a nested if body at 6.
  auto branch = std::make_unique<BranchNode>(Var("c"), Block(List(Set("x", 1))), Block(List(Set("x", 2))),
                                             TokenRangeNone());
  EXPECT_EQ(branch->PrintSource(0), "if (c)\n{\n  x = 1;\n}\nelse\n{\n  x = 2;\n}\n");
  auto nested = Block(List(Set("y", 0), std::make_unique<BranchNode>(Var("c"), Block(List(Set("x", 1))), nullptr,
                                                                      TokenRangeNone())));
  EXPECT_EQ(nested->PrintSource(0), "y = 0;\nif (c)\n{\n  x = 1;\n}\n");
  EXPECT_EQ(nested->PrintSource(4), "    y = 0;\n    if (c)\n    {\n      x = 1;\n    }\n");
  EXPECT_EQ(nested->PrintSource(-3), nested->PrintSource(0));
  // An assignment, a while and a return: the loop ends its own line.
  auto mixed = Block(List(Set("x", 1),
                          std::make_unique<WhileNode>(Var("c"), Block(List(Set("x", 2))), TokenRangeNone(), false),
                          std::make_unique<ReturnNode>(nullptr, false, TokenRangeNone())));
  EXPECT_EQ(mixed->PrintSource(0), "x = 1;\nwhile (c)\n{\n  x = 2;\n}\nreturn ;\n");
  // A for loop leaves an empty line before its closing brace.
  std::vector<std::unique_ptr<INode>> init;
  init.push_back(std::make_unique<VarDefNode>(std::make_unique<TypeDesc>(kNemraKindInt), Name("i"),
                                              std::make_unique<IntNode>(0), TokenRangeNone(), kVariablePlain));
  ForNode loop(init, Var("c"), Set("i", 1), std::make_unique<BlockNode>(), TokenRangeNone());
  EXPECT_EQ(loop.PrintSource(0), "for (int i = 0; c; i = 1)\n{\n\n}\n");
  ForeachNode each;
  each.nameId = Name("v");
  each.collection = Var("xs");
  EXPECT_EQ(each.PrintSource(2), "for v in xs\n  {\n\n  }\n");
  // A switch shows its cases, not its default.
  SwitchNode choice;
  choice.subject = Var("n");
  choice.caseValues.push_back(List(std::make_unique<IntNode>(1), std::unique_ptr<IntNode>(), std::make_unique<IntNode>(2)));
  choice.caseBodies.push_back(Block(List(std::make_unique<BreakNode>())));
  choice.defaultBody = Block(List(Set("x", 3)));
  EXPECT_EQ(choice.PrintSource(0), "switch (n)\n{\ncase 1, 2:\n  break;\n}\n");
  // Missing children print as nothing.
  WhileNode empty;
  EXPECT_EQ(empty.PrintSource(0), "while ()\n{\n}\n");
  AssignNode noTarget(nullptr, std::make_unique<IntNode>(1), TokenRangeNone());
  EXPECT_EQ(noTarget.PrintSource(0), "<null> = 1");
  EXPECT_EQ(ContinueNode().PrintSource(0), "continue");
}

TEST_F(Printer, Expressions) {
  TScript script(R"(class A {
  int p;
  void f(int a, int b, int c, A o, int[] xs) {
    var sum = a + b * c;
    var text = "a${p}b";
    var quoted = "say \"hi\"";
    var tests = o is A ? (o as A) : null;
    var either = o ?? o;
    var r = 1..<3;
    var e = xs[0];
    var m = [1 : 2, 3 : 4];
    var l = [1, 2];
    var made = new A();
    var d = default(int);
    var letter = 'x';
  }
})");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  auto value = [&](size_t i) { return static_cast<VarDefNode*>(First(script, i))->initialiser->PrintSource(0); };
  EXPECT_EQ(value(0), "a.Add(b.Mul(c))");
  EXPECT_EQ(value(1), "\"a${p}b\"");
  EXPECT_EQ(value(2), "\"say \"hi\"\"");  // nothing is escaped
  EXPECT_EQ(value(3), "(o is A) ? (o as A) : null");
  EXPECT_EQ(value(4), "o ?? o");
  EXPECT_EQ(value(5), "1..<3");
  EXPECT_EQ(value(6), "xs[0]");
  EXPECT_EQ(value(7), "[1 : 2, 3 : 4]");
  EXPECT_EQ(value(8), "[1, 2]");
  EXPECT_EQ(value(9), "new A()");
  EXPECT_EQ(value(10), "default(int)");
  EXPECT_EQ(value(11), "'x'");
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // A checked part is wrapped in its ToString call; the printer shows the
  // node's own parts, not the rewrites (the implicit this.p stays p).
  EXPECT_EQ(value(1), "\"a${p.ToString()}b\"");
  EXPECT_EQ(static_cast<VarDefNode*>(First(script, 0))->PrintSource(0), "int sum = a.Add(b.Mul(c))");

  // A call with a missing argument in the middle; a member of a local value.
  std::vector<std::unique_ptr<INode>> arguments =
      List(std::make_unique<IntNode>(1), std::unique_ptr<IntNode>(), std::make_unique<IntNode>(3));
  FunctionCallNode call(Var("g"), arguments, TokenRangeNone());
  EXPECT_EQ(call.PrintSource(0), "g(1, 3)");
  IndexNode onLocal(std::make_unique<LocalNode>(), std::make_unique<StringVarNode>(Name("m")), TokenRangeNone(), true);
  EXPECT_EQ(onLocal.PrintSource(0), ".m");
  // Numbers through the engine's formatter.
  EXPECT_EQ(IntNode(-7).PrintSource(0), "-7");
  EXPECT_EQ(Int64Node(1LL << 40).PrintSource(0), "1099511627776");
  EXPECT_EQ(FloatNode(2.5f).PrintSource(0), "2.5");
  // A literal with neither body nor class.
  FunctionNode bare;
  EXPECT_EQ(bare.PrintSource(0), "{ }");
}

TEST_F(Printer, Declarations) {
  TScript script(R"(interface I { int g(int x); int Size { get; } }
class B { }
class A : B, I {
  int v = 1;
  static int s;
  A(int x) { }
  virtual int g(int x) { return x; }
  int Size { get; }
})");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  ExpectGolden("printer_declarations", StableNames(script.Class("I")->PrintSource(0) + "\n" +
                                                   script.Class("A")->PrintSource(4)));
  // A function without body ends in "{}", a native one shows its address.
  auto declared = std::make_unique<FunctionDef>(TokenRangeNone());
  declared->nameId = Name("h");
  EXPECT_EQ(declared->PrintSource(0), "void h() {}\n");
  auto native = FunctionDef::FunctionDefEngine(Name("n"), 0x1f, TypeDesc(kNemraKindInt), {TypeDesc(kNemraKindInt)});
  EXPECT_EQ(native->PrintSource(2), "  int n() = 0x1f;\n");
  // A class without bases; its class line never gets the indent.
  TScript plain("class C { }");
  Analyze(plain);
  EXPECT_EQ(StableNames(plain.Class("C")->PrintSource(4)).rfind("class C\n{\n", 0), 0u);
}

TEST_F(Printer, CheckedAndLoweredTrees) {
  TScript script(R"(class A {
  int n;
  Enumerable<int> each(int limit) {
    for (int i = 0; i < limit; i++) { if i == 2 { continue; } yield return i; }
  }
  void f() {
    Func<int,int> add = [this] x => x + this.n;
    switch this.n { case 1, 2: this.n = 3; default: this.n = 4; }
  }
})");
  ASSERT_TRUE(script.SyntaxErrors().empty()) << script.SyntaxErrors().front();
  Analyze(script);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  std::string text = script.Class("A")->PrintSource(0);
  // The generated classes (the closure's and the state machine's).
  for (const auto& made : context.madeClasses) {
    const std::string name = GetInternedName(made->nameId);
    if (name.rfind("ScopeNode", 0) == 0 || name.rfind("nrStateMachine", 0) == 0) text += "\n" + made->PrintSource(0);
  }
  ExpectGolden("printer_checked", StableNames(text));
}
