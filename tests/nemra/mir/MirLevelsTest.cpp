// One corpus, every path: small loops that probe what level 2 moves (checks
// after a break, a store or a call; loads past stores and calls; products of
// wrapping induction variables; a division under a condition; NaN in a
// rotated float test) run at levels 0 and 2 on the same inputs, and must
// agree on the result, the failure and every side effect.
#include <functional>
#include <limits>

#include "MirBothLevels.h"

namespace {

using namespace mir_test;
using namespace mir_shapes;

int g_calls = 0;  // the native Bump's
void Bump(int64_t* cell) {
  ++g_calls;
  *cell += 100;
}

// f(a: P array or null, cell: P to an I64, x: I64, y: I64) -> I64
using TProgramFn = int64_t (*)(void*, int64_t*, int64_t, int64_t);

struct TInput {
  bool array;  // a is an array of 8 longs 0, 10, 20, ..., else null
  int64_t x, y;
};

struct TProgram {
  const char* name;
  std::function<void(TEmitter&, MIR_context_t)> build;
  std::vector<TInput> inputs;
};

constexpr MIR_reg_t kA = 1, kCell = 2, kX = 3, kY = 4;
const std::vector<std::pair<MIR_type_t, const char*>> kParams = {
    {MIR_T_P, "a"}, {MIR_T_P, "cell"}, {MIR_T_I64, "x"}, {MIR_T_I64, "y"}};

// for (r = from; r <bcode> bound; r = r + 1) body, with the generator's labels;
// `brk` is the loop's break label.
void Loop(TEmitter& e, MIR_reg_t r, int64_t from, MIR_insn_code_t branch, MIR_op_t bound,
          const std::function<void(MIR_insn_t brk)>& body) {
  e.Emit(MIR_MOV, {e.R(r), e.I(from)});
  MIR_insn_t brk = e.NewLabel(), cont = e.NewLabel(), top = e.NewLabel(), bodyLabel = e.NewLabel();
  e.Place(top);
  e.Emit(branch, {e.L(bodyLabel), e.R(r), bound});
  e.Emit(MIR_JMP, {e.L(brk)});
  e.Place(bodyLabel);
  body(brk);
  e.Place(cont);
  e.Emit(MIR_ADDS, {e.R(r), e.R(r), e.I(1)});
  e.Emit(MIR_JMP, {e.L(top)});
  e.Place(brk);
}

const TProgram kPrograms[] = {
    {"a check after a break that comes first",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t i = e.NewReg(MIR_T_I32, "i"), s = e.NewReg(MIR_T_I64, "s");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       Loop(e, i, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t brk) {
         e.Emit(MIR_BEQS, {e.L(brk), e.R(i), e.R(kY)});
         e.NullCheck(kA);
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.Mem(MIR_T_I64, kArrayCount, kA)});
       });
       e.Ret({e.R(s)});
     },
     {{false, 5, 0}, {false, 5, 2}, {true, 5, 2}, {false, 0, 9}}},
    {"a check after a store",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t i = e.NewReg(MIR_T_I32, "i"), s = e.NewReg(MIR_T_I64, "s");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       Loop(e, i, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t) {
         e.Emit(MIR_ADD, {e.Mem(MIR_T_I64, 0, kCell),
                          e.Mem(MIR_T_I64, 0, kCell), e.I(1)});
         e.NullCheck(kA);
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.Mem(MIR_T_I64, kArrayCount, kA)});
       });
       e.Ret({e.R(s)});
     },
     {{false, 3, 0}, {true, 3, 0}, {false, 0, 0}}},
    {"a check after a call",
     [](TEmitter& e, MIR_context_t ctx) {
       const MIR_reg_t i = e.NewReg(MIR_T_I32, "i"), s = e.NewReg(MIR_T_I64, "s");
       MIR_item_t bump = MIR_new_import(ctx, "Bump");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       Loop(e, i, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t) {
         e.Emit(MIR_CALL, {e.ProtoRef("proto_p", MIR_T_UNDEF, {MIR_T_P}), MIR_new_ref_op(ctx, bump), e.R(kCell)});
         e.NullCheck(kA);
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.Mem(MIR_T_I64, kArrayCount, kA)});
       });
       e.Ret({e.R(s)});
     },
     {{false, 3, 0}, {true, 3, 0}}},
    {"a load after a store of its own type",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t i = e.NewReg(MIR_T_I32, "i"), v = e.NewReg(MIR_T_I64, "v");
       e.NullCheck(kCell);  // the cell is known present: only the store keeps the load in place
       Loop(e, i, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t) {
         e.Emit(MIR_MOV, {e.R(v), e.Mem(MIR_T_I64, 0, kCell)});
         e.Emit(MIR_ADD, {e.R(v), e.R(v), e.R(i)});
         e.Emit(MIR_MOV, {e.Mem(MIR_T_I64, 0, kCell), e.R(v)});
       });
       e.Ret({e.Mem(MIR_T_I64, 0, kCell)});
     },
     {{false, 6, 0}, {false, 0, 0}}},
    {"a load past stores of another type",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t i = e.NewReg(MIR_T_I32, "i"), s = e.NewReg(MIR_T_I64, "s");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       Loop(e, i, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t) {
         e.NullCheck(kA);
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.Mem(MIR_T_I64, kArrayCount, kA)});
         e.RangeCheck(i, kA);
         e.Emit(MIR_MOV, {e.Element(MIR_T_I32, kA, i, 4), e.R(i)});
       });
       e.Emit(MIR_ADD, {e.R(s), e.R(s), e.Mem(MIR_T_I32, kArrayData + 4, kA)});
       e.Ret({e.R(s)});
     },
     {{true, 4, 0}, {true, 9, 0}, {false, 1, 0}}},
    {"a load that a call changes",
     [](TEmitter& e, MIR_context_t ctx) {
       const MIR_reg_t i = e.NewReg(MIR_T_I32, "i"), s = e.NewReg(MIR_T_I64, "s");
       MIR_item_t bump = MIR_new_import(ctx, "Bump");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       e.NullCheck(kCell);  // the cell is known present: only the call keeps the load in place
       Loop(e, i, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t) {
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.Mem(MIR_T_I64, 0, kCell)});
         e.Emit(MIR_CALL, {e.ProtoRef("proto_p", MIR_T_UNDEF, {MIR_T_P}), MIR_new_ref_op(ctx, bump), e.R(kCell)});
       });
       e.Ret({e.R(s)});
     },
     {{false, 4, 0}}},
    {"a wrapping 32-bit product of the induction variable",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t k = e.NewReg(MIR_T_I32, "k"), s = e.NewReg(MIR_T_I64, "s"), t = e.NewReg(MIR_T_I32, "t");
       const MIR_reg_t u = e.NewReg(MIR_T_I32, "u");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       Loop(e, k, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t) {
         e.Emit(MIR_MULS, {e.R(t), e.R(k), e.R(kY)});
         e.Emit(MIR_ADDS, {e.R(u), e.R(t), e.I(7)});
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.R(u)});
       });
       e.Ret({e.R(s)});
     },
     {{false, 10, 0x40000001}, {false, 5, -3}, {false, 0, 9}}},
    {"a 64-bit product of a 64-bit induction variable stepping by 3",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t k = e.NewReg(MIR_T_I64, "k"), s = e.NewReg(MIR_T_I64, "s"), t = e.NewReg(MIR_T_I64, "t");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       e.Emit(MIR_MOV, {e.R(k), e.I(0)});
       MIR_insn_t brk = e.NewLabel(), top = e.NewLabel(), body = e.NewLabel();
       e.Place(top);
       e.Emit(MIR_BLT, {e.L(body), e.R(k), e.R(kX)});
       e.Emit(MIR_JMP, {e.L(brk)});
       e.Place(body);
       e.Emit(MIR_MUL, {e.R(t), e.R(k), e.I(12345678901)});
       e.Emit(MIR_XOR, {e.R(s), e.R(s), e.R(t)});
       e.Emit(MIR_ADD, {e.R(k), e.R(k), e.I(3)});
       e.Emit(MIR_JMP, {e.L(top)});
       e.Place(brk);
       e.Ret({e.R(s)});
     },
     {{false, 100, 0}, {false, -1, 0}}},
    {"a 64-bit product of a 32-bit variable that wraps",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t k = e.NewReg(MIR_T_I32, "k"), s = e.NewReg(MIR_T_I64, "s"), t = e.NewReg(MIR_T_I64, "t");
       const MIR_reg_t n = e.NewReg(MIR_T_I32, "n");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       e.Emit(MIR_MOV, {e.R(n), e.I(0)});
       e.Emit(MIR_MOV, {e.R(k), e.R(kY)});
       MIR_insn_t brk = e.NewLabel(), top = e.NewLabel(), body = e.NewLabel();
       e.Place(top);
       e.Emit(MIR_BLTS, {e.L(body), e.R(n), e.R(kX)});
       e.Emit(MIR_JMP, {e.L(brk)});
       e.Place(body);
       e.Emit(MIR_MUL, {e.R(t), e.R(k), e.I(3)});
       e.Emit(MIR_ADD, {e.R(s), e.R(s), e.R(t)});
       e.Emit(MIR_ADDS, {e.R(k), e.R(k), e.I(1)});
       e.Emit(MIR_ADDS, {e.R(n), e.R(n), e.I(1)});
       e.Emit(MIR_JMP, {e.L(top)});
       e.Place(brk);
       e.Ret({e.R(s)});
     },
     {{false, 5, std::numeric_limits<int32_t>::max() - 2}, {false, 3, -1}}},
    {"a division under a condition",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t i = e.NewReg(MIR_T_I32, "i"), s = e.NewReg(MIR_T_I64, "s"), q = e.NewReg(MIR_T_I64, "q");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       Loop(e, i, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t) {
         MIR_insn_t skip = e.NewLabel();
         e.Emit(MIR_BLES, {e.L(skip), e.R(i), e.I(5)});
         e.Emit(MIR_DIV, {e.R(q), e.I(1000), e.R(kY)});
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.R(q)});
         e.Emit(MIR_DIV, {e.R(q), e.R(s), e.I(7)});
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.R(q)});
         e.Place(skip);
       });
       e.Ret({e.R(s)});
     },
     {{false, 3, 0}, {false, 8, 0}, {false, 8, 3}}},
    {"a 32-bit variable that wraps past INT_MAX, used whole",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t i = e.NewReg(MIR_T_I32, "i"), s = e.NewReg(MIR_T_I64, "s");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       e.Emit(MIR_MOV, {e.R(i), e.R(kY)});
       MIR_insn_t brk = e.NewLabel(), top = e.NewLabel(), body = e.NewLabel(), skip = e.NewLabel();
       e.Place(top);
       e.Emit(MIR_BNES, {e.L(body), e.R(i), e.R(kX)});
       e.Emit(MIR_JMP, {e.L(brk)});
       e.Place(body);
       e.Emit(MIR_ADD, {e.R(s), e.R(s), e.R(i)});
       e.Emit(MIR_BF, {e.L(skip), e.R(kA)});
       e.RangeCheck(i, kA);
       e.Emit(MIR_ADD, {e.R(s), e.R(s), e.Element(MIR_T_I64, kA, i, 8)});
       e.Place(skip);
       e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)});
       e.Emit(MIR_JMP, {e.L(top)});
       e.Place(brk);
       e.Ret({e.R(s)});
     },
     {{true, 5, 2},
      {false, std::numeric_limits<int32_t>::min() + 2, std::numeric_limits<int32_t>::max() - 1},
      {true, std::numeric_limits<int32_t>::min() + 2, std::numeric_limits<int32_t>::max() - 1}}},
    {"a 64-bit variable set whole, then stepped by ...S code",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t i = e.NewReg(MIR_T_I64, "i"), s = e.NewReg(MIR_T_I64, "s"), n = e.NewReg(MIR_T_I32, "n");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       e.Emit(MIR_MOV, {e.R(i), e.R(kY)});
       Loop(e, n, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t) {
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.R(i)});
         e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)});
       });
       e.Ret({e.R(s)});
     },
     {{false, 3, (int64_t(1) << 32) + 5}, {false, 2, -1}}},
    {"a loop at the function's first instruction",
     [](TEmitter& e, MIR_context_t) {
       MIR_insn_t top = e.NewLabel();
       e.Place(top);
       e.Emit(MIR_MULS, {e.R(kY), e.R(kX), e.I(3)});
       e.Emit(MIR_ADD, {e.R(kY), e.R(kY), e.R(kY)});
       e.Emit(MIR_ADDS, {e.R(kX), e.R(kX), e.I(1)});
       e.Emit(MIR_BLTS, {e.L(top), e.R(kX), e.I(10)});
       e.Ret({e.R(kY)});
     },
     {{false, 3, 0}, {false, 50, 0}}},
    {"a while loop whose test loads the bound, with a continue",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t i = e.NewReg(MIR_T_I64, "i"), s = e.NewReg(MIR_T_I64, "s"), t = e.NewReg(MIR_T_I64, "t");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       e.Emit(MIR_MOV, {e.R(i), e.I(0)});
       MIR_insn_t top = e.NewLabel(), body = e.NewLabel(), end = e.NewLabel(), skip = e.NewLabel();
       e.Place(top);
       e.Emit(MIR_MOV, {e.R(t), e.Mem(MIR_T_I64, 0, kCell)});
       e.Emit(MIR_BLT, {e.L(body), e.R(i), e.R(t)});
       e.Emit(MIR_JMP, {e.L(end)});
       e.Place(body);
       e.Emit(MIR_ADD, {e.R(i), e.R(i), e.I(1)});
       e.Emit(MIR_BEQ, {e.L(skip), e.R(i), e.R(kX)});
       e.Emit(MIR_ADD, {e.R(s), e.R(s), e.R(i)});
       e.Emit(MIR_JMP, {e.L(top)});
       e.Place(skip);
       e.Emit(MIR_JMP, {e.L(top)});
       e.Place(end);
       e.Ret({e.R(s)});
     },
     {{false, 3, 0}, {false, 100, 0}}},
    {"a float test with a NaN bound",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t f = e.NewReg(MIR_T_D, "f"), lim = e.NewReg(MIR_T_D, "lim"), n = e.NewReg(MIR_T_I64, "n");
       e.Emit(MIR_DMOV, {e.R(f), e.D(0.0)});
       e.Emit(MIR_MOV, {e.R(n), e.I(0)});
       e.Emit(MIR_I2D, {e.R(lim), e.R(kX)});
       e.Emit(MIR_DDIV, {e.R(lim), e.R(lim), e.D(static_cast<double>(1) * 2)});
       MIR_insn_t nan = e.NewLabel(), top = e.NewLabel(), body = e.NewLabel(), end = e.NewLabel();
       e.Emit(MIR_BNE, {e.L(nan), e.R(kY), e.I(1)});
       e.Emit(MIR_DDIV, {e.R(lim), e.D(0.0), e.D(0.0)});
       e.Place(nan);
       e.Place(top);
       e.Emit(MIR_DBLT, {e.L(body), e.R(f), e.R(lim)});
       e.Emit(MIR_JMP, {e.L(end)});
       e.Place(body);
       e.Emit(MIR_DADD, {e.R(f), e.R(f), e.D(1.0)});
       e.Emit(MIR_ADD, {e.R(n), e.R(n), e.I(1)});
       e.Emit(MIR_JMP, {e.L(top)});
       e.Place(end);
       e.Ret({e.R(n)});
     },
     {{false, 7, 0}, {false, 7, 1}, {false, -4, 0}}},
    {"nested loops whose inner loop does not run",
     [](TEmitter& e, MIR_context_t) {
       const MIR_reg_t i = e.NewReg(MIR_T_I32, "i"), j = e.NewReg(MIR_T_I32, "j"), s = e.NewReg(MIR_T_I64, "s");
       e.Emit(MIR_MOV, {e.R(s), e.I(0)});
       Loop(e, i, 0, MIR_BLTS, e.R(kX), [&](MIR_insn_t) {
         e.Emit(MIR_ADD, {e.R(s), e.R(s), e.I(1)});
         Loop(e, j, 0, MIR_BLTS, e.R(kY), [&](MIR_insn_t) {
           e.NullCheck(kA);
           e.RangeCheck(j, kA);
           e.Emit(MIR_ADD, {e.R(s), e.R(s), e.Element(MIR_T_I64, kA, j, 8)});
         });
       });
       e.Ret({e.R(s)});
     },
     {{false, 3, 0}, {true, 3, 8}, {true, 2, 9}, {false, 2, 1}}},
};

