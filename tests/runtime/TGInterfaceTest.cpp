// TGInterface and THInterface: elements and the active command, opacity,
// element synchronisation, behaviours, drawing, hit tests and item slots.

#include "runtime/TGInterface.h"

#include <gtest/gtest.h>

#include <vector>

#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "RunningGame.h"
#include "runtime/PlaybackTestSupport.h"
#include "runtime/TButton.h"
#include "runtime/TItem.h"
#include "scene/EntityFrameUpdate.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace playback_test;

// The fixture prepares the row of a visible interface with a 100 x 50 picture. Tests add buttons
// to the row first and then build the panel, which reads them on construction.
class TGInterfaceTest : public TGameTest {
 protected:
  void SetUp() override {
    TGameTest::SetUp();
    InstallEntityCallbacks();
    control.SetGameRegistry(&game);
    // Real files, because the sizes count: the hit rectangle is taken from this picture, and items
    // are centred by their own 10 x 6.
    ASSERT_TRUE(WritePng(folder.Path("panel.png"), 100, 50));
    ASSERT_TRUE(WritePng(folder.Path("item.png"), 10, 6));
    row = NewNamed(T::Interfaces, "Inventory");
    row.SetSprite(F::InterfaceSprite, TSprite(folder.Path("panel.png")));
    row.SetBool(F::InterfaceVisible, true);
    // With matrix 1 the interface is drawn with the global matrix on; the test of the matrix
    // switch sets 0 for the other case.
    row.SetInt(F::InterfaceMatrixId, 1);
  }
  // Without an area the button gets no polygon and is of use just for its type, its state and its
  // place in the list.
  TCorObjRef AddButton(TButtonType type, const TRect& area = TRect()) {
    TCorObjRef button = New(T::Buttons, row, F::InterfaceButtons);
    button.SetInt(F::ButtonType, type);
    if (area.width > 0) {
      // Polygon corners are the last pixels inside: x 10 with width 11 gives corners at 10 and 20,
      // and so a centre at 15.
      const int r = area.x + area.width - 1;
      const int b = area.y + area.height - 1;
      button.SetPoints(F::ButtonPolygon, {TPoint(area.x, area.y), TPoint(r, area.y), TPoint(r, b), TPoint(area.x, b)});
    }
    return button;
  }
  // The objects are not linked to the interface row; a test hands them to the panel through
  // SetItems. Each has its own sprite with the 10 x 6 picture.
  std::vector<TCorObjRef> Items(int count) {
    std::vector<TCorObjRef> items;
    for (int i = 0; i < count; ++i) {
      TCorObjRef item = New(T::Objects);
      TCorObjRef sprite = New(T::Sprites);
      sprite.SetSprite(F::SpriteSprite, TSprite(folder.Path("item.png")));
      item.SetLink(F::ObjectSprite, sprite, false);
      items.push_back(item);
    }
    return items;
  }
  static std::vector<uint32_t> Entities(const std::vector<TButton*>& buttons) {
    std::vector<uint32_t> entities;
    for (const TButton* button : buttons) entities.push_back(button->GetEntity());
    return entities;
  }
  float Alpha(uint32_t entity) { return registry.Get<RColor>(entity).alpha; }

  TTempFolder folder{"corv-interfaces"};
  TTestRenderer renderer;
  TRunningGame control;
  TEntityRegistry& registry = GetEntityRegistry();
  TCorObjRef row;
};

