// The graphics table's animation, character, Spine and particle entries over
// a test runtime: the lookups by table, the frame picture's path and sizes,
// instances, drawing, skeleton time and slots, and the one particle value
// per scene object.
#include "GraphicsTestSupport.h"
#include "lua/host/LuaReferences.h"
#include "lua/objects/LuaParticles.h"
#include "render/TParticles.h"

using namespace graphics_test;

namespace {

class LuaGraphicsAnimationsTest : public TGraphicsTest {
 protected:
  LuaGraphicsAnimationsTest() { UseRecordingRenderer(); }

  TCorObjRef Named(int table, const char* name) {
    TCorObjRef object = game.CreateObject(table, TCorObjRef(), -1, true);
    object.SetName(TUtf8Buffer(name));
    return object;
  }
  // An Animations row with an active copy that a running animation shows.
  TCorObjRef Running(const char* name, TFakeAnimation& animation, TCorObjRef* activeOut = nullptr) {
    TCorObjRef data = Named(T::Animations, name);
    TCorObjRef active = game.CreateActiveObject(T::ActiveAnimations, data);
    runtime.byActive[TTestGraphicsRuntime::Key(active)] = &animation;
    runtime.byData[TTestGraphicsRuntime::Key(data)] = &animation;
    if (activeOut != nullptr) *activeOut = active;
    return data;
  }

