// Tests of TTableStructure: placement by version window, packed offsets,
// the serialized selection, unknown fields and hooks.
#include "data/TTableStructure.h"

#include <gtest/gtest.h>

#include "base/Log.h"
#include "data/FieldValueOps.h"
#include "support/LogCapture.h"
#include "data/TFieldKind.h"
#include "files/TFile.h"
#include "files/XmlNames.h"

namespace {

// Gives each test an id map and a way to build structures on it. A structure gets the map and its
// two versions before fields are added, because AddField decides from those versions whether and
// where a field is placed. Structures made in one test share the map, so two tables can compete
// for the same field id.
class TTableStructureTest : public ::testing::Test {
 protected:
  void SetUp() override { m_map.Allocate(929); }
  // The first version is that of the data being read, the second the one the program works with.
  // Tests that need two tables on one map pass different table indexes.
  std::unique_ptr<TTableStructure> Make(int load, int current, int tableIndex = 3) {
    auto s = std::make_unique<TTableStructure>(nullptr, 116, tableIndex, -1, -1);
    s->SetIdMap(&m_map);
    s->Reset(load, current);
    return s;
  }
  TFieldIdMap m_map;
};

// A field whose window holds the current version goes inline. One whose window holds the load
// version alone goes to the extra block, so old data can still be read. One that fits neither is
// dropped. The serialized mark follows the load version: with load 100 and current 203, a window
// ending at 124 gives extra 1 and serialized 1, while one starting at 167 gives an inline field
// with serialized 0.
TEST_F(TTableStructureTest, PlacementByVersionWindows) {
  struct Case {
    const char* what;
    int load;
    int projectFrom, projectTo;
    bool added;
    int extra, serialized;
  } cases[] = {
      {"open window", 100, -1, -1, true, 0, 1},
      {"open window, current", 203, -1, -1, true, 0, 1},
      {"obsolete field of an old file", 100, -1, 124, true, 1, 1},
      {"obsolete field of a current file", 203, -1, 124, false, 0, 0},
      {"new field of an old file", 100, 167, -1, true, 0, 0},
      {"new field of a current file", 203, 167, -1, true, 0, 1},
      {"ended before the old file", 130, -1, 124, false, 0, 0},
  };
  for (const Case& c : cases) {
    TTableStructure s(nullptr, 116, 3, -1, -1);
    s.SetIdMap(&m_map);
    s.Reset(c.load, 203);
    s.AddField(TFieldDescriptor(500, FK_INT, c.projectFrom, c.projectTo));
    const TFieldDescriptor* d = s.FindField(500);
    ASSERT_EQ(d != nullptr, c.added) << c.what;
    if (!d) {
      // A dropped field must not take up space in either block.
      EXPECT_EQ(s.GetInlineSize() + s.GetExtraSize(), 0u) << c.what;
      continue;
    }
    EXPECT_EQ(d->extra, c.extra) << c.what;
    EXPECT_EQ(d->serialized, c.serialized) << c.what;
    // An int takes 4 bytes, and they have to be counted in the block the field was placed in.
    EXPECT_EQ(c.extra ? s.GetExtraSize() : s.GetInlineSize(), 4u) << c.what;
  }
}

TEST_F(TTableStructureTest, ModeTwoWidensTheWindowToTheLaterStart) {
  // Load version 50 lies between the two starts 23 and 100, so the serialized mark shows which of
  // them was used.
  auto ps = Make(50, 203);
  TTableStructure& s = *ps;
  // Project (23, -1), savegame (100, -1): the start becomes 100, so version 50 is out.
  s.AddField(TFieldDescriptor::CtorFull(500, FK_INT, TFieldDescriptor::kBoth, 23, -1, 100, -1, -2));
  const TFieldDescriptor* d = s.FindField(500);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->serialized, 0);
  // An open savegame start opens the start.
  s.AddField(TFieldDescriptor::CtorFull(501, FK_INT, TFieldDescriptor::kBoth, 23, -1, -1, -1, -2));
  EXPECT_EQ(s.FindField(501)->serialized, 1);
  // Savegame-only fields use the savegame window.
  s.AddField(TFieldDescriptor::CtorFull(502, FK_INT, TFieldDescriptor::kSavegameOnly, -1, -1, -1, 40, -2));
  // Both 50 and 203 are past the savegame end of 40, so the field is dropped. Its project window
  // is open and would have kept it.
  EXPECT_EQ(s.FindField(502), nullptr);
}

