// The physics bindings on the engine's world: script callbacks (a contact
// filter deciding collisions in a stepped world, queries and rays that a
// failure ends), the checks on handles and definitions, the locked world,
// and the behaviour of the bound Box2D members that scripts rely on.

#include "nemra/engine/PhysicsBindings.h"

#include <gtest/gtest.h>

#include "data/hooks/ScriptHooks.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "scene/EPhysicsSystem.h"
#include "nemra/runtime/LoggedLines.h"
#include "support/LogCapture.h"

namespace {

// A script object implementing a Box2D callback interface: the header and a
// table whose slot 1 is the callback (slot 0 the destructor).
struct TCallbackObject {
  // The object's first word is the address given by table.Table(), and the world or a query is
  // handed the address of the object. The whole TCallbackObject therefore has to stay alive and in
  // place until the filter is unset or the query has returned.
  TNativeTable<2> table;
  struct {
    void* table;
    uint64_t count;
  } object{};
  explicit TCallbackObject(void* callback) {
    table.Set(0, reinterpret_cast<void*>(&Destroy));
    table.Set(1, callback);
    // The count starts at 1 for the holder on the test's stack.
    object = {table.Table(), 1};
  }
  void* Get() { return &object; }
  // Does nothing, because the object is a member of a stack variable: a destroy call that freed it
  // would free memory the heap does not own.
  static void Destroy(void*, int32_t) {}
};

// The callbacks are plain functions without captures, so what they count and what they answer
// passes through these statics. The fixture's constructor sets the first four back before a test
// starts.
struct TCounters {
  static inline int filterCalls = 0;
  static inline int reported = 0;
  static inline bool collide = true;
  static inline bool tryCreate = false;
  static inline bool locked = false;
  // Starts as a non-null marker, so that the null expected after the step can only have come from
  // WorldCreateBody.
  static inline b2Body* madeWhileLocked = reinterpret_cast<b2Body*>(1);
};

uint8_t Filter(void*, void*, void*) {
  ++TCounters::filterCalls;
  // WorldLocked is read before the attempt, which shows that the refusal happened while the world
  // was stepping. Trying to make a body here is what a careless script would do from its callback.
  if (TCounters::tryCreate) {
    TCounters::locked = WorldLocked(WorldInstance()) != 0;
    NrBodyDef def;
    BodyDefInit(&def);
    TCounters::madeWhileLocked = WorldCreateBody(WorldInstance(), &def);
  }
  return TCounters::collide ? 1 : 0;
}
// ScriptFail does not come back, so this callback gives no answer and the caller has to settle on
// one.
uint8_t FailingFilter(void*, void*, void*) { ScriptFail("filter broke"); }
// A result of 1 asks the query to go on, so the count ends at the number of fixtures found.
uint8_t ReportAll(void*, void*) {
  ++TCounters::reported;
  return 1;
}
// Counts before failing, so a query that went on after the failure would show more than one
// report.
uint8_t ReportThenFail(void*, void*) {
  ++TCounters::reported;
  ScriptFail("query broke");
}
// Returning the fraction of the hit shortens the ray to that point, so fixtures farther away may
// not be reported after it.
float RayFirst(void*, void*, void* point, void*, float fraction) {
  ++TCounters::reported;
  EXPECT_NE(point, nullptr);
  return fraction;  // clip to the closest
}

class TPhysicsBindingsTest : public testing::Test {
 protected:
  // The log capture is a member built before the constructor's body runs, so it already listens
  // while the script runtime is installed.
  TPhysicsBindingsTest() : log(LOG_INFO) {
    InstallScriptRuntime();
    TCounters::filterCalls = 0;
    TCounters::reported = 0;
    TCounters::collide = true;
    TCounters::tryCreate = false;
  }
  // The world outlives a test, and later tests count its bodies, joints and proxies from zero, so
  // it is emptied here. The filter is released first because the callback object on the test's
  // stack is already gone. Deferred work runs while the bodies still exist, and the runtime and
  // its hooks go last.
  ~TPhysicsBindingsTest() override {
    ReleaseScriptContactFilter();
    b2World& world = GetPhysicsSystem().GetWorld();
    GetPhysicsSystem().RunDeferred();
    while (b2Joint* joint = world.GetJointList()) world.DestroyJoint(joint);
    while (b2Body* body = world.GetBodyList()) world.DestroyBody(body);
    ReleaseNemraRuntime();
    InstallScriptHooks(nullptr);
    InstallNemraRuntimeHooks(nullptr);
  }

