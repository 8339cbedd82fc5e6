// Savegame and bookmark files in a private per-user folder: names for every
// kind of number, bookmarks written and read back through their keys, the
// old file kept when a save fails, listing, captions at fixed local times,
// deleting, and snapshots of files made with an empty password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include <webp/decode.h>

#include "base/Paths.h"
#include "data/TXMLWriter.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/GameLoad.h"
#include "files/MemoryFile.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TComposedFileBuilder.h"
#include "files/TMemoryBuffer.h"
#include "files/TStandardPaths.h"
#include "media/PictureTestSupport.h"
#include "media/fonts/TFontManager.h"
#include "platforms/TGameClientSDK.h"
#include "render/ScreenPicture.h"
#include "scene/SceneGameFixture.h"
#include "scene/savegames/TMSavegame.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/ScopedHooks.h"
#include "support/TempFolder.h"

using namespace scene_test;

namespace {

class TNamedTexts : public TTextLanguageHooks {
 public:
  WString TextInCurrentLanguage(const TCorObjRef& text) override {
    const WString name = text.GetNameBuffer().ToWString();
    return name == u"Unnamed" ? WString() : name;
  }
};

class TSavegameTest : public TSceneGameTest {
 protected:
  TSavegameTest() {
    TStandardPaths::SetUserFolderOverride(folder.Engine("user"));
    InitSavegameFolder();
  }
  ~TSavegameTest() override {
    UnmountAllContainers();
    TStandardPaths::ResetSettings();
    InitSavegameFolder();
  }
  std::string SavegameFolder() { return folder.Native("user/Savegames"); }
  std::string Native(const TMSavegame& savegame) {
    std::string path = WStringToUtf8(savegame.GetFilePath());
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    return path;
  }
  // The registry written as a savegame writes it.
  std::unique_ptr<TXMLStringWriter> SavedData(const WString& caption) {
    Game().SetString(F::GameSaveGameName, caption);
    Game().SetPath(F::GameComposedFile, u"C:\\games\\quest\\game.ceb");
    auto writer = std::make_unique<TXMLStringWriter>();
    writer->SetFileName(kSavegameDataEntryName);
    EXPECT_TRUE(game.SaveToWriter(*writer));
    return writer;
  }
  void Touch(const std::string& name) {
    std::filesystem::create_directories(SavegameFolder());
    WriteText(SavegameFolder() + "/" + name, "x");
  }

  TTempFolder folder{"corv-savegames"};
};

TEST_F(TSavegameTest, FileNamesHaveAtLeastTwoDigits) {
  const struct {
    bool bookmark;
    int number;
    const char16_t* name;
  } cases[] = {{false, 5, u"/savegame05.dat"},   {false, 10, u"/savegame10.dat"}, {false, 123, u"/savegame123.dat"},
               {false, 0, u"/savegame00.dat"},   {false, -1, u"/savegame0-1.dat"}, {true, 7, u"/bookmark07.dat"},
               {true, 2147483647, u"/bookmark2147483647.dat"}};
  for (const auto& c : cases) {
    TMSavegame savegame(c.bookmark, c.number, 0, 0, &game);
    EXPECT_EQ(savegame.GetFilePath(), GetSavegameFolder() + c.name);
  }
  EXPECT_EQ(GetSavegameFolder(), folder.Engine("user") + u"/Savegames");
}

TEST_F(TSavegameTest, ABookmarkHoldsTheSavedDataAndReadsBack) {
  TMSavegame bookmark(true, 4, 0, 0, &game);
  EXPECT_FALSE(bookmark.Exists());
  ASSERT_TRUE(bookmark.Write(*SavedData(u"Kitchen 5.3.2023, 9:07h"))) << "the folder is made";
  EXPECT_TRUE(bookmark.Exists());
  const std::vector<uint8_t> bytes = ReadBytes(Native(bookmark));
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "COR5");
  EXPECT_EQ(LoadBE32(bytes.data() + 4), 1u) << "a bookmark holds one member";
  EXPECT_FALSE(PathExists(SavegameFolder() + "/.bookmark04.dat.tmp"));

