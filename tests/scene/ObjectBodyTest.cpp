// Scene objects in the physics world (real Box2D): the body component after
// an earlier transform, box, circle and edge-chain fixtures in metres, the
// field reactions that move bodies and rebuild fixtures at a new scale, the
// write-back that does not move them, boxes without area, a box that falls
// onto a floor and comes to rest there, bodies drawn where they are from
// their first frame and after a move, and every value a component or a
// script hands towards Box2D checked first (Box2D's assertions would abort
// the player).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "lua/host/LuaRun.h"
#include "scene/SceneGameFixture.h"
#include "support/LogCapture.h"

using namespace scene_test;

namespace {

class TObjectBodyTest : public TSceneGameTest {
 protected:
  TObjectBodyTest() : scene(NewScene()), row(NewObject(scene)) {}
  b2Body* BodyOf(const TObject& object) {
    const EPhysicsBody* own = registry.TryGet<EPhysicsBody>(object.GetEntity());
    return own ? own->body : nullptr;
  }
  static std::vector<b2Fixture*> Fixtures(b2Body* body) {
    std::vector<b2Fixture*> out;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) out.insert(out.begin(), f);
    return out;  // creation order (Box2D lists the newest first)
  }
  TCorObjRef scene;
  TCorObjRef row;
};

TEST_F(TObjectBodyTest, TheBodyStartsWhereAnEarlierTransformPutTheObject) {
  // Listed body first: the type order builds the transform before it.
  AddComponent(row, TComponentType::Body, "{'fr':true,'ld':-1,'ad':0.5}");
  AddComponent(row, TComponentType::Transform, "{'pos':{'x':100,'y':50},'rot':0.5}");
  TObject& object = MakeObject(row);
  b2Body* body = BodyOf(object);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetType(), b2_dynamicBody);
  EXPECT_FLOAT_EQ(body->GetPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(body->GetPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(body->GetAngle(), 0.5f);
  EXPECT_TRUE(body->IsFixedRotation());
  EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.0f) << "a negative damping is 0";
  EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.5f);
  EXPECT_FLOAT_EQ(body->GetGravityScale(), 0.0f) << "without gs a body does not fall";
  EXPECT_EQ(GetPhysicsSystem().GetBodyEntity(body), object.GetEntity());

  TCorObjRef other = NewObject(scene, "static");
  other.SetPoint(F::ObjectOffset, TPoint(-50, 10));
  AddComponent(other, TComponentType::Body, "{'st':true,'gs':2}");
  b2Body* still = BodyOf(MakeObject(other));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->GetType(), b2_staticBody);
  EXPECT_FLOAT_EQ(still->GetPosition().x, -1.0f);
  EXPECT_FLOAT_EQ(still->GetGravityScale(), 2.0f);
}

TEST_F(TObjectBodyTest, BoxesAreNormalisedAndHalvedByIntegerDivision) {
  AddComponent(row, TComponentType::Body, "{}");
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':10,'y':20,'w':-40,'h':30},'s':true,'fr':0.3,'r':0.1,'d':2}");
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':0,'y':0,'w':5,'h':4}}");
  TObject& object = MakeObject(row);
  ASSERT_EQ(object.GetFixtures().size(), 2u);
  const ObjectComponentFixture& record = object.GetFixtures()[0];
  EXPECT_EQ(record.kind, kFixtureBox);
  EXPECT_EQ(std::vector<int>(record.geometry, record.geometry + 4), (std::vector<int>{-30, 20, 40, 30}));
  const std::vector<b2Fixture*> fixtures = Fixtures(BodyOf(object));
  ASSERT_EQ(fixtures.size(), 2u);
  EXPECT_TRUE(fixtures[0]->IsSensor());
  EXPECT_FLOAT_EQ(fixtures[0]->GetFriction(), 0.3f);
  EXPECT_FLOAT_EQ(fixtures[0]->GetRestitution(), 0.1f);
  EXPECT_FLOAT_EQ(fixtures[0]->GetDensity(), 2.0f);
  const auto* box = static_cast<const b2PolygonShape*>(fixtures[0]->GetShape());
  EXPECT_NEAR(box->m_centroid.x, -0.2f, 1e-6);
  EXPECT_NEAR(box->m_centroid.y, 0.7f, 1e-6);
  EXPECT_NEAR(box->m_vertices[2].x - box->m_centroid.x, 0.4f, 1e-6);
  EXPECT_NEAR(box->m_vertices[2].y - box->m_centroid.y, 0.3f, 1e-6);
  EXPECT_FLOAT_EQ(box->m_radius, 0.01f);
  const auto* odd = static_cast<const b2PolygonShape*>(fixtures[1]->GetShape());
  EXPECT_NEAR(odd->m_vertices[2].x - odd->m_centroid.x, 0.04f, 1e-6) << "w = 5 halves to 2";
  EXPECT_FALSE(fixtures[1]->IsSensor());
}

