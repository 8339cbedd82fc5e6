// The components of a scene object: built in ComponentType order from their
// single-quoted JSON, transforms written into the object's fields, particle
// systems taken over from Lua, custom shaders with their uniforms and time
// callback, script behaviours with their tags, and a warning for every text
// or member that is refused.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "base/Clock.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "scene/ObjectComponents.h"
#include "scene/SceneGameFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedHooks.h"

using namespace scene_test;

namespace {

// Each test adds component rows to an object row, builds a TObject from it with MakeObject and
// reads the outcome back from the row's fields, the entity registry, the fake behaviours or the
// log. Rows, links and settings have to be complete before MakeObject, since the components are
// built inside that call. Table tests make a new object per case, so no case inherits state from
// another. The shader tests derive from this fixture and record which uniforms were set.
class TObjectComponentsTest : public TSceneGameTest {
 protected:
  TObjectComponentsTest() : scene(NewScene()), row(NewObject(scene)) {}
  // Declared before row because members are initialised in declaration order and the constructor
  // hands scene to NewObject.
  TCorObjRef scene;
  TCorObjRef row;
};

TEST_F(TObjectComponentsTest, ComponentsAreBuiltInTypeOrderAndKeepTheirListOrderWithinAType) {
  // The fake keeps its classes in a sorted set, with Early before Late, so the expected order of
  // Late then Early can come only from the component list.
  behaviours.classes = {"Late", "Early"};
  AddComponent(row, TComponentType::Behaviour, "{'sh':'Late'}");
  AddComponent(row, TComponentType::Transform, "{'pos':{'x':7,'y':9}}");
  AddComponent(row, TComponentType::Behaviour, "{'sh':'Early'}");
  TObject& object = MakeObject(row);
  // The transform ran first: the behaviours were made on a moved object.
  EXPECT_EQ(row.GetPoint(F::ObjectOffset), TPoint(7, 9));
  const std::string awake = std::to_string(kObjectBehaviourAwake);
  EXPECT_EQ(behaviours.calls, (std::vector<std::string>{"Late:" + awake, "Early:" + awake}));
  ASSERT_EQ(object.GetBehaviours().size(), 2u);
  // Awake ran with the object under construction, which ends with it.
  EXPECT_EQ(behaviours.underConstruction, (std::vector<EComponent*>{&object, &object}));
  EXPECT_EQ(control.GetObjectUnderSetup(), nullptr);
  EXPECT_TRUE(registry.Has<TObjectBehaviour>(object.GetEntity()));
  EXPECT_FALSE(registry.Has<RObjBehRender>(object.GetEntity()));
}

TEST_F(TObjectComponentsTest, TextThatIsNoJsonIsSkippedAndTheRestIsBuilt) {
  AddComponent(row, TComponentType::Transform, "{'pos':");
  AddComponent(row, TComponentType::Transform, "");
  // The only readable text stands last: the rotation becomes 1.5 only if the two refused ones did
  // not end the build.
  AddComponent(row, TComponentType::Transform, "{'rot':1.5}");
  MakeObject(row);
  EXPECT_FLOAT_EQ(row.GetFloat(F::ObjectRotation), 1.5f);
}

// A text that is refused and a member of the wrong kind each get one
// warning naming the component, its owner and what was wrong, however often
// the object is built; the member reads as its default.
TEST_F(TObjectComponentsTest, RefusedTextsAndMembersOfTheWrongKindAreWarnedAboutOnce) {
  // The object is level 1, and 255 brackets bring the nesting to the limit of 256. The opening
  // part has 5 characters, so the 256th bracket, the first one too deep, stands at 5 + 255 = 260,
  // the position the warning gives.
  const std::string deep = "{'a':" + std::string(300, '[') + std::string(300, ']') + "}";
  struct TCase {
    TComponentType type;
    std::string json;
    const char* warning;
  };
  // Positions count from zero. In the first text the second brace is character 7, where a colon
  // was due; the second text is 13 characters long, so position 13 is its end. The list in the
  // fifth row is valid JSON but has no members to read.
  const TCase cases[] = {
      {TComponentType::Transform, "{'pos' {'x':1}}", "its ComponentData is not JSON at position 7 (Missing a colon after a name of object member.)"},
      {TComponentType::Transform, "{'pos':{'x':1", "its ComponentData is cut short at position 13"},
      {TComponentType::Transform, "", "its ComponentData is empty"},
      {TComponentType::Transform, deep, "its ComponentData nests deeper than the limit of 256 at position 260"},
      {TComponentType::Transform, "[1,2]", "its ComponentData is a list, not an object; every setting reads as its default"},
      {TComponentType::Transform, "{'rot':'fast'}", "\"rot\" is a string, not a number; it reads as 0"},
      {TComponentType::Transform, "{'pos':[1,2]}", "\"pos\" is a list, not a point; it reads as (0, 0)"},
      {TComponentType::Transform, "{'pos':{'x':'left','y':2}}", "\"pos.x\" is a string, not a number; it reads as 0"},
      {TComponentType::Body, "{'st':1}", "\"st\" is a number, not true or false; it reads as false"},
      {TComponentType::BoxFixture, "{'b':7}", "\"b\" is a number, not an object; the box reads as empty"},
      {TComponentType::EdgeFixtures, "{'p':{'x':1}}", "\"p\" is an object, not a list; the chain reads as empty"},
      {TComponentType::Movie, "{'m':3}", "\"m\" is a number, not a string; it reads as empty"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 40));
    TCorObjRef object = NewObject(scene, "Crate");
    const TCorObjRef component = AddComponent(object, c.type, c.json);
    TLogCapture log;
    // Both builds read the same rows and the counts below cover both, so a warning repeated by the
    // second runtime object would make them 2.
    for (int build = 0; build < 2; ++build) MakeObject(object);
    // Counting the component's name apart from the message also catches a second warning about the
    // same component with a different wording.
    const std::string named =
        "Component " + std::to_string(component.GetKey().objectId) + " (type " + std::to_string(static_cast<int>(c.type)) +
        ") of 'Crate' (id: " + std::to_string(object.GetKey().objectId) + ")";
    EXPECT_EQ(log.Count(c.warning), 1) << log.Text();
    EXPECT_EQ(log.Count(named), 1) << log.Text();
  }
}

