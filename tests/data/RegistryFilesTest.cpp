// Tests of loading and saving whole registries: every format round-trips,
// the backup rotation, and savegames in savegame containers.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ProjectFilesTestSupport.h"
#include "data/BinaryProject.h"
#include "data/ProjectXmlLoader.h"
#include "data/TXMLWriter.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TComposedFileBuilder.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "files/TUtf8Buffer.h"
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

namespace {

// SetupParents as a plain walk from each entry's parent, for comparison.
void PlainSetupParents(TCorvantine& r, std::vector<TPendingParent> entries, std::vector<size_t>& refused) {
  constexpr int kMaxDepth = 256;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TPendingParent& entry = entries[i];
    TCorvantineObject* child = r.FindObject(entry.child);
    if (!child || child->IsEmpty()) continue;
    bool refuse = entry.parent == entry.child;
    TObjectKey key = entry.parent;
    for (int depth = 0; !refuse && !key.IsEmpty(); ++depth) {
      if (depth >= kMaxDepth) {
        refuse = true;
        break;
      }
      const TCorvantineObject* ancestor = r.FindObject(key);
      if (!ancestor) break;
      key = ancestor->GetParentKey();
      if (key == entry.child) refuse = true;
    }
    if (refuse) {
      refused.push_back(i);
      continue;
    }
    child->SetParentKey(entry.parent);
    child->SetParentFieldId(entry.fieldId);
  }
}

std::string Parents(TTestRegistry& r) {
  std::string out;
  for (int t : {kScenes, kThings}) {
    for (int i = 0; i < r.Table(t).GetObjectCount(); ++i) {
      TCorvantineObject* o = nullptr;
      r.Table(t).GetObjectAt(i, o);
      out += std::to_string(o->GetParentKey().objectId) + "," + std::to_string(o->GetParentKey().tableIndex) + "/" +
             std::to_string(o->GetParentFieldId()) + " ";
    }
  }
  return out;
}

}  // namespace

// Children looked up first, walks reused for a run of one parent and taken
// over from the last walk where they meet it: the parents set and the links
// refused are those of a plain walk per entry, over random forests with
// repeated children, cycles, missing objects, parents set before the load
// and chains longer than the depth limit.
TEST(RegistryFilesTest, SetupParentsAgreesWithAPlainWalkPerEntry) {
  uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  for (int round = 0; round < 30; ++round) {
    TTestRegistry plain;
    TTestRegistry fast;
    const bool deep = round % 5 == 4;
    const int things = deep ? 300 : 20 + static_cast<int>(next() % 300);
    for (TTestRegistry* r : {&plain, &fast}) {
      for (int i = 0; i < 5; ++i) r->New(kScenes);
      for (int i = 0; i < things; ++i) r->New(kThings);
    }
    auto randomKey = [&]() {
      const uint32_t pick = next() % 100;
      if (pick < 3) return TObjectKey(1, -1);                                  // the game
      if (pick < 5) return TObjectKey(things + 7, kThings);                    // no object
      if (pick < 15) return TObjectKey(static_cast<int>(next() % 5), kScenes);
      return TObjectKey(static_cast<int>(next() % static_cast<uint32_t>(things)), kThings);
    };
    // Parents a savegame's project would have set already.
    for (int i = 0; i < things / 4; ++i) {
      const TObjectKey child(static_cast<int>(next() % static_cast<uint32_t>(things)), kThings);
      const TObjectKey parent = randomKey();
      for (TTestRegistry* r : {&plain, &fast}) r->FindObject(child)->SetParentKey(parent);
    }
    // A chain deeper than the limit in some rounds, and entries under its
    // links one after another across the limit, each walk meeting the last.
    std::vector<TPendingParent> entries;
    if (deep) {
      for (int i = 1; i < 265; ++i) {
        for (TTestRegistry* r : {&plain, &fast}) {
          r->FindObject(TObjectKey(i, kThings))->SetParentKey(TObjectKey(i - 1, kThings));
        }
      }
      for (int i = 248; i < 265; ++i) entries.push_back({TObjectKey(i, kThings), TObjectKey(280 + i % 17, kThings), 1});
    }
    // Runs of children per parent, as a reader registers them.
    while (entries.size() < static_cast<size_t>(things) * 2) {
      const TObjectKey parent = randomKey();
      const int run = 1 + static_cast<int>(next() % 6);
      for (int k = 0; k < run; ++k) entries.push_back({parent, randomKey(), kThingParts});
    }
    std::vector<size_t> refusedPlain;
    PlainSetupParents(plain, entries, refusedPlain);
    for (const TPendingParent& e : entries) fast.AddPendingParent(e.parent, e.child, e.fieldId);
    TLogCapture log(LOG_ERROR);
    fast.SetupParents();
    ASSERT_EQ(Parents(fast), Parents(plain)) << "round " << round;
    EXPECT_EQ(log.Count("it would close a cycle of parents"), static_cast<int>(refusedPlain.size())) << round;
  }
}

