// Run-time failures of generated code: each logs its "fail: ..." line and
// comes back to the call guard with no result, and the next call runs. Null
// receivers, indexes outside the array (a negative one too), a box of
// another type unboxed, an unset function variable called, an array of a
// negative length, a division by zero; the edges that pass.

#include <gtest/gtest.h>

#include "GeneratorFixture.h"

using namespace trees;

namespace {

// Each test builds a small syntax tree in the class that SetUp makes, compiles it to native code
// and calls the entry point with one int through Outcome. That helper runs the call under the
// guard, then runs the healthy function, and returns "passed" or "failed" followed by the captured
// output, so one string comparison checks both. The counting allocator comes from the base fixture
// and is shared by all calls of a test, which makes the order of passing and failing calls matter
// wherever live blocks are counted.
class GeneratedFailures : public TGeneratorTest {
 protected:
  void SetUp() override {
    cls = builder.NewClass("Failures");
    value = builder.AddField(cls, "value", Int());
    numbers = builder.ArrayOf(Int());
    healthy = builder.AddMethod(cls, "Healthy", {}, Int(), TMethod::Static);
    healthy->body = Seq(Return(I(42)));
  }

  // The script's function with one int parameter fails (or not) and the
  // healthy one still runs afterwards.
  std::string Outcome(FunctionDef* function, int32_t argument, int32_t* result = nullptr) {
    // On a failed call the assignment is never reached, so -1 stays and is what the caller gets
    // through result.
    int32_t value = -1;
    const bool passed =
        RunGuarded([&] { value = reinterpret_cast<int32_t (*)(int32_t)>(function->entryPoint)(argument); });
    if (result) *result = value;
    int32_t next = 0;
    // This runs before TakeOutput below, so anything the healthy function printed or logged would
    // show up in the returned string and break the comparison.
    EXPECT_TRUE(Run(healthy, &next));
    EXPECT_EQ(next, 42) << "the next call runs";
    return (passed ? "passed\n" : "failed\n") + TakeOutput();
  }

