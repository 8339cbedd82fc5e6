// Tests of whole-file loading: disk names without entry keys, savegame
// names, private temporary files and extracted entries.
#include "files/MemoryFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/TComposedFile.h"
#include "files/TFile.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

class MemoryFileTest : public ::testing::Test {
 protected:
  // Mounted containers are shared by the whole process, and one left by another test would change
  // where names are looked up.
  void SetUp() override { UnmountAllContainers(); }
  // Runs even when an ASSERT leaves the test early, so temporary files do not pile up.
  void TearDown() override { DeleteTemporaryFiles(); }
  TTempFolder m_temp;
};

TEST_F(MemoryFileTest, AllocateAndFree) {
  TMemoryFile m;
  {
    // The capture lives only in this block, around the one call that is expected to log.
    TLogCapture log;
    EXPECT_EQ(m.GetBuffer(), nullptr);
    EXPECT_TRUE(log.Contains("Accessing buffer of memory file but buffer does not exist"));
  }
  ASSERT_TRUE(m.Allocate(100));
  uint8_t* first = m.GetBuffer();
  ASSERT_TRUE(m.Allocate(50));
  EXPECT_EQ(m.GetBuffer(), first);  // large enough storage stays
  EXPECT_EQ(m.GetSize(), 50);
  // A negative size is refused and also sets the size to 0, so the earlier 50 does not survive the
  // failed call.
  EXPECT_FALSE(m.Allocate(-1));
  EXPECT_EQ(m.GetSize(), 0);
  m.Free();
  EXPECT_EQ(m.GetSize(), 0);
}

TEST_F(MemoryFileTest, DiskNamesLoseTheirKeys) {
  WriteText(m_temp.Native("a.png"), "AAA");
  WriteText(m_temp.Native("x.png"), "XXXX");
  WriteText(m_temp.Native("empty.txt"), "");
  struct Case {
    WString name;
    bool ok;
    int32_t size;
  } cases[] = {
      {m_temp.Path("a.png#i#000#00042#"), true, 3},  // containers not mounted: from disk
      {m_temp.Path("x.png#001#000017#"), true, 4},   // the older twelve-character form
      {m_temp.Path("a.png"), true, 3},
      {m_temp.Path("empty.txt"), true, 0},
      {m_temp.Path("a.png#bad#key#1#"), false, 0},
      {m_temp.Path("missing.png"), false, 0},
      {u"", false, 0},
  };
  // A well-formed key is cut off and the rest opened from disk. "#bad#key#1#" does not have the
  // form of a key, so it does not lead to a.png and the load fails. An empty file loads
  // successfully with size 0, so the size alone does not tell success from failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(WStringToUtf8(c.name));
    TLogCapture log;
    TMemoryFile m;
    EXPECT_EQ(LoadMemoryFile(m, c.name), c.ok);
    EXPECT_EQ(m.GetSize(), c.size);
    if (!c.ok && !c.name.empty()) {
      // The message gives the name as the caller wrote it, key included, not the shortened disk
      // name.
      EXPECT_TRUE(log.Contains("Could not open file '" + WStringToUtf8(c.name) + "'"));
    }
    // TFile takes the same names by another route and must accept and refuse the same ones.
    TFile f;
    EXPECT_EQ(f.OpenFromContainers(c.name), c.ok);
    if (!c.ok && !c.name.empty()) {
      EXPECT_TRUE(log.Contains(WStringToUtf8(c.name) + " could not be opened"));
    }
  }
  EXPECT_TRUE(FileExistsInGame(m_temp.Path("a.png")));
  EXPECT_FALSE(FileExistsInGame(m_temp.Path("b.png")));
}

TEST_F(MemoryFileTest, SavegameNamesNeedTheSavegameContainer) {
  TLogCapture log;
  TMemoryFile m;
  // A key of kind "g" refers to the savegame container, and none is open. The message therefore
  // speaks of a container, unlike the one for a missing disk file.
  EXPECT_FALSE(LoadMemoryFile(m, u"ctp_savedata.xml#g#-01#00000#"));
  EXPECT_TRUE(log.Contains("Could not open file 'ctp_savedata.xml#g#-01#00000#' in container"));
}