  // The restore's key and the slot's own key name the same member.
  ASSERT_TRUE(OpenSavegameContainer(MakeCanonicalPath(bookmark.GetFilePath()), GetSavegamePassword()));
  TMemoryFile data;
  EXPECT_TRUE(LoadMemoryFile(data, kSavegameDataKey));
  EXPECT_TRUE(LoadMemoryFile(data, u"ctp_savedata4.xml#g#-01#00000#"));
  EXPECT_FALSE(LoadMemoryFile(data, u"ctp_savepic4.webp#g#-01#00001#"));
  TCorvantineGame restored;
  EXPECT_TRUE(LoadAndUpgrade(restored, kSavegameDataKey));
  EXPECT_EQ(restored.GetGameObjectRef().GetStringW(F::GameSaveGameName), u"Kitchen 5.3.2023, 9:07h");

  TMSavegame reader(true, 4, 0, 0, &game);
  reader.ReadInfo();
  EXPECT_EQ(reader.GetCaption(), u"Kitchen 5.3.2023, 9:07h");
  EXPECT_EQ(reader.GetGameFileName(), u"game.ceb");
  // A file that does not open changes nothing.
  TMSavegame missing(true, 9, 0, 0, &game);
  missing.ReadInfo();
  EXPECT_TRUE(missing.GetCaption().empty());
}

// A slot whose file has no data member, or data that is no savegame, shows
// no caption and says so once, however often the slot is read (data that
// does not parse also has the reader's own lines about the member).
TEST_F(TSavegameTest, ASlotWhoseDataIsMissingOrDamagedIsNamedOnce) {
  const struct {
    const char* name;
    const char* data;  // the data member, or null for none
    const char* said;
    bool alone;  // the only line
  } cases[] = {
      {"no data member", nullptr, "it has no data (member 0); its slot shows no caption", true},
      {"data that is no savegame", "this is no savegame data",
       "its data (member 0) cannot be read; its slot shows no caption", false},
  };
  int number = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TMSavegame slot(false, number++, 0, 0, &game);
    std::filesystem::create_directories(SavegameFolder());
    TComposedFile archive;
    archive.Reset(kUnnumberedContainer, kContainerSavegame, true);
    TMemoryBuffer buffer;
    WString key;
    if (c.data) {
      buffer.Append(c.data, std::strlen(c.data));
      ASSERT_TRUE(archive.AddBuffer(&buffer, kSavegameDataEntryName, key, 0));
    }
    ASSERT_TRUE(archive.Write(true, MakeCanonicalPath(slot.GetFilePath()), GetSavegamePassword(), nullptr, nullptr,
                              nullptr));
    UnmountAllContainers();
    TLogCapture log(LOG_WARNING);
    for (int read = 0; read < 2; ++read) {
      slot.ReadInfo();
      EXPECT_TRUE(slot.GetCaption().empty());
    }
    if (c.alone) { EXPECT_EQ(log.Lines().size(), 1u) << log.Text(); }
    EXPECT_EQ(log.Count(c.said), 1) << log.Text();
    EXPECT_EQ(log.Count("savegame" + std::to_string(number - 1) + ".dat: "), 1) << log.Text();
  }
}

TEST_F(TSavegameTest, ASavegameWithoutAScreenshotKeepsTheOldFile) {
  Touch("savegame02.dat");
  // A temporary file of someone else (a movie taken out of a container) outlives the save.
  const WString other = MakeTempFilePath(u"movie", u"ogv");
  ASSERT_FALSE(other.empty());
  TMSavegame savegame(false, 2, 32, 24, &game);
  TLogCapture log;
  EXPECT_FALSE(savegame.Write(*SavedData(u"new")));
  EXPECT_NE(log.Text().find("SaveGame: Saving snapshot failed"), std::string::npos);
  EXPECT_EQ(ReadText(Native(savegame)), "x");
  EXPECT_TRUE(FileExists(other));
  DeleteTemporaryFile(other);
  EXPECT_FALSE(FileExists(other));
}

