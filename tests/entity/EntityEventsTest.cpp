// Entity events: delivery order (newest subscriber first, broadcasts from the
// last EEvents entry), handlers per class, objects recorded by kind, and
// handlers that destroy entities or subscribe while a dispatch runs.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "entity/EntityTestSupport.h"

using namespace entity_test;

namespace {

class TEntityEventsTest : public TEntityTest {};

// Handles only the fixed update.
class TFixedOnly : public EComponent {
 public:
  TFixedOnly(uint32_t entity, std::vector<std::string>& log) : m_log(log) {
    m_entity = entity;
    GetEntityRegistry().SetEntityHandler<&TFixedOnly::OnFixed>(SubscriberKind<TFixedOnly>());
    RegisterEvent(SubscriberKind<TFixedOnly>());
  }
  static void OnFixed(TFixedOnly& s, const FixedUpdateEvent&) { s.m_log.push_back("fixedOnly:fixed"); }

 private:
  std::vector<std::string>& m_log;
};

TEST_F(TEntityEventsTest, TheLaterSubscriberIsCalledFirstAndClassesWithoutAHandlerArePassedOver) {
  std::vector<std::string> log;
  const uint32_t e = Create();
  TRecorder a(e, log, "A");
  TFixedOnly f(e, log);
  TRecorder b(e, log, "B");
  registry.SendEvent(e, UpdateEvent{0.1f});
  registry.SendEvent(e, FixedUpdateEvent{});
  EXPECT_EQ(log, (std::vector<std::string>{"B:update", "A:update", "B:fixed", "fixedOnly:fixed", "A:fixed"}));
}

TEST_F(TEntityEventsTest, AnEntityWithoutSubscribersReceivesNothing) {
  const uint32_t e = Create();
  registry.SendEvent(e, UpdateEvent{});
  registry.SendEvent(kNoEntity, UpdateEvent{});
  EXPECT_FALSE(registry.Has<EEvents>(e));
}

TEST_F(TEntityEventsTest, ABroadcastServesTheEntityThatSubscribedLastFirst) {
  std::vector<std::string> log;
  const uint32_t e1 = Create();
  const uint32_t e2 = Create();
  const uint32_t e3 = Create();
  TRecorder r2(e2, log, "2");
  TRecorder r1(e1, log, "1");
  TRecorder r3(e3, log, "3");
  registry.BroadcastEvent(UpdateEvent{});
  EXPECT_EQ(log, (std::vector<std::string>{"3:update", "1:update", "2:update"}));
}

TEST_F(TEntityEventsTest, RecordingASecondObjectUnderAKindReplacesTheFirst) {
  std::vector<std::string> log;
  const uint32_t e = Create();
  TRecorder a(e, log, "A");
  TRecorder b(e, log, "B");
  EXPECT_EQ(registry.FindObject(e, 7), nullptr);
  registry.AttachObject(e, 7, &a);
  registry.AttachObject(e, 7, &b);
  EXPECT_EQ(registry.FindObject(e, 7), &b);
  EXPECT_EQ(registry.FindObject(e, 8), nullptr);
  EXPECT_EQ(registry.FindObject(Create(), 7), nullptr);
}

TEST_F(TEntityEventsTest, RegisteringTheSameHandlerAgainReplacesIt) {
  std::vector<std::string> log;
  const uint32_t e = Create();
  TRecorder a(e, log, "A");
  TRecorder again(Create(), log, "other");  // fills the same handler row again
  registry.SendEvent(e, UpdateEvent{});
  EXPECT_EQ(log, (std::vector<std::string>{"A:update"}));
}

// ---- lists that change under a dispatch -------------------------------------

// Runs an action on the update event.
class TActing : public EComponent {
 public:
  TActing(uint32_t entity, std::function<void()> action) : m_action(std::move(action)) {
    m_entity = entity;
    GetEntityRegistry().SetEntityHandler<&TActing::OnUpdate>(SubscriberKind<TActing>());
    RegisterEvent(SubscriberKind<TActing>());
  }
  static void OnUpdate(TActing& s, const UpdateEvent&) { s.m_action(); }

 private:
  std::function<void()> m_action;
};

TEST_F(TEntityEventsTest, AHandlerThatDestroysItsEntityEndsTheWalkOverIt) {
  std::vector<std::string> log;
  const uint32_t e = Create();
  auto first = std::make_unique<TRecorder>(e, log, "first");
  // Subscribes last, so runs first; its entity and every list go away.
  TActing destroyer(e, [&] { registry.DestroyEntity(e); });
  registry.SendEvent(e, UpdateEvent{});
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(registry.IsAlive(e));
}

TEST_F(TEntityEventsTest, SubscribersAddedDuringADispatchWaitForTheNextOne) {
  std::vector<std::string> log;
  const uint32_t e = Create();
  std::vector<std::unique_ptr<TRecorder>> added;
  TRecorder old(e, log, "old");
  // Many new entries force the list to grow while it is being walked.
  TActing adder(e, [&] {
    for (int i = 0; i < 20; ++i) added.push_back(std::make_unique<TRecorder>(e, log, "new"));
  });
  registry.SendEvent(e, UpdateEvent{});
  EXPECT_EQ(log, (std::vector<std::string>{"old:update"}));
  log.clear();
  registry.SendEvent(e, UpdateEvent{});
  EXPECT_EQ(Count(log, "new:update"), 20);
}

TEST_F(TEntityEventsTest, ABroadcastSkipsEntitiesDestroyedAndSubscribedDuringIt) {
  std::vector<std::string> log;
  const uint32_t victim = Create();
  const uint32_t killer = Create();
  TRecorder v(victim, log, "victim");
  std::vector<std::unique_ptr<TRecorder>> newcomers;
  // Served first (subscribed last): destroys the victim and fills the EEvents
  // storage with new entities.
  TActing k(killer, [&] {
    registry.DestroyEntity(victim);
    for (int i = 0; i < 50; ++i) {
      const uint32_t n = Create();
      newcomers.push_back(std::make_unique<TRecorder>(n, log, "newcomer"));
    }
  });
  registry.BroadcastEvent(UpdateEvent{});
  EXPECT_TRUE(log.empty());
}

}  // namespace
