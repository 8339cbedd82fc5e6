// Numbers in generated code: 32-bit int arithmetic that wraps, division
// and remainder toward zero, float and double remainders through fmodf and
// fmod, int literals where a float is expected, the conversions of the
// number kinds, compound assignments and increments in place.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GeneratorFixture.h"

using namespace trees;

namespace {

// Builds one small static function per question out of syntax-tree nodes, compiles it to native
// code, calls it and compares the result with the value C++ gives or with a worked constant.
// Evaluate is the shared path for single expressions of one operand. Tests that need several
// functions, a local, statics or printed output build their own class and go through the fixture's
// Compile and Run. One test also walks the emitted MIR instructions, because there the right value
// alone would not show how it was made.
class GeneratedNumbers : public TGeneratorTest {
 protected:
  // A static function of one parameter returning `body`'s value.
  template <class R, class A>
  R Evaluate(const TypeDesc& parameter, const TypeDesc& result, TNode (*body)(FunctionDef*), A argument) {
    // A test may call Evaluate many times, and each call defines the class Numbers with its Run
    // anew, so the code of the previous call is dropped first.
    ReleaseMirState();
    ClassDef* cls = builder.NewClass("Numbers");
    FunctionDef* run = builder.AddMethod(cls, "Run", {{"x", parameter}}, result, TMethod::Static);
    // The callback gets the function itself because Arg(f, 0) refers to its parameter, which
    // therefore has to be declared before the body is built.
    run->body = Seq(Return(body(run)));
    EXPECT_TRUE(Compile({cls}));
    // Without an entry point the zero value is returned. Some cases expect 0, so it is the EXPECT
    // on Compile that fails the test then. An ASSERT cannot be used in a function that returns a
    // value.
    R value{};
    if (!run->entryPoint) return value;
    // The cast must agree with the type descriptions: Int() goes with int32_t, Long() with
    // int64_t. Nothing checks that R and A match result and parameter.
    EXPECT_TRUE(RunGuarded([&] { value = reinterpret_cast<R (*)(A)>(run->entryPoint)(argument); }));
    return value;
  }
};

// Worked values: 65536 * 65536 is 2^32, whose low 32 bits are 0. -7 / 2 gives -3, which leaves -7
// - (-3 * 2) = -1, and 7 % -2 is 7 - (-3 * -2) = 1, so a remainder takes the sign of the dividend.
// In the bits case 13 & 12 is 12, 1 | 2 is 3, and 12 ^ 3 is 15.
TEST_F(GeneratedNumbers, IntArithmeticWrapsAndDividesTowardZero) {
  struct TCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    TNode (*body)(FunctionDef*);
    int32_t argument;
    int32_t expected;
  } const cases[] = {
      {"INT_MAX + 1 wraps", [](FunctionDef* f) { return Op("Add", Arg(f, 0), I(1)); },
       std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()},
      {"a product wraps at 32 bits", [](FunctionDef* f) { return Op("Mul", Arg(f, 0), I(65536)); }, 65536, 0},
      {"-7 / 2", [](FunctionDef* f) { return Op("Div", Arg(f, 0), I(2)); }, -7, -3},
      {"-7 % 2", [](FunctionDef* f) { return Op("Mod", Arg(f, 0), I(2)); }, -7, -1},
      {"7 % -2", [](FunctionDef* f) { return Op("Mod", Arg(f, 0), I(-2)); }, 7, 1},
      {"the complement", [](FunctionDef* f) { return Op("Bnot", Arg(f, 0)); }, 5, -6},
      {"the negation", [](FunctionDef* f) { return Op("Neg", Arg(f, 0)); }, 5, -5},
      {"an arithmetic shift right", [](FunctionDef* f) { return Op("Shr", Arg(f, 0), I(1)); }, -8, -4},
      {"a shift left into the sign", [](FunctionDef* f) { return Op("Shl", Arg(f, 0), I(31)); }, 1,
       std::numeric_limits<int32_t>::min()},
      {"bits", [](FunctionDef* f) { return Op("Xor", Op("Band", Arg(f, 0), I(12)), Op("Bor", I(1), I(2))); }, 13, 15},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.what);
    // The inner parentheses keep the comma of the template arguments from splitting the macro's
    // argument.
    EXPECT_EQ((Evaluate<int32_t, int32_t>(Int(), Int(), test.body, test.argument)), test.expected);
  }
}

TEST_F(GeneratedNumbers, RemaindersOfFloatsAndDoublesAreTheCLibrarys) {
  // -7.25 holds 2.5 twice, which leaves -2.25 with the dividend's sign.
  const float f = Evaluate<float, float>(
      Float(), Float(), [](FunctionDef* fn) { return Op("Mod", Arg(fn, 0), F(2.5f)); }, -7.25f);
  EXPECT_EQ(f, fmodf(-7.25f, 2.5f));
  const double d = Evaluate<double, double>(
      Double(), Double(), [](FunctionDef* fn) { return Op("Mod", Arg(fn, 0), D(0.75)); }, 10.1);
  // 10.1 has no exact binary form, so the expected value, near 0.35, is computed by fmod and
  // compared bit for bit in effect, without a tolerance.
  EXPECT_EQ(d, fmod(10.1, 0.75));
  // The remainder's first operand is a call, run once.
  ReleaseMirState();
  ClassDef* cls = builder.NewClass("Numbers");
  FunctionDef* value = builder.AddMethod(cls, "Value", {}, Double(), TMethod::Static);
  // The print makes a second evaluation visible: it would add another "called" line while the
  // remainder of 7.5 by 2 stayed 1.5.
  value->body = Seq(PrintOf(S("called")), Return(D(7.5)));
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Double(), TMethod::Static);
  run->body = Seq(Return(Op("Mod", CallStatic(value), D(2.0))));
  ASSERT_TRUE(Compile({cls}));
  double result = 0;
  ASSERT_TRUE(Run(run, &result));
  EXPECT_EQ(result, 1.5);
  EXPECT_EQ(TakeOutput(), "called\n");
}

