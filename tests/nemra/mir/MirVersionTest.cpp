// Loops whose range checks level 2 proves from their range (a copy without
// the checks, chosen by a test before the loop), in the code generator's
// shapes, against level 0: the same results, the same elements written
// before a failure, and the same failure, for indexes that stay inside the
// array and for indexes that really leave it: the loop variable itself, the
// variable plus an invariant, a second variable stepping beside it, a stride
// in a register, and a variable that would wrap past 2^31; in nested loops
// (the outer one versioned for the inner one's checks), a triangle, a loop
// of many statements, an invariant index, a start that wraps, an index
// written twice, a loop that calls out between its checks and one whose
// copy keeps the check of an index the array holds; indices in 64-bit
// registers that hold 32-bit values.
#include <array>
#include <cstdlib>
#include <functional>

#include "MirFixture.h"
#include "MirShapes.h"

namespace {

using namespace mir_test;
using namespace mir_shapes;

// What one call did: its result, its failure and the elements afterwards.
struct TOutcome {
  int64_t result = 0;
  TFailure failure = TFailure::None;
  std::vector<int32_t> elements;
  bool operator==(const TOutcome&) const = default;
};

std::string Describe(const TOutcome& o) {
  std::string text = "result " + std::to_string(o.result) + ", failure " + std::to_string(static_cast<int>(o.failure)) +
                     ", elements";
  for (int32_t e : o.elements) text += " " + std::to_string(e);
  return text;
}

// Builds the same functions at levels 0 and 2; each function takes an array
// and four integers.
using TLoopFn = int64_t (*)(void*, int32_t, int32_t, int32_t, int32_t);
using TBuild = std::function<void(TEmitter& e, MIR_context_t ctx)>;

class TTwoLevels {
 public:
  explicit TTwoLevels(const std::vector<TBuild>& builds) {
    ImportFailures();
    for (int level = 0; level < 2; ++level) {
      m_mirs[level] = std::make_unique<TMir>();
      TMir& m = *m_mirs[level];
      TProtoCache protos;
      MIR_module_t module = m.Module("loops");
      std::vector<MIR_item_t> items;
      for (size_t i = 0; i < builds.size(); ++i) {
        TEmitter e(m.ctx, protos, "loop" + std::to_string(i), MIR_T_I64,
                   {{MIR_T_P, "a"}, {MIR_T_I32, "p"}, {MIR_T_I32, "q"}, {MIR_T_I32, "r"}, {MIR_T_I32, "s"}});
        builds[i](e, m.ctx);
        e.Finish();
        items.push_back(e.Item());
      }
      m.Link(module);
      for (MIR_item_t item : items) m_fns[level].push_back(reinterpret_cast<TLoopFn>(m.Gen(item, level ? 2 : 0)));
    }
  }
  TLoopFn At(int level, size_t i) const { return m_fns[level][i]; }