TEST_F(TGInterfaceTest, ElementsAreBuiltFiledAndOrdered) {
  TCorObjRef look = AddButton(TButtonType::Command);
  TCorObjRef use = AddButton(TButtonType::CommandInGroup);
  TCorObjRef slot = AddButton(TButtonType::Placeholder);
  TCorObjRef up = AddButton(TButtonType::ScrollUp);
  TCorObjRef down = AddButton(TButtonType::ScrollDown);
  TCorObjRef area = AddButton(TButtonType::ActionArea);
  AddButton(TButtonType::CommandGroup);
  THInterface panel(row);
  const auto& buttons = panel.GetButtons();
  ASSERT_EQ(buttons.size(), 7u);
  EXPECT_TRUE(registry.Has<TGInterface*>(panel.GetEntity()));
  for (size_t i = 0; i < buttons.size(); ++i) {
    const EParent& parent = registry.Get<EParent>(buttons[i]->GetEntity());
    EXPECT_EQ(parent.parent, static_cast<int32_t>(panel.GetEntity()));
    // With seven elements the keys run from 6 down to 0, so an element earlier in the list lies in
    // front of the later ones.
    EXPECT_FLOAT_EQ(parent.sortKey, 6.0f - static_cast<float>(i));
  }
  // A command inside a group counts as a command button too, while the group element itself does
  // not.
  EXPECT_EQ(panel.GetCommandButtons().size(), 2u);
  ASSERT_EQ(panel.GetPlaceholders().size(), 1u);
  EXPECT_TRUE(registry.Has<EPlaceholder>(panel.GetPlaceholders()[0]->GetEntity()));
  EXPECT_TRUE(panel.GetScrollUpButton()->Equals(up));
  EXPECT_TRUE(panel.GetScrollDownButton()->Equals(down));
  ASSERT_EQ(panel.GetActionAreas().size(), 1u);
  EXPECT_EQ(panel.GetButtonEntity(area), panel.GetActionAreas()[0]->GetEntity());
  EXPECT_EQ(panel.GetButtonEntity(slot), panel.GetPlaceholders()[0]->GetEntity());
  // A button row that belongs to no element of this panel answers with no entity instead of
  // failing.
  EXPECT_EQ(panel.GetButtonEntity(New(T::Buttons)), kNoEntity);
  // The picture's size is the hit rectangle.
  EXPECT_EQ(panel.GetHitRect(), TRect(0, 0, 100, 50));

  // No standard command: the first command button is active.
  EXPECT_TRUE(row.GetLink(F::InterfaceActiveCommand).Equals(look));
  EXPECT_TRUE(panel.GetActiveCommand().Equals(look));
  // The sprite component points at a picture held by the button, so comparing addresses shows
  // which of the two states is drawn.
  EXPECT_EQ(registry.Get<RSprite>(buttons[0]->GetEntity()).picture, &buttons[0]->GetActivePicture());
  EXPECT_EQ(registry.Get<RSprite>(buttons[1]->GetEntity()).picture, &buttons[1]->GetInactivePicture());
}

TEST_F(TGInterfaceTest, TheActiveCommandAtSetUp) {
  AddButton(TButtonType::Command);
  TCorObjRef use = AddButton(TButtonType::Command);
  // The second button is chosen as the standard command, since the first would also become active
  // without one.
  row.SetLink(F::InterfaceStandardCommand, use, false);
  {
    TGInterface panel(row);
    EXPECT_TRUE(panel.GetActiveCommand().Equals(use));
  }
  // Neither a standard command nor command buttons: it stays.
  TCorObjRef other = NewNamed(T::Interfaces, "Bare");
  TCorObjRef kept = New(T::Buttons);
  other.SetLink(F::InterfaceActiveCommand, kept, false);
  TGInterface bare(other);
  // The row keeps its link although the panel reports no active command: the linked button is not
  // one of this interface's elements.
  EXPECT_TRUE(other.GetLink(F::InterfaceActiveCommand).Equals(kept));
  EXPECT_TRUE(bare.GetActiveCommand().IsEmpty());
}

// A command button that turns inactive hands the active command on to the
// next command button whose condition holds, also to the character and the
// game.
TEST_F(TGInterfaceTest, AnInactiveActiveCommandMovesOn) {
  TCorObjRef hero = New(T::Characters);
  Game().SetLink(F::GameCurrentCharacter, hero, false);
  TCorObjRef first = AddButton(TButtonType::Command);
  TCorObjRef second = AddButton(TButtonType::Command);
  TCorObjRef condition = New(T::Conditions);
  condition.SetBool(F::ConditionIsVariable, true);
  condition.SetBool(F::ConditionValue, true);
  // Only the first button has a condition, so once that fails the second is free to take over.
  first.SetLink(F::ButtonCondition, condition, false);
  THInterface panel(row);
  ASSERT_TRUE(panel.GetActiveCommand().Equals(first));
  // A notified change: the button tests its condition again at once, and the whole hand-over
  // happens before this call returns.
  condition.SetBool(F::ConditionValue, false);
  EXPECT_FALSE(panel.GetCommandButtons()[0]->IsActive());
  EXPECT_TRUE(row.GetLink(F::InterfaceActiveCommand).Equals(second));
  EXPECT_TRUE(panel.GetActiveCommand().Equals(second));
  EXPECT_TRUE(Game().GetLink(F::GameActiveCommand).Equals(second));
  EXPECT_TRUE(hero.GetLink(F::CharacterActiveCommand).Equals(second));
}