// Components that address nothing or name what the game does not have: an
// index past the links (negative too), a particle container whose settings
// are empty or make no system, a type no component has, a behaviour without
// a class or of a class the scripts lack. Each is warned about once, naming
// the component and its owner; the component is left out.
TEST_F(TObjectComponentsTest, ComponentsThatAddressNothingAreWarnedAboutOnce) {
  InstallFakeParticleSystem(GetLuaState());
  behaviours.classes = {"Known"};
  TCorObjRef embers = game.CreateObject(T::ParticleContainers, TCorObjRef(), -1, true);
  embers.SetName(TUtf8Buffer("Embers"));
  // The text is the Lua argument of particleSystem:new, and the fake makes a system for a true
  // value. Embers therefore works, which leaves the index as the only reason for a refusal in the
  // cases that link it.
  embers.SetString(F::ParticleContainerSettings, u"true");
  TCorObjRef empty = game.CreateObject(T::ParticleContainers, TCorObjRef(), -1, true);
  empty.SetName(TUtf8Buffer("Nothing"));
  TCorObjRef noSystem = game.CreateObject(T::ParticleContainers, TCorObjRef(), -1, true);
  noSystem.SetName(TUtf8Buffer("Number"));
  noSystem.SetString(F::ParticleContainerSettings, u"false");
  struct TCase {
    TComponentType type;
    const char* json;
    std::vector<TCorObjRef> links;
    const char* warning;
  };
  const TCase cases[] = {
      {TComponentType::Particles, "{'pt':5}", {embers}, "\"pt\" = 5 addresses none of its 1 links; no particle system is made"},
      {TComponentType::Particles, "{'pt':-1}", {embers}, "\"pt\" = -1 addresses none of its 1 links"},
      {TComponentType::Particles, "{'pt':0}", {empty},
       "\"pt\" addresses the particle container 'Nothing', whose settings are empty; no particle system is made"},
      {TComponentType::Particles, "{'pt':0}", {noSystem},
       "\"pt\" addresses the particle container 'Number', whose settings make no particle system"},
      {TComponentType::Shader, "{'sh':3}", {}, "\"sh\" = 3 addresses none of its 0 links; the object keeps the standard shader"},
      {static_cast<TComponentType>(55), "{}", {}, ": its type 55 is no kind of component; it is left out"},
      {TComponentType::Behaviour, "{}", {}, "\"sh\" is missing: the component names no script class; no behaviour is made"},
      {TComponentType::Behaviour, "{'sh':4}", {}, "\"sh\" is a number, not the name of a script class; no behaviour is made"},
      {TComponentType::Behaviour, "{'sh':'Ghost'}", {},
       "\"sh\" names the class 'Ghost', which the game's scripts do not define; no behaviour is made"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.json);
    TCorObjRef object = NewObject(scene, "Crate");
    const TCorObjRef component = AddComponent(object, c.type, c.json, c.links);
    TLogCapture log(LOG_WARNING);
    for (int build = 0; build < 2; ++build) {
      TObject& made = MakeObject(object);
      EXPECT_FALSE(registry.Has<RParticles>(made.GetEntity()));
      EXPECT_TRUE(made.GetBehaviours().empty());
    }
    const std::string named =
        "Component " + std::to_string(component.GetKey().objectId) + " (type " + std::to_string(static_cast<int>(c.type)) +
        ") of 'Crate' (id: " + std::to_string(object.GetKey().objectId) + ")";
    // All captured lines are counted here, not only the matching ones, so one extra line of any
    // wording in either build fails the case.
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Count(c.warning), 1) << log.Text();
    EXPECT_EQ(log.Count(named), 1) << log.Text();
  }
}