 private:
  std::unique_ptr<TMir> m_mirs[2];
  std::vector<TLoopFn> m_fns[2];
};

// Runs function i at both levels on a fresh array of `count` zeros.
void ExpectSameAtBothLevels(const TTwoLevels& fns, size_t i, const char* what, int64_t count, int32_t p, int32_t q,
                            int32_t r, int32_t s, const TOutcome* known = nullptr) {
  TOutcome outcomes[2];
  for (int level = 0; level < 2; ++level) {
    TLoopFn fn = fns.At(level, i);
    ASSERT_NE(fn, nullptr);
    TArray array(count, 4);
    TOutcome& o = outcomes[level];
    o.failure = CatchFailure([&] { o.result = fn(array.Object(), p, q, r, s); });
    o.elements.assign(array.Elements<int32_t>(), array.Elements<int32_t>() + count);
  }
  EXPECT_EQ(outcomes[1], outcomes[0]) << what << "\n level 2: " << Describe(outcomes[1])
                                      << "\n level 0: " << Describe(outcomes[0]);
  if (known) {
    EXPECT_EQ(outcomes[1], *known) << what << ": " << Describe(outcomes[1]);
  }
}

// for (int i = p; i < q, or <= q; i += step) { a[i + offset] = i + 1; sum += i; } return sum;
TBuild StoreLoop(bool inclusive, bool offsetIndex, bool stepInRegister) {
  return [=](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0), p = TEmitter::Param(1), q = TEmitter::Param(2);
    const MIR_reg_t r = TEmitter::Param(3), s = TEmitter::Param(4);
    const MIR_reg_t sum = e.NewReg(MIR_T_I64, "sum");
    const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
    e.Emit(MIR_MOV, {e.R(sum), e.I(0)});
    e.Emit(MIR_MOV, {e.R(i), e.R(p)});
    e.For(
        inclusive ? MIR_BLES : MIR_BLTS, i, e.R(q),
        [&] {
          e.NullCheck(a);
          MIR_reg_t index = i;
          if (offsetIndex) {
            index = e.NewReg(MIR_T_I32, "tmp");
            e.Emit(MIR_ADDS, {e.R(index), e.R(i), e.R(r)});
          }
          e.RangeCheck(index, a);
          const MIR_reg_t value = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(value), e.R(i), e.I(1)});
          e.Emit(MIR_MOV, {e.Element(MIR_T_I32, a, index, 4), e.R(value)});
          e.Emit(MIR_ADD, {e.R(sum), e.R(sum), e.R(i)});
        },
        [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), stepInRegister ? e.R(s) : e.I(1)}); });
    e.Ret({e.R(sum)});
  };
}

// A column: for (int k = 0; k < p; k++) { index = k * q + r; a[index] = k + 1; } (the
// product becomes a second variable stepping by q).
TBuild ColumnLoop() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0), p = TEmitter::Param(1), q = TEmitter::Param(2);
    const MIR_reg_t r = TEmitter::Param(3);
    const MIR_reg_t k = e.NewReg(MIR_T_I32, "k");
    e.Emit(MIR_MOV, {e.R(k), e.I(0)});
    e.For(
        MIR_BLTS, k, e.R(p),
        [&] {
          e.NullCheck(a);
          const MIR_reg_t product = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_MULS, {e.R(product), e.R(k), e.R(q)});
          const MIR_reg_t index = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(index), e.R(product), e.R(r)});
          e.RangeCheck(index, a);
          const MIR_reg_t value = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(value), e.R(k), e.I(1)});
          e.Emit(MIR_MOV, {e.Element(MIR_T_I32, a, index, 4), e.R(value)});
        },
        [&] { e.Emit(MIR_ADDS, {e.R(k), e.R(k), e.I(1)}); });
    e.Ret({e.R(k)});
  };
}

// Checks alone, no element touched: for (int i = p; i <= q; i += s) { check a[i]; n++; } return n;
// (an array that claims a huge count lets the variable near 2^31).
TBuild CheckedCount() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0), p = TEmitter::Param(1), q = TEmitter::Param(2);
    const MIR_reg_t s = TEmitter::Param(4);
    const MIR_reg_t n = e.NewReg(MIR_T_I64, "n");
    const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
    e.Emit(MIR_MOV, {e.R(n), e.I(0)});
    e.Emit(MIR_MOV, {e.R(i), e.R(p)});
    e.For(
        MIR_BLES, i, e.R(q),
        [&] {
          e.NullCheck(a);
          e.RangeCheck(i, a);
          e.Emit(MIR_ADD, {e.R(n), e.R(n), e.I(1)});
        },
        [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.R(s)}); });
    e.Ret({e.R(n)});
  };
}

// a[x] += value, as the generator makes it: checked, read, added, stored.
void AddTo(TEmitter& e, MIR_reg_t a, MIR_reg_t x, MIR_op_t value) {
  e.NullCheck(a);
  e.RangeCheck(x, a);
  const MIR_reg_t old = e.NewReg(MIR_T_I32, "arridx");
  e.Emit(MIR_MOV, {e.R(old), e.Element(MIR_T_I32, a, x, 4)});
  const MIR_reg_t sum = e.NewReg(MIR_T_I32, "tmp");
  e.Emit(MIR_ADDS, {e.R(sum), e.R(old), value});
  e.Emit(MIR_MOV, {e.Element(MIR_T_I32, a, x, 4), e.R(sum)});
}

