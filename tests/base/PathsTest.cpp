// Tests of the engine's path text and of the file and folder operations on
// disk, with their failure messages.
#include "base/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "base/Log.h"
#include "base/platform/NativePath.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

// Checks path handling in two stages: pure text operations driven by tables, then operations on
// real files in a temporary folder. The disk tests prepare and inspect files in native form and
// call the engine functions with backslash paths, so a fault in the engine's own translation
// cannot hide itself. Results are turned into UTF-8 where that makes failures readable. Tests that
// change the environment or the current folder do so through scope objects, which undo the change
// at the end of the block.
std::string U8(const WString& s) {
  return WStringToUtf8(s);
}

// One row of the text table. The operation takes a path and returns the result, so functions that
// edit in place or need more arguments are wrapped below to fit this signature.
struct TTextCase {
  const char* name;
  WString (*op)(const WString&);
  const char16_t* input;
  const char16_t* expected;
};

// The tested function edits its argument, so the wrapper hands it a copy, as the wrappers after it
// do.
WString Normalized(const WString& p) {
  WString s = p;
  NormalizePathSeparators(s);
  return s;
}
WString WithExtensionTxt(const WString& p) {
  WString s = p;
  SetExtension(s, u"txt");
  return s;
}
WString TitleReplaced(const WString& p) {
  WString s = p;
  ReplaceFileTitle(s, u"new");
  return s;
}
WString FolderInserted(const WString& p) {
  WString s = p;
  InsertFolderBeforeFileName(s, u"hd");
  return s;
}
WString MovedToFolder(const WString& p) {
  WString s = p;
  MoveToFolder(s, u"out");
  return s;
}
// Format 1 turns backslashes into forward slashes; format 0 has a test of its own.
WString ForwardSlashes(const WString& p) {
  return ConvertSeparators(p, 1);
}
// The base names a file, and the result is relative to the folder holding it:
// c:\games\quest\gfx\a.png becomes gfx\a.png. A path elsewhere only loses its leading backslash.
WString RelativeToBase(const WString& p) {
  WString s = p;
  MakeRelativePath(s, u"c:\\games\\quest\\game.ced");
  return s;
}