TEST_F(TObjectBodyTest, EdgeChainsGiveOneFixturePerSegment) {
  struct TCase {
    const char* points;
    size_t records;
    size_t fixtures;
  } cases[] = {{"[0,0,100,0,100,100]", 2, 2},
               {"[0,0,100]", 1, 0},
               {"[]", 0, 0},
               {"[0,0,50,0,7]", 1, 1},
               {"'none'", 0, 0}};
  for (const TCase& c : cases) {
    TCorObjRef object = NewObject(scene, c.points);
    AddComponent(object, TComponentType::Body, "{}");
    AddComponent(object, TComponentType::EdgeFixtures, std::string("{'p':") + c.points + "}");
    TObject& runtime = MakeObject(object);
    EXPECT_EQ(runtime.GetFixtures().size(), c.records) << c.points;
    EXPECT_EQ(Fixtures(BodyOf(runtime)).size(), c.fixtures) << c.points;
  }
  TCorObjRef chain = NewObject(scene, "chain");
  AddComponent(chain, TComponentType::Body, "{}");
  AddComponent(chain, TComponentType::EdgeFixtures, "{'p':[0,0,100,0,100,100]}");
  const std::vector<b2Fixture*> fixtures = Fixtures(BodyOf(MakeObject(chain)));
  ASSERT_EQ(fixtures.size(), 2u);
  const auto* second = static_cast<const b2EdgeShape*>(fixtures[1]->GetShape());
  EXPECT_FLOAT_EQ(second->m_vertex1.x, 2.0f);
  EXPECT_FLOAT_EQ(second->m_vertex2.y, 2.0f);
  EXPECT_FALSE(second->m_oneSided);
}

TEST_F(TObjectBodyTest, FixturesWithoutABodyStayRecords) {
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':0,'y':0,'w':10,'h':10}}");
  AddComponent(row, TComponentType::CircleFixture, "{'rd':5}");
  TObject& object = MakeObject(row);
  EXPECT_EQ(object.GetFixtures().size(), 2u);
  EXPECT_EQ(BodyOf(object), nullptr);
  row.SetFloat(F::ObjectScaleX, 2.0f, kSetIfChanged);
  EXPECT_EQ(BodyOf(object), nullptr);
}

TEST_F(TObjectBodyTest, AScaleChangeRebuildsTheFixturesFromTheUnscaledRecords) {
  row.SetFloat(F::ObjectScaleX, 1.0f);
  row.SetFloat(F::ObjectScaleY, 1.0f);
  AddComponent(row, TComponentType::Body, "{}");
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':10,'y':20,'w':40,'h':30},'d':1}");
  AddComponent(row, TComponentType::CircleFixture, "{'rd':5,'p':{'x':10,'y':10}}");
  TObject& object = MakeObject(row);
  row.SetFloat(F::ObjectScaleX, 2.0f, kSetIfChanged);
  std::vector<b2Fixture*> fixtures = Fixtures(BodyOf(object));
  ASSERT_EQ(fixtures.size(), 2u);
  const auto* box = static_cast<const b2PolygonShape*>(fixtures[0]->GetShape());
  // x 20, width 80: half 0.8 around 0.02 * (20 + 40); the height stays.
  EXPECT_NEAR(box->m_centroid.x, 1.2f, 1e-6);
  EXPECT_NEAR(box->m_centroid.y, 0.7f, 1e-6);
  EXPECT_NEAR(box->m_vertices[2].x - box->m_centroid.x, 0.8f, 1e-6);
  EXPECT_NEAR(box->m_vertices[2].y - box->m_centroid.y, 0.3f, 1e-6);
  EXPECT_FLOAT_EQ(fixtures[0]->GetDensity(), 1.0f);
  const auto* circle = static_cast<const b2CircleShape*>(fixtures[1]->GetShape());
  EXPECT_FLOAT_EQ(circle->m_radius, 0.2f);
  EXPECT_FLOAT_EQ(circle->m_p.x, 0.4f);
  EXPECT_FLOAT_EQ(circle->m_p.y, 0.2f);
  EXPECT_EQ(object.GetFixtures()[0].geometry[2], 40) << "the records stay unscaled";

  // Scale 0 leaves boxes without area: they lose their density, not the
  // player.
  TLogCapture log;
  row.SetFloat(F::ObjectScaleX, 0.0f, kSetIfChanged);
  fixtures = Fixtures(BodyOf(object));
  ASSERT_EQ(fixtures.size(), 2u);
  EXPECT_FLOAT_EQ(fixtures[0]->GetDensity(), 0.0f);
  EXPECT_NE(log.Text().find("has no area and gets density 0"), std::string::npos);
}

