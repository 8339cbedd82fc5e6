// The code generator's shapes of a sieve, a matrix multiply and fib
// (MirShapes.h) at levels 0 and 2: their results, their failures through the
// no-return checks, and the loops that must not fail when they never run
// (a null array with no iteration), which hoisted checks would get wrong.
#include <functional>

#include "MirFixture.h"
#include "MirShapes.h"

namespace {

using namespace mir_test;
using namespace mir_shapes;

using TSieve = int32_t (*)(void*, int32_t);
using TMatMul = void (*)(void*, void*, void*, int32_t);
using TFib = int32_t (*)(int32_t);

// Builds the three shapes as MIR in one module, links it and compiles each function at the level
// given by the test parameter. The tests then call the machine code through plain function
// pointers and compare its answers with known values, a C++ loop or an expected failure. A fresh
// context and proto cache come with every test, which matters because the cache finds items by
// name alone and they belong to one context.
class MirShapes : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    ImportFailures();
    MIR_module_t module = m.Module("shapes");
    MIR_item_t sieve = BuildSieve(m.ctx, protos, "Bench::Sieve");
    MIR_item_t matmul = BuildMatMul(m.ctx, protos, "Bench::MatMul");
    MIR_item_t fib = BuildFib(m.ctx, protos, "Bench::Fib");
    // Linking comes after all three functions are finished and before the first Gen, since MIR
    // generates code only for linked modules.
    m.Link(module);
    m_sieve = reinterpret_cast<TSieve>(m.Gen(sieve, GetParam()));
    m_matmul = reinterpret_cast<TMatMul>(m.Gen(matmul, GetParam()));
    m_fib = reinterpret_cast<TFib>(m.Gen(fib, GetParam()));
    // A fatal failure here makes gtest skip the test body, so no test calls a null pointer.
    ASSERT_NE(m_sieve, nullptr);
    ASSERT_NE(m_matmul, nullptr);
    ASSERT_NE(m_fib, nullptr);
  }

  TMir m;
  TProtoCache protos;
  TSieve m_sieve = nullptr;
  TMatMul m_matmul = nullptr;
  TFib m_fib = nullptr;
};

TEST_P(MirShapes, SieveCountsPrimes) {
  struct TCase {
    int32_t n;
    int32_t primes;
  };
  for (const TCase& c : {TCase{10000, 1229}, TCase{2, 1}, TCase{1, 0}, TCase{100, 25}}) {
    // The sieve marks flags[0..n] inclusive, hence n + 1 elements. With n = 1 the counting loop,
    // which starts at 2, never runs and the result is 0.
    TArray flags(c.n + 1, 4);
    EXPECT_EQ(m_sieve(flags.Object(), c.n), c.primes) << c.n;
  }
}

TEST_P(MirShapes, MatMulMultiplies) {
  const int n = 7;
  TArray a(n * n, 8), b(n * n, 8), c(n * n, 8);
  for (int i = 0; i < n * n; ++i) {
    // Multiples of 0.5 here and of 0.25 below give small products in steps of 0.125, which doubles
    // hold exactly, so the sums can be compared with EXPECT_EQ.
    a.Elements<double>()[i] = i * 0.5 - 3;
    b.Elements<double>()[i] = (i % 5) - 1.25;
  }
  m_matmul(a.Object(), b.Object(), c.Object(), n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += a.Elements<double>()[i * n + k] * b.Elements<double>()[k * n + j];
      EXPECT_EQ(c.Elements<double>()[i * n + j], s) << i << ", " << j;
    }
  }
}

TEST_P(MirShapes, FibRecurses) {
  const int32_t want[] = {0, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55};
  for (int32_t n = 0; n <= 10; ++n) EXPECT_EQ(m_fib(n), want[n]);
  EXPECT_EQ(m_fib(20), 6765);
  // Anything below 2 is returned unchanged, negatives included.
  EXPECT_EQ(m_fib(-5), -5);
}

TEST_P(MirShapes, ChecksFailOnlyWhereTheCodeReachesThem) {
  // Four doubles make full a 2 x 2 matrix; it can serve as both input and output because only the
  // failure is compared.
  TArray small(10, 4), empty(0, 8), full(4, 8);
  struct TCase {
    const char* what;
    std::function<void()> call;
    TFailure failure;
  };
  // Checks run in the loop body, just before each access. For n = 10 the sieve stops at index 10
  // of 10 elements, while n = -1 never enters a loop and so never looks at the null array. A null
  // c is noticed only after the first inner sum.
  const TCase cases[] = {
      {"sieve of a null array", [&] { m_sieve(nullptr, 5); }, TFailure::NullCheck},
      {"sieve of a null array with no iteration", [&] { m_sieve(nullptr, -1); }, TFailure::None},
      {"sieve past the array's end", [&] { m_sieve(small.Object(), 10); }, TFailure::RangeCheck},
      {"sieve within the array", [&] { m_sieve(small.Object(), 9); }, TFailure::None},
      {"matmul of null arrays with n = 0", [&] { m_matmul(nullptr, nullptr, nullptr, 0); }, TFailure::None},
      {"matmul of empty arrays with n = 0", [&] { m_matmul(empty.Object(), empty.Object(), empty.Object(), 0); },
       TFailure::None},
      {"matmul with b null", [&] { m_matmul(full.Object(), nullptr, full.Object(), 2); }, TFailure::NullCheck},
      {"matmul with c null", [&] { m_matmul(full.Object(), full.Object(), nullptr, 2); }, TFailure::NullCheck},
      {"matmul past a's end", [&] { m_matmul(empty.Object(), full.Object(), full.Object(), 2); }, TFailure::RangeCheck},
      {"matmul within the arrays", [&] { m_matmul(full.Object(), full.Object(), full.Object(), 2); }, TFailure::None},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CatchFailure(c.call), c.failure) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MirShapes, ::testing::ValuesIn(kLevels));

}  // namespace
