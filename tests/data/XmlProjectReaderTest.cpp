// Tests of the XML project reader: the header, game and objects, compound
// values, links, exact error messages and the two passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ProjectFilesTestSupport.h"
#include "data/ProjectXmlLoader.h"
#include "data/TCorvantineObject.h"
#include "files/TMemoryBuffer.h"
#include "files/XmlNames.h"
#include "support/LogCapture.h"

using namespace projtest;

namespace {

bool Load(TTestRegistry& r, const std::string& xml, bool savegame = false, TLoadPass pass = TLoadPass::All,
          unsigned* version = nullptr) {
  return LoadProjectXmlBytes(r, reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), TProjectTextForm::Plain,
                             WString(), savegame, savegame ? 33 : 100, pass, version);
}

// A project with a game element and the given tables (fields and tables by
// their numeric names).
std::string Project(const std::string& body, const std::string& version = "203") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<CorvantineAdventure projectType=\"1\" "
         "revision=\"2\" version=\"" + version + "\">\r\n<Game T600=\"5\"/>\r\n" + body + "</CorvantineAdventure>\r\n";
}

std::string Scenes(const std::string& objects) { return "<T101 tableId=\"0\" versionedId=\"4\">" + objects + "</T101>"; }
std::string Things(const std::string& objects) { return "<T103 tableId=\"1\">" + objects + "</T103>"; }

const std::string kPrefix = "Error reading project file. ";

}  // namespace

TEST(XmlProjectReaderTest, ReadsTheHeaderTheGameAndObjects) {
  TTestRegistry r;
  unsigned version = 0;
  ASSERT_TRUE(Load(r, Project(Scenes("<Scene name=\"A &amp; B\" id=\"4\" order=\"2\" lastModified=\"9\" T603=\"-12\" "
                                     "T602=\"t\" T605=\"a\\b\\c.png\" T606=\"1.5\"/>")),
                   false, TLoadPass::All, &version));
  EXPECT_EQ(version, 203u);
  EXPECT_EQ(r.GetProjectType(), 1);
  EXPECT_EQ(r.GetRevision(), 2);
  EXPECT_EQ(r.GetGameObject()->GetInt(kGameNumber), 5);
  EXPECT_EQ(r.Table(kScenes).GetVersionedId(), 4);
  TCorvantineObject* scene = r.FindObject(TObjectKey(4, kScenes));
  ASSERT_NE(scene, nullptr);
  EXPECT_STREQ(scene->GetNameBuffer().CStr(), "A & B");
  EXPECT_EQ(scene->GetOrder(), 2);
  EXPECT_EQ(scene->GetLastModified(), 9);
  EXPECT_EQ(scene->GetInt(kInt), -12);
  EXPECT_TRUE(scene->GetBool(kBool));  // an attribute "t" is true
  EXPECT_STREQ(scene->GetStr(kPath).CStr(), "a/b/c.png");
  EXPECT_EQ(scene->GetFloat(kFloat), 1.5f);
  EXPECT_EQ(r.Table(kScenes).GetNextId(), 5);
}