TEST_F(TObjectBodyTest, BoxesWithoutAreaGetDensityZero) {
  AddComponent(row, TComponentType::Body, "{'gs':1}");
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':0,'y':0,'w':1,'h':30},'d':3}");
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':0,'y':0,'w':20,'h':0},'d':3}");
  TLogCapture log;
  TObject& object = MakeObject(row);
  for (b2Fixture* fixture : Fixtures(BodyOf(object))) EXPECT_FLOAT_EQ(fixture->GetDensity(), 0.0f);
  EXPECT_EQ(object.GetFixtures()[0].definition.density, 3.0f) << "the record keeps its density";
  EntityFrameUpdate(20, nullptr);
}

TEST_F(TObjectBodyTest, FieldChangesMoveTheBodyButTheWriteBackDoesNot) {
  AddComponent(row, TComponentType::Body, "{'gs':1}");
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':-10,'y':-10,'w':20,'h':20},'d':1}");
  TObject& object = MakeObject(row);
  b2Body* body = BodyOf(object);
  row.SetPoint(F::ObjectOffset, TPoint(150, -50), kSetIfChanged);
  EXPECT_FLOAT_EQ(body->GetPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(body->GetPosition().y, -1.0f);
  row.SetFloat(F::ObjectRotation, 0.75f, kSetIfChanged);
  EXPECT_FLOAT_EQ(body->GetAngle(), 0.75f);

  for (int i = 0; i < 10; ++i) EntityFrameUpdate(20, nullptr);
  const TPoint written = row.GetPoint(F::ObjectOffset);
  EXPECT_GT(written.y, -50) << "the body fell and was written back";
  // A reaction to the write-back would have snapped the body to the whole
  // pixels of the field.
  EXPECT_NE(body->GetPosition().y, 0.02f * static_cast<float>(written.y));
  EXPECT_GT(body->GetLinearVelocity().y, 0.0f);
}

TEST_F(TObjectBodyTest, ABoxFallsOntoTheFloorAndComesToRest) {
  TCorObjRef floor = NewObject(scene, "floor");
  floor.SetPoint(F::ObjectOffset, TPoint(0, 300));
  AddComponent(floor, TComponentType::Body, "{'st':true}");
  AddComponent(floor, TComponentType::BoxFixture, "{'b':{'x':-500,'y':0,'w':1000,'h':20},'fr':0.8}");
  row.SetPoint(F::ObjectOffset, TPoint(0, 100));
  AddComponent(row, TComponentType::Body, "{'gs':1}");
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':-20,'y':-20,'w':40,'h':40},'d':1,'fr':0.8}");
  MakeObject(floor);
  TObject& box = MakeObject(row);
  std::vector<int> heights;
  for (int frame = 0; frame < 250; ++frame) {
    EntityFrameUpdate(20, nullptr);
    heights.push_back(row.GetPoint(F::ObjectOffset).y);
  }
  // The box's bottom (offset + 20) lies on the floor's top (300).
  EXPECT_NEAR(row.GetPoint(F::ObjectOffset).y, 280, 1);
  EXPECT_EQ(heights[heights.size() - 1], heights[heights.size() - 20]) << "at rest";
  EXPECT_NEAR(BodyOf(box)->GetLinearVelocity().y, 0.0f, 1e-3f);
  EXPECT_NEAR(row.GetPoint(F::ObjectOffset).x, 0, 1);
}

// Frames of 10 ms from an accumulator of 1 ms: the first frame runs no
// fixed step and interpolates between the body's previous and current state.
void StartBetweenSteps() {
  EPhysicsSystem& physics = GetPhysicsSystem();
  physics.Update(kPhysicsStep - physics.GetAccumulator() + 0.001f);
}

TEST_F(TObjectBodyTest, BodiesAreDrawnWhereTheyAreFromTheirFirstFrame) {
  // At rest (no gravity scale): the offset stays on every frame, the first
  // one without a step included. 120 pixels are 2.4 m, which divide back to
  // 119.99999; a blend of 6.8 m with itself can come out below 340 pixels.
  row.SetPoint(F::ObjectOffset, TPoint(300, 125));
  AddComponent(row, TComponentType::Body, "{}");
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':-10,'y':-10,'w':20,'h':20},'d':1}");
  TCorObjRef resting = NewObject(scene, "resting");
  resting.SetPoint(F::ObjectOffset, TPoint(120, 340));
  AddComponent(resting, TComponentType::Body, "{}");
  TCorObjRef faller = NewObject(scene, "faller");
  faller.SetPoint(F::ObjectOffset, TPoint(50, 100));
  AddComponent(faller, TComponentType::Body, "{'gs':1,'fr':true}");
  AddComponent(faller, TComponentType::BoxFixture, "{'b':{'x':-10,'y':-10,'w':20,'h':20},'d':1}");
  StartBetweenSteps();
  MakeObject(row);
  MakeObject(resting);
  MakeObject(faller);
  int lastY = 100;
  for (int frame = 0; frame < 12; ++frame) {
    EntityFrameUpdate(10, nullptr);
    EXPECT_EQ(row.GetPoint(F::ObjectOffset), TPoint(300, 125)) << "frame " << frame;
    EXPECT_EQ(resting.GetPoint(F::ObjectOffset), TPoint(120, 340)) << "frame " << frame;
    const TPoint falling = faller.GetPoint(F::ObjectOffset);
    EXPECT_EQ(falling.x, 50) << "frame " << frame;
    EXPECT_GE(falling.y, lastY) << "a falling body only moves down (frame " << frame << ")";
    lastY = falling.y;
  }
  EXPECT_GT(lastY, 100);

  // Moved by its fields, it is drawn at its new place from the next frame
  // on, not part of the way back.
  StartBetweenSteps();
  row.SetPoint(F::ObjectOffset, TPoint(50, 340), kSetIfChanged);
  row.SetFloat(F::ObjectRotation, 1.0f, kSetIfChanged);
  for (int frame = 0; frame < 4; ++frame) {
    EntityFrameUpdate(10, nullptr);
    EXPECT_EQ(row.GetPoint(F::ObjectOffset), TPoint(50, 340)) << "frame " << frame;
    EXPECT_FLOAT_EQ(row.GetFloat(F::ObjectRotation), 1.0f) << "frame " << frame;
  }
}

TEST_F(TObjectBodyTest, TheScriptReachesTheBodyOfASceneObject) {
  AddComponent(row, TComponentType::Body, "{}");
  THScene& shown = EnterScene(scene);
  ASSERT_EQ(shown.GetObjects().size(), 1u);
  EXPECT_EQ(ObjectBodyNative(row), BodyOf(*shown.GetObjects()[0]));
  EXPECT_EQ(ObjectBodyNative(LooseObject()), nullptr);
}

// Each field of the body, box, circle and edge components with values that
// are too large for a float (1e39 would be infinity for Box2D), negative,
// zero and huge: a value outside is refused with one warning naming the
// component and the field, and the body or fixture is not made; everything
// else goes in. The world steps on with the bodies that were made.
TEST_F(TObjectBodyTest, ComponentValuesOutsideWhatBox2DTakesAreRefused) {
  struct TCase {
    const char* body;     // the body component, or null for none
    const char* fixture;  // "<type>:<json>", or null
    const char* refused;  // the field named in the warning, or null when taken
  };
  const TCase cases[] = {
      {"{'gs':1,'ld':1e39}", nullptr, "\"ld\" = 1e+39 is too large for a float"},
      {"{'gs':1,'ld':-1e39}", nullptr, "\"ld\" = -1e+39 is too large for a float"},
      {"{'gs':1,'ld':-1}", nullptr, nullptr},
      {"{'gs':1,'ld':0}", nullptr, nullptr},
      {"{'gs':1,'ld':1e30}", nullptr, nullptr},
      {"{'gs':1,'ad':1e39}", nullptr, "\"ad\" = 1e+39 is too large for a float"},
      {"{'gs':1,'ad':-1e39}", nullptr, "\"ad\" = -1e+39 is too large for a float"},
      {"{'gs':1,'ad':-1}", nullptr, nullptr},
      {"{'gs':1,'ad':1e30}", nullptr, nullptr},
      {"{'gs':1e39}", nullptr, "\"gs\" = 1e+39 is too large for a float"},
      {"{'gs':-1e39}", nullptr, "\"gs\" = -1e+39 is too large for a float"},
      {"{'gs':-1}", nullptr, nullptr},
      {"{'gs':0}", nullptr, nullptr},
      {"{'gs':1e30}", nullptr, nullptr},
      {"{'gs':1}", "0:{'rot':1e39}", "\"ObjectRotation\" = inf"},
      {"{'gs':1}", "0:{'rot':-1e39}", "\"ObjectRotation\" = -inf"},
      {"{'gs':1}", "0:{'rot':-1}", nullptr},
      {"{'gs':1}", "0:{'rot':1e30}", nullptr},
      {"{'gs':1}", "0:{'pos':{'x':1e39,'y':0}}", "\"ObjectOffset.x\" = 2.14748e+09"},
      {"{'gs':1}", "0:{'pos':{'x':0,'y':-1e39}}", "\"ObjectOffset.y\" = -2.14748e+09"},
      {"{'gs':1}", "0:{'pos':{'x':200000,'y':0}}", "\"ObjectOffset.x\" = 200000"},
      {"{'gs':1}", "0:{'pos':{'x':-100000,'y':100000}}", nullptr},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':1e39,'h':20},'d':1}", "\"b.w\" = 2.14748e+09"},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':-1e39},'d':1}", "\"b.h\" = -2.14748e+09"},
      {"{'gs':1}", "100:{'b':{'x':-200000,'y':0,'w':20,'h':20},'d':1}", "\"b.x\" = -200000"},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':-20,'h':20},'d':1}", nullptr},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':0,'h':20},'d':1}", nullptr},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':1e39}", "\"d\" = 1e+39 is too large for a float"},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':-1e39}", "\"d\" = -1e+39 is too large for a float"},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':-1}", "\"d\" = -1 is negative"},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':0}", nullptr},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':1e30}", nullptr},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':1,'fr':1e39}", "\"fr\" = 1e+39 is too large for a float"},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':1,'fr':-1e39}", "\"fr\" = -1e+39 is too large for a float"},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':1,'fr':-1}", nullptr},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':1,'r':1e39}", "\"r\" = 1e+39 is too large for a float"},
      {"{'gs':1}", "100:{'b':{'x':0,'y':0,'w':20,'h':20},'d':1,'r':1e30}", nullptr},
      {"{'gs':1}", "101:{'rd':1e39,'d':1}", "\"rd\" = 1e+39 is too large for a float"},
      {"{'gs':1}", "101:{'rd':-1e39,'d':1}", "\"rd\" = -1e+39 is too large for a float"},
      {"{'gs':1}", "101:{'rd':-5,'d':1}", "\"rd\" = -5 is not above 0"},
      {"{'gs':1}", "101:{'rd':0,'d':1}", "\"rd\" = 0 is not above 0"},
      {"{'gs':1}", "101:{'rd':200000,'d':1}", "\"rd\" = 200000 is larger than 100000 pixels"},
      {"{'gs':1}", "101:{'rd':5,'d':1}", nullptr},
      {"{'gs':1}", "101:{'rd':5,'p':{'x':1000000,'y':0},'d':1}", "\"p.x\" = 1e+06"},
      {"{'gs':1}", "101:{'rd':5,'p':{'x':0,'y':-1e39},'d':1}", "\"p.y\" = -2.14748e+09"},
      // Within the bounds, but Box2D's inertia about the centre of mass
      // would cancel to nothing (and assert): a tiny circle far away.
      {"{'gs':1}", "101:{'rd':1,'p':{'x':90000,'y':0},'d':1}", "\"d\" = 1 leaves the body no rotational inertia"},
      {"{'gs':1,'fr':true}", "101:{'rd':1,'p':{'x':90000,'y':0},'d':1}", nullptr},
      {"{'st':true}", "101:{'rd':1,'p':{'x':90000,'y':0},'d':1}", nullptr},
      {"{'gs':1}", "102:{'p':[0,0,1e39,0]}", "\"p[2]\" = 2.14748e+09"},
      {"{'gs':1}", "102:{'p':[0,-200000,10,0]}", "\"p[1]\" = -200000"},
      {"{'gs':1}", "102:{'p':[0,0,-100000,0]}", nullptr},
      // A segment whose ends coincide has no length: Box2D would take it
      // and collide with nothing along it.
      {"{'gs':1}", "102:{'p':[5,5,5,5]}",
       "\"p[2]\" = (5, 5) repeats the point before it; the segment between them is not made"},
  };
  std::vector<TObject*> made;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " " + (c.fixture ? c.fixture : ""));
    TCorObjRef object = NewObject(scene, "case");
    AddComponent(object, TComponentType::Body, c.body);
    const std::string fixture = c.fixture ? c.fixture : "";
    const int fixtureType = c.fixture ? std::stoi(fixture.substr(0, fixture.find(':'))) : -1;
    if (c.fixture) AddComponent(object, static_cast<TComponentType>(fixtureType), fixture.substr(fixture.find(':') + 1));
    TLogCapture log;
    TObject& runtime = MakeObject(object);
    made.push_back(&runtime);
    const bool fixtureCase = fixtureType >= static_cast<int>(TComponentType::BoxFixture);
    if (c.refused == nullptr) {
      EXPECT_FALSE(log.Contains("; the ")) << log.Text();
      ASSERT_NE(BodyOf(runtime), nullptr);
      if (fixtureCase) { EXPECT_FALSE(Fixtures(BodyOf(runtime)).empty()); }
      continue;
    }
    EXPECT_EQ(log.Count(c.refused), 1) << log.Text();
    EXPECT_TRUE(log.Contains("Component ")) << "the component and its object are named: " << log.Text();
    EXPECT_TRUE(log.Contains(" of 'case' (id: ")) << log.Text();
    if (fixtureCase) {
      ASSERT_NE(BodyOf(runtime), nullptr);
      EXPECT_TRUE(Fixtures(BodyOf(runtime)).empty()) << "the fixture is not made";
      EXPECT_TRUE(runtime.GetFixtures().empty());
    } else {
      EXPECT_EQ(BodyOf(runtime), nullptr) << "the body is not made";
    }
  }
  for (int frame = 0; frame < 50; ++frame) EntityFrameUpdate(20, nullptr);
}