  // A box of 1 x 1 metres at the position.
  b2Body* Box(b2Vec2 position, b2BodyType type = b2_dynamicBody) {
    NrBodyDef def;
    BodyDefInit(&def);
    def.type = type;
    def.position = position;
    // Bodies are made through the bindings rather than on b2World directly, so the tests built on
    // Box depend on the definition defaults as well.
    b2Body* body = WorldCreateBody(WorldInstance(), &def);
    NrFixtureDef fixture;
    FixtureDefInit(&fixture);
    // Box2D clones the shape when it makes the fixture, so one member can serve all boxes.
    fixture.shape = &shape;
    // On an area of 1 square metre this density gives a mass of 1, which the joint test relies on
    // for its stiffness.
    fixture.density = 1.0f;
    BodyCreateFixture(body, &fixture);
    return body;
  }
  bool LoggedLine(const std::string& wanted) const { return HasLoggedLine(log, wanted); }
  // One sixtieth of a second, with 8 velocity and 3 position iterations. It steps the world
  // directly, outside a guarded script.
  static void Step() { WorldInstance()->Step(1.0f / 60.0f, 8, 3); }

  TLogCapture log;
  // SetAsBox takes half the width and height, so 0.5 gives a side of 1. A box at x = 0 spans -0.5
  // to 0.5.
  b2PolygonShape shape = [] {
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    return box;
  }();
};

// Takes one overlapping pair through three answers: refused, accepted after a refilter, then
// refused again while its contact exists. FixtureRefilter is needed before each change of answer,
// since Box2D does not ask again by itself about a pair it has settled.
TEST_F(TPhysicsBindingsTest, AScriptContactFilterDecidesCollisions) {
  TCallbackObject filter(reinterpret_cast<void*>(&Filter));
  WorldSetContactFilter(WorldInstance(), filter.Get());
  EXPECT_EQ(ScriptContactFilterObject(), filter.Get());
  b2Body* a = Box({0, 0});
  // Spans 0 to 1 and so overlaps the first box by half a metre, which makes the broad phase
  // propose the pair.
  Box({0.5f, 0});
  TCounters::collide = false;
  Step();
  // A lower bound, because how often a pair is offered within a step is up to Box2D.
  EXPECT_GE(TCounters::filterCalls, 1);
  EXPECT_EQ(WorldContactCount(WorldInstance()), 0);
  // Refiltered, the pair is asked again: now it collides.
  TCounters::collide = true;
  // The refusal left no contact behind. Refiltering touches the fixture's proxies, so the pair is
  // found anew.
  FixtureRefilter(BodyFixtureList(a));
  Step();
  ASSERT_EQ(WorldContactCount(WorldInstance()), 1);
  Step();  // a contact found at the end of a step collides in the next
  EXPECT_EQ(ContactIsTouching(WorldContactList(WorldInstance())), 1);
  // Asked again inside the step (the world locked): a body made there is
  // refused, and the filter's answer ends the contact.
  TCounters::collide = false;
  TCounters::tryCreate = true;
  // This time a contact exists. It is marked for filtering, and the next step asks the filter
  // while it updates contacts, with the world locked.
  FixtureRefilter(BodyFixtureList(a));
  Step();
  EXPECT_TRUE(TCounters::locked);
  EXPECT_EQ(TCounters::madeWhileLocked, nullptr);
  EXPECT_TRUE(LoggedLine("CreateBody: the physics world is stepping"));
  EXPECT_EQ(WorldContactCount(WorldInstance()), 0);
  // Still the two boxes: the body refused inside the step left nothing behind.
  EXPECT_EQ(WorldBodyCount(WorldInstance()), 2);
  // The callback object dies at the end of this scope, so the world must let go of it first.
  WorldSetContactFilter(WorldInstance(), nullptr);
  EXPECT_EQ(ScriptContactFilterObject(), nullptr);
}

// A filter called from Step has no guarded script around it that could be ended. The failure is
// logged, the step carries on, and the pair is treated as if the filter had said yes.
TEST_F(TPhysicsBindingsTest, AFailingFilterInsideAStepCollides) {
  TCallbackObject filter(reinterpret_cast<void*>(&FailingFilter));
  WorldSetContactFilter(WorldInstance(), filter.Get());
  Box({0, 0});
  Box({0.5f, 0});
  Step();
  EXPECT_TRUE(LoggedLine("fail: filter broke"));
  EXPECT_EQ(WorldContactCount(WorldInstance()), 1);
  WorldSetContactFilter(WorldInstance(), nullptr);
}

TEST_F(TPhysicsBindingsTest, AFailingReportEndsOnlyThatQuery) {
  // Centres at x = 0, 3 and 6: apart from one another and all inside the box of plus and minus 10
  // queried below.
  for (int i = 0; i < 3; ++i) Box({static_cast<float>(3 * i), 0});
  b2AABB everything;
  everything.lowerBound = {-10, -10};
  everything.upperBound = {10, 10};
  TCallbackObject failing(reinterpret_cast<void*>(&ReportThenFail));
  bool afterQuery = false;
  // RunScriptGuarded returns false when the script inside it failed, and control comes back here
  // instead of leaving the test.
  EXPECT_FALSE(RunScriptGuarded([&] {
    WorldQueryAABB(WorldInstance(), failing.Get(), &everything);
    afterQuery = true;
  }));
  EXPECT_FALSE(afterQuery);  // the failure ends the calling script too
  EXPECT_EQ(TCounters::reported, 1);
  // The failure must be logged once, not again for each fixture or each level it passes through.
  const std::vector<std::string> lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("fail: query broke") != std::string::npos; }),
            1);
  TCounters::reported = 0;
  TCallbackObject all(reinterpret_cast<void*>(&ReportAll));
  EXPECT_TRUE(RunScriptGuarded([&] { WorldQueryAABB(WorldInstance(), all.Get(), &everything); }));
  EXPECT_EQ(TCounters::reported, 3);
  // A ray through all three, clipped to the nearest each time.
  TCounters::reported = 0;
  TCallbackObject ray(reinterpret_cast<void*>(&RayFirst));
  // The ray along y = 0 from x = -5 to 10 crosses the three boxes. The order in which the tree
  // visits them decides how many are reported before clipping hides the rest, hence a lower bound
  // of 1.
  const b2Vec2 from(-5, 0), to(10, 0), same(-5, 0);
  EXPECT_TRUE(RunScriptGuarded([&] { WorldRayCast(WorldInstance(), ray.Get(), &from, &to); }));
  EXPECT_GE(TCounters::reported, 1);
  TCounters::reported = 0;
  // Box2D's tree asserts that a ray has a length, so equal end points have to be caught before the
  // cast.
  EXPECT_TRUE(RunScriptGuarded([&] { WorldRayCast(WorldInstance(), ray.Get(), &from, &same); }));
  EXPECT_EQ(TCounters::reported, 0);  // a ray of no length asks nothing
}

