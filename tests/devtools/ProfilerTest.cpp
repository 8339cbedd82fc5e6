// The frame profiler's sections and its "PFFR" payload, on a test clock.
#include "devtools/profiler/Profiler.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/DebugLink.h"
#include "support/ScopedClock.h"

namespace {

// Checks the frame profiler's sections on a test clock. Tests open and close sections, flush the
// frame, and compare the payload that Sent unpacks from an in-memory debug link. The link pointer,
// the recorded sections and the on/off switch are global, so the fixture sets them before a test
// and restores them after it.
class FrameProfiler : public testing::Test {
 protected:
  FrameProfiler() {
    m_previousLink = GetDebugLink();
    SetDebugLink(&link);
    ResetProfiler();
    SetFrameProfiling(true);
  }
  ~FrameProfiler() override {
    // Recording stops before the reset, so nothing new is added. The previous link is put back
    // while this fixture's link still exists; the global pointer would otherwise point at a
    // destroyed member.
    SetFrameProfiling(false);
    ResetProfiler();
    SetDebugLink(m_previousLink);
  }
  // The payloads of the "PFFR" messages sent so far.
  std::vector<std::string> Sent() {
    // TakeSent empties the link, so a second call returns only what was sent since the first.
    std::string bytes = link.TakeSent();
    std::vector<std::string> payloads;
    std::string payload;
    int code;
    // Each call takes one message off the front of bytes and returns its code, or -1 when no whole
    // one is left. Messages of other kinds are skipped.
    while ((code = TakeDebugLinkFrame(bytes, payload)) != -1) {
      if (code == MakeMessageCode("PFFR")) payloads.push_back(payload);
    }
    return payloads;
  }

  TScopedClock clock;
  TMemoryDebugLink link;

 private:
  TDebugLink* m_previousLink = nullptr;
};

TEST_F(FrameProfiler, SendsTheTreeWithItsTimesAsTheExampleShows) {
  clock.AdvanceUs(250);
  ProfilerBegin(TProfilerKind::Update, "", kMainThreadLane);
  clock.AdvanceUs(2750);
  {
    TProfilerScope sound(TProfilerKind::Update, "Sound");
    clock.Advance(2);
  }
  clock.AdvanceUs(7750);
  ProfilerEnd(TProfilerKind::Update, kMainThreadLane);
  ProfilerFlushFrame();
  // The payload starts with the sum of the root times and the number of roots. A section is its
  // kind, duration, start, name length, name, child count and children. The root runs from 0.25 to
  // 12.75 ms, so 12.5; "Sound" starts at 0.25 + 2.75 = 3 and takes 2. The last 0 counts the keyed
  // sections.
  EXPECT_EQ(Sent(), std::vector<std::string>{"12.500000;1;4;12.500000;0.250000;0;;1;4;2.000000;3.000000;5;Sound;0;0;"});
}

TEST_F(FrameProfiler, AnEmptyFrameAndAFrameAfterAFlushStartAfresh) {
  ProfilerFlushFrame();
  clock.Advance(5);
  ProfilerBegin(TProfilerKind::Paint, "", kMainThreadLane);
  clock.Advance(1);
  ProfilerEnd(TProfilerKind::Paint, kMainThreadLane);
  ProfilerFlushFrame();
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "0.000000;0;0;");
  // The 5 ms start is counted from the first flush, which opened the new frame, and includes the
  // idle time before the section.
  EXPECT_EQ(sent[1], "1.000000;1;3;1.000000;5.000000;0;;0;0;");  // timed from the flush
}

