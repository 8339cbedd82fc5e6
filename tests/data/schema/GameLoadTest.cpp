// Tests of the game and savegame loads: upgrades of old data, every file
// format, progress events and the current folder.
#include "data/schema/GameLoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Paths.h"
#include "data/TTableStructure.h"
#include "data/TXMLWriter.h"
#include "files/LoadSaveProgressEvent.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TComposedFileBuilder.h"
#include "data/ProjectFilesTestSupport.h"
#include "SchemaTestSupport.h"
#include "support/SavegameFile.h"

namespace F = SchemaId;
namespace T = SchemaTable;
namespace fs = std::filesystem;

namespace {

// The one-off progress events that reach it (a reader's per-table events
// are left out).
class TProgressLog : public EventHandler {
 public:
  // Returns true in either case, so logging an event does not change the answer the sender gets.
  bool HandleEvent(Event* event) override {
    // The kind is checked before the static_cast, because casting an event of another type would
    // be undefined behaviour.
    if (event->kind != LoadSaveProgressEvent::kType) return true;
    auto* progress = static_cast<LoadSaveProgressEvent*>(event);
    // The text is turned into UTF-8 so that the steps compare directly with plain string literals.
    if (progress->perTable == 0) steps.push_back(WStringToUtf8(progress->text));
    return true;
  }
  std::vector<std::string> steps;
};

// Tests compare the whole vector with this list, so a missing, repeated or reordered step fails
// them. A load that gets past the reader sends all three, even if the game is refused afterwards.
const std::vector<std::string> kAllSteps = {"ProgressLoad", "ProgressUpdateVersion", "ProgressLoadFinalizing"};

// Game data of an old version as that editor wrote it: a first character, a
// scene with its music at 50 per cent, an action part of the old kind 1 and
// an animation with the old random-order flag.
std::string OldGameXml(int version, bool withFirstCharacter = true) {
  // Version 99 gets the flag, while 112, 150 or 204 do not, so the file carries the attribute only
  // for versions in which it belongs.
  const std::string random = version < 112 ? R"( AnimationRandomOrder="T")" : "";
  // Without this element the file still has the character Hero but no link naming it as the first
  // one, which is what the validation rejects.
  std::string first = withFirstCharacter ? R"(<GameFirstCharacter parentLink="F" id="0" tableId="0" LinkAny="F"/>)" : "";
  // The escaped GameAbout value reads as a<br>b once the XML is parsed. Tests also search this
  // text for the opening of the Game element, so its spelling and attribute order must stay as
  // they are.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<CorvantineAdventure projectType="-1" revision="-1" version=")" +
         std::to_string(version) + R"(">
  <Game name="" id="1" order="1" lastModified="-1" GameAbout="a&lt;br&gt;b">
    )" + first + R"(
  </Game>
  <Characters newId="1" versionedId="-1" tableId="0">
    <Character name="Hero" id="0" order="0" lastModified="-1"/>
  </Characters>
  <Scenes newId="1" versionedId="-1" tableId="4">
    <Scene name="Hall" id="0" order="0" lastModified="-1" SceneMusicVolume="50"/>
  </Scenes>
  <ActionParts newId="1" versionedId="-1" tableId="8">
    <ActionPart name="" id="0" order="0" lastModified="-1" ActionPartCommand="1"/>
  </ActionParts>
  <Animations newId="1" versionedId="-1" tableId="9">
    <Animation name="spin" id="0" order="0" lastModified="-1")" + random + R"(/>
  </Animations>
</CorvantineAdventure>
)";
}

