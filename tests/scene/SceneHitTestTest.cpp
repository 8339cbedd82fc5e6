// The scene hit test: polygons inside their bounds, the strictly highest
// sort key, what the active command's ButtonUse lets be hit, the current
// character skipped, and the entities never returned.
#include <gtest/gtest.h>

#include "entity/EntitySetters.h"
#include "media/PictureTestSupport.h"
#include "runtime/TGAnimation.h"
#include "support/TempFolder.h"
#include "scene/SceneGameFixture.h"

using namespace scene_test;

namespace {

class TSceneHitTestTest : public TSceneGameTest {
 protected:
  TSceneHitTestTest() : row(NewScene()) {
    // An opaque frame for the characters.
    const std::vector<uint8_t> png = picture_test::EncodeRgbaPng(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255));
    m_frames.WriteFile("opaque.png", std::string(png.begin(), png.end()));
  }
  // An object with the square (x, y) .. (x + size, y + size) as polygon.
  TCorObjRef Square(const char* name, int x, int y, int size) {
    TCorObjRef object = NewObject(row, name);
    object.SetPoints(F::ObjectPolygon,
                     {TPoint(x, y), TPoint(x + size, y), TPoint(x + size, y + size), TPoint(x, y + size)});
    return object;
  }
  uint32_t EntityOf(const TCorObjRef& object) { return CurrentScene()->FindObjectEntity(object); }
  // A character standing on the scene, shown by an animation of one opaque
  // 16 x 16 frame from (-8, -8) to (8, 8), or, without frame, by an
  // animation without a frame picture, whose rectangle is 0 x 0.
  TTestCharacter& Character(const char* name, float key, bool frame = true) {
    TCorObjRef character = NewCharacter(name);
    TTestCharacter& runtime = AddRuntimeCharacter(character);
    const uint32_t e = runtime.GetEntity();
    EParent& parent = registry.Get<EParent>(e);
    parent.parent = static_cast<int32_t>(CurrentScene()->GetEntity());
    parent.depth = 1;
    parent.sortKey = key;
    registry.AddTag<EActive>(e);
    registry.AddTag<EInteractable>(e);
    registry.AddTag<EInteractWithAnimation>(e);
    registry.Emplace<RTransform>(e);
    if (!frame) {
      m_animations.push_back(std::make_unique<TGAnimation>());
    } else {
      std::vector<TCorObjRef> outfits;
      runtime.GetLinks(F::CharacterOutfits, TLinkOrder::Stored, outfits);
      EXPECT_FALSE(outfits.empty());
      TCorObjRef data = game.CreateObject(T::Animations, outfits.empty() ? TCorObjRef() : outfits[0],
                                          F::OutfitTalkAnimations, false);
      TSprite sprite;
      sprite.SetPath(TUtf8Buffer(m_frames.Engine("opaque.png")));
      data.SetSprites(F::AnimationSprites, {sprite});
      m_animations.push_back(std::make_unique<TGAnimation>(game.CreateActiveObject(T::ActiveAnimations, data), data));
      TGAnimation& animation = *m_animations.back();
      animation.Start(false, 100.0f);
      animation.Update(true);
      EXPECT_NE(animation.GetFramePicture(), nullptr);
      if (animation.GetFramePicture()) animation.GetFramePicture()->EnsureTexture(TPictureLoadMode::kCachedTexture);
      animation.SetPosition(TPoint(-8, -8), 100.0f);
    }
    registry.Emplace<RAnimation>(e, RAnimation{m_animations.back().get()});
    return runtime;
  }
  TCorObjRef Command(int use, bool onCurrentCharacter) {
    TCorObjRef command = game.CreateObject(T::Buttons, TCorObjRef(), -1, true);
    command.SetInt(F::ButtonType, TButtonType::Command);
    command.SetInt(F::ButtonUse, use);
    command.SetBool(F::ButtonUseOnCurrentCharacter, onCurrentCharacter);
    Game().SetLink(F::GameActiveCommand, command, false);
    return command;
  }
  picture_test::TTestRenderer renderer;
  TCorObjRef row;

 private:
  TTempFolder m_frames{"corv-hit-frames"};
  std::vector<std::unique_ptr<TGAnimation>> m_animations;
};

TEST_F(TSceneHitTestTest, TheHighestSortKeyWinsAndPolygonsAreExact) {
  TCorObjRef front = Square("front", 0, 0, 100);
  TCorObjRef back = Square("back", 50, 50, 100);
  TCorObjRef triangle = NewObject(row, "triangle");
  triangle.SetPoints(F::ObjectPolygon, {TPoint(300, 0), TPoint(400, 0), TPoint(300, 100)});
  THScene& scene = EnterScene(row);
  EXPECT_EQ(scene.FindEntityAt(TPoint(75, 75)), EntityOf(front)) << "the first object of the list is on top";
  EXPECT_EQ(scene.FindEntityAt(TPoint(120, 120)), EntityOf(back));
  EXPECT_EQ(scene.FindEntityAt(TPoint(310, 10)), EntityOf(triangle));
  EXPECT_EQ(scene.FindEntityAt(TPoint(390, 90)), kNoEntity) << "inside the bounds, outside the polygon";
  EXPECT_EQ(scene.FindEntityAt(TPoint(500, 500)), kNoEntity);
}

