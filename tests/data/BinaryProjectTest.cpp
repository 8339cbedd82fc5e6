// Tests of the "CBIN" reader and writer: the file's layout, hostile data,
// the two passes, savegame loads and older versions.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ProjectFilesTestSupport.h"
#include "data/BinaryProject.h"
#include "data/TCorvantineObject.h"
#include "data/TXMLWriter.h"
#include "files/BinaryTagTree.h"
#include "files/CbinFile.h"
#include "support/LogCapture.h"

using namespace projtest;

namespace {

constexpr int kLoadingField = 700;

// The test registry with a loading-screen table (index 21) registered last.
class TLoadingsRegistry : public TTestRegistry {
 public:
  TLoadingsRegistry() {
    ReserveTables(22);
    auto* structure = new TTableStructure(nullptr, 352, kLoadingsTableIndex, -1, -1);
    AddTable(351, kLoadingsTableIndex, u"eLoadings", u"Loading", u"Loadings", structure, -1, 0);
    structure->Reset(kCurrentVersion, kCurrentVersion);
    structure->AddField(TFieldDescriptor(kLoadingField, FK_INT, -1, -1));
  }
};

// A payload built by hand, framed as a stored CBIN file.
class TPayload {
 public:
  TPayload() : w(buffer) {}
  TMemoryBuffer buffer;
  TBinaryWriter w;
  std::vector<uint8_t> File() {
    std::vector<uint8_t> file = {'C', 'B', 'I', 'N', 0, 0, 0, 0};
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(buffer.GetLength() >> (8 * i)));
    }
    file.insert(file.end(), buffer.GetData(), buffer.GetData() + buffer.GetLength());
    return file;
  }
};

// Tag tree: header tags, the game with its one int field, and the things
// table with the given columns.
TBinaryTag Tree(const std::vector<int>& thingColumns, int thingTable = 103) {
  TBinaryTag root(100);
  root.Add(53);
  root.Add(54);
  root.Add(17);
  root.Add(116).Add(kGameNumber);
  TBinaryTag& things = root.Add(thingTable);
  for (int c : thingColumns) things.Add(c);
  return root;
}

bool Read(TTestRegistry& r, std::vector<uint8_t> file, bool savegame = false, TLoadPass pass = TLoadPass::All) {
  return ReadBinaryProjectBytes(r, file.data(), file.size(), savegame, pass, nullptr);
}

// A file whose first section after the game object's is the loadings table:
// a loading "Title" of id 4 per value of its field (so from the second on, a
// repeated id). declareScenes adds the scenes table to the tag tree, with no
// section of its own.
std::vector<uint8_t> LoadingsFirstFile(std::initializer_list<int> fieldValues, bool declareScenes) {
  TPayload p;
  TBinaryTag root(100);
  root.Add(116).Add(kGameNumber);
  TBinaryTag& loadings = root.Add(351);
  for (int c : {12, 13, 14, 55, kLoadingField}) loadings.Add(c);
  if (declareScenes) root.Add(101).Add(13);
  WriteBinaryTagTree(p.w, root);
  p.w.WriteUInt32(kCbinSectionMarker);
  p.w.WriteInt32(0);
  p.w.WriteInt32(0);
  p.w.WriteInt32(203);
  p.w.WriteInt32(0);
  p.w.WriteInt32(8);  // game number
  p.w.WriteUInt32(kCbinSectionMarker);
  p.w.WriteInt32(-1);
  p.w.WriteInt32(static_cast<int>(fieldValues.size()));
  for (int value : fieldValues) {
    p.w.WriteString(TUtf8Buffer("Title"));
    p.w.WriteInt32(4);
    p.w.WriteInt32(0);
    p.w.WriteInt32(0);
    p.w.WriteInt32(value);  // the loading's field
  }
  return p.File();
}

}  // namespace

