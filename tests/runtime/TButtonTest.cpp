// TButton: the entity and its components, activity, its own and listed
// animations, the field reactions, the watched condition and value, the
// movie, and what its end leaves behind.

#include "runtime/TButton.h"

#include <gtest/gtest.h>

#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "RunningGame.h"
#include "scene/CommandState.h"
#include "runtime/PlaybackTestSupport.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGInterface.h"
#include "scene/EntityFrameUpdate.h"
#include "sound/movie/TMoviePlayer.h"
#include "support/TempFolder.h"

namespace {

using namespace playback_test;

// Each test fills a button row in the game's tables, builds a TButton on it and inspects the
// entity the button puts in the shared registry. Input reaches a button as field writes on rows,
// as events sent to its entity or as direct calls such as SetActive; results are read back as
// components, pictures and row fields. SetUp installs the entity callbacks and hands the game
// registry to the control object before a test builds its first button. Rows are mostly filled
// before the button exists, so later writes exercise its reactions, not its construction.
class TButtonTest : public TGameTest {
 protected:
  // A fatal failure while writing the picture makes the test framework skip the test body, so no
  // test runs with an empty row.
  void SetUp() override {
    TGameTest::SetUp();
    InstallEntityCallbacks();
    control.SetGameRegistry(&game);
    ASSERT_TRUE(WritePng(folder.Path("button.png"), 20, 10));
    row = NewNamed(T::Buttons, "Look");
  }
  // Each call gives a new row, but every row names the same picture file. Tests can therefore swap
  // rows without changing the expected path.
  TCorObjRef SpriteRow() {
    TCorObjRef sprite = New(T::Sprites);
    sprite.SetSprite(F::SpriteSprite, TSprite(folder.Path("button.png")));
    return sprite;
  }
  // A variable condition takes its result from ConditionValue, so one SetBool flips the outcome
  // without setting up anything to evaluate.
  TCorObjRef VariableCondition(bool value) {
    TCorObjRef condition = New(T::Conditions);
    condition.SetBool(F::ConditionIsVariable, true);
    condition.SetBool(F::ConditionValue, value);
    return condition;
  }

  // Members are destroyed in reverse order: the row is released first, and the folder goes last,
  // after the renderer and the control object.
  TTempFolder folder{"corv-buttons"};
  TTestRenderer renderer;
  TRunningGame control;
  // Only a reference: the registry is shared and outlives the fixture, so an entity a test creates
  // itself has to be destroyed by that test.
  TEntityRegistry& registry = GetEntityRegistry();
  TCorObjRef row;
};

TEST_F(TButtonTest, TheEntityCarriesTheButtonsComponents) {
  row.SetLink(F::ButtonInactiveSprite, SpriteRow(), false);
  row.SetPoints(F::ButtonPolygon, {TPoint(0, 0), TPoint(10, 0), TPoint(10, 10)});
  row.SetInt(F::ButtonVisibility, 37);
  TButton button(row, nullptr);
  const uint32_t e = button.GetEntity();
  EXPECT_EQ(registry.Get<TButton*>(e), &button);
  EXPECT_EQ(registry.Get<TCorvantineObject*>(e), row.Get());
  EXPECT_EQ(registry.Get<RAlphaField>(e).fieldId, F::ButtonVisibility);
  // Addresses are compared: the component points at the picture inside the button and holds no
  // copy, so it is valid only as long as the button lives.
  EXPECT_EQ(registry.Get<RSprite>(e).picture, &button.GetInactivePicture());
  EXPECT_TRUE(registry.Has<RTransform>(e));
  EXPECT_TRUE(registry.Has<EInteractable>(e));
  ASSERT_TRUE(registry.Has<EInteractionArea>(e));
  // The largest coordinate in the polygon is 10 and the bounds reach 11, one past it, so the
  // outermost points lie inside the area.
  EXPECT_EQ(registry.Get<EInteractionArea>(e).bounds, TRect(0, 0, 11, 11));
  EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, 0.37f);
  EXPECT_TRUE(button.IsActive());
  EXPECT_TRUE(registry.Has<ERenderable>(e));
  button.ShowActiveSprite(true);
  EXPECT_EQ(registry.Get<RSprite>(e).picture, &button.GetActivePicture());