TEST_F(TSavegameTest, AFailedBuildKeepsTheOldFile) {
  Touch("bookmark05.dat");
  // The temporary file cannot be made: its name is taken by a folder.
  std::filesystem::create_directories(SavegameFolder() + "/.bookmark05.dat.tmp");
  TMSavegame bookmark(true, 5, 0, 0, &game);
  TLogCapture log;
  EXPECT_FALSE(bookmark.Write(*SavedData(u"new")));
  EXPECT_NE(log.Text().find("SaveGame: Write to disk failed"), std::string::npos);
  EXPECT_EQ(ReadText(Native(bookmark)), "x");
  // Once it can be made, the old file is replaced.
  std::filesystem::remove(SavegameFolder() + "/.bookmark05.dat.tmp");
  EXPECT_TRUE(bookmark.Write(*SavedData(u"new")));
  EXPECT_EQ(ReadText(Native(bookmark)).substr(0, 4), "COR5");
}

TEST_F(TSavegameTest, ListingsReadTheNumbersBehindThePrefix) {
  std::vector<int> numbers;
  EXPECT_FALSE(ListSavegameNumbers(numbers)) << "no folder yet";
  EXPECT_FALSE(AnySavegameExists());
  for (const char* name : {"savegame03.dat", "savegame1.dat", "savegame01.dat", "savegameX.dat", "savegame7",
                           ".savegame05.dat.tmp", "savegame.dat", "bookmark12.dat", "bookmark-2.dat", "other.dat",
                           "savegame99999999999.dat"}) {
    Touch(name);
  }
  ASSERT_TRUE(ListSavegameNumbers(numbers));
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 1, 3, 7, 2147483647}));
  ASSERT_TRUE(ListBookmarkNumbers(numbers));
  EXPECT_EQ(numbers, (std::vector<int>{-2, 12}));
  EXPECT_TRUE(AnySavegameExists());
}

TEST_F(TSavegameTest, TheCaptionIsTheSceneTextAndTheLocalTime) {
  TNamedTexts texts;
  const TScopedHooks installed(&InstallTextLanguageHooks, &texts);
  TCorObjRef kitchen = NewScene("kitchen");
  kitchen.GetLink(F::SceneName).SetName(TUtf8Buffer("Kitchen"));
  // 2023-03-05 09:07:00 UTC and 2023-02-01 09:05:00 UTC.
  const std::time_t march = 1678007220;
  const std::time_t february = 1675242300;
  {
    TScopedEnv zone("TZ", "UTC0");
    tzset();
    EXPECT_EQ(MakeSavegameName(kitchen, march), u"Kitchen 5.3.2023, 9:07h");
    EXPECT_EQ(MakeSavegameName(kitchen, february), u"Kitchen 1.2.2023, 9:05h");
  }
  {
    // Fifteen hours ahead of UTC: past midnight, the next day.
    TScopedEnv zone("TZ", "XYZ-15");
    tzset();
    EXPECT_EQ(MakeSavegameName(kitchen, march), u"Kitchen 6.3.2023, 0:07h");
  }
  tzset();
}

// Steam while it runs: remote deletes are recorded and refused.
class TRecordingSteam : public TSteamSDK {
 public:
  explicit TRecordingSteam(std::vector<WString>& deleted) : m_deleted(deleted) {}
  bool IsActive() override { return true; }
  bool DeleteRemoteFile(const WString& path) override {
    m_deleted.push_back(path);
    return false;
  }

 private:
  std::vector<WString>& m_deleted;
};

