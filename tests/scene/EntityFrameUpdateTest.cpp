// The entity frame update: ordering for drawing, scene matrices with scroll,
// shake and "matrix1", parallax and local transforms, fades with their field,
// character scale, and a body removed in a contact event dying in step 2.

#include "scene/EntityFrameUpdate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SceneTestSupport.h"
#include "data/TEventHandlerInterface.h"
#include "entity/EntitySetters.h"
#include "media/pictures/TPictureIO.h"
#include "scene/SceneMatrix.h"
#include "scene/TGWaySystem.h"

using namespace scene_test;

namespace {

class TFrameUpdateTest : public TSceneTest {
 protected:
  void TearDown() override {
    g_sceneMatrix1.clear();
    TSceneTest::TearDown();
  }
  // A scene root with its scroll and matrix.
  uint32_t Scene(int width, int height, int viewWidth, int viewHeight, float scrollX, float scrollY) {
    const uint32_t e = Create();
    RSceneScroll scroll;
    scroll.sceneWidth = width;
    scroll.sceneHeight = height;
    scroll.viewWidth = viewWidth;
    scroll.viewHeight = viewHeight;
    scroll.scrollX = scrollX;
    scroll.scrollY = scrollY;
    registry.Emplace<RSceneScroll>(e, scroll);
    registry.Emplace<RTransform>(e);
    return e;
  }
  static void ExpectTranslation(const RTransform& t, float x, float y) {
    EXPECT_FLOAT_EQ(t.matrix.m[6], x);
    EXPECT_FLOAT_EQ(t.matrix.m[7], y);
    TMatrix3 product;
    t.matrix.Multiply(t.inverse, product);
    EXPECT_NEAR(product.m[6], 0, 1e-4);
    EXPECT_NEAR(product.m[0], 1, 1e-5);
  }
};

// Sees the state of the frame before the later steps ran.
class TStepWatcher : public EComponent {
 public:
  TStepWatcher(uint32_t entity, uint32_t scene) : m_scene(scene) {
    m_entity = entity;
    GetEntityRegistry().SetEntityHandler<&TStepWatcher::OnUpdate>(SubscriberKind<TStepWatcher>());
    RegisterEvent(SubscriberKind<TStepWatcher>());
  }
  static void OnUpdate(TStepWatcher& w, const UpdateEvent& e) {
    TEntityRegistry& r = GetEntityRegistry();
    w.m_seconds = e.seconds;
    w.m_alpha = r.Get<RColor>(w.m_entity).alpha;
    w.m_sceneX = r.Get<RTransform>(w.m_scene).matrix.m[6];
    w.m_childX = r.Get<RTransform>(w.m_entity).matrix.m[6];
  }
  uint32_t m_scene;
  float m_seconds = -1, m_alpha = -1, m_sceneX = -1, m_childX = -1;
};

TEST_F(TFrameUpdateTest, PhysicsRunsFirstThenMatricesThenFades) {
  const uint32_t scene = Scene(2000, 100, 1000, 100, 40, 0);
  const uint32_t child = Create(static_cast<int>(scene));
  registry.Emplace<RTransform>(child);
  registry.Emplace<RColor>(child, {1, 1, 1, 0});
  SetEntityAlpha(child, 100, 100);
  TStepWatcher watcher(child, scene);
  EntityFrameUpdate(50, nullptr);
  EXPECT_FLOAT_EQ(watcher.m_seconds, 0.05f);
  EXPECT_EQ(watcher.m_alpha, 0.0f);    // the fade had not run yet
  EXPECT_EQ(watcher.m_sceneX, 0.0f);   // nor the scene matrix
  EXPECT_EQ(watcher.m_childX, 0.0f);
  EXPECT_FLOAT_EQ(registry.Get<RColor>(child).alpha, 0.5f);
  // The child got the scene's new matrix in the same frame.
  EXPECT_FLOAT_EQ(registry.Get<RTransform>(child).matrix.m[6], -40.0f);
}

TEST_F(TFrameUpdateTest, EntitiesAreVisitedByDepthThenParentThenSortKey) {
  const uint32_t scene = Create();
  const float keys[] = {300, 120, 450};
  std::vector<uint32_t> children;
  for (float key : keys) {
    children.push_back(Create(static_cast<int>(scene)));
    registry.Get<EParent>(children.back()).sortKey = key;
  }
  const uint32_t other = Create();  // a second root
  const uint32_t nan = Create(static_cast<int>(scene));
  registry.Get<EParent>(nan).sortKey = NAN;  // sorts after every number
  for (uint32_t e : {children[0], scene, nan, children[2], children[1]}) registry.AddTag<ERenderable>(e);

  EntityFrameUpdate(0, nullptr);

  std::vector<uint32_t> visited;
  const std::vector<uint32_t>& packed = registry.Storage<EParent>().Entities();
  for (size_t i = packed.size(); i-- > 0;) {
    if (packed[i] == scene || packed[i] == other || packed[i] == nan ||
        std::find(children.begin(), children.end(), packed[i]) != children.end()) {
      visited.push_back(packed[i]);
    }
  }
  const std::vector<uint32_t> roots = scene < other ? std::vector<uint32_t>{scene, other} : std::vector<uint32_t>{other, scene};
  EXPECT_EQ(visited, (std::vector<uint32_t>{roots[0], roots[1], children[1], children[0], children[2], nan}));

  std::vector<uint32_t> drawn;
  const std::vector<uint32_t>& renderable = registry.Storage<ERenderable>().Entities();
  for (size_t i = renderable.size(); i-- > 0;) drawn.push_back(renderable[i]);
  EXPECT_EQ(drawn, (std::vector<uint32_t>{scene, children[1], children[0], children[2], nan}));
}

// Equal keys fall back to the id, whatever came and went before: the order
// of siblings does not change when an unrelated entity goes.
TEST_F(TFrameUpdateTest, EntitiesOfEqualKeysAreVisitedAndDrawnByAscendingId) {
  const uint32_t scene = Create();
  std::vector<uint32_t> siblings;
  for (int i = 0; i < 6; ++i) siblings.push_back(Create(static_cast<int>(scene)));
  const uint32_t unrelated = Create(static_cast<int>(scene));
  registry.Get<EParent>(unrelated).sortKey = 5;
  for (uint32_t e : siblings) registry.Get<EParent>(e).sortKey = 7;
  // A packed history out of id order: added to the drawing from the last.
  for (size_t i = siblings.size(); i-- > 0;) registry.AddTag<ERenderable>(siblings[i]);
  const auto visitedSiblings = [&](const TSparseSet& storage) {
    std::vector<uint32_t> visited;
    for (size_t i = storage.Size(); i-- > 0;) {
      const uint32_t e = storage.Entities()[i];
      if (std::find(siblings.begin(), siblings.end(), e) != siblings.end()) visited.push_back(e);
    }
    return visited;
  };
  std::vector<uint32_t> ascending = siblings;
  std::sort(ascending.begin(), ascending.end());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first frame" : "after an unrelated entity went");
    EntityFrameUpdate(0, nullptr);
    EXPECT_EQ(visitedSiblings(registry.Storage<EParent>()), ascending);
    EXPECT_EQ(visitedSiblings(registry.Storage<ERenderable>()), ascending);
    registry.DestroyEntity(unrelated);  // its removal swaps the last packed entry in
  }
}

