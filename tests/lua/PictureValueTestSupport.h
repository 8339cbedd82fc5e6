// Helpers of the tests of the picture-holding Lua values (sprites and
// particle systems): the Lua state of TLuaTest, pictures written by the
// project's PNG writer, Lua expressions read back, and a renderer on the
// recording device.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>

#include "lua/LuaTestSupport.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

namespace value_test {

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

// The state of TLuaTest with a renderer on the recording device on demand.
class TPictureValueTest : public TLuaTest {
 protected:
  ~TPictureValueTest() override {
    // Lua's values (sprites hold textures, buffers and framebuffers are the
    // device's) go before the renderer and the device they use.
    CloseLuaState();
    recording.reset();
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

  std::unique_ptr<TRecordingRenderer> recording;
};

}  // namespace value_test
