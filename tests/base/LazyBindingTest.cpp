// Functions bound at their first call (base/LazyBinding.h): the first call
// and the later ones reach the library with every argument, threads that
// make their first calls at once all get there, a library loaded ahead
// serves the first call, and a library that cannot be loaded ends the
// program with status 127 and one line (when called, not when loaded ahead).
#include "base/LazyBinding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#ifndef LAZY_CALLEE_LIBRARY
#error "LAZY_CALLEE_LIBRARY must name the test's callee library"
#endif

CORV_LAZY_LIBRARY(lazytest, LAZY_CALLEE_LIBRARY);
CORV_LAZY_FUNCTION(lazytest, corv_lazy_mix);
CORV_LAZY_FUNCTION(lazytest, corv_lazy_vectors);
CORV_LAZY_FUNCTION(lazytest, corv_lazy_sum);
CORV_LAZY_FUNCTION(lazytest, corv_lazy_square);

// The same library for the loads ahead, in a group of its own.
CORV_LAZY_LIBRARY(lazyahead, LAZY_CALLEE_LIBRARY);
CORV_LAZY_FUNCTION(lazyahead, corv_lazy_twice);

CORV_LAZY_LIBRARY(lazymissing, "libcorv_no_such_library.so.0");
CORV_LAZY_FUNCTION(lazymissing, corv_lazy_missing);

extern "C" {
long corv_lazy_mix(long a, double x, long b, double y, long c, double z, long d, long e, long f, long g, long h);
double corv_lazy_vectors(double a, double b, double c, double d, double e, double f, double g, double h, double i);
double corv_lazy_sum(int count, ...);
long corv_lazy_square(long value);
long corv_lazy_twice(long value);
long corv_lazy_missing(long value);
}

namespace {

#if CORV_LAZY_BINDING

long ExpectedMix(long a, double x, long b, double y, long c, double z, long d, long e, long f, long g, long h) {
  return a + 2 * b + 3 * c + 5 * d + 7 * e + 11 * f + 13 * g + 17 * h + long(x * 100.0) + long(y * 1000.0) +
         long(z * 10000.0);
}

TEST(LazyBindingTest, FirstAndLaterCallsPassEveryArgument) {
  // Each function's first call goes through the binder, the rest straight on.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(corv_lazy_mix(1, 0.25, 2, 0.5, 3, 0.75, 4, 5, 6, 7, 8 + round),
              ExpectedMix(1, 0.25, 2, 0.5, 3, 0.75, 4, 5, 6, 7, 8 + round))
        << "round " << round;
    EXPECT_DOUBLE_EQ(corv_lazy_vectors(1, 2, 3, 4, 5, 6, 7, 8, 9 + round),
                     1 + 4 + 12 + 32 + 80 + 192 + 448 + 1024 + 256.0 * (9 + round))
        << "round " << round;
    EXPECT_DOUBLE_EQ(corv_lazy_sum(3, 1.5, 2.5, 3.5 + round), 1.5 + 5.0 + 3 * (3.5 + round)) << "round " << round;
  }
}

TEST(LazyBindingTest, ThreadsMakingTheFirstCallAtOnceAllArrive) {
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads};
  std::vector<long> results(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) {
      }
      results[size_t(t)] = corv_lazy_square(t + 3);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[size_t(t)], long(t + 3) * (t + 3)) << "thread " << t;
}

TEST(LazyBindingTest, ALibraryLoadedAheadServesTheFirstCall) {
  PreloadLazyLibrary(&corv_lazy_library_lazyahead);
  void* const handle = corv_lazy_library_lazyahead.handle;
  ASSERT_NE(handle, nullptr);
  // Loaded once: a second load ahead and the first call keep the handle.
  PreloadLazyLibrary(&corv_lazy_library_lazyahead);
  EXPECT_EQ(corv_lazy_library_lazyahead.handle, handle);
  EXPECT_EQ(corv_lazy_twice(21), 42);
  EXPECT_EQ(corv_lazy_library_lazyahead.handle, handle);
}

TEST(LazyBindingTest, AMissingLibraryLoadedAheadIsLeftToTheFirstCall) {
  PreloadLazyLibrary(&corv_lazy_library_lazymissing);
  EXPECT_EQ(corv_lazy_library_lazymissing.handle, nullptr);
}

TEST(LazyBindingDeathTest, AMissingLibraryEndsTheProgramWithOneLine) {
  EXPECT_EXIT(corv_lazy_missing(1), testing::ExitedWithCode(127), "corv_lazy_missing: .*libcorv_no_such_library");
}

#else

TEST(LazyBindingTest, LinkedWhereTheBindingIsOff) { GTEST_SKIP() << "the libraries are linked on this target"; }

#endif

}  // namespace
