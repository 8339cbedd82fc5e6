// The Lua table text of a particle system runs as Lua and reads back to the
// system's values: counts, transfer mode, picture paths (with backslashes,
// quotation marks, control characters and UTF-8), the picture choice, the
// emitter's fields and every curve through its flat list form.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "render/ParticleEmitters.h"
#include "render/TParticles.h"

namespace {

// Writes one particle system as Lua table text, evaluates that text in Lua and compares what Lua
// sees with the values set in C++. The fixture owns a Lua state with no standard libraries opened,
// so the text has to evaluate without them. Load leaves its result on top of the stack, and the
// field readers restore the stack height, so an absolute index taken after Load stays valid across
// them. Curves come back as flat lists and go through SetFromList again before they are compared.
class TParticleTextTest : public ::testing::Test {
 protected:
  TParticleTextTest() : L(luaL_newstate()) {}
  ~TParticleTextTest() override { lua_close(L); }

  // Runs "return <text>" and leaves the table on the stack.
  bool Load(const std::string& text) {
    const std::string chunk = "return " + text;
    // The call runs only if compiling succeeded; after either failure the error message is on top
    // of the stack, which is what lua_tostring prints. ADD_FAILURE does not stop the test, so
    // callers wrap Load in ASSERT_TRUE.
    if (luaL_loadstring(L, chunk.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
      ADD_FAILURE() << lua_tostring(L, -1) << "\n" << text;
      return false;
    }
    return lua_istable(L, -1);
  }
  // Field of the table at index.
  double Number(int index, const char* name) {
    lua_getfield(L, index, name);
    // A missing or non-numeric field reads as 0, a value no caller expects.
    const double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
  }
  std::string String(int index, const char* name) {
    lua_getfield(L, index, name);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    // Copied before the pop, because Lua may free the string once it is off the stack. The
    // explicit length keeps embedded zero bytes.
    std::string v = s != nullptr ? std::string(s, n) : std::string("(not a string)");
    lua_pop(L, 1);
    return v;
  }
  std::vector<float> List(int index, const char* name) {
    std::vector<float> list;
    lua_getfield(L, index, name);
    // luaL_len raises a Lua error on nil, so the named field must exist, even for an empty curve.
    const lua_Integer n = luaL_len(L, -1);
    for (lua_Integer i = 1; i <= n; ++i) {
      lua_geti(L, -1, i);
      list.push_back(float(lua_tonumber(L, -1)));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return list;
  }

  lua_State* L;
};

void ExpectSameCurve(const TParticleCurve& a, const TParticleCurve& b, const char* what) {
  // Compared without tolerance: the text must carry each number exactly.
  EXPECT_EQ(a.keys, b.keys) << what;
  EXPECT_EQ(a.values, b.values) << what;
}

}  // namespace

TEST_F(TParticleTextTest, TheTextReadsBackToTheSameSystem) {
  TParticles system;
  system.m_warmup = 2;
  system.m_creationRate = 15;
  system.m_maximum = 300;
  system.m_additive = false;
  system.m_randomPicture = true;
  system.m_picturePaths = {"particles\\fire.png", "a \"quoted\"\\\tname\n.png", "b\xC3\xA4r.png"};
  // The test keeps reading through this pointer after SetEmitter and never deletes it, so the
  // system must hold this very object.
  auto* emitter = new CircleEmitter();
  emitter->m_centerX = -12.5f;
  emitter->m_centerY = 40.25f;
  emitter->m_radius = 30;
  emitter->m_innerRadius = 7.5f;
  emitter->m_duration = 2.5f;
  emitter->m_loops = 4;
  emitter->m_directionToRotation = true;
  emitter->m_directionToRotationOffset = -1.5f;
  // Keys and values alternate, and -10000 divides the minimum curve from the maximum: here the
  // minimum has keys 0 and 1 with values 1 and 2, the maximum has key 0 with value 3.
  emitter->m_life.SetFromList({0, 1, 1, 2, -10000, 0, 3});
  emitter->m_velocity.SetFromList({0, 0.5f, -10000});
  emitter->m_size.SetFromList({-10000, 0, 8, 0.75f, 16});
  emitter->m_sizeOverLife.SetFromList({0, 0.25f, 0.5f, 1, 1, 0});
  emitter->m_numberOfEmitted.SetFromList({0, 3});
  // Colours travel as floats; a 24-bit integer such as 0xFF0000 fits a float exactly.
  emitter->m_colorOverLife.SetFromList({0, float(0xFF0000), 1, float(0x00FFFF)});
  system.SetEmitter(emitter);

  std::string text;
  system.ToLuaText(text);
  ASSERT_TRUE(Load(text));
  const int t = lua_gettop(L);
  EXPECT_EQ(Number(t, "warmup"), 2);
  EXPECT_EQ(Number(t, "creationRate"), 15);
  EXPECT_EQ(Number(t, "maximum"), 300);
  EXPECT_EQ(String(t, "transferMode"), "blend");
  EXPECT_EQ(String(t, "imageChoice"), "rnd");
  lua_getfield(L, t, "images");
  const int images = lua_gettop(L);
  // Fatal on mismatch, since a shorter list would hand a null pointer to std::string below.
  ASSERT_EQ(luaL_len(L, images), 3);
  for (lua_Integer i = 1; i <= 3; ++i) {
    lua_geti(L, images, i);
    EXPECT_EQ(std::string(lua_tostring(L, -1)), "corpath:" + system.m_picturePaths[size_t(i - 1)]);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);

  lua_getfield(L, t, "emitter");
  const int e = lua_gettop(L);
  EXPECT_EQ(String(e, "emitterType"), "circle");
  EXPECT_EQ(List(e, "center"), (std::vector<float>{-12.5f, 40.25f}));
  EXPECT_EQ(Number(e, "radius"), 30);
  EXPECT_EQ(Number(e, "innerRadius"), 7.5);
  EXPECT_EQ(Number(e, "duration"), 2.5);
  EXPECT_EQ(Number(e, "loops"), 4);
  EXPECT_EQ(Number(e, "directionToRotationOffset"), -1.5);
  lua_getfield(L, e, "directionToRotation");
  // The type is checked too, because lua_toboolean also accepts numbers and strings as true.
  EXPECT_TRUE(lua_isboolean(L, -1) && lua_toboolean(L, -1));
  lua_pop(L, 1);

  // Every curve through the lists the script side reads.
  TParticleRangeCurve range;
  range.SetFromList(List(e, "life"));
  ExpectSameCurve(range.minimum, emitter->m_life.minimum, "life minimum");
  ExpectSameCurve(range.maximum, emitter->m_life.maximum, "life maximum");
  // The curve still holds the life lists, so the empty maximum below also shows that SetFromList
  // replaces old content.
  range.SetFromList(List(e, "velocity"));
  ExpectSameCurve(range.minimum, emitter->m_velocity.minimum, "velocity minimum");
  EXPECT_TRUE(range.maximum.keys.empty());
  range.SetFromList(List(e, "size"));
  ExpectSameCurve(range.maximum, emitter->m_size.maximum, "size maximum");
  range.SetFromList(List(e, "spin"));
  EXPECT_TRUE(range.minimum.keys.empty() && range.maximum.keys.empty()) << "{-10000,}: two empty curves";
  TParticleCurve curve;
  curve.SetFromList(List(e, "sizeOverLife"));
  ExpectSameCurve(curve, emitter->m_sizeOverLife, "sizeOverLife");
  curve.SetFromList(List(e, "numberOfEmitted"));
  ExpectSameCurve(curve, emitter->m_numberOfEmitted, "numberOfEmitted");
  TParticleColorCurve colours;
  colours.SetFromList(List(e, "colorOverLife"));
  EXPECT_EQ(colours.keys, emitter->m_colorOverLife.keys);
  EXPECT_EQ(colours.colours, emitter->m_colorOverLife.colours);
  lua_settop(L, 0);

  // The stepped picture choice is a number.
  system.m_randomPicture = false;
  // A power of two, so neither the text nor the comparison brings in rounding.
  system.m_pictureStepTime = 0.125;
  text.clear();
  system.ToLuaText(text);
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(Number(-1, "imageChoice"), 0.125);
}
