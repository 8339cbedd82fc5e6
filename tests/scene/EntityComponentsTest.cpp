// Component records: the start values the systems rely on, tags without
// payload, and owned payloads (movie players, particle systems, polygon
// lists) released exactly once by removal or by destroying the entity.

#include "entity/EntityComponents.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <type_traits>

#include "SceneTestSupport.h"
#include "data/hooks/LuaState.h"
#include "data/hooks/ScriptHooks.h"
#include "entity/EntitySetters.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/objects/LuaParticles.h"
#include "render/TParticles.h"
#include "sound/movie/TMoviePlayer.h"
#include "support/ScopedHooks.h"

using namespace scene_test;

namespace {

static_assert(std::is_empty_v<EActive> && std::is_empty_v<ERenderable> && std::is_empty_v<EInteractable> &&
              std::is_empty_v<EInteractWithAnimation> && std::is_empty_v<ECharacterOnScene> &&
              std::is_empty_v<EPlaceholder> && std::is_empty_v<TObjectBehaviour> && std::is_empty_v<RObjBehRender> &&
              std::is_empty_v<RLightmapAffected>);

bool IsIdentity(const TMatrix3& m) {
  const TMatrix3 identity;
  for (int i = 0; i < 9; ++i) {
    if (m.m[i] != identity.m[i]) return false;
  }
  return true;
}

TEST(EntityComponentsTest, RecordsStartWithTheValuesTheSystemsExpect) {
  const EParent parent;
  EXPECT_EQ(parent.parent, -1);
  EXPECT_EQ(parent.depth, 0);
  EXPECT_EQ(parent.sortKey, -1.0f);
  const RColor colour;
  EXPECT_EQ(colour.red + colour.green + colour.blue + colour.alpha, 4.0f);
  const RTransform transform;
  EXPECT_TRUE(IsIdentity(transform.matrix));
  EXPECT_TRUE(IsIdentity(transform.inverse));
  EXPECT_EQ(transform.unused, 0.0f);
  const RTransforms transforms;
  EXPECT_EQ(transforms.scaleX, 1.0f);
  EXPECT_EQ(transforms.scaleY, 1.0f);
  EXPECT_EQ(transforms.centreX, -1);
  EXPECT_EQ(transforms.centreY, -1);
  EXPECT_EQ(ROverridePos().scale, -1.0f);
  EXPECT_EQ(RParticlesLuaIndex().luaRef, -1);
  EXPECT_EQ(RSceneScroll().sceneWidth, 0);
  EXPECT_EQ(RSceneScroll().scrollArea, TRect());
  EXPECT_EQ(RMovie().scale, 1.0f);
  EXPECT_EQ(EPhysicsBody().body, nullptr);
  EXPECT_EQ(ESnoopField().animationField, -1);
  EXPECT_EQ(RAlphaField().fieldId, -1);
}

class TCountingScriptHooks : public TScriptHooks {
 public:
  void DecRef(void* object) override {
    if (object == &m_callback) ++m_releases;
  }
  int m_callback = 0;  // stands for a script object
  int m_releases = 0;
};

class TEntityPayloadTest : public TSceneTest {};

TEST_F(TEntityPayloadTest, OwnedPayloadsAreReleasedOnceByRemovalOrByDestruction) {
  TCountingScriptHooks hooks;
  const TScopedHooks installed(&InstallScriptHooks, &hooks);
  const TCorObjRef owner = NewObject();
  const std::vector<TPoint> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (bool destroyWhole : {false, true}) {
    SCOPED_TRACE(destroyWhole ? "entity destroyed" : "components removed");
    const uint32_t e = Create();
    auto* player = new TMoviePlayer();
    player->m_nemraCallback = TScriptRef::Adopt(&hooks.m_callback);
    registry.Emplace<RMovie>(e, {player, 1, 2, 1});
    registry.Emplace<RParticles>(e, {new TParticles()});
    SetEntityInteractionPolygon(e, owner, square);
    SetEntityInteractionPolygon(e, owner, square);  // refills the same list
    hooks.m_releases = 0;
    if (destroyWhole) {
      registry.DestroyEntity(e);
    } else {
      registry.Remove<RMovie>(e);
      registry.Remove<RParticles>(e);
      registry.Remove<EInteractionArea>(e);
      registry.Remove<RMovie>(e);  // absent now: no second release
    }
    EXPECT_EQ(hooks.m_releases, 1);
  }
}

// A script's value of an entity's particle system (graphics.getParticles)
// never outlives the system: the system's end takes the value's index
// component with it, which clears the value, and a later system of the
// entity gets a value of its own.
TEST_F(TEntityPayloadTest, AParticleSystemsScriptValueGoesWithIt) {
  SetupLuaEnvironment(&game, WString(), WString());
  lua_State* L = GetLuaState();
  ASSERT_NE(L, nullptr);
  for (bool destroyWhole : {false, true}) {
    SCOPED_TRACE(destroyWhole ? "entity destroyed" : "system removed");
    const uint32_t e = Create();
    auto* system = new TParticles();
    registry.Emplace<RParticles>(e, {system});
    TLuaParticlesValue* value = PushParticlesValue(L, system, TParticlesOwnership::Borrowed);
    lua_pushvalue(L, -1);
    registry.Emplace<RParticlesLuaIndex>(e, {luaL_ref(L, LUA_REGISTRYINDEX)});
    if (destroyWhole) {
      registry.DestroyEntity(e);
    } else {
      registry.Remove<RParticles>(e);
      EXPECT_FALSE(registry.Has<RParticlesLuaIndex>(e));
    }
    EXPECT_EQ(value->particles, nullptr);
    lua_pop(L, 1);
  }
  CloseLuaState();
}

}  // namespace
