// The pages over game data: the Overview's switches, the Scenes page's
// marked row and its "Change to scene" target, the characters' outfits,
// the Values spinner and the Conditions radio buttons.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "ui/SkinTestSupport.h"
#include "devtools/console/DebugAreas.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/window/DataProviders.h"
#include "devtools/window/Pages.h"
#include "devtools/window/pages/PageSupport.h"
#include "scene/EntityFrameUpdate.h"
#include "scene/b2DrawCor.h"
#include "ui/core/EventKinds.h"
#include "ui/text/TextBox.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/RadioButton.h"
#include "ui/widgets/Spinner.h"

namespace {

using namespace devtools_test;
namespace F = SchemaId;
namespace T = SchemaTable;

// A key released on the widget (check boxes toggle on Space's release).
void ReleaseSpace(Component* widget) {
  // The event goes straight to the widget, so neither focus nor the pointer's position matters.
  Event e(kEventKeyUp);
  e.key = kKeySpace;
  widget->HandleEvent(&e);
}

// The page reads the game on each frame, so the scene's name appears without a rebuild. The
// switches work in the other direction and write the flags at once, with no frame in between.
TEST_F(PageTest, OverviewNamesFollowTheGameAndTheSwitchesSetTheFlags) {
  InstallEntityCallbacks();
  Open(int(TDevPage::Overview));
  std::vector<Label*> labels = PageWidgets<Label>();
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels[0]->GetText(), "");
  TCorObjRef hall = NewNamed(T::Scenes, "hall", Game(), F::GameSceneLinks);
  Game().SetLink(F::GameCurrentScene, hall, false);
  window->BuildFrame();
  EXPECT_EQ(labels[0]->GetText(), "hall");

  std::vector<CheckBox*> boxes = PageWidgets<CheckBox>();
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[5]->GetLabel(), "show aabbs");
  ASSERT_NE(GetPhysicsDebugDraw(), nullptr);
  EXPECT_EQ(GetPhysicsDebugDraw()->GetFlags(), 0x13u);
  ReleaseSpace(boxes[5]);
  EXPECT_TRUE(g_showAabbs);
  // Box2D's flag for bounding boxes is 0x04, so 0x13 becomes 0x17 and the flags already set stay
  // as they were.
  EXPECT_EQ(GetPhysicsDebugDraw()->GetFlags(), 0x17u);
  ReleaseSpace(boxes[1]);
  EXPECT_TRUE(g_displayInteractionArea);
  ReleaseSpace(boxes[3]);
  EXPECT_TRUE(window->AlwaysShowStats());
  // A new build shows the flags as they are.
  window->OpenTab(int(TDevPage::Overview));
  // The widgets are fetched again because opening the tab builds the page anew, and the old
  // pointers belong to the previous build.
  boxes = PageWidgets<CheckBox>();
  EXPECT_TRUE(boxes[1]->IsChecked());
  EXPECT_TRUE(boxes[5]->IsChecked());
  EXPECT_FALSE(boxes[0]->IsChecked());
  // Every box that was ticked is released once more, since the flags behind them are global and
  // would carry over into other tests.
  ReleaseSpace(boxes[5]);
  EXPECT_EQ(GetPhysicsDebugDraw()->GetFlags(), 0x13u);
  ReleaseSpace(boxes[1]);
  ReleaseSpace(boxes[3]);
  EXPECT_FALSE(g_displayInteractionArea);
}

