#include "files/Stopwatch.h"

#include <gtest/gtest.h>

namespace {

TEST(Stopwatch, CountsWholeMilliseconds) {
  TStopwatch watch;
  EXPECT_LE(watch.ElapsedMs(), 1);
  EXPECT_GE(watch.ElapsedMs(), 0);

  // Moving the start back makes time appear to have passed; forward takes it away.
  watch.MoveStart(-500);
  EXPECT_GE(watch.ElapsedMs(), 500);
  watch.MoveStart(1000);
  EXPECT_LT(watch.ElapsedMs(), 0);

  int64_t start = watch.Restart();
  EXPECT_GT(start, 0);
  EXPECT_LE(watch.ElapsedMs(), 1);
  TStopwatch::Sleep(3);
  EXPECT_GE(watch.ElapsedMs(), 3);
}

}  // namespace
