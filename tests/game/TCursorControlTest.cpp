// The cursor control: one entry per cursor row with its animations named and
// looping, selecting cursors by row and by button (the current one passed
// over), the active and inactive states, and the held item.
#include "scene/TCursorControl.h"

#include "GameControlTestSupport.h"
#include "TestGame.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The control works on a registry built in memory, with no game file loaded. The cursor control is
// borrowed from m_control, and each test decides which cursor rows get an entry.
class TCursorControlTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    m_control->SetGameRegistry(&game.registry);
    cursors = m_control->GetCursorControl();
  }
  void TearDown() override {
    // The registry is a member of this fixture and the control holds a pointer to it, so it is
    // detached before the base class tears down.
    m_control->SetGameRegistry(nullptr);
    GameControlTest::TearDown();
  }
  // This makes just the row and its two animations; the row has no entry in the cursor control
  // until the test calls AddCursor on that.
  TCorObjRef AddCursor(const char* name) {
    TCorObjRef cursor = game.Add(T::Cursors, game.Game(), F::GameCursors, name);
    TCorObjRef active = game.registry.CreateObject(T::Animations, TCorObjRef(), -1, false);
    TCorObjRef inactive = game.registry.CreateObject(T::Animations, TCorObjRef(), -1, false);
    cursor.SetLink(F::CursorActiveAnimation, active, false);
    cursor.SetLink(F::CursorInactiveAnimation, inactive, false);
    // A finite count, so that the change to 0 made by the cursor control can be seen.
    active.SetInt(F::AnimationNumberOfLoops, 3);
    return cursor;
  }

  TTestGame game;
  TCursorControl* cursors = nullptr;
};

TEST_F(TCursorControlTest, EachCursorRowGetsOneEntryWithLoopingNamedAnimations) {
  const TCorObjRef arrow = AddCursor("Arrow");
  cursors->AddCursor(arrow);
  // Adding the same row again must neither fail nor make a second entry.
  cursors->AddCursor(arrow);
  EXPECT_EQ(cursors->GetCursorCount(), 1);
  const TCorObjRef active = arrow.GetLink(F::CursorActiveAnimation);
  EXPECT_EQ(active.GetInt(F::AnimationNumberOfLoops), 0);
  EXPECT_EQ(active.GetName(), u"Arrow (active)");
  EXPECT_EQ(arrow.GetLink(F::CursorInactiveAnimation).GetName(), u"Arrow (inactive)");
  // Adding an entry does not select it.
  EXPECT_TRUE(cursors->GetCurrentCursorRef().IsEmpty());
}

TEST_F(TCursorControlTest, SelectingByRowAndByButton) {
  const TCorObjRef arrow = AddCursor("Arrow");
  const TCorObjRef hand = AddCursor("Hand");
  // This row exists in the game but is never passed to cursors->AddCursor, which makes it the case
  // of a cursor without an entry.
  const TCorObjRef lost = AddCursor("Lost");
  const TCorObjRef button = game.Add(T::Buttons, game.Game(), F::GameInterfaces, "Take");
  cursors->AddCursor(arrow);
  cursors->AddCursor(hand);
  // Both cursors list the same button, so the switch below has two candidates and must pass over
  // the one already current.
  cursors->AddButtonCursor(arrow, button);
  cursors->AddButtonCursor(hand, button);
  cursors->AddButtonCursor(lost, button);  // no entry: ignored

  cursors->SelectCursor(kCursorActive, arrow);
  EXPECT_TRUE(cursors->GetCurrentCursorRef().Equals(arrow));
  EXPECT_TRUE(cursors->IsActive());
  cursors->SwitchCursor(button);  // arrow is current: hand lists the button too
  EXPECT_TRUE(cursors->GetCurrentCursorRef().Equals(hand));
  EXPECT_TRUE(cursors->IsActive()) << "the state is kept";
  cursors->SetInactive();
  // The repeated call shows that SetInactive sets the state and does not toggle it.
  cursors->SetInactive();
  EXPECT_FALSE(cursors->IsActive());
  cursors->SelectCursor(kCursorActive, lost);
  EXPECT_TRUE(cursors->GetCurrentCursorRef().IsEmpty()) << "a row without an entry leaves none current";
  // With no current cursor there is nothing to activate, so the state stays inactive.
  cursors->SetActive();
  EXPECT_FALSE(cursors->IsActive());
}

TEST_F(TCursorControlTest, TheHeldItemComesAndGoesWithoutTouchingAnIdleCursor) {
  const TCorObjRef arrow = AddCursor("Arrow");
  cursors->AddCursor(arrow);
  cursors->SelectCursor(kCursorActive, arrow);
  // Clearing with empty hands has to leave the state alone; the same call with an item held makes
  // the cursor inactive, as the end of the test shows.
  cursors->ClearHeldItem();
  EXPECT_TRUE(cursors->IsActive()) << "no item was held";
  const TCorObjRef coin = game.Add(T::Objects, game.hall, F::SceneObjects, "Coin");
  cursors->SetHeldItem(coin);
  EXPECT_TRUE(cursors->HasHeldItem());
  // No picture is compared; moving and drawing just have to run through while an item is held.
  cursors->SetPosition(TPoint(30, 40));
  cursors->Draw();
  cursors->ClearHeldItem();
  EXPECT_FALSE(cursors->HasHeldItem());
  EXPECT_FALSE(cursors->IsActive()) << "nothing usable is under the cursor";
}

}  // namespace
