// Ranges as int arrays, Tween.Eval and noise.

#include "LibraryTestSupport.h"
#include "base/Noise.h"
#include "data/schema/EngineRandom.h"
#include "nemra/runtime/library/NumericNatives.h"

namespace {

using NumericNatives = TLibraryTest;

// All ranges here have kind 0, whose end is inclusive, so a value is listed while it doesn't pass
// the end: 0 to 5 by 2 gives 0, 2, 4, because 6 is too far.
TEST_F(NumericNatives, ToArrayListsTheRangesValues) {
  struct TCase {
    NrRange range;
    std::vector<int32_t> values;
  };
  // Fields are start, end, step and kind. An open end, an end before the start and a step of zero
  // or less give an empty array, not a failure. The range ending at INT32_MAX would overflow a
  // 32-bit loop that steps once more before it compares.
  const TCase cases[] = {
      {{1, 3, 1, 0}, {1, 2, 3}},
      {{0, 4, 2, 0}, {0, 2, 4}},
      {{0, 5, 2, 0}, {0, 2, 4}},
      {{0, kRangeOpen, 1, 0}, {}},
      {{kRangeOpen, 3, 1, 0}, {}},
      {{5, 1, 1, 0}, {}},
      {{1, 5, 0, 0}, {}},
      {{1, 5, -1, 0}, {}},
      {{INT32_MAX - 1, INT32_MAX, 1, 0}, {INT32_MAX - 1, INT32_MAX}},
      {{-2, 2, 3, 0}, {-2, 1}},
  };
  for (const TCase& c : cases) {
    TRef array(RangeToArray(&c.range));
    EXPECT_EQ(IntsOf(array.get()), c.values) << c.range.start << ".." << c.range.end << " by " << c.range.step;
  }
}

TEST_F(NumericNatives, ARangeTooLargeForAnArrayFailsTheCall) {
  // The count is INT32_MAX - (INT32_MIN + 1) + 1 = 4294967295, which needs 64-bit arithmetic; in
  // 32 signed bits it would read as -1.
  const NrRange huge{INT32_MIN + 1, INT32_MAX, 1, 0};
  EXPECT_EQ(RangeValueCount(huge), int64_t{UINT32_MAX});
  EXPECT_FALSE(Guarded([&] { ReleaseStrongRef(RangeToArray(&huge)); }));
  EXPECT_TRUE(LoggedLine("fail: out of memory"));
}

TEST_F(NumericNatives, ShuffledIsAPermutation) {
  // The fixed seed makes the rounds repeatable.
  EngineRandomSeed(3);
  const NrRange five{1, 5, 1, 0};
  bool moved = false;
  for (int round = 0; round < 20; ++round) {
    TRef array(RangeShuffled(&five));
    std::vector<int32_t> values = IntsOf(array.get());
    // One shuffle may rightly return the original order, so movement is asked of the 20 rounds
    // together. The comparison must come before the sort, which destroys the order.
    moved = moved || values != std::vector<int32_t>{1, 2, 3, 4, 5};
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  }
  EXPECT_TRUE(moved);
  const NrRange one{7, 7, 1, 0};
  TRef single(RangeShuffled(&one));
  EXPECT_EQ(IntsOf(single.get()), (std::vector<int32_t>{7}));
  const NrRange none{1, 5, 0, 0};
  TRef empty(RangeShuffled(&none));
  EXPECT_EQ(ArrayLength(empty.get()), 0);
}

// An ease shapes t before the ends are mixed: quadratic at 0.5 gives 0.25, so 2.5 of 10.
TEST_F(NumericNatives, EvalEasesBetweenTheEnds) {
  constexpr int32_t kLinearIn = 15;
  constexpr int32_t kLinearInOut = 17;
  constexpr int32_t kQuadIn = 21;
  EXPECT_FLOAT_EQ(TweenEval(0, 10, 0.5f, kLinearIn), 5.0f);
  EXPECT_FLOAT_EQ(TweenEval(0, 10, 0.5f, kQuadIn), 2.5f);
  // Times outside 0 to 1 act as the nearer end. The lower end is compared with the ease's own
  // value at 0, not with a literal.
  for (int32_t ease = 0; ease < 33; ++ease) {
    EXPECT_FLOAT_EQ(TweenEval(0, 10, 2.0f, ease), 10.0f) << ease;
    EXPECT_FLOAT_EQ(TweenEval(0, 10, -1.0f, ease), TweenEval(0, 10, 0.0f, ease)) << ease;
  }
  // Ease numbers outside the table fall back to kLinearInOut instead of failing.
  for (const float t : {0.1f, 0.3f, 0.8f}) {
    EXPECT_FLOAT_EQ(TweenEval(2, 4, t, 99), TweenEval(2, 4, t, kLinearInOut));
    EXPECT_FLOAT_EQ(TweenEval(2, 4, t, -1), TweenEval(2, 4, t, kLinearInOut));
  }
  // NaN gives the start value, so it doesn't spread into what a script computes next.
  EXPECT_FLOAT_EQ(TweenEval(0, 10, std::nanf(""), kLinearIn), 0.0f);
}

TEST_F(NumericNatives, NoiseIsTheEnginesSimplexNoise) {
  // The comparison is exact, and the two coordinates differ so that swapped arguments can show.
  for (const float x : {0.25f, 1.5f, -3.75f}) {
    EXPECT_EQ(GraphicsNoise1(x), SimplexNoise1(x));
    EXPECT_EQ(GraphicsNoise2(x, x * 2), SimplexNoise2(x, x * 2));
  }
}

}  // namespace
