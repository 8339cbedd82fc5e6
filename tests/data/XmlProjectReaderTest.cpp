// Tests of the XML project reader: the header, game and objects, compound
// values, links, exact error messages and the two passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

#include <sys/mman.h>

#include "ProjectFilesTestSupport.h"
#include "data/ProjectXmlLoader.h"
#include "data/TCorvantineObject.h"
#include "files/TMemoryBuffer.h"
#include "files/XmlNames.h"
#include "files/XmlReading.h"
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
  // A registry registers the XML names that the expected messages quote.
  const TTestRegistry names;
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

// A text in memory has the limit of a file's (positions counted in 32 bits):
// one byte more is refused before it is read, with a line naming the limit.
// The bytes are a mapping of zeros that nothing touches.
TEST(XmlProjectReaderTest, TextsInMemoryOverTheFilesLimitAreRefused) {
  const size_t size = static_cast<size_t>(kMaxXmlTextBytes) + 1;
  void* zeros = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(zeros, MAP_FAILED);
  TTestRegistry r;
  TLogCapture log;
  EXPECT_FALSE(LoadProjectXmlBytes(r, static_cast<const uint8_t*>(zeros), size, TProjectTextForm::Plain, WString(),
                                   false, 100, TLoadPass::All, nullptr));
  munmap(zeros, size);
  EXPECT_TRUE(log.Contains("Its 2147483633 bytes are more than the limit of 2147483632 bytes.")) << log.Text();
}

// The reader compares each name with the one met at its place last time
// (after the same sibling, under the same parent, at the same position among
// an element's attributes):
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

// Numbers and flags are read inline: every text of an int, bool or float
// field, or of an item of an int, float or bool list, reads as the plain
// parsers read it (ParseDecimalInt, ParseBoolText, strtof; a bool list item
// is true only for "T"), whatever its form.
TEST(XmlProjectReaderTest, ScalarTextsOfEveryFormReadAsTheParsersReadThem) {
  const std::vector<std::string> texts = {
      "", "0", "-0", "7", "-12", "+5", " 5", "5 ", "\t-3", "00042", "2147483647", "2147483648", "-2147483648",
      "-2147483649", "99999999999", "1a", "--1", "-", "0x10", "T", "t", "F", "f", "TRUE", "1", " T", "T ", "Tt",
      "1.5", "-0.000000", "0.000000", "3.000000", "-1.250000", "600.000000", "16777216.000000", "16777217.000000",
      "0.1", "0.3333333", "0.33333333", "123456.789", "+2.5", " 2.5", "2.5 ", "1.", ".5", "-.5", "1.5abc", "1e3",
      "1E-3", "-1.5e+2", "0x1.8p1", "0X10", "inf", "-INF", "infinity", "nan", "-nan", "nan(123)", "1.17549435e-38",
      "1e-45", "1e-50", "3.4028235e38", "3.5e38", "340282356779733661637539395458142568448.000000",
      "0.00000000000000000000000000000000000000000000140129846", "123456789012345678901234567890", "abc"};
  std::string scenes;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    scenes += "<Scene id=\"" + std::to_string(i) + "\" T603=\"" + t + "\" T602=\"" + t + "\" T606=\"" + t +
              "\"><T611><int int=\"" + t + "\"/></T611><T613><float float=\"" + t + "\"/></T613><T620><value value=\"" +
              t + "\"/></T620></Scene>";
  }
  TTestRegistry r;
  ASSERT_TRUE(Load(r, Project(Scenes(scenes))));
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    SCOPED_TRACE("text \"" + t + "\"");
    TCorvantineObject* o = r.FindObject(TObjectKey(static_cast<int>(i), kScenes));
    ASSERT_NE(o, nullptr);
    const int number = ParseDecimalInt(t.data(), t.data() + t.size());
    const uint32_t real = std::bit_cast<uint32_t>(std::strtof(t.c_str(), nullptr));
    EXPECT_EQ(o->GetInt(kInt), number);
    EXPECT_EQ(o->GetBool(kBool), ParseBoolText(t.data(), t.data() + t.size()));
    EXPECT_EQ(std::bit_cast<uint32_t>(o->GetFloat(kFloat)), real);
    std::vector<int32_t> ints;
    ASSERT_EQ(o->GetInts(kIntList, ints), 1);
    EXPECT_EQ(ints[0], number);
    std::vector<float> floats;
    ASSERT_EQ(o->GetFloats(kFloatList, floats), 1);
    EXPECT_EQ(std::bit_cast<uint32_t>(floats[0]), real);
    std::vector<bool> bools;
    ASSERT_EQ(o->GetBools(kBoolList, bools), 1);
    EXPECT_EQ(bools[0], t == "T");
  }
}

