// The sprite value type "Corvantine.TSprite": createSprite and the path
// forms, the text form, positions, and the picture's size and visible
// rectangle from the sprite cache or a picture loaded for the question.
#include <filesystem>

#include "PictureValueTestSupport.h"

using namespace value_test;

namespace {

// The constructor puts the recording renderer in place before a test body runs, so a test can read
// sprite cache counts through recording. Picture files that a test writes go into the temporary
// folder.
class LuaSpriteValueTest : public TPictureValueTest {
 protected:
  LuaSpriteValueTest() { UseRecordingRenderer(); }
  TTempFolder folder;
};

// Traces the conversions: "x//y\z.png" comes back as "x/y/z.png", so a doubled separator collapses
// to one. A number given to setPath or setPosition leaves the old value in place. In a position
// table 3.9 is cut to 3 and the string "7" counts as 7.
TEST_F(LuaSpriteValueTest, PathsAreStoredWithBackslashesAndGivenBackWithSlashes) {
  Expect(R"lua(
    local s = createSprite("a/b.png")
    assert(tostring(s) == "Sprite: path a/b.png, width 0, height 0, pos (0,0)", tostring(s))
    assert(tostring(createSprite("")) == "Sprite: Empty")
    s:setPath("x//y\\z.png")
    assert(s:getPath() == "x/y/z.png", s:getPath())
    s:setPath(5)
    assert(s:getPath() == "x/y/z.png")
    s:setPosition({x = 3.9})
    local p = s:getPosition()
    assert(p.x == 3 and p.y == 0)
    s:setPosition({x = -2, y = "7"})
    p = s:getPosition()
    assert(p.x == -2 and p.y == 7)
    s:setPosition(5)
    assert(s:getPosition().x == -2)
    assert(tostring(s) == "Sprite: path x/y/z.png, width 0, height 0, pos (-2,7)", tostring(s))
  )lua");
  ExpectError("createSprite()", "bad argument #1");
  // Called with a dot, the method gets 5 as its self, and the error must name the expected type.
  ExpectError("createSprite('a').getPath(5)", "Corvantine.TSprite");
}

// getmetatable must hand out the method table itself, not the metatable kept in the registry under
// the type name.
TEST_F(LuaSpriteValueTest, TheMetatableShowsTheMethodTable) {
  Expect(R"lua(
    local s = createSprite("a.png")
    local methods = getmetatable(s)
    assert(methods ~= debug.getregistry()["Corvantine.TSprite"])
    for _, name in ipairs({"__tostring", "__gc", "setPath", "getPath", "getSize", "getInnerRect",
                           "setPosition", "getPosition"}) do
      assert(type(methods[name]) == "function", name)
      assert(s[name] == methods[name], name)
    end
  )lua");
}

// A missing picture gives -1 for both sizes, but getInnerRect returns no values at all, which
// select('#') tells apart from a single nil.
TEST_F(LuaSpriteValueTest, AMissingPictureHasNoSize) {
  Expect(R"lua(
    local s = createSprite("no/such/picture.png")
    local size = s:getSize()
    assert(size.x == -1 and size.y == -1)
    assert(select('#', s:getInnerRect()) == 0)
    assert(createSprite(""):getSize().x == -1)
  )lua");
}

TEST_F(LuaSpriteValueTest, APictureOnScreenAnswersFromTheCache) {
  const WString path = folder.Path("shown.png");
  ASSERT_TRUE(WritePng(path, 6, 4, [](int, int) { return 0xFF00FF00u; }));
  TPictureIO shown;
  ASSERT_TRUE(shown.LoadFile(path, TPictureLoadMode::kCachedTexture));
  // With the file gone, the 6 x 4 answer can only come from the texture that was loaded before.
  std::filesystem::remove(folder.Native("shown.png"));
  SetGlobalString("path", folder.Native("shown.png"));
  Expect(R"lua(
    local size = createSprite(path):getSize()
    assert(size.x == 6 and size.y == 4, size.x .. "x" .. size.y)
  )lua");
}

TEST_F(LuaSpriteValueTest, TheInnerRectangleIsTheVisibleContent) {
  // 8 x 8, opaque only in the 4 x 3 block at (2, 3).
  ASSERT_TRUE(WritePng(folder.Path("framed.png"), 8, 8, [](int x, int y) {
    return x >= 2 && x < 6 && y >= 3 && y < 6 ? 0xFFFFFFFFu : 0u;
  }));
  SetGlobalString("path", folder.Native("framed.png"));
  // Taken first so that the check below counts only what the script adds.
  const int before = (*recording)->GetSpriteCacheCount();
  Expect(R"lua(
    local s = createSprite(path)
    local size = s:getSize()
    assert(size.x == 8 and size.y == 8)
    local r = s:getInnerRect()
    assert(r.x == 2 and r.y == 3 and r.width == 4 and r.height == 3, r.x .. "," .. r.y .. " " .. r.width .. "x" .. r.height)
  )lua");
  // getSize and getInnerRect together add one entry, so the second question reuses the first one's
  // texture.
  EXPECT_EQ((*recording)->GetSpriteCacheCount(), before + 1) << "the texture loaded for the question stays cached";
}

}  // namespace