// What scripts hand the body through the fields (obj:setValue, which takes
// a Lua infinity as the largest float), and what game data or a savegame
// may hold in them (infinities too): a move or turn that is not finite or
// lies beyond the bounds is not applied, and a scale that would make a
// fixture so is applied to none of them; one warning per object and field
// however often it comes.
TEST_F(TObjectBodyTest, FieldValuesOutsideWhatBox2DTakesAreNotApplied) {
  row.SetPoint(F::ObjectOffset, TPoint(100, 100));
  row.SetFloat(F::ObjectScaleX, 1.0f);
  row.SetFloat(F::ObjectScaleY, 1.0f);
  AddComponent(row, TComponentType::Body, "{'gs':1}");
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':-10,'y':-10,'w':20,'h':20},'d':1}");
  AddComponent(row, TComponentType::CircleFixture, "{'rd':5,'p':{'x':10,'y':0},'d':1}");
  TObject& object = MakeObject(row);
  b2Body* body = BodyOf(object);
  ASSERT_NE(body, nullptr);
  SetLuaGlobalObject("box", row);
  const float infinity = std::numeric_limits<float>::infinity();
  const auto stored = [&](int field, float value) { return [&, field, value] { row.SetFloat(field, value, kSetIfChanged); }; };
  struct TCase {
    const char* script;          // a script's change, or null for the stored one
    std::function<void()> store;
    const char* refused;         // the start of the warning's field and value, or null when applied
  };
  const TCase cases[] = {
      {"box:setValue(CObjectRotation, 0/0)", nullptr, "\"ObjectRotation\" = "},
      {"box:setValue(CObjectRotation, math.huge)", nullptr, nullptr},
      {"box:setValue(CObjectRotation, -1)", nullptr, nullptr},
      {"box:setValue(CObjectRotation, 0)", nullptr, nullptr},
      {"box:setValue(CObjectRotation, 1e30)", nullptr, nullptr},
      {nullptr, stored(F::ObjectRotation, infinity), "\"ObjectRotation\" = inf is not a finite number"},
      {nullptr, stored(F::ObjectRotation, -infinity), "\"ObjectRotation\" = -inf is not a finite number"},
      {"box:setValue(CObjectOffset, {x = 200000, y = 0})", nullptr, "\"ObjectOffset.x\" = 200000"},
      {"box:setValue(CObjectOffset, {x = 0, y = -200000})", nullptr, "\"ObjectOffset.y\" = -200000"},
      {"box:setValue(CObjectOffset, {x = -1, y = 0})", nullptr, nullptr},
      {"box:setValue(CObjectOffset, {x = 100000, y = -100000})", nullptr, nullptr},
      {"box:setValue(CObjectScaleX, 0/0)", nullptr, "\"ObjectScaleX\" = "},
      {"box:setValue(CObjectScaleX, math.huge)", nullptr, "\"b.x\" = "},
      {"box:setValue(CObjectScaleY, -math.huge)", nullptr, "\"b.y\" = "},
      {"box:setValue(CObjectScaleX, 1e30)", nullptr, "\"b.x\" = "},
      {nullptr, stored(F::ObjectScaleX, infinity), "\"ObjectScaleX\" = inf is not a finite number"},
      {nullptr, stored(F::ObjectScaleY, -infinity), "\"ObjectScaleY\" = -inf is not a finite number"},
      {"box:setValue(CObjectScaleX, -1)", nullptr, nullptr},
      {"box:setValue(CObjectScaleX, 0)", nullptr, nullptr},
      {"box:setValue(CObjectScaleX, 3)", nullptr, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.script ? c.script : c.refused);
    // Each case from a body in order.
    row.SetFloat(F::ObjectScaleX, 1.0f, kSetIfChanged);
    row.SetFloat(F::ObjectScaleY, 1.0f, kSetIfChanged);
    row.SetFloat(F::ObjectRotation, 0.0f, kSetIfChanged);
    row.SetPoint(F::ObjectOffset, TPoint(100, 100), kSetIfChanged);
    EntityFrameUpdate(20, nullptr);
    const b2Shape* shape = body->GetFixtureList()->GetShape();
    TLogCapture log;
    for (int again = 0; again < 3; ++again) {
      if (c.script) {
        ASSERT_TRUE(RunLuaString(c.script, "test"));
      } else {
        c.store();
      }
      EntityFrameUpdate(20, nullptr);
      // The same value again changes nothing: a different one each time.
      if (!c.script) row.SetFloat(F::ObjectScaleX, 1.0f, kSetIfChanged);
    }
    if (c.refused == nullptr) {
      EXPECT_FALSE(log.Contains("is not moved") || log.Contains("keep their former scale")) << log.Text();
      continue;
    }
    EXPECT_EQ(log.Count(c.refused), 1) << log.Text();
    EXPECT_TRUE(log.Contains("Object 'scene: object' (id: ")) << log.Text();
    const std::string what = c.script ? c.script : c.refused;
    if (what.find("Scale") != std::string::npos || what.find("b.") != std::string::npos) {
      EXPECT_TRUE(log.Contains("the fixtures keep their former scale")) << log.Text();
      EXPECT_EQ(body->GetFixtureList()->GetShape(), shape) << "the fixtures stay";
    } else {
      EXPECT_TRUE(log.Contains("the body is not moved")) << log.Text();
    }
    EXPECT_TRUE(std::isfinite(body->GetPosition().x) && std::isfinite(body->GetAngle()));
  }
  EXPECT_EQ(Fixtures(body).size(), 2u);
}

}  // namespace
