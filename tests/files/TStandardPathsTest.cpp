// Tests of the player's folders: the per-user folder from the game's names
// and the local-directory option.
#include "files/TStandardPaths.h"

#include <gtest/gtest.h>

#include "base/Paths.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

// Checks which folders TStandardPaths gives for the product names, editor mode, override and
// local-directory option set beforehand. Those settings are static, so one test's values would
// reach the next; the fixture resets them before and after each test. SetUp also records the local
// data folder, the prefix of most expected paths.
class TStandardPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TStandardPaths::ResetSettings();
    m_local = GetLocalAppDataDir();
  }
  void TearDown() override { TStandardPaths::ResetSettings(); }

  TTempFolder m_temp;
  // Must stay declared after m_temp: members are built in declaration order, and this initializer
  // calls m_temp.
  TScopedEnv m_dataHome{"XDG_DATA_HOME", m_temp.Native("data")};
  WString m_local;
};

TEST_F(TStandardPathsTest, PerUserFolderFromTheGameNames) {
  TStandardPaths paths;
  TStandardPaths::SetProductFolders(u"Acme", u"Quest", u"game.ceb");
  const WString folder = paths.GetUserConfigDir();
  EXPECT_EQ(folder, m_local + u"/Acme/Quest/");
  EXPECT_TRUE(DirectoryExists(folder));
  EXPECT_EQ(paths.GetLogDir(), folder);
  EXPECT_EQ(paths.GetSavegameDir(), folder + u"Savegames");

  // With both names empty, the third argument names the folder, under a fixed parent.
  TStandardPaths::SetProductFolders(u"", u"", u"game.ceb");
  EXPECT_EQ(paths.GetUserConfigDir(), m_local + u"/CorvantineStudio/game.ceb/");

  TStandardPaths::SetEditorMode(true);
  EXPECT_EQ(paths.GetUserConfigDir(), m_local + u"/Corvantine Editor/");
  TStandardPaths::SetEditorMode(false);

  // The override replaces the whole path. A slash is added only where no separator ends it:
  // "saves" gains one, "saves2\" stays as it is.
  TStandardPaths::SetUserFolderOverride(m_temp.Path("saves"));
  EXPECT_EQ(paths.GetUserConfigDir(), m_temp.Path("saves") + u"/");
  TStandardPaths::SetUserFolderOverride(m_temp.Path("saves2\\"));
  EXPECT_EQ(paths.GetUserConfigDir(), m_temp.Path("saves2\\"));
}

TEST_F(TStandardPathsTest, NamesFromTheGameFileStayInsideTheFolder) {
  struct Case {
    const char16_t* in;
    // Separators become underscores before the outer dots go: "../../etc" turns into ".._.._etc",
    // then "_.._etc". Inner dots stay.
    const char16_t* out;
  } cases[] = {{u"Acme", u"Acme"},        {u"../../etc", u"_.._etc"}, {u"..", u""},  {u".hidden", u"hidden"},
               {u"a/b\\c:d", u"a_b_c_d"}, {u" Quest. ", u"Quest"},    {u"\x01x", u"_x"}};
  for (const Case& c : cases) EXPECT_EQ(MakeSafePathComponent(c.in), c.out) << WStringToUtf8(WString(c.in));

  TStandardPaths paths;
  TStandardPaths::SetProductFolders(u"../..", u"/etc", u"game.ceb");
  const WString folder = paths.GetUserConfigDir();
  // "../.." becomes ".._..", which loses its dots at both ends and leaves "_".
  EXPECT_EQ(folder, m_local + u"/_/_etc/");
  EXPECT_EQ(folder.find(u".."), WString::npos);
}

TEST_F(TStandardPathsTest, LocalDirOptionAndFolders) {
  TLogCapture log;
  TStandardPaths::SetUseLocalAppDataOption(u"maybe");
  EXPECT_TRUE(log.Contains("Invalid value for command line parameter 'uselocaldir'."));
  TStandardPaths::SetUseLocalAppDataOption(u"false");
  TStandardPaths paths;
  TStandardPaths::SetProductFolders(u"Acme", u"Quest", u"g");
  const WString roaming = GetAppDataDir();
  // Only the prefix is compared, so this holds whatever product folders follow it.
  EXPECT_EQ(paths.GetUserConfigDir().substr(0, roaming.size()), roaming);
  EXPECT_FALSE(paths.GetExecutableDir().empty());
  EXPECT_EQ(paths.GetDataDir(true), GetCurrentDirectoryString());  // no containers mounted
  EXPECT_EQ(paths.GetDataDir(false), paths.GetExecutableDir());
  EXPECT_FALSE(paths.GetTempDir().empty());
}

}  // namespace
