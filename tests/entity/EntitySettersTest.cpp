// Appearance and interaction setters: opacity at once and as fades, the
// interaction polygon with its warning, transforms and the custom shader,
// and the read of the data object.

#include "entity/EntitySetters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/EntityTestSupport.h"
#include "support/LogCapture.h"

using namespace entity_test;

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Runs the entity setters on data objects of the fixture's game and reads the resulting components
// back from the registry. Entities come from Create, so the base TearDown destroys them. The
// polygon lists have to be freed before that, because they are reached through the component,
// which goes with its entity.
class TEntitySettersTest : public TEntityTest {
 protected:
  void SetUp() override { game.ResetToNewGame(); }
  // The scene's destroy callback frees an interaction area's polygon list;
  // this library's tests run without the scene, so the fixture frees them.
  void TearDown() override {
    if (TStorage<EInteractionArea>* areas = registry.FindStorage<EInteractionArea>()) {
      for (EInteractionArea& area : areas->Values()) {
        delete area.polygons;
        // Nulling the pointer leaves no dangling list in the component while the base TearDown
        // destroys the entity.
        area.polygons = nullptr;
      }
    }
    TEntityTest::TearDown();
  }
  TCorObjRef NewObject(int table = T::Objects) { return game.CreateObject(table, TCorObjRef(), -1, true); }

  TCorvantineGame game;
};

TEST_F(TEntitySettersTest, AlphaIsClampedAndAnImmediateSetStopsARunningFade) {
  struct TCase {
    int percent;
    float alpha;
  };
  // The percentage is held to 0..100 and then scaled to 0..1: 150 gives 1.0, -5 gives 0.0 and 50
  // gives 0.5.
  const TCase cases[] = {{150, 1.0f}, {-5, 0.0f}, {50, 0.5f}, {0, 0.0f}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.percent);
    const uint32_t e = Create();
    registry.Emplace<RColor>(e);
    // A fade towards 20 percent is started first, so that the set with duration 0 has one to
    // remove.
    SetEntityAlpha(e, 20, 1000);
    ASSERT_TRUE(registry.Has<RToDestAlpha>(e));
    SetEntityAlpha(e, c.percent, 0);
    EXPECT_FALSE(registry.Has<RToDestAlpha>(e));
    EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, c.alpha);
  }
}

TEST_F(TEntitySettersTest, ANewFadeRestartsFromTheCurrentOpacity) {
  const uint32_t e = Create();
  registry.Emplace<RColor>(e, {1, 1, 1, 0.2f});
  SetEntityAlpha(e, 100, 1000);
  registry.Get<RColor>(e).alpha = 0.6f;  // the fade has run part of its way
  registry.Get<RToDestAlpha>(e).elapsed = 500;
  SetEntityAlpha(e, 0, 500);
  const RToDestAlpha fade = registry.Get<RToDestAlpha>(e);
  // The start is the opacity at the moment of the call, 0.6, not the 0.2 the first fade began
  // with; elapsed goes from 500 back to 0.
  EXPECT_FLOAT_EQ(fade.start, 0.6f);
  EXPECT_FLOAT_EQ(fade.target, 0.0f);
  EXPECT_EQ(fade.duration, 500);
  EXPECT_EQ(fade.elapsed, 0);
}

TEST_F(TEntitySettersTest, PolygonsAreSplitAtTheMarkerAndShortOnesAreKeptWithAWarning) {
  TCorObjRef owner = NewObject();
  owner.SetName(TUtf8Buffer("Door"));
  const uint32_t e = Create();
  TLogCapture log;
  // The point (-10000, -10000) ends one polygon and starts the next, which gives a list of three
  // points and one of two. Two points enclose no area, so the second one draws the warning but
  // stays in the list.
  SetEntityInteractionPolygon(e, owner, {{0, 0}, {10, 0}, {10, 10}, {-10000, -10000}, {5, 5}, {6, 6}});
  ASSERT_TRUE(registry.Has<EInteractable>(e));
  const EInteractionArea& area = registry.Get<EInteractionArea>(e);
  ASSERT_EQ(area.polygons->Size(), 2u);
  EXPECT_EQ((*area.polygons)[1].size(), 2u);
  // The largest coordinate is 10 and the rectangle is given 11, so the points at 10 still lie
  // inside it.
  EXPECT_EQ(area.bounds, TRect(0, 0, 11, 11));
  const std::string expected =
      "Illegal polygon border for object 'Door' (id: " + std::to_string(owner.GetKey().objectId) + ")";
  EXPECT_NE(log.Text().find(expected), std::string::npos) << log.Text();

  // An empty point list changes nothing: an existing area keeps its two polygons, and an entity
  // without one gets neither component.
  SetEntityInteractionPolygon(e, owner, {});
  EXPECT_EQ(registry.Get<EInteractionArea>(e).polygons->Size(), 2u);
  const uint32_t bare = Create();
  SetEntityInteractionPolygon(bare, owner, {});
  EXPECT_FALSE(registry.Has<EInteractable>(bare));
  EXPECT_FALSE(registry.Has<EInteractionArea>(bare));
}