// The back-links are put in order by a radix sort of their targets; the
// result is the comparison sort's, for targets of a few tables and close
// ids, of far apart ids, and of any ints.
TEST(RegistryFilesTest, SortLinksGivesTheOrderOfTheComparison) {
  uint32_t seed = 5;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  for (int round = 0; round < 12; ++round) {
    TTestRegistry r;
    const size_t count = round % 3 == 0 ? 100 : 600 + next() % 3000;
    for (size_t i = 0; i < count; ++i) {
      TObjectKey target;
      TObjectKey source(static_cast<int>(next() % 50), static_cast<int>(next() % 3));
      switch (round % 4) {
        case 0:
        case 1: target = TObjectKey(static_cast<int>(next() % 2000), static_cast<int>(next() % 4)); break;
        case 2: target = TObjectKey(static_cast<int>(next() % 8), static_cast<int>(next() % 2)); break;
        default: target = TObjectKey(static_cast<int>(next()), static_cast<int>(next() % 7) - 3); break;
      }
      r.AddBackLink(source, target, 600 + static_cast<int>(next() % 4), false);
      if (next() % 10 == 0) r.AddBackLink(source, target, 601, false);  // repeats
    }
    std::vector<TBackLink> expected = r.GetAllBackLinks();
    std::stable_sort(expected.begin(), expected.end(), BackLinkLess);
    r.SortLinks();
    const std::vector<TBackLink>& sorted = r.GetAllBackLinks();
    ASSERT_EQ(sorted.size(), expected.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
      ASSERT_TRUE(sorted[i].source == expected[i].source && sorted[i].target == expected[i].target &&
                  sorted[i].fieldId == expected[i].fieldId)
          << "round " << round << " at " << i;
    }
  }
}

// Loaded objects live in their registry's object pool: removed one by one,
// left to the registry's end, or held by handles past it (which then read as
// empty), each gives its memory back once (the sanitizer build checks).
TEST(RegistryFilesTest, LoadedObjectsMayLeaveInAnyOrderAndOutliveTheirRegistry) {
  TTestRegistry source;
  Populate(source);
  for (int i = 0; i < 3000; ++i) source.New(kValues)->SetInt(kValueInt, i);
  TTempFolder dir;
  for (const char* name : {"game.ceb", "game.xml"}) {
    ASSERT_TRUE(source.SaveToFile(dir.Path(name), nullptr)) << name;
    std::vector<TCorObjRef> held;
    {
      TTestRegistry loaded;
      ASSERT_TRUE(loaded.LoadFile(dir.Path(name), WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr,
                                  nullptr));
      ASSERT_EQ(loaded.Table(kValues).GetObjectCount(), 3001) << name;
      TTable& values = loaded.Table(kValues);
      for (int i = 0; i < 3000; i += 7) {
        TCorvantineObject* value = nullptr;
        ASSERT_TRUE(values.GetObjectAt(i, value));
        held.emplace_back(value);
      }
      // Every third one leaves now, the rest with the registry.
      std::vector<TCorObjRef> all;
      values.GetObjects(all, false);
      for (size_t i = 0; i < all.size(); i += 3) loaded.RemoveObject(all[i].Get(), TRemoveFlags::Release);
      EXPECT_EQ(values.GetObjectCount(), 3001 - static_cast<int>((all.size() + 2) / 3));
    }
    for (const TCorObjRef& ref : held) EXPECT_TRUE(ref.IsEmpty()) << name;
  }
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

// ---- the strings of a load ---------------------------------------------------

namespace {

// The populated registry saved as XML and as "CBIN" in dir; their paths.
std::vector<WString> SavedForms(const TTempFolder& dir) {
  TTestRegistry source;
  Populate(source);
  std::vector<WString> paths;
  for (const char* name : {"game.xml", "game.ceb"}) {
    paths.push_back(dir.Path(name));
    EXPECT_TRUE(source.SaveToFile(paths.back(), nullptr));
  }
  return paths;
}

std::unique_ptr<TTestRegistry> Loaded(const WString& path) {
  auto loaded = std::make_unique<TTestRegistry>();
  EXPECT_TRUE(loaded->LoadFile(path, WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr, nullptr));
  return loaded;
}

TCorvantineObject* Scene(TTestRegistry& r) { return r.FindObject(TObjectKey(0, kScenes)); }

// check(path, blocks) for the populated registry saved in each format;
// blocks: the arena blocks that live before it is loaded.
template <class TCheck>
void ForEachSavedForm(TCheck check) {
  TTempFolder dir;
  for (const WString& path : SavedForms(dir)) {
    SCOPED_TRACE(WStringToUtf8(path));
    check(path, TUtf8Arena::LiveBlockCount());
  }
}

std::string ItemText(int i) { return "item " + std::to_string(i) + " of the list that the loading thread hands over"; }

}  // namespace

// Every string a load reads lies in its arena: the name, string and path
// fields, sprite names and paths, list items and texts.
TEST(RegistryFilesTest, ALoadKeepsItsStringsInItsArena) {
  ForEachSavedForm([](const WString& path, int64_t blocks) {
    {
      std::unique_ptr<TTestRegistry> loaded = Loaded(path);
      TCorvantineObject* scene = Scene(*loaded);
      ASSERT_NE(scene, nullptr);
      EXPECT_GT(TUtf8Arena::LiveBlockCount(), blocks);
      EXPECT_TRUE(scene->GetNameBuffer().IsArenaPiece());
      EXPECT_TRUE(ValueAsString(scene->GetValue(kString, FK_STRING))->IsArenaPiece());
      EXPECT_TRUE(ValueAsPath(scene->GetValue(kPath, FK_PATH))->IsArenaPiece());
      {
        TValueRef<TSprite> sprite = ValueAsSprite(scene->GetValue(kSprite, FK_SPRITE));
        EXPECT_TRUE(sprite->GetNameBuffer().IsArenaPiece());
        EXPECT_TRUE(sprite->GetPathBuffer().IsArenaPiece());
      }
      EXPECT_TRUE((*ValueAsStringList(scene->GetValue(kStringList, FK_STRINGLIST)))[1].IsArenaPiece());
      EXPECT_TRUE((*ValueAsPathList(scene->GetValue(kPathList, FK_PATHLIST)))[0].IsArenaPiece());
      {
        TValueRef<TTextList> texts = ValueAsTextList(scene->GetValue(kTextList, FK_TEXTLIST));
        EXPECT_TRUE((*texts)[0].text.IsArenaPiece());
        EXPECT_TRUE((*texts)[0].soundFile.IsArenaPiece());
      }
      TCorvantineObject* hero = loaded->FindObject(TObjectKey(0, kThings));
      ASSERT_NE(hero, nullptr);
      EXPECT_STREQ(hero->GetNameBuffer().CStr(), "Hero");
      EXPECT_TRUE(hero->GetNameBuffer().IsArenaPiece());
    }
    EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks);
  });
}

