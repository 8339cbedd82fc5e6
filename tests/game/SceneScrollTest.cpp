// Scene scrolling: edge scrolling by dt x speed without smoothing, stopping
// at once outside the zone, nothing while quitting, the position written
// truncated toward zero, a scroll to the point already reached ending in
// the same frame, and the view centred on the scroll character moved from
// outside.
#include "InputTestSupport.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "game/InputRouter.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/SceneScroll.h"
#include "scene/TGScene.h"

using namespace input_test;
namespace F = SchemaId;

namespace {

// The fixture puts the hall on screen and gives the tests direct hold of its RSceneScroll
// component, so they set the scroll state by hand and run single steps with a dt of their choice
// instead of a running main loop.
class SceneScrollTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    ASSERT_TRUE(m_control->BuildCharacters());
    m_control->ListenToGameObject();
    // The stored 500 is read back by GetScrollSpeed as 0.5, so a dt of 10 moves the view by 5.
    game.Game().SetInt(F::GameScrollSpeed, 500);
    game.Game().SetInt(F::GameCursorHorizontalScrollDistance, 20);
    game.Game().SetInt(F::GameCursorVerticalScrollDistance, 20);
    // The scene change has to come first: the component belongs to the current scene's entity, and
    // the sizes below are written straight into it.
    m_control->GetSceneControl()->ChangeScene(game.hall, TSceneChange::None);
    TGScene* scene = m_control->GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    scroll = GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity());
    ASSERT_NE(scroll, nullptr);
    scroll->sceneWidth = 2000;
    scroll->sceneHeight = 480;
    scroll->scrollArea = TRect(0, 0, 2000, 480);
    scroll->scrollOnEdges = true;
  }
  void CursorAt(int x, int y) { m_control->Input().MouseEventDispatch(TMouseKind::Move, TPoint(x, y)); }
  // The game row holds whole numbers, apart from the float position in the component, so the two
  // can differ by a fraction.
  TPoint Written() { return game.Game().GetPoint(F::GameScrollPosition); }
  RSceneScroll* scroll = nullptr;
};

TEST_F(SceneScrollTest, EdgesScrollByTimeAndSpeedAndStopOutsideTheZone) {
  ASSERT_FLOAT_EQ(m_control->Scroll().GetScrollSpeed(), 0.5f);
  // x = 630 is in the right-hand zone while y = 200 is far from the top and bottom, so only
  // scrollX changes: 0, 5, 10.
  CursorAt(630, 200);
  m_control->Scroll().UpdateEdgeScroll(10);
  EXPECT_FLOAT_EQ(scroll->scrollX, 5.0f);
  m_control->Scroll().UpdateEdgeScroll(10);
  EXPECT_FLOAT_EQ(scroll->scrollX, 10.0f);
  // Exactly 10 must remain here; a scroll that ran out gradually would add a little more.
  CursorAt(300, 200);
  m_control->Scroll().UpdateEdgeScroll(10);
  EXPECT_FLOAT_EQ(scroll->scrollX, 10.0f);
  // The left zone takes 4 x 0.5 = 2 away, from 10 to 8.
  CursorAt(5, 200);
  m_control->Scroll().UpdateEdgeScroll(4);
  EXPECT_FLOAT_EQ(scroll->scrollX, 8.0f);
}

TEST_F(SceneScrollTest, ThePositionIsWrittenTruncatedAndNothingMovesWhileQuitting) {
  // With edge scrolling off the call leaves scrollX alone and just writes it; 10.7 tells
  // truncation (10) from rounding (11).
  scroll->scrollOnEdges = false;
  scroll->scrollX = 10.7f;
  m_control->Scroll().UpdateEdgeScroll(10);
  EXPECT_EQ(Written(), TPoint(10, 0));
  // 5000 lies far beyond the 2000 wide scroll area, so a clamp during the quit would show.
  scroll->scrollX = 5000.0f;
  m_control->RequestQuit();
  m_control->Scroll().UpdateEdgeScroll(10);
  EXPECT_FLOAT_EQ(scroll->scrollX, 5000.0f) << "not even clamped";
}

TEST_F(SceneScrollTest, AScrollToThePointReachedEndsInTheSameFrame) {
  m_control->SetCurrentCharacter(game.hero, false, game.hall);
  // The row says true and the component false, so a true flag after the update must have been
  // restored from the row.
  game.hall.SetBool(F::SceneScrollOnEdges, true);
  scroll->scrollOnEdges = false;
  // The start equals the target, which leaves no distance to cover, and one update has to clear
  // GameScrollTo.
  scroll->scrollX = 100.0f;
  game.Game().SetPoint(F::GameScrollToPoint, TPoint(100, 0));
  game.Game().SetBool(F::GameScrollTo, true);
  m_control->Scroll().UpdateSceneScroll(16);
  EXPECT_FALSE(game.Game().GetBool(F::GameScrollTo));
  EXPECT_TRUE(scroll->scrollOnEdges) << "the scene's SceneScrollOnEdges comes back";
  EXPECT_EQ(Written(), TPoint(100, 0));
}

TEST_F(SceneScrollTest, MovingTheScrollCharacterCentresTheViewOnItWhenCentringIsOn) {
  m_control->SetCurrentCharacter(game.hero, false, game.hall);
  TGCharacter* hero = m_control->FindCharacter(game.hero);
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(hero->GetLink(F::CharacterScene).Equals(game.hall));
  scroll->scrollX = 0.0f;
  // No scroll update is called in this test, so a change of scrollX can come only from writing
  // CharacterPosition.
  game.Game().SetBool(F::GameScrollCenterCharacter, false);
  TCorObjRef(game.hero).SetPoint(F::CharacterPosition, TPoint(1000, 300));
  EXPECT_FLOAT_EQ(scroll->scrollX, 0.0f) << "without centring the frame's follow moves the view";
  // Half the view is subtracted with integer division: a view 640 wide would give 1200 - 320 =
  // 880.
  game.Game().SetBool(F::GameScrollCenterCharacter, true);
  TCorObjRef(game.hero).SetPoint(F::CharacterPosition, TPoint(1200, 300));
  EXPECT_FLOAT_EQ(scroll->scrollX, float(1200 - scroll->viewWidth / 2));
  EXPECT_EQ(Written().x, 1200 - scroll->viewWidth / 2);
  // Another character moving leaves the view.
  game.Game().SetLink(F::GameScrollCharacter, TCorObjRef(), false);
  // Centring is still on, but the hero is no longer the linked scroll character, so the value from
  // x = 1200 has to stay.
  TCorObjRef(game.hero).SetPoint(F::CharacterPosition, TPoint(400, 300));
  EXPECT_FLOAT_EQ(scroll->scrollX, float(1200 - scroll->viewWidth / 2));
}

}  // namespace