// There is no alignment padding: the bool takes byte 0, the int bytes 1 to 4, the sprite 64 bytes
// from 5, and the link 12 bytes from 69, which makes 81. Changing the size of a kind or the order
// of the fields moves every offset behind it.
TEST_F(TTableStructureTest, OffsetsArePackedInFieldOrder) {
  auto ps = Make(203, 203);
  TTableStructure& s = *ps;
  s.AddField(TFieldDescriptor(500, FK_BOOL, -1, -1));
  s.AddField(TFieldDescriptor(501, FK_INT, -1, -1));
  s.AddField(TFieldDescriptor(502, FK_SPRITE, -1, -1));
  s.AddField(TFieldDescriptor(503, FK_LINK, 7, -1, -1));
  EXPECT_EQ(s.FindField(500)->offset, 0);
  EXPECT_EQ(s.FindField(501)->offset, 1);
  EXPECT_EQ(s.FindField(502)->offset, 5);
  EXPECT_EQ(s.FindField(503)->offset, 69);
  EXPECT_EQ(s.GetInlineSize(), 81u);
  EXPECT_EQ(s.GetLinkTable(503), 7);
  // A field that is not a link answers -2 for its link table.
  EXPECT_EQ(s.GetLinkTable(501), -2);
  EXPECT_EQ(s.FieldCount(), 4);
}

// Each call of SelectSerializedFields starts afresh instead of narrowing the last result: 501 is
// dropped by SkipExtra and is back under LinksOnly.
TEST_F(TTableStructureTest, SelectionBySavegameLinksAndExtra) {
  TTableStructure s(nullptr, 116, 3, 0, -1, -1, -1, -1);  // project files only
  s.SetIdMap(&m_map);
  s.Reset(100, 203);
  s.AddField(TFieldDescriptor(500, FK_INT, -1, -1));
  s.AddField(TFieldDescriptor(501, FK_LINK, -1, 124));  // extra
  s.AddField(TFieldDescriptor(502, FK_LINKLIST, 167, -1));  // not serialized
  // savegames only
  s.AddField(TFieldDescriptor::CtorFull(503, FK_INT, TFieldDescriptor::kSavegameOnly, -1, -1, -1, -1, -2));
  s.SelectSerializedFields(TFieldSelection::Savegame);
  // The table itself is for project files, so the savegame selection stays empty in spite of field
  // 503, which is for savegames.
  EXPECT_TRUE(s.GetSelection().empty());
  s.SelectSerializedFields(TFieldSelection::Project);
  ASSERT_EQ(s.GetSelection().size(), 2u);
  EXPECT_EQ(s.GetSelection()[0]->id, 500);
  EXPECT_EQ(s.GetSelection()[1]->id, 501);
  s.SelectSerializedFields(TFieldSelection::SkipExtra);
  ASSERT_EQ(s.GetSelection().size(), 1u);
  s.SelectSerializedFields(TFieldSelection::LinksOnly);
  ASSERT_EQ(s.GetSelection().size(), 1u);
  // Field 502 also holds links but starts at 167, after load version 100, so it is not selected.
  EXPECT_EQ(s.GetSelection()[0]->id, 501);
}

TEST_F(TTableStructureTest, UnknownFieldsGiveThePlaceholder) {
  ResetXmlNamesForTest();
  RegisterXMLFormatNames();
  auto pa = Make(203, 203, 3);
  TTableStructure& a = *pa;
  auto pb = Make(203, 203, 4);
  TTableStructure& b = *pb;
  // Both structures use one map, so id 20 does have an entry. Table 3 must notice that the entry
  // is another table's and not hand out that field.
  b.AddField(TFieldDescriptor(20, FK_INT, -1, -1));  // "field" belongs to table 4
  EXPECT_EQ(a.FindField(20), nullptr);
  EXPECT_EQ(a.FindField(-1), nullptr);
  EXPECT_EQ(a.FindField(5000), nullptr);
  // GetField logs a warning for an unknown field; the level is lowered around this one call and
  // put back at once, since it is global.
  int saved = gLogLevel;
  gLogLevel = -1;
  const TFieldDescriptor& d = a.GetField(20);
  gLogLevel = saved;
  // GetField returns a reference and so cannot answer null as FindField does. Callers recognise
  // the placeholder by its kind and id of -1.
  EXPECT_EQ(d.kind, -1);
  EXPECT_EQ(d.id, -1);
  EXPECT_EQ(a.GetFieldKind(20, false), -1);
  EXPECT_EQ(b.GetFieldKind(20, false), FK_INT);
  ResetXmlNamesForTest();
}

