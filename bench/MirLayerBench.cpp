// The MIR layer against gcc -O2 on the code generator's shapes of a sieve, a
// matrix multiply and fib (tests/nemra/mir/MirShapes.h, checks included)
// and their C twins (bench/baseline/MirLayerTwins.c, line by line, the
// checks as calls of no-return routines, built at -O2).
//
// Goals, in one run:
// - BM_SpeedAgainstGcc/2 (level 2): "geomean", the geometric mean of the
//   sieve's and the matrix multiply's speed ratios (gcc's fastest run over
//   the layer's), at least 0.8. "fib" is reported only: gcc turns one of its two
//   recursive calls into a loop. /0 shows the code lowered directly.
// - BM_GenerationAgainstGcc: "speedup", gcc -O2 -c of 67 copies of the
//   twins (201 functions) over building and generating the same 201
//   functions through the API at level 2 (each side's fastest run), per
//   function: at least 50.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "nemra/mir/MirShapes.h"
#include "nemra/mir/mir-gen.h"
#include "nemra/mir/mir.h"

extern "C" {
int32_t twin_sieve(void* flags, int32_t n);
void twin_matmul(void* a, void* b, void* c, int32_t n);
int32_t twin_fib(int32_t n);
[[noreturn]] void twin_nullcheck_fail(void);
[[noreturn]] void twin_rangecheck_fail(void);
}

namespace {

using namespace mir_shapes;
using TClock = std::chrono::steady_clock;

// No check fails in these runs; a failure ends the program.
[[noreturn]] void CheckFailed(const char* which) {
  std::fprintf(stderr, "MirLayerBench: %s failed\n", which);
  std::abort();
}
[[noreturn]] void NullCheckFail() { CheckFailed("nullcheck"); }
[[noreturn]] void RangeCheckFail() { CheckFailed("rangecheck"); }

void* Resolve(const char* name) {
  if (std::string(name) == "nullcheck_fail") return reinterpret_cast<void*>(&NullCheckFail);
  if (std::string(name) == "rangecheck_fail") return reinterpret_cast<void*>(&RangeCheckFail);
  return nullptr;
}

using TSieve = int32_t (*)(void*, int32_t);
using TMatMul = void (*)(void*, void*, void*, int32_t);
using TFib = int32_t (*)(int32_t);

// The three shapes in one module of a context of their own.
struct TGenerated {
  explicit TGenerated(unsigned level) : ctx(MIR_init()) {
    MIR_module_t module = MIR_new_module(ctx, "M0");
    MIR_item_t s = BuildSieve(ctx, protos, "Bench::Sieve");
    MIR_item_t m = BuildMatMul(ctx, protos, "Bench::MatMul");
    MIR_item_t f = BuildFib(ctx, protos, "Bench::Fib");
    MIR_finish_module(ctx);
    MIR_load_module(ctx, module);
    MIR_link(ctx, nullptr, &Resolve);
    MIR_gen_init(ctx, 1);
    MIR_gen_set_optimize_level(ctx, 0, level);
    sieve = reinterpret_cast<TSieve>(MIR_gen(ctx, 0, s));
    matmul = reinterpret_cast<TMatMul>(MIR_gen(ctx, 0, m));
    fib = reinterpret_cast<TFib>(MIR_gen(ctx, 0, f));
    MIR_gen_finish(ctx);
  }
  ~TGenerated() { MIR_finish(ctx); }

