// TItem: the item's entity and components, showing and hiding, its
// animation, centring and the hot spot, the field reactions and what its
// end leaves behind.

#include "runtime/TItem.h"

#include <gtest/gtest.h>

#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "RunningGame.h"
#include "scene/CommandState.h"
#include "runtime/PlaybackTestSupport.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "scene/EntityFrameUpdate.h"
#include "support/TempFolder.h"

namespace {

using namespace playback_test;

// Builds TItem objects over rows of a game database and reads the outcome back from the item's
// entity components, its fields and its picture or animation. A test first links a sprite or an
// animation to the item's row, then constructs the TItem, which makes the entity and picks what to
// draw. After that it changes fields, sends entity events or calls the item directly. The entity
// callbacks and the registry of the running game are set before the item exists. The entity
// registry is not owned by the fixture, so a test that adds bare entities or a callback removes
// them itself.
class TItemTest : public TGameTest {
 protected:
  void SetUp() override {
    TGameTest::SetUp();
    InstallEntityCallbacks();
    control.SetGameRegistry(&game);
    // The picture is 31 by 20. The odd width makes the rounding of half a picture visible: 31 / 2
    // is 15, and 20 / 2 is 10.
    ASSERT_TRUE(WritePng(folder.Path("key.png"), 31, 20));
    item = NewNamed(T::Objects, "Key");
  }
  // Links a new sprite row holding the picture to the object. The link is set through a copy of
  // the const reference, which still names the same row.
  void GiveSprite(const TCorObjRef& object) {
    TCorObjRef sprite = New(T::Sprites);
    sprite.SetSprite(F::SpriteSprite, TSprite(folder.Path("key.png")));
    TCorObjRef(object).SetLink(F::ObjectSprite, sprite, false);
  }
  // With listed true the animation row is created under the object's ObjectAnimations; otherwise
  // it has no parent. Either way it becomes the object's linked ObjectAnimation, so the two cases
  // differ just in the listing. The loop count of 4 lets a test see when the item changes it.
  TCorObjRef GiveAnimation(const TCorObjRef& object, bool listed) {
    TCorObjRef animation = listed ? New(T::Animations, object, F::ObjectAnimations) : New(T::Animations);
    animation.SetSprites(F::AnimationSprites, {TSprite(folder.Path("key.png"))});
    animation.SetInt(F::AnimationNumberOfLoops, 4);
    TCorObjRef(object).SetLink(F::ObjectAnimation, animation, false);
    return animation;
  }

  // Members are destroyed in reverse order: the item reference goes first, and the folder with
  // key.png outlives the objects that use the picture.
  TTempFolder folder{"corv-items"};
  TTestRenderer renderer;
  TRunningGame control;
  TEntityRegistry& registry = GetEntityRegistry();
  TCorObjRef item;
};

TEST_F(TItemTest, TheEntityCarriesTheItemsComponents) {
  GiveSprite(item);
  // Visibility is in percent and alpha in 0 to 1, so 40 becomes the target 0.4 below.
  item.SetInt(F::ObjectDestVisibility, 40);
  item.SetInt(F::ObjectTimeToDestVisibility, 1000);
  TItem shown(item, true);
  const uint32_t e = shown.GetEntity();
  // The component points at the item's own picture and not at a copy.
  EXPECT_EQ(registry.Get<RSprite>(e).picture, &shown.GetPicture());
  EXPECT_EQ(registry.Get<RAlphaField>(e).fieldId, F::ObjectVisibility);
  EXPECT_EQ(registry.Get<TCorvantineObject*>(e), item.Get());
  EXPECT_TRUE(registry.Has<RTransform>(e));
  // The fade has been set up but no frame update has run yet, so the alpha is still full.
  EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, 1.0f);
  // The fade towards ObjectDestVisibility runs.
  ASSERT_TRUE(registry.Has<RToDestAlpha>(e));
  EXPECT_FLOAT_EQ(registry.Get<RToDestAlpha>(e).target, 0.4f);
  EXPECT_TRUE(shown.IsActive());
  EXPECT_TRUE(registry.Has<ERenderable>(e));

