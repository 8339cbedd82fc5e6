// Scene objects in the physics world (real Box2D): the body component after
// an earlier transform, box, circle and edge-chain fixtures in metres, the
// field reactions that move bodies and rebuild fixtures at a new scale, the
// write-back that does not move them, boxes without area, and a box that
// falls onto a floor and comes to rest there.
#include <gtest/gtest.h>

#include <cmath>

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

TEST_F(TObjectBodyTest, TheScriptReachesTheBodyOfASceneObject) {
  AddComponent(row, TComponentType::Body, "{}");
  THScene& shown = EnterScene(scene);
  ASSERT_EQ(shown.GetObjects().size(), 1u);
  EXPECT_EQ(ObjectBodyNative(row), BodyOf(*shown.GetObjects()[0]));
  EXPECT_EQ(ObjectBodyNative(LooseObject()), nullptr);
}

}  // namespace
