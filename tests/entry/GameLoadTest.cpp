// Tests of the start-up settings with the per-user folder in a temporary
// folder (the user config, the volumes), of the window size the settings
// give, and of LoadGame in the test process with a game: the window, the
// back end, the deferred window of EOS (on the fake EOS library) with the
// key and login arguments it is handed, the start options.
#include "entry/GameLoad.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <stdlib.h>

#include <optional>
#include <string>

#include "base/Paths.h"
#include "entity/EntityTestSupport.h"
#include "files/Passwords.h"
#include "files/TStandardPaths.h"
#include "entry/CommandLine.h"
#include "game/PlayerState.h"
#include "entry/ConfigIni.h"
#include "game/GameControl.h"
#include "entry/GameWindow.h"
#include "entry/Shutdown.h"
#include "graphicslib/subsystemGL/TGraphicsSubSystemGL.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "platforms/TGameClientSDK.h"
#include "platforms/fakes/FakeStoreLibrary.h"
#include "render/TRenderer.h"
#include "data/hooks/LuaState.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"
#include "support/TestGame.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Points the per-user folders into a temporary folder for one test.
class UserFolderTest : public ::testing::Test {
 protected:
  // The path settings are static and outlive each test, so they are reset on both sides: folders
  // set by an earlier test must not lead here, nor those set here into the next one.
  void SetUp() override { TStandardPaths::ResetSettings(); }
  void TearDown() override { TStandardPaths::ResetSettings(); }
  // Asks a fresh TStandardPaths on every call, so the answer follows the settings in force. After
  // SetProductFolders it names another file than before, and a test that writes the file must set
  // the folders first.
  std::string UserConfigFile() const {
    return SystemPathOf(MakeCanonicalPath(TStandardPaths().GetUserConfigDir() + u"/config.ini"));
  }

  // Declared first and so destroyed last, after the temporary folder and the environment, and
  // after the members of a derived fixture.
  entity_test::TEntitySweep m_sweep;  // the characters' entities of a loaded game
  TTempFolder m_temp{"corplayer-test"};
  // The order of these members matters: m_root is read from m_temp, and m_dataHome from m_root.
  // Moving one up would read a member not yet constructed.
  const std::string m_root = m_temp.Native();
  TScopedEnv m_dataHome{"XDG_DATA_HOME", m_root};
};

TEST_F(UserFolderTest, UserConfigIsReadWithoutGameFileAndItsLogLevelApplies) {
  std::string file = UserConfigFile();
  // A starts-with test: rfind with position 0 can match only at the beginning. It is an ASSERT so
  // that the test ends before the write below if the path lies outside the temporary folder.
  ASSERT_EQ(file.rfind(m_root, 0), 0u) << file;
  WriteText(file, "File = other.ceb\nMusicVolume = 33\nLogLevel = Warning\n");
  TLogCapture log;
  TStartupSettings settings;
  settings.gameFile = u"game.ceb";
  ReadUserConfig(settings);
  // The "File" entry names another game on purpose: the user config must leave the game file
  // already set alone, while the volume and the log level of the same text do apply.
  EXPECT_EQ(settings.gameFile, u"game.ceb");
  EXPECT_EQ(settings.volumes[kMusicVolume], 33);
  EXPECT_EQ(gLogLevel, LOG_WARNING);
  EXPECT_TRUE(log.Contains("Loading from ")) << log.Text();
}

TEST_F(UserFolderTest, VolumesAreWrittenIntoTheUserConfig) {
  // Five different numbers, so two swapped arguments show up. The whole file is compared, which
  // also fixes the order of the entries and rules out extra ones.
  WriteConfigVolumes(10, 20, 30, 40, 50);
  EXPECT_EQ(ReadText(UserConfigFile()),
            "MusicVolume = 10\nSoundVolume = 20\nSpeechVolume = 30\nMovieVolume = 40\nGlobalVolume = 50\n");
}

