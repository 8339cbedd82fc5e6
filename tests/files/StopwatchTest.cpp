// Tests of TStopwatch: it counts whole milliseconds.
#include "files/Stopwatch.h"

#include <SDL_timer.h>
#include <gtest/gtest.h>

namespace {

// Upper bounds are taken against SDL's own clock over the same stretch, so
// a slow machine cannot fail the test.
TEST(Stopwatch, CountsWholeMilliseconds) {
  uint64_t before = SDL_GetTicks64();
  TStopwatch watch;
  int32_t elapsed = watch.ElapsedMs();
  uint64_t after = SDL_GetTicks64();
  EXPECT_GE(elapsed, 0);
  EXPECT_LE(elapsed, (int32_t)(after - before) + 2);  // two clocks, each floored

  // Moving the start back makes time appear to have passed; forward takes it away.
  watch.MoveStart(-500);
  EXPECT_GE(watch.ElapsedMs(), 500);
  watch.MoveStart(100000);
  EXPECT_LT(watch.ElapsedMs(), 0);

  before = SDL_GetTicks64();
  int64_t start = watch.Restart();
  elapsed = watch.ElapsedMs();
  after = SDL_GetTicks64();
  EXPECT_GT(start, 0);
  EXPECT_GE(elapsed, 0);
  EXPECT_LE(elapsed, (int32_t)(after - before) + 2);  // two clocks, each floored
  TStopwatch::Sleep(3);
  EXPECT_GE(watch.ElapsedMs(), 3);
}

}  // namespace