TEST_F(TObjectComponentsTest, TransformsWriteOffsetRotationAndTheScalesTheyName) {
  struct TCase {
    const char* json;
    TPoint offset;
    float rotation;
    float scaleX;
    float scaleY;
  };
  // sc sets both scales, scx and scy one each. The expected 1.5 is the value written before the
  // build and stands for a scale left untouched. 1e30 does not fit an int, and converting such a
  // float directly is undefined in C++; the expected result is the nearest limit.
  const TCase cases[] = {
      {"{'pos':{'x':10,'y':-4},'rot':0.25,'sc':2}", TPoint(10, -4), 0.25f, 2.0f, 2.0f},
      {"{'scx':3,'scy':0.5}", TPoint(), 0.0f, 3.0f, 0.5f},
      // Missing position and rotation read as (0,0) and 0; the scales stay.
      {"{}", TPoint(), 0.0f, 1.5f, 1.5f},
      // Members of the wrong type read as missing.
      {"{'pos':'left','rot':'up'}", TPoint(), 0.0f, 1.5f, 1.5f},
      {"{'pos':{'x':1e30,'y':-1e30}}", TPoint(INT32_MAX, INT32_MIN), 0.0f, 1.5f, 1.5f},
  };
  for (const TCase& c : cases) {
    TCorObjRef object = NewObject(scene, c.json);
    // The starting values differ from the defaults so that writing a default shows: with an empty
    // object the offset goes from (99, 99) to (0, 0) and the rotation from 9 to 0. The rotation
    // centre is reset from (5, 5) to (0, 0) although no text names it.
    object.SetPoint(F::ObjectOffset, TPoint(99, 99));
    object.SetPoint(F::ObjectRotationCenter, TPoint(5, 5));
    object.SetFloat(F::ObjectRotation, 9.0f);
    object.SetFloat(F::ObjectScaleX, 1.5f);
    object.SetFloat(F::ObjectScaleY, 1.5f);
    AddComponent(object, TComponentType::Transform, c.json);
    TObject& runtime = MakeObject(object);
    EXPECT_EQ(object.GetPoint(F::ObjectOffset), c.offset) << c.json;
    EXPECT_EQ(object.GetPoint(F::ObjectRotationCenter), TPoint()) << c.json;
    EXPECT_FLOAT_EQ(object.GetFloat(F::ObjectRotation), c.rotation) << c.json;
    EXPECT_FLOAT_EQ(object.GetFloat(F::ObjectScaleX), c.scaleX) << c.json;
    EXPECT_FLOAT_EQ(object.GetFloat(F::ObjectScaleY), c.scaleY) << c.json;
    // The object followed its own fields.
    EXPECT_EQ(registry.Get<EWalkPosition>(runtime.GetEntity()).position,
              TPoint::Sum(object.GetPoint(F::ObjectPosition), c.offset))
        << c.json;
  }
}

