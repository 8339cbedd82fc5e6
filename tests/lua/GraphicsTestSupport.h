// Helpers of the graphics table tests: the Lua state with the graphics
// types registered (as the script-command start-up does), a graphics
// runtime whose font manager, scroll position, animations, characters and
// particle components a test sets, pictures written by the project's PNG
// writer, and script shaders on the recording device.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "animation/BonesSystem.h"
#include "graphicslib/Shader.h"
#include "lua/api/GraphicsRuntimeHooks.h"
#include "lua/api/LuaGraphics.h"
#include "media/fonts/TextSettings.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

namespace graphics_test {

using lua_test::TLuaTest;
namespace F = SchemaId;
namespace T = SchemaTable;

// A picture of w x h written as PNG, each pixel from rgba(x, y) as
// 0xAABBGGRR.
inline bool WritePng(const WString& path, int w, int h, const std::function<uint32_t(int, int)>& rgba) {
  TPictureIO picture;
  picture.SetSize(w, h);
  if (!picture.AllocatePixels(true)) return false;
  picture.SetFlags(picture.GetFlags() | TPictureMEM::kHasAlpha);
  for (int y = 0; y < h; ++y) {
    uint8_t* at = picture.GetRow(y);
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rgba(x, y);
      at = picture.WritePixel(at, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24));
    }
  }
  return picture.SaveToFile(path, false);
}

// A running animation a test sets up: its frame picture, skeleton and what
// the scripts asked of it.
class TFakeAnimation : public TScriptAnimation {
 public:
  TPictureIO* GetFramePicture() override { return picture; }
  bool HasModel() override { return model; }
  void EnsureFramePicture() override {
    ++ensured;
    if (picture != nullptr) picture->EnsureTexture(TPictureLoadMode::kCachedTexture);
  }
  BonesSystem* GetBones() override { return bones; }
  void Draw(float alpha, uint32_t colour) override { draws.push_back({alpha, float(colour)}); }
  void SetSkeletonTime(float seconds) override { skeletonMs = int(seconds * 1000.0f); }

  TPictureIO* picture = nullptr;
  bool model = false;
  BonesSystem* bones = nullptr;
  int ensured = 0;
  std::vector<std::pair<float, float>> draws;
  int skeletonMs = -1;
};

// A skeleton that records its attachments.
class TFakeBones : public BonesSystem {
 public:
  float GetTrackEnd(int) override { return 0.001f; }
  int SetAnimation(const char*, bool) override { return -1; }
  int SetAnimationFromFile(const char*, const char*, bool) override { return -1; }
  float GetAnimationDuration(int) override { return 0; }
  void ReleaseHandle(int) override {}
  void SetAttachment(const char* slot, const char* attachment) override {
    attachments.push_back(std::string(slot) + "=" + attachment);
  }
  std::vector<std::string> attachments;
};

// The game side as a test arranges it. Objects are matched by their key.
class TTestGraphicsRuntime : public TGraphicsRuntimeHooks {
 public:
  TFontManager* GetFontManager() override { return fontManager; }
  bool GetScrollPosition(float& x, float& y) override {
    if (!hasScene) return false;
    x = scrollX;
    y = scrollY;
    return true;
  }
  void SetScrollPosition(float x, float y) override {
    scrollX = x;
    scrollY = y;
  }
  TCorObjRef GetCharacterAnimationObject(const TCorObjRef& character) override {
    auto found = characterAnimations.find(Key(character));
    return found != characterAnimations.end() ? found->second : TCorObjRef();
  }
  bool GetCharacterAnimationRect(const TCorObjRef& character, TRect& rect) override {
    auto found = characterRects.find(Key(character));
    if (found == characterRects.end()) return false;
    rect = found->second;
    return true;
  }
  TScriptAnimation* FindRunningAnimation(const TCorObjRef& active) override { return Find(byActive, active); }
  TScriptAnimation* FindRunningAnimationByData(const TCorObjRef& data) override { return Find(byData, data); }
  TCorObjRef StartAnimationInstance(const TCorObjRef& animation, bool reverse, float size) override {
    starts.push_back({reverse, size});
    if (!startable) return TCorObjRef();
    (void)animation;
    return instance();
  }
  bool GetObjectParticles(const TCorObjRef& object, TObjectParticles& out) override {
    auto found = particles.find(Key(object));
    if (found == particles.end()) return false;
    out = found->second;
    return true;
  }
  void SetObjectParticlesLuaRef(const TCorObjRef& object, int luaRef) override {
    TObjectParticles& entry = particles[Key(object)];
    entry.hasLuaIndex = true;
    entry.luaRef = luaRef;
    ++luaIndexAdds;
  }

