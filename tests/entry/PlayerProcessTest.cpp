// The corplayer process as a user starts it: options, config files, the
// single instance, the field list and the crash report.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlayerProcess.h"
#include "base/SingleInstanceMutex.h"
#include "entry/SingleInstanceName.h"
#include "support/ScopedEnv.h"
#include "support/TestGame.h"

namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

constexpr int kFailureExit = 255;  // main returns -1

TEST(PlayerProcess, WithoutGameTheLoadFailsWithItsMessage) {
  TPlayerSandbox sandbox;
  TPlayerRun run = sandbox.Run({});
  EXPECT_EQ(run.exitCode, kFailureExit);
  EXPECT_TRUE(Has(run.err,
                  "Init failed: Init failed, could not load game.\nThere is no game file or the game file is corrupted."
                  "\nFor more info view messages.log.\n"))
      << run.err;
  std::string log = sandbox.ReadMessagesLog();
  EXPECT_TRUE(Has(log, "No config.ini in " + sandbox.BinDir() + "/config.ini\n")) << log;
  EXPECT_TRUE(Has(log, "Loading game from file '" + sandbox.BinDir() + "/game.ceb' failed!")) << log;
  EXPECT_TRUE(Has(log, "Init failed, could not load game")) << log;
  // The failed load writes no volumes back.
  EXPECT_TRUE(sandbox.FindFiles("config.ini").empty());
}

TEST(PlayerProcess, ProgramFolderConfigNamesTheGameUnlessAFileIsGiven) {
  TPlayerSandbox sandbox;
  WriteText(sandbox.BinDir() + "/config.ini", "File = \"/games/my quest.ceb\"\nColour = red\n");
  {
    TPlayerRun run = sandbox.Run({});
    std::string log = sandbox.ReadMessagesLog();
    EXPECT_TRUE(Has(log, "Loading from " + sandbox.BinDir() + "/config.ini")) << log;
    EXPECT_TRUE(Has(log, "config.ini: Unknown Field: Colour")) << log;
    EXPECT_TRUE(Has(log, "Loading game from file '/games/my quest.ceb' failed!")) << log;
  }
  {
    TPlayerRun run = sandbox.Run({"other.ceb"});
    std::string log = sandbox.ReadMessagesLog();
    EXPECT_FALSE(Has(log, "Loading from ")) << log;
    EXPECT_FALSE(Has(log, "Unknown Field")) << log;
    EXPECT_TRUE(Has(log, "Loading game from file 'other.ceb' failed!")) << log;
  }
}

TEST(PlayerProcess, BadOptionValuesAreWarnedAbout) {
  TPlayerSandbox sandbox;
  TPlayerRun run = sandbox.Run({"-r", "800X600", "-ll", "verbose", "-dev", "vulkan", "-uld", "maybe", "x.ceb"});
  EXPECT_EQ(run.exitCode, kFailureExit);
  std::string log = sandbox.ReadMessagesLog();
  for (const char* parameter : {"resolution", "loglevel", "device", "uselocaldir"}) {
    EXPECT_TRUE(Has(log, std::string("Invalid value for command line parameter '") + parameter + "'.")) << log;
  }
  // Log lines also go to standard output.
  EXPECT_TRUE(Has(run.out, "Invalid value for command line parameter 'loglevel'.")) << run.out;
}

TEST(PlayerProcess, LogFileOptionMovesTheLog) {
  TPlayerSandbox sandbox;
  std::string logFile = sandbox.Root() + "/cache/mine.log";
  TPlayerRun run = sandbox.Run({"-lf", logFile, "-ll", "verbose"});
  std::string mine = ReadText(logFile);
  EXPECT_TRUE(Has(mine, "Invalid value for command line parameter 'loglevel'.")) << mine;
  EXPECT_TRUE(Has(mine, "Init failed, could not load game")) << mine;
  std::string messages = sandbox.ReadMessagesLog();
  EXPECT_FALSE(Has(messages, "Init failed")) << messages;
}

TEST(PlayerProcess, SecondInstanceIsRefused) {
  TPlayerSandbox sandbox;
  // Hold the lock the player would take, as a running player does.
  TScopedEnv runtimeDir("XDG_RUNTIME_DIR", sandbox.RuntimeDir());
  {
    TSingleInstanceMutex holder(MakeSingleInstanceName(u"tester", Utf8StdStringToWString(sandbox.PlayerPath())));
    ASSERT_FALSE(holder.AlreadyExists());
    TPlayerRun run = sandbox.Run({});
    EXPECT_EQ(run.exitCode, kFailureExit);
    EXPECT_TRUE(Has(run.err, "The application is already running.")) << run.err;
    EXPECT_TRUE(Has(sandbox.ReadMessagesLog(), "Application is already running!"));
    // Another user gets another name and starts.
    TPlayerRun other = sandbox.Run({}, {"USER=somebody"});
    EXPECT_FALSE(Has(other.err, "already running")) << other.err;
    EXPECT_TRUE(Has(other.err, "Init failed")) << other.err;
  }
}

TEST(PlayerProcess, SecondInstanceKeepsTheRunningPlayersLog) {
  TPlayerSandbox sandbox;
  TScopedEnv runtimeDir("XDG_RUNTIME_DIR", sandbox.RuntimeDir());
  sandbox.Run({});
  std::vector<std::string> logs = sandbox.FindFiles("messages.log");
  ASSERT_EQ(logs.size(), 1u);
  WriteText(logs[0], "line of the running player\n");
  {
    TSingleInstanceMutex holder(MakeSingleInstanceName(u"tester", Utf8StdStringToWString(sandbox.PlayerPath())));
    ASSERT_FALSE(holder.AlreadyExists());
    TPlayerRun run = sandbox.Run({});
    EXPECT_EQ(run.exitCode, kFailureExit);
    std::string log = ReadText(logs[0]);
    EXPECT_EQ(log.rfind("line of the running player\n", 0), 0u) << log;
    EXPECT_TRUE(Has(log, "Application is already running!")) << log;
  }
  // A player that runs alone starts its log afresh.
  sandbox.Run({});
  EXPECT_FALSE(Has(ReadText(logs[0]), "line of the running player")) << ReadText(logs[0]);
}

