// Tests of reading composed containers built byte by byte: passwords,
// failure paths, damaged tables, part and extra containers.
#include "files/TComposedFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "files/MemoryFile.h"
#include "files/Passwords.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "support/ContainerBytes.h"
#include "support/LogCapture.h"
#include "support/ScopedHooks.h"
#include "support/TempFolder.h"

namespace {

// Builds container files byte by byte in a temporary folder, then checks how they are opened,
// looked up by key and read, and what is logged when they are refused. Some tests drive one
// TComposedFile directly through Open, LoadEntry and OpenEntry. The others mount a main container
// first, add part or extra containers, and then load by names whose #-key selects container and
// entry. Mounted containers are state shared by the whole process, so the fixture unmounts them
// around each test. Expected offsets and sizes are worked out by hand from the layout the helpers
// write, so a change to a helper changes those numbers too.
std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A version-5 container with one record {container 0, offset, size, flags 0}
// under the given hash, the block's markers as given, then the data bytes.
std::vector<uint8_t> MakeCor5(uint32_t hash, uint32_t offset, uint32_t size, const std::string& open,
                              const std::string& close, const std::vector<uint8_t>& data, const WString& password) {
  // The scrambled block is 26 bytes for one record: a 3-byte marker, five 4-byte fields and a
  // 3-byte marker. The order hash, container, offset, size, flags has to match what the reader
  // expects.
  std::vector<uint8_t> block(open.begin(), open.end());
  PutBE32(block, hash);
  PutBE32(block, 0);
  PutBE32(block, offset);
  PutBE32(block, size);
  PutBE32(block, 0);
  block.insert(block.end(), close.begin(), close.end());
  TMemoryBuffer scrambled;
  scrambled.Append(block.data(), block.size());
  // The scramble covers the markers as well as the record, so a reader with another password finds
  // no HDR and END. Magic and count are added afterwards, unscrambled, because they must be
  // readable before the password is applied.
  scrambled.ApplyPasswordScramble(password);
  std::vector<uint8_t> file = {'C', 'O', 'R', '5'};
  PutBE32(file, 1);
  file.insert(file.end(), scrambled.GetData(), scrambled.GetData() + scrambled.GetLength());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Drops the one extra byte that a loaded entry carries behind its data. A failed load (size 0) and
// an empty entry (size 1) both give an empty string here, so tests that must tell them apart check
// GetSize as well.
std::string MemoryText(TMemoryFile& m) {
  return m.GetSize() > 0 ? std::string(reinterpret_cast<const char*>(m.GetBuffer()), m.GetSize() - 1) : std::string();
}

// SetUp also clears what an earlier test may have left mounted. TearDown runs before m_temp is
// destroyed, so the containers are unmounted while the folder object still exists.
class TComposedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { UnmountAllContainers(); }
  void TearDown() override { UnmountAllContainers(); }
  TTempFolder m_temp;
};

TEST_F(TComposedFileTest, ReadsAContainerAssembledByteByByte) {
  const WString password = GetGamePassword();
  WriteBytes(m_temp.Native("game.cor"),
             MakeCor3({{Text("first")}, {Text("second entry"), 0x02, 0}, {Text("")}}, password));
  TComposedFile c;
  ASSERT_TRUE(c.Open(m_temp.Path("game.cor"), password, kUnnumberedContainer));
  ASSERT_EQ(c.GetEntryCount(), 3);
  // Magic and count take 8 bytes, three records of 16 take 48 and the two markers 6, so the data
  // starts at 62 and entry 1 at 67. GetEntry reports positions from the start of the file,
  // although a version-3 table stores them from the start of the data.
  const int64_t dataStart = 8 + 16 * 3 + 6;
  EXPECT_EQ(c.GetEntry(0)->offset, dataStart);
  EXPECT_EQ(c.GetEntry(1)->offset, dataStart + 5);
  EXPECT_EQ(c.GetEntry(1)->size, 12);
  EXPECT_EQ(c.GetEntry(1)->flags, 0x02u);
  EXPECT_EQ(c.GetEntry(3), nullptr);

  TMemoryFile m;
  // The index picks the entry; the name "x" appears nowhere in the container.
  ASSERT_TRUE(c.LoadEntry(m, u"x", 1));
  EXPECT_EQ(m.GetSize(), 13);  // the entry and one extra byte
  EXPECT_EQ(MemoryText(m), "second entry");
  EXPECT_EQ(m.GetBuffer()[12], 0);
  // Loading into the same object replaces the 13 bytes from before. An empty entry is a success
  // and leaves just the extra byte.
  ASSERT_TRUE(c.LoadEntry(m, u"x", 2));
  EXPECT_EQ(m.GetSize(), 1);
  EXPECT_FALSE(c.LoadEntry(m, u"x", 3));

  TFile f;
  ASSERT_TRUE(c.OpenEntry(f, u"dir/x.txt", 0));
  uint8_t buffer[32];
  // The read asks for 32 bytes but must stop at the entry's end after 5, although "second entry"
  // follows directly in the file.
  EXPECT_EQ(f.Read(buffer, 32), 5);
  EXPECT_EQ(f.GetName(), u"dir\\x.txt");
  EXPECT_EQ(f.GetPassword(), password);
}

// A wrong password has no message of its own: the markers unscramble to something other than HDR,
// which looks the same as a damaged header.
TEST_F(TComposedFileTest, WrongPasswordIsAnInvalidHeader) {
  WriteBytes(m_temp.Native("g.cor"), MakeCor3({{Text("a")}}, u"RIGHT"));
  TLogCapture log;
  TComposedFile c;
  EXPECT_FALSE(c.Open(m_temp.Path("g.cor"), u"WRONG", kUnnumberedContainer));
  EXPECT_TRUE(log.Contains("Invalid header."));
}

// Every failure path: the exact text, the handlers, false.
TEST_F(TComposedFileTest, FailurePathsLogTheirTextAndFail) {
  const WString pw = u"PW";
  std::vector<uint8_t> good = MakeCor3({{Text("abc")}}, pw);
  std::vector<uint8_t> huge = {'C', 'O', 'R', '3'};
  PutBE32(huge, 1000000);
  std::vector<uint8_t> shortTable = {'C', 'O', 'R', '5'};
  PutBE32(shortTable, 2);
  // Two version-5 records would need 8 + 40 + 6 = 54 bytes, so a file of 20 ends inside the table.
  shortTable.resize(20, 0);
  // Builds a version-3 file whose 3 data bytes start at 30, with table offsets counted from there.
  // Offset 0 and size 3 fit exactly; offset 1 ends one byte too far. 0xFFFFFFF0 is -16 when
  // signed, which would point at byte 14, inside the table. Offset 2 plus size 0x7FFFFFFF exceeds
  // a signed 32-bit sum, so a check that wrapped would let it pass.
  auto withBlock = [&](const std::string& head, const std::string& tail, uint32_t offset, uint32_t size) {
    std::vector<uint8_t> block(head.begin(), head.end());
    PutBE32(block, offset);
    PutBE32(block, size);
    PutBE32(block, 0);
    PutBE32(block, 0);
    block.insert(block.end(), tail.begin(), tail.end());
    TMemoryBuffer b;
    b.Append(block.data(), block.size());
    b.ApplyPasswordScramble(pw);
    std::vector<uint8_t> file = {'C', 'O', 'R', '3'};
    PutBE32(file, 1);
    file.insert(file.end(), b.GetData(), b.GetData() + b.GetLength());
    file.insert(file.end(), {'a', 'b', 'c'});
    return file;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string message;
    bool missingHandler;
  } cases[] = {
      {"short file", {'C', 'O', 'R'}, "is not a composed file.", false},
      {"bad magic", {'A', 'B', 'C', 'D', 0, 0, 0, 1}, "is not a composed file.", false},
      {"huge count", huge, "'. Could not open.", true},
      {"short table", shortTable, "'. Invalid header. Should be COR3, but was COR5\n", false},
      {"no HDR", withBlock("XDR", "END", 0, 3), "'. Invalid header.", false},
      {"no END", withBlock("HDR", "ENX", 0, 3), "'. Invalid header.", false},
      {"entry past the end", withBlock("HDR", "END", 1, 3), "Entry 0 lies outside the file.", false},
      {"negative offset", withBlock("HDR", "END", 0xFFFFFFF0u, 3), "Entry 0 lies outside the file.", false},
      {"size overflow", withBlock("HDR", "END", 2, 0x7FFFFFFFu), "Entry 0 lies outside the file.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(m_temp.Native("c.cor"), c.bytes);
    int missing = 0;
    WString reason;
    // The handler captures missing and reason by reference; both are declared before it and so
    // outlive it in each turn of the loop.
    const TScopedHooks handler(&SetMissingContainerHandler, [&](TComposedFile*, const WString& r) {
      ++missing;
      reason = r;
    });
    TLogCapture log;
    TComposedFile container;
    EXPECT_FALSE(container.Open(m_temp.Path("c.cor"), pw, kUnnumberedContainer));
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    EXPECT_TRUE(log.Contains(m_temp.Native("c.cor")));
    // The oversized count is the one case here that also calls the missing-container handler; the
    // other refusals are just logged.
    EXPECT_EQ(missing, c.missingHandler ? 1 : 0);
    if (c.missingHandler) {
      EXPECT_EQ(reason, u"not found");
    }
    EXPECT_EQ(container.GetEntryCount(), 0);
  }
  // Counter-check: an undamaged file opens with the same password, so the refusals above do not
  // come from the password or the folder.
  WriteBytes(m_temp.Native("ok.cor"), good);
  TComposedFile ok;
  EXPECT_TRUE(ok.Open(m_temp.Path("ok.cor"), pw, kUnnumberedContainer));
}

TEST_F(TComposedFileTest, ShortEntryDataIsAFailure) {
  std::vector<uint8_t> bytes = MakeCor3({{Text("0123456789")}}, u"");
  WriteBytes(m_temp.Native("t.cor"), bytes);
  TComposedFile c;
  ASSERT_TRUE(c.Open(m_temp.Path("t.cor"), u"", kUnnumberedContainer));
  bytes.resize(bytes.size() - 4);  // the file shrinks after its table was read
  WriteBytes(m_temp.Native("t.cor"), bytes);
  TLogCapture log;
  TMemoryFile m;
  EXPECT_FALSE(c.LoadEntry(m, u"t", 0));
  // Size 0, without even the extra byte, marks a failed load; the 6 bytes still on disk are not
  // handed out as a partial entry.
  EXPECT_EQ(m.GetSize(), 0);
  TFile f;
  // Opening a stream on the entry fails at once, rather than at the first read that runs out of
  // data.
  EXPECT_FALSE(c.OpenEntry(f, u"t", 0));
  EXPECT_TRUE(log.Contains("lies outside the file"));
}

// A damaged version-5 table leaves the container without entries; it must
// not then serve the game's hashed records out of its own file.
TEST_F(TComposedFileTest, DamagedHashedTableServesNothing) {
  const WString pw = GetGamePassword();
  const std::vector<uint8_t> project = Text("<CorvantineAdventure/>");
  const uint32_t dataStart = 8 + 20 + 6;
  WriteBytes(m_temp.Native("game.cor"),
             MakeCor5(ResourceNameHash(u"game.ceb"), dataStart, static_cast<uint32_t>(project.size()), "HDR", "END",
                      project, pw));
  ASSERT_TRUE(MountMainContainer(m_temp.Path("game.cor"), pw));
  // The hashed records are kept in one table outside the container objects, which is why a broken
  // savegame could reach the game's record 0 at all.
  ASSERT_EQ(GetHashedTableRecords().size(), 1u);

  // Savegames whose own table is damaged, each long enough to hold the
  // window that the game's record 0 describes.
  const WString spw = GetSavegamePassword();
  // The game's record covers 22 bytes from 34, so up to 56. These savegames are 34 + 200 = 234
  // bytes long, so a wrongly used record would succeed and return filler instead of failing by
  // chance.
  const std::vector<uint8_t> filler(200, 'g');
  const uint32_t h = ResourceNameHash(u"ctp_savedata.xml");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"no END", MakeCor5(h, dataStart, 5, "HDR", "ENX", filler, spw)},
      {"no HDR", MakeCor5(h, dataStart, 5, "XDR", "END", filler, spw)},
      {"entry past the end", MakeCor5(h, dataStart, 5000, "HDR", "END", filler, spw)},
      {"wrong password", MakeCor5(h, dataStart, 5, "HDR", "END", filler, u"OTHER")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(m_temp.Native("s.sav"), c.bytes);
    TLogCapture log;
    EXPECT_FALSE(OpenSavegameContainer(m_temp.Path("s.sav"), spw));
    // The file does start with COR5, but a refused table must not leave the container marked as
    // hashed, or lookups would go to the shared records.
    EXPECT_FALSE(GetSavegameContainer()->IsHashed());
    TMemoryFile m;
    // The key asks for entry 0 of the savegame container, the same index as the game's record 0.
    EXPECT_FALSE(LoadMemoryFile(m, u"ctp_savedata.xml#g#-01#00000#"));
    EXPECT_EQ(m.GetSize(), 0);
    TFile f;
    EXPECT_FALSE(f.OpenFromContainers(u"ctp_savedata.xml#g#-01#00000#"));
  }
  // The game's own entry is still found by its hash.
  TMemoryFile m;
  // The four failed savegame opens must leave the main container and its hashed record usable.
  ASSERT_TRUE(LoadMemoryFile(m, u"game.ceb"));
  EXPECT_EQ(MemoryText(m), "<CorvantineAdventure/>");
}

// The count field is -1 when read as signed, and it is accepted as a container without entries.
// The file ends after 8 bytes, so neither markers nor a table may be demanded in this case.
TEST_F(TComposedFileTest, EmptyHashedContainer) {
  std::vector<uint8_t> bytes = {'C', 'O', 'R', '5', 0xFF, 0xFF, 0xFF, 0xFF};
  WriteBytes(m_temp.Native("e.cor"), bytes);
  TComposedFile c;
  EXPECT_TRUE(c.Open(m_temp.Path("e.cor"), u"", kUnnumberedContainer));
  EXPECT_TRUE(c.IsHashed());
  EXPECT_EQ(c.GetEntryCount(), 0);
}

TEST_F(TComposedFileTest, MissingPartContainerIsRetriedAndReportsItsReturn) {
  WriteBytes(m_temp.Native("game.cor"), MakeCor3({{Text("project")}}, u"PW"));
  ASSERT_TRUE(MountMainContainer(m_temp.Path("game.cor"), u"PW"));
  TPartContainerCounts parts;
  parts.sceneCount = 2;
  parts.scenePath = m_temp.Path("game.cs");
  // Mounting comes before either scene file exists. The handlers are installed afterwards, so the
  // counts below cover the loads alone.
  MountPartContainers(u"PW", parts);
  int missing = 0, back = 0;
  const TScopedHooks missingHandler(&SetMissingContainerHandler, [&](TComposedFile*, const WString&) { ++missing; });
  const TScopedHooks availableHandler(&SetAvailableAgainHandler, [&] { ++back; });
  TLogCapture log;
  TMemoryFile m;
  EXPECT_FALSE(LoadMemoryFile(m, u"bg.png#s#001#00000#"));
  // The second load must try the file again instead of remembering the first failure; that gives
  // two handler calls and two log lines.
  EXPECT_FALSE(LoadMemoryFile(m, u"bg.png#s#001#00000#"));
  EXPECT_EQ(missing, 2);
  EXPECT_EQ(log.Count("game.cs001'. Could not open."), 2);
  EXPECT_TRUE(log.Contains("Could not open file 'bg.png#s#001#00000#' in container"));
  WriteBytes(m_temp.Native("game.cs001"), MakeCor3({{Text("background")}}, u"PW"));
  ASSERT_TRUE(LoadMemoryFile(m, u"bg.png#s#001#00000#"));
  EXPECT_EQ(MemoryText(m), "background");
  // The return is reported once, at the first successful load, and without a further missing call.
  EXPECT_EQ(back, 1);
  EXPECT_EQ(missing, 2);
}

TEST_F(TComposedFileTest, Cor3GameWithNumberedPartContainers) {
  const WString pw = GetGamePassword();
  WriteBytes(m_temp.Native("game.cor"), MakeCor3({{Text("icon")}, {Text("<project/>")}}, pw));
  WriteBytes(m_temp.Native("game.cs000"), MakeCor3({{Text("scene0-a")}, {Text("scene0-b")}}, pw));
  WriteBytes(m_temp.Native("game.cs001"), MakeCor3({{Text("scene1-a")}}, pw));
  WriteBytes(m_temp.Native("game.cc"), MakeCor3({{Text("hero")}}, pw));
  WriteBytes(m_temp.Native("game.ci000"), MakeCor3({{Text("if0")}}, pw));
  WriteBytes(m_temp.Native("game.ci001"), MakeCor3({{Text("if1")}}, pw));
  WriteBytes(m_temp.Native("game.co"), MakeCor3({{Text("gamedata")}}, pw));
  ASSERT_TRUE(MountMainContainer(m_temp.Path("game.cor"), pw));
  EXPECT_TRUE(AreContainersMounted());
  TPartContainerCounts parts;
  // With a count of 1 the path is used as it stands, as for game.co and game.cc. With a count of 2
  // the three-digit number is appended, giving game.cs000 and game.cs001.
  parts.gameCount = 1;
  parts.gamePath = m_temp.Path("game.co");
  parts.sceneCount = 2;
  parts.scenePath = m_temp.Path("game.cs");
  parts.characterCount = 1;
  parts.characterPath = m_temp.Path("game.cc");
  parts.interfaceCount = 2;
  parts.interfacePath = m_temp.Path("game.ci");
  MountPartContainers(pw, parts);

  const WString project = m_temp.Path("game.cor") + WString(u"#") + kMainContainerKeyLetter + u"#-01#00001#";
  struct Case {
    WString name;
    std::string content;
  } cases[] = {
      {project, "<project/>"},
      {u"images/a.png#i#001#00000#", "if1"},
      {u"b.ogg#s#000#00001#", "scene0-b"},
      {u"b.ogg#s#001#00000#", "scene1-a"},
      {u"hero.png#c#-01#00000#", "hero"},  // -01 names the only character container
      {u"x.dat#o#-01#00000#", "gamedata"},
  };
  for (const Case& c : cases) {
    TMemoryFile m;
    ASSERT_TRUE(LoadMemoryFile(m, c.name)) << WStringToUtf8(WString(c.name));
    EXPECT_EQ(MemoryText(m), c.content);
    TFile f;
    ASSERT_TRUE(f.OpenFromContainers(c.name));
    TMemoryBuffer b;
    // ReadAll returns the entry's plain length, unlike GetSize of a memory file, which counts one
    // byte more.
    EXPECT_EQ(f.ReadAll(b, 0), static_cast<int64_t>(c.content.size()));
    EXPECT_TRUE(FileExistsInGame(c.name));
  }
  TLogCapture log;
  TMemoryFile m;
  EXPECT_FALSE(LoadMemoryFile(m, u"a.png#s#005#00000#"));
  EXPECT_TRUE(log.Contains("Could not find container for file 'a.png#s#005#00000#'"));
  EXPECT_FALSE(LoadMemoryFile(m, u"a.png#s#-01#00000#"));  // -01 with two scene containers
  // Container 0 exists but holds a single entry, so this fails one step later than scene container
  // 5 above and logs a different message.
  EXPECT_FALSE(LoadMemoryFile(m, u"a.png#i#000#00007#"));
  EXPECT_TRUE(log.Contains("Could not open file 'a.png#i#000#00007#' in container"));
  // A name with a # counts as existing without its key being looked up; "any#name" is no valid
  // key. GetEntryFlags below does check the entry.
  EXPECT_TRUE(FileExistsInGame(u"any#name"));
  EXPECT_FALSE(FileExistsInGame(u"plain.png"));
  // Starting from 99 proves that the call really wrote the 0.
  uint32_t flags = 99;
  EXPECT_TRUE(GetEntryFlags(u"b.ogg#s#000#00001#", flags));
  EXPECT_EQ(flags, 0u);
  EXPECT_FALSE(GetEntryFlags(u"b.ogg#s#000#00009#", flags));
}

TEST_F(TComposedFileTest, OlderKeysNameExtraContainers) {
  WriteBytes(m_temp.Native("game.cor"), MakeCor3({{Text("p")}}, u"PW"));
  WriteBytes(m_temp.Native("one.dat"), MakeCor3({{Text("e0")}, {Text("e1")}, {Text("e2")}}, u"PW"));
  ASSERT_TRUE(MountMainContainer(m_temp.Path("game.cor"), u"PW"));
  // Extra containers are numbered from 1 in list order: 001 names one.dat, and 000002 is its third
  // entry.
  MountExtraContainers(u"PW", {m_temp.Path("one.dat"), m_temp.Path("game.cor")});
  TMemoryFile m;
  ASSERT_TRUE(LoadMemoryFile(m, u"x.png#001#000002#"));
  EXPECT_EQ(MemoryText(m), "e2");
  ASSERT_TRUE(LoadMemoryFile(m, u"x.png#0009#000000#"));  // beyond the list: the main container
  EXPECT_EQ(MemoryText(m), "p");
}

// Damaged files of every length and with every header byte flipped are
// refused or read, never a crash, a hang or a huge allocation.
// A container of two entries, cut at every length and with each byte of its
// head and table flipped (the table's scramble is a byte-wise mask, so a
// flipped byte flips the same byte of the table): each damage is refused
// with the reader's line for it, or, where the damaged field still describes
// a container that can be read, every entry reads exactly its window of the
// file. Layout: "COR3", the count (4-7), "HDR" (8-10), entry 0's offset,
// size, unpacked size and flags (11-26), entry 1's (27-42), "END" (43-45),
// "alpha" (46-50), "beta" (51-54).
TEST_F(TComposedFileTest, DamagedContainersNeverCrash) {
  const std::vector<uint8_t> good = MakeCor3({{Text("alpha")}, {Text("beta"), 0x01, 1000}}, u"PW");
  ASSERT_EQ(good.size(), 55u);
  enum TOutcome { kRead, kRefused };
  constexpr const char* kNotComposed = "is not a composed file.";
  constexpr const char* kCouldNotOpen = "Could not open.";
  constexpr const char* kInvalid = "Invalid header.";
  constexpr const char* kOutside0 = "Entry 0 lies outside the file.";
  constexpr const char* kOutside1 = "Entry 1 lies outside the file.";
  struct Damage {
    const char* what;
    size_t from, to;             // file offsets [from, to)
    std::vector<uint8_t> flips;  // each byte flipped with each mask; none: cut to each length
    TOutcome outcome;
    const char* line;            // the refusal's line
  };
  // The masks change the lowest bit, the highest bit and the whole byte: the smallest error, a
  // sign or large-value error, and a complete change.
  const std::vector<uint8_t> all = {0x01, 0x80, 0xFF};
  // Examples of the sums behind the rows: count 2 ^ 1 is 3, whose table needs 62 of 55 bytes.
  // Entry 0's offset 0 ^ 1 is 1, so it reads 47 to 52, "lphab", which still lies inside. Entry 1's
  // offset 5 ^ 1 is 4, giving "abet". Its size 4 ^ 1 is 5 and ends at 56, one byte too far, so no
  // flip of that field can be read.
  const Damage damages[] = {
      {"cut in the magic or count", 0, 8, {}, kRefused, kNotComposed},
      {"cut in the table", 8, 46, {}, kRefused, kInvalid},
      {"cut in entry 0's bytes", 46, 51, {}, kRefused, kOutside0},
      {"cut in entry 1's bytes", 51, 55, {}, kRefused, kOutside1},
      {"magic", 0, 4, all, kRefused, kNotComposed},
      // A count above the largest a container holds is no container at all.
      {"count, top byte", 4, 5, all, kRefused, kCouldNotOpen},
      {"count, second byte, to 65538", 5, 6, {0x01}, kRefused, kInvalid},
      {"count, second byte, past the largest", 5, 6, {0x80, 0xFF}, kRefused, kCouldNotOpen},
      {"count, low bytes: a table longer than the file", 6, 8, all, kRefused, kInvalid},
      {"HDR", 8, 11, all, kRefused, kInvalid},
      {"entry 0's offset, high bytes", 11, 14, all, kRefused, kOutside0},
      {"entry 0's offset to 1", 14, 15, {0x01}, kRead, nullptr},
      {"entry 0's offset past the end", 14, 15, {0x80, 0xFF}, kRefused, kOutside0},
      {"entry 0's size, high bytes", 15, 18, all, kRefused, kOutside0},
      {"entry 0's size to 4", 18, 19, {0x01}, kRead, nullptr},
      {"entry 0's size past the end", 18, 19, {0x80, 0xFF}, kRefused, kOutside0},
      {"entry 0's unpacked size and flags", 19, 27, all, kRead, nullptr},
      {"entry 1's offset, high bytes", 27, 30, all, kRefused, kOutside1},
      {"entry 1's offset to 4", 30, 31, {0x01}, kRead, nullptr},
      {"entry 1's offset past the end", 30, 31, {0x80, 0xFF}, kRefused, kOutside1},
      {"entry 1's size", 31, 35, all, kRefused, kOutside1},
      {"entry 1's unpacked size and flags", 35, 43, all, kRead, nullptr},
      {"END", 43, 46, all, kRefused, kInvalid},
  };
  // Every byte of the file is damaged by some row.
  std::vector<int> cut(good.size(), 0), flipped(46, 0);
  for (const Damage& d : damages) {
    for (size_t at = d.from; at < d.to; ++at) (d.flips.empty() ? cut[at] : flipped[at]) += 1;
  }
  // Each cut length belongs to exactly one row, while a flipped byte may appear in several: byte 5
  // has two rows because its masks lead to different messages. Bytes from 46 on are entry data and
  // are not flipped.
  for (size_t at = 0; at < cut.size(); ++at) EXPECT_EQ(cut[at], 1) << "cut at " << at;
  for (size_t at = 0; at < flipped.size(); ++at) EXPECT_GE(flipped[at], 1) << "flip at " << at;

  auto exercise = [&](const std::vector<uint8_t>& bytes, const Damage& d, const std::string& trace) {
    SCOPED_TRACE(trace);
    WriteBytes(m_temp.Native("d.cor"), bytes);
    TLogCapture log;
    TComposedFile c;
    const bool opened = c.Open(m_temp.Path("d.cor"), u"PW", kUnnumberedContainer);
    const int32_t count = c.GetEntryCount();
    if (d.outcome == kRefused) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(count, 0);
      EXPECT_TRUE(log.Contains(d.line)) << log.Text();
    } else {
      EXPECT_TRUE(opened);
      EXPECT_EQ(count, 2);
      EXPECT_FALSE(log.Contains("Failed to initialize")) << log.Text();
    }
    // A refused container has count 0, so this loop runs for readable damage only. The ASSERT
    // lines leave just this lambda, and the remaining damages are still tried.
    for (int32_t i = 0; i < count; ++i) {
      const TComposedEntry* e = c.GetEntry(i);
      ASSERT_NE(e, nullptr);
      // The bounds must be proven before the iterators below are formed, because stepping outside
      // the vector would be undefined.
      ASSERT_GE(e->offset, 0);
      ASSERT_LE(e->offset + e->size, static_cast<int64_t>(bytes.size()));
      TMemoryFile m;
      ASSERT_TRUE(c.LoadEntry(m, u"d", i));
      const auto window = bytes.begin() + e->offset;
      // Compares the stored bytes up to the entry's size, leaving out the extra byte. Entry 1 has
      // a flag set and an unpacked size of 1000, yet LoadEntry still returns its 4 bytes as
      // stored.
      EXPECT_EQ(std::vector<uint8_t>(m.GetBuffer(), m.GetBuffer() + e->size), std::vector<uint8_t>(window, window + e->size));
    }
    // Past the table, and through the decoding reader whatever the flags say.
    for (int32_t i = -1; i < 3; ++i) {
      TMemoryFile m;
      if (i < 0 || i >= count) { EXPECT_FALSE(c.LoadEntry(m, u"d", i)); }
      TFile f;
      if (c.OpenEntry(f, u"d", i)) {
        TMemoryBuffer out;
        // Claims the largest signed 32-bit size, so a reader that reserved memory from the claim
        // would ask for about 2 GB. The decoded result is not checked; the call just has to come
        // back.
        f.SetUncompressedSize(0x7FFFFFFF);
        f.ReadDecoded(out);
      }
    }
  };
  for (const Damage& d : damages) {
    for (size_t at = d.from; at < d.to; ++at) {
      if (d.flips.empty()) {
        // Keeps the bytes before the cut, so 0 gives an empty file and 54 a file that lacks its
        // last byte.
        exercise(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at)), d,
                 std::string(d.what) + ", cut to " + std::to_string(at));
        continue;
      }
      for (uint8_t flip : d.flips) {
        // A fresh copy for each flip keeps the damage to one byte.
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= flip;
        exercise(bytes, d, std::string(d.what) + ", byte " + std::to_string(at) + " ^ " + std::to_string(flip));
      }
    }
  }

  // A container cut on disk after its table was read: the window is checked
  // against the file as it is now.
  WriteBytes(m_temp.Native("later.cor"), good);
  TComposedFile c;
  ASSERT_TRUE(c.Open(m_temp.Path("later.cor"), u"PW", kUnnumberedContainer));
  ASSERT_EQ(c.GetEntryCount(), 2);
  // At 53 bytes entry 0 (46 to 51) is whole and entry 1 (51 to 55) lacks its last two, so the same
  // open container must serve one and refuse the other.
  WriteBytes(m_temp.Native("later.cor"), std::vector<uint8_t>(good.begin(), good.begin() + 53));
  TLogCapture log;
  TMemoryFile m;
  EXPECT_TRUE(c.LoadEntry(m, u"d", 0));
  EXPECT_FALSE(c.LoadEntry(m, u"d", 1));
  EXPECT_TRUE(log.Contains("Entry 1 of composed file")) << log.Text();
  EXPECT_TRUE(log.Contains("lies outside the file.")) << log.Text();
  TFile f;
  EXPECT_FALSE(c.OpenEntry(f, u"d", 1));
}