TEST(BinaryProjectTest, TheFileStartsWithItsFramingAndTagTree) {
  TTestRegistry source;
  Populate(source);
  TXMLStringWriter writer;
  ASSERT_TRUE(WriteBinaryProject(source, WString(), nullptr, false, &writer));
  const TMemoryBuffer& file = writer.GetBuffer();
  ASSERT_GT(file.GetLength(), 16u);
  const uint8_t* b = file.GetData();
  EXPECT_EQ(std::memcmp(b, "CBIN", 4), 0);
  EXPECT_EQ(b[4], 5);  // scene, three things and a value
  TMemoryBuffer payload;
  payload.Append(b + 16, file.GetLength() - 16);
  ASSERT_TRUE(payload.DecompressInPlace(1 << 20));
  TBinaryReader reader(payload.GetData(), payload.GetLength());
  TBinaryTag root;
  ASSERT_TRUE(ReadBinaryTagTree(reader, root));
  ASSERT_GE(root.children.size(), 4u);
  EXPECT_EQ(root.id, 100);
  EXPECT_EQ(root.children[0].id, 53);
  EXPECT_EQ(root.children[3].id, 116);
  EXPECT_EQ(root.children[4].id, 101);  // the scenes, registered first
  ASSERT_GE(root.children[4].children.size(), 4u);
  EXPECT_EQ(root.children[4].children[0].id, 12);
  EXPECT_EQ(root.children[4].children[3].id, 55);
  uint32_t marker = 0;
  int32_t projectType = 0, revision = 0, version = 0;
  ASSERT_TRUE(reader.ReadUInt32(marker) && reader.ReadInt32(projectType) && reader.ReadInt32(revision) &&
              reader.ReadInt32(version));
  EXPECT_EQ(marker, kCbinSectionMarker);
  EXPECT_EQ(projectType, 3);
  EXPECT_EQ(revision, 17);
  EXPECT_EQ(version, 203);
}

TEST(BinaryProjectTest, DataWithoutMarkerWordsReads) {
  TPayload p;
  WriteBinaryTagTree(p.w, Tree({13, 14, kThingNumber, kThingTarget}));
  p.w.WriteInt32(4);    // projectType, no marker
  p.w.WriteInt32(5);    // revision
  p.w.WriteInt32(203);  // version
  p.w.WriteInt32(77);   // the game's number: no lastModified word before it
  p.w.WriteInt32(1);    // things: the count, no marker and no versionedId
  p.w.WriteInt32(6);    // id
  p.w.WriteInt32(2);    // order
  p.w.WriteInt32(-9);   // number
  p.w.WriteInt32(3);    // link target id
  p.w.WriteInt32(1);    // link target table
  p.w.WriteByte(0);
  p.w.WriteByte(0);
  TTestRegistry r;
  r.Table(kThings).SetVersionedId(12);
  ASSERT_TRUE(Read(r, p.File()));
  EXPECT_EQ(r.GetProjectType(), 4);
  EXPECT_EQ(r.GetGameObject()->GetInt(kGameNumber), 77);
  TCorvantineObject* thing = r.FindObject(TObjectKey(6, kThings));
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->GetInt(kThingNumber), -9);
  EXPECT_EQ(thing->GetOrder(), 2);
  EXPECT_EQ(thing->GetLastModified(), -1);
  EXPECT_EQ(r.Table(kThings).GetVersionedId(), 12);  // -1 is not stored
  EXPECT_EQ(r.Table(kThings).GetNextId(), 7);
  ASSERT_EQ(r.GetAllBackLinks().size(), 1u);
  EXPECT_EQ(r.GetAllBackLinks()[0].fieldId, kThingTarget);  // the column's id
}

