// The graphics table's shader entries on the recording device (uniform
// kinds by value and prefix, textures from paths and framebuffers, texture
// addressing, callbacks, attribute locations, binding), the blend function,
// projections, the scene matrix, the state fields and registerRenderHook.
#include "GraphicsTestSupport.h"
#include "media/fonts/TFontManager.h"
#include "scene/LightmapCallback.h"
#include "scene/SceneMatrix.h"

using namespace graphics_test;

namespace {

// Scripts run against a recording device, and the tests then read what reached it: the shader's
// uniforms, the device's call log, its current state or the globals that the graphics fields
// write. The constructor adds one shader, which the scripts address as number 1, so other numbers
// stand for shaders that do not exist. Most checks follow one path: a Lua snippet goes through
// Expect or ExpectError, and the C++ side compares the result. Where a call must have no effect,
// the test takes a call count first and compares it afterwards.
class LuaGraphicsShadersTest : public TGraphicsTest {
 protected:
  // The renderer has to be switched before the shader is added, because Shader() casts the stored
  // shader to TRecordingShader without a check.
  LuaGraphicsShadersTest() {
    UseRecordingRenderer();
    number = AddShader(kUniformsVertex, kUniformsFragment);
  }
  // Both globals outlive the fixture and are written by scripts here, so they are emptied to keep
  // a matrix or callback name out of the next test.
  ~LuaGraphicsShadersTest() override {
    g_sceneMatrix1.clear();
    g_luaLightmapCallbackName.clear();
  }
  // Shader numbers start at 1 and the vector at 0, so number 1 reads element 0. A number of 0
  // would wrap to a huge index, and at() would throw.
  TRecordingShader& Shader() { return *static_cast<TRecordingShader*>(g_userShaders.at(size_t(number) - 1)); }
  // An unset uniform and a uniform set with no values both come back as an empty vector; a test
  // that must tell them apart has to ask Uniform() itself.
  std::vector<float> Values(const char* name) {
    const TRecordedUniform* uniform = Shader().Uniform(name);
    return uniform != nullptr ? uniform->values : std::vector<float>{};
  }
  size_t UniformSets() const { return recording->Device().CountCalls(TGraphicsCall::ShaderSetUniform); }