TEST_F(TTableStructureTest, HooksAndKinds) {
  auto ps = Make(203, 203);
  TTableStructure& s = *ps;
  WString text = u"x";
  // Without a text hook the call returns false, which tells the caller that no text was made.
  EXPECT_FALSE(s.GetObjectText(nullptr, text));
  int created = 0;
  s.SetCreatedHook([&](TCorvantineObject*) { ++created; });
  s.SetTextHook([](TCorvantineObject*, const WString& t) { return t + u"!"; });
  s.CallCreatedHook(nullptr);
  s.CallReadyHook(nullptr);  // empty: nothing happens
  EXPECT_EQ(created, 1);
  // The string is both input and output: the hook gets "x" and its result replaces it.
  EXPECT_TRUE(s.GetObjectText(nullptr, text));
  EXPECT_EQ(text, u"x!");
  EXPECT_TRUE(s.TakesPartInKind(true));
  EXPECT_TRUE(s.TakesPartIn(false, 203));
}

}  // namespace

namespace {

TEST(TTableStructureFileTest, TakesPartInFileByKindAndVersion) {
  // The table takes part in both kinds of file, each with its own window: project files from 50 up
  // to but not including 180, savegames from 100 with no end. The cases sit on both sides of each
  // bound, and the answer for a file must match the one for the bare kind and version.
  TTableStructure table(nullptr, 352, 21, 2, 50, 180, 100, -1);
  TCedFile file;
  struct Case {
    bool savegame;
    int version;
    bool expected;
  } cases[] = {{false, 49, false}, {false, 50, true}, {false, 179, true}, {false, 180, false},
               {true, 99, false},  {true, 100, true}, {true, 5000, true}};
  for (const Case& c : cases) {
    file.SetSavegame(c.savegame);
    file.SetVersions(c.version, -1);  // a closed file counts its read version
    EXPECT_EQ(table.TakesPartInFile(file), c.expected) << c.savegame << " " << c.version;
    EXPECT_EQ(table.TakesPartIn(c.savegame, c.version), c.expected) << c.savegame << " " << c.version;
  }
  // Both windows are open here, so it is the file kind alone that keeps the table out of a
  // savegame.
  TTableStructure projectOnly(nullptr, 352, 21, 0, -1, -1, -1, -1);
  file.SetSavegame(true);
  EXPECT_FALSE(projectOnly.TakesPartInFile(file));
}

TEST(TTableStructureLogTest, UnknownFieldMessage) {
  ResetXmlNamesForTest();
  RegisterXMLFormatNames();
  // The message shows names next to the ids, so table 116 needs the name "Game" before the lookup
  // fails.
  for (int id = 100; id <= 116; ++id) AddXMLName(id == 116 ? "Game" : "DSunused", id);
  TFieldIdMap map;
  map.Allocate(929);
  TTableStructure game(nullptr, 116, -1, -1, -1);
  game.SetIdMap(&map);
  game.Reset(203, 203);
  {
    TLogCapture log(LOG_WARNING);
    EXPECT_EQ(game.GetField(20).kind, -1);
    EXPECT_EQ(game.GetFieldKind(20, true), -1);
    EXPECT_EQ(game.GetFieldKind(20, false), -1);
    // Three lookups give two messages: GetFieldKind with false as its second argument stays
    // silent, for callers that expect a field may be missing.
    EXPECT_EQ(log.Count("Tried to access invalid field. Field field (id: 20) does not exist in table Game (id: 116)."),
              2);
  }
  {
    // The message is a warning, so a capture at error level must not see it.
    TLogCapture quiet(LOG_ERROR);
    game.GetField(20);
    EXPECT_EQ(quiet.Count("invalid field"), 0);
  }
  ResetXmlNamesForTest();
}

// A small registry-like set of structures over every field kind: objects'
// packed blocks are initialised, filled, reset and destroyed field by field.
TEST(TTableStructureLayoutTest, EveryKindInOnePackedBlock) {
  TFieldIdMap map;
  map.Allocate(929);
  TTableStructure s(nullptr, 352, 21, -1, -1);
  s.SetIdMap(&map);
  // With load 100 and current 203, a window ending at 150 puts a field in the extra block. Each
  // kind is therefore added twice, once per block.
  s.Reset(100, 203);
  uint32_t expectedInline = 0, expectedExtra = 0;
  for (int kind = 0; kind < kFieldKindCount; ++kind) {
    s.AddField(TFieldDescriptor(600 + kind, kind, -1, -1));
    expectedInline += static_cast<uint32_t>(FieldKindSize(kind));
    s.AddField(TFieldDescriptor(700 + kind, kind, -1, 150));  // obsolete: extra block
    expectedExtra += static_cast<uint32_t>(FieldKindSize(kind));
  }
  EXPECT_EQ(s.GetInlineSize(), expectedInline);
  EXPECT_EQ(s.GetExtraSize(), expectedExtra);
  // The blocks are raw bytes. Values are constructed in them by FieldValueInit before any use and
  // must be ended by FieldValueDestroy before the vectors free the memory.
  std::vector<unsigned char> inlineBlock(s.GetInlineSize()), extraBlock(s.GetExtraSize());
  // An offset counts from the start of the field's own block. Both blocks hold the kinds in the
  // same order, so fields 601 and 701 have equal offsets and differ by block alone.
  auto storageOf = [&](const TFieldDescriptor& d) {
    return static_cast<void*>((d.extra ? extraBlock.data() : inlineBlock.data()) + d.offset);
  };
  for (int i = 0; i < s.FieldCount(); ++i) FieldValueInit(s.FieldAt(i).kind, storageOf(s.FieldAt(i)));
  for (int i = 0; i < s.FieldCount(); ++i) {
    const TFieldDescriptor& d = s.FieldAt(i);
    void* p = storageOf(d);
    switch (d.kind) {
      case FK_STRING:
      case FK_PATH:
        FieldValueParse("some\\text", "some\\text" + 9, d.kind, p);
        break;
      case FK_SPRITE:
        ValueAsSprite(p)->SetPath(TUtf8Buffer("x.png"));
        break;
      case FK_SPRITELIST:
        ValueAsSpriteList(p)->PushBack(TSprite(u"y.png"));
        break;
      case FK_STRINGLIST:
        ValueAsStringList(p)->PushBack(TUtf8Buffer("s"));
        break;
      case FK_PATHLIST:
        ValueAsPathList(p)->PushBack(TUtf8Buffer("p"));
        break;
      case FK_TEXTLIST:
        ValueAsTextList(p)->PushBack(TTextEntry{TUtf8Buffer("t"), TUtf8Buffer("t.ogg"), 2});
        break;
      case FK_INTLIST:
        ValueAsIntList(p)->PushBack(d.id);
        break;
      case FK_BOOLLIST:
        ValueAsBoolList(p)->PushBack(true);
        break;
      case FK_INT:
        // Storing the field's own id gives each int a distinct value, so a write from a neighbour
        // or into the wrong block shows up below.
        ValueAsInt(p) = d.id;
        break;
      default:
        break;
    }
  }
  // Neighbours did not overwrite each other.
  EXPECT_EQ(ValueAsInt(storageOf(*s.FindField(601))).Get(), 601);
  EXPECT_EQ(ValueAsInt(storageOf(*s.FindField(701))).Get(), 701);
  // A path is stored with forward slashes, while a plain string keeps its backslash.
  EXPECT_STREQ(ValueAsPath(storageOf(*s.FindField(603)))->CStr(), "some/text");
  EXPECT_STREQ(ValueAsString(storageOf(*s.FindField(602)))->CStr(), "some\\text");
  EXPECT_EQ((*ValueAsIntList(storageOf(*s.FindField(610))))[0], 610);
  EXPECT_EQ(ValueAsSprite(storageOf(*s.FindField(615)))->GetPath(), u"x.png");
  // Load version 100 lies in both sets of windows, so the selection reaches fields in both blocks.
  s.SelectSerializedFields(TFieldSelection::Project);
  for (const TFieldDescriptor* d : s.GetSelection()) FieldValueReset(d->kind, storageOf(*d));
  EXPECT_TRUE(ValueAsSpriteList(storageOf(*s.FindField(607)))->Empty());
  // Reset values are empty but still constructed, so each field still has to be destroyed,
  // selected or not.
  for (int i = 0; i < s.FieldCount(); ++i) FieldValueDestroy(s.FieldAt(i).kind, storageOf(s.FieldAt(i)), nullptr);
}

}  // namespace