TEST_F(UserFolderTest, LoadGameFixesTheSettingsAndTheGamePassword) {
  std::vector<std::string> args = {"corplayer", "-w", "-p", "SECRET", "-ll", "error", "my.ceb"};
  std::vector<char*> argv;
  // argv points into the strings' own buffers, hence the loop by reference; a copy would leave
  // dangling pointers. The vector args must not change after this.
  for (std::string& a : args) argv.push_back(a.data());
  TCmdLineParser parser;
  ASSERT_TRUE(ParseCommandLine((int)argv.size(), argv.data(), parser));
  int windowSize[2] = {1280, 720};
  int gameSize[2] = {0, 0};
  TStartupSettings settings;
  TLogCapture log;
  // The load is meant to fail at the game file. The settings are checked afterwards all the same,
  // as they are worked out before the file is opened.
  EXPECT_FALSE(LoadGame(windowSize, gameSize, (int)argv.size(), argv.data(), parser, &settings));
  EXPECT_FALSE(settings.fullScreen);
  EXPECT_EQ(settings.gameFile, u"my.ceb");
  EXPECT_EQ(GetGamePassword(), u"SECRET");
  EXPECT_EQ(gLogLevel, LOG_ERROR);
  EXPECT_TRUE(log.Contains("Loading game from file 'my.ceb' failed!")) << log.Text();
  EXPECT_FALSE(log.Contains("SECRET")) << log.Text();
  // UserFolderTest's TearDown resets only the paths, so this test itself undoes what LoadGame left
  // in the globals, even though the load failed.
  Shutdown(false);
  ResetPasswordsToDefaults();
  g_gamePassword = kDefaultGamePassword;
}

TEST(WindowSize, TheModesAndTheDesktopGiveTheWindowSize) {
  struct TCase {
    const char* name;
    bool fullScreen;
    int mode;
    int desktopWidth;
    int width;
    int height;
  };
  // Game 640 x 480, an explicit size of 800 x 600, desktops x 768.
  const TCase cases[] = {
      {"windowed", false, kResolutionAuto, 1024, 640, 480},
      {"windowed desktop", false, kResolutionDesktop, 1024, 640, 480},
      {"windowed explicit", false, kResolutionExplicit, 1024, 800, 600},
      {"full, 4:3 desktop", true, kResolutionAuto, 1024, 640, 480},
      {"full, wide desktop", true, kResolutionAuto, 1366, 1366, 768},
      {"full, game mode", true, kResolutionGame, 1366, 640, 480},
      {"full, desktop mode", true, kResolutionDesktop, 1024, 1024, 768},
      {"full, explicit", true, kResolutionExplicit, 1366, 800, 600},
  };
  // On "auto" in full screen the aspect ratio decides: 1024 / 768 equals 640 / 480 (1.33), so the
  // game's size stays, while 1366 / 768 (1.78) differs and the desktop's size is taken. In a
  // window "desktop" has no effect. The explicit 800 x 600 is set in every case, so the other
  // modes also show that they ignore it.
  for (const TCase& c : cases) {
    TStartupSettings settings;
    settings.fullScreen = c.fullScreen;
    settings.resolutionMode = c.mode;
    settings.windowSize[0] = 800;
    settings.windowSize[1] = 600;
    const int game[2] = {640, 480};
    int window[2] = {0, 0};
    ChooseWindowSize(settings, game, c.desktopWidth, 768, window);
    EXPECT_EQ(window[0], c.width) << c.name;
    EXPECT_EQ(window[1], c.height) << c.name;
  }
}

