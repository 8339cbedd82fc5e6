// Random structured programs (nested loops in the generator's shape, ifs,
// breaks, arithmetic of every width, loads and stores, null and range
// checks, calls with side effects) from a fixed seed, each run at levels 0
// and 2 on the same inputs: result, failure, memory and calls must agree,
// and neither may change a register the caller has it preserve.
#include <random>

#include "MirBothLevels.h"

namespace {

using namespace mir_test;
using namespace mir_shapes;

int g_calls = 0;
void Touch(int64_t* words) {
  ++g_calls;
  words[g_calls % 4] += 7;
}
// A call with a result, which the programs with results keep across calls.
int64_t Mix(int64_t* words, int64_t v) {
  ++g_calls;
  words[(g_calls + 1) % 4] ^= v;
  return static_cast<int64_t>(static_cast<uint64_t>(v) * 3 + static_cast<uint64_t>(g_calls));
}

// f(words: P to 8 I64, array: P or null, x: I64, y: I64) -> I64
using TRandomFn = int64_t (*)(int64_t*, void*, int64_t, int64_t);
constexpr MIR_reg_t kWords = 1, kArray = 2, kX = 3, kY = 4;

class TRandomProgram {
 public:
  // With results: calls whose results are kept, compared and passed on
  // besides the other statements; memory is then read with the type it was
  // written with, as the code generator does (level 2 moves loads past
  // stores of other types).
  enum class TCalls { Plain, WithResults };
  TRandomProgram(TEmitter& e, MIR_context_t ctx, uint32_t seed, TCalls calls = TCalls::Plain)
      : m_e(e), m_ctx(ctx), m_random(seed), m_calls(calls) {}

  void Build() {
    // The words are known present, so their loads may move: only stores of
    // their type and calls may keep them in place.
    m_e.NullCheck(kWords);
    for (int i = 0; i < 5; ++i) m_vars.push_back(m_e.NewReg(MIR_T_I64, "v"));
    for (int i = 0; i < 3; ++i) m_vars.push_back(m_e.NewReg(MIR_T_I32, "w"));
    for (size_t i = 0; i < m_vars.size(); ++i) {
      m_e.Emit(i % 3 ? MIR_ADD : MIR_XOR, {m_e.R(m_vars[i]), m_e.R(i % 2 ? kX : kY), m_e.I(int64_t(i) * 977)});
    }
    Block(3);
    // The result mixes every variable.
    const MIR_reg_t hash = m_e.NewReg(MIR_T_I64, "hash");
    m_e.Emit(MIR_MOV, {m_e.R(hash), m_e.I(0)});
    for (MIR_reg_t v : m_vars) {
      m_e.Emit(MIR_MUL, {m_e.R(hash), m_e.R(hash), m_e.I(1000003)});
      m_e.Emit(MIR_ADD, {m_e.R(hash), m_e.R(hash), m_e.R(v)});
    }
    m_e.Ret({m_e.R(hash)});
  }

 private:
  int Pick(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }
  MIR_reg_t Var() { return m_vars[Pick(static_cast<int>(m_vars.size()))]; }
  MIR_op_t Value() {
    static const int64_t kConstants[] = {0, 1, -1, 2, 7, 31, 64, 0x7FFFFFFF, -2147483647 - 1, 0x100000000};
    return Pick(3) ? m_e.R(Var()) : m_e.I(kConstants[Pick(10)]);
  }
  // A temporary holding (v & mask).
  MIR_reg_t Masked(int64_t mask) {
    const MIR_reg_t t = m_e.NewReg(MIR_T_I64, "t");
    m_e.Emit(MIR_AND, {m_e.R(t), m_e.R(Var()), m_e.I(mask)});
    return t;
  }