  int number = 0;
};

TEST_F(LuaGraphicsShadersTest, UniformsTakeTheirKindFromTheValueAndThePrefix) {
  // The uniform column holds the name after prefix handling. '_i_x' sets the integer x and cuts
  // towards zero, so 2.9 gives 2 and -2.9 gives -2. A bare '_i_' has no name behind it and stays
  // an ordinary float uniform. The list {3, 4, 'x', 6} is read up to the string, which leaves two
  // values and therefore a two-component uniform.
  struct TCase {
    const char* call;
    const char* uniform;
    std::vector<float> values;
    bool isInt;
  } cases[] = {
      {"graphics.shaderUniform(1, '_i_x', 2.9)", "x", {2}, true},
      {"graphics.shaderUniform(1, '_i_x', -2.9)", "x", {-2}, true},
      {"graphics.shaderUniform(1, '_i_', 1.5)", "_i_", {1.5f}, false},
      {"graphics.shaderUniform(1, 'f', 0.25)", "f", {0.25f}, false},
      {"graphics.shaderUniform(1, 'v2', {1, 2})", "v2", {1, 2}, false},
      {"graphics.shaderUniform(1, 'v2', {3, 4, 'x', 6})", "v2", {3, 4}, false},
      {"graphics.shaderUniform(1, 'v3', {1, 2, 3})", "v3", {1, 2, 3}, false},
      {"graphics.shaderUniform(1, 'v4', {1, 2, 3, 4})", "v4", {1, 2, 3, 4}, false},
      {"graphics.shaderUniform(1, 'm3', {1, 2, 3, 4, 5, 6, 7, 8, 9})", "m3", {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
      {"graphics.shaderUniform(1, 'm4', {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1})",
       "m4",
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1},
       false},
  };
  for (const TCase& c : cases) {
    Expect(c.call);
    const TRecordedUniform* uniform = Shader().Uniform(c.uniform);
    // This has to be an ASSERT, since the next checks dereference the pointer.
    ASSERT_NE(uniform, nullptr) << c.call;
    EXPECT_EQ(uniform->values, c.values) << c.call;
    EXPECT_EQ(uniform->isInt, c.isInt) << c.call;
  }
}

TEST_F(LuaGraphicsShadersTest, ListsOfOtherLengthsAndInvalidShadersSetNothing) {
  // The scripts below must leave this count unchanged. Lists of five or no numbers fit no uniform
  // size, and {'a', 2} ends before its first number. Shader numbers 2 and -1 come with true and
  // nil, which raise for a valid shader, so the silence shows that the number is checked before
  // the value.
  const size_t before = UniformSets();
  Expect(R"(
    graphics.shaderUniform(1, 'v4', {1, 2, 3, 4, 5})
    graphics.shaderUniform(1, 'v4', {})
    graphics.shaderUniform(1, 'v4', {'a', 2})
    graphics.shaderUniform(0, 'f', 1)
    graphics.shaderUniform(2, 'f', true)        -- no such shader: silent
    graphics.shaderUniform(-1, 'f', nil)
    graphics.shaderUniform(1, 'f', 'a string')  -- not a texture name
    graphics.shaderUniform(1, 'v2', graphics.createBuffer(false, 4))  -- userdata without "_t_"
  )");
  EXPECT_EQ(UniformSets(), before);
  EXPECT_TRUE(Values("v4").empty());
}

TEST_F(LuaGraphicsShadersTest, ValuesOfOtherTypesRaise) {
  for (const char* value : {"true", "nil", "print"}) {
    // The stack is emptied on each round so that pcall's two results sit at indexes 1 and 2.
    lua_settop(L, 0);
    // With pcall as the direct caller, luaL_error finds no script line to put in front of its
    // message, so the text can be compared as a whole.
    const std::string code = std::string("return pcall(graphics.shaderUniform, 1, 'f', ") + value + ")";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK);
    EXPECT_FALSE(lua_toboolean(L, 1)) << value;
    EXPECT_STREQ(lua_tostring(L, 2), "invalid argument to fastShaderUniform") << value;
  }
  lua_settop(L, 0);
  ExpectError("graphics.shaderUniform(1, {})", "bad argument #2");
  ExpectError("graphics.shaderUniform('one', 'f', 1)", "bad argument #1");
}

TEST_F(LuaGraphicsShadersTest, TexturesComeFromPathsAndFramebuffers) {
  Expect("graphics.shaderUniform(1, '_t_tex', 'corpath:pictures/wall.png')");
  // Searches the log from the newest call backwards, because a script may cause further device
  // calls after the one of interest. The text "(none)" makes a missing call show up as a plain
  // mismatch.
  auto last = [&](TGraphicsCall call) {
    const std::vector<TRecordedCall>& all = recording->Device().Calls();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->call == call) return it->text;
    }
    return std::string("(none)");
  };
  // The "corpath:" prefix is gone by the time the path reaches the device.
  EXPECT_EQ(last(TGraphicsCall::ShaderSetTexture), "pictures/wall.png");
  Expect("fb = graphics.createFramebuffer(8, 8) graphics.shaderUniform(1, '_t_tex', fb)");
  EXPECT_EQ(last(TGraphicsCall::ShaderSetTexture), "tex");
  // The path and the framebuffer were set under the same name, so the second replaced the first
  // instead of adding another texture uniform.
  ASSERT_EQ(Shader().TextureUniformCount(), 1);
  // Only a framebuffer is a texture value.
  ExpectError("graphics.shaderUniform(1, '_t_tex', graphics.createBuffer(false, 4))", "Corvantine.TFramebuffer");
}