TEST(BinaryProjectTest, HostileDataFailsCleanly) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* message;
  };
  auto header = [](TPayload& p, const TBinaryTag& tree) {
    WriteBinaryTagTree(p.w, tree);
    p.w.WriteUInt32(kCbinSectionMarker);
    p.w.WriteInt32(0);
    p.w.WriteInt32(0);
    p.w.WriteInt32(203);
    p.w.WriteInt32(0);   // lastModified
    p.w.WriteInt32(1);   // game number
  };
  std::vector<Case> cases;
  {
    TPayload p;
    header(p, Tree({13, 14, kThingNumber}));
    p.w.WriteUInt32(kCbinSectionMarker);
    p.w.WriteInt32(0);
    p.w.WriteInt32(1000000);  // objects beyond the data
    cases.push_back({"count beyond the data", p.File(), "claims 1000000 objects"});
  }
  {
    TPayload p;
    header(p, Tree({12, 13, 14, 55}));
    p.w.WriteUInt32(kCbinSectionMarker);
    p.w.WriteInt32(0);
    p.w.WriteInt32(1);
    p.w.WriteInt32(-5);  // a negative name length
    p.w.WriteInt32(0);
    p.w.WriteInt32(0);
    p.w.WriteInt32(0);
    cases.push_back({"negative string length", p.File(), "the data ends early"});
  }
  {
    TPayload p;
    header(p, Tree({13, 14, kThingFriends}));
    p.w.WriteUInt32(kCbinSectionMarker);
    p.w.WriteInt32(0);
    p.w.WriteInt32(1);
    p.w.WriteInt32(0);
    p.w.WriteInt32(0);
    p.w.WriteInt32(0x7FFFFFFF);  // a link list longer than the data
    cases.push_back({"list count beyond the data", p.File(), "the data ends early"});
  }
  {
    TPayload p;
    header(p, Tree({13, 14, kThingNumber}));
    p.w.WriteUInt32(kCbinSectionMarker);
    p.w.WriteInt32(0);
    p.w.WriteInt32(2);
    p.w.WriteInt32(0);
    p.w.WriteInt32(0);
    p.w.WriteInt32(0);  // the second object is missing
    cases.push_back({"truncated payload", p.File(), "claims 2 objects"});
  }
  {
    TPayload p;
    header(p, Tree({13, 14}, 928));
    cases.push_back({"unknown table", p.File(), "Failed to read binary project: unknown table 928"});
  }
  {
    TPayload p;
    header(p, Tree({13, 14, kBool}));  // a scene field in the things table
    p.w.WriteUInt32(kCbinSectionMarker);
    p.w.WriteInt32(0);
    p.w.WriteInt32(0);
    cases.push_back({"unknown column", p.File(), "column 602 of table 103 is not a field of its structure"});
  }
  {
    TPayload p;
    WriteBinaryTagTree(p.w, Tree({13, 14, 929}));
    cases.push_back({"tag id 929", p.File(), "tag id 929 is out of range"});
  }
  {
    TPayload p;
    p.w.WriteInt16(100);
    p.w.WriteInt16(1000);
    cases.push_back({"1000 subtags", p.File(), "subtags count 1000 is out of range"});
  }
  {
    TPayload p;
    header(p, Tree({13, 14}));
    std::vector<uint8_t> file = p.File();
    file.resize(file.size() - 3);  // stored bytes missing
    cases.push_back({"short file", file, "binary project file is truncated"});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestRegistry r;
    TLogCapture log;
    EXPECT_FALSE(Read(r, c.file));
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
  }
}

TEST(BinaryProjectTest, ModeZeroReadsTheLoadingsOnlyWhereTheirSectionIsFirst) {
  TLoadingsRegistry source;
  Populate(source);
  TCorvantineObject* loading = source.New(kLoadingsTableIndex);
  loading->SetInt(kLoadingField, 31);
  TXMLStringWriter writer;
  ASSERT_TRUE(WriteBinaryProject(source, WString(), nullptr, false, &writer));
  std::vector<uint8_t> file(writer.GetBuffer().GetData(), writer.GetBuffer().GetData() + writer.GetBuffer().GetLength());

  // Registered last, the loadings section is not first: the first pass reads the
  // game object and no table; the rest pass reads them all.
  TLoadingsRegistry r;
  ASSERT_TRUE(Read(r, file, false, TLoadPass::First));
  EXPECT_EQ(r.GetGameObject()->GetInt(kGameNumber), 42);
  EXPECT_EQ(r.Table(kLoadingsTableIndex).GetObjectCount(), 0);
  EXPECT_EQ(r.Table(kScenes).GetObjectCount(), 0);
  ASSERT_TRUE(ReadBinaryProjectBytes(r, nullptr, 0, false, TLoadPass::Rest, nullptr));
  EXPECT_EQ(r.Table(kLoadingsTableIndex).GetObjectCount(), 1);
  EXPECT_EQ(r.Table(kScenes).GetObjectCount(), 1);

  // A payload whose first section is the loadings: the first pass reads it.
  TLoadingsRegistry first;
  ASSERT_TRUE(Read(first, LoadingsFirstFile({55}, true), false, TLoadPass::First));
  TCorvantineObject* title = first.FindObject(TObjectKey(4, kLoadingsTableIndex));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetInt(kLoadingField), 55);
  EXPECT_EQ(first.Table(kScenes).GetObjectCount(), 0);
}