  ClassDef* cls = nullptr;
  VariableDef* value = nullptr;
  TypeDesc numbers;
  FunctionDef* healthy = nullptr;
};

TEST_F(GeneratedFailures, ANullReceiverFailsBeforeTheArgumentsRun) {
  FunctionDef* get = builder.AddMethod(cls, "Get", {{"n", Int()}}, Int());
  // Argument 0 of this non-static method is the receiver, not "n", so the body reads the field
  // through the object.
  get->body = Seq(Return(FieldOf(Arg(get, 0), value)));
  FunctionDef* noisy = builder.AddMethod(cls, "Noisy", {}, Int(), TMethod::Static);
  // The print is a probe: if the arguments ran before the receiver's null check, "argument" would
  // appear after "before" in the expected output.
  noisy->body = Seq(PrintOf(S("argument")), Return(I(1)));
  FunctionDef* run = builder.AddMethod(cls, "Run", {{"n", Int()}}, Int(), TMethod::Static);
  auto object = Var("object", Of(cls), Null());
  VarDefNode* po = object.get();
  TNodes arguments;
  arguments.push_back(CallStatic(noisy));
  run->body = Seq(N(std::move(object)), PrintOf(S("before")), Return(CallMethod(Use(po), get, std::move(arguments))));
  ASSERT_TRUE(Compile({cls}));
  EXPECT_EQ(Outcome(run, 0), "failed\nbefore\nfail: nullcheck fail\n");
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedFailures, IndexesOutsideTheArrayFailAndTheLastPasses) {
  FunctionDef* run = builder.AddMethod(cls, "Run", {{"index", Int()}}, Int(), TMethod::Static);
  auto array = Var("array", numbers, NewArray(numbers, I(3)));
  VarDefNode* pa = array.get();
  // Only element 2 of the three is written, so index 2 gives 7 and index 0 shows what a new array
  // holds.
  run->body = Seq(N(std::move(array)), Assign(ElemRef(Use(pa), I(2)), I(7)), Return(Elem(Use(pa), Arg(run, 0))));
  ASSERT_TRUE(Compile({cls}));
  int32_t element = 0;
  EXPECT_EQ(Outcome(run, 2, &element), "passed\n");
  EXPECT_EQ(element, 7) << "count - 1 passes";
  EXPECT_EQ(Outcome(run, 0, &element), "passed\n");
  EXPECT_EQ(element, 0) << "new arrays are zeroed";
  EXPECT_EQ(Outcome(run, 3), "failed\nfail: rangecheck fail\n") << "index == count";
  EXPECT_EQ(Outcome(run, -1), "failed\nfail: rangecheck fail\n");
  EXPECT_EQ(Outcome(run, std::numeric_limits<int32_t>::min()), "failed\nfail: rangecheck fail\n");
  // The abandoned frames do not release the array: the guard leaves what
  // they held (three arrays of the failed calls).
  EXPECT_EQ(allocator.Live(), 3);
}

TEST_F(GeneratedFailures, ABoxOfAnotherTypeFailsToUnbox) {
  FunctionDef* run = builder.AddMethod(cls, "Run", {{"kind", Int()}}, Int(), TMethod::Static);
  auto boxed = Var("boxed", ObjectType(), Box(D(2.5)));
  VarDefNode* pb = boxed.get();
  auto sure = Var("sure", ObjectType(), Box(I(9)));
  VarDefNode* ps = sure.get();
  // Both boxes are made on either path. Kind 0 unboxes the int box and returns 9, while any other
  // kind asks for an int from the box holding 2.5.
  run->body = Seq(N(std::move(boxed)), N(std::move(sure)),
                  If(Op("Eq", Arg(run, 0), I(0)), Seq(Return(Unbox(Use(ps), Int())))),
                  Return(Unbox(Use(pb), Int())));
  ASSERT_TRUE(Compile({cls}));
  int32_t unboxed = 0;
  EXPECT_EQ(Outcome(run, 0, &unboxed), "passed\n");
  EXPECT_EQ(unboxed, 9);
  // The count is taken before the failing call, because an abandoned frame does not release what
  // it holds.
  EXPECT_EQ(allocator.Live(), 0);
  EXPECT_EQ(Outcome(run, 1), "failed\nfail: nullcheck fail\n");
}

TEST_F(GeneratedFailures, AnUnsetFunctionVariableFailsWhenCalled) {
  const TypeDesc pointer = FuncPtrOf({Int()});
  VariableDef* callback = builder.AddStatic(cls, "callback", pointer);
  FunctionDef* run = builder.AddMethod(cls, "Run", {{"n", Int()}}, Int(), TMethod::Static);
  run->body = Seq(Return(CallValue(StaticOf(callback))));
  ASSERT_TRUE(Compile({cls}));
  // Run also reports a failure when there is no entry point, so this proves that the static
  // constructor was compiled. Nothing in the test assigns the variable afterwards.
  ASSERT_TRUE(Run(cls->staticConstructor.get()));
  EXPECT_EQ(Outcome(run, 0), "failed\nfail: nullcheck fail\n");
}

TEST_F(GeneratedFailures, AnArrayOfANegativeLengthFails) {
  FunctionDef* run = builder.AddMethod(cls, "Run", {{"length", Int()}}, Int(), TMethod::Static);
  auto array = Var("array", numbers, NewArray(numbers, Arg(run, 0)));
  VarDefNode* pa = array.get();
  run->body = Seq(N(std::move(array)), Return(LenOf(Use(pa))));
  ASSERT_TRUE(Compile({cls}));
  int32_t length = -1;
  EXPECT_EQ(Outcome(run, 0, &length), "passed\n");
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Outcome(run, 5, &length), "passed\n");
  EXPECT_EQ(length, 5);
  // Zero here shows that the two passing calls released their arrays, so the same count after the
  // failing call means that it left no array behind.
  EXPECT_EQ(allocator.Live(), 0);
  EXPECT_EQ(Outcome(run, -1), "failed\nfail: rangecheck fail\n");
  EXPECT_EQ(allocator.Live(), 0) << "nothing was allocated";
}

TEST_F(GeneratedFailures, ADivisionByZeroFailsTheScript) {
  FunctionDef* run = builder.AddMethod(cls, "Run", {{"divisor", Int()}}, Int(), TMethod::Static);
  // With divisor 3 the sum is 10 / 3 + 10 % 3 = 3 + 1 = 4. With 0 both operations are faulty, yet
  // one line is logged, as the first failure leaves the function.
  run->body = Seq(Return(Op("Add", Op("Div", I(10), Arg(run, 0)), Op("Mod", I(10), Arg(run, 0)))));
  ASSERT_TRUE(Compile({cls}));
  int32_t result = 0;
  EXPECT_EQ(Outcome(run, 3, &result), "passed\n");
  EXPECT_EQ(result, 4);
  EXPECT_EQ(Outcome(run, 0), "failed\nfail: division by zero\n");
}

}  // namespace