TEST_F(GeneratedNumbers, AnIntLiteralWhereAFloatIsExpectedIsAFloatImmediate) {
  ClassDef* cls = builder.NewClass("Numbers");
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Float(), TMethod::Static);
  auto x = Var("x", Float(), I(3));
  // The raw pointer is taken before the node moves into the body, since the arguments of Seq are
  // evaluated in no fixed order.
  VarDefNode* px = x.get();
  run->body = Seq(N(std::move(x)), Return(Use(px)));
  ASSERT_TRUE(Compile({cls}));
  float result = 0;
  ASSERT_TRUE(Run(run, &result));
  EXPECT_EQ(result, 3.0f);
  bool floatMove = false;
  // A run-time conversion would also return 3.0f, so the instructions are searched for the way the
  // value got there.
  for (MIR_insn_t insn = static_cast<MIR_item_t>(run->mirItem)->u.func->insns.head; insn;
       insn = insn->insn_link.next) {
    EXPECT_NE(insn->code, MIR_I2F) << "no conversion instruction";
    if (insn->code == MIR_FMOV && insn->ops[1].mode == MIR_OP_FLOAT && insn->ops[1].u.f == 3.0f) floatMove = true;
  }
  EXPECT_TRUE(floatMove) << "the literal is the float immediate 3";
}

TEST_F(GeneratedNumbers, ConversionsBetweenTheNumberKinds) {
  // The long 2^31 + 5 as an int, and back as a long.
  const int64_t roundTrip = Evaluate<int64_t, int64_t>(
      Long(), Long(), [](FunctionDef* f) { return Convert(kNemraKindLong, Convert(kNemraKindInt, Arg(f, 0))); },
      (int64_t{1} << 31) + 5);
  // 2^31 + 5 is 0x80000005 in its low 32 bits. Read as an int that is -2^31 + 5, and widening back
  // to a long keeps the sign.
  EXPECT_EQ(roundTrip, -2147483643);
  EXPECT_EQ((Evaluate<int32_t, float>(Float(), Int(), [](FunctionDef* f) { return Convert(kNemraKindInt, Arg(f, 0)); },
                                      -1.9f)),
            -1)
      << "truncation toward zero";
  EXPECT_EQ((Evaluate<double, int32_t>(Int(), Double(),
                                       [](FunctionDef* f) { return Convert(kNemraKindDouble, Arg(f, 0)); }, -3)),
            -3.0);
  // 2^40 does not fit in 32 bits, so a detour through int would lose it. As a power of two it is
  // exact in a float.
  EXPECT_EQ((Evaluate<float, int64_t>(Long(), Float(),
                                      [](FunctionDef* f) { return Convert(kNemraKindFloat, Arg(f, 0), "Init2"); },
                                      int64_t{1} << 40)),
            std::ldexp(1.0f, 40));
}

TEST_F(GeneratedNumbers, CompoundAssignmentsAndIncrementsUpdateTheirPlace) {
  ClassDef* cls = builder.NewClass("Numbers");
  VariableDef* total = builder.AddStatic(cls, "total", Int());
  VariableDef* scale = builder.AddField(cls, "scale", Double());
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  auto x = Var("x", Int(), I(10));
  VarDefNode* px = x.get();
  auto object = Var("object", Of(cls), New(cls));
  VarDefNode* po = object.get();
  auto big = Var("big", Long(), L(1));
  VarDefNode* pb = big.get();
  auto real = Var("real", Float(), F(7.5f));
  VarDefNode* pr = real.get();
  // Values in order: x goes 10, 11, 16, 15; total goes 0, 3, 4; scale is 1.5 * 4 = 6; big becomes
  // 2; real is 7.5 mod 2 = 1.5; at last scale is 6 mod 4 = 2.
  run->body = Seq(N(std::move(x)), Op("Inc", UseRef(px)), Op("AddAssign", UseRef(px), I(5)),
                  Op("Dec", UseRef(px)), PrintOf(Use(px)), Op("AddAssign", StaticRef(total), I(3)),
                  Op("Inc", StaticRef(total)), PrintOf(StaticOf(total)), N(std::move(object)),
                  Assign(FieldRef(Use(po), scale), D(1.5)), Op("MulAssign", FieldRef(Use(po), scale), D(4)),
                  PrintOf(FieldOf(Use(po), scale)), N(std::move(big)), Op("Inc", UseRef(pb)), PrintOf(Use(pb)),
                  N(std::move(real)), Op("ModAssign", UseRef(pr), F(2.0f)), PrintOf(Use(pr)),
                  Op("ModAssign", FieldRef(Use(po), scale), D(4.0)), PrintOf(FieldOf(Use(po), scale)));
  ASSERT_TRUE(Compile({cls}));
  // The static constructor runs before the code that uses total.
  ASSERT_TRUE(Run(cls->staticConstructor.get()));
  EXPECT_EQ(RunOutput(run), "15\n4\n6\n2\n1.5\n2\n");
  // The local object must have been released when Run returned.
  EXPECT_EQ(allocator.Live(), 0);
}

}  // namespace
