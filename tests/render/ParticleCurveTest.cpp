// The random generator (its pinned sequence, seeding, draws from two
// threads) and the particle curves: evaluation and extrapolation, colour and
// point curves, the flat list forms of ranges and their Lua text.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/ParticleCurve.h"
#include "support/LogCapture.h"

namespace {

// Builds a curve from a flat list of alternating keys and values: {0, 10, 1, 20} gives the keys 0
// and 1 with the values 10 and 20.
TParticleCurve Curve(std::vector<float> list) {
  TParticleCurve c;
  c.SetFromList(list);
  return c;
}

}  // namespace

TEST(ParticleRandomTest, XorShiftStarFromTheHashedSeed) {
  EXPECT_EQ(Hash64Shift(kParticleRandomSeed), 0x0c2ea4bab1fa6908ULL);
  SeedParticleRandom(kParticleRandomSeed);
  // 0xb096fc78ce69f1f2, 0x84297cf9a6252893, 0x9d8437bbd863de59 times 2^-64.
  EXPECT_FLOAT_EQ(ParticleRandom(1.0f), 0.68980387f);
  EXPECT_FLOAT_EQ(ParticleRandom(1.0f), 0.51625806f);
  // The third draw, about 0.615, scaled by the argument 10. The limit scales the result and does
  // not change the sequence.
  EXPECT_FLOAT_EQ(ParticleRandom(10.0f), 6.1529873f);
  SeedParticleRandom(kParticleRandomSeed);
  EXPECT_FLOAT_EQ(ParticleRandom(2.0f), 2 * 0.68980387f) << "seeding restarts the sequence";

  TParticleRandomState state;
  EXPECT_EQ(state.state, kParticleRandomSeed);
  EXPECT_EQ(state.secondState, 0x0c2ea4bab1fa6908ULL);
  EXPECT_TRUE(std::isinf(state.limit));
  // Seed takes the state as given, while SeedParticleRandom hashes its seed first. Passing the
  // hashed seed here therefore yields the same numbers the shared sequence starts with above.
  state.Seed(0x0c2ea4bab1fa6908ULL);
  EXPECT_EQ(state.Next(), 0xb096fc78ce69f1f2ULL);
  EXPECT_EQ(state.Next(), 0x84297cf9a6252893ULL);
  // Seeding sets the second state to the hash of the new seed, and the two draws above leave it
  // alone.
  EXPECT_EQ(state.secondState, Hash64Shift(0x0c2ea4bab1fa6908ULL));
}

// Records 40000 draws on one thread, then lets two threads take 20000 each from the same seed.
// Which thread gets which number is open, so the two results are compared as sorted lists.
TEST(ParticleRandomTest, TwoThreadsShareOneSequenceWithoutLosingDraws) {
  constexpr int kDraws = 20000;
  SeedParticleRandom(12345);
  std::vector<float> expected;
  for (int i = 0; i < 2 * kDraws; ++i) expected.push_back(ParticleRandom(1.0f));
  SeedParticleRandom(12345);
  struct TDraws {
    std::vector<float> values;
  };
  // Each thread fills its own list, which leaves the generator as the one thing they share.
  TDraws a, b;
  // The lambda captures nothing, so it converts to the plain function pointer SDL expects. kDraws
  // is usable inside it because it is a compile-time constant.
  auto body = [](void* data) -> int {
    auto* draws = static_cast<TDraws*>(data);
    for (int i = 0; i < kDraws; ++i) draws->values.push_back(ParticleRandom(1.0f));
    return 0;
  };
  SDL_Thread* first = SDL_CreateThread(body, "random a", &a);
  SDL_Thread* second = SDL_CreateThread(body, "random b", &b);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Both threads must have ended before their lists are read, and before a and b go out of scope.
  SDL_WaitThread(first, nullptr);
  SDL_WaitThread(second, nullptr);
  std::vector<float> got = a.values;
  got.insert(got.end(), b.values.begin(), b.values.end());
  // Sorting removes the interleaving. If two threads drew from the same state, one number would
  // appear twice and another would be missing.
  std::sort(got.begin(), got.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected) << "every state is drawn exactly once";
}

