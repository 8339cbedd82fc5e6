// Loops whose range checks level 2 proves from their range (a copy without
// the checks, chosen by a test before the loop), in the code generator's
// shapes, against level 0: the same results, the same elements written
// before a failure, and the same failure, for indexes that stay inside the
// array and for indexes that really leave it: the loop variable itself, the
// variable plus an invariant, a second variable stepping beside it, a stride
// in a register, and a variable that would wrap past 2^31.
#include <array>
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
