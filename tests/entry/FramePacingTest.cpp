// The frame pacing where the game sets no limit: its choice, its info line,
// and the sleep to the display's refresh on the test's clock.
#include "entry/FramePacing.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/LogCapture.h"
#include "support/ScopedClock.h"
#include "support/ScopedHooks.h"

namespace {

TEST(FramePacingChoice, TheLimitThenTheSwapDecide) {
  struct TCase {
    const char* name;
    int limit;
    TSwapWait swap;
    TPacingKind kind;
  };
  const TCase cases[] = {
      {"a limit, the swap waits", 30, TSwapWait::Waits, TPacingKind::GameLimit},
      {"a limit, the swap does not wait", 30, TSwapWait::ReturnsEarly, TPacingKind::GameLimit},
      {"no limit, the swap waits", 0, TSwapWait::Waits, TPacingKind::SwapWaits},
      {"no limit, not known yet", 0, TSwapWait::Unknown, TPacingKind::SwapWaits},
      {"no limit, interval refused", 0, TSwapWait::IntervalRefused, TPacingKind::DisplayRefresh},
      {"no limit, measured early", 0, TSwapWait::ReturnsEarly, TPacingKind::DisplayRefresh},
  };
  TScopedClock time;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TFramePacer::Choose(c.limit, c.swap), c.kind);
  }
  TFixedFrameClock fixed(16);
  const TScopedHooks installed(&InstallClock, &fixed);
  EXPECT_EQ(TFramePacer::Choose(0, TSwapWait::ReturnsEarly), TPacingKind::FixedFrameTime);
  EXPECT_EQ(TFramePacer::Choose(30, TSwapWait::Waits), TPacingKind::FixedFrameTime);
}

// Passes of `frameMs` each, paced to `hz`; the sleeps they made.
std::vector<int> PacedSleeps(TScopedClock& time, TFramePacer& pacer, const std::vector<int>& frameMs, int hz = 60) {
  time.ClearSleeps();
  for (int ms : frameMs) {
    time.Advance(static_cast<uint64_t>(ms));
    pacer.Pace(TPacingKind::DisplayRefresh, hz, 0, TSwapWait::ReturnsEarly);
  }
  return time.Sleeps();
}

TEST(FramePacingRefresh, SleepsWhatIsLeftOfEachIntervalFromFrameToFrame) {
  struct TCase {
    const char* name;
    std::vector<int> frameMs;
    int hz;
    std::vector<int> sleeps;
  };
  const TCase cases[] = {
      // The first frame has no interval before it; 16.67 ms a frame after
      // it, rounded to whole milliseconds without drifting.
      {"quick frames at 60 Hz", {4, 4, 4, 4}, 60, {13, 12, 13}},
      {"quick frames at 50 Hz", {2, 5, 5}, 50, {15, 15}},
      // A slow frame is followed by a shorter wait, never a longer one.
      {"a frame of 20 ms", {4, 20, 4}, 60, {9}},
      // A whole interval late: counted afresh, not caught up with frames
      // that do not wait.
      {"a frame of 40 ms", {4, 40, 4, 4}, 60, {13, 12}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScopedClock time;
    TFramePacer pacer;
    EXPECT_EQ(PacedSleeps(time, pacer, c.frameMs, c.hz), c.sleeps);
  }
}

TEST(FramePacingRefresh, TheRateHoldsOverManyFrames) {
  TScopedClock time;
  TFramePacer pacer;
  const uint64_t start = time.NowMs();
  std::vector<int> frames(601, 3);
  PacedSleeps(time, pacer, frames);
  // 600 intervals of 1/60 s after the first frame, to within a frame.
  const uint64_t took = time.NowMs() - start;
  EXPECT_NEAR(static_cast<double>(took), 10000.0 + 3.0, 17.0);
}

TEST(FramePacingRefresh, OtherPacingsDoNotSleepHereAndStartTheCountAfresh) {
  TScopedClock time;
  TFramePacer pacer;
  PacedSleeps(time, pacer, {4, 4});
  time.ClearSleeps();
  for (TPacingKind kind : {TPacingKind::GameLimit, TPacingKind::SwapWaits, TPacingKind::FixedFrameTime}) {
    time.Advance(1);
    pacer.Pace(kind, 0, 30, TSwapWait::Waits);
  }
  EXPECT_TRUE(time.Sleeps().empty());
  // Back to the refresh: its first frame waits for nothing.
  EXPECT_EQ(PacedSleeps(time, pacer, {1, 4}), std::vector<int>{13});
}

TEST(FramePacingLine, OneInfoLineForEachChoiceAndNoneUntilTheSwapIsKnown) {
  TLogCapture log;
  TScopedClock time;
  TFramePacer pacer;
  auto pace = [&](int limit, TSwapWait swap, int hz = 60) {
    pacer.Pace(TFramePacer::Choose(limit, swap), hz, limit, swap);
  };
  pace(0, TSwapWait::Unknown);
  pace(0, TSwapWait::Unknown);
  EXPECT_EQ(log.Text(), "") << "nothing is known of the swap yet";
  pace(0, TSwapWait::ReturnsEarly);
  pace(0, TSwapWait::ReturnsEarly);
  EXPECT_EQ(log.Count("Frame pacing: to 60 Hz, the display's refresh, as the buffer swap does not wait (measured)"),
            1)
      << log.Text();
  pace(0, TSwapWait::IntervalRefused, 75);
  EXPECT_EQ(log.Count("Frame pacing: to 75 Hz, the display's refresh, as the buffer swap does not wait (swap "
                      "interval 1 refused)"),
            1)
      << log.Text();
  pace(25, TSwapWait::Waits);
  pace(25, TSwapWait::Waits);
  EXPECT_EQ(log.Count("Frame pacing: the game's limit of 25 frames a second"), 1) << log.Text();
  pace(0, TSwapWait::Waits);
  EXPECT_EQ(log.Count("Frame pacing: by the buffer swap, which waits for the display's refresh"), 1) << log.Text();
  EXPECT_EQ(log.Lines().size(), 4u) << log.Text();
  {
    TFixedFrameClock fixed(16);
    const TScopedHooks installed(&InstallClock, &fixed);
    pace(0, TSwapWait::ReturnsEarly);
    pace(0, TSwapWait::ReturnsEarly);
  }
  EXPECT_EQ(log.Count("Frame pacing: none, the frame time is fixed"), 1) << log.Text();
}

}  // namespace
