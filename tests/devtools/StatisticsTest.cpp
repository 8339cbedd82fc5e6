// Memory checkpoints, the frame-time ring, the CPU load and the private bytes.
#include "devtools/profiler/DevStatistics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "devtools/profiler/FrameStatistics.h"
#include "support/ScopedClock.h"

namespace {

// Checks the statistics on made-up process data, so that the expected numbers are exact. Fake
// readers build /proc-style text from globals such as g_dataPages, and the fixture installs the
// one for statm before each test and removes both kinds afterwards. Tests change those globals or
// advance the fixture's clock, call the statistics function and compare. The statistics and the
// globals outlive a single test, which is why the fixture resets the former and tests set the
// latter before relying on them.
uint64_t g_dataPages = 0;
bool FakeStatm(std::string& text) {
  // The page count under test is the sixth number; the others are fixed and differ from it, so
  // reading the wrong column shows.
  text = "900 400 100 10 0 " + std::to_string(g_dataPages) + " 0\n";
  return true;
}

class Statistics : public testing::Test {
 protected:
  Statistics() {
    ResetDevStatistics();
    SetStatmReader(FakeStatm);
    g_dataPages = 1000;
  }
  ~Statistics() override {
    SetStatmReader(nullptr);
    SetCpuTextReader(nullptr);
    ResetDevStatistics();
  }
  // Works in whole pages and drops any remainder. The signed sum lets a negative amount shrink the
  // count: with 4096-byte pages, 3 << 20 adds 768 pages.
  static void Grow(int64_t bytes) { g_dataPages = (uint64_t)((int64_t)g_dataPages + bytes / Page()); }
  static int64_t Page() { return sysconf(_SC_PAGESIZE); }
  TScopedClock clock;
};

TEST_F(Statistics, PrivateBytesAreTheDataPagesOfStatm) {
  EXPECT_EQ(GetProcessPrivateBytes(), 1000 * Page());
  SetStatmReader([](std::string& text) {
    // The reader reports success but the text holds no numbers; the result must then be 0.
    text = "garbage";
    return true;
  });
  EXPECT_EQ(GetProcessPrivateBytes(), 0);
  SetStatmReader(nullptr);
  EXPECT_GT(GetProcessPrivateBytes(), 1 << 20);  // this process's own
}

TEST_F(Statistics, CheckpointsRecordGrowthFromOneMebibyte) {
  EndMemoryCheckpoint();  // nothing pending: "After " + "" records nothing
  MemoryStats().clear();
  BeginMemoryCheckpoint("A");
  Grow(3 << 20);
  BeginMemoryCheckpoint("B");  // ends A
  // One page short of the threshold, so B is missing from the list below.
  Grow(1048576 - Page());      // less than 1 MiB
  BeginMemoryCheckpoint("C");
  Grow(1048576);
  EndMemoryCheckpoint();
  // Ending C left "After C" pending, so this change is charged to that label. A decrease is
  // recorded as a negative amount.
  Grow(-(2 << 20));
  BeginMemoryCheckpoint("D");  // ends "After C"
  const std::vector<TMemoryStat>& stats = MemoryStats();
  ASSERT_EQ(stats.size(), 3u);
  EXPECT_EQ(stats[0].bytes, 3 << 20);
  EXPECT_EQ(stats[0].label, u"A");
  EXPECT_EQ(stats[1].bytes, 1048576);
  EXPECT_EQ(stats[1].label, u"C");
  EXPECT_EQ(stats[2].bytes, -(2 << 20));
  EXPECT_EQ(stats[2].label, u"After C");
}

TEST_F(Statistics, ABeginWithoutAPendingLabelRecordsNothing) {
  BeginMemoryCheckpoint("first");
  EXPECT_TRUE(MemoryStats().empty());
  RecordMemoryAllocation(4000000, "Texture Memory");
  // Direct records skip the one-mebibyte threshold of the checkpoints: even 5 bytes are kept.
  RecordMemoryAllocation(5, "Texture Memory");  // equal labels stay separate
  ASSERT_EQ(MemoryStats().size(), 2u);
  EXPECT_EQ(MemoryStats()[1].bytes, 5);
}

TEST_F(Statistics, TheFrameRingKeepsItsLastThreeHundredRecordsWhenFull) {
  StartFrameTimer(3);
  // Stops one record short of a full ring, so that the next StopFrameTimer(3) is the one that
  // fills it.
  for (int frame = 0; frame < kFrameTimeRingSize - 1; ++frame) {
    // Durations run from 1 to 50 and repeat, which lets the check below tell whether records moved
    // to the right places.
    clock.Advance((uint64_t)(frame % 50 + 1));
    StopFrameTimer(3);
    StartFrameTimer(3);
  }
  EXPECT_EQ(FrameTimeRingIndex(), kFrameTimeRingSize - 1);
  clock.Advance(7);
  StopFrameTimer(3);  // completes record 1199
  EXPECT_EQ(FrameTimeRingIndex(), 300);
  const TFrameTimeRecord* ring = FrameTimeRing();
  // Old record 900 + i must now sit at i: ring[0] holds 900 % 50 + 1 = 1 and ring[298] holds 1198
  // % 50 + 1 = 49. The final record, with its 7, is checked separately.
  for (int i = 0; i < 299; ++i) EXPECT_EQ(ring[i].slots[3], (900 + i) % 50 + 1) << i;
  EXPECT_EQ(ring[299].slots[3], 7);
  EXPECT_EQ(ring[300].slots[3], 0);
  EXPECT_EQ(ring[1199].slots[3], 0);
}

// Stopping slot 0 stores its time in the current record and leaves the ring index alone; in the
// test above, stopping slot 3 moved it on.
TEST_F(Statistics, OtherSlotsAreTimedWithoutEndingTheFrame) {
  StartFrameTimer(0);
  clock.Advance(4);
  StopFrameTimer(0);
  EXPECT_EQ(FrameTimeRing()[0].slots[0], 4);
  EXPECT_EQ(FrameTimeRingIndex(), 0);
  StartFrameTimer(7);  // no such slot
  StopFrameTimer(-1);
}

uint64_t g_systemTicks = 0;
uint64_t g_processTicks = 0;
bool g_cpuReadable = true;
bool FakeCpu(const char* path, std::string& text) {
  if (!g_cpuReadable) return false;
  if (std::string(path) == "/proc/stat") {
    // user nice system idle iowait irq softirq steal guest guest_nice
    text = "cpu  " + std::to_string(g_systemTicks) + " 0 0 0 0 0 0 0 50 0\ncpu0 1 2 3 4\n";
  } else {
    // The process name contains spaces and brackets, so the fields can be counted only from the
    // last ")". The ticks stand in field 14, the user time.
    text = "123 (a (b) c) S 1 1 1 0 -1 4194560 0 0 0 0 " + std::to_string(g_processTicks) + " 0 0 0 20 0 1\n";
  }
  return true;
}

TEST_F(Statistics, CpuLoadIsTheProcessShareOfAllProcessors) {
  SetCpuTextReader(FakeCpu);
  g_systemTicks = 10000;
  g_processTicks = 100;
  g_cpuReadable = true;
  EXPECT_FLOAT_EQ(GetCpuLoad(), -1.0f);  // the first call takes the baseline
  clock.Advance(500);
  g_systemTicks += 800;
  g_processTicks += 100;
  EXPECT_FLOAT_EQ(GetCpuLoad(), -1.0f);  // not more than 500 ms later
  // Now 501 ms have passed since the baseline, and the call at 500 ms did not move it: 100 of 800
  // ticks are 12.5 percent.
  clock.Advance(1);
  EXPECT_FLOAT_EQ(GetCpuLoad(), 12.5f);  // one busy processor of eight
  clock.Advance(600);
  g_cpuReadable = false;
  g_systemTicks += 800;
  g_processTicks += 800;
  EXPECT_FLOAT_EQ(GetCpuLoad(), 12.5f);  // a failed read keeps the last load and baseline
  g_cpuReadable = true;
  clock.Advance(600);
  EXPECT_FLOAT_EQ(GetCpuLoad(), 100.0f);  // 800 of 800 ticks since the last good sample
}

TEST_F(Statistics, VideoMemoryCountsPagesInUse) {
  EXPECT_EQ(EstimateVideoMemoryUsed({}), 18294400);
  EXPECT_EQ(EstimateVideoMemoryUsed({{1024, 1024, 4, 0}}), 18294400);
  // A page whose last number is 0 adds nothing to the base amount. In use, it adds 1024 * 1024 * 4
  // = 4194304 bytes and another 256.
  EXPECT_EQ(EstimateVideoMemoryUsed({{1024, 1024, 4, 1}}), 18294400 + 4194304 + 256);
}

}  // namespace