TEST_F(TFrameUpdateTest, SceneScrollIsClampedAndShakenIntoTheRootMatrix) {
  const uint32_t wide = Scene(1600, 720, 1280, 720, 500, 0);
  const uint32_t narrow = Scene(1000, 720, 1280, 720, 200, 50);
  EntityFrameUpdate(0, nullptr);
  EXPECT_EQ(registry.Get<RSceneScroll>(wide).scrollX, 320);
  EXPECT_EQ(registry.Get<RSceneScroll>(narrow).scrollX, 0);
  EXPECT_EQ(registry.Get<RSceneScroll>(narrow).scrollY, 0);

  const uint32_t scene = Scene(2000, 720, 1280, 720, 100, 0);
  const uint32_t parallax = Create(static_cast<int>(scene));
  registry.Emplace<RTransform>(parallax);
  registry.Emplace<RScrollFactor>(parallax, {0.5f, 1.0f});
  const uint32_t plain = Create(static_cast<int>(scene));
  registry.Emplace<RTransform>(plain);
  const TPoint shake(3, -2);
  EntityFrameUpdate(0, &shake);
  ExpectTranslation(registry.Get<RTransform>(scene), -103, 2);
  ExpectTranslation(registry.Get<RTransform>(parallax), -51.5f, 2);
  ExpectTranslation(registry.Get<RTransform>(plain), -103, 2);

  // A script matrix applies after the scroll translation.
  g_sceneMatrix1 = {2, 0, 0, 0, 2, 0, 0, 0, 1};
  EntityFrameUpdate(0, &shake);
  ExpectTranslation(registry.Get<RTransform>(scene), -206, 4);
  g_sceneMatrix1 = {2, 0, 0};  // not nine values: ignored
  EntityFrameUpdate(0, &shake);
  ExpectTranslation(registry.Get<RTransform>(scene), -103, 2);
}