// Letter keys give kinds 0 to 6, with -01 read as container number -1. The older form without a
// letter is kind 7 and takes three or four digits for the container. In the form with an m before
// the last digits, those digits are not used as an index, which stays -1.
TEST_F(TComposedFileTest, ParsesEveryKeyForm) {
  struct Case {
    const char16_t* name;
    bool ok;
    int32_t index, number, kind;
  } cases[] = {
      {u"a.png#p#-01#00003#", true, 3, -1, 0},
      {u"b.ogg#s#002#00017#", true, 17, 2, 1},
      {u"c.png#c#000#00001#", true, 1, 0, 2},
      {u"m.ogv#m#004#00000#", true, 0, 4, 3},
      {u"s.png#g#-01#00001#", true, 1, -1, 4},
      {u"i.png#i#001#00002#", true, 2, 1, 5},
      {u"o.png#o#-01#00000#", true, 0, -1, 6},
      {u"x.png#001#000017#", true, 17, 1, 7},
      {u"x.png#0002#000017#", true, 17, 2, 7},
      {u"v.ogv#003#m00001#", true, -1, 3, 8},
      {u"q.png#q#000#00001#", false, 0, 0, 0},  // not a kind letter
      {u"nodot#p#000#00001#", false, 0, 0, 0},  // no extension, no key
      {u"short.png", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TEntryLocation loc;
    EXPECT_EQ(ParseEntryKey(c.name, loc), c.ok) << WStringToUtf8(WString(c.name));
    // After a refused key the contents of loc are not relied on.
    if (!c.ok) continue;
    EXPECT_EQ(loc.entryIndex, c.index) << WStringToUtf8(WString(c.name));
    EXPECT_EQ(loc.containerNumber, c.number) << WStringToUtf8(WString(c.name));
    EXPECT_EQ(loc.kind, c.kind) << WStringToUtf8(WString(c.name));
  }
}

TEST_F(TComposedFileTest, NameHashIgnoresSeparatorsButNotCase) {
  EXPECT_EQ(ResourceNameHash(u"scenes/a.png"), ResourceNameHash(u"scenes\\a.png"));
  EXPECT_NE(ResourceNameHash(u"scenes/a.png"), ResourceNameHash(u"Scenes/a.png"));
  // The key from the first # on does not count towards the hash, so a keyed request finds the
  // record stored under the plain name.
  EXPECT_EQ(ResourceNameHash(u"scenes/a.png#s#000#00001#"), ResourceNameHash(u"scenes/a.png"));
  EXPECT_EQ(ComposedNameHash(u""), 0u);
}

TEST_F(TComposedFileTest, ExtensionsAndKeys) {
  TComposedFile c;
  struct Case {
    int32_t kind, number;
    const char16_t* ext;
  } cases[] = {{0, -1, u"cor"}, {1, -1, u"cs"}, {1, 7, u"cs007"}, {2, 12, u"cc012"}, {3, 1, u"cv001"},
               {4, -1, u""},    {5, 0, u"ci000"}, {6, 3, u"co"},   {7, 1, u""}};
  for (const Case& k : cases) {
    // Reset takes the number first and the kind second, the reverse of the order in the case
    // table. Number -1 adds no digits, and kind 6 ignores its number: 3 still gives "co".
    c.Reset(k.number, k.kind, false);
    EXPECT_EQ(c.GetExtension(), k.ext) << k.kind;
  }
  c.Reset(2, 1, false);
  EXPECT_EQ(c.MakeEntryKey(u"png", 42), u"png#s#002#00042#");
  c.Reset(-1, 0, false);
  EXPECT_EQ(c.MakeEntryKey(u"png", 3), WString(u"png#") + kMainContainerKeyLetter + u"#-01#00003#");
  EXPECT_EQ(ReplaceExtension(u"a/b.png", u"x"), u"a/b.x");
  // A name without a dot gets the extension appended instead of replaced.
  EXPECT_EQ(ReplaceExtension(u"noext", u"x"), u"noext.x");
}

TEST_F(TComposedFileTest, MovieHeadIsUnscrambledWhileReading) {
  std::vector<uint8_t> plain = Pattern(2000, 5);
  TMemoryBuffer head;
  head.Append(plain.data(), 300);
  // Only the first 300 of the 2000 bytes are scrambled, with the movie password and not the mount
  // password "PW". The reader must undo exactly that stretch: one byte more or less would spoil
  // the comparison with plain.
  head.ApplyPasswordScramble(GetMoviePassword());
  std::vector<uint8_t> disk(head.GetData(), head.GetData() + 300);
  disk.insert(disk.end(), plain.begin() + 300, plain.end());
  WriteBytes(m_temp.Native("game.cv002"), disk);
  WriteBytes(m_temp.Native("game.cor"), MakeCor3({{Text("p")}}, u"PW"));
  ASSERT_TRUE(MountMainContainer(m_temp.Path("game.cor"), u"PW"));
  TPartContainerCounts parts;
  parts.movieCount = 3;
  parts.moviePath = m_temp.Path("game.cv");
  MountPartContainers(u"PW", parts);

  TFile f;
  WString path;
  ASSERT_TRUE(OpenMovieFile(u"intro.ogv#m#002#00000#", f, &path));
  EXPECT_EQ(path, m_temp.Path("game.cv002"));
  TMemoryBuffer all;
  f.ReadAll(all, 0);
  EXPECT_EQ(std::vector<uint8_t>(all.GetData(), all.GetData() + all.GetLength()), plain);
  f.Close();
  // Unscrambling happens on the data being read; the file on disk must keep its scrambled head.
  EXPECT_EQ(ReadBytes(m_temp.Native("game.cv002")), disk);
  WString cpath;
  ASSERT_TRUE(GetContainerPath(u"intro.ogv#m#002#00000#", cpath));
  EXPECT_EQ(cpath, m_temp.Path("game.cv002"));
  // The key names number 2 as before but with the scene letter, so it must not open as a movie.
  EXPECT_FALSE(OpenMovieFile(u"intro.ogv#s#002#00000#", f));
}

TEST_F(TComposedFileTest, ContainersAreReadFromTwoThreadsOnce) {
  std::vector<TRawEntry> entries;
  for (int i = 0; i < 50; ++i) entries.push_back({Text("entry" + std::to_string(i))});
  WriteBytes(m_temp.Native("game.cor"), MakeCor3({{Text("p")}}, u"PW"));
  WriteBytes(m_temp.Native("game.cs"), MakeCor3(entries, u"PW"));
  ASSERT_TRUE(MountMainContainer(m_temp.Path("game.cor"), u"PW"));
  TPartContainerCounts parts;
  parts.sceneCount = 2;  // lazily read
  parts.scenePath = m_temp.Path("game.cs");
  WriteBytes(m_temp.Native("game.cs000"), MakeCor3(entries, u"PW"));
  WriteBytes(m_temp.Native("game.cs001"), MakeCor3(entries, u"PW"));
  MountPartContainers(u"PW", parts);
  // The workers count failures in an atomic, and the main thread checks the sum once, after both
  // joins.
  std::atomic<int> failures{0};
  auto worker = [&] {
    for (int i = 0; i < 50; ++i) {
      TMemoryFile m;
      // Container i % 2 alternates while the entry is i, so turn 7 asks for "#s#001#00007#" and
      // expects "entry7". Both threads begin with the same unread containers and so compete for
      // their first read.
      const WString name = FormatWString(u"a.png#s#%03d#%05d#", i % 2, i);
      if (!LoadMemoryFile(m, name) || MemoryText(m) != "entry" + std::to_string(i)) ++failures;
    }
  };
  std::thread a(worker), b(worker);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