  void Statement(int depth) {
    static const MIR_insn_code_t kArithmetic[] = {
        MIR_ADD, MIR_ADDS, MIR_SUB, MIR_SUBS, MIR_MUL, MIR_MULS, MIR_AND, MIR_ORS, MIR_XOR, MIR_XORS,
        MIR_LSH, MIR_LSHS, MIR_RSH, MIR_RSHS, MIR_DIV, MIR_MODS, MIR_EQ, MIR_LTS, MIR_GE};
    if (m_calls == TCalls::WithResults && Pick(3) == 0) {
      CallWithResult();
      return;
    }
    switch (Pick(depth > 0 ? 11 : 8)) {
      case 0:
      case 1:
      case 2:
        m_e.Emit(kArithmetic[Pick(sizeof kArithmetic / sizeof kArithmetic[0])], {m_e.R(Var()), Value(), Value()});
        break;
      case 3:
      case 7: {  // load or store of a word: a fixed one, or one by index
        const MIR_type_t type = Pick(2) || m_calls == TCalls::WithResults ? MIR_T_I64 : MIR_T_I32;
        const MIR_op_t word = Pick(3) ? MIR_new_mem_op(m_ctx, type, 8 * Pick(2), kWords, 0, 0)
                                      : MIR_new_mem_op(m_ctx, type, 0, kWords, Masked(3), 8);
        if (Pick(2)) {
          m_e.Emit(MIR_MOV, {m_e.R(Var()), word});
        } else {
          m_e.Emit(MIR_MOV, {word, Value()});
        }
        break;
      }
      case 4:  // the array's element, checked as the generator checks it
        m_e.NullCheck(kArray);
        if (Pick(2)) {
          m_e.Emit(MIR_ADD, {m_e.R(Var()), m_e.R(Var()), m_e.Mem(MIR_T_I64, kArrayCount, kArray)});
        } else {
          const MIR_reg_t index = Masked(Pick(2) ? 7 : 31);
          m_e.RangeCheck(index, kArray);
          if (Pick(3)) {
            m_e.Emit(MIR_XOR, {m_e.R(Var()), m_e.R(Var()), m_e.Element(MIR_T_I64, kArray, index, 8)});
          } else {
            const MIR_type_t type = Pick(2) || m_calls == TCalls::WithResults ? MIR_T_I64 : MIR_T_I32;
            m_e.Emit(MIR_MOV, {m_e.Element(type, kArray, index, 8), Value()});
          }
        }
        break;
      case 5:
        if (Pick(4) == 0) {
          m_e.Emit(MIR_CALL, {m_e.ProtoRef("proto_p", MIR_T_UNDEF, {MIR_T_P}),
                              MIR_new_ref_op(m_ctx, MIR_new_import(m_ctx, "Touch")), m_e.R(kWords)});
        } else {
          m_e.Emit(MIR_MOV, {m_e.R(Var()), Value()});
        }
        break;
      case 6:  // a conditional break out of the innermost loop
        if (!m_breaks.empty()) {
          m_e.Emit(Pick(2) ? MIR_BEQ : MIR_BGTS, {m_e.L(m_breaks.back()), m_e.R(Var()), Value()});
        }
        break;
      case 8:
      case 10: {  // a counted loop of 0 to 4 (or a variable's low bits) iterations, mostly some
        const MIR_reg_t k = m_e.NewReg(MIR_T_I32, "k");
        const MIR_op_t bound = Pick(3) ? m_e.I(Pick(5)) : m_e.R(Masked(3));
        m_e.Emit(MIR_MOV, {m_e.R(k), m_e.I(0)});
        m_e.For(
            MIR_BLTS, k, bound,
            [&] {
              m_breaks.push_back(m_pendingBreak = m_e.NewLabel());
              Block(depth - 1);
            },
            [&] { m_e.Emit(MIR_ADDS, {m_e.R(k), m_e.R(k), m_e.I(1)}); });
        m_e.Place(m_breaks.back());
        m_breaks.pop_back();
        break;
      }
      case 9: {  // if (a < b) then [else]
        MIR_insn_t then = m_e.NewLabel(), otherwise = m_e.NewLabel(), end = m_e.NewLabel();
        m_e.Emit(Pick(2) ? MIR_BLT : MIR_BNES, {m_e.L(then), m_e.R(Var()), Value()});
        m_e.Emit(MIR_JMP, {m_e.L(otherwise)});
        m_e.Place(then);
        Block(depth - 1);
        m_e.Emit(MIR_JMP, {m_e.L(end)});
        m_e.Place(otherwise);
        if (Pick(2)) Block(depth - 1);
        m_e.Place(end);
        break;
      }
    }
  }

  // v = Mix(words, value), then (often) a comparison of v into a variable
  // and another call, so that v lives across it.
  void CallWithResult() {
    const MIR_reg_t v = Var();
    m_e.Emit(MIR_CALL, {m_e.ProtoRef("proto_pl_l", MIR_T_I64, {MIR_T_P, MIR_T_I64}),
                        MIR_new_ref_op(m_ctx, MIR_new_import(m_ctx, "Mix")), m_e.R(v), m_e.R(kWords), Value()});
    if (Pick(2)) {
      static const MIR_insn_code_t kTests[] = {MIR_EQ, MIR_NE, MIR_LTS, MIR_GE, MIR_EQS};
      m_e.Emit(kTests[Pick(5)], {m_e.R(Var()), m_e.R(v), Value()});
      m_e.Emit(MIR_CALL, {m_e.ProtoRef("proto_p", MIR_T_UNDEF, {MIR_T_P}),
                          MIR_new_ref_op(m_ctx, MIR_new_import(m_ctx, "Touch")), m_e.R(kWords)});
      m_e.Emit(MIR_ADD, {m_e.R(Var()), m_e.R(Var()), m_e.R(v)});
    }
  }