TEST_F(TFrameUpdateTest, LocalTransformsTurnAroundThePictureCentreAndThenOffset) {
  const uint32_t root = Create();
  registry.Emplace<RTransform>(root);
  const uint32_t e = Create(static_cast<int>(root));
  registry.Emplace<RTransform>(e);
  TPictureIO picture;
  picture.SetPath(TUtf8Buffer("door.png"));
  picture.SetPosition(TPoint(10, 20));
  picture.SetSize(200, 100);
  registry.Emplace<RSprite>(e, {&picture});
  RTransforms local;
  local.rotation = std::numbers::pi_v<float> / 2;
  local.centreX = -1;
  local.centreY = 40;
  local.offsetX = 5;
  registry.Emplace<RTransforms>(e, local);
  EntityFrameUpdate(0, nullptr);

  const RTransform& t = registry.Get<RTransform>(e);
  auto map = [&](float x, float y) {
    const float in[3] = {x, y, 1};
    float out[3];
    t.matrix.TransformVector(in, out);
    return std::pair<float, float>(out[0], out[1]);
  };
  // The pivot (110, 40) stays, then moves by the offset.
  EXPECT_NEAR(map(110, 40).first, 115, 1e-3);
  EXPECT_NEAR(map(110, 40).second, 40, 1e-3);
  // A point right of the pivot turns to below it (y grows downwards).
  EXPECT_NEAR(map(120, 40).first, 115, 1e-3);
  EXPECT_NEAR(map(120, 40).second, 50, 1e-3);

  // Scale alone, around an explicit centre.
  local = RTransforms();
  local.scaleX = 2;
  local.centreX = 0;
  local.centreY = 0;
  registry.Emplace<RTransforms>(e, local);
  UpdateTransformHierarchy();
  EXPECT_NEAR(map(10, 10).first, 20, 1e-4);
  EXPECT_NEAR(map(10, 10).second, 10, 1e-4);
}

TEST_F(TFrameUpdateTest, FadesRunTheirCourseAndMirrorIntoTheAlphaField) {
  const uint32_t e = Create();
  TCorObjRef object = NewObject();
  registry.Emplace<TCorvantineObject*>(e, object.Get());
  registry.Emplace<RAlphaField>(e, {F::ObjectVisibility});
  registry.Emplace<RColor>(e, {1, 1, 1, 0});
  SetEntityAlpha(e, 100, 1000);
  const float alphas[] = {0.4f, 0.8f, 1.0f};
  const int fields[] = {40, 80, 100};
  for (int i = 0; i < 3; ++i) {
    EntityFrameUpdate(400, nullptr);
    EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, alphas[i]);
    EXPECT_EQ(object.GetInt(F::ObjectVisibility), fields[i]);
  }
  EXPECT_FALSE(registry.Has<RToDestAlpha>(e));

  // Reaching the duration exactly gives the target and keeps the fade a frame.
  SetEntityAlpha(e, 0, 800);
  EntityFrameUpdate(400, nullptr);
  EntityFrameUpdate(400, nullptr);
  EXPECT_EQ(registry.Get<RColor>(e).alpha, 0.0f);
  EXPECT_TRUE(registry.Has<RToDestAlpha>(e));
  EntityFrameUpdate(16, nullptr);
  EXPECT_FALSE(registry.Has<RToDestAlpha>(e));
  EXPECT_EQ(object.GetInt(F::ObjectVisibility), 0);

  // A fade on an entity without colour or data object only runs its clock.
  const uint32_t bare = Create();
  registry.Emplace<RToDestAlpha>(bare, {0, 1, 10, 0});
  EntityFrameUpdate(16, nullptr);
  EXPECT_FALSE(registry.Has<RToDestAlpha>(bare));
}

TEST_F(TFrameUpdateTest, CharactersOnTheSceneTakeTheirScaleFactor) {
  struct TCase {
    bool scale;
    int factor;
    float size;
  };
  // Without scale points a way system gives 100.
  const TCase cases[] = {{true, 50, 50}, {true, 100, 100}, {false, 50, 77}};
  for (const TCase& c : cases) {
    const uint32_t e = Create();
    TCorObjRef character = NewObject(T::Characters);
    character.SetBool(F::CharacterScale, c.scale);
    character.SetInt(F::CharacterScaleFactor, c.factor);
    character.SetFloat(F::CharacterSize, 77);
    registry.Emplace<TCorvantineObject*>(e, character.Get());
    TGWaySystem wayWithoutScalePoints;
    registry.Emplace<TGWaySystem*>(e, &wayWithoutScalePoints);
    registry.AddTag<ECharacterOnScene>(e);
    EntityFrameUpdate(0, nullptr);
    EXPECT_EQ(character.GetFloat(F::CharacterSize), c.size);
  }
}