TEST_F(TGInterfaceTest, HidingAndShowingTestsTheElementsAgain) {
  TCorObjRef button = AddButton(TButtonType::ActionArea);
  TCorObjRef condition = New(T::Conditions);
  condition.SetBool(F::ConditionIsVariable, true);
  condition.SetBool(F::ConditionValue, true);
  button.SetLink(F::ButtonCondition, condition, false);
  THInterface panel(row);
  TButton* element = panel.GetButtons()[0];
  EXPECT_TRUE(element->IsActive());
  row.SetBool(F::InterfaceVisible, false);
  EXPECT_FALSE(panel.IsVisible());
  EXPECT_FALSE(element->IsActive());
  // Written quietly, so the hidden button does not hear of it. Showing the interface must test the
  // condition itself, or the button would come back active.
  condition.SetBool(F::ConditionValue, false, kSetQuiet);
  row.SetBool(F::InterfaceVisible, true);
  EXPECT_FALSE(element->IsActive());
}

TEST_F(TGInterfaceTest, TheScrollPositionStaysWithinTheItems) {
  THInterface panel(row);
  panel.SetItems(Items(4));
  // Four items allow the positions 0 to 3, so -3 is raised to 0 and 10 lowered to 3. The corrected
  // value is written back into the row, where it is read here.
  const std::pair<int, int> cases[] = {{-3, 0}, {10, 3}, {2, 2}};
  for (auto [set, read] : cases) {
    row.SetInt(F::InterfaceItemsScrollPosition, set);
    EXPECT_EQ(row.GetInt(F::InterfaceItemsScrollPosition), read);
  }
  panel.SetItems({});
  row.SetInt(F::InterfaceItemsScrollPosition, 5);
  // Without items the last index would be -1; the lower limit wins and the position is 0.
  EXPECT_EQ(row.GetInt(F::InterfaceItemsScrollPosition), 0);
}

TEST_F(TGInterfaceTest, FadesAndOpacity) {
  TManualClock clock;
  AddButton(TButtonType::ActionArea);
  THInterface panel(row);
  const uint32_t element = panel.GetButtons()[0]->GetEntity();
  row.SetInt(F::InterfaceTimeToDestVisibility, 1000);
  // Starts a fade to 0 over the 1000 ms set before. GetVisibility gives the target right away,
  // while the alpha still has to travel.
  row.SetInt(F::InterfaceDestVisibility, 0);
  EXPECT_EQ(panel.GetVisibility(), 0);
  clock.Advance(500);
  // Drawing moves the fade on: after 500 of 1000 ms the alpha is 0.5, for the interface and its
  // elements alike.
  panel.Draw();
  EXPECT_FLOAT_EQ(panel.GetAlpha(), 0.5f);
  EXPECT_FLOAT_EQ(Alpha(element), 0.5f);
  // A new item takes the opacity at once, in the middle of the fade.
  panel.SetItems(Items(1));
  EXPECT_FLOAT_EQ(Alpha(panel.GetItems()[0]->GetEntity()), 0.5f);
  // The total is now 1100 ms, past the end of the fade; the alpha must stop at 0 and not go below
  // it.
  clock.Advance(600);
  panel.Draw();
  EXPECT_FLOAT_EQ(Alpha(element), 0.0f);
  // 0 ms: at once, without drawing, also while hidden.
  row.SetBool(F::InterfaceVisible, false);
  row.SetInt(F::InterfaceVisibility, 30);
  EXPECT_FLOAT_EQ(panel.GetAlpha(), 0.3f);
  EXPECT_FLOAT_EQ(Alpha(element), 0.3f);
}