  MIR_context_t ctx;
  TProtoCache protos;
  TSieve sieve = nullptr;
  TMatMul matmul = nullptr;
  TFib fib = nullptr;
};

constexpr int32_t kSieveN = 300000;
constexpr int32_t kMatrixN = 120;
constexpr int32_t kFibN = 27;

using corv_bench::Seconds;

void BM_SpeedAgainstGcc(benchmark::State& state) {
  TGenerated generated(static_cast<unsigned>(state.range(0)));
  if (!generated.sieve || !generated.matmul || !generated.fib) {
    state.SkipWithError("no machine code");
    return;
  }
  TArray flags(kSieveN + 1, 4);
  TArray a(kMatrixN * kMatrixN, 8), b(kMatrixN * kMatrixN, 8), c(kMatrixN * kMatrixN, 8);
  for (int i = 0; i < kMatrixN * kMatrixN; ++i) {
    a.Elements<double>()[i] = (i % 17) * 0.25;
    b.Elements<double>()[i] = (i % 13) - 6.0;
  }
  // Each side's fastest run: the machine is shared, a busy moment must not decide.
  double jit[3] = {1e9, 1e9, 1e9}, gcc[3] = {1e9, 1e9, 1e9};
  auto fastest = [](double& best, double seconds) { best = std::min(best, seconds); };
  bool same = true;
  for (auto _ : state) {
    int32_t ours = 0, theirs = 0;
    fastest(jit[0], Seconds([&] { ours = generated.sieve(flags.Object(), kSieveN); }));
    fastest(gcc[0], Seconds([&] { theirs = twin_sieve(flags.Object(), kSieveN); }));
    same = same && ours == theirs;
    fastest(jit[1], Seconds([&] { generated.matmul(a.Object(), b.Object(), c.Object(), kMatrixN); }));
    const double oursCorner = c.Elements<double>()[kMatrixN * kMatrixN - 1];
    fastest(gcc[1], Seconds([&] { twin_matmul(a.Object(), b.Object(), c.Object(), kMatrixN); }));
    same = same && oursCorner == c.Elements<double>()[kMatrixN * kMatrixN - 1];
    fastest(jit[2], Seconds([&] { ours = generated.fib(kFibN); }));
    fastest(gcc[2], Seconds([&] { theirs = twin_fib(kFibN); }));
    same = same && ours == theirs;
  }
  if (!same) state.SkipWithError("the generated code and its twin disagree");
  const double sieve = gcc[0] / jit[0];
  const double matmul = gcc[1] / jit[1];
  state.counters["sieve"] = sieve;
  state.counters["matmul"] = matmul;
  state.counters["fib"] = gcc[2] / jit[2];
  state.counters["geomean"] = std::sqrt(sieve * matmul);
}
// Enough rounds for each side's fastest run, whatever the run's minimum time.
BENCHMARK(BM_SpeedAgainstGcc)->Arg(2)->Arg(0)->Iterations(80)->Unit(benchmark::kMillisecond);

// [SECTION] Generation against gcc -O2 -c
constexpr int kCopies = 67;
constexpr int kFunctions = 3 * kCopies;

// The twins' file with every name of theirs given the copy's number.
std::string ReplicatedTwins() {
  const std::string source = ReadText(MIR_TWINS_SOURCE);
  std::string out;
  for (int copy = 0; copy < kCopies; ++copy) {
    // Appended (GCC 12 warns falsely about "_" + std::string).
    std::string suffix(1, '_');
    suffix += std::to_string(copy);
    suffix += '(';
    for (size_t at = 0; at < source.size();) {
      size_t next = std::string::npos;
      size_t length = 0;
      for (const char* name : {"twin_sieve(", "twin_matmul(", "twin_fib("}) {
        const size_t found = source.find(name, at);
        if (found < next) {
          next = found;
          length = std::char_traits<char>::length(name);
        }
      }
      if (next == std::string::npos) {
        out.append(source, at, std::string::npos);
        break;
      }
      out.append(source, at, next + length - 1 - at);
      out += suffix;
      at = next + length;
    }
  }
  return out;
}

// Builds the 201 functions through the API and generates them; seconds.
double BuildAndGenerate() {
  const auto start = TClock::now();
  MIR_context_t ctx = MIR_init();
  TProtoCache protos;
  MIR_module_t module = MIR_new_module(ctx, "M0");
  std::vector<MIR_item_t> items;
  for (int copy = 0; copy < kCopies; ++copy) {
    std::string suffix(1, '_');
    suffix += std::to_string(copy);
    items.push_back(BuildSieve(ctx, protos, "Bench::Sieve" + suffix));
    items.push_back(BuildMatMul(ctx, protos, "Bench::MatMul" + suffix));
    items.push_back(BuildFib(ctx, protos, "Bench::Fib" + suffix));
  }
  MIR_finish_module(ctx);
  MIR_load_module(ctx, module);
  MIR_link(ctx, nullptr, &Resolve);
  MIR_gen_init(ctx, 1);
  MIR_gen_set_optimize_level(ctx, 0, 2);
  bool ok = true;
  for (MIR_item_t item : items) ok = MIR_gen(ctx, 0, item) != nullptr && ok;
  MIR_gen_finish(ctx);
  const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
  MIR_finish(ctx);
  return ok ? seconds : -1;
}

void BM_GenerationAgainstGcc(benchmark::State& state) {
  TTempFolder folder("corv-bench");
  if (!folder.WriteFile("twins.c", ReplicatedTwins())) {
    state.SkipWithError("the twins could not be written");
    return;
  }
  const std::vector<std::string> compile = {MIR_TWINS_COMPILER, "-O2", "-c", folder.Native("twins.c"), "-o",
                                            folder.Native("twins.o")};
  // Each side's fastest run, as above.
  double ours = 1e9, theirs = 1e9;
  for (auto _ : state) {
    double built = 1e9;
    for (int run = 0; run < 3 && built >= 0; ++run) {
      const double seconds = BuildAndGenerate();
      built = seconds < 0 ? seconds : std::min(built, seconds);
    }
    const double compiled = corv_bench::TimeProgram(compile);
    if (built < 0 || compiled < 0) {
      state.SkipWithError(built < 0 ? "no machine code" : "gcc failed");
      break;
    }
    ours = std::min(ours, built);
    theirs = std::min(theirs, compiled);
  }
  state.counters["us_per_function"] = ours / kFunctions * 1e6;
  state.counters["gcc_us_per_function"] = theirs / kFunctions * 1e6;
  state.counters["speedup"] = theirs / ours;
}
BENCHMARK(BM_GenerationAgainstGcc)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

extern "C" {
void twin_nullcheck_fail(void) { CheckFailed("nullcheck"); }
void twin_rangecheck_fail(void) { CheckFailed("rangecheck"); }
}
