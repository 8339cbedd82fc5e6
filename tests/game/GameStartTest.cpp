// The real corplayer loading games headless: every game-file form, the log
// moving into the game's folder, the game's own "config.ini", the failure
// roads and the field list of a loaded game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlayerProcess.h"
#include "TestGame.h"

namespace {

constexpr int kFailureExit = 255;  // main returns -1

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of the log, in order, that contain each of the parts in order.
::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    const size_t found = log.find(part, at);
    if (found == std::string::npos) return ::testing::AssertionFailure() << "missing in order: " << part << "\n" << log;
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

// The error lines (the log marks no level, so the known error texts).
bool HasErrorLine(const std::string& log) {
  for (const char* text : {"failed", "Failed", "Error", "error", "Unable", "problem", "missing"}) {
    if (Has(log, text)) return true;
  }
  return false;
}

// The log in the game's own per-user folder (company, then game name).
std::string GameLog(const TPlayerSandbox& sandbox) { return ReadText(sandbox.Root() + "/data/Acme/Quest/messages.log"); }

TEST(GameStart, ComposedGameLoadsAndTheLogMovesIntoTheGamesFolder) {
  TPlayerSandbox sandbox;
  TTestGame game;
  ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
  std::filesystem::create_directories(sandbox.Root() + "/data/Acme/Quest");
  WriteText(sandbox.Root() + "/data/Acme/Quest/config.ini", "MusicVolume = 40\nFile = other.ceb\nLogLevel = Max\n");
  TPlayerRun run = sandbox.Run({"game.ceb"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string log = GameLog(sandbox);
  EXPECT_TRUE(InOrder(log, {"Engine Version: 5.2 (Build 1234 from Build date: May 24 2023)",
                            "Time needed for preloading game: ", "Using GL Subsystem as fallback",
                            "Interfaces loaded. Needed time: ", "Scripts loaded. Needed time: ",
                            "Time needed for loading game: "}));
  EXPECT_FALSE(HasErrorLine(log)) << log;
  // The game's own config.ini was read there ("File" names nothing there).
  EXPECT_TRUE(Has(log, "Loading from " + EngineForm(sandbox.Root() + "/data/Acme/Quest/config.ini"))) << log;
  EXPECT_FALSE(Has(log, "other.ceb")) << log;
}

}  // namespace