// Each element's attributes are read in one pass, in any order: an object's
// header and scalar fields take their last value; the compound values, the
// game's stamp and the root's and a table's attributes their first;
// attributes the reader does not know are passed over, those of no field of
// the table get the structure's warning once the object exists, and a
// missing one leaves its default.
TEST(XmlProjectReaderTest, RepeatedUnknownMissingAndReorderedAttributesReadByTheirRules) {
  const std::string root =
      "<CorvantineAdventure version=\"203\" revision=\"4\" version=\"150\" projectType=\"2\" revision=\"5\">";
  const std::string game = "<Game lastModified=\"7\" T600=\"5\" bogus=\"1\" lastModified=\"8\" T600=\"6\"/>";
  const std::string scene =
      "<Scene T603=\"1\" id=\"1\" name=\"a\" bogus=\"x\" id=\"5\" T9999=\"3\" name=\"b\" order=\"3\" T604=\"x\" "
      "order=\"4\" lastModified=\"1\" T630=\"2\" lastModified=\"2\" T603=\"9\" T604=\"yy\">"
      "<T614 y=\"3\" bogus=\"0\" x=\"4\" x=\"9\"/>"
      "<T615 right=\"5\" bottom=\"4\" left=\"1\" top=\"2\" left=\"100\"/>"
      "<T610><string path=\"p\" text=\"t\"/><string bogus=\"z\" text=\"u\" path=\"v\"/><string/></T610>"
      "<T619><text int=\"3\" path=\"s.ogg\" Text=\"A\" Text=\"B\" int=\"4\"/><text path=\"q\"/></T619>"
      "<T616 pause=\"2\" name=\"n\" pause=\"3\" path=\"a\\b\"><position y=\"1\" x=\"2\" y=\"5\"/></T616>"
      "<T617 tableId=\"1\" id=\"1\" id=\"0\" parentLink=\"F\" LinkAny=\"F\" parentLink=\"T\"/>"
      "</Scene>"
      "<Scene id=\"5\" T9999=\"4\"/>";  // refused: its fields are not read and give no warning
  const std::string things = "<Thing id=\"0\"><T632><Link id=\"1\" LinkAny=\"F\"/><Link tableId=\"1\" LinkAny=\"F\" "
                             "id=\"0\" parentLink=\"F\"/></T632></Thing><Thing id=\"1\"/>";
  const std::string xml = root + game + "<T101 tableId=\"0\" tableId=\"3\" versionedId=\"6\" versionedId=\"7\">" +
                          scene + "</T101>" + Things(things) + "</CorvantineAdventure>";
  TTestRegistry r;
  TLogCapture log;
  unsigned version = 0;
  EXPECT_TRUE(Load(r, xml, false, TLoadPass::All, &version));  // a refused object is no failure
  EXPECT_EQ(version, 203u);
  EXPECT_EQ(r.GetRevision(), 4);
  EXPECT_EQ(r.GetProjectType(), 2);
  EXPECT_EQ(r.GetGameObject()->GetInt(kGameNumber), 6);
  EXPECT_EQ(r.GetGameObject()->GetLastModified(), 7);
  EXPECT_EQ(r.Table(kScenes).GetVersionedId(), 6);
  EXPECT_EQ(r.FindObject(TObjectKey(1, kScenes)), nullptr);
  TCorvantineObject* o = r.FindObject(TObjectKey(5, kScenes));
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->GetNameBuffer().CStr(), "b");
  EXPECT_EQ(o->GetOrder(), 4);
  EXPECT_EQ(o->GetLastModified(), 2);
  EXPECT_EQ(o->GetInt(kInt), 9);
  EXPECT_STREQ(o->GetStr(kString).CStr(), "yy");
  EXPECT_EQ(o->GetPoint(kPoint), (TPoint{4, 3}));
  EXPECT_EQ(o->GetRect(kRect), (TRect{1, 2, 5, 3}));
  std::vector<TUtf8Buffer> strings;
  ASSERT_EQ(o->GetStrings(kStringList, strings), 3);
  EXPECT_STREQ(strings[0].CStr(), "p");
  EXPECT_STREQ(strings[1].CStr(), "u");
  EXPECT_STREQ(strings[2].CStr(), "");
  std::vector<TTextEntry> texts;
  ASSERT_EQ(o->CopyTexts(kTextList, texts), 2);
  EXPECT_STREQ(texts[0].text.CStr(), "A");
  EXPECT_STREQ(texts[0].soundFile.CStr(), "s.ogg");
  EXPECT_EQ(texts[0].languageId, 3);
  EXPECT_STREQ(texts[1].text.CStr(), "");
  EXPECT_EQ(texts[1].languageId, -1);
  const TSprite sprite = o->GetSprite(kSprite);
  EXPECT_EQ(sprite.GetPause(), 2);
  EXPECT_STREQ(sprite.GetNameBuffer().CStr(), "n");
  EXPECT_STREQ(sprite.GetPathBuffer().CStr(), "a/b");
  EXPECT_EQ(sprite.GetPosition(), (TPoint{2, 1}));
  // The links by the back-links they registered.
  auto linked = [&r](int fieldId, TObjectKey target) {
    int n = 0;
    for (const auto& b : r.GetAllBackLinks()) n += b.fieldId == fieldId && b.target == target;
    return n;
  };
  EXPECT_EQ(linked(kFavourite, TObjectKey(1, kThings)), 1);  // the first id and parentLink
  EXPECT_EQ(linked(kThingFriends, TObjectKey(1, -2)), 1);     // no table given
  EXPECT_EQ(linked(kThingFriends, TObjectKey(0, kThings)), 1);
  EXPECT_TRUE(r.GetPendingParents().empty());
  const std::string warning = "Tried to access invalid field. Field ";
  EXPECT_EQ(log.Count(warning), 2) << log.Text();  // T9999 and T630 of the first scene
  EXPECT_TRUE(log.Contains("(id: 9999) does not exist in table")) << log.Text();
  EXPECT_TRUE(log.Contains("(id: 630) does not exist in table")) << log.Text();
  EXPECT_TRUE(log.Contains("Refused object with duplicate id 5 in table 0")) << log.Text();
}