// MarkedIndex is a row number, or -1 while the game has no current scene. It is brought up to date
// by a frame, not by the link itself, so BuildFrame follows each SetLink. The marked object is
// compared rather than the index, which leaves the sort order open.
TEST_F(PageTest, TheMarkedSceneFollowsTheCurrentSceneAndTheSearchFilters) {
  TCorObjRef study = NewNamed(T::Scenes, "Study", Game(), F::GameSceneLinks);
  TCorObjRef hall = NewNamed(T::Scenes, "Hall", Game(), F::GameSceneLinks);
  Open(int(TDevPage::Scenes));
  std::vector<ListBox*> lists = PageWidgets<ListBox>();
  ASSERT_EQ(lists.size(), 2u);
  auto* scenes = dynamic_cast<SearchableCorObjProvider*>(lists[0]->GetDataProvider());
  ASSERT_NE(scenes, nullptr);
  ASSERT_EQ(scenes->GetCount(), 2u);
  EXPECT_EQ(scenes->MarkedIndex, -1);
  Game().SetLink(F::GameCurrentScene, hall, false);
  window->BuildFrame();
  EXPECT_TRUE(scenes->Objects[size_t(scenes->MarkedIndex)].Equals(hall));
  Game().SetLink(F::GameCurrentScene, study, false);
  window->BuildFrame();
  EXPECT_TRUE(scenes->Objects[size_t(scenes->MarkedIndex)].Equals(study));

  TextBox* search = PageWidgets<TextBox>()[0];
  // The filter runs in the changed callbacks, which the test calls itself after setting the text.
  // "HAL" keeps "Hall" and drops "Study", so case doesn't matter.
  search->SetText("HAL");
  search->RunChangedCallbacks();
  ASSERT_EQ(scenes->GetCount(), 1u);
  EXPECT_STREQ(scenes->GetItemText(0), "Hall");
  EXPECT_TRUE(scenes->Matches[0].empty());
  search->SetText("");
  search->RunChangedCallbacks();
  EXPECT_EQ(scenes->GetCount(), 2u);
}

// Selecting works as a toggle: the first call fills the second list with the scene's way systems,
// and the same call again deselects the row and empties it. The provider is asked for anew each
// time.
TEST_F(PageTest, ASelectedSceneListsItsWaySystems) {
  TCorObjRef hall = NewNamed(T::Scenes, "hall", Game(), F::GameSceneLinks);
  NewNamed(T::WaySystems, "floor", hall, F::SceneWaySystems);
  Open(int(TDevPage::Scenes));
  std::vector<ListBox*> lists = PageWidgets<ListBox>();
  lists[0]->ToggleSelection(0, true);
  EXPECT_EQ(lists[1]->GetDataProvider()->GetCount(), 1u);
  EXPECT_STREQ(lists[1]->GetDataProvider()->GetItemText(0), "floor");
  lists[0]->ToggleSelection(0, true);
  EXPECT_EQ(lists[1]->GetDataProvider()->GetCount(), 0u);
}

// Both coordinates have to be above zero. (0, 50) fails on x and (40, -1) on y, so (30, 20) at
// index 2 is taken. (60, 60) would fit too but comes later. A scene without objects gives an empty
// reference, and changing to an empty scene reports false.
TEST_F(PageTest, ChangeToSceneTakesTheFirstObjectInsideThePositiveQuadrant) {
  TCorObjRef hall = NewNamed(T::Scenes, "hall", Game(), F::GameSceneLinks);
  EXPECT_TRUE(FirstPlacedObject(hall).IsEmpty());
  const TPoint places[] = {TPoint(0, 50), TPoint(40, -1), TPoint(30, 20), TPoint(60, 60)};
  std::vector<TCorObjRef> objects;
  for (const TPoint& p : places) {
    objects.push_back(NewNamed(T::Objects, "object", hall, F::SceneObjects));
    objects.back().SetPoint(F::ObjectPosition, p);
  }
  EXPECT_TRUE(FirstPlacedObject(hall).Equals(objects[2]));
  EXPECT_FALSE(ChangeToScene(TCorObjRef()));
}

