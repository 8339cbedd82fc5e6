// The graphics table's animation, character, Spine and particle entries on
// a game control: the lookups by table, the frame picture's path and sizes,
// instances, drawing, skeleton time and slots, and the one particle value
// per scene object; without a game control they find nothing.
#include "GraphicsTestSupport.h"
#include "animation/TModel3D.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "lua/host/LuaReferences.h"
#include "lua/objects/LuaParticles.h"
#include "render/TParticles.h"
#include "runtime/AnimationLookups.h"
#include "runtime/TGAnimation.h"
#include "runtime/characters/TGCharacter.h"

using namespace graphics_test;

namespace {

// Builds animation rows, running animations and runtime characters in the test's registry, hands
// them to Lua as globals and calls the graphics table's entries on them. An animation can be
// passed as its data row or as the active copy of a running one, and the entries differ in which
// they accept, so the tests often try both. Skeletons and models are locals attached to running
// animations, and each must be detached before it goes out of scope. Several tests end by
// releasing the game control and asking again, when the lookups must come up empty.
class LuaGraphicsAnimationsTest : public TGraphicsTest {
 protected:
  LuaGraphicsAnimationsTest() {
    UseRecordingRenderer();
    UseGameControl();
  }

  // The object has no parent, so it belongs to no game, scene or outfit; tests use it for things a
  // lookup must not find.
  TCorObjRef Named(int table, const char* name) {
    TCorObjRef object = game.CreateObject(table, TCorObjRef(), -1, true);
    object.SetName(TUtf8Buffer(name));
    return object;
  }
  // An Animations row of one frame picture (the file at path; none for an
  // empty path) under the parent's list, or under none.
  TCorObjRef Animation(const char* name, const WString& path = WString(), const TCorObjRef& parent = TCorObjRef(),
                       int field = -1) {
    TCorObjRef data = game.CreateObject(T::Animations, parent, field, true);
    data.SetName(TUtf8Buffer(name));
    TSprite frame;
    // Without a path the frame is still added as an empty sprite. The row then has one frame and
    // can start, which a row with an empty list cannot.
    if (!path.empty()) frame.SetPath(TUtf8Buffer(path));
    data.SetSprites(F::AnimationSprites, {frame});
    return data;
  }
  // A running animation of such a row.
  TGAnimation* Running(const char* name, const WString& path = WString()) {
    // The animation stays in the list of running animations, which ReleaseGameControl clears; the
    // caller neither deletes it nor uses it after that.
    TGAnimation* running = AddRunningAnimation(Animation(name, path), kNoEntity, false, 100.0f, -1);
    EXPECT_NE(running, nullptr);
    return running;
  }
  // A runtime character of the game control on the game's current scene
  // (not the current character), standing in an outfit of one-frame
  // animations.
  TGCharacter& Character(const char* name, const WString& framePath = WString()) {
    TCorObjRef row = game.CreateObject(T::Characters, game.GetGameObjectRef(), F::GameCharacterLinks, true);
    row.SetName(TUtf8Buffer(name));
    row.SetFloat(F::CharacterSize, 100.0f);
    row.SetBool(F::CharacterActive, true);
    TCorObjRef outfit = game.CreateObject(T::Outfits, row, F::CharacterOutfits, false);
    // One standing animation for each of four directions, "stand0" to "stand270", so that the
    // character finds one for the direction 270 it is given below.
    for (int d : {0, 90, 180, 270}) {
      const std::string stand = "stand" + std::to_string(d);
      Animation(stand.c_str(), framePath, outfit, F::OutfitStandingAnimations).SetInt(F::AnimationDirection, d);
    }
    // The link and the outfit's animations have to be in place before ApplyOutfit, which works
    // from them.
    row.SetLink(F::CharacterCurrentOutfit, outfit, false);
    const TCorObjRef scene = Scene("Street");
    // The game's current scene is the row the character is placed on; this only sets the link, and
    // no scene is entered.
    game.GetGameObjectRef().SetLink(F::GameCurrentScene, scene, false);
    auto* character = new THCharacter(row, scene);
    // The game control takes the character over, so the returned reference is good only until
    // ReleaseGameControl.
    control->AddCharacter(character);
    character->ApplyOutfit();
    character->SetScenePosition(scene, TPoint(100, 300), 270);
    EXPECT_NE(character->GetCurrentAnimation(), nullptr);
    return *character;
  }