TEST_F(LuaGraphicsShadersTest, TextureAddressingNeedsTheTexturePrefix) {
  // Three calls must not get through: a bare prefix without a name, a name without the prefix, and
  // a shader number that does not exist.
  const size_t before = recording->Device().CountCalls(TGraphicsCall::ShaderSetTextureAddressing);
  Expect(R"(
    graphics.shaderAddressHandling(1, '_t_', 2)
    graphics.shaderAddressHandling(1, 'tex', 2)
    graphics.shaderAddressHandling(3, '_t_tex', 2)
  )");
  EXPECT_EQ(recording->Device().CountCalls(TGraphicsCall::ShaderSetTextureAddressing), before);
  Expect("graphics.shaderAddressHandling(1, '_t_tex', 2, 0.25, 0.5, 0.75, 1)");
  // The addressing call must be the last thing recorded, so nothing may run between the script and
  // this line.
  const TRecordedCall& call = recording->Device().Calls().back();
  EXPECT_EQ(call.call, TGraphicsCall::ShaderSetTextureAddressing);
  EXPECT_EQ(call.text, "tex");
  // The mode 2 arrives unchanged, followed by the four floats in script order; the name has lost
  // its "_t_" prefix.
  EXPECT_EQ(call.ints[0], 2);
  EXPECT_EQ((std::vector<float>{call.floats[0], call.floats[1], call.floats[2], call.floats[3]}),
            (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
  ExpectError("graphics.shaderAddressHandling(1, '_t_tex')", "bad argument #3");
}

TEST_F(LuaGraphicsShadersTest, CallbacksAttributesAndBinding) {
  Expect("graphics.shaderCallback(1, 'onObject') graphics.shaderDrawCallback(1, 'onDraw')");
  EXPECT_EQ(Shader().m_useCallback, "onObject");
  EXPECT_EQ(Shader().m_drawCallback, "onDraw");
  Expect("graphics.shaderDrawCallback(1, '')");
  EXPECT_TRUE(Shader().m_drawCallback.empty());
  // An invalid number reads nothing further.
  Expect("graphics.shaderCallback(4) graphics.shaderDrawCallback(0) graphics.shaderUse(9)");
  // An unknown attribute answers -1, while an unknown shader returns no value at all, which
  // select('#') tells apart from nil.
  Expect(R"(
    assert(graphics.shaderAttrib(1, 'uv') == 1)
    assert(graphics.shaderAttrib(1, 'position') == 0)
    assert(graphics.shaderAttrib(1, 'normal') == -1)
    assert(select('#', graphics.shaderAttrib(2, 'uv')) == 0)
  )");
  // Using a shader must also bind its textures, so one more bind call is expected along with the
  // shader becoming the device's current one.
  const size_t binds = recording->Device().CountCalls(TGraphicsCall::ShaderBindTextures);
  Expect("graphics.shaderUse(1)");
  EXPECT_EQ(recording->Device().CountCalls(TGraphicsCall::ShaderBindTextures), binds + 1);
  EXPECT_EQ(recording->Device().State().shader, &Shader());
}

TEST_F(LuaGraphicsShadersTest, TheBlendFunctionIsTheDevices) {
  Expect("graphics.transferMode(5, 6, 2, 6)");
  // The script's order is source, destination, source alpha, destination alpha. The value 6
  // appears twice and must give the same factor in both places.
  const TRecordedBlend& blend = recording->Device().State().blend;
  EXPECT_EQ((std::vector<int>{blend.src, blend.dst, blend.srcAlpha, blend.dstAlpha}),
            (std::vector<int>{kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOne, kBlendInvSrcAlpha}));
  ExpectError("graphics.transferMode(5, 6, 2)", "bad argument #4");
}

// Without arguments the function returns the device's projection; with a rectangle it builds a
// matrix taking its corners to -1 and 1. For 0 to 800 the x scale is 2 / 800 = 0.0025 and the
// offset -1, so 800 maps to 800 * 0.0025 - 1 = 1.
TEST_F(LuaGraphicsShadersTest, OrthogonalGivesTheProjectionOrAnOrthographicMatrix) {
  lua_settop(L, 0);
  ASSERT_EQ(luaL_dostring(L, "return graphics.orthogonal()"), LUA_OK);
  const TMatrix4& projection = (*recording)->GetProjection();
  for (int i = 0; i < 16; ++i) {
    lua_rawgeti(L, 1, i + 1);
    // Lua entry i + 1 holds m[i]. Widening a float to double is exact, so no tolerance is needed.
    EXPECT_EQ(lua_tonumber(L, -1), double(projection.m[i])) << i;
    lua_pop(L, 1);
  }
  lua_settop(L, 0);
  // Row vectors: x' = x m1 + y m5 + m13, y' = x m2 + y m6 + m14.
  Expect(R"(
    local m = graphics.orthogonal(0, 0, 800, 600)
    assert(#m == 16)
    local function map(x, y) return x * m[1] + y * m[5] + m[13], x * m[2] + y * m[6] + m[14] end
    local ax, ay = map(0, 0)
    local bx, by = map(800, 600)
    local function near(a, b) return math.abs(a - b) < 1e-6 end
    assert(near(ax, -1) and near(ay, -1), ax .. " " .. ay)
    assert(near(bx, 1) and near(by, 1), bx .. " " .. by)
  )");
}

TEST_F(LuaGraphicsShadersTest, TheSceneMatrixHoldsOnlyNineNumbers) {
  Expect("local a, b, c, d = graphics.getMatrix1Properties() assert(a == 1 and b == 1 and c == 0 and d == 0)");
  // The four properties come from entries 1, 5, 7 and 8 of the nine, here 2, 3, 5 and 6.
  Expect("graphics.matrix1 = {2, 0, 0, 0, 3, 0, 5, 6, 1}");
  EXPECT_EQ(g_sceneMatrix1.size(), 9u);
  Expect("local a, b, c, d = graphics.getMatrix1Properties() assert(a == 2 and b == 3 and c == 5 and d == 6)");
  Expect("graphics.matrix1 = 5");  // a number: ignored
  EXPECT_EQ(g_sceneMatrix1.size(), 9u);
  // Eight numbers are one short of a matrix, so the properties fall back to 1, 1, 0, 0 although a
  // full matrix was set before.
  Expect("graphics.matrix1 = {2, 0, 0, 0, 3, 0, 5, 6}");
  Expect("local a, b, c, d = graphics.getMatrix1Properties() assert(a == 1 and b == 1 and c == 0 and d == 0)");
  Expect("graphics.matrix1 = {1, 2, 'x', 4}");  // reading stops at the string
  EXPECT_EQ(g_sceneMatrix1, (std::vector<float>{1, 2}));
  Expect("graphics.matrix2 = {1} graphics.invMatrix1 = {1}");
}

TEST_F(LuaGraphicsShadersTest, StateFieldsTakeTheirOwnKindsOnly) {
  // A fractional number is cut to 3, and the string assigned next leaves that value alone.
  Expect("graphics.fontShader = 3.7");
  EXPECT_EQ(g_fontShader, 3);
  Expect("graphics.fontShader = 'one'");
  EXPECT_EQ(g_fontShader, 3);
  // 2.7 becomes 2, and reading ends at the string, so the 4 behind it is not taken.
  Expect("graphics.fontShaderIndizes = {1, 2.7, 'x', 4}");
  EXPECT_EQ(g_fontShaderIndizes, (std::vector<int32_t>{1, 2}));
  // The table itself is empty; its values 10, 20 and 30 come from __index, and the nil at index 4
  // ends the list. A raw read would find nothing.
  Expect("graphics.fontShaderIndizes = setmetatable({}, {__index = function(t, i) if i < 4 then return i * 10 end end})");
  EXPECT_EQ(g_fontShaderIndizes, (std::vector<int32_t>{10, 20, 30})) << "read with ordinary indexing";
  Expect("graphics.textMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1}");
  EXPECT_EQ(g_textMatrix.size(), 9u);
  Expect("graphics.lightmapCallback('tint')");
  EXPECT_EQ(g_luaLightmapCallbackName, "tint");
  ExpectError("graphics.font = graphics.createBuffer(false, 1)", "Corvantine.TCorvantineObject");
}

// A list whose metamethod raises hands its error to the script and leaves
// the list the field held.
TEST_F(LuaGraphicsShadersTest, AListWhoseMetamethodRaisesChangesNoField) {
  // The three fields first get known lists, so that a partial or emptied result after the errors
  // would be noticed.
  Expect("graphics.matrix1 = {2, 0, 0, 0, 3, 0, 5, 6, 1}");
  Expect("graphics.textMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1}");
  Expect("graphics.fontShaderIndizes = {7, 8}");
  ExpectError("graphics.matrix1 = setmetatable({}, {__len = function() error('no length') end})", "no length");
  ExpectError("graphics.textMatrix = setmetatable({}, {__len = function() error('no length') end})", "no length");
  // Indexes 1 and 2 are delivered before 3 raises. Those two values must not reach the field, so
  // the list has to be read completely before it replaces the old one.
  ExpectError("graphics.fontShaderIndizes = setmetatable({}, {__index = function(t, i) if i < 3 then return i end "
              "error('no ' .. i) end})",
              "no 3");
  EXPECT_EQ(g_sceneMatrix1, (std::vector<float>{2, 0, 0, 0, 3, 0, 5, 6, 1}));
  EXPECT_EQ(g_textMatrix, (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(g_fontShaderIndizes, (std::vector<int32_t>{7, 8}));
}

TEST_F(LuaGraphicsShadersTest, TheFontFieldSelectsAHeldFontOnly) {
  TFontManager& manager = *UseGameControl().GetFontManager();
  TCorObjRef first = game.CreateObject(T::Fonts, game.GetGameObjectRef(), F::GameFontLinks, false);
  TCorObjRef second = game.CreateObject(T::Fonts, game.GetGameObjectRef(), F::GameFontLinks, false);
  TCorObjRef absent = game.CreateObject(T::Fonts, game.GetGameObjectRef(), F::GameFontLinks, false);
  // Two of the three font objects are handed to the manager; the third is a valid object that it
  // does not hold.
  manager.AddFonts({first, second});
  SetGlobal("second", second);
  SetGlobal("absent", absent);
  Expect("graphics.font = second");
  ASSERT_NE(manager.GetCurrentFont(), nullptr);
  EXPECT_TRUE(manager.GetCurrentFont()->Equals(second));
  Expect("graphics.font = absent");
  // An unheld font clears the selection rather than leaving the second font current.
  EXPECT_EQ(manager.GetCurrentFont(), nullptr);
  EXPECT_EQ(manager.GetFontCount(), 2) << "no font is made for it";
}

TEST_F(LuaGraphicsShadersTest, RegisterRenderHookAlwaysRaises) {
  SetGlobal("scene", Scene("Hall"));
  lua_settop(L, 0);
  // The scene is a valid object argument, so the call gets past the argument checks and fails on
  // the object's type. The wrong arguments below fail earlier, with their own messages.
  ASSERT_EQ(luaL_dostring(L, "return pcall(graphics.registerRenderHook, scene, 'draw')"), LUA_OK);
  EXPECT_FALSE(lua_toboolean(L, 1));
  EXPECT_STREQ(lua_tostring(L, 2), "registerRenderHook: object type not supported, supports button, object");
  lua_settop(L, 0);
  ExpectError("graphics.registerRenderHook(5, 'draw')", "bad argument #1");
  ExpectError("graphics.registerRenderHook(scene)", "bad argument #2");
}

}  // namespace