TEST_F(MemoryFileTest, TemporaryFilesArePrivateAndExclusive) {
  // Both calls ask for the same stem and extension, so the names differ only if the function makes
  // them unique. The folder part of the first is no obstacle, though no such folder was made.
  const WString a = MakeTempFilePath(u"some/dir/shot", u"png");
  const WString b = MakeTempFilePath(u"shot", u"png");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  WString native = a;
  // The path may contain backslashes, which stat would take as part of a name.
  std::replace(native.begin(), native.end(), u'\\', u'/');
  const std::string path = WStringToUtf8(native);
  struct stat st {};
  // The file already exists when its path is returned, so the name is taken before the caller
  // writes to it.
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  const std::string folder = path.substr(0, path.rfind('/'));
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask keeps only the permission bits; 0700 lets the owner alone list or enter the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_NE(path.find("shot"), std::string::npos);
  DeleteTemporaryFiles();
  EXPECT_NE(stat(path.c_str(), &st), 0);
  EXPECT_NE(stat(folder.c_str(), &st), 0);  // the empty folder is not left behind

  // The next temporary file gets a private folder again.
  const WString again = MakeTempFilePath(u"shot", u"png");
  ASSERT_FALSE(again.empty());
  // The first folder was removed along with its file, so this call has to create one anew, with
  // the same permissions.
  WString nativeAgain = again;
  std::replace(nativeAgain.begin(), nativeAgain.end(), u'\\', u'/');
  const std::string pathAgain = WStringToUtf8(nativeAgain);
  ASSERT_EQ(stat(pathAgain.c_str(), &st), 0);
  ASSERT_EQ(stat(pathAgain.substr(0, pathAgain.rfind('/')).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  DeleteTemporaryFiles();
  EXPECT_NE(stat(pathAgain.c_str(), &st), 0);
}

TEST_F(MemoryFileTest, OneTemporaryFileGoesAndTheOthersStay) {
  const WString first = MakeTempFilePath(u"first", u"webp");
  const WString second = MakeTempFilePath(u"second", u"ogv");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(m_temp.WriteFile("keep.txt", "x"));
  // This file lies in the test's own folder and did not come from MakeTempFilePath, so deleting by
  // path has to tell the two apart.
  const WString outside = m_temp.Engine("keep.txt");
  DeleteTemporaryFile(first);
  DeleteTemporaryFile(outside);  // not ours: left alone
  EXPECT_FALSE(FileExists(first));
  EXPECT_TRUE(FileExists(second));
  EXPECT_TRUE(FileExists(outside));
  DeleteTemporaryFiles();
  EXPECT_FALSE(FileExists(second));
}

TEST_F(MemoryFileTest, ExtractEntryToTempFile) {
  // A savegame container with one entry, assembled by hand (empty password).
  std::vector<uint8_t> file = {'C', 'O', 'R', '3'};
  // One entry: its record is the four words between "HDR" and "END", and the 5 among them is the
  // byte count of "hello".
  PutBE32(file, 1);
  const std::string block = "HDR";
  file.insert(file.end(), block.begin(), block.end());
  PutBE32(file, 0);
  PutBE32(file, 5);
  PutBE32(file, 0);
  PutBE32(file, 0);
  // The payload starts right after "END", at byte 4 + 4 + 3 + 16 + 3 = 30.
  file.insert(file.end(), {'E', 'N', 'D', 'h', 'e', 'l', 'l', 'o'});
  WriteBytes(m_temp.Native("s.sav"), file);
  ASSERT_TRUE(OpenSavegameContainer(m_temp.Path("s.sav"), u""));
  WString path;
  // The index in the key, 00000, selects the entry; the second argument only supplies a name for
  // the temporary file.
  ASSERT_TRUE(ExtractEntryToTempFile(u"pic.png#g#-01#00000#", u"folder/pic.png", path));
  WString native = path;
  std::replace(native.begin(), native.end(), u'\\', u'/');
  EXPECT_EQ(ReadBytes(WStringToUtf8(native)), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
  // Index 3 is past the single entry, so there is nothing to extract. The next call asks for a
  // movie of kind "m", which the open savegame does not provide.
  EXPECT_FALSE(ExtractEntryToTempFile(u"pic.png#g#-01#00003#", u"pic.png", path));
  EXPECT_FALSE(ExtractEntryToTempFile(u"movie.ogv#m#000#00000#", u"m.ogv", path));
}

}  // namespace
