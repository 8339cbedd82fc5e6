// The component set-up of buttons: type order, the transform, movie,
// particle and behaviour kinds, and components that are skipped.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <string>
#include <vector>

#include "data/hooks/LuaState.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "RunningGame.h"
#include "lua/objects/LuaParticles.h"
#include "lua/host/LuaEnvironment.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "render/TParticles.h"
#include "runtime/PlaybackTestSupport.h"
#include "runtime/TButton.h"
#include "scene/EntityFrameUpdate.h"
#include "support/LogCapture.h"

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
  TCorObjRef AddComponent(TComponentType type, const char* data, const std::vector<TCorObjRef>& links = {}) {
    TCorObjRef component = New(T::Components, row, F::ButtonComponents);
    component.SetInt(F::ComponentType, type);
    component.SetString(F::ComponentData, MakeWideString(data));
    for (const TCorObjRef& link : links) component.SetLink(F::ComponentLinks, link, false);
    return component;
  }

  // A Shaders row whose binary has Direct3D 11 entries (each stage only
  // when its layout is given) with these layouts.
  TCorObjRef ShaderRow(const std::string& pixelLayout, const std::string& vertexLayout) {
    auto entry = [](const std::string& stage, const std::string& layout) {
      const std::string code = "code\n";
      return "hlsl4;" + stage + ";" + std::to_string(layout.size()) + ";" + layout + std::to_string(code.size()) +
             ";" + code;
    };
    std::string binary = "CSBIN\n";
    if (!pixelLayout.empty()) binary += entry("ps", pixelLayout);
    if (!vertexLayout.empty()) binary += entry("vs", vertexLayout);
    TCorObjRef shader = NewNamed(T::Shaders, "glow.bin");
    shader.SetString(F::ShaderCompiled, Utf8StdStringToWString(CompressShaderBinary(binary)));
    return shader;
  }

  TRunningGame control;
  TEntityRegistry& registry = GetEntityRegistry();
  TCorObjRef row;
};

// The shaders of these tests load on the recording device from their
// Direct3D 11 entries.
class ButtonShaderTest : public ButtonComponentsTest {
 protected:
  void SetUp() override {
    ButtonComponentsTest::SetUp();
    m_previous = gGraphicsSubSystem;
    gGraphicsSubSystem = &device;
  }
  void TearDown() override { gGraphicsSubSystem = m_previous; }
  TRecordingShader* Shader(const TButton& button) { return static_cast<TRecordingShader*>(button.GetCustomShader()); }

  TGraphicsSubSystemRecording device{[] {
    TRecordingOptions options;
    options.language = "hlsl4";
    return options;
  }()};

 private:
  TGraphicsSubSystem* m_previous = nullptr;
};

TEST_F(ButtonComponentsTest, TransformComponents) {
  row.SetFloat(F::ButtonRotation, 1.5f);
  row.SetPoint(F::ButtonRotationCenter, TPoint(3, 3));
  row.SetFloat(F::ButtonScale, 1.0f);
  AddComponent(TComponentType::Transform, "{'pos':{'x':12,'y':-4.7}}");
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

// Components run in type order whatever their order in the list (9, 0, 7,
// 8 run as 0, 7, 8, 9): at the behaviour the transform and the shader have
// run and the movie has not.
TEST_F(ButtonShaderTest, ComponentsRunInTypeOrder) {
  TBehaviourRuntime runtime;
  AddComponent(TComponentType::Movie, "{'m':'film.ogv'}");
  AddComponent(TComponentType::Transform, "{'pos':{'x':7,'y':8},'sc':1}");
  AddComponent(TComponentType::Shader, "{'sh':0}", {ShaderRow("#size;0;", "#size;0;")});
  AddComponent(TComponentType::Behaviour, "{'sh':'Glow'}");
  TButton button(row, nullptr);
  TPoint offsetAtAwake(-1, -1);
  bool shaderAtAwake = false;
  WString movieAtAwake = u"unset";
  runtime.onCall = [&] {
    if (runtime.calls.back().slot != kBehaviourAwake) return;
    offsetAtAwake = row.GetPoint(F::ButtonOffset);
    shaderAtAwake = button.GetCustomShader() != nullptr;
    movieAtAwake = button.GetMovie().path;
  };
  button.SetupComponents();
  EXPECT_EQ(offsetAtAwake, TPoint(7, 8));
  EXPECT_TRUE(shaderAtAwake);
  EXPECT_EQ(movieAtAwake, u"");
  EXPECT_EQ(button.GetMovie().path, u"film.ogv");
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
    AddComponent(TComponentType::Movie, c.data, {bus});
    TButton button(row, nullptr);
    button.SetupComponents();
    EXPECT_EQ(button.GetMovie().loop, c.loop);
    EXPECT_EQ(button.GetMovie().blend, c.blend);
    EXPECT_FLOAT_EQ(button.GetMovie().scale, c.scale);
    EXPECT_EQ(button.GetMovie().audioBus.Equals(bus), c.bus);
    EXPECT_EQ(button.GetMovie().offset, c.offset);
  }
  // An empty movie ends the set-up: the second movie component is not read.
  row = New(T::Buttons);
  AddComponent(TComponentType::Movie, "{'m':''}");
  AddComponent(TComponentType::Movie, "{'m':'second.ogv'}");
  TButton button(row, nullptr);
  button.SetupComponents();
  EXPECT_EQ(button.GetMovie().path, u"");
  EXPECT_FALSE(registry.Has<RMovie>(button.GetEntity()));
}