  // The percentage is divided by 100 and clamped to 0..1: 150 gives 1, -5 gives 0 and 37 gives
  // 0.37. Only the row is written, so the button must pick up each change by listening to it.
  for (auto [percent, alpha] : {std::pair{150, 1.0f}, {-5, 0.0f}, {37, 0.37f}}) {
    row.SetInt(F::ButtonVisibility, percent);
    EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, alpha);
  }
}

TEST_F(TButtonTest, Activity) {
  TButton bare(row, nullptr);
  // Nothing to draw: active but not renderable.
  EXPECT_TRUE(bare.IsActive());
  EXPECT_FALSE(registry.Has<ERenderable>(bare.GetEntity()));

  TCorObjRef pictured = New(T::Buttons);
  pictured.SetLink(F::ButtonInactiveSprite, SpriteRow(), false);
  pictured.SetLink(F::ButtonCondition, VariableCondition(false), false);
  TButton button(pictured, nullptr);
  EXPECT_FALSE(button.IsActive());
  // The condition is still false here: a direct call switches the button on without asking it.
  button.SetActive(true);
  EXPECT_TRUE(registry.Has<ERenderable>(button.GetEntity()));
  // The texture is loaded by hand so the next steps have something to lose: a repeated activation
  // must keep it, a deactivation must drop it.
  ASSERT_TRUE(button.GetInactivePicture().EnsureTexture(TPictureLoadMode::kCachedTexture));
  button.SetActive(true);  // already active: nothing changes
  EXPECT_NE(button.GetInactivePicture().GetTexture(), nullptr);
  button.SetActive(false);
  EXPECT_FALSE(button.IsActive());
  EXPECT_FALSE(registry.Has<ERenderable>(button.GetEntity()));
  EXPECT_EQ(button.GetInactivePicture().GetTexture(), nullptr);
}

TEST_F(TButtonTest, OwnAndListedAnimations) {
  TCorObjRef own = New(T::Animations, row, F::ButtonAnimations);
  // This link is what makes an animation the button's own. One whose data row is not linked here
  // goes to the list instead.
  row.SetLink(F::ButtonAnimation, own, false);
  TButton button(row, nullptr);
  const uint32_t e = button.GetEntity();
  TGAnimation ownRunning(game.CreateActiveObject(T::ActiveAnimations, own), own);
  TCorObjRef otherRow = New(T::Animations);
  TGAnimation other(game.CreateActiveObject(T::ActiveAnimations, otherRow), otherRow);

  registry.SendEvent(e, AnimationAttachedEvent{&ownRunning});
  EXPECT_EQ(button.GetOwnAnimation(), &ownRunning);
  EXPECT_EQ(registry.Get<RAnimation>(e).animation, &ownRunning);
  // The row has no sprite, so it is the attached animation that makes the entity renderable.
  EXPECT_TRUE(registry.Has<ERenderable>(e));

  // The same other animation twice is listed once.
  registry.SendEvent(e, AnimationAttachedEvent{&other});
  registry.SendEvent(e, AnimationAttachedEvent{&other});
  ASSERT_EQ(button.GetAnimations().size(), 1u);
  ASSERT_TRUE(registry.Has<RAnimations>(e));
  EXPECT_EQ(registry.Get<RAnimations>(e).animations, &button.GetAnimations());
  registry.SendEvent(e, AnimationReleasedEvent{&other});
  EXPECT_TRUE(button.GetAnimations().empty());
  EXPECT_FALSE(registry.Has<RAnimations>(e));

  // Attached again so that ClearAnimations has both an own and a listed animation to drop.
  registry.SendEvent(e, AnimationAttachedEvent{&other});
  button.ClearAnimations();
  EXPECT_EQ(button.GetOwnAnimation(), nullptr);
  EXPECT_TRUE(button.GetAnimations().empty());
  EXPECT_FALSE(registry.Has<RAnimation>(e));
  EXPECT_FALSE(registry.Has<RAnimations>(e));
}