TEST_F(TEntitySettersTest, TransformsArePresentOnlyWhileTheEntityIsTransformed) {
  struct TCase {
    const char* name;
    float rotation, scaleX, scaleY;
    TPoint offset;
    bool present;
  };
  // Rotation 0, scale 1 and offset (0, 0) are neutral, and a single departure is enough to bring
  // the component. NaN compares unequal to 1, so it counts as a scale.
  const TCase cases[] = {
      {"neutral", 0, 1, 1, {0, 0}, false},        {"offset alone", 0, 1, 1, {0, 1}, true},
      {"rotated", 0.5f, 1, 1, {0, 0}, true},      {"scaled in y", 0, 1, 2, {0, 0}, true},
      {"not a number", 0, NAN, 1, {0, 0}, true},
  };
  TCorObjRef owner = NewObject();
  const uint32_t e = Create();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One owner serves every case, so each field is written anew; otherwise the rotation of 0.5
    // would carry over into the case after it.
    owner.SetFloat(F::ObjectRotation, c.rotation);
    owner.SetFloat(F::ObjectScaleX, c.scaleX);
    owner.SetFloat(F::ObjectScaleY, c.scaleY);
    owner.SetPoint(F::ObjectOffset, c.offset);
    // The centre is the same in the neutral case, where no component appears: a centre by itself
    // does not make an entity transformed.
    owner.SetPoint(F::ObjectRotationCenter, TPoint(-1, 40));
    UpdateEntityTransform(owner, e, kObjectTransformFields, nullptr);
    ASSERT_EQ(registry.Has<RTransforms>(e), c.present);
    if (!c.present) continue;
    const RTransforms t = registry.Get<RTransforms>(e);
    EXPECT_EQ(t.offsetY, static_cast<float>(c.offset.y));
    EXPECT_EQ(t.centreX, -1);
    EXPECT_EQ(t.centreY, 40);
  }
}

TEST_F(TEntitySettersTest, TheShaderSetChoosesTheFallbackOrAGameShader) {
  TCorObjRef owner = NewObject();
  const uint32_t e = Create();
  // These addresses are invented and only compared; nothing may dereference them.
  auto* fallback = reinterpret_cast<TShader*>(0x1000);
  auto* current = reinterpret_cast<TShader*>(0x2000);

  owner.SetInt(F::ObjectShaderSet, 0);
  // Shader set 0 takes the fallback that is passed in, and a null fallback removes the shader
  // component.
  UpdateEntityTransform(owner, e, kObjectTransformFields, fallback);
  EXPECT_EQ(registry.Get<TShader*>(e), fallback);
  UpdateEntityTransform(owner, e, kObjectTransformFields, nullptr);
  EXPECT_FALSE(registry.Has<TShader*>(e));

  // No game shader of that number: the current one stays.
  registry.Emplace<TShader*>(e, current);
  owner.SetInt(F::ObjectShaderSet, 3);
  UpdateEntityTransform(owner, e, kObjectTransformFields, fallback);
  EXPECT_EQ(registry.Get<TShader*>(e), current);

  // Characters have no transform fields: only the shader part runs.
  const uint32_t c = Create();
  TCorObjRef character = NewObject(T::Characters);
  character.SetInt(F::CharacterShaderSet, 0);
  UpdateEntityTransform(character, c, kCharacterTransformFields, fallback);
  EXPECT_FALSE(registry.Has<RTransforms>(c));
  EXPECT_EQ(registry.Get<TShader*>(c), fallback);
}

TEST_F(TEntitySettersTest, TheDataObjectReadAnswersNullForAnEntityWithoutOne) {
  const uint32_t e = Create();
  EXPECT_EQ(GetEntityObject(e), nullptr);
  TCorObjRef object = NewObject();
  // The component is the plain pointer itself, so the read has to return the same address.
  registry.Emplace<TCorvantineObject*>(e, object.Get());
  EXPECT_EQ(GetEntityObject(e), object.Get());
}

}  // namespace