TEST_F(TSavegameTest, DeletingRemovesTheFileAndItsCopyInSteam) {
  Touch("savegame06.dat");
  TMSavegame savegame(false, 6, 0, 0, &game);
  EXPECT_TRUE(savegame.DeleteFile());
  EXPECT_FALSE(savegame.Exists());
  TLogCapture log;
  EXPECT_FALSE(savegame.DeleteFile());
  EXPECT_NE(log.Text().find("couldn't unlink"), std::string::npos);

  std::vector<WString> deleted;
  ASSERT_NE(control.GetGameClientSDK(), nullptr);
  control.GetGameClientSDK()->SetSteam(std::make_unique<TRecordingSteam>(deleted));
  Touch("savegame06.dat");
  EXPECT_TRUE(savegame.DeleteFile()) << "Steam's refusal does not count";
  EXPECT_EQ(deleted, std::vector<WString>{savegame.GetFilePath()});
}

// A savegame container built by hand: the saved data and a WebP snapshot of
// 6 x 4 pixels, under the given password.
void BuildSavegame(TCorvantineGame& game, const std::string& path, const WString& password, const TTempFolder& folder) {
  TXMLStringWriter data;
  data.SetFileName(kSavegameDataEntryName);
  ASSERT_TRUE(game.SaveToWriter(data));
  const std::vector<uint8_t> webp = picture_test::EncodeWebP(6, 4, std::vector<uint8_t>(6 * 4 * 4, 200), true);
  ASSERT_TRUE(folder.WriteFile("snapshot.webp", std::string(webp.begin(), webp.end())));
  TComposedFile builder;
  builder.Reset(kUnnumberedContainer, kContainerSavegame, true);
  WString key;
  ASSERT_TRUE(builder.AddBuffer(&data.GetBuffer(), kSavegameDataEntryName, key, 0));
  TPathKeyMap scratch(16);
  ASSERT_TRUE(builder.AddFile(folder.Engine("snapshot.webp"), key, &scratch, 0));
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(builder.Write(true, Utf8StdStringToWString(path), password, nullptr, nullptr, nullptr));
}

TEST_F(TSavegameTest, SnapshotsOfFilesWithoutPasswordStillShow) {
  picture_test::TTestRenderer renderer;
  BuildSavegame(game, SavegameFolder() + "/savegame01.dat", WString(), folder);
  Touch("savegame02.dat");
  TMSavegame open(false, 1, 6, 4, &game);
  TMatrix3 identity;
  open.DrawSnapshot(identity);
  EXPECT_NE(open.GetSnapshot().GetTexture(), nullptr);
  EXPECT_FALSE(open.HasSnapshotLoadFailed());
  EXPECT_EQ(open.GetSnapshot().GetWidth(), 6);

  TMSavegame broken(false, 2, 6, 4, &game);
  broken.DrawSnapshot(identity);
  EXPECT_TRUE(broken.HasSnapshotLoadFailed());
  // No further attempts, also once the file is good.
  BuildSavegame(game, SavegameFolder() + "/savegame02.dat", GetSavegamePassword(), folder);
  broken.DrawSnapshot(identity);
  EXPECT_EQ(broken.GetSnapshot().GetTexture(), nullptr);
}