TEST(XmlProjectReaderTest, CompoundValuesFollowTheFormsOfTheFormat) {
  TTestRegistry r;
  const std::string scene =
      "<Scene id=\"0\">"
      "<T615 top=\"1\" left=\"10\" bottom=\"4\" right=\"5\"/>"  // right < left: the old width stays
      "<T607><rect top=\"0\" left=\"3\" bottom=\"2\" right=\"1\"/><rect top=\"1\" left=\"2\" bottom=\"3\" right=\"4\"/></T607>"
      "<T620><value value=\"T\"/><value value=\"t\"/></T620>"  // only T is true in a bool list
      "<T610><string text=\"first\" path=\"second\"/><path path=\"p\"/></T610>"
      "<T614 x=\"7\"/>"
      "<T616 name=\"s\" pause=\"-2\" path=\"x\\y.png\"><position x=\"3\" y=\"4\"/><cutting/></T616>"
      "<T619><text Text=\"Hi\" path=\"hi.ogg\" int=\"2\"/><text/></T619>"
      "</Scene>";
  ASSERT_TRUE(Load(r, Project(Scenes(scene))));
  TCorvantineObject* o = r.FindObject(TObjectKey(0, kScenes));
  ASSERT_NE(o, nullptr);
  const TRect rect = o->GetRect(kRect);
  EXPECT_EQ(rect.x, 10);
  EXPECT_EQ(rect.y, 1);
  EXPECT_EQ(rect.width, 0);  // initial width kept
  EXPECT_EQ(rect.height, 4);
  std::vector<TRect> rects;
  ASSERT_EQ(o->GetRects(kRectList, rects), 2);
  EXPECT_EQ(rects[0].width, 0);
  EXPECT_EQ(rects[0].height, 3);
  EXPECT_EQ(rects[1].width, 3);
  std::vector<bool> bools;
  ASSERT_EQ(o->GetBools(kBoolList, bools), 2);
  EXPECT_TRUE(bools[0]);
  EXPECT_FALSE(bools[1]);
  std::vector<TUtf8Buffer> strings;
  ASSERT_EQ(o->GetStrings(kStringList, strings), 2);
  EXPECT_STREQ(strings[0].CStr(), "first");
  EXPECT_STREQ(strings[1].CStr(), "p");
  EXPECT_EQ(o->GetPoint(kPoint).x, 7);
  EXPECT_EQ(o->GetPoint(kPoint).y, -1);  // missing coordinate
  const TSprite sprite = o->GetSprite(kSprite);
  EXPECT_EQ(sprite.GetPause(), -2);
  EXPECT_STREQ(sprite.GetPathBuffer().CStr(), "x/y.png");
  EXPECT_EQ(sprite.GetPosition().x, 3);
  EXPECT_EQ(sprite.GetPosition().y, 4);
  std::vector<TTextEntry> texts;
  ASSERT_EQ(o->CopyTexts(kTextList, texts), 2);
  EXPECT_STREQ(texts[0].text.CStr(), "Hi");
  EXPECT_EQ(texts[0].languageId, 2);
  EXPECT_EQ(texts[1].languageId, -1);
}

TEST(XmlProjectReaderTest, LinksRegisterBackLinksAndPendingParents) {
  TTestRegistry r;
  const std::string things =
      "<Thing id=\"0\"><T631 parentLink=\"F\" id=\"1\" tableId=\"1\" LinkAny=\"F\"/>"
      "<T633><Link parentLink=\"T\" id=\"1\" tableId=\"1\" LinkAny=\"F\"/><Link LinkAny=\"T\"/></T633></Thing>"
      "<Thing id=\"1\"/>";
  ASSERT_TRUE(Load(r, Project(Things(things))));
  ASSERT_EQ(r.GetAllBackLinks().size(), 1u);
  EXPECT_EQ(r.GetAllBackLinks()[0].fieldId, kThingTarget);
  ASSERT_EQ(r.GetPendingParents().size(), 1u);
  EXPECT_EQ(r.GetPendingParents()[0].child, TObjectKey(1, kThings));
  r.SetupParents();
  EXPECT_EQ(r.FindObject(TObjectKey(1, kThings))->GetParentKey(), TObjectKey(0, kThings));
}