// LoadGame with a game in the test process, SDL's video offscreen, the log
// left where the test has it ("-lf").
class LoadGameTest : public UserFolderTest {
 protected:
  // A failed ASSERT here skips the test's body, but TearDown still runs and must cope with a
  // half-made setup.
  void SetUp() override {
    UserFolderTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(m_game.SaveCor5(m_temp.Native("game.ceb")));
  }
  // Shutdown comes first, while SDL's video still runs, because it destroys the window. Some tests
  // have already called it themselves, so it also has to work with nothing loaded.
  void TearDown() override {
    Shutdown(false);
    UnmountAllContainers();
    ResetPasswordsToDefaults();
    g_gamePassword = kDefaultGamePassword;
    TCorvantine::SetBackLinksOff(false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    UserFolderTest::TearDown();
  }
  // Runs the command line the way the player gets it, with the options ahead of the game file.
  // False means a refused command line or a failed load; the log tells which. Called again in one
  // test, it needs a Shutdown and UnmountAllContainers in between, as the loops below do.
  bool Load(std::vector<std::string> options, const std::string& file = "game.ceb") {
    std::vector<std::string> args = {"corplayer", "-lf", m_temp.Native("test.log")};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(m_temp.Native(file));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    TCmdLineParser parser;
    if (!ParseCommandLine((int)argv.size(), argv.data(), parser)) return false;
    // Set anew for each call, so the size chosen by an earlier load is not the input of the next.
    m_windowSize[0] = 1280;
    m_windowSize[1] = 720;
    return LoadGame(m_windowSize, m_gameSize, (int)argv.size(), argv.data(), parser, &m_settings);
  }

  // SetUp has saved this game before the test's body starts. A test that changes it must call
  // SaveCor5 again, or Load reads the old file.
  TTestGame m_game;
  TCurrentFolder m_folder{m_temp.Native()};
  int m_windowSize[2] = {0, 0};
  int m_gameSize[2] = {0, 0};
  TStartupSettings m_settings;
};

TEST_F(LoadGameTest, TheGameRunsInAnOpenGLWindowOfItsSize) {
  struct TCase {
    const char* name;
    std::vector<std::string> options;
    bool fullScreen;
    int width;
    int height;
    bool warns;
  };
  // The offscreen desktop is 1024 x 768.
  const TCase cases[] = {
      {"defaults", {}, true, 640, 480, false},
      {"-w", {"-w"}, false, 640, 480, false},
      {"-w -r 800x600", {"-w", "-r", "800x600"}, false, 800, 600, false},
      {"-r desktop", {"-r", "desktop"}, true, 1024, 768, false},
      {"-w -r desktop", {"-w", "-r", "desktop"}, false, 640, 480, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLogCapture log;
    ASSERT_TRUE(Load(c.options)) << log.Text();
    ASSERT_NE(g_window, nullptr);
    const uint32_t flags = SDL_GetWindowFlags(g_window);
    EXPECT_NE(flags & SDL_WINDOW_OPENGL, 0u);
    // SDL's desktop full screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this holds for
    // both kinds of full screen.
    EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN) != 0, c.fullScreen);
    EXPECT_EQ(m_windowSize[0], c.width);
    EXPECT_EQ(m_windowSize[1], c.height);
    // The game's own size stays 640 x 480 whatever the options make of the window; "-w -r 800x600"
    // changes only m_windowSize.
    EXPECT_EQ(m_gameSize[0], 640);
    EXPECT_EQ(m_gameSize[1], 480);
    if (!c.fullScreen) {
      int width = 0, height = 0;
      SDL_GetWindowSize(g_window, &width, &height);
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
    EXPECT_STREQ(SDL_GetWindowTitle(g_window), "Quest");
    auto* device = dynamic_cast<TGraphicsSubSystemGL*>(gGraphicsSubSystem);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(device->Context(), nullptr);
    // Having a context is not enough: it must also be the current one on this thread for GL calls
    // to reach it.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), device->Context());
    EXPECT_EQ(GetDeviceKind(), TDeviceKind::OpenGL);
    EXPECT_EQ(log.Contains("The command line parameter 'resolution' can only be used in fullscreen mode. "
                           "Parameter is ignored."),
              c.warns);
    ASSERT_NE(g_gameControl, nullptr);
    EXPECT_EQ(g_gameControl->GetCharacters().size(), 1u);
    // Ends the round inside the loop, so that the next Load starts from null globals.
    Shutdown(false);
    EXPECT_EQ(g_gameControl, nullptr);
    EXPECT_EQ(g_window, nullptr);
    EXPECT_EQ(g_renderer, nullptr);
    UnmountAllContainers();
  }
}

TEST_F(LoadGameTest, AGameWithoutNameIsTitledAfterItsFile) {
  m_game.Game().SetString(F::GameGameName, u"");
  // Two dots in the name: only the last extension is cut for the title, giving "my.quest" and not
  // "my".
  ASSERT_TRUE(m_game.SaveCor5(m_temp.Native("my.quest.ceb")));
  ASSERT_TRUE(Load({"-w"}, "my.quest.ceb"));
  EXPECT_STREQ(SDL_GetWindowTitle(g_window), "my.quest");
}

// With the EOS library the game's "EOS" scripts run first (not one named
// "eos"), then the game-data load makes the renderer and the window. The
// script's initGameClient gets the key of "config.ini" and the command
// line's login arguments.
TEST_F(LoadGameTest, WithEosTheGameDataLoadMakesTheWindow) {
  // Both scripts get the same type and the same parent, so only the case of the name tells them
  // apart.
  TCorObjRef eos = m_game.Add(T::Scripts, m_game.Game(), F::GameScriptLinks, "EOS");
  eos.SetString(F::ScriptScript,
                u"eosRan = 1<br/>eosRan = eosRan + 1<br/>eosWindow = tostring(getProperty('eos_initialized'))<br/>"
                u"initGameClient('client', 'secret', 'product', 'sandbox', 'deployment')");
  eos.SetInt(F::ScriptType, 2);
  TCorObjRef other = m_game.Add(T::Scripts, m_game.Game(), F::GameScriptLinks, "eos");
  other.SetString(F::ScriptScript, u"otherRan = true");
  other.SetInt(F::ScriptType, 2);
  ASSERT_TRUE(m_game.SaveCor5(m_temp.Native("game.ceb")));
  TStoreProgramFolder folder;
  TScopedEnv temp("TMPDIR", folder.Folder().Native());
  // The library must be in place before Load, which decides by its presence whether the window is
  // deferred.
  folder.Put(FAKE_EOS_LIBRARY, kEosLibraryName);
  TFakeEosLibrary fake(folder);
  // The game's own per-user "config.ini", where LoadGame will look.
  TStandardPaths::SetProductFolders(u"Acme", u"Quest", u"game.ceb");
  const std::string key(64, '7');
  // Written only after the product folders are set, since UserConfigFile would otherwise give a
  // path LoadGame does not read.
  ASSERT_TRUE(WriteText(UserConfigFile(), "EosEncryptionKey = " + key + "\n"));
  TLogCapture log;
  ASSERT_TRUE(Load({"-w", "-AUTH_TYPE=exchangecode", "-AUTH_PASSWORD=CODE-SECRET"}));
  EXPECT_NE(g_renderer, nullptr);
  ASSERT_NE(g_window, nullptr);
  EXPECT_NE(SDL_GetWindowFlags(g_window) & SDL_WINDOW_OPENGL, 0u);
  lua_State* L = GetLuaState();
  lua_getglobal(L, "eosRan");
  // 2 needs both lines of the script to have run in order: the first sets 1, the second adds 1.
  EXPECT_EQ(lua_tointeger(L, -1), 2);
  lua_getglobal(L, "otherRan");
  EXPECT_TRUE(lua_isnil(L, -1));
  // Takes both globals off again, so the game's Lua stack is left as it was found.
  lua_pop(L, 2);
  ASSERT_NE(fake.State(), nullptr);
  EXPECT_EQ(fake->log.Count("EOS_Platform_Create"), 1);
  EXPECT_EQ(fake->encryptionKey, key);
  ASSERT_EQ(fake->logins.size(), 1u);
  EXPECT_EQ(fake->logins[0].type, 1);
  EXPECT_EQ(fake->logins[0].token, "CODE-SECRET");
  EXPECT_TRUE(g_gameControl->GetGameClientSDK()->GetEos().IsInitialized(false));
  // The capture and the file given by "-lf" are searched together, so neither the key nor the
  // login code can slip into one of them unnoticed.
  const std::string text = log.Text() + ReadText(m_temp.Native("test.log"));
  for (const std::string& secret : {key, std::string("CODE-SECRET")}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

// Every back end failing: the window lines, then "Unable to open screen
// surface."; the shutdown releases what was made.
TEST_F(LoadGameTest, WithoutAWorkingBackEndTheScreenCannotOpen) {
  // A copy of the OpenGL entry with only makeDevice replaced: it is chosen as usual and fails when
  // the device starts. As the only entry of the list it leaves nothing to fall back to.
  TGraphicsBackEnd failing = OpenGLBackEnd();
  failing.makeDevice = [](SDL_Window*) -> TGraphicsSubSystem* {
    TRecordingOptions options;
    options.initSucceeds = false;
    return new TGraphicsSubSystemRecording(options);
  };
  const TScopedGraphicsBackEnds backEnds({failing});
  // Both ways to the window are tried: made by LoadGame directly, and deferred to the game-data
  // load when the EOS library is there. Both must end in the same two log lines.
  for (bool eos : {false, true}) {
    SCOPED_TRACE(eos);
    // Optional, so that the library exists only in the second round, and lives until the end of
    // it.
    std::optional<TStoreProgramFolder> folder;
    if (eos) {
      folder.emplace();
      folder->Put(FAKE_EOS_LIBRARY, kEosLibraryName);
    }
    TLogCapture log;
    EXPECT_FALSE(Load({"-w"}));
    EXPECT_TRUE(log.Contains("problem with initialization of graphics interface: ")) << log.Text();
    EXPECT_TRUE(log.Contains("Unable to open screen surface.")) << log.Text();
    Shutdown(false);
    UnmountAllContainers();
  }
}

TEST_F(LoadGameTest, StartOptionsLoadTheGame) {
  m_game.Game().SetLink(F::GameStartAction, m_game.AddAction("start", 0), false);
  ASSERT_TRUE(m_game.SaveCor5(m_temp.Native("game.ceb")));
  // "-sc" is given once with "Hall" and once with "Nowhere", and the load must succeed for both.
  // Each list starts with "-w", so options[1] is the option under test; only "-nv" turns the
  // movies off.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"-w", "-s", "0"}, std::vector<std::string>{"-w", "-sc", "Hall"},
        std::vector<std::string>{"-w", "-sc", "Nowhere"}, std::vector<std::string>{"-w", "-nv"}}) {
    TLogCapture log;
    ASSERT_TRUE(Load(options)) << options[1];
    EXPECT_EQ(g_gameControl->AreMoviesEnabled(), options[1] != "-nv");
    Shutdown(false);
    UnmountAllContainers();
  }
}

}  // namespace