// The outfit list depends on the selected character and is empty until there is one. The marks in
// both lists come from the game's links and are set by a frame.
TEST_F(PageTest, CharactersListTheirOutfitsAndMarkTheCurrentOnes) {
  TCorObjRef hero = NewNamed(T::Characters, "hero", Game(), F::GameCharacterLinks);
  TCorObjRef coat = NewNamed(T::Outfits, "coat", hero, F::CharacterOutfits);
  TCorObjRef hat = NewNamed(T::Outfits, "hat", hero, F::CharacterOutfits);
  Game().SetLink(F::GameCurrentCharacter, hero, false);
  hero.SetLink(F::CharacterCurrentOutfit, hat, false);
  Open(int(TDevPage::Characters));
  std::vector<ListBox*> lists = PageWidgets<ListBox>();
  ASSERT_EQ(lists.size(), 2u);
  auto* characters = dynamic_cast<SearchableCorObjProvider*>(lists[0]->GetDataProvider());
  auto* outfits = dynamic_cast<SearchableCorObjProvider*>(lists[1]->GetDataProvider());
  EXPECT_EQ(outfits->GetCount(), 0u);
  lists[0]->ToggleSelection(0, true);
  // A new character comes with an outfit of its own.
  ASSERT_EQ(outfits->Objects.size(), SortedLinks(hero, F::CharacterOutfits).size());
  ASSERT_GE(outfits->GetCount(), 2u);
  window->BuildFrame();
  EXPECT_EQ(characters->MarkedIndex, 0);
  EXPECT_TRUE(outfits->Objects[size_t(outfits->MarkedIndex)].Equals(hat));
  // A double click on an outfit makes it current.
  size_t coatRow = 0;
  while (!outfits->Objects[coatRow].Equals(coat)) ++coatRow;
  lists[1]->ToggleSelection(int64_t(coatRow), true);
  Event dbl(kEventDoubleClick);
  lists[1]->HandleEvent(&dbl);
  EXPECT_TRUE(hero.GetLink(F::CharacterCurrentOutfit).Equals(coat));
}

// With no character selected there is nothing to set the outfit on, but the list still has to
// report the double click as handled.
TEST_F(PageTest, AnOutfitDoubleClickWithoutACharacterDoesNothing) {
  Open(int(TDevPage::Characters));
  std::vector<ListBox*> lists = PageWidgets<ListBox>();
  Event dbl(kEventDoubleClick);
  EXPECT_TRUE(lists[1]->HandleEvent(&dbl));
}

// The spinner and the value are coupled both ways: selecting the row loads 4 into the spinner, and
// a click on its arrow writes 5 to the object at once.
TEST_F(PageTest, TheSpinnerShowsAndSetsTheSelectedValue) {
  TCorObjRef v = NewNamed(T::Values, "coins");
  v.SetInt(F::ValueInt, 4);
  Open(int(TDevPage::Values));
  std::vector<ListBox*> lists = PageWidgets<ListBox>();
  ASSERT_EQ(lists.size(), 1u);
  Spinner* spinner = PageWidgets<Spinner>()[0];
  window->BuildFrame();
  // A click on the row shows the value; a click on the up arrow raises it.
  ClickAt(lists[0], 40, 8);
  EXPECT_EQ(spinner->GetValue(), 4);
  // Five pixels from the right edge and four from the top, which hits the upper of the two arrows.
  ClickAt(spinner, int(spinner->GetWidth()) - 5, 4);
  EXPECT_EQ(v.GetInt(F::ValueInt), 5);
  // Nothing selected: -1 shown, nothing set.
  lists[0]->ToggleSelection(0, true);
  EXPECT_EQ(spinner->GetValue(), -1);
}