TEST_F(FrameProfiler, RootsComeLongestFirstAndAnOpenSectionGoesWithNoDuration) {
  ProfilerBegin(TProfilerKind::Lua, "a", kMainThreadLane);
  clock.Advance(3);
  ProfilerEnd(TProfilerKind::Lua, kMainThreadLane);
  ProfilerBegin(TProfilerKind::Lua, "b", kMainThreadLane);
  clock.Advance(5);
  ProfilerEnd(TProfilerKind::Lua, kMainThreadLane);
  ProfilerEnd(TProfilerKind::Lua, kMainThreadLane);  // nothing open: nothing happens
  ProfilerBegin(TProfilerKind::Update, "open", kMainThreadLane);
  ProfilerFlushFrame();
  // The total 8 is 5 + 3. "b" comes before "a" because it took longer, and "open", begun at 8 ms
  // and still running, counts as 0 and goes last.
  EXPECT_EQ(Sent(), std::vector<std::string>{"8.000000;3;2;5.000000;3.000000;1;b;0;2;3.000000;0.000000;1;a;0;4;0.000000;"
                                             "8.000000;4;open;0;0;"});
  // The open section went with the frame: the next one starts empty.
  ProfilerEnd(TProfilerKind::Update, kMainThreadLane);
  ProfilerFlushFrame();
  EXPECT_EQ(Sent(), std::vector<std::string>{"0.000000;0;0;"});
}

TEST_F(FrameProfiler, KeyedSectionsOfEachLaneCloseTheirOwnAndNamesCountUtf8Bytes) {
  // Sections with a lane belong to the lane and not to the thread: this one is closed further down
  // by another thread. Joining each thread before the clock moves keeps the times exact.
  std::thread first([] { ProfilerBegin(TProfilerKind::Pictures, "p\xC3\xA4.png", 0); });
  first.join();
  clock.Advance(1);
  std::thread second([] { ProfilerBegin(TProfilerKind::Pictures, "q.png", 1); });
  second.join();
  clock.Advance(2);
  std::thread close([] { ProfilerEnd(TProfilerKind::Pictures, 0); });
  close.join();
  ProfilerEnd(TProfilerKind::Pictures, 5);  // no such lane
  ProfilerFlushFrame();
  // No roots, then two keyed sections with kind, lane, duration, start and name. The first ran for
  // 1 + 2 = 3 ms, and its name counts 7 bytes because one letter takes two. Lane 1 was not closed
  // and has no duration; the end for lane 5 changed nothing.
  EXPECT_EQ(Sent(), std::vector<std::string>{"0.000000;0;2;1;0;3.000000;0.000000;7;p\xC3\xA4.png;1;1;0.000000;1.000000;5;q.png;"});
}

TEST_F(FrameProfiler, ChildrenAreSortedFourLevelsDeep) {
  // root > l1 > l2 > l3 > l4 > {short, long}: the fifth level keeps its order.
  const char* names[] = {"root", "l1", "l2", "l3", "l4"};
  for (const char* name : names) ProfilerBegin(TProfilerKind::Update, name, kMainThreadLane);
  ProfilerBegin(TProfilerKind::Update, "short", kMainThreadLane);
  clock.Advance(1);
  ProfilerEnd(TProfilerKind::Update, kMainThreadLane);
  ProfilerBegin(TProfilerKind::Update, "long", kMainThreadLane);
  clock.Advance(2);
  ProfilerEnd(TProfilerKind::Update, kMainThreadLane);
  // Closes the five nested sections from the inside out, one per call.
  for (int i = 0; i < 5; ++i) ProfilerEnd(TProfilerKind::Update, kMainThreadLane);
  const std::string payload = PeekFrameProfile();
  // "short" was begun first and stays first although "long" took 2 ms against 1; sorted, they
  // would change places.
  EXPECT_LT(payload.find("short"), payload.find("long"));
}

TEST(FrameProfilerOff, ChangesAndSendsNothing) {
  TMemoryDebugLink link;
  TDebugLink* previous = GetDebugLink();
  SetDebugLink(&link);
  ResetProfiler();
  ProfilerBegin(TProfilerKind::Update, "x", kMainThreadLane);
  ProfilerBegin(TProfilerKind::Pictures, "y", 0);
  ProfilerFlushFrame();
  // Put back before the local link goes out of scope.
  SetDebugLink(previous);
  EXPECT_EQ(link.Sent(), "");
  // The sections begun while profiling is off left no trace: the profile reads like an empty
  // frame's.
  EXPECT_EQ(PeekFrameProfile(), "0.000000;0;0;");
}

}  // namespace