// A handle outlives the registry: the object is empty, its name still
// reads, and the name's block goes with the handle.
TEST(RegistryFilesTest, ALoadedStringOutlivesItsRegistry) {
  ForEachSavedForm([](const WString& path, int64_t blocks) {
    TCorObjRef hero;
    TUtf8Buffer movedOut;
    {
      std::unique_ptr<TTestRegistry> loaded = Loaded(path);
      hero = TCorObjRef(loaded->FindObject(TObjectKey(0, kThings)));
      TValueRef<TUtf8Buffer> text = ValueAsString(Scene(*loaded)->GetValue(kString, FK_STRING));
      movedOut = std::move(*text);
    }
    EXPECT_TRUE(hero.IsEmpty());
    EXPECT_STREQ(hero.Get()->GetNameBuffer().CStr(), "Hero");
    EXPECT_STREQ(movedOut.CStr(), "caf\xc3\xa9 'quoted'");
    EXPECT_TRUE(movedOut.IsArenaPiece());
    hero.Reset();
    EXPECT_GT(TUtf8Arena::LiveBlockCount(), blocks);
    movedOut.Clear();
    EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks);
  });
}

// Copies are the heap's: they stay when the registry and the arena's
// blocks are gone.
TEST(RegistryFilesTest, ACopyOfALoadedStringOutlivesTheArena) {
  ForEachSavedForm([](const WString& path, int64_t blocks) {
    TUtf8Buffer name;
    TUtf8Buffer text;
    std::vector<TTextEntry> texts;
    std::vector<TUtf8Buffer> strings;
    TSprite sprite;
    {
      std::unique_ptr<TTestRegistry> loaded = Loaded(path);
      TCorvantineObject* scene = Scene(*loaded);
      name = scene->GetNameBuffer();
      text = scene->GetStr(kString);
      scene->CopyTexts(kTextList, texts);
      scene->GetStrings(kStringList, strings);
      sprite = scene->GetSprite(kSprite);
    }
    EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks);
    EXPECT_STREQ(name.CStr(), "Hall & \"Tower\" <1>");
    EXPECT_STREQ(text.CStr(), "caf\xc3\xa9 'quoted'");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_STREQ(texts[0].soundFile.CStr(), "speech/hello.ogg");
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_STREQ(strings[1].CStr(), "two");
    EXPECT_STREQ(sprite.GetNameBuffer().CStr(), "walk");
    for (const TUtf8Buffer* b : {&name, &text, &texts[0].text, &strings[0], &sprite.GetPathBuffer()}) {
      EXPECT_FALSE(b->IsArenaPiece());
    }
  });
}