// for (int i = p; i < q; i++) { for (int j = <first>; j < <bound>; j++) inner(i, j) }
template <class First, class Bound, class Inner>
void Nest(TEmitter& e, First first, Bound bound, Inner inner) {
  const MIR_reg_t q = TEmitter::Param(2);
  const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
  e.Emit(MIR_MOV, {e.R(i), e.R(TEmitter::Param(1))});
  e.For(
      MIR_BLTS, i, e.R(q),
      [&] {
        const MIR_reg_t j = e.NewReg(MIR_T_I32, "j");
        first(i, j);
        e.For(MIR_BLTS, j, bound(i), [&] { inner(i, j); }, [&] { e.Emit(MIR_ADDS, {e.R(j), e.R(j), e.I(1)}); });
      },
      [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)}); });
}

// for i in [p, q) { a[i] += 1; for j in [i + 1, q) { a[j] += 10; n++ } } return n;
TBuild PairLoops() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0);
    const MIR_reg_t n = e.NewReg(MIR_T_I64, "n");
    e.Emit(MIR_MOV, {e.R(n), e.I(0)});
    const MIR_reg_t q = TEmitter::Param(2);
    const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
    e.Emit(MIR_MOV, {e.R(i), e.R(TEmitter::Param(1))});
    e.For(
        MIR_BLTS, i, e.R(q),
        [&] {
          AddTo(e, a, i, e.I(1));
          const MIR_reg_t next = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(next), e.R(i), e.I(1)});
          const MIR_reg_t j = e.NewReg(MIR_T_I32, "j");
          e.Emit(MIR_MOV, {e.R(j), e.R(next)});
          e.For(
              MIR_BLTS, j, e.R(q),
              [&] {
                AddTo(e, a, j, e.I(10));
                e.Emit(MIR_ADD, {e.R(n), e.R(n), e.I(1)});
              },
              [&] { e.Emit(MIR_ADDS, {e.R(j), e.R(j), e.I(1)}); });
        },
        [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)}); });
    e.Ret({e.R(n)});
  };
}

// for i in [p, q) { for j in [p, i) a[j] += 1 } return 0;
TBuild TriangleLoops() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0);
    Nest(
        e, [&](MIR_reg_t, MIR_reg_t j) { e.Emit(MIR_MOV, {e.R(j), e.R(TEmitter::Param(1))}); },
        [&](MIR_reg_t i) { return e.R(i); }, [&](MIR_reg_t, MIR_reg_t j) { AddTo(e, a, j, e.I(1)); });
    e.Ret({e.I(0)});
  };
}

// for i in [p, q) { a[i + 0] += 1; ... a[i + 11] += 1 }: a loop of about a
// hundred instructions.
constexpr int kStatements = 12;
TBuild ManyStatements() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0);
    const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
    e.Emit(MIR_MOV, {e.R(i), e.R(TEmitter::Param(1))});
    e.For(
        MIR_BLTS, i, e.R(TEmitter::Param(2)),
        [&] {
          for (int c = 0; c < kStatements; ++c) {
            const MIR_reg_t x = e.NewReg(MIR_T_I32, "tmp");
            e.Emit(MIR_ADDS, {e.R(x), e.R(i), e.I(c)});
            AddTo(e, a, x, e.I(1));
          }
        },
        [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)}); });
    e.Ret({e.I(0)});
  };
}

// for i in [p, q) { for j in [0, r) { a[0] += 1; a[s] += 1 } } return 0;
TBuild InvariantIndex() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0);
    Nest(
        e, [&](MIR_reg_t, MIR_reg_t j) { e.Emit(MIR_MOV, {e.R(j), e.I(0)}); },
        [&](MIR_reg_t) { return e.R(TEmitter::Param(3)); },
        [&](MIR_reg_t, MIR_reg_t) {
          const MIR_reg_t zero = e.NewReg(MIR_T_I32, "idx");
          e.Emit(MIR_MOV, {e.R(zero), e.I(0)});
          AddTo(e, a, zero, e.I(1));
          AddTo(e, a, TEmitter::Param(4), e.I(1));
        });
    e.Ret({e.I(0)});
  };
}