TEST(BinaryProjectTest, SavegameLoadsKeepExistingHeadersAndMakeSavegameOnlyObjectsAnew) {
  TTestRegistry r;
  TCorvantineObject* thing = r.New(kThings);
  thing->SetName(TUtf8Buffer("kept"));
  thing->SetOrder(9);
  TPayload p;
  TBinaryTag root(100);
  root.Add(116);
  root.Add(103).Add(13);
  root.children.back().Add(14);
  TBinaryTag& active = root.Add(532);
  for (int c : {12, 13, 14, 55}) active.Add(c);
  WriteBinaryTagTree(p.w, root);
  p.w.WriteUInt32(kCbinSectionMarker);
  p.w.WriteInt32(0);
  p.w.WriteInt32(0);
  p.w.WriteInt32(203);
  p.w.WriteInt32(0);
  p.w.WriteUInt32(kCbinSectionMarker);
  p.w.WriteInt32(-1);
  p.w.WriteInt32(1);
  p.w.WriteInt32(thing->GetKey().objectId);
  p.w.WriteInt32(1);  // another order: not taken
  p.w.WriteUInt32(kCbinSectionMarker);
  p.w.WriteInt32(-1);
  p.w.WriteInt32(1);
  p.w.WriteString(TUtf8Buffer("active"));
  p.w.WriteInt32(0);
  p.w.WriteInt32(0);
  p.w.WriteInt32(0);
  ASSERT_TRUE(Read(r, p.File(), true));
  EXPECT_STREQ(thing->GetNameBuffer().CStr(), "kept");
  EXPECT_EQ(thing->GetOrder(), 9);
  EXPECT_EQ(r.Table(kActive).GetObjectCount(), 1);
}

TEST(BinaryProjectTest, AnOlderVersionSwitchesTheSchemaAndFillsTheExtraBlock) {
  TTestRegistry r;
  TCorvantineObject* existing = r.New(kThings);  // made before the switch: gets an extra block too
  TPayload p;
  WriteBinaryTagTree(p.w, Tree({13, 14, kThingOld, kThingNumber}));
  p.w.WriteUInt32(kCbinSectionMarker);
  p.w.WriteInt32(0);
  p.w.WriteInt32(0);
  p.w.WriteInt32(149);
  p.w.WriteInt32(0);
  p.w.WriteInt32(3);  // game number
  p.w.WriteUInt32(kCbinSectionMarker);
  p.w.WriteInt32(-1);
  p.w.WriteInt32(1);
  p.w.WriteInt32(5);
  p.w.WriteInt32(0);
  p.w.WriteInt32(77);  // the obsolete field
  p.w.WriteInt32(8);
  unsigned version = 0;
  std::vector<uint8_t> file = p.File();
  ASSERT_TRUE(ReadBinaryProjectBytes(r, file.data(), file.size(), false, TLoadPass::All, &version));
  EXPECT_EQ(version, 149u);
  EXPECT_EQ(r.GetSchemaVersion(), 149);
  EXPECT_TRUE(existing->HasExtraBlock());
  TCorvantineObject* thing = r.FindObject(TObjectKey(5, kThings));
  ASSERT_NE(thing, nullptr);
  EXPECT_TRUE(thing->HasExtraBlock());
  EXPECT_EQ(thing->GetInt(kThingOld), 77);
  EXPECT_EQ(thing->GetInt(kThingNumber), 8);
  r.ReleaseExtraBlocks();
  EXPECT_FALSE(thing->HasExtraBlock());
}