struct TOutcome {
  int64_t result = 0;
  TFailure failure = TFailure::None;
  int64_t cell = 0;
  int calls = 0;
  int divisions = 0;
  bool operator==(const TOutcome& o) const {
    return result == o.result && failure == o.failure && cell == o.cell && calls == o.calls &&
           divisions == o.divisions;
  }
};

TOutcome RunProgram(TProgramFn fn, const TInput& input) {
  TArray array(8, 8);
  for (int i = 0; i < 8; ++i) array.Elements<int64_t>()[i] = i * 10;
  int64_t cell = input.x == 100 ? 5 : 2;
  g_calls = g_divisions = 0;
  TOutcome outcome;
  outcome.failure =
      CatchFailure([&] { outcome.result = fn(input.array ? array.Object() : nullptr, &cell, input.x, input.y); });
  outcome.cell = cell;
  outcome.calls = g_calls;
  outcome.divisions = g_divisions;
  return outcome;
}

TEST(MirLevels, Level2AgreesWithDirectLowering) {
  ImportFailures();
  Imports()["Bump"] = reinterpret_cast<void*>(&Bump);
  const TBothLevels<TProgramFn> at(static_cast<int>(std::size(kPrograms)), kParams,
                                   [](TEmitter& e, MIR_context_t ctx, int i) { kPrograms[i].build(e, ctx); });
  ASSERT_TRUE(at.AllGenerated());
  for (size_t p = 0; p < std::size(kPrograms); ++p) {
    for (const TInput& input : kPrograms[p].inputs) {
      const TOutcome direct = RunProgram(at.At(0, static_cast<int>(p)), input);
      const TOutcome optimized = RunProgram(at.At(1, static_cast<int>(p)), input);
      EXPECT_TRUE(direct == optimized)
          << kPrograms[p].name << " (array " << input.array << ", x " << input.x << ", y " << input.y
          << "): level 0 gives " << direct.result << "/" << static_cast<int>(direct.failure) << "/" << direct.cell
          << "/" << direct.calls << "/" << direct.divisions << ", level 2 " << optimized.result << "/"
          << static_cast<int>(optimized.failure) << "/" << optimized.cell << "/" << optimized.calls << "/"
          << optimized.divisions;
    }
  }
}

