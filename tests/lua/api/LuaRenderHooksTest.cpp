// The shader hooks: the renderer hands a textured quad of a shader with a
// draw callback to the script (one table reused, the page size, the
// current draw texture for bindCurrentTexture), failures are logged and go
// no further; the object callback runs only for valid shaders with a name.
#include "GraphicsTestSupport.h"
#include "lua/api/LuaRenderHooks.h"
#include "scene/ShaderCallback.h"

using namespace graphics_test;

namespace {

// Runs the shader hooks end to end. A Lua function is defined by the test, its name is put on a
// shader, and a draw or a direct call makes the hook look it up. The fixture owns one small
// texture and borrows the newest user shader; the tests change that shader's callback names to
// switch hooks on and off. Results come back as Lua globals, as the recording device's draws and
// texture units, and as log text.
const char* const kVertex = R"(
attribute vec2 position;
attribute vec2 uv;
uniform mat4 mvp_mat;
void main() { gl_Position = mvp_mat * vec4(position + uv, 0.0, 1.0); }
)";
const char* const kFragment = "uniform vec4 color; void main() { gl_FragColor = color; }";

class LuaRenderHooksTest : public TGraphicsTest {
 protected:
  LuaRenderHooksTest() {
    UseRecordingRenderer();
    // The line after this takes the last entry of g_userShaders, so no other shader may be added
    // in between.
    AddShader(kVertex, kFragment);
    shader = g_userShaders.back();
    std::vector<uint8_t> pixels = SolidRgba(4, 2, 255, 0, 0, 255);
    // The row length of 16 is 4 pixels of 4 bytes each.
    EXPECT_TRUE((*recording)->CreateTextureFromPixels(texture, pixels.data(), 4, 2, 4, 16, false));
  }
  ~LuaRenderHooksTest() override {
    // EXPECT_TRUE in the constructor doesn't stop the test, so the texture can still be null here.
    if (texture != nullptr) (*recording)->DestroyTexture(texture);
  }
  void DrawWithShader() {
    (*recording)
        ->DrawTexture(texture, TMatrix3(), TRect(0, 0, 4, 2), TRectF(10, 20, 4, 2), 1.0f, nullptr, shader,
                      TDrawFlags::None);
  }

  TShader* shader = nullptr;
  TRenderTexture* texture = nullptr;
};

TEST_F(LuaRenderHooksTest, TheDrawCallbackGetsTheQuadThePageSizeAndTheTexture) {
  // The script reads m[1] before overwriting it with text. If the reused table were not filled
  // again, the second call would see "scribbled" instead of 10.
  Expect(R"(
    calls = {}
    function onDraw(m, w, h)
      local keys = 0
      for k, v in pairs(m) do keys = keys + 1 end
      calls[#calls + 1] = {table = m, keys = keys, w = w, h = h, x = m[1], y = m[2]}
      m[1] = "scribbled"
      graphics.bindCurrentTexture(5)
    end
  )");
  shader->m_drawCallback = "onDraw";
  const size_t draws = recording->Device().Draws().size();
  DrawWithShader();
  DrawWithShader();
  EXPECT_EQ(recording->Device().Draws().size(), draws) << "the script draws instead";
  // Width and height are compared with the page that holds the texture, not with the texture's own
  // 4 x 2.
  TTexture* page = (*recording)->GetPageTexture(texture);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(recording->Device().State().units[5], page) << "bound by bindCurrentTexture";
  Expect(R"(
    assert(#calls == 2)
    assert(calls[1].table == calls[2].table, "one table for every call")
    assert(calls[1].keys == 16 and calls[2].keys == 16)
    assert(calls[2].x == 10 and calls[2].y == 20, "written anew on each call")
  )");
  EXPECT_EQ(Number("calls[1].w"), double(page->m_width));
  EXPECT_EQ(Number("calls[1].h"), double(page->m_height));
  // Outside a draw callback there is no texture to bind.
  EXPECT_EQ(GetCurrentDrawTexture(), nullptr);
  // Unit 6 is emptied first, so a null afterwards can only mean that the call outside a callback
  // bound nothing.
  recording->Device().MutableState().units[6] = nullptr;
  Expect("graphics.bindCurrentTexture(6)");
  EXPECT_EQ(recording->Device().State().units[6], nullptr);
}

TEST_F(LuaRenderHooksTest, WithoutATextureTheCallbackGetsOneByOne) {
  Expect(R"(
    function onDraw(m, w, h) size = w .. "x" .. h; graphics.bindCurrentTexture(3) end
  )");
  const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // The hook is called directly, without the renderer, because a draw always brings a texture
  // here. The script must then see "1x1", and the Lua stack must end empty.
  ShaderDrawCallback("onDraw", values, 1, 1, nullptr);
  EXPECT_EQ(Text("size"), "1x1");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaRenderHooksTest, AFailingDrawCallbackIsLoggedAndTheFrameGoesOn) {
  TLogCapture log;
  Expect("function onDraw() error('no drawing today') end");
  shader->m_drawCallback = "onDraw";
  DrawWithShader();
  EXPECT_NE(log.Text().find("Failed to execute hook function 'onDraw': "), std::string::npos) << log.Text();
  // A name without a Lua function behind it fails like a raised error. The log keeps the earlier
  // message, so the search is for the new name.
  shader->m_drawCallback = "notAFunction";
  DrawWithShader();
  EXPECT_NE(log.Text().find("Failed to execute hook function 'notAFunction': "), std::string::npos);
  EXPECT_EQ(lua_gettop(L), 0);
  // The current texture must be gone after a failure too, not just after a callback that returns
  // normally.
  EXPECT_EQ(GetCurrentDrawTexture(), nullptr);
  // The renderer still draws with other shaders.
  shader->m_drawCallback.clear();
  // Counted only now, after the callback name is cleared, so the one extra draw is the renderer's
  // own.
  const size_t draws = recording->Device().Draws().size();
  DrawWithShader();
  EXPECT_EQ(recording->Device().Draws().size(), draws + 1);
}

TEST_F(LuaRenderHooksTest, TheObjectCallbackNeedsAValidShaderAndAName) {
  Expect("seen = 0 function onObject(o) seen = seen + 1 seenName = o:getName() end");
  TCorObjRef scene = Scene("Hall");
  ShaderCallback(shader, scene);  // no name yet
  EXPECT_EQ(Number("seen"), 0);
  // This shader gets a callback name but no sources, so validity is the only condition it lacks.
  TShader* invalid = gGraphicsSubSystem->CreateShader();
  invalid->m_useCallback = "onObject";
  ShaderCallback(invalid, scene);
  ShaderCallback(nullptr, scene);
  EXPECT_EQ(Number("seen"), 0);
  delete invalid;
  shader->m_useCallback = "onObject";
  // The same call as the first one, now with a name: seen goes from 0 to 1.
  ShaderCallback(shader, scene);
  EXPECT_EQ(Number("seen"), 1);
  EXPECT_EQ(Text("seenName"), "Hall");
}

}  // namespace