// A picture with a position of its own (a verb bar along the bottom of an
// interface at the top left) is hit where it is drawn, not at the
// interface's corner.
TEST_F(TGInterfaceTest, APlacedPictureIsHitWhereItIsDrawn) {
  TSprite placed(folder.Path("panel.png"));
  placed.SetPosition(TPoint(20, 300));
  row.SetSprite(F::InterfaceSprite, placed);
  THInterface panel(row);
  panel.SetPosition(TPoint(100, 0));
  // The rectangle is relative to the interface and keeps the picture's own offset. With the
  // interface at (100, 0) it covers x 120 to 220 and y 300 to 350 on the screen, far edges
  // included.
  EXPECT_EQ(panel.GetHitRect(), TRect(20, 300, 100, 50));
  EXPECT_TRUE(panel.HitTest(TPoint(120, 300)));
  EXPECT_TRUE(panel.HitTest(TPoint(220, 350)));
  // This point would be hit if the rectangle started at the interface's corner; the next one
  // misses the drawn picture by one pixel on the left.
  EXPECT_FALSE(panel.HitTest(TPoint(110, 10)));
  EXPECT_FALSE(panel.HitTest(TPoint(119, 320)));
}

// An interface without a background picture and without a border has no
// rectangle to be hit in: not at its own position either, (0, 0) for one
// at the top left, where a headless run starts the pointer. A border gives
// it one.
TEST_F(TGInterfaceTest, AnInterfaceWithoutAPictureOrBorderIsNeverHit) {
  TCorObjRef bare = NewNamed(T::Interfaces, "Bare");
  bare.SetBool(F::InterfaceVisible, true);
  THInterface panel(bare);
  panel.SetPosition(TPoint(0, 0));
  EXPECT_EQ(panel.GetHitRect(), TRect(0, 0, 0, 0));
  // Because far edges count as hit, a rectangle of size 0 would still contain its own corner. An
  // empty rectangle therefore needs to be turned down before the edges are compared.
  for (const TPoint& at : {TPoint(0, 0), TPoint(1, 0), TPoint(0, 1), TPoint(-1, 0)}) {
    EXPECT_FALSE(panel.HitTest(at)) << at.x << "," << at.y;
  }
  panel.SetPosition(TPoint(30, 40));
  EXPECT_FALSE(panel.HitTest(TPoint(30, 40)));
  bare.SetPoints(F::InterfaceBorder, {TPoint(0, 0), TPoint(20, 0), TPoint(20, 20), TPoint(0, 20)});
  // The border is relative to the interface: (40, 50) less (30, 40) is (10, 10), inside the square
  // of 20, while (60, 70) becomes (30, 30) and lies outside.
  EXPECT_TRUE(panel.HitTest(TPoint(40, 50)));
  EXPECT_FALSE(panel.HitTest(TPoint(60, 70)));
}

TEST_F(TGInterfaceTest, BordersAndHitTests) {
  THInterface panel(row);
  panel.SetPosition(TPoint(100, 200));
  // On the far edges too.
  EXPECT_TRUE(panel.HitTest(TPoint(200, 250)));
  // The picture is 100 wide from x 100, so 200 is the last column hit and 201 the first one
  // missed.
  EXPECT_FALSE(panel.HitTest(TPoint(201, 225)));
  // A square with a square hole: the hole is not hit.
  row.SetPoints(F::InterfaceBorder, {TPoint(0, 0), TPoint(60, 0), TPoint(60, 60), TPoint(0, 60), TPoint(-10000, -10000),
                                     TPoint(20, 20), TPoint(40, 20), TPoint(40, 40), TPoint(20, 40)});
  // The point (-10000, -10000) separates the two outlines and does not count towards the bounds.
  // These run from 0 to 60 with both ends included, hence 61.
  EXPECT_EQ(panel.GetHitRect(), TRect(0, 0, 61, 61));
  EXPECT_TRUE(panel.HitTest(TPoint(110, 210)));
  // Relative to the interface this is (30, 30), inside the second outline, which cuts a hole into
  // the first.
  EXPECT_FALSE(panel.HitTest(TPoint(130, 230)));
  panel.Refresh(false);
  // After the refresh the rectangle comes from the picture again, although the border is still in
  // the row.
  EXPECT_EQ(panel.GetHitRect(), TRect(0, 0, 100, 50));
  row.SetBool(F::InterfaceVisible, false);
  EXPECT_FALSE(panel.HitTest(TPoint(110, 210)));
  // Hidden, the interface answers neither the hit test nor the search for an element, at a point
  // that was hit before.
  EXPECT_EQ(panel.FindElementAt(TPoint(110, 210)), kNoEntity);
}