// Set again after the load, a string takes heap bytes and gives its piece
// back; the other strings keep theirs.
TEST(RegistryFilesTest, AStringChangedAfterTheLoadLeavesTheArena) {
  ForEachSavedForm([](const WString& path, int64_t blocks) {
    {
      std::unique_ptr<TTestRegistry> loaded = Loaded(path);
      TCorvantineObject* scene = Scene(*loaded);
      ASSERT_TRUE(scene->SetString(kString, u"changed"));
      ASSERT_TRUE(scene->SetName(TUtf8Buffer("Cellar")));
      ASSERT_TRUE(scene->SetPath(kPath, u"pics/cellar.png"));
      EXPECT_FALSE(ValueAsString(scene->GetValue(kString, FK_STRING))->IsArenaPiece());
      EXPECT_FALSE(scene->GetNameBuffer().IsArenaPiece());
      EXPECT_STREQ(scene->GetNameBuffer().CStr(), "Cellar");
      EXPECT_EQ(scene->GetStringW(kString), u"changed");
      EXPECT_EQ(scene->GetPath(kPath), u"pics\\cellar.png");
      TCorObjRef found;
      ASSERT_TRUE(loaded->FindObjectByName(kScenes, u"Cellar", found));
      EXPECT_EQ(found.Get(), scene);
      EXPECT_TRUE(loaded->FindObject(TObjectKey(0, kThings))->GetNameBuffer().IsArenaPiece());
    }
    EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks);
  });
}

// A load's strings handed to another thread while the load goes on (the
// back-link sort running beside SetupParents, for XML the nesting scan's
// helpers on a text of 8 MiB): the thread reads and ends them while the
// loading thread still carves from their blocks.
TEST(RegistryFilesTest, LoadedStringsMayBeHandedToOtherThreadsDuringTheLoad) {
  TTempFolder dir;
  constexpr int kItems = 120000;  // the XML text passes 8 MiB
  {
    TTestRegistry source;
    Populate(source);
    std::vector<TUtf8Buffer> items;
    for (int i = 0; i < kItems; ++i) items.emplace_back(ItemText(i).c_str());
    ASSERT_TRUE(Scene(source)->SetStrings(kStringList, items));
    for (const char* name : {"game.xml", "game.ceb"}) ASSERT_TRUE(source.SaveToFile(dir.Path(name), nullptr));
  }
  ASSERT_GE(std::filesystem::file_size(dir.Native("game.xml")), uint64_t{8} << 20);
  for (const char* name : {"game.xml", "game.ceb"}) {
    SCOPED_TRACE(name);
    const int64_t blocks = TUtf8Arena::LiveBlockCount();
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::vector<TUtf8Buffer>> handed;
    bool done = false;
    int checked = 0;
    std::thread reader([&] {
      std::unique_lock<std::mutex> lock(mutex);
      for (;;) {
        arrived.wait(lock, [&] { return done || !handed.empty(); });
        if (handed.empty()) return;
        std::vector<TUtf8Buffer> list = std::move(handed.back());
        handed.pop_back();
        lock.unlock();
        for (size_t i = 0; i < list.size(); ++i) {
          if (list[i].ToStdString() != ItemText(static_cast<int>(i)) + '\0') ADD_FAILURE() << i;
        }
        list.clear();
        lock.lock();
        ++checked;
      }
    });
    {
      auto loaded = std::make_unique<TTestRegistry>();
      // Each scene's list leaves it as soon as the scene is read.
      loaded->GetTableStructure(kScenes)->SetReadyHook([&](TCorvantineObject* scene) {
        std::vector<TUtf8Buffer> list;
        {
          TValueRef<TStringList> stored = ValueAsStringList(scene->GetValue(kStringList, FK_STRINGLIST));
          for (TUtf8Buffer& item : *stored) list.push_back(std::move(item));
          stored->Clear();
        }
        std::lock_guard<std::mutex> lock(mutex);
        handed.push_back(std::move(list));
        arrived.notify_one();
      });
      ASSERT_TRUE(loaded->LoadFile(dir.Path(name), WString(), TDataFileKind::Project, TLoadPass::All, nullptr,
                                   nullptr, nullptr));
      EXPECT_STREQ(Scene(*loaded)->GetNameBuffer().CStr(), "Hall & \"Tower\" <1>");
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
      arrived.notify_one();
    }
    reader.join();
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(TUtf8Arena::LiveBlockCount(), blocks);
  }
}