// Several rows fix behaviour that is easy to break by tidying up. The extension is whatever
// follows the last dot, even a dot in a folder name, so dir.old\file gives old\file. GetDirectory
// splits at backslashes only, so a/b.txt has no directory, while GetFileName accepts both
// separators. A parent reference cancels a name only if a separator stands before that name: in
// a\b\c\..\..\..\d the names c and b go, but a has none before it and a\..\d remains.
const TTextCase kTextCases[] = {
    {"normalize mixed", Normalized, u"a//b/c", u"a\\b\\c"},
    {"normalize keeps network pair", Normalized, u"\\\\server\\share", u"\\\\server\\share"},
    {"normalize three leading", Normalized, u"\\\\\\server", u"\\\\server"},
    {"normalize inner run", Normalized, u"a\\\\\\b", u"a\\b"},
    {"canonical drive", CanonicalizePath, u"c:\\x\\y\\..\\z", u"c:\\x\\z"},
    {"canonical needs two separators", CanonicalizePath, u"y\\..\\z", u"y\\..\\z"},
    {"canonical middle", CanonicalizePath, u"x\\a\\..\\b", u"x\\b"},
    {"canonical slashes", CanonicalizePath, u"a/b/../c", u"a\\c"},
    {"canonical twice", CanonicalizePath, u"x\\a\\b\\..\\..\\c", u"x\\c"},
    {"canonical leading dots stay", CanonicalizePath, u"..\\a", u"..\\a"},
    {"canonical single dot stays", CanonicalizePath, u"a\\.\\b", u"a\\.\\b"},
    {"canonical network path", CanonicalizePath, u"\\\\srv\\a\\..\\b", u"\\\\srv\\b"},
    {"canonical first name keeps its pair", CanonicalizePath, u"a\\b\\c\\..\\..\\..\\d", u"a\\..\\d"},
    // After a removal the scan starts at the second character: a leading
    // backslash no longer counts.
    {"canonical rescan skips the first", CanonicalizePath, u"\\a\\..\\b\\..\\c", u"\\b\\..\\c"},
    {"extension of folder dot", GetFileExtension, u"dir.old\\file", u"old\\file"},
    {"extension none", GetFileExtension, u"file", u""},
    {"extension last", GetFileExtension, u"a\\b.tar.gz", u"gz"},
    {"title", GetFileTitle, u"a\\b.tar.gz", u"b.tar"},
    {"title without extension", GetFileTitle, u"a\\b", u"b"},
    {"name backslash", GetFileName, u"a\\b\\c.txt", u"c.txt"},
    {"name slash", GetFileName, u"a/b.txt", u"b.txt"},
    {"name bare", GetFileName, u"name", u"name"},
    {"directory of slash path", GetDirectory, u"a/b.txt", u""},
    {"directory keeps separator", GetDirectory, u"no\\such\\c.txt", u"no\\such\\"},
    {"set extension appends", WithExtensionTxt, u"a\\b", u"a\\b.txt"},
    {"set extension replaces", WithExtensionTxt, u"a\\b.png", u"a\\b.txt"},
    {"replace title", TitleReplaced, u"a\\b.png", u"a\\new.png"},
    {"replace title bare", TitleReplaced, u"b", u"new"},
    {"replace title slash", TitleReplaced, u"a/b.c.png", u"a/new.png"},
    {"insert folder", FolderInserted, u"a\\b.png", u"a\\hd\\b.png"},
    {"insert folder bare", FolderInserted, u"b.png", u"hd\\b.png"},
    {"move to folder", MovedToFolder, u"a\\b.png", u"out\\b.png"},
    {"convert separators", ForwardSlashes, u"a\\b\\c", u"a/b/c"},
    {"relative to base", RelativeToBase, u"c:\\games\\quest\\gfx\\a.png", u"gfx\\a.png"},
    {"relative elsewhere", RelativeToBase, u"\\other\\a.png", u"other\\a.png"},
};

TEST(PathText, Cases) {
  for (const TTextCase& c : kTextCases) {
    // The row's name is printed on failure, since several rows share the same operation.
    EXPECT_EQ(U8(c.op(c.input)), U8(c.expected)) << c.name;
  }
}

TEST(PathText, CanonicalizeLongPathsInOnePass) {
  // Paths come from game files; one with many parent references must not
  // cost a rescan per reference.
  constexpr int kDepth = 50000;
  // The leading x gives the first a a separator before it, so all 50000 names can be cancelled by
  // the 50000 parent references and only x\end is left.
  WString path = u"x";
  for (int i = 0; i < kDepth; ++i) path += u"\\a";
  for (int i = 0; i < kDepth; ++i) path += u"\\..";
  path += u"\\end";
  EXPECT_EQ(CanonicalizePath(path), u"x\\end");
}

TEST(PathText, ConvertSeparatorsOtherFormatUnchanged) {
  EXPECT_EQ(ConvertSeparators(u"a\\b/c", 0), u"a\\b/c");
}