  TTempFolder folder;
};

TEST_F(LuaGraphicsAnimationsTest, CharactersStandForTheirCurrentAnimation) {
  TGCharacter& character = Character("Hero");
  TCorObjRef hero = character;
  // Idle is only a row, with no runtime character behind it, so it stands for no animation; Lamp
  // is no character at all and comes back unchanged.
  TCorObjRef idle = Named(T::Characters, "Idle");
  TCorObjRef lamp = Named(T::Objects, "Lamp");
  // The rectangle of a skeleton pose without a frame picture.
  TGAnimation* walk = character.GetCurrentAnimation();
  ASSERT_NE(walk, nullptr);
  TFakeBones bones;
  // The text position is the middle of the upper edge in whole numbers: x is 10 + 7 / 2 = 13 and y
  // is 20.
  bones.bounds = TRect(10, 20, 7, 30);
  // Takes the frame picture away, so that the rectangle has to come from the skeleton's bounds.
  walk->RestoreCurrentPicture(-1);
  walk->SetSkeleton(&bones, 0);
  TCorObjRef active = walk->GetActiveCopy();
  SetGlobal("hero", hero);
  SetGlobal("idle", idle);
  SetGlobal("lamp", lamp);
  SetGlobal("active", active);
  const char* checks = R"(
    assert(graphics.getCurrentAnimation(lamp) == lamp)
    assert(graphics.getCurrentAnimation(hero) == active)
    assert(graphics.getCurrentAnimation(idle) == emptyObject)
    local p = graphics.getCharacterTextPosition(hero)
    assert(p.x == 13 and p.y == 20)
    assert(select('#', graphics.getCharacterTextPosition(lamp)) == 0)
    assert(select('#', graphics.getCharacterTextPosition(idle)) == 0)
  )";
  Expect(checks);
  ExpectError("graphics.getCurrentAnimation(5)", "bad argument #1");
  // bones is a local, so the animation must let go of it while both still exist, and before the
  // release below ends the animation.
  walk->SetSkeleton(nullptr, -1);
  // Without a game control a character stands for no animation.
  ReleaseGameControl();
  Expect(R"(
    assert(graphics.getCurrentAnimation(lamp) == lamp)
    assert(graphics.getCurrentAnimation(hero) == emptyObject)
    assert(select('#', graphics.getCharacterTextPosition(hero)) == 0)
  )");
}

TEST_F(LuaGraphicsAnimationsTest, FramePathsAndSizesComeFromTheCurrentFrame) {
  const WString path = folder.Path("frame.png");
  // 10 x 8 with a transparent margin: opaque from (3, 2) to (7, 6).
  ASSERT_TRUE(WritePng(path, 10, 8, [](int x, int y) { return x >= 3 && x < 7 && y >= 2 && y < 6 ? 0xFFFFFFFFu : 0u; }));
  TGCharacter& character = Character("Hero", path);
  TGAnimation* walk = character.GetCurrentAnimation();
  ASSERT_NE(walk, nullptr);
  // Kept to watch from outside whether a question loaded the frame's texture.
  TPictureIO* frame = walk->GetFramePicture();
  ASSERT_NE(frame, nullptr);
  TCorObjRef hero = character;
  TCorObjRef active = walk->GetActiveCopy();
  TCorObjRef data = walk->GetDataObject();
  SetGlobal("hero", hero);
  SetGlobal("data", data);
  SetGlobal("active", active);
  SetGlobalString("path", WStringToUtf8(path));
  // The order matters. The inner size gives nothing until the texture is loaded, and it does not
  // load it; getAnimationSize does. After that the opaque columns 3 to 6 and rows 2 to 5 give 3, 2
  // with a size of 4 x 4. The path is found through the character, the inner size also through the
  // data row.
  Expect(R"(
    assert(select('#', graphics.getAnimationInnerSize(active)) == 0, "not loaded by the question")
    assert(graphics.getCurrentSpritePath(hero) == path)
    assert(graphics.getCurrentSprite(data) == path)
    local size = graphics.getAnimationSize(active)
    assert(size.x == 10 and size.y == 8)
    local inner = graphics.getAnimationInnerSize(data)
    assert(inner.x == 3 and inner.y == 2 and inner.width == 4 and inner.height == 4)
  )");
  EXPECT_NE(frame->GetTexture(), nullptr) << "the size made the frame ready";
  // A model animation is not made ready; one without a frame gives nothing.
  TModel3D model;
  // The texture loaded above is dropped first; otherwise the null check below could not tell
  // whether the question had loaded it.
  walk->ReleaseFrameTextures();
  walk->SetModel(&model);
  Expect("graphics.getAnimationSize(active)");
  EXPECT_EQ(frame->GetTexture(), nullptr);
  // The model is a local and has to be detached before the test ends. The next line then removes
  // the frame picture, which leaves all four questions without an answer.
  walk->SetModel(nullptr);
  walk->RestoreCurrentPicture(-1);
  Expect(R"(
    assert(select('#', graphics.getCurrentSpritePath(active)) == 0)
    assert(select('#', graphics.getAnimationSize(active)) == 0)
    assert(select('#', graphics.getAnimationInnerSize(active)) == 0)
    assert(select('#', graphics.getCurrentSprite(hero)) == 0)
  )");
}