// Guards two pieces of process-wide state, the current folder and the mounted containers, so that
// one load test cannot influence the next.
class GameLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another test's save may have left the current folder in a temporary
    // folder that is gone by now.
    std::error_code ec;
    // With an error code, current_path reports a vanished folder through ec instead of throwing.
    // The fallback then gives TearDown an existing folder to return to.
    m_savedDirectory = fs::current_path(ec);
    if (ec) {
      m_savedDirectory = fs::temp_directory_path();
      fs::current_path(m_savedDirectory, ec);
    }
    UnmountAllContainers();
  }
  void TearDown() override {
    // Queued events are addressed to m_events, which dies with the fixture, so they are delivered
    // while it still exists.
    DrainPendingEvents();
    UnmountAllContainers();
    std::error_code ec;
    // Members are destroyed after TearDown, so the process has left the temporary folder before
    // m_dir goes away.
    fs::current_path(m_savedDirectory, ec);
  }

  // Loads with an event target and collects the events queued for it.
  bool Load(TCorvantineGame& game, const WString& path, TLoadPass pass, bool changeDirectory = true) {
    // The load only queues its events. Draining the queue before returning means m_events.steps is
    // complete when the caller looks at it.
    const bool result = LoadGameWithProgress(game, path, pass, changeDirectory, nullptr, &m_events);
    DrainPendingEvents();
    return result;
  }

  // The start-up road: the file is read once with the first pass (for an
  // XML file that reads the loading screens), then loaded with the rest.
  bool OpenThenLoad(TCorvantineGame& game, const std::string& name) {
    // This first read is given no event target, so the steps a test sees come from the second read
    // alone. If it fails, the second read is not tried.
    if (!game.LoadFile(m_dir.Path(name), WString(), TDataFileKind::Project, TLoadPass::First, nullptr, nullptr,
                       nullptr)) {
      return false;
    }
    return Load(game, m_dir.Path(name), TLoadPass::Rest);
  }

  TTempFolder m_dir;
  TProgressLog m_events;
  fs::path m_savedDirectory;
};

// The state expected after a successful load of any older or newer file. OldGameXml writes no
// audio busses and a new game has none, so for those files the four busses come from the load
// itself.
void ExpectCurrentAndUnmodified(TCorvantineGame& game) {
  EXPECT_EQ(game.GetSchemaVersion(), 203);
  EXPECT_FALSE(game.IsModified());
  EXPECT_EQ(game.GetTableObjectCount(T::AudioBusses), 4);
}

// Version 99 is the oldest one accepted, so this file passes through the longest chain of
// upgrades. It carries the random-order flag too, because 99 is below 112.
TEST_F(GameLoadTest, OldXmlIsUpgradedAndItsLegacyValuesAreDropped) {
  WriteText(m_dir.Native("game.xml"), OldGameXml(99));
  TCorvantineGame game;
  ASSERT_TRUE(OpenThenLoad(game, "game.xml"));
  EXPECT_EQ(m_events.steps, kAllSteps);
  ExpectCurrentAndUnmodified(game);
  std::vector<TCorObjRef> parts, animations, scenes;
  game.GetTableObjects(T::ActionParts, parts, false);
  game.GetTableObjects(T::Animations, animations, false);
  game.GetTableObjects(T::Scenes, scenes, false);
  ASSERT_EQ(parts.size(), 1u);
  // The file held command 1, which the upgrade renumbers to 139.
  EXPECT_EQ(parts[0].GetInt(F::ActionPartCommand), 139);
  ASSERT_EQ(animations.size(), 1u);
  // The dropped random-order flag lives on as replay value 2.
  EXPECT_EQ(animations[0].GetInt(F::AnimationReplay), 2);
  ASSERT_EQ(scenes.size(), 1u);
  // The file held 50 per cent. The result agrees with 20 * log10(50 / 100) = -6.02 taken as an
  // integer.
  EXPECT_EQ(scenes[0].GetInt(F::SceneMusicVolume), -6);
  EXPECT_EQ(game.GetGameObjectRef().GetStringW(F::GameAbout), u"a<br/>b");
  // The old flag is no field of the current structures any more.
  EXPECT_EQ(game.GetTableStructure(T::Animations)->FindField(F::AnimationRandomOrder), nullptr);
  // Fields known only to old versions are kept as extra fields while an old schema is set up.
  // After the upgrade the object must not carry a block for them any more.
  EXPECT_FALSE(animations[0].Get()->HasExtraBlock());
}