TEST(PathText, IsAbsolute) {
  struct {
    const char16_t* path;
    bool absolute;
  } cases[] = {{u"", false},          {u"c:\\x", true},       {u"\\\\srv\\x", true}, {u"/tmp/x", true},
               {u"\\home\\u", true},  {u"data\\a.png", false}, {u"a", false},         {u"c", false}};
  for (auto& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << U8(c.path);
}

TEST(PathText, PathFoldersAndDepth) {
  WString path = u"a/b/c.txt";
  // The call also normalizes the caller's text, which is why path is a variable and is compared
  // afterwards. The file name is not among the folders.
  std::vector<WString> folders = GetPathFolders(path);
  EXPECT_EQ(path, u"a\\b\\c.txt");
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_EQ(folders[0], u"a");
  EXPECT_EQ(folders[1], u"b");
  // The depth is the number of folders before the name: three here, none for a bare name.
  EXPECT_EQ(GetPathDepth(u"a\\b\\c\\d.txt"), 3);
  EXPECT_EQ(GetPathDepth(u"d.txt"), 0);
}

// A star is not retried further along the name: with *.txt against a.b.txt the first dot is taken
// as the match, and the b behind it then fails against t. Matching respects letter case, unlike
// the lookup of paths on disk, and a star at the end also matches nothing, as abc against abc*
// shows.
TEST(PathText, WildcardMatch) {
  struct {
    const char16_t* name;
    const char16_t* pattern;
    bool match;
  } cases[] = {
      {u"a.txt", u"*.txt", true}, {u"a.b.txt", u"*.txt", false}, {u"abc", u"*", true},     {u"", u"*", true},
      {u"abc", u"a*c", true},     {u"abc", u"abc", true},        {u"abc", u"abd", false},  {u"ab", u"abc", false},
      {u"abc", u"ab", false},     {u"A.TXT", u"*.txt", false},   {u"abc", u"abc*", true},  {u"", u"", true},
  };
  for (auto& c : cases) EXPECT_EQ(WildcardMatch(c.name, c.pattern), c.match) << U8(c.name) << " ~ " << U8(c.pattern);
}

// ---------------------------------------------------------------------------
// On disk
// ---------------------------------------------------------------------------

class PathsOnDisk : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works without a valid
  // folder.
  void SetUp() override { ASSERT_TRUE(m_tmp.Valid()); }
  TTempFolder m_tmp;
};

TEST_F(PathsOnDisk, DirectoryTests) {
  std::filesystem::create_directories(m_tmp.Native("sub"));
  m_tmp.WriteFile("file.txt", "x");
  EXPECT_TRUE(DirectoryExists(m_tmp.Engine("sub")));
  EXPECT_FALSE(DirectoryExists(m_tmp.Engine("file.txt")));
  EXPECT_FALSE(DirectoryExists(m_tmp.Engine("missing")));
  // Empty text is not taken to mean the current folder.
  EXPECT_FALSE(DirectoryExists(u""));
  // An existing folder without a trailing separator is its own directory.
  EXPECT_EQ(GetDirectory(m_tmp.Engine("sub")), m_tmp.Engine("sub"));
  EXPECT_EQ(GetDirectory(m_tmp.Engine("file.txt")), m_tmp.Engine() + u"\\");
  // Only the parent has to exist; x.txt was never created.
  EXPECT_TRUE(ParentDirectoryExists(m_tmp.Engine("sub\\x.txt")));
  EXPECT_EQ(ExistingDirectoryOrEmpty(m_tmp.Engine("sub")), m_tmp.Engine("sub"));
  EXPECT_EQ(ExistingDirectoryOrEmpty(m_tmp.Engine("nope")), u"");
}

TEST_F(PathsOnDisk, MakeDirectoriesCreatesEveryLevel) {
  // The separator at the end must not lead to an extra level with an empty name.
  EXPECT_TRUE(MakeDirectories(m_tmp.Engine("a\\b\\"), 0777));
  EXPECT_TRUE(std::filesystem::is_directory(m_tmp.Native("a/b")));
  EXPECT_TRUE(MakeDirectories(m_tmp.Engine("a\\b"), 0777));  // all there already
  // The parent reference is resolved before anything is created, so x never appears on disk.
  EXPECT_TRUE(MakeDirectories(m_tmp.Engine("c\\x\\..\\d"), 0777));
  EXPECT_TRUE(std::filesystem::is_directory(m_tmp.Native("c/d")));
  EXPECT_FALSE(std::filesystem::exists(m_tmp.Native("c/x")));
  // The last name is taken as a file and left out, so only p and p\q are made.
  EXPECT_TRUE(MakeParentDirectories(m_tmp.Engine("p\\q\\file.txt")));
  EXPECT_TRUE(std::filesystem::is_directory(m_tmp.Native("p/q")));
  EXPECT_FALSE(std::filesystem::exists(m_tmp.Native("p/q/file.txt")));
}

