// Small operations on actions, action parts and values: which parts are
// conditions, which execution types are listed, and random values.
#include "data/schema/ActionOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SchemaTestSupport.h"
#include "data/schema/EngineRandom.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {

// Compares two predicates with explicit number sets, and a random setter with a result worked out
// independently. The predicate loop checks both directions, so a number wrongly accepted fails
// just like one wrongly refused. The random test seeds the generator, draws once itself, then
// seeds again, so that the setter starts from the same number.
TEST(ActionOperations, Predicates) {
  const std::set<int> ifParts{69, 79, 84, 92, 95, 103, 122, 123, 140, 160, 161, 163, 171};
  const std::set<int> listed{1, 2, 7, 13, 15, 16, 18, 19, 20, 22, 24, 26, 28, 34, 35, 36};
  for (int n = -2; n < 300; ++n) {
    EXPECT_EQ(IsIfActionPart(TActionCommand(n)), ifParts.count(n) == 1) << n;
    EXPECT_EQ(IsListedExecutionType(TExecutionType(n)), listed.count(n) == 1) << n;
  }
}

TEST(ActionOperations, SetRandomValue) {
  TCorvantineGame game;
  TCorObjRef value = Create(game, T::Values, TCorObjRef(), -1);
  struct Case {
    int min, max;
  };
  const Case cases[] = {{3, 3}, {5, 4}, {0, 9}, {-10, 10}, {100, 50}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}};
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 77u, 123456u}) {
      EngineRandomSeed(seed);
      const int r = EngineRandom();
      EngineRandomSeed(seed);
      SetRandomValue(value, c.min, c.max);
      // The width needs 64 bits: INT32_MIN..INT32_MAX spans 2^32 values. For 5..4 it is 0, and a
      // remainder by 0 is undefined; with 1 the remainder is 0 and the result is 5.
      int64_t d = int64_t(c.max) - c.min + 1;
      if (d == 0) d = 1;
      // Reversed limits are not swapped: 100..50 gives d = -49, so a non-negative r yields 100 to
      // 148. INT32_MAX..INT32_MIN would run past the int range, hence the clamp.
      const int64_t expected = std::clamp<int64_t>(int64_t(c.min) + r % d, INT32_MIN, INT32_MAX);
      EXPECT_EQ(value.GetInt(F::ValueInt), expected) << c.min << ".." << c.max;
      EXPECT_FLOAT_EQ(value.GetFloat(F::ValueFloat), static_cast<float>(expected));
    }
  }
  SetRandomValue(value, 3, 3);
  EXPECT_EQ(value.GetInt(F::ValueInt), 3);
  SetRandomValue(value, 5, 4);
  EXPECT_EQ(value.GetInt(F::ValueInt), 5);
  for (int i = 0; i < 50; ++i) {
    SetRandomValue(value, 2, 4);
    EXPECT_GE(value.GetInt(F::ValueInt), 2);
    EXPECT_LE(value.GetInt(F::ValueInt), 4);
  }
}

}  // namespace
