#include "game/GameLoad.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "support/LogCapture.h"
#include "PlayerProcess.h"
#include "base/Paths.h"
#include "files/Passwords.h"
#include "files/TStandardPaths.h"
#include "game/CommandLine.h"
#include "game/PlayerState.h"
#include "game/ConfigIni.h"

namespace {

// Points the per-user folders into a temporary folder for one test.
class UserFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = MakeTempFolder();
    const char* old = getenv("XDG_DATA_HOME");
    m_hadOld = old != nullptr;
    if (old) m_old = old;
    setenv("XDG_DATA_HOME", m_root.c_str(), 1);
    TStandardPaths::ResetSettings();
  }
  void TearDown() override {
    if (m_hadOld) {
      setenv("XDG_DATA_HOME", m_old.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    TStandardPaths::ResetSettings();
    RemoveTree(m_root);
  }
  std::string UserConfigFile() const {
    return SystemPathOf(MakeCanonicalPath(TStandardPaths().GetUserConfigDir() + u"/config.ini"));
  }

  std::string m_root;
  std::string m_old;
  bool m_hadOld = false;
};

TEST_F(UserFolderTest, UserConfigIsReadWithoutGameFileAndItsLogLevelApplies) {
  std::string file = UserConfigFile();
  ASSERT_EQ(file.rfind(m_root, 0), 0u) << file;
  WriteWholeFile(file, "File = other.ceb\nMusicVolume = 33\nLogLevel = Warning\n");
  TLogCapture log;
  TStartupSettings settings;
  settings.gameFile = u"game.ceb";
  ReadUserConfig(settings);
  EXPECT_EQ(settings.gameFile, u"game.ceb");
  EXPECT_EQ(settings.volumes[kMusicVolume], 33);
  EXPECT_EQ(gLogLevel, LOG_WARNING);
  EXPECT_TRUE(log.Contains("Loading from ")) << log.Text();
}

TEST_F(UserFolderTest, VolumesAreWrittenIntoTheUserConfig) {
  WriteConfigVolumes(10, 20, 30, 40, 50);
  EXPECT_EQ(ReadWholeFile(UserConfigFile()),
            "MusicVolume = 10\nSoundVolume = 20\nSpeechVolume = 30\nMovieVolume = 40\nGlobalVolume = 50\n");
}

TEST_F(UserFolderTest, LoadGameFixesTheSettingsAndTheGamePassword) {
  std::vector<std::string> args = {"corplayer", "-w", "-p", "SECRET", "-ll", "error", "my.ceb"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  TCmdLineParser parser;
  ASSERT_TRUE(ParseCommandLine((int)argv.size(), argv.data(), parser));
  int windowSize[2] = {1280, 720};
  int gameSize[2] = {0, 0};
  TStartupSettings settings;
  TLogCapture log;
  EXPECT_FALSE(LoadGame(windowSize, gameSize, (int)argv.size(), argv.data(), parser, &settings));
  EXPECT_FALSE(settings.fullScreen);
  EXPECT_EQ(settings.gameFile, u"my.ceb");
  EXPECT_EQ(GetGamePassword(), u"SECRET");
  EXPECT_EQ(gLogLevel, LOG_ERROR);
  EXPECT_TRUE(log.Contains("Loading game from file 'my.ceb' failed!")) << log.Text();
  EXPECT_FALSE(log.Contains("SECRET")) << log.Text();
  ResetPasswordsToDefaults();
  g_gamePassword = kDefaultGamePassword;
}

}  // namespace