TEST_F(PathsOnDisk, MakeDirectoriesStopsAtFirstFailure) {
  m_tmp.WriteFile("blocker", "file, not folder");
  EXPECT_FALSE(MakeDirectories(m_tmp.Engine("blocker\\x\\y"), 0777));
  // For a path below a regular file, exists answers false and does not throw.
  EXPECT_FALSE(std::filesystem::exists(m_tmp.Native("blocker/x")));
}

TEST_F(PathsOnDisk, FailuresAreLoggedWithTheirTexts) {
  m_tmp.WriteFile("blocker", "file, not folder");
  const std::string blocker = m_tmp.Native("blocker");
  const struct {
    const char* name;
    // Deferred, so that each operation runs inside the loop while its own log capture is active.
    std::function<bool()> op;
    std::string message;  // the whole message behind the stamp
  } cases[] = {
      {"remove", [&] { return RemoveFile(m_tmp.Engine("gone.txt")); },
       "couldn't unlink " + m_tmp.Native("gone.txt")},
      {"rename", [&] { return RenameFile(m_tmp.Engine("gone.txt"), m_tmp.Engine("new.txt")); },
       "couldn't rename " + m_tmp.Native("gone.txt") + " to " + m_tmp.Native("new.txt")},
      {"folder below a file", [&] { return MakeDirectories(m_tmp.Engine("blocker\\x\\y"), 0777); },
       "Error creating directory " + blocker},  // the file in the way, not a folder below it
      // A file where the last folder should be is no folder either.
      {"folder that is a file", [&] { return MakeDirectories(m_tmp.Engine("blocker"), 0777); },
       "Error creating directory " + blocker},
      {"parent that is a file", [&] { return MakeParentDirectories(m_tmp.Engine("blocker\\f.txt")); },
       "Error creating directory " + blocker},
  };
  for (const auto& c : cases) {
    // A new capture for each case makes the count of one line below belong to this operation
    // alone.
    TLogCapture log(LOG_ERROR);
    EXPECT_FALSE(c.op()) << c.name;
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    // The stamp in front varies from run to run, so only the text behind the first colon and space
    // is compared.
    const size_t stampEnd = lines[0].find(": ");
    ASSERT_NE(stampEnd, std::string::npos) << c.name;
    EXPECT_EQ(lines[0].substr(stampEnd + 2), c.message) << c.name;
  }
  // The failed attempts must not have removed or replaced the file in the way.
  EXPECT_TRUE(std::filesystem::is_regular_file(m_tmp.Native("blocker")));
}

TEST_F(PathsOnDisk, RemoveRenameCopy) {
  m_tmp.WriteFile("a.txt", "alpha");
  EXPECT_TRUE(RenameFile(m_tmp.Engine("a.txt"), m_tmp.Engine("b.txt")));
  EXPECT_FALSE(m_tmp.Exists("a.txt"));
  EXPECT_EQ(m_tmp.ReadFile("b.txt"), "alpha");
  // The source has been renamed away, so a second rename has nothing to move.
  EXPECT_FALSE(RenameFile(m_tmp.Engine("a.txt"), m_tmp.Engine("c.txt")));

  std::string big(20000, '\0');
  // As 7 and 256 share no factor, the pattern runs through all 256 byte values, and a copy that
  // stopped at a zero byte or translated line ends would show.
  for (size_t i = 0; i < big.size(); ++i) big[i] = (char)(i * 7);
  m_tmp.WriteFile("big.bin", big);
  // Longer than the source by 30000 bytes, so any remainder of the old contents would show.
  m_tmp.WriteFile("copy.bin", std::string(50000, 'x'));  // truncated by the copy
  EXPECT_TRUE(CopyFileContents(m_tmp.Engine("big.bin"), m_tmp.Engine("copy.bin")));
  EXPECT_EQ(m_tmp.ReadFile("copy.bin"), big);
  EXPECT_FALSE(CopyFileContents(m_tmp.Engine("missing.bin"), m_tmp.Engine("copy2.bin")));
  // Letter case is resolved, so both names lead to big.bin. Opening it as the target would empty
  // the source before it was read, hence the refusal and the check of its contents after it.
  EXPECT_FALSE(CopyFileContents(m_tmp.Engine("big.bin"), m_tmp.Engine("BIG.BIN")));  // the same file
  EXPECT_EQ(m_tmp.ReadFile("big.bin"), big);
  // A missing source must be noticed before the target is created.
  EXPECT_FALSE(m_tmp.Exists("copy2.bin"));

  EXPECT_TRUE(RemoveFile(m_tmp.Engine("b.txt")));
  EXPECT_FALSE(m_tmp.Exists("b.txt"));
  EXPECT_FALSE(RemoveFile(m_tmp.Engine("b.txt")));
}