// Removes its entity's body from inside the contact event and asks for a
// change of it in the same breath (which must then be dropped).
class TBodyRemover : public EComponent {
 public:
  explicit TBodyRemover(uint32_t entity) {
    m_entity = entity;
    GetEntityRegistry().SetEntityHandler<&TBodyRemover::OnContact>(SubscriberKind<TBodyRemover>());
    RegisterEvent(SubscriberKind<TBodyRemover>());
  }
  static void OnContact(TBodyRemover& r, const ContactBeginEvent&) {
    TEntityRegistry& registry = GetEntityRegistry();
    EPhysicsBody* own = registry.TryGet<EPhysicsBody>(r.m_entity);
    if (!own) return;
    ++r.m_contacts;
    r.m_bodyCountInside = GetPhysicsSystem().GetWorld().GetBodyCount();
    b2Body* body = own->body;
    registry.Remove<EPhysicsBody>(r.m_entity);
    GetPhysicsSystem().ChangeBody(body, [](b2Body& b) { b.SetAwake(true); });
  }
  int m_contacts = 0;
  int m_bodyCountInside = 0;
};

TEST_F(TFrameUpdateTest, ABodyRemovedInAContactEventDiesInStepTwoOfThatUpdate) {
  b2World& world = physics.GetWorld();
  const uint32_t floor = Create();
  b2BodyDef fixed;
  fixed.position.Set(0, 2);
  b2Body* ground = world.CreateBody(&fixed);
  b2PolygonShape plank;
  plank.SetAsBox(5, 0.5f);
  ground->CreateFixture(&plank, 0);
  EPhysicsSystem::SetBodyEntity(ground, registry.GetHandle(floor));

  const uint32_t crate = Create();
  b2BodyDef falling;
  falling.type = b2_dynamicBody;
  falling.position.Set(0, 1.2f);
  b2Body* body = world.CreateBody(&falling);
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  body->CreateFixture(&box, 1);
  EPhysicsSystem::SetBodyEntity(body, registry.GetHandle(crate));
  registry.Emplace<EPhysicsBody>(crate, {body});
  TBodyRemover remover(crate);

  for (int frame = 0; frame < 50 && remover.m_contacts == 0; ++frame) EntityFrameUpdate(100, nullptr);
  ASSERT_EQ(remover.m_contacts, 1);
  EXPECT_EQ(remover.m_bodyCountInside, 2);
  EXPECT_EQ(world.GetBodyCount(), 1);
  EXPECT_EQ(physics.GetDeferredCount(), 0u);
}

}  // namespace

namespace {

// Takes an entity's body away when an object's offset is written.
class TBodyTaker : public TEventHandlerInterface {
 public:
  explicit TBodyTaker(uint32_t victim) : m_victim(victim) {}
  void OnFieldChanged(int, TCorvantineObject*) override {
    ++m_calls;
    m_bodiesSeen = GetPhysicsSystem().GetWorld().GetBodyCount();
    GetEntityRegistry().Remove<EPhysicsBody>(m_victim);
  }
  uint32_t m_victim;
  int m_calls = 0;
  int m_bodiesSeen = 0;
};

TEST_F(TFrameUpdateTest, ABodyRemovedByAFieldListenerDuringTheWriteBackDiesAfterIt) {
  b2World& world = physics.GetWorld();
  std::vector<uint32_t> entities;
  std::vector<TCorObjRef> objects;
  for (int i = 0; i < 2; ++i) {
    entities.push_back(Create());
    objects.push_back(NewObject());
    registry.Emplace<TCorvantineObject*>(entities[i], objects[i].Get());
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position.Set(1.0f + i, 1.0f);
    b2Body* body = world.CreateBody(&def);
    EPhysicsSystem::SetBodyEntity(body, registry.GetHandle(entities[i]));
    registry.Emplace<EPhysicsBody>(entities[i], {body});
  }
  // Each object's listener removes its own entity's body while the
  // write-back stands on that body.
  TBodyTaker first(entities[0]);
  TBodyTaker second(entities[1]);
  objects[0].AttachRuntimeObject(&first, false);
  objects[1].AttachRuntimeObject(&second, false);
  EntityFrameUpdate(20, nullptr);
  EXPECT_EQ(first.m_calls, 1);
  EXPECT_EQ(second.m_calls, 1);
  // Neither body went while the write-back walked the body list.
  EXPECT_EQ(first.m_bodiesSeen, 2);
  EXPECT_EQ(second.m_bodiesSeen, 2);
  EXPECT_EQ(world.GetBodyCount(), 0);
  EXPECT_EQ(physics.GetDeferredCount(), 0u);
  objects[0].DetachRuntimeObject(&first);
  objects[1].DetachRuntimeObject(&second);
}

}  // namespace