TEST_F(TObjectComponentsTest, ParticleSystemsAreTakenOnlyFromParticleValuesThatHoldOne) {
  InstallFakeParticleSystem(GetLuaState());
  // Set between the parentheses of particleSystem:new(...), the fourth text yields new(0) and 42
  // or (0). Zero is true in Lua, so a system is made, but the whole expression gives 42, which is
  // no particle value. The last text calls the returned userdata as a function, which raises a Lua
  // error.
  struct TCase {
    const char* settings;
    bool particles;
  } cases[] = {{"true", true}, {"false", false}, {"nil", false}, {"0) and 42 or (0", false}, {")(", false}};
  for (const TCase& c : cases) {
    TCorObjRef object = NewObject(scene, c.settings);
    TCorObjRef container = game.CreateObject(T::ParticleContainers, TCorObjRef(), -1, true);
    container.SetString(F::ParticleContainerSettings, Utf8StdStringToWString(c.settings));
    AddComponent(object, TComponentType::Particles, "{'pt':0}", {container});
    // The stack height is compared across the build because a refused value and an error message
    // have to be popped just like a system that is taken.
    const int top = LuaStackTop();
    TObject& runtime = MakeObject(object);
    EXPECT_EQ(LuaStackTop(), top) << c.settings;
    const RParticles* particles = registry.TryGet<RParticles>(runtime.GetEntity());
    EXPECT_EQ(particles != nullptr && particles->particles != nullptr, c.particles) << c.settings;
    EXPECT_TRUE(registry.Has<ERenderable>(runtime.GetEntity())) << c.settings;
  }
}

TEST_F(TObjectComponentsTest, AnEmptyParticleSettingLeavesTheSystemTheEntityHas) {
  InstallFakeParticleSystem(GetLuaState());
  TCorObjRef full = game.CreateObject(T::ParticleContainers, TCorObjRef(), -1, true);
  full.SetString(F::ParticleContainerSettings, u"true");
  TCorObjRef empty = game.CreateObject(T::ParticleContainers, TCorObjRef(), -1, true);
  // List order holds within a type, so the full container is handled first and the two later
  // components find a system already on the entity; neither may clear it.
  AddComponent(row, TComponentType::Particles, "{'pt':0}", {full});
  AddComponent(row, TComponentType::Particles, "{'pt':0}", {empty});
  // An index outside the links (negative too) names no container.
  AddComponent(row, TComponentType::Particles, "{'pt':-1}", {full});
  TObject& object = MakeObject(row);
  ASSERT_TRUE(registry.Has<RParticles>(object.GetEntity()));
  EXPECT_NE(registry.Get<RParticles>(object.GetEntity()).particles, nullptr);
}

