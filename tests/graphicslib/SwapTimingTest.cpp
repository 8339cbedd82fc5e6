// The swap probe: the intervals between swap returns tell whether the swap
// waits for the display's refresh; the refresh rate of a window's display.
#include "graphicslib/SwapTiming.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds swaps `intervalsUs` apart (cycling) and returns the answer after
// `swaps` of them.
TSwapWait AnswerAfter(const std::vector<uint64_t>& intervalsUs, int swaps, int refreshHz = 60) {
  TSwapWaitProbe probe;
  uint64_t now = 5000000;
  for (int i = 0; i < swaps; ++i) {
    now += intervalsUs[static_cast<size_t>(i) % intervalsUs.size()];
    probe.SwapReturned(now, refreshHz);
  }
  return probe.Answer();
}

constexpr int kDecides = TSwapWaitProbe::kSkippedSwaps + TSwapWaitProbe::kWindowIntervals;

TEST(SwapWaitProbe, TheMedianIntervalOfAWindowDecides) {
  struct TCase {
    const char* name;
    std::vector<uint64_t> intervalsUs;
    int swaps;
    int refreshHz;
    TSwapWait answer;
  };
  const TCase cases[] = {
      {"swaps 3 ms apart at 60 Hz", {3000}, kDecides, 60, TSwapWait::ReturnsEarly},
      {"one swap short of a window", {3000}, kDecides - 1, 60, TSwapWait::Unknown},
      {"in step with 60 Hz", {16667}, kDecides, 60, TSwapWait::Waits},
      {"in step with 144 Hz", {6944}, kDecides, 144, TSwapWait::Waits},
      {"6.9 ms apart, early for 60 Hz", {6944}, kDecides, 60, TSwapWait::ReturnsEarly},
      {"slower than the display", {40000}, kDecides, 60, TSwapWait::Unknown},
      // A late frame then a quick one, as a waiting swap with a queue does.
      {"jitter around the refresh", {25000, 8000, 17000}, kDecides, 60, TSwapWait::Waits},
      {"a few slow frames among quick ones", {3000, 3000, 3000, 50000}, kDecides, 60, TSwapWait::ReturnsEarly},
      // The offscreen driver's first frames: quick ones between the pauses
      // of the renderer's first draws.
      {"bursts between long pauses", {500, 600, 500, 57000, 800, 500, 98000}, kDecides, 60, TSwapWait::ReturnsEarly},
      // A renderer sharing a busy machine: 11.5 to 16 ms frames, unpaced by
      // the swap, whose median lies near the refresh period.
      {"slow frames in step with no display, one window", {12000, 16000, 13000, 15500, 11500, 14500}, kDecides,
       60, TSwapWait::Waits},
      {"slow frames in step with no display, two windows", {12000, 16000, 13000, 15500, 11500, 14500},
       kDecides + TSwapWaitProbe::kWindowIntervals, 60, TSwapWait::ReturnsEarly},
      {"slow frames about the refresh", {15000, 17500, 16500, 19000}, kDecides, 60, TSwapWait::Waits},
      // A 75 Hz display whose rate SDL does not know (60 Hz assumed).
      {"in step with 75 Hz told as 60", {13333}, kDecides, 60, TSwapWait::Waits},
      {"in step with 75 Hz with jitter", {13100, 13333, 13566}, kDecides, 60, TSwapWait::Waits},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnswerAfter(c.intervalsUs, c.swaps, c.refreshHz), c.answer);
  }
}

TEST(SwapWaitProbe, TheFirstSwapsDoNotCount) {
  // A queue of buffers lets the first swaps return at once where later ones
  // wait.
  TSwapWaitProbe probe;
  uint64_t now = 1000;
  for (int i = 0; i < TSwapWaitProbe::kSkippedSwaps; ++i) probe.SwapReturned(now += 100, 60);
  for (int i = 0; i < TSwapWaitProbe::kWindowIntervals; ++i) probe.SwapReturned(now += 16667, 60);
  EXPECT_EQ(probe.Answer(), TSwapWait::Waits);
}

TEST(SwapWaitProbe, AnEarlyAnswerIsFinalAndAWaitingOneMayTurnEarly) {
  TSwapWaitProbe probe;
  uint64_t now = 1000;
  for (int i = 0; i < kDecides; ++i) probe.SwapReturned(now += 16667, 60);
  ASSERT_EQ(probe.Answer(), TSwapWait::Waits);
  EXPECT_TRUE(probe.Measuring());
  for (int i = 0; i < TSwapWaitProbe::kWindowIntervals; ++i) probe.SwapReturned(now += 2000, 60);
  ASSERT_EQ(probe.Answer(), TSwapWait::ReturnsEarly);
  EXPECT_FALSE(probe.Measuring());
  // Frames paced to the refresh look like waiting swaps: the answer stays.
  for (int i = 0; i < 3 * TSwapWaitProbe::kWindowIntervals; ++i) probe.SwapReturned(now += 16667, 60);
  EXPECT_EQ(probe.Answer(), TSwapWait::ReturnsEarly);
}

TEST(SwapWaitProbe, AWaitingSwapWokenLateAtRandomKeepsWaiting) {
  // Returns on the refresh, each up to 10 ms late (a busy machine), for two
  // minutes: a window now and then comes out a little quick and spread (the
  // 19th here), never two in a row.
  TSwapWaitProbe probe;
  uint32_t seed = 12345;
  for (int i = 0; i < 240 * TSwapWaitProbe::kWindowIntervals; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const uint64_t lateUs = (seed >> 8) % 10000;
    probe.SwapReturned(1000000 + static_cast<uint64_t>(i) * 16667 + lateUs, 60);
  }
  EXPECT_EQ(probe.Answer(), TSwapWait::Waits);
}

TEST(DisplayRefresh, NoWindowOrAnUnknownRateIsSixtyHertz) {
  EXPECT_EQ(DisplayRefreshHz(nullptr), kUnknownRefreshHz);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("refresh", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_DisplayMode mode{};
  const int expected = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                              : kUnknownRefreshHz;
  EXPECT_EQ(DisplayRefreshHz(window), expected);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
