// Tests of the start-up settings with the per-user folder in a temporary
// folder: the user config, the volumes and LoadGame.
#include "game/GameLoad.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "base/Paths.h"
#include "files/Passwords.h"
#include "files/TStandardPaths.h"
#include "game/CommandLine.h"
#include "game/PlayerState.h"
#include "game/ConfigIni.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace {

// Points the per-user folders into a temporary folder for one test.
class UserFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { TStandardPaths::ResetSettings(); }
  void TearDown() override { TStandardPaths::ResetSettings(); }
  std::string UserConfigFile() const {
    return SystemPathOf(MakeCanonicalPath(TStandardPaths().GetUserConfigDir() + u"/config.ini"));
  }

  TTempFolder m_temp{"corplayer-test"};
  const std::string m_root = m_temp.Native();
  TScopedEnv m_dataHome{"XDG_DATA_HOME", m_root};
};

TEST_F(UserFolderTest, UserConfigIsReadWithoutGameFileAndItsLogLevelApplies) {
  std::string file = UserConfigFile();
  ASSERT_EQ(file.rfind(m_root, 0), 0u) << file;
  WriteText(file, "File = other.ceb\nMusicVolume = 33\nLogLevel = Warning\n");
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
  EXPECT_EQ(ReadText(UserConfigFile()),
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