  // A change of the field reaches the colour at once. Percentages outside 0 to 100 are clamped:
  // 150 gives 1.0 and -20 gives 0.0.
  for (auto [percent, alpha] : {std::pair{150, 1.0f}, {-20, 0.0f}, {37, 0.37f}}) {
    item.SetInt(F::ObjectVisibility, percent);
    EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, alpha);
  }
}

TEST_F(TItemTest, ShowingAndHiding) {
  GiveSprite(item);
  TItem shown(item, true);
  const uint32_t e = shown.GetEntity();
  int constructs = 0;
  // The callback captures nothing, so it reaches the counter through a static pointer. The pointer
  // is set in a separate statement because a static is initialised just once, while the counter is
  // new in each run.
  static int* g_constructs = nullptr;
  g_constructs = &constructs;
  registry.SetConstructCallback<EActive>([](uint32_t) { ++*g_constructs; });
  shown.SetShown(true, TItemAnimation::Start);  // already shown: nothing
  EXPECT_EQ(constructs, 0);
  // The texture is loaded first, so that the null texture after hiding shows that hiding released
  // it.
  ASSERT_TRUE(shown.GetPicture().EnsureTexture(TPictureLoadMode::kCachedTexture));
  shown.SetShown(false, TItemAnimation::Keep);
  EXPECT_FALSE(shown.IsActive());
  EXPECT_FALSE(registry.Has<ERenderable>(e));
  EXPECT_EQ(shown.GetPicture().GetTexture(), nullptr);
  shown.SetShown(true, TItemAnimation::Start);
  EXPECT_EQ(constructs, 1);
  EXPECT_TRUE(registry.Has<ERenderable>(e));
  // The callback writes to a local counter that is gone before the item is destroyed, so it must
  // be taken out here.
  registry.SetConstructCallback<EActive>(nullptr);
}

// An item without a picture draws its animation when it is one of its
// animations; one that is not listed never starts. The animation then plays
// endlessly.
TEST_F(TItemTest, TheItemsAnimation) {
  TCorObjRef listed = GiveAnimation(item, true);
  {
    TItem shown(item, false);
    // The row started with 4 loops. Building the item wrote 0, the endless setting, into the row
    // itself.
    EXPECT_EQ(listed.GetInt(F::AnimationNumberOfLoops), 0);
    EXPECT_TRUE(registry.Has<ERenderable>(shown.GetEntity()));
  }
  TCorObjRef other = NewNamed(T::Objects, "Coin");
  GiveAnimation(other, false);
  TItem unlisted(other, true);
  EXPECT_FALSE(registry.Has<ERenderable>(unlisted.GetEntity()));
  // Being active and being renderable are separate: this item counts as shown although it has
  // nothing to draw.
  EXPECT_TRUE(unlisted.IsActive());
}

TEST_F(TItemTest, AnimationsStartedAndRemovedForTheEntity) {
  TCorObjRef own = GiveAnimation(item, true);
  TItem shown(item, true);
  const uint32_t e = shown.GetEntity();
  // Its own animation runs from the list for the item's entity.
  TGAnimation* listed = shown.GetAnimation();
  ASSERT_NE(listed, nullptr);
  EXPECT_TRUE(listed->DataObject().Equals(own));
  EXPECT_EQ(listed->GetOwners(), std::vector<uint32_t>{e});
  // This animation plays a row unrelated to the item, so its attach event leaves the item's
  // animation alone.
  TGAnimation foreign(game.CreateActiveObject(T::ActiveAnimations, New(T::Animations)), New(T::Animations));
  registry.SendEvent(e, AnimationAttachedEvent{&foreign});
  EXPECT_EQ(shown.GetAnimation(), listed);

  // A second playback of the item's own row. Its attach event makes it replace the listed one,
  // both in the item and in the RAnimation component.
  TGAnimation running(game.CreateActiveObject(T::ActiveAnimations, own), own);
  registry.SendEvent(e, AnimationAttachedEvent{&running});
  EXPECT_EQ(shown.GetAnimation(), &running);
  EXPECT_EQ(registry.Get<RAnimation>(e).animation, &running);
  // The listed one, hidden for its only owner, has left the list.
  EXPECT_FALSE(IsAnimationActive(own));

  // Centred on its current frame.
  running.Start(false, 100.0f);
  // Centring needs the size of the current frame, and the update is what provides a valid one.
  running.Update(false);
  ASSERT_TRUE(running.HasValidFrame());
  shown.SetCenter(TPoint(100, 100));
  // The position is the centre less half the frame: 100 - 15 = 85 and 100 - 10 = 90. The hot spot
  // is half a width to the right of the centre, 100 + 15 = 115, at the same height.
  EXPECT_EQ(running.GetPoint(F::AnimationCurrentPosition), TPoint(85, 90));
  EXPECT_EQ(shown.GetHotSpot(), TPoint(115, 100));

  // A release counts only for the animation the item currently holds. The foreign one changes
  // nothing; the running one clears both the pointer and the component.
  registry.SendEvent(e, AnimationReleasedEvent{&foreign});
  EXPECT_EQ(shown.GetAnimation(), &running);
  registry.SendEvent(e, AnimationReleasedEvent{&running});
  EXPECT_EQ(shown.GetAnimation(), nullptr);
  EXPECT_FALSE(registry.Has<RAnimation>(e));
}