TEST_F(PathsOnDisk, CopyThatCannotWriteFails) {
  // This device accepts being opened but fails writes as a full disk does. It is not present on
  // every platform, so the test is skipped without it.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  m_tmp.WriteFile("data.bin", std::string(10000, 'd'));
  EXPECT_FALSE(CopyFileContents(m_tmp.Engine("data.bin"), u"/dev/full"));
}

TEST_F(PathsOnDisk, StatAndTimes) {
  m_tmp.WriteFile("s.txt", "12345");
  TStatRecord record;
  ASSERT_TRUE(StatPath(m_tmp.Engine("s.txt"), record));
  EXPECT_EQ(record.size, 5);
  EXPECT_TRUE(S_ISREG(record.mode));
  int64_t access = 0, modification = 0;
  // A null pointer leaves out a time the caller does not want.
  EXPECT_TRUE(GetFileTimes(m_tmp.Engine("s.txt"), &access, &modification, nullptr));
  EXPECT_GT(modification, 0);
  // The record still holds size 5 from the call above, so the 0 afterwards proves that a failure
  // clears it.
  EXPECT_FALSE(StatPath(m_tmp.Engine("none"), record));
  EXPECT_EQ(record.size, 0);
  // The same holds for the time: modification was above 0 and must be reset.
  EXPECT_FALSE(GetFileTimes(m_tmp.Engine("none"), nullptr, &modification, nullptr));
  EXPECT_EQ(modification, 0);
}

TEST_F(PathsOnDisk, DirectoryEnumeration) {
  std::filesystem::create_directories(m_tmp.Native("d1"));
  std::filesystem::create_directories(m_tmp.Native("d2"));
  m_tmp.WriteFile("f.txt", "");
  m_tmp.WriteFile("g.png", "");

  TDirectory dir;
  ASSERT_TRUE(dir.Open(m_tmp.Engine()));
  std::vector<std::string> folders, txt, all;
  WString name;
  // GetFirst starts a new listing on the folder already open, so one Open serves all three loops.
  // The empty pattern puts no limit on the names.
  for (bool more = dir.GetFirst(name, u"", TDirectory::kDirectories); more; more = dir.GetNext(name)) {
    folders.push_back(U8(name));
  }
  for (bool more = dir.GetFirst(name, u"*.txt", TDirectory::kFiles); more; more = dir.GetNext(name)) {
    txt.push_back(U8(name));
  }
  // With no pattern or kind given, files and folders are both listed: d1, d2, f.txt and g.png.
  for (bool more = dir.GetFirst(name); more; more = dir.GetNext(name)) all.push_back(U8(name));
  // The system returns entries in no fixed order, so they are sorted before the comparison.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(txt, (std::vector<std::string>{"f.txt"}));
  EXPECT_EQ(all.size(), 4u);  // never "." or ".."

  // Never opened, so GetFirst has to report that there is nothing to list.
  TDirectory closed;
  EXPECT_FALSE(closed.GetFirst(name));
  EXPECT_FALSE(closed.Open(m_tmp.Engine("missing")));

  std::vector<WString> names;
  GetDirectories(m_tmp.Engine(), names);
  EXPECT_EQ(names.size(), 2u);
}