// Six items in four slots scrolled to 4: slots 0 and 1 show items 4 and 5,
// slots 2 and 3 stay empty; only the up arrow is active.
TEST_F(TGInterfaceTest, ItemSlotsShowTheItemsFromTheScrollPosition) {
  AddButton(TButtonType::ScrollUp);
  AddButton(TButtonType::ScrollDown);
  // The slots start at x 10, 30, 50 and 70 and are 11 wide, which leaves gaps between them and
  // puts their centres at 15, 35, 55 and 75.
  for (int k = 0; k < 4; ++k) AddButton(TButtonType::Placeholder, TRect(10 + 20 * k, 10, 11, 11));
  THInterface panel(row);
  ASSERT_EQ(panel.GetSlotCount(), 4);
  panel.SetItems(Items(6));
  row.SetInt(F::InterfaceItemsScrollPosition, 4);
  const std::vector<TItem*>& items = panel.GetItems();
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->IsActive(), i >= 4) << i;
  EXPECT_TRUE(panel.GetScrollUpButton()->IsActive());
  // Position 4 and four slots reach past the six items, so there is nothing left to scroll down
  // to.
  EXPECT_FALSE(panel.GetScrollDownButton()->IsActive());

  // The items get their places while drawing, so the positions and sort keys below can be read
  // after this call.
  panel.Draw();
  // Centred on the slots' areas (centre (15, 15) and (35, 15)), just above
  // them in drawing order.
  EXPECT_EQ(items[4]->GetPicture().GetPosition(), TPoint(10, 12));
  // Half the picture is taken off the slot's centre: 35 - 5 = 30 across and 15 - 3 = 12 down.
  EXPECT_EQ(items[5]->GetPicture().GetPosition(), TPoint(30, 12));
  const std::vector<TButton*>& slots = panel.GetPlaceholders();
  // Neighbouring elements are 1 apart, so half a step puts the item in front of its slot without
  // reaching the next element.
  EXPECT_FLOAT_EQ(registry.Get<EParent>(items[4]->GetEntity()).sortKey,
                  registry.Get<EParent>(slots[0]->GetEntity()).sortKey + 0.5f);
  // Item 5 less the scroll position 4 is slot 1; item 0 is scrolled out and has no slot.
  EXPECT_EQ(panel.FindPlaceholderOfItem(items[5]->GetEntity()), slots[1]->GetEntity());
  EXPECT_EQ(panel.FindPlaceholderOfItem(items[0]->GetEntity()), kNoEntity);
  // The slot under the point answers with its item; an empty slot itself.
  EXPECT_EQ(panel.FindElementAt(TPoint(15, 15)), items[4]->GetEntity());
  EXPECT_EQ(panel.FindElementAt(TPoint(55, 15)), slots[2]->GetEntity());
  // This point is on the panel's picture but on none of its elements.
  EXPECT_EQ(panel.FindElementAt(TPoint(5, 45)), kNoEntity);
  // An item's data object finds its item.
  EXPECT_EQ(panel.GetButtonEntity(*items[3]), items[3]->GetEntity());
}

TEST_F(TGInterfaceTest, ShrinkingTheItemsPullsTheScrollPositionBack) {
  row.SetInt(F::InterfaceScrollStepSize, 2);
  for (int k = 0; k < 2; ++k) AddButton(TButtonType::Placeholder, TRect(20 * k, 0, 10, 10));
  THInterface panel(row);
  std::vector<TCorObjRef> items = Items(5);
  panel.SetItems(items);
  row.SetInt(F::InterfaceItemsScrollPosition, 4);
  // The pointer is remembered to prove identity: the item stands before the removed one, so the
  // same object must be found at the same index.
  TItem* kept = panel.GetItems()[1];
  items.erase(items.begin() + 2);
  panel.SetItems(items);
  // Four items are left and position 4 is past the last of them. One step of 2 back gives 2, where
  // the two slots show items 2 and 3.
  EXPECT_EQ(row.GetInt(F::InterfaceItemsScrollPosition), 2);
  EXPECT_EQ(panel.GetItems()[1], kept);  // an item of the same object is kept
  EXPECT_EQ(panel.GetItems().size(), 4u);
}