// for i in [p, q) { for j in [i + r, q) a[j] += 1 } return 0;
TBuild OffsetStart() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0);
    Nest(
        e,
        [&](MIR_reg_t i, MIR_reg_t j) {
          const MIR_reg_t start = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(start), e.R(i), e.R(TEmitter::Param(3))});
          e.Emit(MIR_MOV, {e.R(j), e.R(start)});
        },
        [&](MIR_reg_t) { return e.R(TEmitter::Param(2)); }, [&](MIR_reg_t, MIR_reg_t j) { AddTo(e, a, j, e.I(1)); });
    e.Ret({e.I(0)});
  };
}

// for i in [p, q) { x = i; if (i == r) x = s; a[x] += i + 1 } return 0;
TBuild IndexWrittenTwice() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0);
    const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
    e.Emit(MIR_MOV, {e.R(i), e.R(TEmitter::Param(1))});
    e.For(
        MIR_BLTS, i, e.R(TEmitter::Param(2)),
        [&] {
          const MIR_reg_t x = e.NewReg(MIR_T_I32, "x");
          e.Emit(MIR_MOV, {e.R(x), e.R(i)});
          MIR_insn_t keep = e.NewLabel();
          e.Emit(MIR_BNES, {e.L(keep), e.R(i), e.R(TEmitter::Param(3))});
          e.Emit(MIR_MOV, {e.R(x), e.R(TEmitter::Param(4))});
          e.Place(keep);
          const MIR_reg_t value = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(value), e.R(i), e.I(1)});
          AddTo(e, a, x, e.R(value));
        },
        [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)}); });
    e.Ret({e.I(0)});
  };
}

TEST(MirVersion, NestedAndLongLoopsAgreeWithLevelZero) {
  const TTwoLevels fns(
      {PairLoops(), TriangleLoops(), ManyStatements(), InvariantIndex(), OffsetStart(), IndexWrittenTwice()});
  struct TCase {
    size_t fn;
    const char* what;
    int64_t count;
    int32_t p, q, r, s;
    TOutcome known;
  };
  const std::vector<int32_t> twelveOnes(kStatements, 1);
  std::vector<int32_t> twoRounds(kStatements + 1, 2);
  twoRounds.front() = 1;
  twoRounds.back() = 1;
  std::vector<int32_t> twoRoundsCut(kStatements, 2);
  twoRoundsCut.front() = 1;
  const TCase cases[] = {
      {0, "pairs within", 4, 0, 4, 0, 0, {6, TFailure::None, {1, 11, 21, 31}}},
      {0, "pairs from the middle", 4, 2, 4, 0, 0, {1, TFailure::None, {0, 0, 1, 11}}},
      {0, "pairs, the inner index one past the end", 3, 0, 4, 0, 0, {0, TFailure::RangeCheck, {1, 10, 10}}},
      {0, "pairs, an empty array", 0, 0, 1, 0, 0, {0, TFailure::RangeCheck, {}}},
      {1, "a triangle within", 4, 0, 4, 0, 0, {0, TFailure::None, {3, 2, 1, 0}}},
      {1, "a triangle past the end in its last row", 2, 0, 4, 0, 0, {0, TFailure::RangeCheck, {3, 2}}},
      {1, "a triangle from below 0", 4, -1, 2, 0, 0, {0, TFailure::RangeCheck, {0, 0, 0, 0}}},
      {2, "twelve statements within", kStatements + 1, 0, 2, 0, 0, {0, TFailure::None, twoRounds}},
      {2, "twelve statements, the last one past the end", kStatements, 0, 2, 0, 0,
       {0, TFailure::RangeCheck, twoRoundsCut}},
      {2, "twelve statements, the first round past the end", kStatements - 1, 0, 1, 0, 0,
       {0, TFailure::RangeCheck, std::vector<int32_t>(kStatements - 1, 1)}},
      {3, "an invariant index within", 2, 0, 2, 3, 1, {0, TFailure::None, {6, 6}}},
      {3, "an invariant index past the end", 2, 0, 2, 3, 2, {0, TFailure::RangeCheck, {1, 0}}},
      {3, "an invariant index below 0", 2, 0, 2, 3, -1, {0, TFailure::RangeCheck, {1, 0}}},
      {3, "an inner loop that never runs", 2, 0, 2, 0, 5, {0, TFailure::None, {0, 0}}},
      {4, "inner starts after i", 3, 0, 3, 1, 0, {0, TFailure::None, {0, 1, 2}}},
      {4, "an inner start that wraps to below 0", 3, 0, 3, 2147483647, 0, {0, TFailure::RangeCheck, {0, 0, 0}}},
      {5, "an index written twice, within", 4, 0, 4, 1, 3, {0, TFailure::None, {1, 0, 3, 6}}},
      {5, "an index written twice, past the end", 4, 0, 4, 1, 10, {0, TFailure::RangeCheck, {1, 0, 0, 0}}},
  };
  for (const TCase& c : cases) {
    ExpectSameAtBothLevels(fns, c.fn, c.what, c.count, c.p, c.q, c.r, c.s, &c.known);
  }
}