// A shader row whose hlsl4 entries declare the uniforms (name;offset;type).
TCorObjRef ShaderRow(TCorvantineGame& game, const std::string& pixelLayout) {
  // The vertex layout is the same for all callers; a test's own uniforms go into the pixel entry.
  // Each layout is preceded by its length, computed here so that a changed layout cannot disagree
  // with it: #time;0;1;#size;4; is written after 18.
  const std::string vs = "position;2;4;POSITION;#mvp_mat;0;#size;16;";
  const std::string text = "CSBIN\nhlsl4;vs;" + std::to_string(vs.size()) + ";" + vs + "2;x\n" + "hlsl4;ps;" +
                           std::to_string(pixelLayout.size()) + ";" + pixelLayout + "2;y\n";
  TCorObjRef row = game.CreateObject(T::Shaders, TCorObjRef(), -1, true);
  row.SetName(TUtf8Buffer("wobble"));
  row.SetString(F::ShaderCompiled, Utf8StdStringToWString(CompressShaderBinary(text)));
  return row;
}

// Replaces the global graphics subsystem during a test with a recording one whose language is
// hlsl4, the one ShaderRow writes entries for. Shaders built meanwhile are TRecordingShader
// objects that can be asked for their uniforms.
class TObjectShaderTest : public TObjectComponentsTest {
 protected:
  TObjectShaderTest() {
    TRecordingOptions options;
    options.language = "hlsl4";
    device = std::make_unique<TGraphicsSubSystemRecording>(options);
    m_previous = gGraphicsSubSystem;
    gGraphicsSubSystem = device.get();
  }
  ~TObjectShaderTest() override {
    // The base destructor clears the objects as well, but it runs after the member device is
    // destroyed. Deleting them here lets them go while the device their shaders came from still
    // exists.
    DeleteObjects();
    gGraphicsSubSystem = m_previous;
  }
  std::unique_ptr<TGraphicsSubSystemRecording> device;

 private:
  TGraphicsSubSystem* m_previous = nullptr;
};

TEST_F(TObjectShaderTest, FloatUniformsComeFromUAndTimeFromTheCallback) {
  // Of the members of U only speed has both uniform type 1 and a number. amount has type 0, and
  // glow has type 1 but a string for its value, so neither is set.
  TCorObjRef shader = ShaderRow(game, "#time;0;1;speed;4;1;amount;8;0;color;12;4;glow;16;1;#size;20;");
  // "color" is the entity's colour and an untyped uniform is left alone.
  AddComponent(row, TComponentType::Shader, "{'sh':0,'U':{'speed':2.5,'amount':3,'color':7,'glow':'x'}}", {shader});
  TObject& object = MakeObject(row);
  auto* recorded = dynamic_cast<TRecordingShader*>(object.GetShader());
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(registry.Get<TShader*>(object.GetEntity()), object.GetShader());
  ASSERT_NE(recorded->Uniform("speed"), nullptr);
  EXPECT_EQ(recorded->Uniform("speed")->values, std::vector<float>{2.5f});
  EXPECT_EQ(recorded->Uniform("amount"), nullptr);
  EXPECT_EQ(recorded->Uniform("color"), nullptr);
  EXPECT_EQ(recorded->Uniform("glow"), nullptr);
  ASSERT_TRUE(object.GetShader()->m_beforeDraw);
  // The clock is read before and after the callback, and the recorded time must lie between the
  // two. Times are milliseconds divided by 1000, 2500 giving 2.5, and the margin of 0.001 covers
  // float rounding.
  const uint64_t before = SDL_GetTicks64();
  object.GetShader()->m_beforeDraw();
  ASSERT_NE(recorded->Uniform("time"), nullptr);
  const float time = recorded->Uniform("time")->values.front();
  EXPECT_GE(time, static_cast<float>(before) / 1000.0f - 0.001f);
  EXPECT_LE(time, static_cast<float>(SDL_GetTicks64()) / 1000.0f + 0.001f);
}

