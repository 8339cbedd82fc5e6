// The code benchmark's programs (bench/baseline/NemraCodePrograms.nr and
// NemraCodeShapes.nr) compiled from their source as a running game compiles
// a script, on the engine API a game registers, and called under the call
// guard: each gives the result its description says, the sieve over a
// parameter and over a local alike, int sums wrap around, and the bodies in
// parallel double arrays end exactly where the same steps over objects do.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LibraryFixture.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "support/FileHelpers.h"

namespace {

// Probes that call the programs the way game code would, with data made in
// the script: a matrix product of 2 x 2 values, the shapes' areas, a scan
// whose sums pass 2^32.
constexpr const char* kProbes = R"(
class Probes {
  static int Product() {
    double[] a = [1.0d, 2.0d, 3.0d, 4.0d];
    double[] b = [5.0d, 6.0d, 7.0d, 8.0d];
    double[] c = new double[](4);
    Programs_t.MatMul(a, b, c, 2);
    if c[0] != 19.0d || c[1] != 22.0d || c[2] != 43.0d { return 0; }
    return c[3] == 50.0d ? 1 : 0;
  }
  static double Areas() { return Programs_t.Total(Programs_t.MakeShapes(4), 3); }
  static int ScanPast32Bits() {
    int[] values = [1073741824, 1073741824, 1073741824];
    return Shapes.Scan(values, 2);
  }
}
)";

class SourcePrograms : public TLibraryTest {
 protected:
  SourcePrograms() {
    std::string source;
    for (char c : ReadText(NEMRA_BENCH_PROGRAMS)) {
      if (c == '@') {
        source += "_t";
      } else {
        source += c;
      }
    }
    source += ReadText(NEMRA_BENCH_SHAPES);
    classes = CompileNemraSource(source + kProbes);
  }

  ClassDef* Class(std::string_view name) const {
    for (ClassDef* cls : classes) {
      if (GetInternedName(cls->nameId) == name) return cls;
    }
    ADD_FAILURE() << "no class " << name;
    return nullptr;
  }
  template <class T>
  T Entry(std::string_view cls, std::string_view name) const {
    ClassDef* owner = Class(cls);
    if (!owner) return nullptr;
    for (const auto& function : owner->functions) {
      if (function && GetInternedName(function->nameId) == name && function->entryPoint) {
        return reinterpret_cast<T>(function->entryPoint);
      }
    }
    ADD_FAILURE() << "no function " << cls << "." << name;
    return nullptr;
  }
  // The byte offset of an instance field.
  int32_t FieldOffset(std::string_view cls, std::string_view name) const {
    if (ClassDef* owner = Class(cls)) {
      for (const auto& variable : owner->variables) {
        if (variable && !variable->isStatic && GetInternedName(variable->nameId) == name) return variable->staticOffset;
      }
    }
    ADD_FAILURE() << "no field " << cls << "." << name;
    return -1;
  }
  // The call under the guard; false when it failed.
  template <class F>
  static bool Guarded(F&& call) {
    return RunScriptGuarded(call);
  }

  std::vector<ClassDef*> classes;
};

TEST_F(SourcePrograms, IntegerProgramsGiveTheirResults) {
  ASSERT_FALSE(classes.empty()) << log.Text();
  auto sieve = Entry<int32_t (*)(int32_t)>("Programs_t", "Sieve");
  auto sieveLocal = Entry<int32_t (*)(int32_t)>("Shapes", "SieveLocal");
  auto fib = Entry<int32_t (*)(int32_t)>("Programs_t", "Fib");
  auto trees = Entry<int32_t (*)(int32_t, int32_t)>("Programs_t", "Trees");
  auto text = Entry<int32_t (*)(int32_t)>("Shapes", "Text");
  ASSERT_TRUE(sieve && sieveLocal && fib && trees && text);
  struct TCase {
    const char* what;
    int32_t (*function)(int32_t);
    int32_t argument;
    int32_t expected;
  };
  const TCase cases[] = {
      {"primes up to 1000", sieve, 1000, 168},
      {"primes up to 1000, the bound a local", sieveLocal, 1000, 168},
      {"primes up to 30, the bound a local", sieveLocal, 30, 10},
      {"primes up to 2", sieveLocal, 2, 1},
      {"primes up to 1", sieveLocal, 1, 0},
      {"fib 20", fib, 20, 6765},
      {"fib 1", fib, 1, 1},
      // "0," to "9," two characters each, "10," and "11," three.
      {"the text of 12 numbers", text, 12, 26},
      // 10 x 2 + 90 x 3 + 900 x 4 + 9,000 x 5 + 90,000 x 6 + 100,000 x 7.
      {"the text of 200,000 numbers", text, 200000, 1288890},
  };
  for (const TCase& c : cases) {
    int32_t result = -1;
    EXPECT_TRUE(Guarded([&] { result = c.function(c.argument); })) << c.what << "\n" << log.Text();
    EXPECT_EQ(result, c.expected) << c.what;
  }
  // Trees of depths 2 to 8: 2^(d + 1) - 1 nodes each, 1,009 in all.
  int32_t nodes = -1;
  EXPECT_TRUE(Guarded([&] { nodes = trees(2, 8); }));
  EXPECT_EQ(nodes, 1009);
}