// Known answers for a few of them, so both levels are not wrong alike.
TEST(MirLevels, KnownAnswers) {
  ImportFailures();
  Imports()["Bump"] = reinterpret_cast<void*>(&Bump);
  TMir m;
  MIR_set_division_handler(m.ctx, &CountDivision);
  TProtoCache protos;
  MIR_module_t module = m.Module("known");
  std::vector<MIR_item_t> items;
  const char* const names[] = {"a check after a break that comes first", "a check after a store",
                               "a 32-bit variable that wraps past INT_MAX, used whole",
                               "a float test with a NaN bound"};
  for (const char* name : names) {
    const TProgram* program = nullptr;
    for (const TProgram& p : kPrograms) {
      if (std::string(p.name) == name) program = &p;
    }
    ASSERT_NE(program, nullptr) << name;
    TEmitter e(m.ctx, protos, "k" + std::to_string(items.size()), MIR_T_I64, kParams);
    program->build(e, m.ctx);
    e.Finish();
    items.push_back(e.Item());
  }
  m.Link(module);
  auto fn = [&](int i) { return reinterpret_cast<TProgramFn>(m.Gen(items[i], 2)); };
  // A break before the check of a null array: no failure, nothing added.
  TOutcome o = RunProgram(fn(0), {false, 5, 0});
  EXPECT_EQ(o.failure, TFailure::None);
  EXPECT_EQ(o.result, 0);
  // The store of the first iteration happens before its check fails.
  o = RunProgram(fn(1), {false, 3, 0});
  EXPECT_EQ(o.failure, TFailure::NullCheck);
  EXPECT_EQ(o.cell, 3);
  // INT_MAX - 1, INT_MAX, then INT_MIN and INT_MIN + 1, each added whole.
  o = RunProgram(fn(2), {false, std::numeric_limits<int32_t>::min() + 2, std::numeric_limits<int32_t>::max() - 1});
  EXPECT_EQ(o.failure, TFailure::None);
  EXPECT_EQ(o.result, -2);
  o = RunProgram(fn(2), {true, 5, 2});
  EXPECT_EQ(o.result, 2 + 3 + 4 + 20 + 30 + 40);
  // NaN: the rotated test is false at once.
  o = RunProgram(fn(3), {false, 7, 1});
  EXPECT_EQ(o.result, 0);
  o = RunProgram(fn(3), {false, 7, 0});
  EXPECT_EQ(o.result, 4);
}

}  // namespace