// Under a fixed frame time "time" is the frame time in seconds, whatever
// real time passes between the frames: two runs draw a shader-animated
// object the same.
TEST_F(TObjectShaderTest, UnderAFixedFrameTimeTheTimeIsTheFrameTime) {
  AddComponent(row, TComponentType::Shader, "{'sh':0}", {ShaderRow(game, "#time;0;1;#size;4;")});
  TObject& object = MakeObject(row);
  auto* recorded = dynamic_cast<TRecordingShader*>(object.GetShader());
  ASSERT_NE(recorded, nullptr);
  ASSERT_TRUE(object.GetShader()->m_beforeDraw);
  TFixedFrameClock fixed(16);
  // Installed after the shader was built, so the callback has to read the clock at each call and
  // not keep one from the build. installed is declared after fixed and is thus removed before the
  // clock it points to goes away.
  const TScopedHooks installed(&InstallClock, &fixed);
  std::vector<float> times;
  for (int pass = 0; pass < 4; ++pass) {
    // Real waits of 0, 1, 2 and 0 ms, which the recorded times must not show.
    SDL_Delay(pass % 3);
    AdvanceFrameClock();
    object.GetShader()->m_beforeDraw();
    ASSERT_NE(recorded->Uniform("time"), nullptr);
    times.push_back(recorded->Uniform("time")->values.front());
    EXPECT_EQ(times.back(), static_cast<float>(FrameMs()) / 1000.0f) << pass;
  }
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.016f, 1e-4f) << i;
}

TEST_F(TObjectShaderTest, TheFirstShaderThatNamesARowIsTheObjectsOwn) {
  TCorObjRef first = ShaderRow(game, "#speed;0;1;#size;4;");
  TCorObjRef second = ShaderRow(game, "#speed;0;1;#size;4;");
  // Without "U" the uniforms keep their values; an index beyond the links
  // names no row; no time uniform, no callback.
  AddComponent(row, TComponentType::Shader, "{'sh':3}", {first});
  AddComponent(row, TComponentType::Shader, "{'sh':0}", {first});
  AddComponent(row, TComponentType::Shader, "{'sh':0,'U':{'speed':1}}", {second});
  TObject& object = MakeObject(row);
  auto* recorded = dynamic_cast<TRecordingShader*>(object.GetShader());
  ASSERT_NE(recorded, nullptr);
  // The third component asks for speed 1; null shows that its value did not reach the shader the
  // object kept from the second component.
  EXPECT_EQ(recorded->Uniform("speed"), nullptr);
  EXPECT_FALSE(object.GetShader()->m_beforeDraw);
}

TEST_F(TObjectShaderTest, AShaderWithoutBothDirect3DEntriesIsNotPutOnTheEntity) {
  TCorObjRef shader = game.CreateObject(T::Shaders, TCorObjRef(), -1, true);
  // The row has one glsl pixel entry while the device asks for hlsl4, so no entry fits. The object
  // still holds a shader object, but the entity gets no shader component.
  shader.SetString(F::ShaderCompiled, Utf8StdStringToWString(CompressShaderBinary("CSBIN\nglsl;ps;0;2;y\n")));
  AddComponent(row, TComponentType::Shader, "{'sh':0}", {shader});
  TObject& object = MakeObject(row);
  EXPECT_NE(object.GetShader(), nullptr);
  EXPECT_FALSE(registry.Has<TShader*>(object.GetEntity()));
}

TEST_F(TObjectComponentsTest, BehavioursThatReplaceRenderTagTheEntityAndUnknownClassesAreSkipped) {
  behaviours.classes = {"Painter"};
  behaviours.renderers = {"Painter"};
  // The fake throws an int after logging this call, and TGuardHooks::RunGuarded turns it into a
  // false result, so the exception does not reach the build.
  behaviours.failing = {"Painter:" + std::to_string(kObjectBehaviourAwake)};
  AddComponent(row, TComponentType::Behaviour, "{'sh':'Missing'}");
  AddComponent(row, TComponentType::Behaviour, "{'sh':'Painter'}");
  TObject& object = MakeObject(row);
  // A failing Awake ends that call only: the behaviour is kept.
  ASSERT_EQ(object.GetBehaviours().size(), 1u);
  EXPECT_TRUE(registry.Has<RObjBehRender>(object.GetEntity()));
  EXPECT_TRUE(registry.Has<TObjectBehaviour>(object.GetEntity()));
}

}  // namespace