// The game object's values that only old versions have survive the two
// reads of the start-up road and reach the upgrade.
TEST_F(GameLoadTest, LegacyGameValuesReachTheUpgradeOnTheStartUpRoad) {
  std::string xml = OldGameXml(170);
  // Must match the start of the Game element in OldGameXml character for character. Otherwise find
  // returns npos and replace throws std::out_of_range.
  const std::string game = R"(<Game name="" id="1" order="1" lastModified="-1")";
  xml.replace(xml.find(game), game.size(), game + R"( GameRightMouseClick="2")");
  WriteText(m_dir.Native("game.xml"), xml);
  TCorvantineGame registry;
  ASSERT_TRUE(OpenThenLoad(registry, "game.xml"));
  // The single mouse-click value 2 becomes an action with one part, command 45, whose integer
  // parameter keeps the 2.
  TCorObjRef right = registry.GetGameObjectRef().GetLink(F::GameRightClickAction);
  ASSERT_FALSE(right.IsEmpty());
  std::vector<TCorObjRef> parts;
  right.GetLinks(F::ActionActionParts, TLinkOrder::Stored, parts);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].GetInt(F::ActionPartCommand), 45);
  EXPECT_EQ(parts[0].GetInt(F::ActionPartInt), 2);
}

// The same current-version game, saved as XML, as "CBIN" and as a chunked
// entry of a composed container, loads through each.
TEST_F(GameLoadTest, EveryFileFormatLoads) {
  TCorvantineGame source;
  TCorObjRef hero = source.CreateObject(T::Characters, source.GetGameObjectRef(), F::GameCharacterLinks, false);
  hero.SetName(TUtf8Buffer("Hero"));
  source.GetGameObjectRef().SetLink(F::GameFirstCharacter, hero, false);
  source.CreateObject(T::Scenes, source.GetGameObjectRef(), F::GameSceneLinks, false);
  ASSERT_TRUE(source.SaveToFile(m_dir.Path("game.xml"), nullptr));
  // The same call writes both formats; only the file extension differs.
  ASSERT_TRUE(source.SaveToFile(m_dir.Path("game.ceb"), nullptr));
  // A game's entries are named relative to its folder, as the build adds them.
  std::error_code ec;
  fs::current_path(m_dir.Native(), ec);
  ASSERT_FALSE(ec);
  // The order matters: Reset prepares the container, AddFile fills in the key under which the
  // entry is later loaded, and Write stores the result on disk.
  TComposedFile container;
  container.Reset(kUnnumberedContainer, kContainerMain, true);
  WString key;
  ASSERT_TRUE(container.AddFile(u"game.xml", key, nullptr, kEntryChunked | kEntryScrambled));
  ASSERT_TRUE(container.Write(true, m_dir.Path("game.cor"), GetGamePassword(), nullptr, nullptr, nullptr));

  struct TForm {
    const char* name;
    WString path;
    bool changeDirectory;
  };
  const TForm forms[] = {{"XML", m_dir.Path("game.xml"), true},
                         {"CBIN", m_dir.Path("game.ceb"), true},
                         {"container entry", key, false}};
  // The container entry has to stay last, since its turn deletes the game.xml that the first form
  // reads.
  for (const TForm& form : forms) {
    SCOPED_TRACE(form.name);
    if (!form.changeDirectory) {
      // With the loose file gone, a load by the entry's name can only succeed through the mounted
      // container.
      fs::remove(m_dir.Native("game.xml"));
      ASSERT_TRUE(MountMainContainer(m_dir.Path("game.cor"), GetGamePassword()));

    }
    // The log outlives each round, so steps left from the previous form would break the
    // comparison.
    m_events.steps.clear();
    TCorvantineGame game;
    ASSERT_TRUE(Load(game, form.path, TLoadPass::All, form.changeDirectory));
    EXPECT_EQ(m_events.steps, kAllSteps);
    ExpectCurrentAndUnmodified(game);
    TCorObjRef first = game.GetGameObjectRef().GetLink(F::GameFirstCharacter);
    EXPECT_EQ(std::string(first.GetNameBuffer().CStr()), "Hero");
  }
}

