// The game client commands on recording store wrappers: the defaults with
// no platform, every present platform called and the last one's answer
// taken, Epic's requests answering false, the clear flag by either name;
// then Steam and Galaxy together on the fake store libraries.
#include "commands/GameClientCommands.h"

#include "CommandTestSupport.h"
#include "StoreFakes.h"
#include "platforms/TGameClientSDK.h"
#include "platforms/fakes/FakeStoreLibrary.h"

using namespace command_test;

namespace {

// Runs the commands against wrappers that write to one shared log, so the order of calls across
// platforms can be compared as a single list.
class GameClientCommandsTest : public TCommandTest {
 protected:
  // Can be called again within a test to change the platforms. The log is kept, so a test that
  // goes on comparing clears it first.
  void Stores(TStoreAnswers steam, TStoreAnswers galaxy, TStoreAnswers eos) {
    InstallStores(*gameControl.GetGameClientSDK(), log, steam, galaxy, eos);
  }
  std::string Eval(const std::string& call) {
    lua_settop(L, 0);
    // tostring lets one helper compare booleans and numbers as text. A failing call comes back as
    // "error: ..." and shows up in the comparison.
    if (luaL_dostring(L, ("return tostring(" + call + ")").c_str()) != LUA_OK) {
      return std::string("error: ") + lua_tostring(L, -1);
    }
    // Copied before the stack is cleared, because Lua keeps the characters valid only while the
    // string is on it.
    std::string value = lua_tostring(L, -1);
    lua_settop(L, 0);
    return value;
  }
  TStoreLog log;
};

TEST_F(GameClientCommandsTest, NoPlatformGivesTheDefaults) {
  // The holder's own wrappers: no platform library.
  const struct {
    const char* call;
    const char* result;
  } cases[] = {
      {"initGameClient('id', 'secret')", "false"},     {"getGameClientAchievement('ACH')", "false"},
      {"setGameClientAchievement('ACH')", "false"},    {"getGameClientStat('NumWins')", "0"},
      {"setGameClientStat('NumWins', 3)", "false"},    {"resetGameClientStats()", "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
  Stores(Absent(), Absent(), Absent());
  // The same table runs twice: wrappers without a library and wrappers reported absent must give
  // scripts the same answers.
  for (const auto& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
  // An absent platform is not even asked; the default comes from the command.
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(GameClientCommandsTest, TheLastPresentPlatformAnswers) {
  TStoreAnswers steam;
  steam.answer = true;
  steam.stat = 11;
  TStoreAnswers galaxy;
  galaxy.answer = false;
  galaxy.stat = -1;
  // The two stores disagree in both answer and number, so each result tells which one it came
  // from.
  Stores(steam, galaxy, Absent());
  EXPECT_EQ(Eval("getGameClientAchievement('ACH')"), "false");
  EXPECT_EQ(Eval("setGameClientStat('NumWins', 3)"), "false");
  EXPECT_EQ(Eval("getGameClientStat('NumWins')"), "-1");
  // Steam's true does not end the round: Galaxy is still asked, and its answer replaces the first.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"steam GetAchievement ACH", "galaxy GetAchievement ACH",
                                                 "steam SetStat NumWins 3", "galaxy SetStat NumWins 3",
                                                 "steam GetStat NumWins", "galaxy GetStat NumWins"}));
  // Steam alone.
  log.calls.clear();
  Stores(steam, Absent(), Absent());
  // With Galaxy absent the same Steam answers get through, so the -1 above was Galaxy's.
  EXPECT_EQ(Eval("getGameClientStat('NumWins')"), "11");
  EXPECT_EQ(Eval("getGameClientAchievement('ACH')"), "true");
  EXPECT_EQ(log.calls.size(), 2u);
}

TEST_F(GameClientCommandsTest, EpicRequestsAnswerFalse) {
  TStoreAnswers steam;
  // Epic is the last one asked here, so its false hides the true that Steam gives to the same
  // request.
  Stores(steam, Absent(), TStoreAnswers());
  EXPECT_EQ(Eval("setGameClientAchievement('ACH')"), "false");
  EXPECT_EQ(Eval("setGameClientStat('S', 1)"), "false");
  EXPECT_EQ(Eval("resetGameClientStats()"), "false");
  EXPECT_EQ(Eval("initGameClient('id', 'secret', 'product', 'sandbox', 'deployment')"), "false");
  // The three extra arguments reach Epic in the order the script gave them.
  EXPECT_EQ(log.calls.back(), "eos Init id secret product sandbox deployment");
  // Reading goes by the cached values.
  EXPECT_EQ(Eval("getGameClientStat('S')"), "7");
  EXPECT_EQ(Eval("getGameClientAchievement('ACH')"), "true");
}

TEST_F(GameClientCommandsTest, InitGameClientAsksGalaxyAndEpicOnly) {
  Stores(TStoreAnswers(), TStoreAnswers(), Absent());
  EXPECT_EQ(Eval("initGameClient('id', 'secret')"), "true");
  // Steam is present but has no entry, since this command passes it by; the true is Galaxy's.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"galaxy Init id secret"}));
}

TEST_F(GameClientCommandsTest, ClearFlagAndResetOptions) {
  Stores(TStoreAnswers(), TStoreAnswers(), Absent());
  // Either spelling clears when true. A missing or false flag sets the achievement, as the last
  // two calls show, and flags=1 alone does not clear.
  Expect("setGameClientAchievement('ACH', {flags=1, clr=true})");
  Expect("setGameClientAchievement('ACH', {flags=1, clear=true})");
  Expect("setGameClientAchievement('ACH', {flags=1})");
  Expect("setGameClientAchievement('ACH', {flags=1, clear=false})");
  Expect("resetGameClientStats()");
  Expect("resetGameClientStats(true)");
  // The argument of resetGameClientStats reaches Steam as "stats" or "all"; Galaxy gets the same
  // call both times.
  EXPECT_EQ(log.calls, (std::vector<std::string>{
                           "steam ClearAchievement ACH", "galaxy ClearAchievement ACH",
                           "steam ClearAchievement ACH", "galaxy ClearAchievement ACH",
                           "steam SetAchievement ACH", "galaxy SetAchievement ACH",
                           "steam SetAchievement ACH", "galaxy SetAchievement ACH",
                           "steam ResetStats stats", "galaxy ResetStats",
                           "steam ResetStats all", "galaxy ResetStats",
                       }));
  // An empty name is passed on unchanged.
  log.calls.clear();
  Expect("getGameClientStat('')");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"steam GetStat", "galaxy GetStat"}));
}

