// The Sounds, Animations, Textures and Savegames pages: the sound rows of
// a manager without its audio thread, the empty previews, and the savegame
// list with its numbering.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WindowTestSupport.h"
#include "base/platform/NativePath.h"
#include "devtools/window/DataProviders.h"
#include "devtools/window/Pages.h"
#include "files/TStandardPaths.h"
#include "scene/savegames/TMSavegame.h"
#include "sound/OpenALFixture.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"
#include "sound/buses/TAudioStreamPlayer.h"
#include "sound/manager/AudioDevice.h"
#include "sound/manager/TSoundFFMPEG.h"
#include "support/TempFolder.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/StringDataProviders.h"

namespace {

using namespace devtools_test;
namespace F = SchemaId;
namespace T = SchemaTable;

// Checks the sound, savegame, animation and texture pages on small, controlled data. The sound
// rows come from a manager in manual thread mode, where the test itself adds and removes a player
// in the global active list. The savegame tests point the user folder at a temporary one, put
// files there and read the page's list and buttons. The remaining tests open pages that have
// nothing to show.
class SoundRowsTest : public TOpenALTest {
 protected:
  void SetUp() override {
    TOpenALTest::SetUp();
    // Closed before the manager is built, so that it does not start on whatever the base set-up
    // has open.
    CloseOpenAL();
    sound = std::make_unique<TSoundFFMPEG>(TAudioThreadMode::Manual);
  }
  void TearDown() override {
    // The manager goes before OpenAL is closed under it, and the base tears down last, the reverse
    // of SetUp.
    sound.reset();
    CloseOpenAL();
    TOpenALTest::TearDown();
  }
  std::unique_ptr<TSoundFFMPEG> sound;
};

TEST_F(SoundRowsTest, APlayersBusesComeAndGoWithTheActiveList) {
  SoundDataProvider provider;
  provider.Refill(sound.get());
  // The manager has rows of its own even with no player, so later counts are compared with this
  // one instead of fixed numbers.
  const size_t quiet = provider.GetCount();
  for (const std::string& row : provider.Rows()) EXPECT_EQ(row.find("Mixer: "), row.find_first_not_of(' ')) << row;

  auto* root = new soundengine::MixBus;
  root->m_name = "music";
  auto* child = new soundengine::MixBus;
  child->m_name = "layer";
  root->m_children.emplace_back(child);
  auto* player = new soundengine::TAudioStreamPlayer(root);
  soundengine::TBusPlayerList& active = soundengine::ActiveBusPlayers();
  {
    // The active list is shared with the audio code and changes only under its mutex. The scope
    // releases the lock before Refill reads the list.
    TMutexLocker lock(active.mutex);
    active.players.push_back(player);
  }
  provider.Refill(sound.get());
  // One row for the root bus and one for its child, placed before the manager's own rows. The
  // child is indented by three spaces.
  ASSERT_EQ(provider.GetCount(), quiet + 2);
  EXPECT_EQ(provider.Rows()[0].rfind("music ", 0), 0u) << provider.Rows()[0];
  EXPECT_EQ(provider.Rows()[1].rfind("   layer ", 0), 0u) << provider.Rows()[1];
  EXPECT_EQ(provider.Icons()[0], SoundDataProvider::TRowIcon::None);
  // The audio thread finishes it: the next refill has its rows gone, and
  // the texts of the last one stay readable meanwhile.
  {
    TMutexLocker lock(active.mutex);
    active.players.pop_back();
  }
  delete player;
  EXPECT_EQ(provider.Rows()[0].rfind("music ", 0), 0u);
  provider.Refill(sound.get());
  EXPECT_EQ(provider.GetCount(), quiet);
}

TEST(SavegameNumbers, FollowTheHighestSavegameElseTheHighestBookmark) {
  EXPECT_EQ(NextSavegameNumber({}, {}), 0);
  EXPECT_EQ(NextSavegameNumber({}, {3, 7}), 8);
  EXPECT_EQ(NextSavegameNumber({0, 5}, {}), 6);
  // The first list holds bookmarks, the second savegames. One savegame is enough to leave the
  // bookmarks out: 2 + 1 is 3, although bookmark 9 is higher. Without savegames the highest
  // bookmark counts, and with neither the numbers start at 0.
  EXPECT_EQ(NextSavegameNumber({9}, {2}), 3);
}

class SavegamesPageTest : public PageTest {
 protected:
  SavegamesPageTest() {
    // The override has to come before InitSavegameFolder, which then works with the temporary
    // folder.
    TStandardPaths::SetUserFolderOverride(Utf8StdStringToWString(folder.Native() + "/"));
    InitSavegameFolder();
  }
  ~SavegamesPageTest() override {
    window.reset();
    // The settings are reset first, so that InitSavegameFolder returns to the normal folder and
    // later tests do not use the temporary one, which goes away with this fixture.
    TStandardPaths::ResetSettings();
    InitSavegameFolder();
  }
  void Touch(const std::string& name) {
    const std::string dir = WStringToUtf8(TStandardPaths().GetSavegameDir());
    // The temporary stream closes at the end of the statement. The single byte is no real
    // savegame; it is enough for the file to be listed.
    std::ofstream(ToNativePath(Utf8StdStringToWString(dir + "/" + name))) << "x";
  }
  std::vector<std::string> Rows() {
    return dynamic_cast<StringVecDataProvider*>(PageWidgets<ListBox>()[0]->GetDataProvider())->GetStrings();
  }