// The calls a loop made, by the value it passed.
std::vector<int32_t>& Calls() {
  static std::vector<int32_t> calls;
  return calls;
}
void Record(int32_t value) { Calls().push_back(value); }

// for i in [p, q) { Record(i); a[i] = i + 1 } return 0;
TBuild CallingLoop() {
  return [](TEmitter& e, MIR_context_t ctx) {
    const MIR_reg_t a = TEmitter::Param(0);
    const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
    e.Emit(MIR_MOV, {e.R(i), e.R(TEmitter::Param(1))});
    MIR_item_t record = MIR_new_import(ctx, "mir_test_record");
    e.For(
        MIR_BLTS, i, e.R(TEmitter::Param(2)),
        [&] {
          e.Emit(MIR_CALL, {e.ProtoRef("proto_i", MIR_T_UNDEF, {MIR_T_I32}), MIR_new_ref_op(ctx, record), e.R(i)});
          e.NullCheck(a);
          e.RangeCheck(i, a);
          const MIR_reg_t value = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(value), e.R(i), e.I(1)});
          e.Emit(MIR_MOV, {e.Element(MIR_T_I32, a, i, 4), e.R(value)});
        },
        [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)}); });
    e.Ret({e.I(0)});
  };
}

TEST(MirVersion, ALoopThatCallsOutFailsAfterTheSameCalls) {
  ImportFailures();
  Imports()["mir_test_record"] = reinterpret_cast<void*>(&Record);
  const TTwoLevels fns({CallingLoop()});
  struct TCase {
    const char* what;
    int64_t count;
    int32_t q;
    TFailure failure;
    std::vector<int32_t> calls, elements;
  };
  const TCase cases[] = {
      {"within", 5, 5, TFailure::None, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}},
      {"past the end", 3, 5, TFailure::RangeCheck, {0, 1, 2, 3}, {1, 2, 3}},
  };
  for (const TCase& c : cases) {
    for (int level = 0; level < 2; ++level) {
      Calls().clear();
      TArray array(c.count, 4);
      const TFailure failure = CatchFailure([&] { fns.At(level, 0)(array.Object(), 0, c.q, 0, 0); });
      EXPECT_EQ(failure, c.failure) << c.what << ", level " << level * 2;
      EXPECT_EQ(Calls(), c.calls) << c.what << ", level " << level * 2;
      EXPECT_EQ(std::vector<int32_t>(array.Elements<int32_t>(), array.Elements<int32_t>() + c.count), c.elements)
          << c.what << ", level " << level * 2;
    }
  }
}

// for i in [p, q) { t = a[i]; a[i + r] = a[t] + 100 } return 0: the ranges
// prove a[i] and a[i + r], never a[t], whose index the array holds.
TBuild GatherLoop() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0);
    const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
    e.Emit(MIR_MOV, {e.R(i), e.R(TEmitter::Param(1))});
    e.For(
        MIR_BLTS, i, e.R(TEmitter::Param(2)),
        [&] {
          e.NullCheck(a);
          e.RangeCheck(i, a);
          const MIR_reg_t t = e.NewReg(MIR_T_I32, "arridx");
          e.Emit(MIR_MOV, {e.R(t), e.Element(MIR_T_I32, a, i, 4)});
          e.NullCheck(a);
          e.RangeCheck(t, a);
          const MIR_reg_t v = e.NewReg(MIR_T_I32, "arridx");
          e.Emit(MIR_MOV, {e.R(v), e.Element(MIR_T_I32, a, t, 4)});
          const MIR_reg_t sum = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(sum), e.R(v), e.I(100)});
          const MIR_reg_t x = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(x), e.R(i), e.R(TEmitter::Param(3))});
          e.NullCheck(a);
          e.RangeCheck(x, a);
          e.Emit(MIR_MOV, {e.Element(MIR_T_I32, a, x, 4), e.R(sum)});
        },
        [&] { e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)}); });
    e.Ret({e.I(0)});
  };
}