TEST_F(ButtonComponentsTest, BrokenJsonSkipsOnlyItsComponent) {
  // The apostrophe inside the string becomes a quote too: no longer JSON.
  AddComponent(TComponentType::Transform, "{'pos':{'x':1,'y':1},'name':'it's'}");
  AddComponent(TComponentType::Movie, "{'m':'b.ogv'}");
  // Deep nesting parses without recursion.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  AddComponent(TComponentType::Transform, deep.c_str());
  TButton button(row, nullptr);
  button.SetupComponents();
  EXPECT_EQ(row.GetPoint(F::ButtonOffset), TPoint());
  EXPECT_EQ(button.GetMovie().path, u"b.ogv");
}

TEST_F(ButtonComponentsTest, BehaviourComponents) {
  TBehaviourRuntime runtime;
  runtime.overridesRender = true;
  AddComponent(TComponentType::Behaviour, "{'sh':'Glow'}");
  AddComponent(TComponentType::Behaviour, "{'no class':1}");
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

// A float "time" in the pixel layout makes the shader set it before each
// draw; uniforms of "U" set the float constants the layout lists, except
// "color".
TEST_F(ButtonShaderTest, ShaderComponents) {
  AddComponent(TComponentType::Shader, "{'sh':0,'U':{'glow':0.5,'color':1,'tint':2,'absent':3}}",
               {ShaderRow("#time;0;1;glow;1;1;color;2;1;tint;3;2;#size;4;", "position;2;4;POSITION;#size;0;")});
  // A second shader component changes nothing.
  AddComponent(TComponentType::Shader, "{'sh':0}", {ShaderRow("#other;0;1;#size;1;", "#size;0;")});
  TButton button(row, nullptr);
  button.SetupComponents();
  TRecordingShader* shader = Shader(button);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->Name(), "glow.bin");
  ASSERT_TRUE(registry.Has<TShader*>(button.GetEntity()));
  EXPECT_EQ(registry.Get<TShader*>(button.GetEntity()), shader);
  ASSERT_NE(shader->Uniform("glow"), nullptr);
  EXPECT_EQ(shader->Uniform("glow")->values, std::vector<float>{0.5f});
  EXPECT_EQ(shader->Uniform("color"), nullptr);
  EXPECT_EQ(shader->Uniform("tint"), nullptr);
  EXPECT_EQ(shader->Uniform("time"), nullptr);
  ASSERT_TRUE(shader->m_beforeDraw);
  shader->m_beforeDraw();
  ASSERT_NE(shader->Uniform("time"), nullptr);
  EXPECT_GE(shader->Uniform("time")->values[0], 0.0f);
  // The transform keeps the custom shader on the entity.
  row.SetPoint(F::ButtonOffset, TPoint(1, 1));
  EXPECT_EQ(registry.Get<TShader*>(button.GetEntity()), shader);
}

TEST_F(ButtonShaderTest, WithoutBothDirect3D11EntriesTheShaderIsKeptButNotDrawnWith) {
  AddComponent(TComponentType::Shader, "{'sh':0}", {ShaderRow("#time;0;1;#size;1;", "")});
  TButton button(row, nullptr);
  button.SetupComponents();
  EXPECT_NE(button.GetCustomShader(), nullptr);
  EXPECT_FALSE(registry.Has<TShader*>(button.GetEntity()));
  EXPECT_FALSE(button.GetCustomShader()->m_beforeDraw);
  // An empty link adds none.
  TCorObjRef other = New(T::Buttons);
  TCorObjRef component = New(T::Components, other, F::ButtonComponents);
  component.SetInt(F::ComponentType, TComponentType::Shader);
  component.SetString(F::ComponentData, u"{'sh':5}");
  TButton plain(other, nullptr);
  plain.SetupComponents();
  EXPECT_EQ(plain.GetCustomShader(), nullptr);
}

