// Code from source is the code of the trees the analysis is taken to leave:
// the code benchmark's sieve, matrix product and fib, compiled once from
// their source through the front end and the analysis and once as checked
// trees made by hand (tests/nemra/support/codegen/ProgramTrees.h, the
// benchmark's own), emit the same MIR instructions one by one. An
// extra conversion, check, reload or call that the analysis left in a
// source's tree would show here as a difference.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "nemra/mir/mir.h"
#include "nemra/support/codegen/ProgramTrees.h"

using namespace trees;

namespace {

// As bench/baseline/NemraCodePrograms.nr writes them.
constexpr const char* kSource = R"(
class FromSource {
  static int Sieve(int n) {
    bool[] flags = new bool[](n + 1);
    int count = 0;
    for (var i = 2; i <= n; i++) {
      if !flags[i] {
        count++;
        for (var j = i + i; j <= n; j += i) { flags[j] = true; }
      }
    }
    return count;
  }

  static void MatMul(double[] a, double[] b, double[] c, int n) {
    for (var i = 0; i < n; i++) {
      for (var j = 0; j < n; j++) {
        double s = 0.0d;
        for (var k = 0; k < n; k++) { s += a[i * n + k] * b[k * n + j]; }
        c[i * n + j] = s;
      }
    }
  }

  static int Fib(int n) {
    if n < 2 { return n; }
    return Fib(n - 1) + Fib(n - 2);
  }
}
)";

class SourceTrees : public TRuntimeTest {
 protected:
  // One line per instruction: its code and operands, registers by number,
  // labels by the place of the instruction they stand for, items by name.
  static std::vector<std::string> Instructions(const FunctionDef* function) {
    std::vector<std::string> lines;
    if (!function || !function->mirItem) return lines;
    std::map<const void*, size_t> places;
    size_t place = 0;
    const MIR_func_t func = static_cast<MIR_item_t>(function->mirItem)->u.func;
    for (MIR_insn_t insn = func->insns.head; insn; insn = insn->insn_link.next) places[insn] = place++;
    for (MIR_insn_t insn = func->insns.head; insn; insn = insn->insn_link.next) {
      std::string line = std::to_string(insn->code);
      for (size_t i = 0; i < insn->nops; ++i) {
        const MIR_op_t& op = insn->ops[i];
        line += " | ";
        switch (op.mode) {
          case MIR_OP_REG:
            line += "r" + std::to_string(op.u.reg);
            break;
          case MIR_OP_INT:
          case MIR_OP_UINT:
            line += std::to_string(op.u.i);
            break;
          case MIR_OP_DOUBLE:
            line += "d" + std::to_string(op.u.d);
            break;
          case MIR_OP_MEM:
            line += "mem t" + std::to_string(op.u.mem.type) + " " + std::to_string(op.u.mem.disp) + " b" +
                    std::to_string(op.u.mem.base) + " i" + std::to_string(op.u.mem.index) + " s" +
                    std::to_string(op.u.mem.scale);
            break;
          case MIR_OP_LABEL:
            line += "label " + std::to_string(places[op.u.label]);
            break;
          case MIR_OP_REF:
            line += op.u.ref->item_type == MIR_import_item ? std::string("import ") + op.u.ref->u.import_id
                                                            : std::string("item");
            break;
          default:
            line += "mode " + std::to_string(op.mode);
            break;
        }
      }
      lines.push_back(line);
    }
    return lines;
  }

  // The trees of the three, the benchmark's own.
  struct THandBuilt {
    FunctionDef* sieve = nullptr;
    FunctionDef* matmul = nullptr;
    FunctionDef* fib = nullptr;
  };
  static THandBuilt Build(TTreeBuilder& builder, ClassDef* cls) {
    THandBuilt built;
    built.sieve = AddSieveTree(builder, cls);
    built.matmul = AddMatMulTree(builder, cls);
    built.fib = AddFibTree(builder, cls);
    return built;
  }
};

TEST_F(SourceTrees, SourceAndHandBuiltTreesEmitTheSameInstructions) {
  ASSERT_TRUE(Compile(kSource)) << log.Text();
  TTreeBuilder builder(api);
  ClassDef* cls = builder.NewClass("HandBuilt");
  const THandBuilt built = Build(builder, cls);
  builder.Seal(cls);
  ASSERT_TRUE(CompileToNative(std::vector<ClassDef*>{cls}));
  const std::pair<const char*, FunctionDef*> pairs[] = {
      {"Sieve", built.sieve}, {"MatMul", built.matmul}, {"Fib", built.fib}};
  for (const auto& [name, handBuilt] : pairs) {
    const std::vector<std::string> fromSource = Instructions(Function(unit, "FromSource", name));
    const std::vector<std::string> fromTree = Instructions(handBuilt);
    ASSERT_FALSE(fromSource.empty()) << name;
    EXPECT_EQ(fromSource, fromTree) << name;
  }
  // Both compute what the programs say: the 168 primes up to 1000, fib 20.
  using TIntFunction = int32_t (*)(int32_t);
  for (FunctionDef* sieve : {Function(unit, "FromSource", "Sieve"), built.sieve}) {
    int32_t primes = -1;
    EXPECT_TRUE(RunScriptGuarded([&] { primes = reinterpret_cast<TIntFunction>(sieve->entryPoint)(1000); }));
    EXPECT_EQ(primes, 168);
  }
  for (FunctionDef* fib : {Function(unit, "FromSource", "Fib"), built.fib}) {
    int32_t value = -1;
    EXPECT_TRUE(RunScriptGuarded([&] { value = reinterpret_cast<TIntFunction>(fib->entryPoint)(20); }));
    EXPECT_EQ(value, 6765);
  }
}

}  // namespace