TEST_F(TPhysicsBindingsTest, BadHandlesAndDefinitionsFailTheScript) {
  b2Body* body = Box({0, 0});
  NrFixtureDef noShape;
  FixtureDefInit(&noShape);
  // Both bodies are set and the type is left as JointDefInit makes it, so the type is the one
  // thing to object to.
  NrJointDef unknown;
  JointDefInit(&unknown);
  unknown.bodyA = body;
  unknown.bodyB = Box({2, 0});
  // The counterpart: a valid type with bodyB left unset.
  NrJointDef noBody;
  JointDefInit(&noBody);
  noBody.type = e_revoluteJoint;
  noBody.bodyA = body;
  struct TCase {
    std::function<void()> call;
    const char* line;
  };
  // In the last case a polygon has a single child, so index 1 is just out of range. The output
  // pointer is null as well, which means the range check must come before the result is written.
  const TCase cases[] = {
      {[] { WorldBodyCount(nullptr); }, "fail: nullcheck fail"},
      {[] { BodyMass(nullptr); }, "fail: nullcheck fail"},
      {[&] { BodyCreateFixture(body, &noShape); }, "fail: b2FixtureDef has no shape"},
      {[&] { WorldCreateJoint(WorldInstance(), &unknown); }, "fail: b2JointDef has the type Unknown"},
      {[&] { WorldCreateJoint(WorldInstance(), &noBody); }, "fail: b2JointDef needs two bodies"},
      {[&] { FixtureGetAABB(BodyFixtureList(body), nullptr, 1); }, "fail: rangecheck fail"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(RunScriptGuarded([&] { c.call(); }));
    EXPECT_TRUE(LoggedLine(c.line));
  }
  // Neither of the refused joint definitions left a joint in the world.
  EXPECT_EQ(WorldJointCount(WorldInstance()), 0);
}

// A handle is acted on if it belongs to the world or body it is given with; otherwise the call
// changes nothing and does not fail. A second world supplies handles that are valid but foreign.
TEST_F(TPhysicsBindingsTest, DestroyActsOnlyOnHandlesOfTheWorld) {
  b2World other(b2Vec2(0, 0));
  b2BodyDef def;
  b2Body* stranger = other.CreateBody(&def);
  Box({0, 0});
  WorldDestroyBody(WorldInstance(), stranger);
  EXPECT_EQ(other.GetBodyCount(), 1);
  EXPECT_EQ(WorldBodyCount(WorldInstance()), 1);
  b2Body* body = WorldBodyList(WorldInstance());
  b2Fixture* foreign = other.GetBodyList()->CreateFixture(&shape, 1.0f);
  // The fixture is real but hangs on a body of the other world, so both bodies must keep theirs.
  BodyDestroyFixture(body, foreign);
  EXPECT_NE(BodyFixtureList(body), nullptr);
  EXPECT_EQ(other.GetBodyList()->GetFixtureList(), foreign);
  BodyDestroyFixture(body, BodyFixtureList(body));
  EXPECT_EQ(BodyFixtureList(body), nullptr);
}

// Makes a revolute and a mouse joint between the same two bodies, then destroys the first one
// twice.
TEST_F(TPhysicsBindingsTest, JointsOfEachTypeGetBox2DDefaults) {
  b2Body* a = Box({0, 0});
  b2Body* b = Box({2, 0});
  NrJointDef revolute;
  JointDefInit(&revolute);
  revolute.type = e_revoluteJoint;
  revolute.bodyA = a;
  revolute.bodyB = b;
  revolute.collideConnected = 1;
  b2Joint* joint = WorldCreateJoint(WorldInstance(), &revolute);
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(JointType(joint), e_revoluteJoint);
  EXPECT_EQ(JointGetCollideConnected(joint), 1);
  EXPECT_EQ(JointBodyB(joint), b);

  NrMouseJointDef mouse;
  MouseJointDefInit(&mouse);
  EXPECT_EQ(mouse.joint.type, e_mouseJoint);
  EXPECT_FLOAT_EQ(mouse.frequencyHz, 5.0f);
  EXPECT_FLOAT_EQ(mouse.dampingRatio, 0.7f);
  mouse.joint.bodyA = a;
  mouse.joint.bodyB = b;
  // Differs from the position of both bodies, so the y of 1 read back below must come from the
  // definition.
  mouse.target = {2, 1};
  mouse.maxForce = 100;
  // What is passed is the address of the common part. The type stored in it tells the binding that
  // a mouse definition surrounds it.
  auto* made = static_cast<b2MouseJoint*>(WorldCreateJoint(WorldInstance(), &mouse.joint));
  ASSERT_NE(made, nullptr);
  float stiffness = 0, damping = 0;
  // The definition speaks of frequency and damping ratio, the Box2D joint of stiffness and
  // damping. Two bodies of mass 1 have a reduced mass of 0.5, and 5 Hz is about 31.42 rad/s, so
  // stiffness is about 493.5 and damping about 22.0.
  b2LinearStiffness(stiffness, damping, 5.0f, 0.7f, a, b);
  EXPECT_FLOAT_EQ(made->GetStiffness(), stiffness);
  EXPECT_FLOAT_EQ(made->GetDamping(), damping);
  EXPECT_FLOAT_EQ(made->GetMaxForce(), 100);
  b2Vec2 target;
  MouseJointGetTarget(made, &target);
  EXPECT_FLOAT_EQ(target.y, 1);
  EXPECT_EQ(WorldJointCount(WorldInstance()), 2);
  WorldDestroyJoint(WorldInstance(), joint);
  WorldDestroyJoint(WorldInstance(), joint);  // gone: nothing
  EXPECT_EQ(WorldJointCount(WorldInstance()), 1);
}

TEST_F(TPhysicsBindingsTest, ForcesAndVelocitiesOnlyMoveAwakeDynamicBodies) {
  b2Body* ground = Box({0, 0}, b2_staticBody);
  const b2Vec2 push(10, 0), zero(0, 0), at(0, 0);
  // The last argument asks to wake the body, yet Box2D ignores forces on a body that is not
  // dynamic.
  BodyApplyForce(ground, &push, &at, 1);
  EXPECT_EQ(ground->GetLinearVelocity().x, 0);
  b2Body* sleeper = Box({5, 0});
  BodySetAwake(sleeper, 0);
  // With wake at 0 the force is dropped on a sleeping body instead of waking it.
  BodyApplyForceToCenter(sleeper, &push, 0);
  EXPECT_EQ(BodyGetAwake(sleeper), 0);
  // A zero velocity does not wake a sleeper, while the non-zero one below does.
  BodySetLinearVelocity(sleeper, &zero);
  EXPECT_EQ(BodyGetAwake(sleeper), 0);
  BodySetLinearVelocity(sleeper, &push);
  EXPECT_EQ(BodyGetAwake(sleeper), 1);
  BodySetActive(sleeper, 0);
  EXPECT_EQ(BodyGetActive(sleeper), 0);
}

TEST_F(TPhysicsBindingsTest, WorldAndBoxQueries) {
  // Holds because the fixture emptied the shared world after the test before.
  EXPECT_EQ(WorldTreeHeight(WorldInstance()), 0);
  EXPECT_EQ(WorldTreeQuality(WorldInstance()), 0.0f);
  b2AABB box, copy;
  const b2Vec2 lower(-1, -2), upper(3, 4);
  // The box is passed both as the storage and as the value, and the corners (-1, -2) and (3, 4)
  // are then copied in.
  AABBInitCorners(&box, &box, &lower, &upper);
  copy = box;
  // Combining a box with its equal must change nothing, and a box contains its equal since edges
  // count as inside.
  AABBCombine(&box, &copy);
  EXPECT_EQ(box.lowerBound.x, -1);
  EXPECT_EQ(box.upperBound.y, 4);
  EXPECT_EQ(AABBContains(&box, &copy), 1);
  // The width is 3 - (-1) = 4 and the height 4 - (-2) = 6, so the perimeter is 20. The centre's y
  // is (-2 + 4) / 2 = 1.
  EXPECT_FLOAT_EQ(AABBGetPerimeter(&box), 2 * (4 + 6));
  b2Vec2 center;
  AABBGetCenter(&box, &center);
  EXPECT_FLOAT_EQ(center.y, 1);
  AABBInit(&box, &box);
  EXPECT_EQ(box.upperBound.x, 0);
  Box({0, 0});
  // A polygon fixture has one child, hence one proxy in the tree.
  EXPECT_EQ(WorldProxyCount(WorldInstance()), 1);
}

}  // namespace