// A Lua state with the engine's particle type: particleSystem:new makes
// "Corvantine.TParticles" values, whose collection deletes a system no one
// took.
class ButtonParticlesTest : public ButtonComponentsTest {
 protected:
  void SetUp() override {
    ButtonComponentsTest::SetUp();
    SetupLuaEnvironment(&game, WString(), WString());
    L = GetLuaState();
    ASSERT_NE(L, nullptr);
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
  AddComponent(TComponentType::Particles, "{'pt':0}", {Container("{rate = 3}")});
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
  AddComponent(TComponentType::Particles, "{'pt':0}", {Container("{rate = 3}")});
  AddComponent(TComponentType::Particles, "{'pt':0}", {Container("{rate = 4}")});
  TButton button(row, nullptr);
  button.SetupComponents();
  ASSERT_TRUE(registry.Has<RParticles>(button.GetEntity()));
  EXPECT_NE(registry.Get<RParticles>(button.GetEntity()).particles, nullptr);
}

TEST_F(ButtonParticlesTest, ChunksWithoutASystemAndBadIndexesAreSkipped) {
  // The chunk gives a number; an index past the links; empty settings.
  AddComponent(TComponentType::Particles, "{'pt':0}", {Container("5) and (7")});
  AddComponent(TComponentType::Particles, "{'pt':3}", {Container("{}")});
  AddComponent(TComponentType::Particles, "{'pt':0}", {Container("")});
  TButton button(row, nullptr);
  button.SetupComponents();
  EXPECT_FALSE(registry.Has<RParticles>(button.GetEntity()));
  EXPECT_EQ(lua_gettop(L), 0);
}

// A button's components that are refused or address nothing: text that is
// no JSON, an index past the links, a container whose settings are empty or
// make no system, a type no component has. Each is warned about once,
// naming the component and the button, however often the button is set up.
TEST_F(ButtonParticlesTest, RefusedComponentsAreWarnedAboutOnce) {
  struct TCase {
    TComponentType type;
    const char* json;
    const char* settings;  // of a linked particle container, or null for no link
    const char* warning;
  };
  const TCase cases[] = {
      {TComponentType::Transform, "{'pos':{'x':1,'y':1},'name':'it's'}", nullptr,
       ": its ComponentData is not JSON at position"},
      {TComponentType::Particles, "{'pt':3}", "{}", "\"pt\" = 3 addresses none of its 1 links; no particle system is made"},
      {TComponentType::Particles, "{'pt':0}", "",
       "\"pt\" addresses the particle container 'Sparks', whose settings are empty; no particle system is made"},
      {TComponentType::Particles, "{'pt':0}", "5) and (7",
       "\"pt\" addresses the particle container 'Sparks', whose settings make no particle system"},
      {TComponentType::Shader, "{'sh':0}", nullptr,
       "\"sh\" = 0 addresses none of its 0 links; the button keeps the standard shader"},
      {static_cast<TComponentType>(4), "{}", nullptr, ": its type 4 is no kind of component; it is left out"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.json);
    row = NewNamed(T::Buttons, "Door");
    std::vector<TCorObjRef> links;
    if (c.settings) {
      links.push_back(NewNamed(T::ParticleContainers, "Sparks"));
      links.back().SetString(F::ParticleContainerSettings, MakeWideString(c.settings));
    }
    const TCorObjRef component = AddComponent(c.type, c.json, links);
    TLogCapture log(LOG_WARNING);
    for (int setup = 0; setup < 2; ++setup) {
      TButton button(row, nullptr);
      button.SetupComponents();
      EXPECT_FALSE(registry.Has<RParticles>(button.GetEntity()));
    }
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Count(c.warning), 1) << log.Text();
    EXPECT_EQ(log.Count("Component " + std::to_string(component.GetKey().objectId) + " (type " +
                        std::to_string(static_cast<int>(c.type)) + ") of 'Door' (id: " +
                        std::to_string(row.GetKey().objectId) + ")"),
              1)
        << log.Text();
    EXPECT_EQ(lua_gettop(L), 0);
  }
}

}  // namespace