TEST_F(TButtonTest, ScaleAndTransformFields) {
  // All three scales start at 1, so the later write of 2 is a real change for both axes.
  row.SetFloat(F::ButtonScale, 1.0f);
  row.SetFloat(F::ButtonScaleX, 1.0f);
  row.SetFloat(F::ButtonScaleY, 1.0f);
  TButton button(row, nullptr);
  const uint32_t e = button.GetEntity();
  TFieldRecorder fields(row);
  row.SetFloat(F::ButtonScale, 2.0f);
  EXPECT_FLOAT_EQ(row.GetFloat(F::ButtonScaleX), 2.0f);
  EXPECT_FLOAT_EQ(row.GetFloat(F::ButtonScaleY), 2.0f);
  EXPECT_EQ(fields.Count(F::ButtonScaleX), 1);
  EXPECT_EQ(fields.Count(F::ButtonScaleY), 1);
  ASSERT_TRUE(registry.Has<RTransforms>(e));
  EXPECT_FLOAT_EQ(registry.Get<RTransforms>(e).scaleY, 2.0f);
  // The value both already have: no transform update.
  fields.fields.clear();
  row.SetFloat(F::ButtonScale, 2.0f);
  EXPECT_EQ(fields.Count(F::ButtonScaleX), 0);
  EXPECT_EQ(fields.Count(F::ButtonScaleY), 0);
  row.SetPoint(F::ButtonOffset, TPoint(4, 5));
  EXPECT_FLOAT_EQ(registry.Get<RTransforms>(e).offsetY, 5.0f);
}

TEST_F(TButtonTest, PicturesFollowTheirSpriteRows) {
  TCorObjRef sprite = SpriteRow();
  row.SetLink(F::ButtonActiveSprite, sprite, false);
  TButton button(row, nullptr);
  // The file is written under folder.Path, but the picture reports its path in the form
  // folder.Engine gives, so the expectation uses that.
  EXPECT_EQ(button.GetActivePicture().GetPath(), folder.Engine("button.png"));
  ASSERT_TRUE(WritePng(folder.Path("other.png"), 4, 4));
  sprite.SetSprite(F::SpriteSprite, TSprite(folder.Path("other.png")));
  EXPECT_EQ(button.GetActivePicture().GetPath(), folder.Engine("other.png"));
  // A new sprite row: the old one is no longer listened to.
  TCorObjRef replacement = SpriteRow();
  row.SetLink(F::ButtonActiveSprite, replacement, true);
  EXPECT_EQ(button.GetActivePicture().GetPath(), folder.Engine("button.png"));
  // If the old row were still heard, the path would now end in gone.png.
  sprite.SetSprite(F::SpriteSprite, TSprite(folder.Path("gone.png")));
  EXPECT_EQ(button.GetActivePicture().GetPath(), folder.Engine("button.png"));
}