  TTempFolder folder{"corv-devsaves"};
};

TEST_F(SavegamesPageTest, WithoutFilesOnlyNewIsListedAndSelectingItEnablesSave) {
  Open(int(TDevPage::Savegames));
  EXPECT_EQ(Rows(), std::vector<std::string>{"<new>"});
  std::vector<Button*> buttons = PageWidgets<Button>();
  ASSERT_EQ(buttons.size(), 4u);
  // Button 0 is left out because it does not depend on a selection; the other three start
  // disabled.
  for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(buttons[i]->IsOwnEnabled()) << buttons[i]->GetCaption();
  PageWidgets<ListBox>()[0]->ToggleSelection(0, true);
  // "<new>" has no file behind it, so only saving makes sense, and the buttons on either side stay
  // disabled.
  EXPECT_FALSE(buttons[1]->IsOwnEnabled());
  EXPECT_TRUE(buttons[2]->IsOwnEnabled());
  EXPECT_FALSE(buttons[3]->IsOwnEnabled());
  EXPECT_TRUE(window->RefreshPending());
}

TEST_F(SavegamesPageTest, BookmarksComeBeforeSavegamesEachInOrder) {
  std::error_code error;
  // Opening a file does not create its folder, so the folder must exist before Touch. With the
  // error code passed in, a failure does not throw here.
  std::filesystem::create_directories(ToNativePath(TStandardPaths().GetSavegameDir()), error);
  // Created out of order on purpose, so that the order of creation cannot pass for sorting.
  for (const char* name : {"savegame07.dat", "bookmark05.dat", "savegame03.dat", "bookmark00.dat"}) Touch(name);
  Open(int(TDevPage::Savegames));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_NE(rows[0].find("bookmark00.dat"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("bookmark05.dat"), std::string::npos);
  EXPECT_NE(rows[2].find("savegame03.dat"), std::string::npos);
  EXPECT_NE(rows[3].find("savegame07.dat"), std::string::npos);
  EXPECT_EQ(rows[4], "<new>");
  // An entry enables all three.
  PageWidgets<ListBox>()[0]->ToggleSelection(1, true);
  for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(PageWidgets<Button>()[i]->IsOwnEnabled());
}

TEST_F(PageTest, WithoutAnimationsOrTexturePagesThePreviewsAreEmpty) {
  Open(int(TDevPage::Animations));
  window->BuildFrame();
  EXPECT_EQ(PageWidgets<ListBox>()[0]->GetDataProvider()->GetCount(), 0u);
  std::vector<Label*> labels = PageWidgets<Label>();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back()->GetText(), "Invalid Animation\n");

  Open(int(TDevPage::Textures));
  window->BuildFrame();
  // Compared with the renderer's own count, so the test holds however many texture pages the
  // fixture has.
  EXPECT_EQ(PageWidgets<ListBox>()[0]->GetDataProvider()->GetCount(), size_t(m_renderer->GetTexturePageCount()));
  EXPECT_EQ(PageWidgets<Label>().back()->GetText(), "\n");
}

TEST_F(PageTest, TheSoundsPageListsNothingWithoutASoundManager) {
  Open(int(TDevPage::Sounds));
  // The frame gives the page its chance to refill with no manager present, which must leave the
  // list empty.
  window->BuildFrame();
  EXPECT_EQ(PageWidgets<ListBox>()[0]->GetDataProvider()->GetCount(), 0u);
}

}  // namespace