  void Block(int depth) {
    const int count = 1 + Pick(4);
    for (int i = 0; i < count; ++i) Statement(depth);
  }

  TEmitter& m_e;
  MIR_context_t m_ctx;
  std::mt19937 m_random;
  TCalls m_calls;
  std::vector<MIR_reg_t> m_vars;
  std::vector<MIR_insn_t> m_breaks;
  MIR_insn_t m_pendingBreak = nullptr;
};

struct TRun {
  int64_t result = 0;
  TFailure failure = TFailure::None;
  int calls = 0;
  int divisions = 0;
  int64_t words[8] = {};
  uint64_t changedPreserved = 0;  // not compared: must be 0 at both levels
  bool operator==(const TRun& o) const {
    return result == o.result && failure == o.failure && calls == o.calls && divisions == o.divisions &&
           std::equal(words, words + 8, o.words);
  }
};

TRun RunOnce(TRandomFn fn, bool array, int64_t x, int64_t y) {
  TArray elements(16, 8);
  for (int i = 0; i < 16; ++i) elements.Elements<int64_t>()[i] = i * i - 50;
  TRun run;
  for (int i = 0; i < 8; ++i) run.words[i] = i * 3 - 5;
  g_calls = g_divisions = 0;
  // Through the check of the preserved registers (a failure jumps past it).
  run.failure = CatchFailure([&] {
    run.changedPreserved = nemra_test_call_checking_preserved(
        reinterpret_cast<void*>(fn), reinterpret_cast<int64_t>(run.words),
        reinterpret_cast<int64_t>(array ? elements.Object() : nullptr), x, y, &run.result);
  });
  run.calls = g_calls;
  run.divisions = g_divisions;
  return run;
}

void ExpectLevelsAgree(TRandomProgram::TCalls calls, uint32_t firstSeed) {
  ImportFailures();
  Imports()["Touch"] = reinterpret_cast<void*>(&Touch);
  Imports()["Mix"] = reinterpret_cast<void*>(&Mix);
  constexpr int kPrograms = 300;
  const TBothLevels<TRandomFn> at(kPrograms, {{MIR_T_P, "words"}, {MIR_T_P, "array"}, {MIR_T_I64, "x"}, {MIR_T_I64, "y"}},
                                  [&](TEmitter& e, MIR_context_t ctx, int i) {
                                    TRandomProgram program(e, ctx, firstSeed + i, calls);
                                    program.Build();
                                  });
  ASSERT_TRUE(at.AllGenerated());
  struct TInput {
    bool array;
    int64_t x, y;
  };
  const TInput inputs[] = {{true, 3, 5}, {false, 3, 5}, {true, -1, 0x7FFFFFFF}, {true, 0x100000003, -9}};
  int disagreements = 0;
  for (int p = 0; p < kPrograms; ++p) {
    for (const TInput& input : inputs) {
      const TRun direct = RunOnce(at.At(0, p), input.array, input.x, input.y);
      const TRun optimized = RunOnce(at.At(1, p), input.array, input.x, input.y);
      EXPECT_EQ(direct.changedPreserved, 0u) << "program " << p << " at level 0";
      EXPECT_EQ(optimized.changedPreserved, 0u) << "program " << p << " at level 2";
      if (direct == optimized) continue;
      if (++disagreements > 5) continue;
      ADD_FAILURE() << "program " << p << " (seed " << firstSeed + p << ") on array " << input.array << ", x " << input.x
                    << ", y " << input.y << ": level 0 gives " << direct.result << " failure "
                    << static_cast<int>(direct.failure) << " calls " << direct.calls << ", level 2 "
                    << optimized.result << " failure " << static_cast<int>(optimized.failure) << " calls "
                    << optimized.calls;
    }
  }
  EXPECT_EQ(disagreements, 0);
}


TEST(MirRandom, Level2AgreesWithDirectLoweringOnRandomPrograms) { ExpectLevelsAgree(TRandomProgram::TCalls::Plain, 1000); }

// Seeds 6276 and (outside this run) 6937 make programs in which AsmJit's
// allocator moves a live value into rbx without counting it as saved.
TEST(MirRandom, ProgramsKeepingCallResultsAgreeAndPreserveTheCallersRegisters) {
  ExpectLevelsAgree(TRandomProgram::TCalls::WithResults, 6200);
}

}  // namespace
