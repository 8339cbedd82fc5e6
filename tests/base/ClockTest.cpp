// The engine's one clock: SDL's readings in both units, the fixed frame time
// of corplayer's test mode, the installation with the clock before put back,
// the hand-moved clock of tests, and readings from other threads.
#include "base/Clock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/ScopedClock.h"
#include "support/ScopedHooks.h"

namespace {

// SDL's ticks are read on both sides of the microsecond reading, so the bounds hold however long
// the thread is held up in between.
TEST(ClockTest, SdlsClockGivesItsTicksInBothUnits) {
  const uint64_t msBefore = SDL_GetTicks64();
  const uint64_t us = MonotonicUs();
  const uint64_t msAfter = SDL_GetTicks64();
  // The microseconds follow the millisecond ticks, to within a tick.
  EXPECT_GE(us + 1000, msBefore * 1000);
  // A tick count of 41 stands for 41000 to 41999 us, hence the one tick added to the upper bound.
  EXPECT_LE(us, (msAfter + 1) * 1000);
  EXPECT_GE(MonotonicMs(), msAfter);
  EXPECT_GE(FrameMs(), msAfter);
  const uint64_t start = MonotonicUs();
  FrameSleep(5);
  EXPECT_GE(MonotonicUs() - start, 4000u) << "SDL's sleep takes real time";
  const uint64_t waited = MonotonicUs();
  MonotonicWait(3);
  EXPECT_GE(MonotonicUs() - waited, 2000u);
}

TEST(ClockTest, AFixedFrameTimeStepsOnlyAtEachPassAndSleepsNoTime) {
  TFixedFrameClock fixed(16);
  // The clock is declared before the guard that installs it, so it is destroyed after the guard.
  const TScopedHooks installed(&InstallClock, &fixed);
  const uint64_t frame = FrameMs();
  EXPECT_LE(frame, SDL_GetTicks64()) << "it starts at SDL's ticks";
  const uint64_t real = MonotonicMs();
  FrameSleep(200);
  SDL_Delay(3);
  EXPECT_EQ(FrameMs(), frame);
  // Less than 200 ms of real time shows that FrameSleep(200) returned at once; the 3 ms below come
  // from SDL_Delay, which does wait.
  EXPECT_LT(MonotonicMs() - real, 200u) << "the pacing's sleep takes no time";
  EXPECT_GE(MonotonicMs() - real, 3u) << "monotonic time is SDL's";
  for (int pass = 1; pass <= 3; ++pass) {
    AdvanceFrameClock();
    EXPECT_EQ(FrameMs(), frame + 16u * pass);
  }
}

// Null stands for SDL's clock both as argument and as result. The last calls leave the default
// installed, so no pointer to the two local clocks outlives the test.
TEST(ClockTest, InstallingHandsBackTheClockBefore) {
  TFixedFrameClock first(10);
  TFixedFrameClock second(20);
  EXPECT_EQ(InstallClock(&first), nullptr) << "SDL's, the default";
  EXPECT_EQ(InstallClock(&second), &first);
  EXPECT_EQ(InstallClock(nullptr), &second);
  EXPECT_EQ(InstallClock(nullptr), nullptr);
}

TEST(ClockTest, TheTestClockMovesByHandAndBySleepsAndWaits) {
  TScopedClock clock(500);
  EXPECT_EQ(MonotonicMs(), 500u);
  EXPECT_EQ(FrameMs(), 500u);
  EXPECT_EQ(MonotonicUs(), 500000u);
  clock.AdvanceUs(1500);
  EXPECT_EQ(MonotonicUs(), 501500u);
  EXPECT_EQ(MonotonicMs(), 501u);
  FrameSleep(7);
  EXPECT_EQ(clock.Sleeps(), std::vector<int>{7});
  EXPECT_EQ(clock.NowUs(), 508500u);
  MonotonicWait(2);
  EXPECT_EQ(clock.NowUs(), 510500u);
  int asked = 0;
  // With a wait function set, the 3 ms asked for are not added by themselves: 510500 us plus the
  // function's own 10 ms gives 520500.
  clock.SetWait([&](int ms) {
    asked = ms;
    clock.Advance(10);
  });
  MonotonicWait(3);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(clock.NowUs(), 520500u);
  TMonotonicStopwatch stopwatch;
  clock.Advance(40);
  EXPECT_EQ(stopwatch.ElapsedMs(), 40);
  // The stopwatch started at 520 whole milliseconds, so a clock at 0 gives 0 - 520.
  clock.Set(0);
  EXPECT_EQ(stopwatch.ElapsedMs(), -520) << "a clock set back gives a negative time";
}

// The readings of another thread see what the test's thread moved, and SDL's
// clock never runs backwards there.
TEST(ClockTest, OtherThreadsReadTheInstalledClock) {
  {
    TScopedClock clock(1000);
    std::atomic<bool> done{false};
    std::atomic<uint64_t> lastSeen{0};
    std::atomic<bool> backwards{false};
    std::thread reader([&] {
      while (!done) {
        const uint64_t now = FrameMs();
        if (now < lastSeen) backwards = true;
        lastSeen = now;
      }
    });
    for (int i = 0; i < 1000; ++i) clock.Advance(1);
    while (lastSeen != 2000) std::this_thread::yield();
    // The reader is stopped only after it has seen 2000, which is 1000 plus the thousand steps;
    // stopping it earlier could end it before the last reading.
    done = true;
    reader.join();
    EXPECT_FALSE(backwards);
  }
  // The hand-moved clock ended with the block above, so this reader gets SDL's time. Equal
  // readings are fine; only a smaller one counts as backwards.
  std::atomic<bool> backwards{false};
  std::thread reader([&] {
    uint64_t previous = MonotonicUs();
    for (int i = 0; i < 10000; ++i) {
      const uint64_t now = MonotonicUs();
      if (now < previous) backwards = true;
      previous = now;
    }
  });
  reader.join();
  EXPECT_FALSE(backwards);
}

}  // namespace