TEST_F(TSceneHitTestTest, WithEqualKeysTheEntityMetFirstWins) {
  TCorObjRef a = Square("a", 0, 0, 10);
  TCorObjRef b = Square("b", 0, 0, 10);
  EnterScene(row);
  registry.Get<EParent>(EntityOf(a)).sortKey = 5.0f;
  registry.Get<EParent>(EntityOf(b)).sortKey = 5.0f;
  // The walk goes from the last packed EParent to the first.
  const std::vector<uint32_t>& packed = registry.Storage<EParent>().Entities();
  const auto at = [&](uint32_t e) { return std::find(packed.begin(), packed.end(), e) - packed.begin(); };
  const uint32_t later = at(EntityOf(a)) > at(EntityOf(b)) ? EntityOf(a) : EntityOf(b);
  EXPECT_EQ(CurrentScene()->FindEntityAt(TPoint(5, 5)), later);
}

TEST_F(TSceneHitTestTest, EntitiesThatCannotBeHit) {
  TCorObjRef low = Square("low", 0, 0, 10);
  TCorObjRef inactive = Square("inactive", 20, 0, 10);
  inactive.SetLink(F::ObjectCondition, NewCondition(false), false);
  TCorObjRef plain = NewObject(row, "no polygon");
  TCorObjRef singular = Square("singular", 40, 0, 10);
  THScene& scene = EnterScene(row);
  registry.Get<EParent>(EntityOf(low)).sortKey = -10000.0f;
  EXPECT_EQ(scene.FindEntityAt(TPoint(5, 5)), kNoEntity) << "a key of -10000 or less";
  EXPECT_EQ(scene.FindEntityAt(TPoint(25, 5)), kNoEntity);
  EXPECT_FALSE(registry.Has<EInteractable>(EntityOf(plain)));
  // A singular transform maps no point anywhere.
  RTransform& transform = registry.Get<RTransform>(EntityOf(singular));
  transform.matrix.SetScale(0.0f, 0.0f);
  transform.inverse = transform.matrix;
  transform.inverse.Invert();
  EXPECT_EQ(scene.FindEntityAt(TPoint(0, 0)), kNoEntity);
  EXPECT_EQ(scene.FindEntityAt(TPoint(45, 5)), kNoEntity);

  // A child of another entity (an interface button, say) is not the scene's.
  TCorObjRef child = Square("child", 60, 0, 10);
  row.NotifyFieldChanged(F::SceneObjects);
  registry.Get<EParent>(EntityOf(child)).parent = static_cast<int32_t>(EntityOf(low));
  EXPECT_EQ(scene.FindEntityAt(TPoint(65, 5)), kNoEntity);
}

TEST_F(TSceneHitTestTest, TheActiveCommandDecidesWhatCanBeHit) {
  TCorObjRef object = Square("object", -5, -5, 10);
  THScene& scene = EnterScene(row);
  registry.Get<EParent>(EntityOf(object)).sortKey = 1.0f;
  TTestCharacter& hero = Character("hero", 0.5f);
  TTestCharacter& other = Character("other", 0.25f);
  Game().SetLink(F::GameCurrentCharacter, hero, false);
  const uint32_t objectEntity = EntityOf(object);
  struct TCase {
    int use;  // -1: no active command
    bool onCurrentCharacter;
    uint32_t expected;
  } cases[] = {
      {-1, false, objectEntity},          // areas only
      {kUseOnAll, true, objectEntity},    // both: the object's key is higher
      {kUseOnCharacters, true, hero.GetEntity()},
      {kUseOnCharacters, false, other.GetEntity()},  // the current character is skipped
      {kUseOnObjects, true, objectEntity},
      {7, true, objectEntity},  // any other use tries both
  };
  for (const TCase& c : cases) {
    if (c.use < 0) {
      Game().ClearLink(F::GameActiveCommand, false);
    } else {
      Command(c.use, c.onCurrentCharacter);
    }
    EXPECT_EQ(scene.FindEntityAt(TPoint(0, 0)), c.expected) << c.use << " " << c.onCurrentCharacter;
  }
  // Pictures only: the object's polygon does not count.
  Command(kUseOnCharacters, true);
  registry.Remove<EInteractWithAnimation>(hero.GetEntity());
  registry.Remove<EInteractWithAnimation>(other.GetEntity());
  EXPECT_EQ(scene.FindEntityAt(TPoint(0, 0)), kNoEntity);
}

