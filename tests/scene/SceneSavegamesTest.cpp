// The savegame slots of menu scenes: the page that opens with the newest
// files, paging by the signed scroll step, selecting by areas, the slot a
// new save appends, removing the selected slot and loading the visible ones.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "files/TStandardPaths.h"
#include "scene/SceneGameFixture.h"
#include "scene/savegames/TMSavegame.h"
#include "support/FileHelpers.h"
#include "support/TempFolder.h"

using namespace scene_test;

namespace {

// Each test works in its own temporary user folder with a menu scene of four areas. Files and
// scroll step are set first and the scene is entered afterwards, because the slots and the first
// page are made on entry. A click selects the first visible slot's index plus the area's, so the
// selection can lie beyond the last slot.
class TSceneSavegamesTest : public TSceneGameTest {
 protected:
  TSceneSavegamesTest() : menu(NewScene("menu")) {
    TStandardPaths::SetUserFolderOverride(folder.Engine("user"));
    // The savegame folder follows from the user folder, so it has to be set up after the override.
    InitSavegameFolder();
    menu.SetBool(F::SceneIsMenu, true);
    // Four areas of 40 x 30 in a row, 50 apart.
    menu.SetRects(F::SceneSavegameAreas,
                  {TRect(0, 0, 40, 30), TRect(50, 0, 40, 30), TRect(100, 0, 40, 30), TRect(150, 0, 40, 30)});
  }
  // The body runs before the members are destroyed, so the scenes are left while the temporary
  // folder still exists. The settings are reset before the savegame folder is worked out from them
  // again.
  ~TSceneSavegamesTest() override {
    while (CurrentScene()) LeaveCurrentScene();
    TStandardPaths::ResetSettings();
    InitSavegameFolder();
  }
  void Files(std::initializer_list<int> numbers) {
    const std::string dir = folder.Native("user/Savegames");
    std::filesystem::create_directories(dir);
    // Numbers below 10 get a leading zero: 4 gives savegame04.dat. The content is a lone x, and
    // slots on the page are still expected to count as loaded.
    for (int n : numbers) WriteText(dir + "/savegame" + (n < 10 ? "0" : "") + std::to_string(n) + ".dat", "x");
  }
  std::vector<int> Numbers(const TGScene& scene) {
    std::vector<int> out;
    for (const auto& slot : scene.GetSavegames()) out.push_back(slot->GetNumber());
    return out;
  }
  TTempFolder folder{"corv-slots"};
  TCorObjRef menu;
};

TEST_F(TSceneSavegamesTest, TheNewestFilesAreOnTheFirstPage) {
  Files({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const struct {
    int step;
    // The smallest multiple of the step's size from which four areas reach the tenth slot: with 4,
    // 4 + 4 = 8 falls short, so 8 is next; with 1 or -3 it is 6, as 6 + 4 = 10. A step of 100
    // leaps past the slots, and 0 cannot leave slot 0.
    int first;
  } cases[] = {{4, 8}, {1, 6}, {0, 0}, {-3, 6}, {100, 100}};
  for (const auto& c : cases) {
    menu.SetInt(F::SceneSavegameScrollStep, c.step);
    THScene& scene = EnterScene(menu);
    EXPECT_EQ(scene.GetFirstVisibleSavegame(), c.first) << c.step;
    EXPECT_EQ(Numbers(scene), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(scene.GetSelectedSavegameIndex(), -1);
    // Slots before the page are not loaded, every one from it on is.
    for (size_t i = 0; i < scene.GetSavegames().size(); ++i) {
      // Step 0 asks for ten loaded slots though only four have an area; step 100 asks for none.
      EXPECT_EQ(scene.GetSavegames()[i]->IsLoaded(), static_cast<int>(i) >= c.first) << c.step << " " << i;
    }
    LeaveCurrentScene();
  }
}

TEST_F(TSceneSavegamesTest, PagingFollowsTheSignedStepAndStaysInTheSlots) {
  Files({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  menu.SetInt(F::SceneSavegameScrollStep, 3);
  THScene& scene = EnterScene(menu);
  ASSERT_EQ(scene.GetFirstVisibleSavegame(), 6);
  // True pages back: 6, 3, 0.
  scene.ScrollSavegames(true);
  scene.ScrollSavegames(true);
  EXPECT_EQ(scene.GetFirstVisibleSavegame(), 0);
  scene.ScrollSavegames(false);
  scene.ScrollSavegames(true);
  scene.ScrollSavegames(true);
  EXPECT_EQ(scene.GetFirstVisibleSavegame(), 0) << "from 3 back by 3, then below 0";
  // The step is read at each scroll, so a change applies to the scene already entered.
  menu.SetInt(F::SceneSavegameScrollStep, 4);
  scene.ScrollSavegames(false);
  scene.ScrollSavegames(false);
  EXPECT_EQ(scene.GetFirstVisibleSavegame(), 8);
  scene.ScrollSavegames(false);
  EXPECT_EQ(scene.GetFirstVisibleSavegame(), 8) << "12 lies beyond the 10 slots";
  menu.SetInt(F::SceneSavegameScrollStep, -3);
  scene.ScrollSavegames(false);
  EXPECT_EQ(scene.GetFirstVisibleSavegame(), 5) << "a negative step moves forward backwards";
  menu.SetInt(F::SceneSavegameScrollStep, 5);
  scene.ScrollSavegames(false);
  // 5 + 5 equals the slot count and is still accepted, while 12 was refused.
  EXPECT_EQ(scene.GetFirstVisibleSavegame(), 10) << "an empty page";
  EXPECT_EQ(scene.GetSavegameAt(TPoint(10, 10)), nullptr);
  // Slot 4 was on the pages starting at 3 and 4; once the page has moved on it must not count as
  // loaded.
  EXPECT_FALSE(scene.GetSavegames()[4]->IsLoaded());
}

TEST_F(TSceneSavegamesTest, ClicksSelectByAreaAndSavingAppendsTheNextNumber) {
  Files({2, 4, 6, 8, 11});
  menu.SetInt(F::SceneSavegameScrollStep, 4);
  THScene& scene = EnterScene(menu);
  ASSERT_EQ(scene.GetFirstVisibleSavegame(), 4);
  EXPECT_EQ(scene.GetSavegameAt(TPoint(10, 10))->GetNumber(), 11);
  EXPECT_EQ(scene.GetSavegameAt(TPoint(60, 10)), nullptr) << "no slot behind the second area";
  EXPECT_EQ(scene.GetSavegameAt(TPoint(45, 10)), nullptr) << "between the areas";
  // The first visible slot 4 plus area 2 gives index 6, although the five slots end at index 4.
  scene.SelectSavegameAt(TPoint(100, 30));  // the third area, edges included
  EXPECT_EQ(scene.GetSelectedSavegameIndex(), 6);
  scene.SelectSavegameAt(TPoint(500, 500));
  EXPECT_EQ(scene.GetSelectedSavegameIndex(), 6) << "a point in no area keeps the selection";
  EXPECT_EQ(scene.GetSelectedSavegame(false), nullptr);
  TMSavegame* created = scene.GetSelectedSavegame(true);
  ASSERT_NE(created, nullptr);
  // One above the highest number; gaps such as 3 or 5 are not filled. The new slot lands at index
  // 5, not at the selected 6.
  EXPECT_EQ(created->GetNumber(), 12);
  EXPECT_EQ(scene.GetSavegames().size(), 6u);
  EXPECT_EQ(scene.GetSelectedSavegameIndex(), 6) << "the selection stays";
  EXPECT_EQ(created->GetFilePath(), GetSavegameFolder() + u"/savegame12.dat");

  // Removing the selected slot moves the later ones forward.
  scene.SetSelectedSavegame(1);
  scene.RemoveSelectedSavegame();
  EXPECT_EQ(Numbers(scene), (std::vector<int>{2, 6, 8, 11, 12}));
  // No slot has index 9, so the removal changes nothing.
  scene.SetSelectedSavegame(9);
  scene.RemoveSelectedSavegame();
  EXPECT_EQ(scene.GetSavegames().size(), 5u);
  // A negative index means no selection, so even a call that may create a slot returns null.
  scene.SetSelectedSavegame(-1);
  EXPECT_EQ(scene.GetSelectedSavegame(true), nullptr);
}

TEST_F(TSceneSavegamesTest, WithoutFilesTheFirstSaveIsNumberZero) {
  THScene& scene = EnterScene(menu);
  EXPECT_TRUE(scene.GetSavegames().empty());
  // An area can be selected with no slot behind it, which is what makes a first save possible.
  scene.SelectSavegameAt(TPoint(5, 5));
  TMSavegame* created = scene.GetSelectedSavegame(true);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetNumber(), 0);
  EXPECT_EQ(created->GetFilePath(), GetSavegameFolder() + u"/savegame00.dat");
}

// INT_MAX plus one does not fit an int, so the number comes from the first gap instead: 0 and 1
// are taken, 2 is free.
TEST_F(TSceneSavegamesTest, TheNumberAfterTheLastNeverOverflows) {
  Files({0, 1, 3});
  const std::string dir = folder.Native("user/Savegames");
  WriteText(dir + "/savegame2147483647.dat", "x");
  THScene& scene = EnterScene(menu);
  ASSERT_EQ(Numbers(scene), (std::vector<int>{0, 1, 3, INT_MAX}));
  scene.SetSelectedSavegame(4);
  TMSavegame* created = scene.GetSelectedSavegame(true);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetNumber(), 2) << "the lowest free number";
}

TEST_F(TSceneSavegamesTest, OverlappingAreasGoToTheEarlierOne) {
  Files({1, 2});
  menu.SetRects(F::SceneSavegameAreas, {TRect(0, 0, 40, 30), TRect(20, 0, 40, 30)});
  THScene& scene = EnterScene(menu);
  // The areas share x 20 to 40: 30 lies in both, 50 only in the second.
  scene.SelectSavegameAt(TPoint(30, 10));
  EXPECT_EQ(scene.GetSelectedSavegameIndex(), 0);
  EXPECT_EQ(scene.GetSavegameAt(TPoint(50, 10))->GetNumber(), 2);
  // Drawing a page without a renderer draws nothing and keeps the slots.
  scene.DrawSavegameSnapshots();
  scene.DrawSavegameNames();
  EXPECT_EQ(scene.GetSavegames().size(), 2u);
}

// The file is there, so an empty list comes from the scene itself: the menu has no areas, and the
// room has one but is no menu.
TEST_F(TSceneSavegamesTest, ScenesThatAreNoMenusOrHaveNoAreasHaveNoSlots) {
  Files({1});
  menu.SetRects(F::SceneSavegameAreas, {});
  EXPECT_TRUE(EnterScene(menu).GetSavegames().empty());
  TCorObjRef room = NewScene("room");
  room.SetRects(F::SceneSavegameAreas, {TRect(0, 0, 10, 10)});
  EXPECT_TRUE(EnterScene(room).GetSavegames().empty());
}

}  // namespace