TEST_F(PathsOnDisk, GetFilesRelativeToFolder) {
  m_tmp.WriteFile("top.txt", "");
  m_tmp.WriteFile("sub/mid.txt", "");
  m_tmp.WriteFile("sub/deeper/low.txt", "");
  std::vector<WString> files;
  GetFiles(m_tmp.Engine(), files);
  std::vector<std::string> got;
  for (const WString& f : files) got.push_back(U8(f));
  // Sub-folders are listed before the folder's own files.
  ASSERT_EQ(got.size(), 3u);
  // Read before the sort below destroys the order. A file directly in the folder keeps a leading
  // backslash, while those from sub-folders have none.
  EXPECT_EQ(got.back(), "\\top.txt");
  // The backslash sorts before lower-case letters, so \top.txt comes first in the expected list.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"\\top.txt", "sub\\deeper\\low.txt", "sub\\mid.txt"}));
}

TEST_F(PathsOnDisk, GetFilesOfTheCurrentFolderStaysInIt) {
  // A sub-folder name that exists nowhere else, so a walk that strays to
  // the root finds nothing under it.
  const std::string sub = "sub-" + std::filesystem::path(m_tmp.Native()).filename().string();
  m_tmp.WriteFile("top.txt", "");
  m_tmp.WriteFile(sub + "/mid.txt", "");
  m_tmp.WriteFile(sub + "/deeper/low.txt", "");
  // Declared after the fixture's folder and destroyed before it, so the process has left the
  // folder by the time that object goes.
  TCurrentFolder cwd(m_tmp.Native());
  std::vector<WString> files;
  // With empty text as the folder, its own files carry no leading backslash, because top.txt with
  // one would name a file in the root.
  GetFiles(u"", files);
  std::vector<std::string> got;
  for (const WString& f : files) got.push_back(U8(f));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{sub + "\\deeper\\low.txt", sub + "\\mid.txt", "top.txt"}));
}

TEST_F(PathsOnDisk, GetFilesEndsSymbolicLinkLoops) {
  m_tmp.WriteFile("a/file.txt", "");
  // This link leads back to the root of the walk and the next one to its own folder. Followed
  // without a check, they would list file.txt again under ever longer paths; it must appear once.
  ASSERT_EQ(::symlink(m_tmp.Native().c_str(), m_tmp.Native("a/up").c_str()), 0);
  ASSERT_EQ(::symlink(m_tmp.Native("a").c_str(), m_tmp.Native("a/self").c_str()), 0);
  std::vector<WString> files;
  GetFiles(m_tmp.Engine(), files);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], u"a\\file.txt");
}

// Not one component is spelled as on disk, so each level has to be matched on its own.
TEST_F(PathsOnDisk, LetterCaseIsResolved) {
  m_tmp.WriteFile("Data/Images/Hero.PNG", "png");
  EXPECT_TRUE(DirectoryExists(m_tmp.Engine("data\\IMAGES")));
  TStatRecord record;
  EXPECT_TRUE(StatPath(m_tmp.Engine("DATA\\images\\hero.png"), record));
  EXPECT_EQ(record.size, 3);
  EXPECT_TRUE(CopyFileContents(m_tmp.Engine("data\\images\\hero.png"), m_tmp.Engine("data\\copy.png")));
  EXPECT_EQ(m_tmp.ReadFile("Data/copy.png"), "png");  // new names land in the existing folder
  // The source is found as copy.png although it is asked for as COPY.png.
  EXPECT_TRUE(RenameFile(m_tmp.Engine("data\\COPY.png"), m_tmp.Engine("data\\moved.png")));
  EXPECT_TRUE(m_tmp.Exists("Data/moved.png"));
}

TEST_F(PathsOnDisk, TempDirFallsThrough) {
  // The variables are set up so that the first two candidates fail: TMPDIR is unset and TMP names
  // a missing folder, which leaves TEMP.
  TScopedEnv tmpdir("TMPDIR", nullptr);
  TScopedEnv tmpVar("TMP", m_tmp.Native("missing").c_str());
  TScopedEnv temp("TEMP", m_tmp.Native().c_str());
  EXPECT_EQ(U8(GetTempDir()), m_tmp.Native() + "/");
  // Laid over the earlier TEMP override and destroyed before it, so the original value is what
  // remains at the end. With no candidate left, /tmp is used. The result keeps forward slashes and
  // ends in one, unlike the special folders.
  TScopedEnv noTemp("TEMP", nullptr);
  EXPECT_EQ(U8(GetTempDir()), "/tmp/");
}

