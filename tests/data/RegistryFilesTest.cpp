// Tests of loading and saving whole registries: every format round-trips,
// the backup rotation, and savegames in savegame containers.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "ProjectFilesTestSupport.h"
#include "data/BinaryProject.h"
#include "data/ProjectXmlLoader.h"
#include "data/TXMLWriter.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TComposedFileBuilder.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "support/LogCapture.h"
#include "support/SavegameFile.h"

using namespace projtest;
namespace fs = std::filesystem;

TEST(RegistryFilesTest, EveryFormatLoadsBackTheSameObjectsLinksAndParents) {
  TTestRegistry source;
  Populate(source);
  const std::string expected = Describe(source);
  ASSERT_NE(expected.find("Bulb"), std::string::npos);
  TTempFolder dir;

  for (const char* name : {"game.xml", "game.ceb"}) {
    SCOPED_TRACE(name);
    const WString path = dir.Path(name);
    ASSERT_TRUE(source.SaveToFile(path, nullptr));
    TTestRegistry loaded;
    unsigned version = 0;
    ASSERT_TRUE(loaded.LoadFile(path, WString(), TDataFileKind::Project, TLoadPass::All, &version, nullptr, nullptr));
    EXPECT_EQ(version, 203u);
    EXPECT_EQ(loaded.GetProjectType(), 3);
    EXPECT_EQ(loaded.GetRevision(), 17);
    EXPECT_EQ(loaded.GetGameObject()->GetLastModified(), 0x123456);
    EXPECT_EQ(Describe(loaded), expected);
    EXPECT_TRUE(loaded.GetPendingParents().empty());
  }
  EXPECT_EQ(ReadText(dir.Native("game.ceb")).substr(0, 4), "CBIN");
}

TEST(RegistryFilesTest, SavegameWriterProducesBinaryAndForceXmlProducesXml) {
  TTestRegistry source;
  Populate(source);
  TXMLStringWriter binary;
  ASSERT_TRUE(source.SaveToWriter(binary));
  const TMemoryBuffer& bytes = binary.GetBuffer();
  ASSERT_GE(bytes.GetLength(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetData()), 4), "CBIN");

  TTestRegistry loaded;
  ASSERT_TRUE(ReadBinaryProjectBytes(loaded, bytes.GetData(), bytes.GetLength(), true, TLoadPass::All, nullptr));
  loaded.SetupParents();
  loaded.SortLinks();
  // The test tables take part in savegames with their objects (the fields
  // are project-only); objects missing from the registry are created.
  EXPECT_EQ(loaded.Table(kThings).GetObjectCount(), source.Table(kThings).GetObjectCount());
  EXPECT_NE(loaded.FindObject(TObjectKey(2, kThings)), nullptr);

  TXMLStringWriter xml;
  xml.SetSavegame(true);
  ASSERT_TRUE(source.Write(xml, nullptr, true));
  ASSERT_TRUE(xml.Close());
  const std::string text(reinterpret_cast<const char*>(xml.GetBuffer().GetData()), xml.GetBuffer().GetLength());
  EXPECT_NE(text.find("<SaveGame version=\"203\">"), std::string::npos);
}