// A character whose animation shows no picture has a 0 x 0 rectangle at its
// origin, and one drawn at size 0 a 0 x 0 rectangle at its frame: neither
// is hit there (a headless run's pointer starts at (0, 0)), while a
// picture of its own size is hit on its far edges too.
TEST_F(TSceneHitTestTest, ACharacterWithoutAPictureToShowIsNeverHit) {
  THScene& scene = EnterScene(row);
  Command(kUseOnAll, true);
  TTestCharacter& ghost = Character("ghost", 1.0f, false);
  EXPECT_EQ(GetEntityAnimationRect(ghost.GetEntity()), TRect(0, 0, 0, 0));
  EXPECT_EQ(scene.FindEntityAt(TPoint(0, 0)), kNoEntity);
  TTestCharacter& hero = Character("hero", 0.5f);
  EXPECT_EQ(GetEntityAnimationRect(hero.GetEntity()), TRect(-8, -8, 16, 16));
  for (const TPoint& at : {TPoint(0, 0), TPoint(-8, -8), TPoint(8, 8)}) {
    EXPECT_EQ(scene.FindEntityAt(at), hero.GetEntity()) << at.x << "," << at.y;
  }
  registry.Get<RAnimation>(hero.GetEntity()).animation->SetPosition(TPoint(-8, -8), 0.0f);
  EXPECT_EQ(GetEntityAnimationRect(hero.GetEntity()), TRect(-8, -8, 0, 0));
  EXPECT_EQ(scene.FindEntityAt(TPoint(-8, -8)), kNoEntity);
  EXPECT_EQ(scene.FindEntityAt(TPoint(0, 0)), kNoEntity);
  LeaveCurrentScene();
}

TEST_F(TSceneHitTestTest, TransparentPartsOfACharactersFrameAreNotHit) {
  // 16 x 16: the left half transparent, the right half opaque.
  std::vector<uint8_t> pixels(16 * 16 * 4, 255);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) pixels[(size_t(y) * 16 + x) * 4 + 3] = 0;
  }
  TTempFolder folder("corv-mask");
  const std::vector<uint8_t> png = picture_test::EncodeRgbaPng(16, 16, pixels);
  folder.WriteFile("frame.png", std::string(png.begin(), png.end()));
  TCorObjRef behind = Square("behind", -100, -100, 400);
  THScene& scene = EnterScene(row);
  registry.Get<EParent>(EntityOf(behind)).sortKey = 0.0f;
  TTestCharacter& hero = Character("hero", 1.0f);
  // An animation of the character's outfit: its frames carry hit masks.
  std::vector<TCorObjRef> outfits;
  hero.GetLinks(F::CharacterOutfits, TLinkOrder::Stored, outfits);
  ASSERT_FALSE(outfits.empty());
  TCorObjRef data = game.CreateObject(T::Animations, outfits[0], F::OutfitTalkAnimations, false);
  TSprite frame;
  frame.SetPath(TUtf8Buffer(folder.Engine("frame.png")));
  data.SetSprites(F::AnimationSprites, {frame});
  TGAnimation animation(game.CreateActiveObject(T::ActiveAnimations, data), data);
  animation.Start(false, 100.0f);
  animation.Update(true);
  ASSERT_NE(animation.GetFramePicture(), nullptr);
  ASSERT_TRUE(animation.GetFramePicture()->EnsureTexture(TPictureLoadMode::kCachedTexture));
  registry.Emplace<RAnimation>(hero.GetEntity(), RAnimation{&animation});
  const TRect rect = GetEntityAnimationRect(hero.GetEntity());
  ASSERT_EQ(rect.width, 16);
  Command(kUseOnAll, true);
  EXPECT_EQ(scene.FindEntityAt(TPoint(rect.x + 12, rect.y + 8)), hero.GetEntity());
  EXPECT_EQ(scene.FindEntityAt(TPoint(rect.x + 3, rect.y + 8)), EntityOf(behind)) << "through the transparent half";
  // At half the size the mask is read at the picture's own scale.
  animation.SetPosition(animation.GetFramePosition(), 50.0f);
  const TRect half = GetEntityAnimationRect(hero.GetEntity());
  EXPECT_EQ(half.width, 8);
  EXPECT_EQ(scene.FindEntityAt(TPoint(half.x + 6, half.y + 4)), hero.GetEntity());
  EXPECT_EQ(scene.FindEntityAt(TPoint(half.x + 1, half.y + 4)), EntityOf(behind));
  // A size of 0 leaves a rectangle of 0 x 0: the frame is hit nowhere, and
  // its mask is not read.
  animation.SetPosition(animation.GetFramePosition(), 0.0f);
  const TRect none = GetEntityAnimationRect(hero.GetEntity());
  EXPECT_EQ(scene.FindEntityAt(TPoint(none.x, none.y)), EntityOf(behind));
  registry.Remove<RAnimation>(hero.GetEntity());
  LeaveCurrentScene();
}

}  // namespace