TEST_F(TGInterfaceTest, AnObjectOfAnElementAndAnItemFindsTheElement) {
  TCorObjRef both = AddButton(TButtonType::ActionArea);
  THInterface panel(row);
  // The same row is now both an element and an item, and the lookup must answer with the element.
  panel.SetItems({both});
  EXPECT_EQ(panel.GetButtonEntity(both), panel.GetButtons()[0]->GetEntity());
}

TEST_F(TGInterfaceTest, TheFrontMostOfOverlappingElementsIsFound) {
  AddButton(TButtonType::ActionArea, TRect(0, 0, 30, 30));
  AddButton(TButtonType::ActionArea, TRect(10, 10, 30, 30));
  THInterface panel(row);
  // (20, 20) lies in both areas, and the first button has the higher sort key. (35, 35) is beyond
  // the first area, which ends at 29.
  EXPECT_EQ(panel.FindElementAt(TPoint(20, 20)), panel.GetButtons()[0]->GetEntity());
  EXPECT_EQ(panel.FindElementAt(TPoint(35, 35)), panel.GetButtons()[1]->GetEntity());
}

TEST_F(TGInterfaceTest, ElementsFollowInterfaceButtons) {
  TCorObjRef look = AddButton(TButtonType::Command);
  TCorObjRef old = AddButton(TButtonType::ActionArea);
  THInterface panel(row);
  // Read now because the button is gone after the removal; the entity number is all that can still
  // be checked.
  const uint32_t oldEntity = panel.GetButtons()[1]->GetEntity();
  // Two new action areas in one change are both found.
  TCorObjRef a = New(T::Buttons);
  TCorObjRef b = New(T::Buttons);
  for (TCorObjRef* area : {&a, &b}) {
    area->SetInt(F::ButtonType, TButtonType::ActionArea);
    // Linked without a notification, so the panel still has two elements after the loop. The
    // single notification that follows must pick up both new links together.
    row.SetLink(F::InterfaceButtons, *area, false);
  }
  ASSERT_EQ(panel.GetButtons().size(), 2u);
  row.NotifyFieldChanged(F::InterfaceButtons);
  ASSERT_EQ(panel.GetButtons().size(), 4u);
  // Each element must be found under its own row, which would fail if both new areas had been
  // built for the same link.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(panel.GetButtonEntity(*panel.GetButtons()[i]), panel.GetButtons()[i]->GetEntity());
  EXPECT_NE(panel.GetButtonEntity(a), kNoEntity);
  EXPECT_NE(panel.GetButtonEntity(b), kNoEntity);
  EXPECT_EQ(panel.GetActionAreas().size(), 3u);

  // Removed: the element and its entity go, the others keep their state.
  row.RemoveLink(F::InterfaceButtons, old.GetKey(), true);
  EXPECT_FALSE(registry.IsAlive(oldEntity));
  ASSERT_EQ(panel.GetButtons().size(), 3u);
  EXPECT_TRUE(panel.GetActiveCommand().Equals(look));
  // The command button was not built anew by the change: it is still active and still holds the
  // active command.
  EXPECT_TRUE(panel.GetButtons()[0]->IsActive());

  // Any other kind is made an action area, with an error.
  TLogCapture log;
  TCorObjRef command = New(T::Buttons);
  command.SetInt(F::ButtonType, TButtonType::Command);
  row.SetLink(F::InterfaceButtons, command, true);
  EXPECT_TRUE(log.Contains("only action areas can be created/duplicated")) << log.Text();
  // The two added areas and the converted one. The number of command buttons stays at 1, so the
  // new element is not filed under its original type.
  EXPECT_EQ(panel.GetActionAreas().size(), 3u);
  EXPECT_EQ(panel.GetCommandButtons().size(), 1u);
  EXPECT_NE(panel.GetButtonEntity(command), kNoEntity);
}