TEST_F(TSavegameTest, ShownSlotsReadTheirCaptionOnlyWithASavegameFont) {
  Game().SetString(F::GameSaveGameName, u"Attic");
  TCorObjRef attic = NewScene("attic");
  Game().SetLink(F::GameCurrentScene, attic, false);
  BuildSavegame(game, SavegameFolder() + "/savegame03.dat", GetSavegamePassword(), folder);
  TCorObjRef menu = NewScene("menu");
  EnterScene(menu);
  TMSavegame plain(false, 3, 40, 30, &game);
  plain.SetLoaded(true);
  EXPECT_TRUE(plain.IsLoaded());
  EXPECT_TRUE(plain.GetCaption().empty()) << "no SceneSavegameFont";

  TCorObjRef font = game.CreateObject(T::Fonts, TCorObjRef(), -1, true);
  menu.SetLink(F::SceneSavegameFont, font, false);
  TMSavegame shown(false, 3, 40, 30, &game);
  shown.SetLoaded(true);
  EXPECT_EQ(shown.GetCaption(), u"Attic");
  EXPECT_EQ(shown.GetScene(), attic.GetKey());
  // The caption is centred under the snapshot in the slot's font.
  TTextSize size;
  control.GetFontManager()->SelectFont(font, true);
  control.GetFontManager()->MeasureText(u"Attic", size);
  const int offset = 20 - (size.width >> 1);
  EXPECT_EQ(shown.GetCaptionOffsetX(), offset);
  Game().SetInt(F::GameSaveNameOffsetY, 6);
  shown.SetLayout(TRect(100, 50, 40, 30));
  EXPECT_EQ(shown.GetSnapshot().GetPosition(), TPoint(100, 50));
  EXPECT_EQ(shown.GetCaptionPosition(), TPoint(100 + offset, 85));
  shown.SetLoaded(false);
  EXPECT_FALSE(shown.IsLoaded());
  EXPECT_TRUE(shown.GetSnapshot().IsEmpty()) << "the snapshot's path is dropped";
  EXPECT_EQ(shown.GetCaption(), u"Attic") << "the caption stays";
  // Bookmarks have nothing to show.
  TMSavegame bookmark(true, 3, 0, 0, &game);
  bookmark.SetLoaded(true);
  EXPECT_FALSE(bookmark.IsLoaded());
}

// The snapshot is the screen the right way up: the window is read bottom
// row first, and the snapshot's top row is the screen's top row, at the
// screen's own size and scaled to a smaller slot.
TEST_F(TSavegameTest, TheSnapshotShowsTheScreenTheRightWayUp) {
  constexpr int kScreenWidth = 32;
  constexpr int kScreenHeight = 16;
  // Read from the window: the bottom half red, the top half blue.
  std::vector<uint8_t> window;
  for (int row = 0; row < kScreenHeight; ++row) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool bottom = row < kScreenHeight / 2;
      window.insert(window.end(), {uint8_t(bottom ? 255 : 0), 0, uint8_t(bottom ? 0 : 255)});
    }
  }
  // The renderer keeps its screenshot in a picture of the media layer.
  SetScreenPictureFactory([]() -> TScreenPicture* { return new TPictureIO(); });
  picture_test::TTestRenderer renderer;
  SetScreenPictureFactory(nullptr);
  auto* screen = dynamic_cast<TPictureIO*>(renderer->GetScreenshotPicture());
  ASSERT_NE(screen, nullptr);
  screen->ShowBlockPixels(window.data(), kScreenWidth, kScreenHeight, nullptr);
  const struct {
    int number;
    int width;
    int height;
  } slots[] = {{1, kScreenWidth, kScreenHeight}, {2, kScreenWidth / 2, kScreenHeight / 2}};
  for (const auto& slot : slots) {
    SCOPED_TRACE(slot.width);
    TMSavegame savegame(false, slot.number, slot.width, slot.height, &game);
    ASSERT_TRUE(savegame.Write(*SavedData(u"shot")));
    TComposedFile container;
    ASSERT_TRUE(container.Open(savegame.GetFilePath(), GetSavegamePassword(), kUnnumberedContainer));
    TMemoryFile member;
    ASSERT_TRUE(container.LoadEntry(member, WString(), 1));
    int width = 0;
    int height = 0;
    uint8_t* rgba = WebPDecodeRGBA(member.GetBuffer(), size_t(member.GetSize()), &width, &height);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(width, slot.width);
    ASSERT_EQ(height, slot.height);
    const uint8_t* top = rgba;
    const uint8_t* bottom = rgba + size_t(height - 1) * size_t(width) * 4;
    // The lossy snapshot blurs the colours a little.
    EXPECT_GT(top[2], 160) << "the top row is blue";
    EXPECT_LT(top[0], 96);
    EXPECT_GT(bottom[0], 160) << "the bottom row is red";
    EXPECT_LT(bottom[2], 96);
    WebPFree(rgba);
  }
  screen->Unload();
}

}  // namespace