TEST(XmlProjectReaderTest, ErrorsGiveTheirExactMessagesAndAFailedLoad) {
  struct Case {
    const char* name;
    std::string xml;
    bool savegame;
    std::string message;
  };
  const Case cases[] = {
      {"wrong root", "<SaveGame version=\"203\"/>", false,
       kPrefix + "Expected tag CorvantineAdventure but found SaveGame"},
      {"no version", "<CorvantineAdventure><Game/></CorvantineAdventure>", false, kPrefix + "Missing file version."},
      {"table id", Project("<T101 tableId=\"5\"><Scene id=\"0\"/></T101>"), false,
       kPrefix + "Table eScenes has invalid identifier. Expected identifier 0 but found 5."},
      {"no such table", Project("<T603 tableId=\"0\"/>"), false, kPrefix + "Failed to get table T603 (identifier -2)."},
      {"sprite child", Project(Scenes("<Scene id=\"0\"><T616 path=\"a\"><motiv/></T616></Scene>")), false,
       kPrefix + "Failed to read sprite. Expected tag position but found motiv."},
      {"transparent end", Project(Scenes("<Scene id=\"0\"><T616 path=\"a\"><transparent/></T616></Scene>")), false,
       kPrefix + "Found invalid end tag. Excepted position (id: 8) or " + GetXmlName(kSprite) +
           " (id: 616) but found transparent (id: 10)."},
      {"too deep",
       Project(Scenes("<Scene id=\"0\"><T607><rect><rect><rect><rect><rect><rect><rect><rect><rect><rect><rect><rect>"
                      "<rect/></rect></rect></rect></rect></rect></rect></rect></rect></rect></rect></rect></rect>"
                      "</T607></Scene>")),
       false, kPrefix + "Elements are nested deeper than 16 levels."},
      {"malformed", "<CorvantineAdventure version=\"203\"><Game/</CorvantineAdventure>", false,
       "Failed to read buffer of project file. File is corrupt. Error: expected > Position: 41 "},
      {"empty", "", false, "Failed to read buffer of project file. File is empty."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestRegistry r;
    TLogCapture log;
    EXPECT_FALSE(Load(r, c.xml, c.savegame));
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
  }
}

TEST(XmlProjectReaderTest, AnUnknownElementIsLoggedAndItsLaterSiblingsAreStillRead) {
  TTestRegistry r;
  TLogCapture log;
  ASSERT_TRUE(Load(r, Project("<Bogus><T101 tableId=\"0\"/></Bogus>\r\nloose text" +
                              Scenes("<Scene id=\"3\"/>") + Things("<Thing id=\"2\"/>"))));
  EXPECT_TRUE(log.Contains(kPrefix + "Found unknown tag: Bogus.")) << log.Text();
  EXPECT_EQ(log.Count("Found unknown tag: "), 2) << log.Text();  // the element and the loose text
  EXPECT_NE(r.FindObject(TObjectKey(3, kScenes)), nullptr);
  EXPECT_NE(r.FindObject(TObjectKey(2, kThings)), nullptr);
}

TEST(XmlProjectReaderTest, PassZeroReadsTheGamePassOneTheTablesFromTheSameDocument) {
  TTestRegistry r;
  const std::string xml = Project(Scenes("<Scene id=\"3\"/>"));
  ASSERT_TRUE(Load(r, xml, false, TLoadPass::First));
  EXPECT_EQ(r.GetGameObject()->GetInt(kGameNumber), 5);
  EXPECT_EQ(r.Table(kScenes).GetObjectCount(), 0);
  r.GetGameObject()->SetInt(kGameNumber, 6);
  ASSERT_TRUE(Load(r, std::string(), false, TLoadPass::Rest));  // reads nothing of its own
  EXPECT_EQ(r.Table(kScenes).GetObjectCount(), 1);
  EXPECT_EQ(r.GetGameObject()->GetInt(kGameNumber), 6);  // the game element was passed over
  // The document is gone: another Rest pass reads nothing.
  TTestRegistry other;
  EXPECT_TRUE(Load(other, std::string(), false, TLoadPass::Rest));
  EXPECT_EQ(other.Table(kScenes).GetObjectCount(), 0);
}

TEST(XmlProjectReaderTest, PassOneReportsTheErrorsOfItsWalk) {
  TTestRegistry r;
  // The first pass does not read that table.
  ASSERT_TRUE(Load(r, Project("<T101 tableId=\"9\"/>"), false, TLoadPass::First));
  TLogCapture log;
  EXPECT_FALSE(Load(r, std::string(), false, TLoadPass::Rest));
  EXPECT_TRUE(log.Contains("has invalid identifier"));
}

TEST(XmlProjectReaderTest, AnOlderVersionSwitchesTheSchemaAndFillsTheExtraBlock) {
  TTestRegistry r;
  unsigned version = 0;
  ASSERT_TRUE(
      Load(r, Project(Things("<Thing id=\"0\" T634=\"77\" T630=\"5\"/>"), "149"), false, TLoadPass::All, &version));
  EXPECT_EQ(version, 149u);
  EXPECT_EQ(r.GetSchemaVersion(), 149);
  TCorvantineObject* thing = r.FindObject(TObjectKey(0, kThings));
  ASSERT_NE(thing, nullptr);
  EXPECT_TRUE(thing->HasExtraBlock());
  EXPECT_EQ(thing->GetInt(kThingOld), 77);
  EXPECT_EQ(thing->GetInt(kThingNumber), 5);
}

TEST(XmlProjectReaderTest, SavegamesUpdateExistingObjectsAndCreateNoMissingOnes) {
  TTestRegistry r;
  TCorvantineObject* a = r.New(kThings);
  TCorvantineObject* b = r.New(kThings);
  TCorvantineObject* c = r.New(kThings);
  a->SetName(TUtf8Buffer("kept"));
  a->SetLink(kThingTarget, b->GetKey(), false);
  ASSERT_EQ(r.GetAllBackLinks().size(), 1u);
  const std::string save =
      "<SaveGame version=\"203\"><T103 tableId=\"1\">"
      "<Thing name=\"other\" id=\"0\"><T631 parentLink=\"F\" id=\"2\" tableId=\"1\" LinkAny=\"F\"/></Thing>"
      "<Thing id=\"40\"><T630/></Thing></T103></SaveGame>";
  ASSERT_TRUE(Load(r, save, true));
  EXPECT_STREQ(a->GetNameBuffer().CStr(), "kept");
  EXPECT_EQ(r.FindObject(TObjectKey(40, kThings)), nullptr);
  ASSERT_EQ(r.GetAllBackLinks().size(), 1u);  // the old one dropped, the new one added
  EXPECT_EQ(r.GetAllBackLinks()[0].target, c->GetKey());
}

TEST(XmlProjectReaderTest, ClipboardTextIsReadAsAProject) {
  TTestRegistry r;
  ASSERT_TRUE(LoadClipboardXml(r, Utf8StdStringToWString(Project(Scenes("<Scene id=\"8\"/>")))));
  EXPECT_NE(r.FindObject(TObjectKey(8, kScenes)), nullptr);
  TLogCapture log;
  EXPECT_FALSE(LoadClipboardXml(r, u"<CorvantineAdventure"));
  EXPECT_TRUE(log.Contains("Failed to read buffer from clipboard. Error: ")) << log.Text();
}

// The reader compares each name with the one met at its place last time
// (after the same sibling, under the same parent, after the same attribute):
// objects whose attributes and field elements come in other orders, under
// names of equal length, or with names it does not know, read as they say.
TEST(XmlProjectReaderTest, NamesThatChangeFromObjectToObjectReadAsTheySay) {
  uint32_t seed = 31;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  std::string scenes;
  struct TExpected {
    int number;
    bool flag;
    int x;
    int y;
  };
  std::vector<TExpected> expected;
  for (int id = 0; id < 60; ++id) {
    const TExpected e{static_cast<int>(next() % 1000), next() % 2 == 0, static_cast<int>(next() % 50),
                      static_cast<int>(next() % 50)};
    expected.push_back(e);
    std::vector<std::string> attributes = {"T603=\"" + std::to_string(e.number) + "\"",
                                           std::string("T602=\"") + (e.flag ? "T" : "F") + "\"",
                                           "id=\"" + std::to_string(id) + "\""};
    if (next() % 3 == 0) attributes.push_back("T607x=\"1\"");  // no such name: passed over
    for (size_t i = attributes.size(); i > 1; --i) std::swap(attributes[i - 1], attributes[next() % i]);
    std::vector<std::string> fields = {"<T614 x=\"" + std::to_string(e.x) + "\" y=\"" + std::to_string(e.y) + "\"/>",
                                       "<T615 top=\"1\" left=\"2\" bottom=\"3\" right=\"4\"/>"};
    if (next() % 2) std::swap(fields[0], fields[1]);
    std::string scene = "<Scene";
    for (const std::string& a : attributes) scene += " " + a;
    scene += ">" + fields[0] + fields[1] + "</Scene>";
    scenes += scene;
  }
  TTestRegistry r;
  TLogCapture log(LOG_ERROR);
  ASSERT_TRUE(Load(r, Project(Scenes(scenes)))) << log.Text();
  for (int id = 0; id < 60; ++id) {
    TCorvantineObject* scene = r.FindObject(TObjectKey(id, kScenes));
    ASSERT_NE(scene, nullptr) << id;
    EXPECT_EQ(scene->GetInt(kInt), expected[static_cast<size_t>(id)].number) << id;
    EXPECT_EQ(scene->GetBool(kBool), expected[static_cast<size_t>(id)].flag) << id;
    EXPECT_EQ(scene->GetPoint(kPoint), (TPoint{expected[static_cast<size_t>(id)].x, expected[static_cast<size_t>(id)].y}))
        << id;
    EXPECT_EQ(scene->GetRect(kRect), (TRect{2, 1, 3, 3})) << id;
  }
}

// A large plain text has its nesting scanned while it is read; it loads, or
// is refused with the same lines, as the same text stored scrambled (read
// whole before it is scanned): valid, nested too deeply after a long run,
// with a zero of its own before a deep part, cut inside a tag at its end.
TEST(XmlProjectReaderTest, ALargeTextLoadsAsItsScrambledFormDoes) {
  // Instructions, which the reader passes over, so that the text's parts
  // have something to scan.
  std::string pad;
  while (pad.size() < (size_t{17} << 20)) pad += "<?p?>\n";
  const std::string deep = [] {
    std::string s;
    for (int i = 0; i < 1001; ++i) s += "<rect>";
    return s;
  }();
  struct Case {
    const char* name;
    std::string xml;
    bool loads;
  };
  const Case cases[] = {
      {"valid", Project(Scenes("<Scene id=\"0\"/>" + pad + "<Scene id=\"1\"/>")), true},
      {"deep after a long run", Project(Scenes("<Scene id=\"0\"/>" + pad + deep)), false},
      {"a zero before a deep part", Project(Scenes("<Scene id=\"0\"/>" + pad + std::string(1, '\0') + deep)), false},
      {"cut in a tag", Project(Scenes("<Scene id=\"0\"/>" + pad + "<Scene id=\"1\"/>")).substr(0, 40) + pad +
                           "<Scene id=\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryBuffer scrambled;
    ASSERT_TRUE(scrambled.Append(c.xml.data(), c.xml.size()));
    ASSERT_TRUE(scrambled.ApplyPasswordScramble(u"pw"));
    std::string lines[2];
    int scenes[2] = {};
    for (int form = 0; form < 2; ++form) {
      TTestRegistry r;
      TLogCapture log;
      const bool loaded =
          form == 0 ? Load(r, c.xml)
                    : LoadProjectXmlBytes(r, scrambled.GetData(), scrambled.GetLength(), TProjectTextForm::Scrambled,
                                          u"pw", false, 100, TLoadPass::All, nullptr);
      EXPECT_EQ(loaded, c.loads) << form;
      // Without each line's time.
      const std::string text = log.Text();
      for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const size_t time = text.find(": ", at);
        lines[form] += text.substr(time < end ? time + 2 : at, end - (time < end ? time + 2 : at)) + "\n";
        at = end + 1;
      }
      scenes[form] = r.Table(kScenes).GetObjectCount();
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(scenes[0], scenes[1]);
  }
}
