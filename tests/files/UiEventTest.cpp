// Tests of the UI event queue: order, destroyed targets, queueing while
// draining and from other threads.
#include "files/UiEvent.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Checks that QueueEvent stores a clone of an event for its target and that DrainPendingEvents
// passes the clones to the target's HandleEvent. TProgress carries a step number by which the
// handlers tell one event from another.
class TProgress : public Event {
 public:
  explicit TProgress(int32_t step) : Event(38), step(step) {}
  Event* Clone() const override { return new TProgress(*this); }
  int32_t step;
};

struct TRecorder : EventHandler {
  std::vector<int32_t> steps;
  bool HandleEvent(Event* e) override {
    // The cast is unchecked, so a recorder may be sent only TProgress events.
    steps.push_back(static_cast<TProgress*>(e)->step);
    return true;
  }
};

TEST(UiEventTest, QueuedClonesAreDeliveredInOrder) {
  TRecorder a, b;
  TProgress e(1);
  QueueEvent(&a, e);
  e.step = 2;  // the caller keeps and reuses its event
  QueueEvent(&b, e);
  e.step = 3;
  QueueEvent(&a, e);
  EXPECT_EQ(GetPendingEventCount(), 3u);
  DrainPendingEvents();
  // Each clone keeps the step it had when queued, so later changes to e don't show.
  EXPECT_EQ(a.steps, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(b.steps, (std::vector<int32_t>{2}));
  EXPECT_EQ(GetPendingEventCount(), 0u);
}

TEST(UiEventTest, DestroyedTargetsLoseTheirEvents) {
  TRecorder keep;
  {
    TRecorder gone;
    QueueEvent(&gone, TProgress(1));
    QueueEvent(&keep, TProgress(2));
  }
  // Destroying gone removed its event, leaving one of two.
  EXPECT_EQ(GetPendingEventCount(), 1u);
  DrainPendingEvents();
  EXPECT_EQ(keep.steps, (std::vector<int32_t>{2}));
}

TEST(UiEventTest, HandlersMayQueueWhileDraining) {
  struct TChain : EventHandler {
    int handled = 0;
    bool HandleEvent(Event* e) override {
      ++handled;
      // Step 1 queues 2 and 2 queues 3, which queues nothing: three calls within one drain.
      if (static_cast<TProgress*>(e)->step < 3) QueueEvent(this, TProgress(static_cast<TProgress*>(e)->step + 1));
      return true;
    }
  } chain;
  QueueEvent(&chain, TProgress(1));
  DrainPendingEvents();
  EXPECT_EQ(chain.handled, 3);
  EXPECT_EQ(GetPendingEventCount(), 0u);
}

TEST(UiEventTest, QueueingFromOtherThreads) {
  TRecorder r;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&r, t] {
      for (int i = 0; i < 100; ++i) QueueEvent(&r, TProgress(t));
    });
  }
  // Joining first ensures all 4 * 100 events are queued before the drain.
  for (auto& t : threads) t.join();
  DrainPendingEvents();
  EXPECT_EQ(r.steps.size(), 400u);
}

}  // namespace