// A project file repeating an object id: the second object is refused with
// the XML reader's line (its values are read and dropped), not merged into
// the first. The Rest pass of a start-up load fills the loading screens that
// the First pass made once more (without a second refusal or a second set of
// back-links); a savegame still fills the project's object as often as it
// names it.
TEST(BinaryProjectTest, ARepeatedObjectIdIsRefusedOutsideSavegames) {
  auto writeThings = [](TPayload& p) {
    WriteBinaryTagTree(p.w, Tree({13, 14, kThingNumber, kThingTarget}));
    p.w.WriteUInt32(kCbinSectionMarker);
    p.w.WriteInt32(0);
    p.w.WriteInt32(0);
    p.w.WriteInt32(203);
    p.w.WriteInt32(0);
    p.w.WriteInt32(5);  // the game's number
    p.w.WriteUInt32(kCbinSectionMarker);
    p.w.WriteInt32(-1);
    p.w.WriteInt32(3);
    for (int number : {11, 22}) {
      p.w.WriteInt32(4);  // the same id twice
      p.w.WriteInt32(number);
      p.w.WriteInt32(number);
      p.w.WriteInt32(9);  // a link to thing 9, from each
      p.w.WriteInt32(kThings);
      p.w.WriteByte(0);
      p.w.WriteByte(0);
    }
    p.w.WriteInt32(9);
    p.w.WriteInt32(0);
    p.w.WriteInt32(33);
    p.w.WriteInt32(-1);
    p.w.WriteInt32(-1);
    p.w.WriteByte(0);
    p.w.WriteByte(0);
  };
  {
    TPayload p;
    writeThings(p);
    TTestRegistry r;
    TLogCapture log(LOG_ERROR);
    ASSERT_TRUE(Read(r, p.File()));
    EXPECT_EQ(log.Count("Refused object with duplicate id 4 in table 1"), 1);
    EXPECT_EQ(r.Table(kThings).GetObjectCount(), 2);
    TCorvantineObject* four = r.FindObject(TObjectKey(4, kThings));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->GetInt(kThingNumber), 11);
    EXPECT_EQ(four->GetOrder(), 11);
    EXPECT_EQ(r.FindObject(TObjectKey(9, kThings))->GetInt(kThingNumber), 33);  // read after the refused one
    EXPECT_EQ(r.GetAllBackLinks().size(), 1u);
  }
  {
    TPayload p;
    writeThings(p);
    TTestRegistry r;
    TCorvantineObject* four = r.Table(kThings).InsertObject(TObjectKey(4, kThings), 0);
    TLogCapture log(LOG_ERROR);
    ASSERT_TRUE(Read(r, p.File(), true));
    EXPECT_EQ(log.Count("Refused"), 0);
    EXPECT_EQ(four->GetInt(kThingNumber), 22);  // filled by both rows, the last one last
  }

  // A loadings section that comes first, with a repeated id, read in two passes.
  TLoadingsRegistry r;
  TLogCapture log(LOG_ERROR);
  const std::vector<uint8_t> file = LoadingsFirstFile({55, 66}, false);
  ASSERT_TRUE(Read(r, file, false, TLoadPass::First));
  EXPECT_EQ(r.Table(kLoadingsTableIndex).GetObjectCount(), 1);
  EXPECT_EQ(log.Count("Refused object with duplicate id 4 in table 21"), 1);
  ASSERT_TRUE(ReadBinaryProjectBytes(r, nullptr, 0, false, TLoadPass::Rest, nullptr));
  EXPECT_EQ(r.Table(kLoadingsTableIndex).GetObjectCount(), 1);
  EXPECT_EQ(log.Count("Refused"), 1);
  EXPECT_EQ(r.FindObject(TObjectKey(4, kLoadingsTableIndex))->GetInt(kLoadingField), 55);
}
