// Control flow in generated code: for-in over ranges, while and do, for
// with continue, switch cases on ints, chars, enums and strings, branches
// on conditions that jump themselves and on values, and is-tests that the
// class hierarchy decides.

#include <gtest/gtest.h>

#include "GeneratorFixture.h"
#include "nemra/ast/ScriptString.h"

using namespace trees;

namespace {

// Every test here builds a tree whose branches print different words or numbers, compiles it and
// compares the whole output, so a branch taken wrongly, twice or in the wrong order changes the
// text. Functions without parameters go through RunOutput; those with parameters are cast to a
// matching C++ signature and called under the guard. Nodes are moved into their parents, so a raw
// pointer is taken first wherever a later node must refer to a variable or a loop. One test also
// reads the generated MIR instructions, because its point cannot be seen in the output.
class GeneratedFlow : public TGeneratorTest {
 protected:
  // A static void function of the class "Flow", its body set by the test.
  FunctionDef* NewRun(ClassDef*& cls) {
    cls = builder.NewClass("Flow");
    return builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  }
};

TEST_F(GeneratedFlow, RangesRunTheirWrittenValues) {
  struct TCase {
    const char* what;
    int32_t start;
    int32_t end;
    // One of the range operator constants; it decides whether the end value itself is run.
    int32_t op;
    const char* output;
  } const cases[] = {
      {"1...3 includes its end", 1, 3, kRangeInclusive, "1\n2\n3\n"},
      {"1..<3 stops before it", 1, 3, kRangeExclusiveUp, "1\n2\n"},
      {"3...1 runs nothing", 3, 1, kRangeInclusive, ""},
      {"a one-value range", 5, 5, kRangeInclusive, "5\n"},
      {"negative bounds", -2, 0, kRangeInclusive, "-2\n-1\n0\n"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.what);
    // Every case declares another class "Flow" with its own "Run", so each starts from an empty
    // MIR state. Code of an earlier case is not called after this point.
    ReleaseMirState();
    ClassDef* cls = nullptr;
    FunctionDef* run = NewRun(cls);
    auto loop = ForIn("i", RangeOf(I(test.start), I(test.end), test.op));
    // The body prints the loop's own variable, so the loop node has to exist before its body can
    // be built.
    ForeachNode* l = loop.get();
    loop->body = Seq(PrintOf(Loop(l)));
    run->body = Seq(N(std::move(loop)));
    ASSERT_TRUE(Compile({cls}));
    EXPECT_EQ(RunOutput(run), test.output);
  }
}

TEST_F(GeneratedFlow, DoRunsOnceAndWhileNeverOnAFalseCondition) {
  ClassDef* cls = nullptr;
  FunctionDef* run = NewRun(cls);
  // The second argument makes this a do loop: its body runs once before the false condition is
  // tested.
  auto doLoop = While(B(false), true);
  doLoop->body = Seq(PrintOf(S("do")));
  auto whileLoop = While(B(false));
  whileLoop->body = Seq(PrintOf(S("while")));
  // A while that counts down from 3 by its condition.
  auto n = Var("n", Int(), I(3));
  VarDefNode* pn = n.get();
  // "Ge" is a strict comparison here: n runs through 3, 2 and 1, and the body does not run for 0.
  auto counting = While(Op("Ge", Use(pn), I(0)));
  counting->body = Seq(PrintOf(Use(pn)), Assign(Use(pn), Op("Sub", Use(pn), I(1))));
  run->body = Seq(N(std::move(doLoop)), N(std::move(whileLoop)), N(std::move(n)), N(std::move(counting)));
  ASSERT_TRUE(Compile({cls}));
  EXPECT_EQ(RunOutput(run), "do\n3\n2\n1\n");
}

TEST_F(GeneratedFlow, ContinueInAForRunsTheStepAndBreakLeaves) {
  ClassDef* cls = nullptr;
  FunctionDef* run = NewRun(cls);
  auto i = Var("i", Int(), I(0));
  // The pointer is taken before the variable moves into the init list; the condition, the step and
  // the body all refer to it.
  VarDefNode* pi = i.get();
  TNodes init;
  init.push_back(N(std::move(i)));
  auto loop = For(std::move(init), Op("Le", Use(pi), I(10)), Op("Inc", UseRef(pi)));
  // Continue and Break name their target loop, so the pointer is needed before the body is built.
  // The values 1, 3, 5 and 7 hit the continue, and 8 hits the break before its print, leaving 0,
  // 2, 4 and 6. If continue skipped the step, i would stay at 1 and the loop would never end.
  ForNode* l = loop.get();
  // Odd values are skipped by continue; 7 ends the loop.
  loop->body = Seq(If(Op("Eq", Op("Mod", Use(pi), I(2)), I(1)), Seq(Continue(l))),
                   If(Op("Eq", Use(pi), I(8)), Seq(Break(l))), PrintOf(Use(pi)));
  run->body = Seq(N(std::move(loop)), PrintOf(S("after")));
  ASSERT_TRUE(Compile({cls}));
  EXPECT_EQ(RunOutput(run), "0\n2\n4\n6\nafter\n");
}

TEST_F(GeneratedFlow, SwitchCasesMatchAsWrittenWithoutFallThrough) {
  ClassDef* cls = builder.NewClass("Flow");
  FunctionDef* run = builder.AddMethod(cls, "Run", {{"value", Int()}}, Void(), TMethod::Static);
  auto choice = Switch(Arg(run, 0));
  TNodes first;
  first.push_back(I(1));
  // Two labels share one body, so 1 and 2 both print the same line, and only once each.
  first.push_back(I(2));
  AddCase(*choice, std::move(first), Seq(PrintOf(S("one or two"))));
  TNodes second;
  second.push_back(I(3));
  AddCase(*choice, std::move(second), Seq(PrintOf(S("three"))));
  TNodes third;
  // A char label is matched against an int value: passing the code of 'a' selects this case.
  third.push_back(Ch('a'));
  AddCase(*choice, std::move(third), Seq(PrintOf(S("char a"))));
  choice->defaultBody = Seq(PrintOf(S("other")));
  run->body = Seq(N(std::move(choice)));
  ASSERT_TRUE(Compile({cls}));
  auto code = reinterpret_cast<void (*)(int32_t)>(run->entryPoint);
  // The values 4 and 0 match no label and reach the default. The guard's result is not checked,
  // since a failed call would alter the compared output.
  for (int32_t value : {1, 2, 3, 4, static_cast<int32_t>('a'), 0}) {
    RunGuarded([&] { code(value); });
  }
  EXPECT_EQ(TakeOutput(), "one or two\none or two\nthree\nother\nchar a\nother\n");
}

TEST_F(GeneratedFlow, SwitchOnStringsComparesLengthAndBytes) {
  ClassDef* cls = builder.NewClass("Flow");
  FunctionDef* run = builder.AddMethod(cls, "Run", {{"text", Str()}}, Void(), TMethod::Static);
  auto choice = Switch(Arg(run, 0));
  TNodes a;
  a.push_back(S("a"));
  AddCase(*choice, std::move(a), Seq(PrintOf(S("is a"))));
  TNodes other;
  other.push_back(S("ab"));
  // The empty string is an ordinary label, not a default.
  other.push_back(S(""));
  AddCase(*choice, std::move(other), Seq(PrintOf(S("ab or empty"))));
  run->body = Seq(N(std::move(choice)));
  ASSERT_TRUE(Compile({cls}));
  auto code = reinterpret_cast<void (*)(void*)>(run->entryPoint);
  // "abc" starts like "ab" and "b" is as long as "a", so comparing only a prefix or only the
  // length would match them wrongly. With no default they print nothing, hence three lines for
  // five calls.
  for (const char* text : {"a", "ab", "", "abc", "b"}) {
    unsigned char value[kScriptStringSize];
    // The caller builds the string in its own buffer, passes its address and cleans it up after
    // the call, on each pass.
    StringInitChar(value, text);
    RunGuarded([&] { code(value); });
    StringCleanUp(value);
  }
  EXPECT_EQ(TakeOutput(), "is a\nab or empty\nab or empty\n");
}

TEST_F(GeneratedFlow, SwitchWithoutCasesRunsItsDefaultAndWithoutBothNothing) {
  ClassDef* cls = nullptr;
  FunctionDef* run = NewRun(cls);
  auto onlyDefault = Switch(I(7));
  onlyDefault->defaultBody = Seq(PrintOf(S("default")));
  auto empty = Switch(I(7));
  run->body = Seq(N(std::move(onlyDefault)), N(std::move(empty)), PrintOf(S("end")));
  ASSERT_TRUE(Compile({cls}));
  EXPECT_EQ(RunOutput(run), "default\nend\n");
}

TEST_F(GeneratedFlow, ConditionsJumpThemselvesOrAreTested) {
  ClassDef* cls = builder.NewClass("Flow");
  FunctionDef* run =
      builder.AddMethod(cls, "Run", {{"a", Int()}, {"b", Int()}, {"flag", Bool()}}, Void(), TMethod::Static);
  // a < b && !flag || a == 7, as a branch and as a value.
  auto condition = [&] {
    return Op("Or", Op("And", Op("Le", Arg(run, 0), Arg(run, 1)), Op("Not", Arg(run, 2))), Op("Eq", Arg(run, 0), I(7)));
  };
  run->body = Seq(If(condition(), Seq(PrintOf(S("then"))), N(Seq(PrintOf(S("else"))))), PrintOf(condition()),
                  If(Arg(run, 2), Seq(PrintOf(S("flag")))));
  ASSERT_TRUE(Compile({cls}));
  // The script's bool parameter is passed as one byte, 0 or 1.
  auto code = reinterpret_cast<void (*)(int32_t, int32_t, uint8_t)>(run->entryPoint);
  RunGuarded([&] { code(1, 2, 0); });
  EXPECT_EQ(TakeOutput(), "then\ntrue\n");
  // The flag makes the left side false and 1 is not 7, so both sides fail. In the next call 7 is
  // not below 2, and only the right side makes it true.
  RunGuarded([&] { code(1, 2, 1); });
  EXPECT_EQ(TakeOutput(), "else\nfalse\nflag\n");
  RunGuarded([&] { code(7, 2, 1); });
  EXPECT_EQ(TakeOutput(), "then\ntrue\nflag\n");
  RunGuarded([&] { code(3, 2, 0); });
  EXPECT_EQ(TakeOutput(), "else\nfalse\n");
}

TEST_F(GeneratedFlow, IsTestsDecidedByTheHierarchyEmitOneBranch) {
  ClassDef* base = builder.NewClass("Base");
  ClassDef* derived = builder.NewClass("Derived", base);
  ClassDef* other = builder.NewClass("Other");
  ClassDef* cls = builder.NewClass("Flow");
  FunctionDef* run = builder.AddMethod(cls, "Run", {{"d", Of(derived)}}, Void(), TMethod::Static);
  // Derived inherits from Base, so the answer is known at compile time. The pattern variable "b"
  // must still be set, which the inner null test checks.
  auto alwaysTest = IsA(Arg(run, 0), Of(base), "b");
  IsNode* pattern = alwaysTest.get();
  run->body = Seq(If(N(std::move(alwaysTest)), Seq(PrintOf(S("is a base")), If(RefEq(UsePattern(pattern), Null()),
                                                                              Seq(PrintOf(S("null view"))))),
                     N(Seq(PrintOf(S("not a base"))))),
                  If(N(IsA(Arg(run, 0), Of(other))), Seq(PrintOf(S("is other"))), N(Seq(PrintOf(S("not other"))))));
  ASSERT_TRUE(Compile({base, derived, other, cls}));
  // The loop walks the function's instruction list after compilation. In a MIR call, operand 0 is
  // the prototype and operand 1 the callee; calls whose callee is not an item reference are
  // skipped.
  for (MIR_insn_t insn = static_cast<MIR_item_t>(run->mirItem)->u.func->insns.head; insn;
       insn = insn->insn_link.next) {
    if (insn->code != MIR_CALL || insn->ops[1].mode != MIR_OP_REF) continue;
    const MIR_item_t callee = insn->ops[1].u.ref;
    // The import name is a union member that is valid only for import items, so the type is tested
    // before it is read.
    if (callee->item_type == MIR_import_item) {
      EXPECT_STRNE(callee->u.import_id, "RTDynamicCast") << "a decided test casts nothing";
    }
  }
  auto code = reinterpret_cast<void (*)(void*)>(run->entryPoint);
  // A null object still counts as a Base here, because the decided test looks at the declared type
  // alone.
  RunGuarded([&] { code(nullptr); });
  EXPECT_EQ(TakeOutput(), "is a base\nnull view\nnot other\n");
}

}  // namespace