TEST(RegistryFilesTest, SavingOverAFileKeepsTheOldOneAsBackupAndLeavesNoTemporary) {
  TTestRegistry source;
  Populate(source);
  TTempFolder dir;
  for (const char* name : {"game.ceb", "game.xml"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Native(name);
    WriteText(path, "old contents");
    ASSERT_TRUE(source.SaveToFile(dir.Path(name), nullptr));
    EXPECT_EQ(ReadText(path + ".bak"), "old contents");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_NE(ReadText(path), "old contents");
    // A second save replaces the backup with the first save.
    const std::string first = ReadText(path);
    ASSERT_TRUE(source.SaveToFile(dir.Path(name), nullptr));
    EXPECT_EQ(ReadText(path + ".bak"), first);
  }
}

TEST(RegistryFilesTest, AFailedRotationLeavesThePreviousFileInPlace) {
  TTestRegistry source;
  Populate(source);
  TTempFolder dir;
  for (const char* name : {"game.ceb", "game.xml"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Native(name);
    WriteText(path, "old contents");
    // A folder where the backup belongs cannot be removed as a file, nor
    // replaced by the old file.
    fs::create_directory(path + ".bak");
    fs::create_directory(path + ".bak/keep");
    TLogCapture log;
    EXPECT_FALSE(source.SaveToFile(dir.Path(name), nullptr));
    EXPECT_EQ(ReadText(path), "old contents");
    fs::remove_all(path + ".bak");
    fs::remove(path + ".tmp");
  }
}

TEST(RegistryFilesTest, SavingToAFolderThatDoesNotExistFailsAndWritesNothing) {
  TTestRegistry source;
  Populate(source);
  TTempFolder dir;
  TLogCapture log;
  EXPECT_FALSE(source.SaveToFile(dir.Path("missing/game.xml"), nullptr));
  EXPECT_TRUE(log.Contains("failed to open file '"));
  EXPECT_FALSE(source.SaveToFile(dir.Path("missing/game.ceb"), nullptr));
  EXPECT_TRUE(log.Contains("can't open "));
}

TEST(RegistryFilesTest, AFileStartingWithCbinGoesToTheBinaryReaderWhateverItsName) {
  TTestRegistry source;
  Populate(source);
  TTempFolder dir;
  ASSERT_TRUE(source.SaveToFile(dir.Path("game.ceb"), nullptr));
  fs::rename(dir.Native("game.ceb"), dir.Native("game.xml"));
  TTestRegistry loaded;
  ASSERT_TRUE(loaded.LoadFile(dir.Path("game.xml"), WString(), TDataFileKind::Project, TLoadPass::All, nullptr,
                              nullptr, nullptr));
  EXPECT_EQ(Describe(loaded), Describe(source));
}

TEST(RegistryFilesTest, AReaderFailureIsReportedWithTheFileName) {
  TTempFolder dir;
  WriteText(dir.Native("broken.xml"), "<CorvantineAdventure version=\"203\">");
  TTestRegistry loaded;
  TLogCapture log;
  EXPECT_FALSE(loaded.LoadFile(dir.Path("broken.xml"), WString(), TDataFileKind::Project, TLoadPass::All, nullptr,
                               nullptr, nullptr));
  EXPECT_TRUE(log.Contains("Failed to load ced file broken.xml")) << log.Text();
}

TEST(RegistryFilesTest, ModeZeroKeepsPendingParentsUntilAModeOneLoadFinishesThem) {
  TTestRegistry source;
  Populate(source);
  TTempFolder dir;
  ASSERT_TRUE(source.SaveToFile(dir.Path("game.ceb"), nullptr));
  TTestRegistry loaded;
  ASSERT_TRUE(loaded.LoadFile(dir.Path("game.ceb"), WString(), TDataFileKind::Project, TLoadPass::First, nullptr,
                              nullptr, nullptr));
  // Mode 0 read the game object (whose scene list holds parent links).
  EXPECT_FALSE(loaded.GetPendingParents().empty());
  ASSERT_TRUE(loaded.LoadFile(dir.Path("game.ceb"), WString(), TDataFileKind::Project, TLoadPass::Rest, nullptr,
                              nullptr, nullptr));
  EXPECT_TRUE(loaded.GetPendingParents().empty());
  EXPECT_EQ(Describe(loaded), Describe(source));
}

TEST(RegistryFilesTest, ParentLinksThatWouldCloseACycleAreRefused) {
  TTestRegistry r;
  TCorvantineObject* a = r.New(kThings);
  TCorvantineObject* b = r.New(kThings);
  r.AddPendingParent(a->GetKey(), b->GetKey(), kThingParts);
  r.AddPendingParent(b->GetKey(), a->GetKey(), kThingParts);  // would close a -> b -> a
  r.AddPendingParent(a->GetKey(), a->GetKey(), kThingParts);  // itself
  TLogCapture log;
  r.SetupParents();
  EXPECT_EQ(b->GetParentKey(), a->GetKey());
  EXPECT_TRUE(a->GetParentKey().IsEmpty());
  EXPECT_EQ(log.Count("it would close a cycle of parents"), 2);
  EXPECT_TRUE(r.GetPendingParents().empty());
}

TEST(RegistryFilesTest, SaveToStringOfARegistryWithoutGameObjectIsEmpty) {
  TTestRegistry r;
  r.GetGameObject()->SetLoadedHeader(-1, 1, 0, TUtf8Buffer());
  EXPECT_TRUE(r.SaveToString().empty());
  r.GetGameObject()->SetLoadedHeader(1, 1, 0, TUtf8Buffer());
}

namespace {

class RegistryContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { UnmountAllContainers(); }
  void TearDown() override { UnmountAllContainers(); }
  TTempFolder m_dir;
};

}  // namespace

TEST_F(RegistryContainerTest, AChunkedScrambledEntryOfTheGameContainerLoads) {
  TTestRegistry source;
  Populate(source);
  const std::string xml = WStringToUtf8(source.SaveToString());
  WriteText(m_dir.Native("game.xml"), xml);
  const WString password = GetGamePassword();
  TComposedFile main;
  main.Reset(kUnnumberedContainer, kContainerMain, true);
  WString key;
  ASSERT_TRUE(main.AddFile(m_dir.Path("game.xml"), key, nullptr, kEntryChunked | kEntryScrambled));
  ASSERT_TRUE(main.Write(true, m_dir.Path("game.cor"), password, nullptr, nullptr, nullptr));
  // Nothing on disk to fall back on: the entry must come from the container.
  fs::remove(m_dir.Native("game.xml"));
  ASSERT_TRUE(MountMainContainer(m_dir.Path("game.cor"), password));

  TTestRegistry loaded;
  unsigned version = 0;
  ASSERT_TRUE(loaded.LoadFile(key, WString(), TDataFileKind::Project, TLoadPass::All, &version, nullptr, nullptr));
  EXPECT_EQ(version, 203u);
  EXPECT_EQ(Describe(loaded), Describe(source));
}

TEST_F(RegistryContainerTest, ASavegameInASavegameContainerLoadsIntoTheRegistry) {
  TTestRegistry source;
  Populate(source);
  WString key;
  ASSERT_TRUE(WriteSavegameFile(source, m_dir.Path("save001.sav"), key));
  ASSERT_TRUE(OpenSavegameContainer(m_dir.Path("save001.sav"), GetSavegamePassword()));

  // The game data first (a project), then the savegame over it.
  TTempFolder gameDir;
  ASSERT_TRUE(source.SaveToFile(gameDir.Path("game.ceb"), nullptr));
  TTestRegistry game;
  ASSERT_TRUE(game.LoadFile(gameDir.Path("game.ceb"), WString(), TDataFileKind::Project, TLoadPass::All, nullptr,
                            nullptr, nullptr));
  TCorvantineObject* hero = game.FindObject(TObjectKey(0, kThings));
  ASSERT_NE(hero, nullptr);
  hero->SetInt(kThingNumber, 1000);  // not in savegames: stays
  TCorvantineObject* active = game.New(kActive);
  ASSERT_NE(active, nullptr);
  ASSERT_EQ(game.Table(kActive).GetObjectCount(), 1);
  ASSERT_TRUE(game.LoadFile(key, WString(), TDataFileKind::Savegame, TLoadPass::All, nullptr, nullptr, nullptr));
  EXPECT_EQ(game.FindObject(TObjectKey(0, kThings)), hero);
  EXPECT_EQ(hero->GetInt(kThingNumber), 1000);
  EXPECT_EQ(game.Table(kActive).GetObjectCount(), 0);  // savegame-only tables are cleared first
  EXPECT_STREQ(hero->GetNameBuffer().CStr(), "Hero");
}