TEST_F(GameLoadTest, NoEventTargetSendsNoEvents) {
  WriteText(m_dir.Native("game.xml"), OldGameXml(150));
  TCorvantineGame game;
  // Calls the function directly because the Load helper would pass a target and drain the queue,
  // hiding any event sent by mistake.
  ASSERT_TRUE(LoadGameWithProgress(game, m_dir.Path("game.xml"), TLoadPass::All, true, nullptr, nullptr));
  EXPECT_EQ(GetPendingEventCount(), 0u);
  ExpectCurrentAndUnmodified(game);
}

TEST_F(GameLoadTest, AReaderFailureSendsOnlyTheFirstEvent) {
  TLogCapture log;
  // The text breaks off inside a tag, so the reader fails after the first event and before the
  // version update.
  WriteText(m_dir.Native("game.xml"), "<CorvantineAdventure version=\"150\"><Scenes><Scene id=");
  TCorvantineGame game;
  EXPECT_FALSE(Load(game, m_dir.Path("game.xml"), TLoadPass::All));
  EXPECT_EQ(m_events.steps, std::vector<std::string>{"ProgressLoad"});
  EXPECT_NE(log.Text().find("Failed to load ced file"), std::string::npos);
  // The file said 150, yet a failed load still leaves the game with the current schema.
  EXPECT_EQ(game.GetSchemaVersion(), 203);
}

TEST_F(GameLoadTest, Version98IsRefusedAfterAllThreeEvents) {
  TLogCapture log;
  // One below the oldest supported version, 99.
  WriteText(m_dir.Native("game.xml"), OldGameXml(98));
  TCorvantineGame game;
  // Set beforehand so that the later check shows the refused load clearing the flag, not merely
  // leaving it alone.
  game.SetModified(true);
  EXPECT_FALSE(Load(game, m_dir.Path("game.xml"), TLoadPass::All));
  EXPECT_EQ(m_events.steps, kAllSteps);
  EXPECT_EQ(game.GetSchemaVersion(), 203);
  EXPECT_FALSE(game.IsModified());
  EXPECT_NE(log.Text().find("only games in Version >= 99 are supported"), std::string::npos);
}

TEST_F(GameLoadTest, LoadMode2SkipsTheValidation) {
  // The same file without a first character is loaded twice: in two passes, where the validation
  // refuses it, and in one pass with All, where it is accepted.
  WriteText(m_dir.Native("game.xml"), OldGameXml(150, false));
  {
    TLogCapture log;
    TCorvantineGame game;
    EXPECT_FALSE(OpenThenLoad(game, "game.xml"));
    EXPECT_NE(log.Text().find("The game must have one character activated as first character"), std::string::npos);
    EXPECT_EQ(game.GetSchemaVersion(), 203);
  }
  TCorvantineGame game;
  EXPECT_TRUE(Load(game, m_dir.Path("game.xml"), TLoadPass::All));
  ExpectCurrentAndUnmodified(game);
}

TEST_F(GameLoadTest, ChangeDirectoryMakesTheGameFolderCurrent) {
  WriteText(m_dir.Native("game.xml"), OldGameXml(203));
  TCorvantineGame game;
  ASSERT_TRUE(Load(game, m_dir.Path("game.xml"), TLoadPass::All));
  std::error_code ec;
  // Both sides are made canonical, since the temporary folder may be reached through a symbolic
  // link or another spelling of the same path.
  EXPECT_EQ(fs::weakly_canonical(fs::current_path(ec), ec), fs::weakly_canonical(m_dir.Native(), ec));
  // Without the change the bare name is found in the current folder.
  TCorvantineGame again;
  // No folder named elsewhere is created here. The load works because the previous one made the
  // game's folder current and only the file name is looked up there.
  EXPECT_TRUE(LoadGameWithProgress(again, u"elsewhere\\game.xml", TLoadPass::All, false, nullptr, nullptr));
}