TEST_F(TItemTest, CentringThePictureAndTheHotSpot) {
  GiveSprite(item);
  TItem held(item, false);
  held.SetCenter(TPoint(100, 100));
  // A picture follows the same arithmetic as an animation frame, but needs no update beforehand.
  EXPECT_EQ(held.GetPicture().GetPosition(), TPoint(85, 90));
  EXPECT_EQ(held.GetHotSpot(), TPoint(115, 100));
}

TEST_F(TItemTest, ScaleAndTransformFields) {
  GiveSprite(item);
  TItem shown(item, true);
  const uint32_t e = shown.GetEntity();
  // The component is absent until a transform field is set.
  EXPECT_FALSE(registry.Has<RTransforms>(e));
  TFieldRecorder fields(item);
  item.SetFloat(F::ObjectScale, 2.0f);
  EXPECT_FLOAT_EQ(item.GetFloat(F::ObjectScaleX), 2.0f);
  EXPECT_FLOAT_EQ(item.GetFloat(F::ObjectScaleY), 2.0f);
  // Setting the common scale writes each axis once; a second change would mean that the field
  // reactions set each other off.
  EXPECT_EQ(fields.Count(F::ObjectScaleX), 1);
  EXPECT_EQ(fields.Count(F::ObjectScaleY), 1);
  ASSERT_TRUE(registry.Has<RTransforms>(e));
  EXPECT_FLOAT_EQ(registry.Get<RTransforms>(e).scaleX, 2.0f);
  EXPECT_FLOAT_EQ(registry.Get<RTransforms>(e).scaleY, 2.0f);
  item.SetPoint(F::ObjectOffset, TPoint(3, 4));
  EXPECT_FLOAT_EQ(registry.Get<RTransforms>(e).offsetX, 3.0f);
  item.SetInt(F::ObjectDestVisibility, 0);  // a fade of the item's time (0: at once)
  EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, 0.0f);
}

TEST_F(TItemTest, DeletingAnItemForgetsTheCurrentAndSavedObjects) {
  // The linked row and the two entities below are not the item's own. Its end clears the game's
  // links and the command state whatever they refer to.
  TCorObjRef current = New(T::Objects);
  Game().SetLink(F::GameCurrentObject, current, false);
  Game().SetLink(F::GameSavedObject, current, false);
  const uint32_t hovered = registry.CreateEntity();
  const uint32_t saved = registry.CreateEntity();
  control.GetCommandState()->currentObject = registry.GetHandle(hovered);
  control.GetCommandState()->savedObject = registry.GetHandle(saved);
  uint32_t e = kNoEntity;
  {
    TItem shown(item, true);
    e = shown.GetEntity();
  }
  EXPECT_FALSE(registry.IsAlive(e));
  EXPECT_EQ(control.GetCommandState()->currentObject, TEntityHandle{});
  EXPECT_EQ(control.GetCommandState()->savedObject, TEntityHandle{});
  // The item's end dropped the handles but not these entities, which belong to the test.
  registry.DestroyEntity(hovered);
  registry.DestroyEntity(saved);
  EXPECT_TRUE(Game().GetLink(F::GameCurrentObject).IsEmpty());
  EXPECT_TRUE(Game().GetLink(F::GameSavedObject).IsEmpty());
}

}  // namespace
