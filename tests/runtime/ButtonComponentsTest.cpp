// The component set-up of buttons: type order, the transform, movie,
// particle and behaviour kinds, and components that are skipped.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <string>
#include <vector>

#include "data/hooks/LuaState.h"
#include "game/GameControl.h"
#include "lua/api/LuaParticles.h"
#include "lua/host/LuaEnvironment.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "render/TParticles.h"
#include "runtime/PlaybackTestSupport.h"
#include "runtime/TButton.h"
#include "scene/EntityComponents.h"
#include "scene/EntityEvents.h"
#include "scene/EntityFrameUpdate.h"

namespace {

using namespace playback_test;

class ButtonComponentsTest : public TGameTest {
 protected:
  void SetUp() override {
    TGameTest::SetUp();
    InstallEntityCallbacks();
    control.SetGameRegistry(&game);
    row = New(T::Buttons);
  }
  TCorObjRef AddComponent(int type, const char* data, const std::vector<TCorObjRef>& links = {}) {
    TCorObjRef component = New(T::Components, row, F::ButtonComponents);
    component.SetInt(F::ComponentType, type);
    component.SetString(F::ComponentData, MakeWideString(data));
    for (const TCorObjRef& link : links) component.SetLink(F::ComponentLinks, link, false);
    return component;
  }

  TGameControl control;
  TEntityRegistry& registry = GetEntityRegistry();
  TCorObjRef row;
};

TEST_F(ButtonComponentsTest, TransformComponents) {
  row.SetFloat(F::ButtonRotation, 1.5f);
  row.SetPoint(F::ButtonRotationCenter, TPoint(3, 3));
  row.SetFloat(F::ButtonScale, 1.0f);
  AddComponent(kComponentTransform, "{'pos':{'x':12,'y':-4.7}}");
  TButton button(row, nullptr);
  button.SetupComponents();
  EXPECT_EQ(row.GetPoint(F::ButtonOffset), TPoint(12, -4));
  EXPECT_EQ(row.GetPoint(F::ButtonRotationCenter), TPoint(0, 0));
  EXPECT_FLOAT_EQ(row.GetFloat(F::ButtonRotation), 0.0f);
  // Without "sc" the scale is 0, on both axes through ButtonScale.
  EXPECT_FLOAT_EQ(row.GetFloat(F::ButtonScale), 0.0f);
  EXPECT_FLOAT_EQ(row.GetFloat(F::ButtonScaleX), 0.0f);
  EXPECT_FLOAT_EQ(row.GetFloat(F::ButtonScaleY), 0.0f);
  ASSERT_TRUE(registry.Has<RTransforms>(button.GetEntity()));
  EXPECT_FLOAT_EQ(registry.Get<RTransforms>(button.GetEntity()).offsetX, 12.0f);
}

// Components run in type order whatever their order in the list; at the
// behaviour (8) the transform (0) has run and the movie (9) has not.
TEST_F(ButtonComponentsTest, ComponentsRunInTypeOrder) {
  TBehaviourRuntime runtime;
  AddComponent(kComponentMovie, "{'m':'film.ogv'}");
  AddComponent(kComponentBehaviour, "{'sh':'Glow'}");
  AddComponent(kComponentTransform, "{'pos':{'x':7,'y':8},'sc':1}");
  TButton button(row, nullptr);
  TPoint offsetAtAwake(-1, -1);
  WString movieAtAwake = u"unset";
  runtime.onCall = [&] {
    if (runtime.calls.back().slot != kBehaviourAwake) return;
    offsetAtAwake = row.GetPoint(F::ButtonOffset);
    movieAtAwake = button.GetMoviePath();
  };
  button.SetupComponents();
  EXPECT_EQ(offsetAtAwake, TPoint(7, 8));
  EXPECT_EQ(movieAtAwake, u"");
  EXPECT_EQ(button.GetMoviePath(), u"film.ogv");
  runtime.onCall = nullptr;
}

TEST_F(ButtonComponentsTest, MovieComponents) {
  TCorObjRef bus = New(T::AudioBusses);
  struct TCase {
    const char* data;
    bool loop;
    bool blend;
    float scale;
    bool bus;
    TPoint offset;
  };
  const TCase cases[] = {
      {"{'m':'a.ogv'}", true, false, 0.0f, true, TPoint()},
      {"{'m':'a.ogv','l':false,'a':true,'s':0.5,'o':{'x':2,'y':3}}", false, true, 0.5f, true, TPoint(2, 3)},
      {"{'m':'a.ogv','l':1,'b':-1}", false, false, 0.0f, false, TPoint()},
      {"{'m':'a.ogv','b':1}", true, false, 0.0f, false, TPoint()},
      {"{'m':'a.ogv','b':0,'s':2}", true, false, 2.0f, true, TPoint()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.data);
    row = New(T::Buttons);
    AddComponent(kComponentMovie, c.data, {bus});
    TButton button(row, nullptr);
    button.SetupComponents();
    EXPECT_EQ(button.GetMovieLoop(), c.loop);
    EXPECT_EQ(button.GetMovieBlend(), c.blend);
    EXPECT_FLOAT_EQ(button.GetMovieScale(), c.scale);
    EXPECT_EQ(button.GetMovieAudioBus().Equals(bus), c.bus);
    EXPECT_EQ(button.GetMovieOffset(), c.offset);
  }
  // An empty movie ends the set-up: the second movie component is not read.
  row = New(T::Buttons);
  AddComponent(kComponentMovie, "{'m':''}");
  AddComponent(kComponentMovie, "{'m':'second.ogv'}");
  TButton button(row, nullptr);
  button.SetupComponents();
  EXPECT_EQ(button.GetMoviePath(), u"");
  EXPECT_FALSE(registry.Has<RMovie>(button.GetEntity()));
}

TEST_F(ButtonComponentsTest, BrokenJsonSkipsOnlyItsComponent) {
  // The apostrophe inside the string becomes a quote too: no longer JSON.
  AddComponent(kComponentTransform, "{'pos':{'x':1,'y':1},'name':'it's'}");
  AddComponent(kComponentMovie, "{'m':'b.ogv'}");
  // Deep nesting parses without recursion.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  AddComponent(kComponentTransform, deep.c_str());
  TButton button(row, nullptr);
  button.SetupComponents();
  EXPECT_EQ(row.GetPoint(F::ButtonOffset), TPoint());
  EXPECT_EQ(button.GetMoviePath(), u"b.ogv");
}

TEST_F(ButtonComponentsTest, BehaviourComponents) {
  TBehaviourRuntime runtime;
  runtime.overridesRender = true;
  AddComponent(kComponentBehaviour, "{'sh':'Glow'}");
  AddComponent(kComponentBehaviour, "{'no class':1}");
  {
    TButton button(row, nullptr);
    button.SetupComponents();
    ASSERT_EQ(button.GetBehaviours().size(), 1u);
    EXPECT_EQ(runtime.Count(kBehaviourAwake), 1);
    EXPECT_TRUE(registry.Has<RObjBehRender>(button.GetEntity()));
    registry.SendEvent(button.GetEntity(), UpdateEvent{0.25f});
    registry.SendEvent(button.GetEntity(), FixedUpdateEvent{});
    ASSERT_EQ(runtime.Count(kBehaviourUpdate), 1);
    EXPECT_FLOAT_EQ(runtime.calls[1].seconds, 0.25f);
    EXPECT_EQ(runtime.Count(kBehaviourFixedUpdate), 1);
  }
  EXPECT_EQ(runtime.Count(kBehaviourDestroy), 1);
}

// A Lua state whose particleSystem:new makes "Corvantine.TParticles" values.
class ButtonParticlesTest : public ButtonComponentsTest {
 protected:
  void SetUp() override {
    ButtonComponentsTest::SetUp();
    SetupLuaEnvironment(&game, WString(), WString());
    L = GetLuaState();
    ASSERT_NE(L, nullptr);
    // Its collection deletes a system no one took.
    luaL_newmetatable(L, "Corvantine.TParticles");
    lua_pushcfunction(L, [](lua_State* s) -> int {
      delete static_cast<TLuaParticlesValue*>(lua_touserdata(s, 1))->particles;
      return 0;
    });
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, [](lua_State* s) -> int {
      auto* value = static_cast<TLuaParticlesValue*>(lua_newuserdatauv(s, sizeof(TLuaParticlesValue), 0));
      value->particles = new TParticles();
      luaL_setmetatable(s, "Corvantine.TParticles");
      return 1;
    });
    lua_setfield(L, -2, "new");
    lua_setglobal(L, "particleSystem");
    lua_settop(L, 0);
  }
  void TearDown() override { CloseLuaState(); }
  TCorObjRef Container(const char* settings) {
    TCorObjRef container = New(T::ParticleContainers);
    container.SetString(F::ParticleContainerSettings, MakeWideString(settings));
    return container;
  }