TEST_F(GameLoadTest, AMissingFileWithChangeDirectoryFailsWithoutEvents) {
  TLogCapture log;
  TCorvantineGame game;
  EXPECT_FALSE(Load(game, m_dir.Path("missing.xml"), TLoadPass::All));
  // Unlike a reader failure, a missing file does not even send ProgressLoad, and the current
  // folder stays where it was.
  EXPECT_TRUE(m_events.steps.empty());
  std::error_code ec;
  EXPECT_EQ(fs::current_path(ec), m_savedDirectory);
  EXPECT_NE(log.Text().find("not found"), std::string::npos);
}

TEST_F(GameLoadTest, ANewerFileLoadsWithAWarning) {
  TLogCapture log;
  // One above the current version 203: the load logs a warning but succeeds, and the game reports
  // 203, not 204.
  WriteText(m_dir.Native("game.xml"), OldGameXml(204));
  TCorvantineGame game;
  EXPECT_TRUE(Load(game, m_dir.Path("game.xml"), TLoadPass::All));
  EXPECT_NE(log.Text().find("game.xml has data-format version 204, newer than 203"), std::string::npos);
  ExpectCurrentAndUnmodified(game);
}

TEST_F(GameLoadTest, SavegamesLoadOverTheGameAndGetTheirRuntimeFields) {
  TCorvantineGame source;
  TCorObjRef hero = source.CreateObject(T::Characters, source.GetGameObjectRef(), F::GameCharacterLinks, false);
  source.GetGameObjectRef().SetLink(F::GameFirstCharacter, hero, false);
  TCorObjRef running = source.CreateObject(T::ActiveTexts, TCorObjRef(), -1, false);
  running.SetInt(F::TextAlignment, 2);
  WString key;
  // WriteSavegameFile fills in the key, and the container must then be opened before
  // LoadAndUpgrade can find the entry by it.
  ASSERT_TRUE(WriteSavegameFile(source, m_dir.Path("save001.sav"), key));
  ASSERT_TRUE(OpenSavegameContainer(m_dir.Path("save001.sav"), GetSavegamePassword()));

  TCorvantineGame game;
  game.SetModified(false);
  ASSERT_TRUE(LoadAndUpgrade(game, key));
  std::vector<TCorObjRef> texts;
  game.GetTableObjects(T::ActiveTexts, texts, false);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].GetInt(F::TextAlignment), 2);  // version 203: no rule runs
  // An unknown entry name is reported as a plain failure, even with a savegame container open.
  EXPECT_FALSE(LoadAndUpgrade(game, u"no-such-savegame"));
}

TEST_F(GameLoadTest, AnOldXmlSavegameGetsTheAlignmentOfNewerOnes) {
  WriteText(m_dir.Native("save.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<SaveGame version="154">
  <ActiveTexts newId="1" versionedId="-1" tableId="24">
    <ActiveText name="" id="0" order="0" lastModified="-1" TextAlignment="2"/>
  </ActiveTexts>
</SaveGame>
)");
  TCorvantineGame game;
  // Loaded straight from a file path with no container open. Version 154 still falls under the
  // alignment rule, so the stored 2 becomes 0.
  ASSERT_TRUE(LoadAndUpgrade(game, m_dir.Path("save.xml")));
  std::vector<TCorObjRef> texts;
  game.GetTableObjects(T::ActiveTexts, texts, false);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].GetInt(F::TextAlignment), 0);
}

}  // namespace