TEST_F(PathsOnDisk, SpecialFolders) {
  {
    // The slash at the end must be gone from the result. The block ends these overrides before the
    // fallbacks are tested.
    TScopedEnv config("XDG_CONFIG_HOME", "/xdg/config/");
    TScopedEnv data("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(GetAppDataDir(), u"\\xdg\\config");
    EXPECT_EQ(GetLocalAppDataDir(), u"\\xdg\\data");
  }
  TScopedEnv home("HOME", "/home/player");
  TScopedEnv config("XDG_CONFIG_HOME", nullptr);
  // A relative value counts as unset, so the data folder falls back to the one below HOME, just as
  // the configuration folder does for its unset variable.
  TScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
  EXPECT_EQ(GetAppDataDir(), u"\\home\\player\\.config");
  EXPECT_EQ(GetLocalAppDataDir(), u"\\home\\player\\.local\\share");
  // An identifier with no folder to offer gives empty text.
  EXPECT_EQ(GetSpecialFolder(0x26), u"");
  WString program = GetProgramFolder();
  ASSERT_FALSE(program.empty());
  // The program folder ends in a separator, so a file name can be appended directly; the data
  // folders above have none.
  EXPECT_EQ(program.back(), u'\\');
}

TEST_F(PathsOnDisk, CurrentFolder) {
  // Sets the folder that is current already; it is here for its destructor, which undoes the
  // changes made by the calls below.
  TCurrentFolder keep(std::filesystem::current_path().string());
  m_tmp.WriteFile("sub/x.txt", "");
  EXPECT_TRUE(SetCurrentDirectoryToFolderOf(m_tmp.Engine("sub\\x.txt")));
  EXPECT_EQ(GetCurrentDirectoryString(), m_tmp.Engine("sub"));
  WString path = m_tmp.Engine("sub\\x.txt");
  MakeRelativeToCurrentDirectory(path);
  EXPECT_EQ(path, u"x.txt");
  // The last separator is a forward slash and y.txt does not exist: with true passed, the folder
  // in front of that slash is still the one entered.
  EXPECT_TRUE(SetCurrentDirectoryToFolderOf(m_tmp.Engine() + u"/y.txt", true));
  EXPECT_EQ(GetCurrentDirectoryString(), m_tmp.Engine());
}

TEST_F(PathsOnDisk, BrowseForFolderUsesChooserOnPath) {
  std::filesystem::create_directories(m_tmp.Native("bin"));
  std::filesystem::create_directories(m_tmp.Native("picked folder"));
  WString chosen = u"unchanged";
  {
    // The search path holds just an empty folder, so no chooser installed on the machine can be
    // found and open a window.
    TScopedEnv path("PATH", m_tmp.Native("bin").c_str());
    EXPECT_FALSE(BrowseForFolder(u"Pick", u"", chosen));  // no chooser: a cancel
    EXPECT_EQ(chosen, u"unchanged");
  }
  // A small script plays the chooser by printing a folder. The space in its name shows that the
  // whole output line is taken as one path.
  m_tmp.WriteFile("bin/zenity", "#!/bin/sh\necho '" + m_tmp.Native("picked folder") + "'\n");
  ::chmod(m_tmp.Native("bin/zenity").c_str(), 0755);
  // The test's own folder comes first, so its script is found before an installed chooser.
  std::string pathList = m_tmp.Native("bin") + ":/usr/bin:/bin";
  TScopedEnv path("PATH", pathList.c_str());
  ASSERT_TRUE(BrowseForFolder(u"Pick", u"", chosen));
  // The line break that echo adds must be gone and the separators turned into backslashes.
  EXPECT_EQ(chosen, m_tmp.Engine("picked folder"));
  // Exit status 1 is how zenity reports a cancelled dialog.
  m_tmp.WriteFile("bin/zenity", "#!/bin/sh\nexit 1\n");
  EXPECT_FALSE(BrowseForFolder(u"Pick", u"", chosen));
}

}  // namespace