// 64-bit registers that hold 32-bit values, as the loop optimisation leaves
// a product of the variable: base = r * 2^32 + s (64 bits), w = p + p (a
// 32-bit add into an I64 register); for i in [p, q) { a[base + i] += 1 (the
// add 32 bits: s + i); a[w] += 10; w += 2 } return 0;
TBuild WideIndices() {
  return [](TEmitter& e, MIR_context_t) {
    const MIR_reg_t a = TEmitter::Param(0), p = TEmitter::Param(1);
    const MIR_reg_t base = e.NewReg(MIR_T_I64, "base");
    e.Emit(MIR_MUL, {e.R(base), e.R(TEmitter::Param(3)), e.I(int64_t(1) << 32)});
    e.Emit(MIR_ADD, {e.R(base), e.R(base), e.R(TEmitter::Param(4))});
    const MIR_reg_t w = e.NewReg(MIR_T_I64, "w");
    e.Emit(MIR_ADDS, {e.R(w), e.R(p), e.R(p)});
    const MIR_reg_t i = e.NewReg(MIR_T_I32, "i");
    e.Emit(MIR_MOV, {e.R(i), e.R(p)});
    e.For(
        MIR_BLTS, i, e.R(TEmitter::Param(2)),
        [&] {
          const MIR_reg_t x = e.NewReg(MIR_T_I32, "tmp");
          e.Emit(MIR_ADDS, {e.R(x), e.R(base), e.R(i)});
          AddTo(e, a, x, e.I(1));
          AddTo(e, a, w, e.I(10));
        },
        [&] {
          e.Emit(MIR_ADDS, {e.R(i), e.R(i), e.I(1)});
          e.Emit(MIR_ADDS, {e.R(w), e.R(w), e.I(2)});
        });
    e.Ret({e.I(0)});
  };
}

TEST(MirVersion, WideRegistersOfNarrowValuesAgreeWithLevelZero) {
  const TTwoLevels fns({WideIndices()});
  struct TCase {
    const char* what;
    int64_t count;
    int32_t p, q, r, s;
    TOutcome known;
  };
  const TCase cases[] = {
      {"within", 8, 0, 3, 0, 1, {0, TFailure::None, {10, 1, 11, 1, 10, 0, 0, 0}}},
      {"a base above 32 bits, its low half 1", 8, 0, 3, 1, 1, {0, TFailure::None, {10, 1, 11, 1, 10, 0, 0, 0}}},
      {"a base below -2^31, its low half 1", 8, 0, 3, -1, 1, {0, TFailure::None, {10, 1, 11, 1, 10, 0, 0, 0}}},
      {"w past the end in the last round", 4, 0, 3, 0, 1, {0, TFailure::RangeCheck, {10, 1, 11, 1}}},
      {"base + i past the end in the last round", 4, 0, 3, 0, 2, {0, TFailure::RangeCheck, {10, 0, 11, 1}}},
      {"base + i below 0 at once", 4, 0, 3, 0, -1, {0, TFailure::RangeCheck, {0, 0, 0, 0}}},
  };
  for (const TCase& c : cases) ExpectSameAtBothLevels(fns, 0, c.what, c.count, c.p, c.q, c.r, c.s, &c.known);
}

