// Helpers of the graphics table tests: the Lua state with the graphics
// types registered (as the script-command start-up does), on demand a game
// control over the test's registry that serves the graphics table (its
// font manager, scroll position, characters, running animations and the
// scene it shows), a skeleton that records what scripts ask of it, and
// script shaders on the recording device.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "entity/EntityTestSupport.h"
#include "RunningGame.h"
#include "scene/CommandState.h"
#include "graphicslib/Shader.h"
#include "lua/PictureValueTestSupport.h"
#include "lua/api/LuaGraphics.h"
#include "media/fonts/TextSettings.h"
#include "runtime/RunningAnimations.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"
#include "support/BonesSystemDouble.h"

namespace graphics_test {

using value_test::WritePng;
namespace F = SchemaId;
namespace T = SchemaTable;

// A script shader with a uniform of every kind (and one named "_i_"), a
// sampler "tex" and the attributes "position" and "uv".
inline const char* const kUniformsVertex = R"(
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
void main() { gl_Position = mvp_mat * vec4(position + uv, 0.0, 1.0); }
)";

inline const char* const kUniformsFragment = R"(
uniform int x;
uniform float _i_;
uniform float f;
uniform vec2 v2;
uniform vec3 v3;
uniform vec4 v4;
uniform mat3 m3;
uniform mat4 m4;
uniform sampler2D tex;
void main() { gl_FragColor = vec4(float(x) + _i_ + f + v2.x + v3.x + v4.x + m3[0][0] + m4[0][0]) * texture2D(tex, v2); }
)";

// A skeleton of one track that records its attachments and its last pose
// drawn; its bounds are the test's.
class TFakeBones : public TBonesSystemDouble {
 public:
  void SetAttachment(const std::string& slot, const std::string& attachment) override {
    attachments.push_back(slot + "=" + attachment);
  }
  void Render(int, const TMatrix3&, float r, float g, float b, float a) override { draws.push_back({r, g, b, a}); }
  TRect GetBounds(int) override { return bounds; }
  std::vector<std::string> attachments;
  std::vector<std::vector<float>> draws;  // red, green, blue, alpha
  TRect bounds;
};

// The state of TPictureValueTest with the graphics types registered; the
// graphics fields and script shaders are back at their start values
// afterwards.
class TGraphicsTest : public value_test::TPictureValueTest {
 protected:
  TGraphicsTest() { RegisterGraphicsLuaTypes(L); }
  ~TGraphicsTest() override {
    ReleaseGameControl();
    CloseLuaState();
    recording.reset();
    for (TShader* shader : g_userShaders) delete shader;
    g_userShaders.clear();
    g_fontShader = 0;
    g_fontShaderIndizes.clear();
    g_textMatrix.clear();
    g_widescreenMode = false;
  }

  // The game control over the test's registry, made on the first call; it
  // serves the graphics table until ReleaseGameControl.
  TRunningGame& UseGameControl() {
    if (!control) {
      control = std::make_unique<TRunningGame>();
      control->SetGameRegistry(&game);
    }
    return *control;
  }
  // The shown scene leaves; the game control goes with what it runs.
  void ReleaseGameControl() {
    if (m_scene) {
      m_scene->Leave();
      control->GetSceneControl()->SetCurrentScene(nullptr);
      m_scene.reset();
    }
    control.reset();
    ClearRunningAnimations();
  }
  // The scene row becomes the game control's current scene, entered (its
  // objects get their entities).
  TGScene& ShowScene(const TCorObjRef& row) {
    TRunningGame& shown = UseGameControl();
    m_scene = std::make_unique<TGScene>();
    m_scene->SetDataObject(row);
    game.GetGameObjectRef().SetLink(F::GameCurrentScene, row, false);
    shown.GetSceneControl()->SetCurrentScene(m_scene.get());
    m_scene->Enter();
    return *m_scene;
  }
  // A script shader compiled from GLSL on the device, appended; its number.
  int AddShader(const char* vertex, const char* fragment) {
    TShader* shader = gGraphicsSubSystem->CreateShader();
    EXPECT_TRUE(shader->CompileSource(fragment, vertex, nullptr, nullptr));
    g_userShaders.push_back(shader);
    return int(g_userShaders.size());
  }

  entity_test::TEntitySweep m_sweep;  // the entities of the characters and scenes
  std::unique_ptr<TRunningGame> control;

 private:
  std::unique_ptr<TGScene> m_scene;
};

}  // namespace graphics_test