// The first radio button stands for true and the second for false. A condition that was never set
// counts as false, so selecting it ticks the second, and a click on the first writes true to the
// object and moves the tick.
TEST_F(PageTest, RadioButtonsSwitchTheSelectedCondition) {
  TCorObjRef hall = NewNamed(T::Scenes, "hall", Game(), F::GameSceneLinks);
  TCorObjRef inHall = NewNamed(T::Conditions, "door open", hall, F::SceneConditions);
  // Made without a scene, so it must drop out of the list as soon as the current scene is the only
  // one shown.
  TCorObjRef elsewhere = NewNamed(T::Conditions, "lamp lit");
  inHall.SetBool(F::ConditionIsVariable, true);
  Open(int(TDevPage::Conditions));
  std::vector<ListBox*> lists = PageWidgets<ListBox>();
  auto* conditions = dynamic_cast<SearchableCorObjProvider*>(lists[0]->GetDataProvider());
  // The build lists every condition; with no current scene the refresh
  // keeps it (the scene id -1 is the shown one).
  EXPECT_EQ(conditions->GetCount(), 2u);
  window->BuildFrame();
  EXPECT_EQ(conditions->GetCount(), 2u);
  Game().SetLink(F::GameCurrentScene, hall, false);
  window->BuildFrame();
  ASSERT_EQ(conditions->GetCount(), 1u);
  EXPECT_TRUE(conditions->Objects[0].Equals(inHall));
  std::vector<RadioButton*> radios = PageWidgets<RadioButton>();
  ASSERT_EQ(radios.size(), 2u);
  lists[0]->ToggleSelection(0, true);
  EXPECT_TRUE(radios[1]->IsChecked());
  ClickAt(radios[0], 5, 5);
  EXPECT_TRUE(inHall.GetBool(F::ConditionValue));
  EXPECT_TRUE(radios[0]->IsChecked());
  EXPECT_FALSE(radios[1]->IsChecked());
  // Unticking "current scene only" lists every condition on the next frame.
  ReleaseSpace(PageWidgets<CheckBox>()[0]);
  window->BuildFrame();
  EXPECT_EQ(conditions->GetCount(), 2u);
  // Ticked again, which puts the box back as the test found it and shows that the filter also
  // returns on the next frame.
  ReleaseSpace(PageWidgets<CheckBox>()[0]);
  window->BuildFrame();
  EXPECT_EQ(conditions->GetCount(), 1u);
  (void)elsewhere;
}

// The row icons drawn: skin pictures of at most 16 x 16 (the loader trims
// their transparent borders) away from the pointer at the top left.
size_t IconsIn(const std::vector<TRecordedDraw>& draws) {
  size_t n = 0;
  for (const ui_test::TTexturedQuad& q : ui_test::TexturedQuads(draws)) {
    // The comparison adds 1 for a matching picture and 0 for the others.
    n += q.rect.x > 50 && q.rect.width <= 16 && q.rect.height <= 16;
  }
  return n;
}

// A condition that is a variable draws one icon, its state. An evaluated one draws two, the state
// and the linked icon over it. With both in the list the count therefore goes from 1 to 1 + 2 = 3.
TEST_F(PageTest, AnEvaluatedConditionGetsTheLinkedIconOverItsState) {
  TCorObjRef variable = NewNamed(T::Conditions, "variable");
  variable.SetBool(F::ConditionIsVariable, true);
  Open(int(TDevPage::Conditions));
  ReleaseSpace(PageWidgets<CheckBox>()[0]);  // every condition
  window->BuildFrame();
  // The mark is taken after a first frame, so exactly one complete frame of the finished page is
  // counted.
  const size_t from = Device().Draws().size();
  window->BuildFrame();
  const size_t variableIcons = IconsIn(DrawsSince(Device(), from));
  EXPECT_EQ(variableIcons, 1u);
  NewNamed(T::Conditions, "linked").SetBool(F::ConditionIsVariable, false);  // evaluated
  // Opening the tab again rebuilds the list, so that it includes the condition just created.
  window->OpenTab(int(TDevPage::Conditions));
  window->BuildFrame();
  const size_t again = Device().Draws().size();
  window->BuildFrame();
  EXPECT_EQ(IconsIn(DrawsSince(Device(), again)), variableIcons + 2);
  ReleaseSpace(PageWidgets<CheckBox>()[0]);
}

}  // namespace