TEST(MirVersion, AnIndexTheArrayHoldsFailsInTheCopyAfterTheSameStores) {
  const TTwoLevels fns({GatherLoop()});
  struct TCase {
    const char* what;
    std::vector<int32_t> before, after;  // eight elements
    TFailure failure;
  };
  // p = 0, q = 3, r = 4: a[4 + i] = a[a[i]] + 100 for i = 0, 1, 2.
  const TCase cases[] = {
      {"every index inside", {1, 2, 3, 0, 0, 0, 0, 0}, {1, 2, 3, 0, 102, 103, 100, 0}, TFailure::None},
      {"the third index past the end", {1, 2, 9, 0, 0, 0, 0, 0}, {1, 2, 9, 0, 102, 109, 0, 0}, TFailure::RangeCheck},
      {"the second index below 0", {1, -1, 3, 0, 0, 0, 0, 0}, {1, -1, 3, 0, 99, 0, 0, 0}, TFailure::RangeCheck},
      {"the first index at the count", {8, 2, 3, 0, 0, 0, 0, 0}, {8, 2, 3, 0, 0, 0, 0, 0}, TFailure::RangeCheck},
  };
  for (const TCase& c : cases) {
    for (int level = 0; level < 2; ++level) {
      TArray array(8, 4);
      std::copy(c.before.begin(), c.before.end(), array.Elements<int32_t>());
      const TFailure failure = CatchFailure([&] { fns.At(level, 0)(array.Object(), 0, 3, 4, 0); });
      EXPECT_EQ(failure, c.failure) << c.what << ", level " << level * 2;
      EXPECT_EQ(std::vector<int32_t>(array.Elements<int32_t>(), array.Elements<int32_t>() + 8), c.after)
          << c.what << ", level " << level * 2;
    }
  }
}

// The machine code of one function at level 2, with or without the loop
// versioning (NEMRA_MIR_SKIP, the generator's switch for leaving a pass
// out): its size.
size_t CodeSize(const TBuild& build, bool versioned) {
  if (!versioned) setenv("NEMRA_MIR_SKIP", "version", 1);
  TMir m;
  TProtoCache protos;
  MIR_module_t module = m.Module("sized");
  TEmitter e(m.ctx, protos, "sized", MIR_T_I64,
             {{MIR_T_P, "a"}, {MIR_T_I32, "p"}, {MIR_T_I32, "q"}, {MIR_T_I32, "r"}, {MIR_T_I32, "s"}});
  build(e, m.ctx);
  e.Finish();
  // A function after it, so that its code runs to the next entry.
  TEmitter after(m.ctx, protos, "after", MIR_T_I64, {{MIR_T_I32, "x"}});
  after.Ret({after.R(TEmitter::Param(0))});
  after.Finish();
  m.Link(module);
  void* start = nullptr;
  size_t size = 0;
  if (m.Gen(e.Item())) MIR_gen_code_range(m.ctx, e.Item(), &start, &size);
  if (!versioned) unsetenv("NEMRA_MIR_SKIP");
  return start ? size : 0;
}

TEST(MirVersion, TheLoopsThatFailInTheMiddleAreCopied) {
  // The functions whose failures the tests above compare with level 0 get a
  // copy of their loops at level 2: more code than without the versioning.
  ImportFailures();
  Imports()["mir_test_record"] = reinterpret_cast<void*>(&Record);
  const std::pair<const char*, TBuild> builds[] = {
      {"pairs", PairLoops()},
      {"a triangle", TriangleLoops()},
      {"twelve statements", ManyStatements()},
      {"a calling loop", CallingLoop()},
      {"a gather", GatherLoop()},
      {"wide registers", WideIndices()},
  };
  for (const auto& [what, build] : builds) {
    const size_t plain = CodeSize(build, false);
    ASSERT_GT(plain, 0u) << what;
    EXPECT_GT(CodeSize(build, true), plain) << what;
  }
}