// Steam and Galaxy both usable, each on its fake library: the commands call
// both, the answer is Galaxy's, and Galaxy's readiness follows its start.
TEST_F(GameClientCommandsTest, OnTheStoreLibrariesGalaxyAnswersAfterSteam) {
  TFakeSteamAndGalaxy stores(FAKE_STEAM_LIBRARY, FAKE_GALAXY_LIBRARY);
  TFakeSteamState* steam = stores.steam;
  TFakeGalaxyState* galaxy = stores.galaxy;
  // Both pointers are used right below, so a fake that could not be loaded has to end the test
  // here.
  ASSERT_TRUE(steam != nullptr && galaxy != nullptr);
  // Different numbers, 4 and 9, show whose statistic a command returned.
  steam->stats["NumWins"] = 4;
  galaxy->stats["NumWins"] = 9;
  TGameClientSDK& sdk = *gameControl.GetGameClientSDK();
  stores.LoadInto(sdk);

  EXPECT_EQ(Eval("getProperty('steam_initialized')"), "true");
  EXPECT_EQ(Eval("getProperty('galaxy_initialized')"), "true");
  EXPECT_EQ(Eval("getProperty('galaxy_ready')"), "true") << "before initGameClient";
  EXPECT_EQ(Eval("getProperty('eos_initialized')"), "false");
  EXPECT_EQ(Eval("initGameClient('id', 'secret')"), "true");
  // Starting Galaxy takes readiness away again until its data has come in.
  EXPECT_EQ(Eval("getProperty('galaxy_ready')"), "false") << "until the statistics arrive";
  // Galaxy answers -1 while it has no statistics, and as the later platform it hides Steam's valid
  // 4.
  EXPECT_EQ(Eval("getGameClientStat('NumWins')"), "-1") << "Galaxy's answer, not Steam's 4";
  // Each call delivers one step, and both are needed: the statistics come only after the sign-in.
  sdk.GetGalaxy().ProcessData();  // the sign-in
  sdk.GetGalaxy().ProcessData();  // the statistics
  EXPECT_EQ(Eval("getProperty('galaxy_ready')"), "true");
  EXPECT_EQ(Eval("initGameClient('id', 'secret')"), "false") << "Galaxy starts once";

  // Drops the calls made while starting, so the lists below hold only those of the three commands
  // that follow.
  steam->log.calls.clear();
  galaxy->log.calls.clear();
  EXPECT_EQ(Eval("getGameClientStat('NumWins')"), "9");
  EXPECT_EQ(Eval("setGameClientAchievement('OPEN_THE_DOOR')"), "true");
  // Makes the fake Galaxy library report an error from the next request on, while Steam goes on
  // working.
  galaxy->raiseError = true;
  galaxy->errorMessage = "achievement unknown";
  EXPECT_EQ(Eval("setGameClientAchievement('NOPE')"), "false") << "Steam set it; Galaxy's error counts";
  // Steam stores after each achievement it sets, also for NOPE, although the script was told
  // false.
  EXPECT_EQ(steam->log.calls,
            (std::vector<std::string>{"UserStats.GetStat NumWins", "UserStats.SetAchievement OPEN_THE_DOOR",
                                      "UserStats.StoreStats", "UserStats.SetAchievement NOPE",
                                      "UserStats.StoreStats"}));
  // Galaxy stores only after a set that went through: no store call follows NOPE.
  EXPECT_EQ(galaxy->log.calls,
            (std::vector<std::string>{"Stats.GetStatInt NumWins 0", "Stats.SetAchievement OPEN_THE_DOOR",
                                      "Stats.StoreStatsAndAchievements", "Stats.SetAchievement NOPE"}));
}

}  // namespace
