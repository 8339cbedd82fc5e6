// The physics system: fixed steps and their events, interpolation and the
// write-back into game data (only for an entity's own body, WritingBack only
// meanwhile), contacts to both entities, and the queue of body changes made
// while the world is locked.

#include "scene/EPhysicsSystem.h"

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "data/TEventHandlerInterface.h"

using namespace scene_test;

namespace {

class TPhysicsTest : public TSceneTest {
 protected:
  // A body in the test's own world, belonging to entity e.
  b2Body* AddBody(uint32_t e, b2BodyType type, b2Vec2 position, bool withComponent = true) {
    b2BodyDef def;
    def.type = type;
    def.position = position;
    b2Body* body = own.GetWorld().CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&box, 1.0f);
    EPhysicsSystem::SetBodyEntity(body, registry.GetHandle(e));
    if (withComponent) {
      registry.Emplace<EPhysicsBody>(e, {body, position.x, position.y, position.x, position.y, 0, 0});
    }
    return body;
  }
  void TearDown() override {
    // The test's world goes with the test; its bodies must not be destroyed
    // through the component callbacks of the shared world.
    for (uint32_t e : registry.Storage<EPhysicsBody>().Entities()) registry.Get<EPhysicsBody>(e).body = nullptr;
    TSceneTest::TearDown();
  }
  EPhysicsSystem own{GetEntityRegistry()};
};

TEST_F(TPhysicsTest, FramesRunWholeStepsUpToFiveAndKeepTheRemainder) {
  struct TCase {
    float seconds;
    int fixedSteps;
    float alpha;
  };
  // A negative frame time runs nothing and leaves no debt behind.
  const TCase cases[] = {{0.01f, 0, 0.5f}, {0.05f, 2, 0.5f}, {0.2f, 5, -1}, {0.0f, 0, 0.0f}, {-0.05f, 0, 0.0f}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    EPhysicsSystem system(registry);
    std::vector<std::string> log;
    const uint32_t e = Create();
    TRecorder recorder(e, log, "r");
    system.Update(c.seconds);
    EXPECT_EQ(Count(log, "r:update"), 1);
    EXPECT_EQ(Count(log, "r:fixed"), c.fixedSteps);
    EXPECT_LT(system.GetAccumulator(), kPhysicsStep);
    EXPECT_GE(system.GetAccumulator(), 0.0f);
    if (c.alpha >= 0) {
      EXPECT_NEAR(system.GetAlpha(), c.alpha, 1e-4);
    }
    registry.DestroyEntity(e);
  }
}

TEST_F(TPhysicsTest, PositionsAreInterpolatedAndWrittenBackInPixels) {
  const uint32_t e = Create();
  TCorObjRef object = NewObject();
  registry.Emplace<TCorvantineObject*>(e, object.Get());
  b2Body* body = AddBody(e, b2_kinematicBody, b2Vec2(1.0f, 2.5f));
  own.Update(0.01f);  // no step: alpha 0.5 between equal states
  EXPECT_EQ(object.GetPoint(F::ObjectOffset), TPoint(50, 125));

  // Halfway between the state before the last step and the body.
  EPhysicsBody& state = registry.Get<EPhysicsBody>(e);
  state.previousX = 0;
  state.previousY = 0;
  state.previousAngle = 0;
  body->SetTransform(b2Vec2(2.0f, 1.0f), 1.0f);
  own.Update(0.0f);  // no step; alpha stays 0.5
  EXPECT_EQ(object.GetPoint(F::ObjectOffset), TPoint(50, 25));
  EXPECT_NEAR(object.GetFloat(F::ObjectRotation), 0.5f, 1e-6);
}