TEST_F(TGInterfaceTest, DrawingWithoutAMatrixSwitchesTheGlobalMatrixOff) {
  TFixedFont fonts;
  TCorObjRef font = New(T::Fonts);
  fonts.loaded.push_back(font);
  row.SetBool(F::InterfaceDrawActionText, true);
  row.SetLink(F::InterfaceActionTextFont, font, false);
  THInterface panel(row);
  ASSERT_TRUE(g_useGlobalMatrix);
  panel.Draw();
  row.SetInt(F::InterfaceMatrixId, 0);
  panel.Draw();
  // Matrix 1 draws with the switch on, matrix 0 with it off. Afterwards the switch must be on
  // again, or whatever is drawn next would lose the global matrix.
  EXPECT_EQ(fonts.matrixSwitchAtDraw, (std::vector<bool>{true, false}));
  EXPECT_TRUE(g_useGlobalMatrix);
  // Hidden: nothing is drawn.
  row.SetBool(F::InterfaceVisible, false);
  panel.Draw();
  EXPECT_EQ(fonts.matrixSwitchAtDraw.size(), 2u);
}

// Behaviours of the interface start, update and end with it; every button
// sets up its components, not only the action areas.
TEST_F(TGInterfaceTest, BehavioursAndButtonComponents) {
  TBehaviourRuntime runtime;
  // Makes the runtime report that the script class overrides the render method of this base, which
  // is what gives the panel's entity its render component.
  runtime.overridesRender = true;
  runtime.overriddenBase = "InterfaceBehaviour";
  TCorObjRef component = New(T::Components, row, F::InterfaceComponents);
  component.SetInt(F::ComponentType, 8);
  component.SetString(F::ComponentData, u"{'sh':'Panel'}");
  // A command button on purpose, as its components must be set up just like those of an action
  // area; the position in the transform arrives as the button's offset.
  TCorObjRef command = AddButton(TButtonType::Command);
  TCorObjRef transform = New(T::Components, command, F::ButtonComponents);
  transform.SetInt(F::ComponentType, TComponentType::Transform);
  transform.SetString(F::ComponentData, u"{'pos':{'x':3,'y':4},'sc':1}");
  {
    // The block ends the panel's life before the last check, since the destroy call comes from its
    // destructor.
    THInterface panel(row);
    // Attaching is a step of its own after construction; the awake call is expected once from it.
    panel.AttachBehaviours();
    EXPECT_EQ(panel.GetBehaviours().size(), 1u);
    EXPECT_EQ(runtime.Count(kBehaviourAwake), 1);
    EXPECT_TRUE(registry.Has<RObjBehRender>(panel.GetEntity()));
    EXPECT_EQ(command.GetPoint(F::ButtonOffset), TPoint(3, 4));
    registry.SendEvent(panel.GetEntity(), UpdateEvent{0.5f});
    registry.SendEvent(panel.GetEntity(), FixedUpdateEvent{});
    EXPECT_EQ(runtime.Count(kBehaviourUpdate), 1);
    EXPECT_EQ(runtime.Count(kBehaviourFixedUpdate), 1);
  }
  EXPECT_EQ(runtime.Count(kBehaviourDestroy), 1);
}

TEST_F(TGInterfaceTest, RestoringAfterASavegame) {
  TManualClock clock;
  TCorObjRef look = AddButton(TButtonType::Command);
  TCorObjRef use = AddButton(TButtonType::Command);
  THInterface panel(row);
  // The link and the three opacity values are written without a notification, as a load would
  // leave them, so the panel learns of them through RestoreAfterLoad.
  row.SetLink(F::InterfaceActiveCommand, use, false);
  row.SetInt(F::InterfaceVisibility, 40, kSetQuiet);
  row.SetInt(F::InterfaceDestVisibility, 80, kSetQuiet);
  row.SetInt(F::InterfaceTimeToDestVisibility, 0, kSetQuiet);
  panel.DeleteItems();
  panel.RestoreAfterLoad();
  // With a duration of 0 the fade is over at once, so the alpha is the target 80 and not the saved
  // opacity of 40.
  EXPECT_FLOAT_EQ(panel.GetAlpha(), 0.8f);
  // The saved command wins over the first command button, which a freshly built panel would have
  // chosen.
  EXPECT_TRUE(panel.GetActiveCommand().Equals(use));
  panel.DeactivateAll();
  for (const TButton* button : panel.GetButtons()) EXPECT_FALSE(button->IsActive());
}

}  // namespace