// Conditions and values the button depends on make its interface test its
// buttons again; a new ButtonValue is listened to but changes nothing until
// then.
TEST_F(TButtonTest, WatchedConditionsAndValuesRefreshTheInterface) {
  TCorObjRef interfaceRow = New(T::Interfaces);
  interfaceRow.SetBool(F::InterfaceVisible, true);
  TCorObjRef buttonRow = New(T::Buttons, interfaceRow, F::InterfaceButtons);
  TCorObjRef condition = VariableCondition(true);
  buttonRow.SetLink(F::ButtonCondition, condition, false);
  // The interface builds the button from its row, so the pointer taken below is borrowed from the
  // panel.
  THInterface panel(interfaceRow);
  ASSERT_EQ(panel.GetButtons().size(), 1u);
  TButton* button = panel.GetButtons()[0];
  EXPECT_TRUE(button->IsActive());
  condition.SetBool(F::ConditionValue, false);
  EXPECT_FALSE(button->IsActive());
  condition.SetBool(F::ConditionValue, true);
  EXPECT_TRUE(button->IsActive());

  TCorObjRef value = New(T::Values);
  value.SetInt(F::ValueInt, 1);
  buttonRow.SetInt(F::ButtonValueOperator, 0);  // equal
  buttonRow.SetInt(F::ButtonValueInt, 2);
  // With the condition gone, only the value comparison can decide the activity from here on.
  buttonRow.ClearLink(F::ButtonCondition, true);
  EXPECT_TRUE(button->IsActive());
  buttonRow.SetLink(F::ButtonValue, value, true);
  // Only a value now: its test fails, but nothing is tested yet.
  EXPECT_TRUE(button->IsActive());
  // This write triggers the test: 3 is not equal to 2, so the button goes inactive; the next write
  // makes it 2 and active again.
  value.SetInt(F::ValueInt, 3);
  EXPECT_FALSE(button->IsActive());
  value.SetInt(F::ValueInt, 2);
  EXPECT_TRUE(button->IsActive());
}

TEST_F(TButtonTest, MovieComponentsOpenTheirFileWhenActive) {
  struct TCase {
    const char* data;
    const char16_t* opened;
  };
  // Both spellings must end as the same name: the corpath: prefix is dropped, and a single or
  // double slash becomes one backslash.
  const TCase cases[] = {{"{'m':'corpath:movies/intro.ogv'}", u"movies\\intro.ogv"},
                         {"{'m':'movies//intro.ogv'}", u"movies\\intro.ogv"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.data);
    TCorObjRef buttonRow = New(T::Buttons);
    TCorObjRef component = New(T::Components, buttonRow, F::ButtonComponents);
    component.SetInt(F::ComponentType, TComponentType::Movie);
    component.SetString(F::ComponentData, MakeWideString(c.data));
    TButton button(buttonRow, nullptr);
    button.SetupComponents();
    ASSERT_TRUE(registry.Has<RMovie>(button.GetEntity()));
    EXPECT_EQ(registry.Get<RMovie>(button.GetEntity()).player->GetFileName(), c.opened);
    EXPECT_TRUE(registry.Has<ERenderable>(button.GetEntity()));
    button.SetActive(false);
    EXPECT_FALSE(registry.Has<RMovie>(button.GetEntity()));
  }
  // Movies switched off: nothing opens.
  control.SetMoviesEnabled(false);
  TCorObjRef buttonRow = New(T::Buttons);
  TCorObjRef component = New(T::Components, buttonRow, F::ButtonComponents);
  component.SetInt(F::ComponentType, TComponentType::Movie);
  component.SetString(F::ComponentData, u"{'m':'a.ogv'}");
  TButton button(buttonRow, nullptr);
  button.SetupComponents();
  EXPECT_FALSE(registry.Has<RMovie>(button.GetEntity()));
}

TEST_F(TButtonTest, DeletingAButtonDestroysItsEntityAndForgetsTheCurrentObject) {
  // This entity is not the button's, yet the current object is cleared when the button ends,
  // whichever entity it named. The game's link, by contrast, names the button's own row.
  const uint32_t hovered = registry.CreateEntity();
  control.GetCommandState()->currentObject = registry.GetHandle(hovered);
  Game().SetLink(F::GameCurrentObject, row, false);
  // Declared outside the block so the entity number can still be checked once the button is gone.
  uint32_t e = kNoEntity;
  {
    TButton button(row, nullptr);
    e = button.GetEntity();
  }
  EXPECT_FALSE(registry.IsAlive(e));
  EXPECT_EQ(control.GetCommandState()->currentObject, TEntityHandle{});
  EXPECT_TRUE(Game().GetLink(F::GameCurrentObject).IsEmpty());
  registry.DestroyEntity(hovered);
  // The row no longer tells the deleted button.
  row.SetInt(F::ButtonVisibility, 10);
}

}  // namespace
