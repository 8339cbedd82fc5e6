// Code from source is the code of the trees the analysis is taken to leave:
// the code benchmark's sieve, matrix product and fib, compiled once from
// their source through the front end and the analysis and once as checked
// trees made by hand (tests/nemra/support/codegen/TreeBuilder.h, as the
// benchmark makes them), emit the same MIR instructions one by one. An
// extra conversion, check, reload or call that the analysis left in a
// source's tree would show here as a difference.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "nemra/mir/mir.h"
#include "nemra/support/codegen/TreeBuilder.h"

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

  // The trees of the three as the benchmark builds them.
  struct THandBuilt {
    FunctionDef* sieve = nullptr;
    FunctionDef* matmul = nullptr;
    FunctionDef* fib = nullptr;
  };
  THandBuilt Build(TTreeBuilder& builder, ClassDef* cls) {
    THandBuilt built;
    auto inc = [](VarDefNode* local) { return Op("Inc", UseRef(local)); };
    auto loop = [](const char* name, TNode from, TNode limit, VarDefNode*& variable, bool inclusive) {
      auto counter = Var(name, Int(), std::move(from));
      variable = counter.get();
      TNodes init;
      init.push_back(N(std::move(counter)));
      return For(std::move(init), Op(inclusive ? "Leq" : "Le", Use(variable), std::move(limit)),
                 Op("Inc", UseRef(variable)));
    };
    const TypeDesc bools = builder.ArrayOf(Bool());
    {
      FunctionDef* f = builder.AddMethod(cls, "Sieve", {{"n", Int()}}, Int(), TMethod::Static);
      auto flags = Var("flags", bools, NewArray(bools, Op("Add", Arg(f, 0), I(1))));
      VarDefNode* pf = flags.get();
      auto count = Var("count", Int(), I(0));
      VarDefNode* pc = count.get();
      VarDefNode* pi = nullptr;
      auto outer = loop("i", I(2), Arg(f, 0), pi, true);
      VarDefNode* pj = nullptr;
      auto inner = loop("j", Op("Add", Use(pi), Use(pi)), Arg(f, 0), pj, true);
      inner->step = Op("AddAssign", UseRef(pj), Use(pi));
      inner->body = Seq(Assign(ElemRef(Use(pf), Use(pj)), B(true)));
      outer->body = Seq(If(Op("Not", Elem(Use(pf), Use(pi))), Seq(inc(pc), N(std::move(inner)))));
      f->body = Seq(N(std::move(flags)), N(std::move(count)), N(std::move(outer)), Return(Use(pc)));
      built.sieve = f;
    }
    const TypeDesc doubles = builder.ArrayOf(Double());
    {
      FunctionDef* f = builder.AddMethod(cls, "MatMul", {{"a", doubles}, {"b", doubles}, {"c", doubles}, {"n", Int()}},
                                         Void(), TMethod::Static);
      auto n = [f] { return Arg(f, 3); };
      VarDefNode *pi = nullptr, *pj = nullptr, *pk = nullptr;
      auto li = loop("i", I(0), n(), pi, false);
      auto lj = loop("j", I(0), n(), pj, false);
      auto lk = loop("k", I(0), n(), pk, false);
      auto sum = Var("s", Double(), D(0.0));
      VarDefNode* ps = sum.get();
      lk->body = Seq(Op("AddAssign", UseRef(ps),
                        Op("Mul", Elem(Arg(f, 0), Op("Add", Op("Mul", Use(pi), n()), Use(pk))),
                           Elem(Arg(f, 1), Op("Add", Op("Mul", Use(pk), n()), Use(pj))))));
      lj->body = Seq(N(std::move(sum)), N(std::move(lk)),
                     Assign(ElemRef(Arg(f, 2), Op("Add", Op("Mul", Use(pi), n()), Use(pj))), Use(ps)));
      li->body = Seq(N(std::move(lj)));
      f->body = Seq(N(std::move(li)));
      built.matmul = f;
    }
    {
      FunctionDef* f = builder.AddMethod(cls, "Fib", {{"n", Int()}}, Int(), TMethod::Static);
      TNodes first, second;
      first.push_back(Op("Sub", Arg(f, 0), I(1)));
      second.push_back(Op("Sub", Arg(f, 0), I(2)));
      f->body = Seq(If(Op("Le", Arg(f, 0), I(2)), Seq(Return(Arg(f, 0)))),
                    Return(Op("Add", CallStatic(f, std::move(first)), CallStatic(f, std::move(second)))));
      built.fib = f;
    }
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