TEST(MirVersion, StoreLoopsAgreeWithLevelZero) {
  // 0: i < q; 1: i <= q; 2: a[i + r] with i < q; 3: i <= q stepping by s.
  const TTwoLevels fns({StoreLoop(false, false, false), StoreLoop(true, false, false), StoreLoop(false, true, false),
                        StoreLoop(true, false, true)});
  struct TCase {
    size_t fn;
    const char* what;
    int64_t count;
    int32_t p, q, r, s;
  };
  const TCase cases[] = {
      {0, "0 to the count", 6, 0, 6, 0, 1},
      {0, "from the middle", 6, 3, 6, 0, 1},
      {0, "one past the end", 6, 0, 7, 0, 1},
      {0, "from below 0", 6, -1, 4, 0, 1},
      {0, "an empty range", 6, 4, 4, 0, 1},
      {0, "an empty array", 0, 0, 1, 0, 1},
      {1, "0 to the last index", 6, 0, 5, 0, 1},
      {1, "0 to the count (one too many)", 6, 0, 6, 0, 1},
      {1, "to the largest int", 6, 2, 2147483647, 0, 1},
      {2, "offset by 2 within", 6, 0, 4, 2, 1},
      {2, "offset by 2, one too many", 6, 0, 5, 2, 1},
      {2, "offset by -1 from 1", 6, 1, 7, -1, 1},
      {2, "offset by -1 from 0", 6, 0, 7, -1, 1},
      {2, "an offset near the largest int", 6, 0, 3, 2147483646, 1},
      {3, "stride 3 within", 10, 1, 9, 0, 3},
      {3, "stride 3 past the end", 10, 1, 10, 0, 3},
      {3, "a stride of 0 never leaves", 4, 0, -1, 0, 0},
      {3, "a negative stride never runs", 4, 2, 1, 0, -1},
  };
  for (const TCase& c : cases) ExpectSameAtBothLevels(fns, c.fn, c.what, c.count, c.p, c.q, c.r, c.s);
  // Known answers: every element written once, and the failure at the index
  // past the end after the elements before it.
  TOutcome full{15, TFailure::None, {1, 2, 3, 4, 5, 6}};
  ExpectSameAtBothLevels(fns, 0, "known: 0 to the count", 6, 0, 6, 0, 1, &full);
  TOutcome past{15, TFailure::RangeCheck, {1, 2, 3, 4, 5, 6}};
  past.result = 0;  // the sum never comes back
  ExpectSameAtBothLevels(fns, 1, "known: one too many", 6, 0, 6, 0, 1, &past);
}

TEST(MirVersion, SecondVariablesAgreeWithLevelZero) {
  const TTwoLevels fns({ColumnLoop()});
  struct TCase {
    const char* what;
    int64_t count;
    int32_t rows, width, column;
  };
  const TCase cases[] = {
      {"column 2 of 4 x 3", 12, 4, 3, 2},
      {"column 0 of 4 x 3", 12, 4, 3, 0},
      {"a column past the last row", 11, 4, 3, 2},
      {"a negative column", 12, 4, 3, -1},
      {"a step of 0", 12, 5, 0, 4},
      {"a negative step", 12, 3, -2, 8},
      {"products past 2^31", 12, 3, 1073741824, 0},
  };
  for (const TCase& c : cases) ExpectSameAtBothLevels(fns, 0, c.what, c.count, c.rows, c.width, c.column, 0);
  TOutcome column{4, TFailure::None, {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4}};
  ExpectSameAtBothLevels(fns, 0, "known: column 2", 12, 4, 3, 2, 0, &column);
}

TEST(MirVersion, AVariableThatWouldWrapKeepsItsChecks) {
  // Counts of 2^40 elements: only the checks run. From 2^31 - 5 by 4, the
  // variable wraps to a negative index after two rounds: the third round
  // fails. Without the wrap the loop would run on.
  const TTwoLevels fns({CheckedCount()});
  TArray huge(0, 4);
  const int64_t claimed = int64_t(1) << 40;
  std::memcpy(static_cast<char*>(huge.Object()) + kArrayCount, &claimed, 8);
  for (int level = 0; level < 2; ++level) {
    int64_t n = -1;
    const TFailure failure = CatchFailure([&] { n = fns.At(level, 0)(huge.Object(), 2147483643, 2147483647, 0, 4); });
    EXPECT_EQ(failure, TFailure::RangeCheck) << "level " << level * 2;
    n = -1;
    EXPECT_EQ(CatchFailure([&] { n = fns.At(level, 0)(huge.Object(), 100, 2000, 0, 7); }), TFailure::None);
    EXPECT_EQ(n, 272) << "100 to 2000 by 7, level " << level * 2;
  }
}

}  // namespace