TEST_F(LuaGraphicsAnimationsTest, InstancesStartFreshAndDraw) {
  TCorObjRef walk = Animation("Walk");
  SetGlobal("walk", walk);
  // The optional arguments are the direction and the size: a uses the defaults, b runs in reverse
  // at 50, and c shows that a direction of 2 still means forwards.
  Expect(R"(
    a = graphics.instantiateAnimation(walk)
    b = graphics.instantiateAnimation(walk, 1, 50)
    c = graphics.instantiateAnimation(walk, 2)
    assert(a ~= b and b ~= c)
  )");
  const std::vector<TGAnimation*>& running = GetRunningAnimationList();
  ASSERT_EQ(running.size(), 3u);
  // The expected reverse flag and size of a, b and c, in the order in which they were started.
  const std::vector<std::pair<bool, float>> starts = {{false, 100.0f}, {true, 50.0f}, {false, 100.0f}};
  for (size_t i = 0; i < running.size(); ++i) {
    EXPECT_TRUE(running[i]->IsInstance());
    EXPECT_EQ(running[i]->GetBool(F::PlayOppositeDirection), starts[i].first) << i << ": only 1 means reverse";
    EXPECT_EQ(running[i]->GetSize(), starts[i].second) << i;
  }
  // Drawn as skeleton poses, which record the alpha and the colour.
  TFakeBones first;
  TFakeBones second;
  running[0]->SetSkeleton(&first, 0);
  running[1]->SetSkeleton(&second, 0);
  Expect(R"(
    graphics.drawAnimation(a)
    graphics.drawAnimation(b, 0.5, 0x00FF00)
  )");
  // Without further arguments the pose is drawn opaque and white. For b, 0x00FF00 is split into
  // red 0, green 1 and blue 0, and 0.5 becomes the alpha.
  EXPECT_EQ(first.draws, (std::vector<std::vector<float>>{{1.0f, 1.0f, 1.0f, 1.0f}}));
  EXPECT_EQ(second.draws, (std::vector<std::vector<float>>{{0.0f, 1.0f, 0.0f, 0.5f}}));
  // Both skeletons are locals, and the instances would otherwise keep pointing to them.
  running[0]->SetSkeleton(nullptr, -1);
  running[1]->SetSkeleton(nullptr, -1);

  // Capturing begins here, so the text holds only what the two failing calls below report.
  TLogCapture log;
  walk.SetSprites(F::AnimationSprites, {});  // no frames: it cannot start
  Expect("assert(select('#', graphics.instantiateAnimation(walk)) == 0)");
  Expect("graphics.drawAnimation(walk)");  // a data row is no active object
  EXPECT_NE(log.Text().find("Can't start animation Walk"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("graphics_drawAnimation: Animation Walk not found"), std::string::npos) << log.Text();
  // Without a game control nothing starts.
  walk.SetSprites(F::AnimationSprites, {TSprite()});
  ReleaseGameControl();
  Expect("assert(select('#', graphics.instantiateAnimation(walk)) == 0)");
  EXPECT_TRUE(GetRunningAnimationList().empty());
}

TEST_F(LuaGraphicsAnimationsTest, SkeletonsTakeTimeAndSlots) {
  TGAnimation* dance = Running("Dance");
  ASSERT_NE(dance, nullptr);
  TFakeBones bones;
  dance->SetSkeleton(&bones, 0);
  TCorObjRef active = dance->GetActiveCopy();
  TCorObjRef data = dance->GetDataObject();
  SetGlobal("active", active);
  SetGlobal("data", data);
  // Both entries act on the active copy only. The time is given in seconds and kept in whole
  // milliseconds, so 1.2345 becomes 1234; had the call with the data row counted, it would be
  // 5000.
  Expect(R"(
    graphics.setSpineTime(active, 1.2345)
    graphics.setSpineSlot(active, "hand", "sword")
    graphics.setSpineSlot(data, "hand", "shield")   -- by data: not the running one
    graphics.setSpineTime(data, 5)
  )");
  EXPECT_EQ(dance->GetElapsed(), 1234);
  EXPECT_EQ(bones.attachments, (std::vector<std::string>{"hand=sword"}));
  // Without a skeleton the slot call does nothing and raises no error, so the list keeps its one
  // entry.
  dance->SetSkeleton(nullptr, -1);
  Expect("graphics.setSpineSlot(active, 'hand', 'bow')");
  EXPECT_EQ(bones.attachments.size(), 1u);
  ExpectError("graphics.setSpineSlot(active, 'hand')", "bad argument #2");
  ExpectError("graphics.setSpineTime(active)", "bad argument #1");
}

TEST_F(LuaGraphicsAnimationsTest, AnObjectsParticlesAreOneBorrowedValue) {
  TCorObjRef hall = Scene("Hall");
  TCorObjRef fire = game.CreateObject(T::Objects, hall, F::SceneObjects, false);
  fire.SetName(TUtf8Buffer("Fire"));
  TCorObjRef plain = game.CreateObject(T::Objects, hall, F::SceneObjects, false);
  plain.SetName(TUtf8Buffer("Plain"));
  TCorObjRef nowhere = Named(T::Objects, "Nowhere");
  TCorObjRef hero = Named(T::Characters, "Hero");
  SetGlobal("fire", fire);
  SetGlobal("plain", plain);
  SetGlobal("nowhere", nowhere);
  SetGlobal("hero", hero);
  // Asked before any scene is shown: the object's row exists, but it has no entity yet in which a
  // system could be found.
  Expect("assert(select('#', graphics.getParticles(fire)) == 0, 'no scene')");
  // Entering the scene creates the entities of its objects, so FindObjectEntity can be used only
  // from here on.
  TGScene& scene = ShowScene(hall);
  const uint32_t fireEntity = scene.FindObjectEntity(fire);
  ASSERT_NE(fireEntity, kNoEntity);
  ASSERT_NE(scene.FindObjectEntity(plain), kNoEntity);
  TEntityRegistry& registry = GetEntityRegistry();
  auto* system = new TParticles();  // the component's
  registry.Emplace<RParticles>(fireEntity, RParticles{system});
  // The second call must return the very same Lua value, not a new one around the same system; ==
  // on two different userdata would fail.
  Expect(R"(
    assert(select('#', graphics.getParticles(plain)) == 0)
    assert(select('#', graphics.getParticles(nowhere)) == 0)
    assert(select('#', graphics.getParticles(hero)) == 0, "only scene objects")
    first = graphics.getParticles(fire)
    assert(first ~= nil)
    assert(graphics.getParticles(fire) == first)
  )");
  EXPECT_FALSE(registry.Has<RParticlesLuaIndex>(scene.FindObjectEntity(plain)))
      << "only the object with a system gets the index";
  ASSERT_TRUE(registry.Has<RParticlesLuaIndex>(fireEntity));
  // The index component holds a reference into Lua's registry, and that reference keeps the value
  // alive when no script does.
  const int ref = registry.Get<RParticlesLuaIndex>(fireEntity).luaRef;
  ASSERT_GT(ref, 0);
  // Collecting the script's copy leaves the system with its component.
  Expect("first = nil collectgarbage() collectgarbage()");
  // Fetched through the reference, since the global first is gone; the value must still be there
  // and still point to the system.
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  auto* value = static_cast<TLuaParticlesValue*>(luaL_testudata(L, -1, kParticlesTypeName));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->particles, system);
  EXPECT_EQ(TakeLuaParticleSystem(L, -1), nullptr) << "a borrowed system is never handed over";
  // The component's end clears the value, which scripts then see empty.
  lua_setglobal(L, "held");
  // Removing the component gives up its reference, so the value survives only through the global
  // held. Its pointer must be cleared, because scripts may keep the value longer than the object
  // keeps its system.
  registry.Remove<RParticlesLuaIndex>(fireEntity);
  lua_getglobal(L, "held");
  EXPECT_EQ(static_cast<TLuaParticlesValue*>(lua_touserdata(L, -1))->particles, nullptr);
  lua_settop(L, 0);
  // A value without a system still accepts update, draw and a field write, and none of them raises
  // an error.
  Expect("held:update() held:draw() held.maximum = 3");
}

}  // namespace