TEST_F(TPhysicsTest, StaticBodiesAndBodiesThatAreNotTheEntitysOwnAreNeverWrittenBack) {
  const uint32_t wall = Create();
  TCorObjRef wallObject = NewObject();
  wallObject.SetPoint(F::ObjectOffset, TPoint(7, 7));
  registry.Emplace<TCorvantineObject*>(wall, wallObject.Get());
  AddBody(wall, b2_staticBody, b2Vec2(3, 3));

  const uint32_t e = Create();
  TCorObjRef object = NewObject();
  registry.Emplace<TCorvantineObject*>(e, object.Get());
  AddBody(e, b2_kinematicBody, b2Vec2(1, 1));
  // A script's body whose user data happens to be the same entity id.
  AddBody(e, b2_kinematicBody, b2Vec2(9, 9), false);
  own.Update(0.05f);
  EXPECT_EQ(wallObject.GetPoint(F::ObjectOffset), TPoint(7, 7));
  EXPECT_EQ(object.GetPoint(F::ObjectOffset), TPoint(50, 50));
}

class TWriteBackWatcher : public TEventHandlerInterface {
 public:
  void OnFieldChanged(int fieldId, TCorvantineObject*) override {
    m_changes.push_back(fieldId);
    m_duringWriteBack = m_duringWriteBack && EPhysicsSystem::IsWritingBack();
  }
  std::vector<int> m_changes;
  bool m_duringWriteBack = true;
};

TEST_F(TPhysicsTest, WritingBackIsSetOnlyWhileTheWriteBackRunsAndUnchangedValuesStaySilent) {
  const uint32_t e = Create();
  TCorObjRef object = NewObject();
  registry.Emplace<TCorvantineObject*>(e, object.Get());
  AddBody(e, b2_kinematicBody, b2Vec2(1, 1));
  TWriteBackWatcher watcher;
  object.AttachRuntimeObject(&watcher, false);
  EXPECT_FALSE(EPhysicsSystem::IsWritingBack());
  own.Update(0.03f);
  EXPECT_FALSE(EPhysicsSystem::IsWritingBack());
  EXPECT_TRUE(watcher.m_duringWriteBack);
  EXPECT_EQ(watcher.m_changes, (std::vector<int>{F::ObjectOffset}));  // the rotation stayed 0
  own.Update(0.03f);
  EXPECT_EQ(watcher.m_changes.size(), 1u);
  object.DetachRuntimeObject(&watcher);
}

TEST_F(TPhysicsTest, ContactsReachBothEntitiesAndOneEntityTwice) {
  std::vector<std::string> log;
  const uint32_t a = Create();
  const uint32_t b = Create();
  TRecorder ra(a, log, "a");
  TRecorder rb(b, log, "b");
  AddBody(a, b2_dynamicBody, b2Vec2(0, 0));
  AddBody(b, b2_staticBody, b2Vec2(0, 0.5f));
  own.Update(0.02f);
  EXPECT_EQ(Count(log, "a:begin"), 1);
  EXPECT_EQ(Count(log, "b:begin"), 1);

  log.clear();
  const uint32_t c = Create();
  TRecorder rc(c, log, "c");
  AddBody(c, b2_dynamicBody, b2Vec2(20, 0));
  AddBody(c, b2_staticBody, b2Vec2(20, 0.5f), false);
  own.Update(0.02f);
  EXPECT_EQ(Count(log, "c:begin"), 2);
}

TEST_F(TPhysicsTest, BodyChangesOutsideAStepRunAtOnce) {
  b2World& world = own.GetWorld();
  b2BodyDef def;
  b2Body* a = world.CreateBody(&def);
  b2Body* b = world.CreateBody(&def);
  EXPECT_FALSE(world.IsLocked());
  int changes = 0;
  own.ChangeBody(a, [&](b2Body&) { ++changes; });  // unlocked: at once
  EXPECT_EQ(changes, 1);
  own.DestroyBody(b);
  EXPECT_EQ(world.GetBodyCount(), 1);
  EXPECT_EQ(own.GetDeferredCount(), 0u);
  own.DestroyBody(a);
}

}  // namespace