TEST_F(SourcePrograms, ArraysAndObjectsGiveTheirResults) {
  ASSERT_FALSE(classes.empty()) << log.Text();
  auto product = Entry<int32_t (*)()>("Probes", "Product");
  auto areas = Entry<double (*)()>("Probes", "Areas");
  auto past32 = Entry<int32_t (*)()>("Probes", "ScanPast32Bits");
  auto makeValues = Entry<void* (*)(int32_t)>("Shapes", "MakeValues");
  auto scan = Entry<int32_t (*)(void*, int32_t)>("Shapes", "Scan");
  ASSERT_TRUE(product && areas && past32 && makeValues && scan);
  int32_t result = -1;
  EXPECT_TRUE(Guarded([&] { result = product(); }));
  EXPECT_EQ(result, 1) << "[1 2; 3 4] x [5 6; 7 8] = [19 22; 43 50]";
  // Two rectangles of 2 x 0.5 and two circles of 0.5 x 0.5 x 3, three rounds.
  double total = 0;
  EXPECT_TRUE(Guarded([&] { total = areas(); }));
  EXPECT_EQ(total, 10.5);
  // Round 0 adds nothing and gives 2^30 (three xors); round 1 adds 3 x 2^30,
  // which wraps to 0, and the xors give 2^30 again.
  EXPECT_TRUE(Guarded([&] { result = past32(); }));
  EXPECT_EQ(result, 1073741824);
  // 0, 7, 14, 21, 28, 35: round 0 gives 35 (the xor of those above 0),
  // round 1 adds 105 (140) and xors 35 (175), round 2 adds 210 (385) and
  // xors 35 (418).
  void* values = nullptr;
  EXPECT_TRUE(Guarded([&] { values = makeValues(6); }));
  ASSERT_TRUE(values);
  EXPECT_TRUE(Guarded([&] { result = scan(values, 3); }));
  EXPECT_EQ(result, 418);
  ReleaseStrongRef(values);
}

TEST_F(SourcePrograms, BodiesInArraysMoveAsBodiesInObjects) {
  ASSERT_FALSE(classes.empty()) << log.Text();
  auto makeBodies = Entry<void* (*)()>("Programs_t", "MakeBodies");
  auto advance = Entry<void (*)(void*, int32_t, double)>("Programs_t", "Advance");
  auto bodyArrays = Entry<double (*)(int32_t, double)>("Shapes", "BodyArrays");
  const int32_t x = FieldOffset("Body_t", "x");
  ASSERT_TRUE(makeBodies && advance && bodyArrays && x >= 0);
  double first = 0;
  EXPECT_TRUE(Guarded([&] { first = bodyArrays(0, 0.01); }));
  EXPECT_EQ(first, 1.0) << "no step: where the first body starts";
  void* bodies = nullptr;
  EXPECT_TRUE(Guarded([&] { bodies = makeBodies(); }));
  ASSERT_TRUE(bodies);
  EXPECT_TRUE(Guarded([&] { advance(bodies, 1000, 0.01); }));
  EXPECT_TRUE(Guarded([&] { first = bodyArrays(1000, 0.01); }));
  // The same operations in the same order on the same doubles.
  const double moved = LoadAt<double>(LoadAt<void*>(bodies, 24), x);
  EXPECT_EQ(first, moved);
  EXPECT_NE(first, 1.0);
  ReleaseStrongRef(bodies);
}

}  // namespace