  lua_State* L = nullptr;
};

TEST_F(ButtonParticlesTest, AParticleComponentGivesTheEntityItsSystem) {
  AddComponent(kComponentParticles, "{'pt':0}", {Container("{rate = 3}")});
  TButton button(row, nullptr);
  button.SetupComponents();
  ASSERT_TRUE(registry.Has<RParticles>(button.GetEntity()));
  EXPECT_NE(registry.Get<RParticles>(button.GetEntity()).particles, nullptr);
  EXPECT_TRUE(registry.Has<ERenderable>(button.GetEntity()));
  EXPECT_EQ(lua_gettop(L), 0);
}

// A second particle component replaces the system: the first is deleted by
// the component's destroy callback (a leak otherwise).
TEST_F(ButtonParticlesTest, ASecondParticleComponentReplacesTheSystem) {
  AddComponent(kComponentParticles, "{'pt':0}", {Container("{rate = 3}")});
  AddComponent(kComponentParticles, "{'pt':0}", {Container("{rate = 4}")});
  TButton button(row, nullptr);
  button.SetupComponents();
  ASSERT_TRUE(registry.Has<RParticles>(button.GetEntity()));
  EXPECT_NE(registry.Get<RParticles>(button.GetEntity()).particles, nullptr);
}

TEST_F(ButtonParticlesTest, ChunksWithoutASystemAndBadIndexesAreSkipped) {
  // The chunk gives a number; an index past the links; empty settings.
  AddComponent(kComponentParticles, "{'pt':0}", {Container("5) and (7")});
  AddComponent(kComponentParticles, "{'pt':3}", {Container("{}")});
  AddComponent(kComponentParticles, "{'pt':0}", {Container("")});
  TButton button(row, nullptr);
  button.SetupComponents();
  EXPECT_FALSE(registry.Has<RParticles>(button.GetEntity()));
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