  TTempFolder folder;
};

TEST_F(LuaGraphicsAnimationsTest, CharactersStandForTheirCurrentAnimation) {
  TCorObjRef hero = Named(T::Characters, "Hero");
  TCorObjRef idle = Named(T::Characters, "Idle");
  TCorObjRef lamp = Named(T::Objects, "Lamp");
  TFakeAnimation walk;
  TCorObjRef active;
  Running("Walk", walk, &active);
  runtime.characterAnimations[TTestGraphicsRuntime::Key(hero)] = active;
  runtime.characterRects[TTestGraphicsRuntime::Key(hero)] = TRect(10, 20, 7, 30);
  SetGlobal("hero", hero);
  SetGlobal("idle", idle);
  SetGlobal("lamp", lamp);
  SetGlobal("active", active);
  Expect(R"(
    assert(graphics.getCurrentAnimation(lamp) == lamp)
    assert(graphics.getCurrentAnimation(hero) == active)
    assert(graphics.getCurrentAnimation(idle) == emptyObject)
    local p = graphics.getCharacterTextPosition(hero)
    assert(p.x == 13 and p.y == 20)
    assert(select('#', graphics.getCharacterTextPosition(lamp)) == 0)
    assert(select('#', graphics.getCharacterTextPosition(idle)) == 0)
  )");
  ExpectError("graphics.getCurrentAnimation(5)", "bad argument #1");
}

TEST_F(LuaGraphicsAnimationsTest, FramePathsAndSizesComeFromTheCurrentFrame) {
  const WString path = folder.Path("frame.png");
  // 10 x 8 with a transparent margin: opaque from (3, 2) to (7, 6).
  ASSERT_TRUE(WritePng(path, 10, 8, [](int x, int y) { return x >= 3 && x < 7 && y >= 2 && y < 6 ? 0xFFFFFFFFu : 0u; }));
  TPictureIO frame;
  frame.SetPath(TUtf8Buffer(path));
  TFakeAnimation walk;
  walk.picture = &frame;
  TCorObjRef active;
  TCorObjRef data = Running("Walk", walk, &active);
  TCorObjRef hero = Named(T::Characters, "Hero");
  runtime.characterAnimations[TTestGraphicsRuntime::Key(hero)] = active;
  SetGlobal("hero", hero);
  SetGlobal("data", data);
  SetGlobal("active", active);
  SetGlobalString("path", WStringToUtf8(path));
  Expect(R"(
    assert(select('#', graphics.getAnimationInnerSize(active)) == 0, "not loaded by the question")
    assert(graphics.getCurrentSpritePath(hero) == path)
    assert(graphics.getCurrentSprite(data) == path)
    local size = graphics.getAnimationSize(active)
    assert(size.x == 10 and size.y == 8)
    local inner = graphics.getAnimationInnerSize(data)
    assert(inner.x == 3 and inner.y == 2 and inner.width == 4 and inner.height == 4)
  )");
  EXPECT_EQ(walk.ensured, 1);
  // A model animation is not made ready; one without a frame gives nothing.
  walk.model = true;
  Expect("graphics.getAnimationSize(active)");
  EXPECT_EQ(walk.ensured, 1);
  walk.picture = nullptr;
  Expect(R"(
    assert(select('#', graphics.getCurrentSpritePath(active)) == 0)
    assert(select('#', graphics.getAnimationSize(active)) == 0)
    assert(select('#', graphics.getAnimationInnerSize(active)) == 0)
    assert(select('#', graphics.getCurrentSprite(hero)) == 0)
  )");
}

TEST_F(LuaGraphicsAnimationsTest, InstancesStartFreshAndDraw) {
  TCorObjRef walk = Named(T::Animations, "Walk");
  std::vector<TCorObjRef> made;
  std::vector<std::unique_ptr<TFakeAnimation>> running;
  runtime.instance = [&]() {
    TCorObjRef active = game.CreateActiveObject(T::ActiveAnimations, walk);
    running.push_back(std::make_unique<TFakeAnimation>());
    runtime.byActive[TTestGraphicsRuntime::Key(active)] = running.back().get();
    made.push_back(active);
    return active;
  };
  SetGlobal("walk", walk);
  Expect(R"(
    a = graphics.instantiateAnimation(walk)
    b = graphics.instantiateAnimation(walk, 1, 50)
    c = graphics.instantiateAnimation(walk, 2)
    assert(a ~= b and b ~= c)
    graphics.drawAnimation(a)
    graphics.drawAnimation(b, 0.5, 0x00FF00)
  )");
  ASSERT_EQ(runtime.starts.size(), 3u);
  EXPECT_EQ(runtime.starts[0], std::make_pair(false, 100.0f));
  EXPECT_EQ(runtime.starts[1], std::make_pair(true, 50.0f));
  EXPECT_EQ(runtime.starts[2], std::make_pair(false, 100.0f)) << "only 1 means reverse";
  ASSERT_EQ(running[0]->draws.size(), 1u);
  EXPECT_EQ(running[0]->draws[0], std::make_pair(1.0f, float(0xFFFFFF)));
  ASSERT_EQ(running[1]->draws.size(), 1u);
  EXPECT_EQ(running[1]->draws[0], std::make_pair(0.5f, float(0x00FF00)));

  TLogCapture log;
  runtime.startable = false;
  Expect("assert(select('#', graphics.instantiateAnimation(walk)) == 0)");
  Expect("graphics.drawAnimation(walk)");  // a data row is no active object
  EXPECT_NE(log.Text().find("Can't start animation Walk"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("graphics_drawAnimation: Animation Walk not found"), std::string::npos) << log.Text();
}

TEST_F(LuaGraphicsAnimationsTest, SkeletonsTakeTimeAndSlots) {
  TFakeAnimation dance;
  TFakeBones bones;
  dance.bones = &bones;
  TCorObjRef active;
  TCorObjRef data = Running("Dance", dance, &active);
  SetGlobal("active", active);
  SetGlobal("data", data);
  Expect(R"(
    graphics.setSpineTime(active, 1.2345)
    graphics.setSpineSlot(active, "hand", "sword")
    graphics.setSpineSlot(data, "hand", "shield")   -- by data: not the running one
    graphics.setSpineTime(data, 5)
  )");
  EXPECT_EQ(dance.skeletonMs, 1234);
  EXPECT_EQ(bones.attachments, (std::vector<std::string>{"hand=sword"}));
  dance.bones = nullptr;
  Expect("graphics.setSpineSlot(active, 'hand', 'bow')");
  EXPECT_EQ(bones.attachments.size(), 1u);
  ExpectError("graphics.setSpineSlot(active, 'hand')", "bad argument #2");
  ExpectError("graphics.setSpineTime(active)", "bad argument #1");
}

TEST_F(LuaGraphicsAnimationsTest, AnObjectsParticlesAreOneBorrowedValue) {
  TCorObjRef fire = Named(T::Objects, "Fire");
  TCorObjRef plain = Named(T::Objects, "Plain");
  TCorObjRef nowhere = Named(T::Objects, "Nowhere");
  TCorObjRef hero = Named(T::Characters, "Hero");
  auto system = std::make_unique<TParticles>();
  runtime.particles[TTestGraphicsRuntime::Key(fire)] = TObjectParticles{false, -1, system.get()};
  runtime.particles[TTestGraphicsRuntime::Key(plain)] = TObjectParticles{};
  runtime.particles[TTestGraphicsRuntime::Key(hero)] = TObjectParticles{false, -1, system.get()};
  SetGlobal("fire", fire);
  SetGlobal("plain", plain);
  SetGlobal("nowhere", nowhere);
  SetGlobal("hero", hero);
  Expect(R"(
    assert(select('#', graphics.getParticles(plain)) == 0)
    assert(select('#', graphics.getParticles(nowhere)) == 0)
    assert(select('#', graphics.getParticles(hero)) == 0, "only scene objects")
    first = graphics.getParticles(fire)
    assert(first ~= nil)
    assert(graphics.getParticles(fire) == first)
  )");
  EXPECT_EQ(runtime.luaIndexAdds, 1) << "only the object with a system gets the index";
  const int ref = runtime.particles[TTestGraphicsRuntime::Key(fire)].luaRef;
  ASSERT_GT(ref, 0);
  // Collecting the script's copy leaves the system with its component.
  Expect("first = nil collectgarbage() collectgarbage()");
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  auto* value = static_cast<TLuaParticlesValue*>(luaL_testudata(L, -1, kParticlesTypeName));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->particles, system.get());
  EXPECT_EQ(TakeLuaParticleSystem(L, -1), nullptr) << "a borrowed system is never handed over";
  // The component's end clears the value, which scripts then see empty.
  lua_setglobal(L, "held");
  ReleaseParticlesLuaObject(ref);
  lua_getglobal(L, "held");
  EXPECT_EQ(static_cast<TLuaParticlesValue*>(lua_touserdata(L, -1))->particles, nullptr);
  lua_settop(L, 0);
  Expect("held:update() held:draw() held.maximum = 3");
}

}  // namespace