  static std::pair<int, int> Key(const TCorObjRef& object) {
    return object.IsEmpty() ? std::pair<int, int>(-1, -1)
                            : std::pair<int, int>(object.GetKey().tableIndex, object.GetKey().objectId);
  }

  TFontManager* fontManager = nullptr;
  bool hasScene = false;
  float scrollX = 0;
  float scrollY = 0;
  std::map<std::pair<int, int>, TCorObjRef> characterAnimations;
  std::map<std::pair<int, int>, TRect> characterRects;
  std::map<std::pair<int, int>, TFakeAnimation*> byActive;
  std::map<std::pair<int, int>, TFakeAnimation*> byData;
  bool startable = true;
  std::function<TCorObjRef()> instance;
  std::vector<std::pair<bool, float>> starts;
  std::map<std::pair<int, int>, TObjectParticles> particles;
  int luaIndexAdds = 0;

 private:
  TScriptAnimation* Find(std::map<std::pair<int, int>, TFakeAnimation*>& map, const TCorObjRef& object) {
    auto found = map.find(Key(object));
    return found != map.end() ? found->second : nullptr;
  }
};

// The state of TLuaTest with the graphics types registered and the test
// runtime installed; the graphics fields and script shaders are back at
// their start values afterwards.
class TGraphicsTest : public TLuaTest {
 protected:
  TGraphicsTest() {
    RegisterGraphicsLuaTypes(L);
    m_previousRuntime = InstallGraphicsRuntimeHooks(&runtime);
  }
  ~TGraphicsTest() override {
    // Lua's values (sprites hold textures, buffers and framebuffers are the
    // device's) go before the renderer and the device they use.
    CloseLuaState();
    InstallGraphicsRuntimeHooks(m_previousRuntime);
    recording.reset();
    for (TShader* shader : UserShaders) delete shader;
    UserShaders.clear();
    g_fontShader = 0;
    g_fontShaderIndizes.clear();
    g_textMatrix.clear();
    WidescreenMode = false;
  }

  // The value of a Lua expression.
  double Number(const std::string& expression) {
    lua_settop(L, 0);
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
    const double value = lua_tonumber(L, -1);
    lua_settop(L, 0);
    return value;
  }
  std::string Text(const std::string& expression) {
    lua_settop(L, 0);
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
    const char* text = lua_tostring(L, -1);
    const std::string value = text != nullptr ? text : "(not a string)";
    lua_settop(L, 0);
    return value;
  }
  // Sets the global to the object's value, or to a string.
  void SetGlobal(const char* name, const TCorObjRef& object) { SetLuaGlobalObject(name, object); }
  void SetGlobalString(const char* name, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
    lua_setglobal(L, name);
  }
  // A renderer on the recording device, installed as g_renderer.
  TRecordingRenderer& UseRecordingRenderer(const TRecordingOptions& options = TRecordingOptions()) {
    recording = std::make_unique<TRecordingRenderer>(options);
    EXPECT_TRUE(recording->Initialised());
    return *recording;
  }
  TGraphicsSubSystemRecording& Device() { return recording->Device(); }
  // A script shader compiled from GLSL on the device, appended; its number.
  int AddShader(const char* vertex, const char* fragment) {
    TShader* shader = gGraphicsSubSystem->CreateShader();
    EXPECT_TRUE(shader->CompileSource(fragment, vertex, nullptr, nullptr));
    UserShaders.push_back(shader);
    return int(UserShaders.size());
  }

  TTestGraphicsRuntime runtime;
  std::unique_ptr<TRecordingRenderer> recording;

 private:
  TGraphicsRuntimeHooks* m_previousRuntime = nullptr;
};

}  // namespace graphics_test