TEST(ParticleCurveTest, EvaluatesBetweenBeforeAndAfterItsKeys) {
  // The slope is 10 per unit. Before the first key the line is continued, so -0.5 gives 5, but
  // after the last key its value is held, so 2 gives 20 and not 30.
  const TParticleCurve line = Curve({0, 10, 1, 20});
  const struct {
    float x;
    float want;
  } cases[] = {{0.5f, 15}, {-0.5f, 5}, {2, 20}, {0, 10}, {1, 20}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(line.Evaluate(c.x), c.want) << c.x;

  EXPECT_EQ(TParticleCurve().Evaluate(3), 0.0f);
  EXPECT_EQ(Curve({0.3f, 7}).Evaluate(-4), 7.0f) << "one key everywhere";
  // Two keys at one time count as 1 apart.
  const TParticleCurve step = Curve({1, 10, 1, 20, 2, 30});
  // The first two keys are both at 1, so their span counts as 1: 10 + (0.5 - 1) * 10 = 5. Dividing
  // by the real span of 0 would give infinity or NaN.
  EXPECT_FLOAT_EQ(step.Evaluate(0.5f), 5.0f) << "extrapolated over a span of 1";
  // Past the doubled key the second of the two values applies: 20 + 0.5 * (30 - 20) = 25.
  EXPECT_FLOAT_EQ(step.Evaluate(1.5f), 25.0f);
  EXPECT_FALSE(std::isnan(step.Evaluate(1.0f)));
  // An odd list drops its last key.
  const TParticleCurve odd = Curve({0, 1, 1, 3, 2});
  EXPECT_EQ(odd.keys.size(), 2u);
  EXPECT_EQ(odd.values, (std::vector<float>{1, 3}));
}

TEST(ParticleCurveTest, ColourAndPointCurves) {
  // Channels are blended one by one: half of 0xFF is 127.5, cut to 0x7F, and half of 0x80 is 0x40.
  EXPECT_EQ(LerpColor(0.5f, 0x000000, 0xFF80FF), 0x7F407F);
  EXPECT_EQ(LerpColor(0.5f, 0x00000A, 0x000005), 0x000007) << "each channel truncated";
  EXPECT_EQ(LerpColor(2.0f, 0x000000, 0x0000F0), 0x0000E0) << "extrapolated bytes keep their low 8 bits";

  TParticleColorCurve colours;
  // Colours travel through the list as floats, which hold integers of up to 24 bits exactly.
  colours.SetFromList({0, float(0x000000), 1, float(0x204060)});
  EXPECT_EQ(colours.Evaluate(0.5f), 0x102030);
  EXPECT_EQ(colours.Evaluate(3.0f), 0x204060);
  // A value above 24 bits shows that a single key skips the blending by channels, which would lose
  // the high byte.
  colours.SetFromList({0, float(0x01000010)});
  EXPECT_EQ(colours.Evaluate(0.7f), 0x01000010) << "one key: the colour as it is";
  colours.SetFromList({});
  EXPECT_EQ(colours.Evaluate(0.7f), 0);
  // NaN becomes 0 and a value too large becomes the largest int32_t. A plain cast of either would
  // be undefined in C++.
  colours.SetFromList({0, std::nanf(""), 1, 1e30f});
  EXPECT_EQ(colours.colours, (std::vector<int32_t>{0, 2147483647}));

  TParticlePointCurve points;
  EXPECT_EQ(points.Evaluate(1).x, 0.0f);
  // Keys and points are parallel lists, set directly here, and must stay equally long. That is why
  // both are shortened together further down.
  points.keys = {0, 2};
  points.points = {{0, 10}, {4, 20}};
  const TPointF mid = points.Evaluate(1);
  EXPECT_FLOAT_EQ(mid.x, 2);
  EXPECT_FLOAT_EQ(mid.y, 15);
  points.points.resize(1);
  points.keys.resize(1);
  EXPECT_FLOAT_EQ(points.Evaluate(9).y, 10);
}

TEST(ParticleCurveTest, RangeListsSplitAtTheSeparator) {
  TParticleRangeCurve range;
  range.SetFromList({0, 1, -10000, 0, 5});
  EXPECT_EQ(range.minimum.keys, (std::vector<float>{0}));
  EXPECT_EQ(range.minimum.values, (std::vector<float>{1}));
  EXPECT_EQ(range.maximum.values, (std::vector<float>{5}));
  // The second argument is the weight of the maximum: a quarter of 5 plus three quarters of 1 is
  // 2.
  EXPECT_FLOAT_EQ(range.Evaluate(0.3f, 0.25f), 5 * 0.25f + 0.75f);
  std::string text;
  range.ToLuaText(text);
  EXPECT_EQ(text, "{0.000000,1.000000,-10000,0.000000,5.000000}");

  // Without a separator, eight numbers are cut after the fourth. The first half gives the minimum
  // and the second half the maximum, each with its own keys.
  range.SetFromList({0, 1, 1, 2, 0, 7, 1, 9});
  EXPECT_EQ(range.minimum.values, (std::vector<float>{1, 2})) << "an even list: halves";
  EXPECT_EQ(range.maximum.values, (std::vector<float>{7, 9}));

  range.SetFromList({-10000});
  text.clear();
  range.ToLuaText(text);
  // The separator stays in the text when both sides are empty, with a trailing comma, which Lua
  // accepts in a table.
  EXPECT_EQ(text, "{-10000,}");
  EXPECT_TRUE(range.minimum.keys.empty() && range.maximum.keys.empty());

  range.SetFromList({0, 1, -10000});
  text.clear();
  range.ToLuaText(text);
  EXPECT_EQ(text, "{0.000000,1.000000,-10000,}");

  TLogCapture log;
  // Five numbers without a separator cannot be halved into key and value pairs. The range ends up
  // empty and does not keep the minimum from the list before.
  range.SetFromList({0, 1, 2, 3, 4});
  EXPECT_TRUE(range.minimum.keys.empty() && range.maximum.keys.empty());
  EXPECT_TRUE(log.Contains("no -10000"));
}

TEST(ParticleCurveTest, LuaTextOfCurves) {
  std::string text;
  TParticleCurve().ToLuaText(text);
  EXPECT_EQ(text, "{}");
  text.clear();
  Curve({0.5f, -2, 1, 3.25f}).ToLuaText(text);
  EXPECT_EQ(text, "{0.500000,-2.000000,1.000000,3.250000}");
  TParticleColorCurve colours;
  colours.SetFromList({0, float(0xFF00FF), 1, -1});
  text.clear();
  colours.ToLuaText(text);
  // Keys are written with six decimals and colours in hexadecimal with all 32 bits, so -1 becomes
  // 0xffffffff.
  EXPECT_EQ(text, "{0.000000,0xff00ff,1.000000,0xffffffff}");
}