TEST(PlayerProcess, SdlFailureIsReported) {
  TPlayerSandbox sandbox;
  TPlayerRun run = sandbox.Run({}, {"SDL_VIDEODRIVER=no-such-driver", "DISPLAY=", "WAYLAND_DISPLAY="});
  EXPECT_EQ(run.exitCode, kFailureExit);
  EXPECT_TRUE(Has(run.err, "SDL Init failed: Couldn't init SDL. App will quit now.")) << run.err;
  EXPECT_TRUE(Has(sandbox.ReadMessagesLog(), "Unable to open SDL: "));
}

// The loaded game ("game.ceb" beside the player) gives the field list.
TEST(PlayerProcess, FieldListGoesToDocsFolder) {
  TPlayerSandbox sandbox;
  TTestGame game;
  ASSERT_TRUE(game.SaveCor5(sandbox.BinDir() + "/game.ceb"));
  TPlayerRun run = sandbox.Run({"-doc", "-w"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string list = ReadText(sandbox.WorkDir() + "/docs/fields.lst");
  EXPECT_EQ(list.rfind("Table: -1 game\n\n", 0), 0u) << list.substr(0, 200);
  EXPECT_TRUE(Has(list, " 928 ")) << list.substr(0, 200);
  EXPECT_TRUE(Has(list, "GameLimitFramerate LimitFramerate\n"));
  EXPECT_TRUE(Has(list, "Table: 43 "));
  EXPECT_EQ(list.substr(list.size() - 2), "\r\n");
}

#ifdef CORPLAYER_TEST_HOOKS
TEST(PlayerProcess, CrashWritesDumpAndLogLine) {
  struct TCase {
    const char* kind;
    int signal;
    const char* name;
  };
  const TCase cases[] = {{"segv", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"}, {"fpe", SIGFPE, "SIGFPE"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.kind);
    TPlayerSandbox sandbox;
    TPlayerRun run = sandbox.Run({}, {std::string("CORPLAYER_TEST_CRASH=") + c.kind});
    EXPECT_EQ(run.signal, c.signal);
    // Before the game load the dump folder is empty: the dump goes to the
    // working directory, and no reporter is started.
    std::string dump = ReadText(sandbox.WorkDir() + "/crplayer.dmp");
    EXPECT_TRUE(Has(dump, "Signal: " + std::to_string(c.signal) + " (" + c.name + ")")) << dump;
    EXPECT_TRUE(Has(dump, "Backtrace:\n")) << dump;
    std::string log = sandbox.ReadMessagesLog();
    EXPECT_TRUE(Has(log, "Abnormal program termination. Saved dump file to 'crplayer.dmp'")) << log;
    EXPECT_TRUE(Has(log, "Executable: Corvantine 5.2 (Build date: May 24 2023, Build 1234)")) << log;
    EXPECT_TRUE(Has(run.out, "Saved dump file to 'crplayer.dmp'")) << run.out;
  }
}
#endif

#ifdef DEMO_GAME_PATH
int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Without a sound device that opens the demo plays without sound: one line
// says so and why, and what the sound library below SDL says on the way is
// nowhere on the terminal (it is in the log at trace level). Left to itself
// on a machine without a sound card, SDL's ALSA driver finds no device; its
// device named by AUDIODEV does the same on any machine.
TEST(PlayerProcess, WithoutASoundDeviceTheGameSaysSoOnceAndPlays) {
  struct TCase {
    const char* what;
    std::vector<std::string> env;
    std::vector<std::string> args;
    const char* why;  // null: the machine decides whether a device opens
  };
  const TCase cases[] = {
      {"a driver that does not exist", {"SDL_AUDIODRIVER=no-such-driver"}, {"-w"}, "no audio driver of SDL started ("},
      {"ALSA without its device", {"SDL_AUDIODRIVER=alsa", "AUDIODEV=corv-no-such-device"}, {"-w", "-ll", "Max"},
       "SDL's alsa driver opened no device ("},
      {"no driver named", {"SDL_AUDIODRIVER="}, {"-w"}, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPlayerSandbox sandbox;
    ASSERT_TRUE(WriteBytes(sandbox.BinDir() + "/game.ceb", ReadBytes(DEMO_GAME_PATH)));
    TRunOptions options;
    options.fromText = "First frame of the game shown";
    options.signalAfterMs = 1000;
    const TPlayerRun run = sandbox.Run(c.args, c.env, options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "Shown ")) << "the game played its frames\n" << run.out;
    const int lines = CountOf(run.out, "Playing without sound: ");
    if (c.why != nullptr) {
      EXPECT_EQ(lines, 1) << run.out;
      EXPECT_TRUE(Has(run.out, std::string("Playing without sound: ") + c.why)) << run.out;
    } else {
      EXPECT_LE(lines, 1) << run.out;
    }
    EXPECT_FALSE(Has(run.out, "ALSA lib")) << run.out;
    EXPECT_FALSE(Has(run.err, "ALSA lib")) << run.err;
    EXPECT_FALSE(Has(run.out, "audio context")) << run.out;
    const std::string log = sandbox.ReadMessagesLog();
    const bool trace = std::find(c.args.begin(), c.args.end(), "Max") != c.args.end();
    EXPECT_EQ(Has(log, "libasound: "), trace) << log;
  }
}
#endif

}  // namespace
