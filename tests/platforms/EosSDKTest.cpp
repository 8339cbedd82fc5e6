// The Epic Online Services wrapper on the fake EOS library: the SDK's start
// and its log, the platform's options and private cache folder, the login's
// kinds and outcomes, the product user, the queries into the caches, unlocks
// and ingestions that refresh them, and that no secret reaches the log.
#include "platforms/TEosSDK.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "platforms/fakes/FakeStoreLibrary.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

namespace {

// Sixty-four digits, a length the wrapper takes as it is: the platform test expects this text to
// arrive unchanged. The tests also search the log for it, so it must stay a text that could not
// turn up there by chance.
constexpr const char* kKey = "1234567890123456789012345678901234567890123456789012345678901234";

// A program folder of its own holding the fake EOS library, with the
// temporary folder (where the cache goes) inside it.
struct TEosFolder {
  // The body runs after the three members are built, so the library file arrives in the folder
  // only after the fake was constructed on it. Tests therefore pin the fake later, once the whole
  // setup exists.
  TEosFolder() { folder.Put(FAKE_EOS_LIBRARY, kEosLibraryName); }
  // Declared first because the two members below are built from it. Members are destroyed in
  // reverse order, so the folder also outlasts the environment setting and the fake.
  TStoreProgramFolder folder;
  TScopedEnv temp{"TMPDIR", folder.Folder().Native()};
  TFakeEosLibrary fake{folder};
};

// Fixture for the tests that need one wrapper. The wrapper is the last member and so the first to
// go, while the folder, the environment and the fake library still stand.
class EosSDKTest : public ::testing::Test {
 protected:
  // Pins the fake before any wrapper exists. A failed ASSERT here keeps the test body from
  // running, so Fake() can dereference the pointer without a check.
  void SetUp() override {
    m_state = m_setup.fake.Pin();
    ASSERT_NE(m_state, nullptr);
  }
  TFakeEosState& Fake() { return *m_state; }
  // Makes the wrapper on first use, not in SetUp, because its constructor already calls into the
  // library. A test can thus change the fake's results or open a log capture first and still see
  // the loading.
  TEosSDK& Eos() {
    if (!m_eos) m_eos = std::make_unique<TEosSDK>();
    return *m_eos;
  }
  // The settings go in before Init, which uses the key and the arguments at once for the platform
  // and the login. Init answers false even when all went well, so success has to be read from
  // IsInitialized or from the fake. No frame runs here: the login is asked for but not yet
  // answered.
  void Login(std::map<std::string, std::string> arguments = {}) {
    Eos().SetLoginSettings({kKey, std::move(arguments)});
    EXPECT_FALSE(Eos().Init(u"client", u"client-secret", u"product", u"sandbox", u"deployment"));
  }
  // Each frame delivers the answers that are waiting, and what those answers ask for is answered a
  // frame later. The number of ticks thus says how far along the chain a test goes.
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Eos().Tick();
  }
  // The login and the queries through to the filled caches.
  void LoggedIn() {
    // Frame one answers the account login, frame two the product user, frame three the queries.
    // The ASSERT at the end leaves only this helper; the calling test would go on after a failure.
    Login();
    Ticks(3);
    ASSERT_TRUE(Eos().IsInitialized(true));
  }

  TEosFolder m_setup;
  TFakeEosState* m_state = nullptr;
  std::unique_ptr<TEosSDK> m_eos;
};

TEST_F(EosSDKTest, LoadingInitialisesTheSdkAndItsLog) {
  TLogCapture log;
  Eos();
  EXPECT_TRUE(Eos().IsLoaded());
  // The argument picks the question: false asks whether there is a platform, true also whether the
  // queries have filled the caches.
  EXPECT_FALSE(Eos().IsInitialized(false)) << "no platform yet";
  EXPECT_EQ(Fake().initializeApi, 4);
  EXPECT_EQ(Fake().productName, "Corvantine Engine");
  EXPECT_EQ(Fake().productVersion, "1.0");
  // The whole list is compared, so an additional call or another order fails as well. The callback
  // has to stand before the level is set.
  EXPECT_EQ(Fake().log.calls,
            (std::vector<std::string>{"EOS_Initialize", "EOS_Logging_SetCallback", "EOS_Logging_SetLogLevel"}));
  EXPECT_EQ(Fake().logCategory, 0x7FFFFFFF);
  EXPECT_EQ(Fake().logLevel, 300);
  EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
}

TEST(EosSDK, AFailedInitialisationOrLogCallbackIsReported) {
  // Both results are used while the wrapper is being constructed, so each pass needs a folder, a
  // fake and a wrapper of its own. The conditional below picks the one field that gets the failing
  // value; the other keeps its default.
  for (bool initFails : {true, false}) {
    SCOPED_TRACE(initFails);
    TEosFolder setup;
    TFakeEosLibrary& fake = setup.fake;
    ASSERT_NE(fake.Pin(), nullptr);
    (initFails ? fake->initializeResult : fake->setCallbackResult) = 3;
    TLogCapture log;
    TEosSDK eos;
    EXPECT_TRUE(eos.IsLoaded()) << "the platform can still be made";
    EXPECT_EQ(log.Contains("[EOS SDK] Init Failed!"), initFails);
    EXPECT_EQ(log.Contains("[EOS SDK] Set Logging Callback Failed!"), !initFails);
    // A failed initialisation stops before the callback is set, and a failed callback stops before
    // the level is set. That is why the level is missing in both passes while the callback call is
    // missing only in the first.
    EXPECT_EQ(fake->log.Has("EOS_Logging_SetCallback"), !initFails);
    EXPECT_FALSE(fake->log.Has("EOS_Logging_SetLogLevel"));
  }
}

// Fatal and error messages are errors, "off" is nothing, the rest info.
TEST_F(EosSDKTest, EosMessagesReachTheLogByTheirLevel) {
  // The wrapper must exist before the library is looked up: the handle below is asked for with
  // kLibraryAlreadyLoaded, and the message needs the callback that the wrapper registered.
  Eos();
  using TLogFunction = void (*)(const char*, const char*, int32_t);
  TLibraryHandle handle = nullptr;
  ASSERT_TRUE(
      LoadDynamicLibrary(handle, Utf8StdStringToWString(m_setup.folder.Path(kEosLibraryName)), kLibraryAlreadyLoaded));
  auto send = reinterpret_cast<TLogFunction>(GetLibrarySymbol(handle, u"CorvFakeEosLog"));
  // Gives back only the handle taken here. The function is called after this, so the library has
  // to stay loaded through another holder.
  FreeDynamicLibrary(handle);
  ASSERT_NE(send, nullptr);
  const struct {
    int32_t level;
    bool error;
    bool info;
  } cases[] = {{100, true, true}, {200, true, true}, {300, false, true}, {400, false, true}, {0, false, false}};
  // The last two bytes are one character in UTF-8, so the comparison also shows that text beyond
  // ASCII reaches the log unchanged.
  const std::string line = "[EOS SDK] LogEOS: Something happened \xc3\xa4";
  for (const auto& c : cases) {
    // Every message is sent twice, under a capture of each level. Level 200 is counted once in
    // both, level 300 not at all under LOG_ERROR and once under LOG_INFO, and level 0 in neither.
    for (int level : {LOG_ERROR, LOG_INFO}) {
      TLogCapture log(level);
      send("LogEOS", "Something happened \xc3\xa4", c.level);
      EXPECT_EQ(log.Count(line), (level == LOG_ERROR ? c.error : c.info) ? 1 : 0) << c.level << " " << log.Text();
    }
  }
}

TEST_F(EosSDKTest, ThePlatformIsMadeOnceWithItsOptionsAndAPrivateCache) {
  TLogCapture log;
  Login();
  EXPECT_EQ(Fake().log.Count("EOS_Platform_Create"), 1);
  EXPECT_EQ(Fake().platformApi, 12);
  EXPECT_EQ(Fake().clientId, "client");
  EXPECT_EQ(Fake().clientSecret, "client-secret");
  EXPECT_EQ(Fake().productId, "product");
  EXPECT_EQ(Fake().sandboxId, "sandbox");
  EXPECT_EQ(Fake().deploymentId, "deployment");
  EXPECT_EQ(Fake().encryptionKey, kKey);
  EXPECT_EQ(Fake().flags, 0x70u);
  EXPECT_TRUE(Eos().IsInitialized(false));
  EXPECT_FALSE(Eos().IsInitialized(true));
  // The cache: this user's own folder in the temporary folder.
  const std::string cache = Fake().cacheDirectory;
  // The effective user id is part of the name, so two users who share a temporary folder get
  // different caches.
  EXPECT_EQ(cache, m_setup.folder.Path(("corvantine-eos-" + std::to_string(geteuid())).c_str()));
  struct stat info;
  ASSERT_EQ(stat(cache.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The mask drops the file type bits of st_mode and leaves the permissions: everything for the
  // owner, nothing for the group or others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A second initGameClient does nothing.
  Fake().log.calls.clear();
  // The log was emptied just before, so any call to the library made by this second Init would
  // show, whatever its arguments.
  EXPECT_FALSE(Eos().Init(u"other", u"x", u"y", u"z", u"w"));
  EXPECT_TRUE(Fake().log.calls.empty());
  EXPECT_FALSE(log.Contains("client-secret")) << log.Text();
  EXPECT_FALSE(log.Contains(kKey)) << log.Text();
}

TEST_F(EosSDKTest, WithoutAValidKeyThePlatformGetsZeros) {
  Eos().SetLoginSettings({"12345", {}});
  Eos().Init(u"client", u"secret", u"product", u"sandbox", u"deployment");
  EXPECT_EQ(Fake().encryptionKey, std::string(64, '0'));
}

TEST_F(EosSDKTest, AFailedPlatformCreationIsReported) {
  Fake().platformCreated = false;
  TLogCapture log;
  Login();
  EXPECT_TRUE(log.Contains("[EOS SDK] Create Platform Failed!"));
  EXPECT_FALSE(Eos().IsInitialized(false));
  // Without a platform no login may be asked for, not even one that would fail later.
  EXPECT_TRUE(Fake().logins.empty());
}

// The command line's AUTH_TYPE picks the credentials, exactly "exchangecode".
TEST(EosSDK, TheCommandLineChoosesTheLogin) {
  const struct {
    std::map<std::string, std::string> arguments;
    const char* message;
    int32_t type;
    // Tells an empty token from none at all. The second case names the exchange code but brings no
    // password: it still logs in by that way, with an empty token.
    bool hasToken;
    const char* token;
  } cases[] = {
      {{{"AUTH_TYPE", "exchangecode"}, {"AUTH_PASSWORD", "EXCHANGE-SECRET"}},
       "[EOS SDK] Logging In with Exchange Code", 1, true, "EXCHANGE-SECRET"},
      {{{"AUTH_TYPE", "exchangecode"}}, "[EOS SDK] Logging In with Exchange Code", 1, true, ""},
      {{{"AUTH_TYPE", "ExchangeCode"}, {"AUTH_PASSWORD", "EXCHANGE-SECRET"}},
       "[EOS SDK] Logging In with Account Portal", 2, false, "-"},
      {{}, "[EOS SDK] Logging In with Account Portal", 2, false, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TEosFolder setup;
    TFakeEosLibrary& fake = setup.fake;
    ASSERT_NE(fake.Pin(), nullptr);
    TLogCapture log;
    TEosSDK eos;
    eos.SetLoginSettings({kKey, c.arguments});
    eos.Init(u"client", u"secret", u"product", u"sandbox", u"deployment");
    EXPECT_TRUE(log.Contains(c.message));
    // No frame has run yet, so the login must have been asked for inside Init itself.
    ASSERT_EQ(fake->logins.size(), 1u);
    const TFakeEosLogin& login = fake->logins[0];
    EXPECT_EQ(login.api, 2);
    EXPECT_EQ(login.credentialsApi, 3);
    EXPECT_EQ(login.scopes, 7u);
    EXPECT_EQ(login.type, c.type);
    EXPECT_EQ(login.hasToken, c.hasToken);
    EXPECT_EQ(login.token, c.token);
    EXPECT_FALSE(log.Contains("EXCHANGE-SECRET")) << log.Text();
  }
}

TEST_F(EosSDKTest, ALoginGoesOnToTheProductUserAndTheQueries) {
  TLogCapture log;
  Login();
  Fake().log.calls.clear();
  Ticks(1);  // the account login completes
  EXPECT_TRUE(log.Contains("[EOS SDK] Login Complete - User ID: epic-account-1"));
  EXPECT_TRUE(log.Contains("[EOS SDK] [0] - Account ID: epic-account-1, Status: 2"));
  // The token is released only after the connect login was called with it. Releasing it earlier
  // would leave that call reading memory already given back.
  EXPECT_EQ(Fake().log.calls, (std::vector<std::string>{"EOS_Auth_CopyUserAuthToken 1", "EOS_Connect_Login 2",
                                                        "EOS_Auth_Token_Release"}));
  EXPECT_EQ(Fake().connectToken, "ACCESS-TOKEN-SECRET");
  EXPECT_EQ(Fake().connectType, 0);
  Fake().log.calls.clear();
  Ticks(1);  // the product user
  EXPECT_TRUE(log.Contains("[EOS SDK] Connect Login Complete - ProductUserId: product-user-1"));
  EXPECT_EQ(Fake().log.calls, (std::vector<std::string>{"EOS_Achievements_QueryDefinitions 3 user",
                                                        "EOS_Achievements_QueryPlayerAchievements 2",
                                                        "EOS_Stats_QueryStats 3 -1 -1 0"}));
  // After two frames the queries are sent but not answered, so the caches do not count as ready
  // yet.
  EXPECT_FALSE(Eos().IsInitialized(true));
  Ticks(1);  // the queries
  EXPECT_TRUE(Eos().IsInitialized(true)) << "also without any statistic";
  for (const char* secret : {"ACCESS-TOKEN-SECRET", "client-secret", kKey}) {
    EXPECT_FALSE(log.Contains(secret)) << secret;
  }
}

// Refused stored credentials bring the account portal, once.
TEST_F(EosSDKTest, RefusedCredentialsBringTheAccountPortalOnce) {
  // One result for each of two logins. The first refusal asks for a second login, of another type
  // and with other scopes; the second refusal must not ask for a third, though there is a frame
  // left in which it could be seen.
  Fake().authResults = {4, 4};
  TLogCapture log;
  Login();
  Ticks(3);
  ASSERT_EQ(Fake().logins.size(), 2u);
  EXPECT_EQ(Fake().logins[1].type, 6);
  EXPECT_EQ(Fake().logins[1].scopes, 1u);
  EXPECT_EQ(Fake().logins[1].credentialsApi, 3);
  EXPECT_FALSE(Fake().logins[1].hasToken);
  EXPECT_EQ(log.Count("[EOS SDK] Login Failed - Error Code: EOS_Result_4"), 1) << log.Text();
  EXPECT_FALSE(Eos().IsInitialized(true));
}

TEST(EosSDK, EachLoginOutcomeHasItsMessage) {
  const struct {
    // The result the fake gives to the account login. The two flags below say whether it also
    // hands out a continuance token or restriction details; results 3 and 1017 are listed with and
    // without theirs because the message depends on it.
    int32_t result;
    bool continuance;
    bool restriction;
    const char* message;  // null: nothing beyond the completion line
  } cases[] = {
      {1020, false, false, "[EOS SDK] Waiting for PIN grant Code:USER-CODE URI:https://example.com/activate Expires:600"},
      {1060, false, false, "[EOS SDK] MFA Code needs to be entered before logging in"},
      {3, true, false, "[EOS SDK] Login failed, external account not found"},
      {3, false, false, "[EOS SDK] Continuation Token is Invalid!"},
      {1017, false, true, "[EOS SDK] Login failed, account is restricted. User must visit URI: https://example.com/restricted"},
      {1017, false, false, "[EOS SDK] Login failed, account is restricted. VerificationURI is invalid!"},
      {2, false, false, "[EOS SDK] Login Failed - Error Code: EOS_Result_2"},
      {10, false, false, nullptr},  // not complete yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    TEosFolder setup;
    TFakeEosLibrary& fake = setup.fake;
    ASSERT_NE(fake.Pin(), nullptr);
    fake->authResults = {c.result};
    fake->continuanceToken = c.continuance;
    fake->restrictionInfo = c.restriction;
    TEosSDK eos;
    eos.Init(u"client", u"secret", u"product", u"sandbox", u"deployment");
    // Opened after Init so that the lines of the start are left out. The frame then gives the
    // completion line, plus one more where the case names a message: two lines, or one for a null
    // message.
    TLogCapture log;
    eos.Tick();
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), c.message ? 2u : 1u) << log.Text();
    EXPECT_NE(lines[0].find("[EOS SDK] Login Complete - User ID: epic-account-1"), std::string::npos);
    if (c.message) {
      EXPECT_NE(lines[1].find(c.message), std::string::npos) << lines[1];
    }
    // None of these outcomes may go on to the product user, nor ask for another account login.
    EXPECT_FALSE(fake->log.Has("EOS_Connect_Login 2"));
    EXPECT_EQ(fake->logins.size(), 1u);
  }
}

TEST_F(EosSDKTest, ANewAccountGetsItsProductUserCreated) {
  Fake().connectResult = 3;
  Login();
  // The first frame answers the account login. The second answers the product user login with
  // result 3, which asks for the user to be created. The queries have to wait for that, so this
  // path needs one frame more than LoggedIn.
  Ticks(2);
  EXPECT_TRUE(Fake().log.Has("EOS_Connect_CreateUser token"));
  EXPECT_FALSE(Fake().log.Has("EOS_Stats_QueryStats 3 -1 -1 0"));
  Ticks(1);  // the user is created
  EXPECT_TRUE(Fake().log.Has("EOS_Stats_QueryStats 3 -1 -1 0"));
  Ticks(1);
  EXPECT_TRUE(Eos().IsInitialized(true));
}

// A failed creation stops there: no queries for a user that does not exist.
TEST_F(EosSDKTest, AFailedUserCreationStops) {
  Fake().connectResult = 3;
  Fake().createUserResult = 5;
  TLogCapture log;
  Login();
  // Four frames would fill the caches if the creation had worked, as in the test above, so the
  // missing queries do not come from stopping too early.
  Ticks(4);
  EXPECT_TRUE(log.Contains("[EOS SDK] Create User failed with EOS_Result_5")) << log.Text();
  EXPECT_FALSE(Fake().log.Has("EOS_Achievements_QueryDefinitions 3 user"));
  EXPECT_FALSE(Eos().IsInitialized(true));
}

TEST_F(EosSDKTest, AFailedProductUserLoginIsReported) {
  // A result other than the 3 that leads to creating a user: it is reported and ends the chain.
  Fake().connectResult = 7;
  TLogCapture log;
  Login();
  Ticks(3);
  EXPECT_TRUE(log.Contains("[EOS SDK] Connect Login Complete failed with EOS_Result_7")) << log.Text();
  EXPECT_FALSE(Fake().log.Has("EOS_Connect_CreateUser token"));
}

// Writes answer false; the caches change only after EOS confirmed and the
// queries ran again.
TEST_F(EosSDKTest, UnlocksAndIngestionsShowAfterTheRefresh) {
  // The third value is what sets the two apart: the entry with -1 reads back as locked, the one
  // with 1600000000 as unlocked.
  Fake().achievements = {{"OPEN_THE_DOOR", 0, -1, {}}, {"WON", 0, 1600000000, {}}};
  Fake().stats = {{"NumWins", 2}};
  LoggedIn();
  EXPECT_TRUE(Eos().GetAchievement(u"WON"));
  EXPECT_FALSE(Eos().GetAchievement(u"OPEN_THE_DOOR"));
  EXPECT_EQ(Eos().GetStat(u"NumWins"), 2);
  EXPECT_EQ(Eos().GetStat(u"Unknown"), -1);

  // False does not mean that the write failed, since the outcome is not known yet. The request has
  // already gone out, as the next line checks; the new state shows two frames later.
  EXPECT_FALSE(Eos().SetAchievement(u"OPEN_THE_DOOR"));
  EXPECT_TRUE(Fake().log.Has("EOS_Achievements_UnlockAchievements 1 OPEN_THE_DOOR"));
  EXPECT_FALSE(Eos().GetAchievement(u"OPEN_THE_DOOR")) << "the same frame";
  Ticks(1);  // confirmed: the queries run again
  EXPECT_FALSE(Eos().GetAchievement(u"OPEN_THE_DOOR"));
  Ticks(1);
  EXPECT_TRUE(Eos().GetAchievement(u"OPEN_THE_DOOR"));

  EXPECT_FALSE(Eos().SetStat(u"NumWins", 5));
  EXPECT_TRUE(Fake().log.Has("EOS_Stats_IngestStat 3 1 NumWins 5 1"));
  EXPECT_EQ(Eos().GetStat(u"NumWins"), 2);
  // One frame confirms the write and sends the queries, the next brings their answers. Until then
  // the cache holds the old 2, and only now the 5.
  Ticks(2);
  EXPECT_EQ(Eos().GetStat(u"NumWins"), 5);

  // Not offered here.
  EXPECT_FALSE(Eos().ClearAchievement(u"WON"));
  EXPECT_FALSE(Eos().ResetStats());
  EXPECT_FALSE(Eos().OpenOverlayWebPage(u"https://example.com"));
  // The refused clear and reset did not touch the cache either.
  EXPECT_TRUE(Eos().GetAchievement(u"WON"));
}

TEST_F(EosSDKTest, FailedWritesAreReportedAndChangeNothing) {
  Fake().achievements = {{"A", 0, -1, {}}};
  Fake().stats = {{"S", 1}};
  Fake().unlockResult = 6;
  Fake().ingestResult = 6;
  LoggedIn();
  TLogCapture log;
  Eos().SetAchievement(u"A");
  Eos().SetStat(u"S", 3);
  // As many frames as a successful write needs to show, so the old values below come from the
  // failure and not from waiting too briefly.
  Ticks(2);
  EXPECT_TRUE(log.Contains("[EOS SDK] Achievements - Unlock Achievements Error: EOS_Result_6"));
  EXPECT_TRUE(log.Contains("[EOS SDK] Achievements - Ingest Stats Error: EOS_Result_6"));
  EXPECT_FALSE(Eos().GetAchievement(u"A"));
  EXPECT_EQ(Eos().GetStat(u"S"), 1);
}

// Two of three stat infos at their thresholds: 2/3, whatever EOS says.
TEST_F(EosSDKTest, ProgressIsTheShareOfReachedThresholds) {
  // Each stat info is a name, its current value and its threshold. Gems 10 of 10 and Keys 3 of 2
  // are reached, Coins 1 of 5 is not, which gives 2/3 in place of the 0.9 that came along.
  Fake().achievements = {{"COLLECT", 0.9, -1, {{"Gems", 10, 10}, {"Keys", 3, 2}, {"Coins", 1, 5}}},
                         {"PLAIN", 0.25, -1, {}},
                         {"TWICE", 0, -1, {{"Gems", 1, 1}, {"Gems", 0, 9}}}};
  Fake().definitions = {"COLLECT", "PLAIN"};
  LoggedIn();
  // The lists are kept by user, and one user is logged in, so the first entry is the whole
  // content.
  ASSERT_EQ(Eos().GetPlayerAchievements().size(), 1u);
  const auto& list = Eos().GetPlayerAchievements().begin()->second;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_DOUBLE_EQ(list[0]->progress, 2.0 / 3.0);
  EXPECT_EQ(list[0]->stat_info.at("Keys").current, 3);
  EXPECT_DOUBLE_EQ(list[1]->progress, 0.25) << "EOS's own without stat infos";
  ASSERT_EQ(list[2]->stat_info.size(), 1u);
  EXPECT_EQ(list[2]->stat_info.at("Gems").threshold, 1) << "a repeated name keeps its first entry";
  // The user has an entry here even with nothing unlocked; it is the list inside that is empty.
  EXPECT_TRUE(Eos().GetUnlockedAchievements().begin()->second.empty());
  ASSERT_EQ(Eos().GetDefinitions().size(), 2u);
  EXPECT_EQ(Eos().GetDefinitions()[1]->achievement_id, "PLAIN");
}

TEST_F(EosSDKTest, QueryAndCopyFailuresKeepWhatWasCopied) {
  Fake().achievements = {{"A", 0, 1, {}}, {"B", 0, 1, {}}};
  Fake().stats = {{"S1", 1}, {"S2", 2}};
  Fake().definitions = {"A", "B"};
  // Counted from 0, so the first entry of each kind is copied and the second fails. A and S1
  // arrive, B and S2 do not, and LoggedIn still passes: a partial copy counts as an answer.
  Fake().copyFailsAt = 1;
  TLogCapture log;
  LoggedIn();
  EXPECT_TRUE(log.Contains("CopyAchievementDefinitions Failure!"));
  EXPECT_TRUE(log.Contains("CopyPlayerAchievement Failure!"));
  EXPECT_TRUE(log.Contains("Copy Stat failure"));
  EXPECT_EQ(Eos().GetDefinitions().size(), 1u);
  EXPECT_TRUE(Eos().GetAchievement(u"A"));
  EXPECT_FALSE(Eos().GetAchievement(u"B"));
  EXPECT_EQ(Eos().GetStat(u"S1"), 1);
  EXPECT_EQ(Eos().GetStat(u"S2"), -1);

  // A failed refresh leaves the caches as they were.
  Fake().copyFailsAt = -1;
  Fake().definitionsResult = 8;
  Fake().playerAchievementsResult = 8;
  Fake().statsResult = 8;
  // The write itself succeeds and serves to start the refresh. All three queries then fail, so S2
  // stays unknown and A stays unlocked from the first round.
  Eos().SetStat(u"S2", 4);
  Ticks(2);
  EXPECT_TRUE(log.Contains("[EOS SDK] Achievements - Get Definitions Error: EOS_Result_8"));
  EXPECT_TRUE(log.Contains("[EOS SDK] Achievements - Get Player Achievements Error: EOS_Result_8"));
  EXPECT_TRUE(log.Contains("[EOS SDK] Achievements - Query Stats Error: EOS_Result_8"));
  EXPECT_EQ(Eos().GetStat(u"S2"), -1);
  EXPECT_TRUE(Eos().GetAchievement(u"A"));
}

TEST_F(EosSDKTest, TheEndReleasesThePlatformThenShutsDown) {
  LoggedIn();
  Eos().SetStat(u"S", 1);  // still waiting at the end
  Fake().log.calls.clear();
  // No frame runs after SetStat, so its answer is still outstanding when the wrapper goes. The
  // exact list below shows that the end neither waits for it nor starts new queries. The fake's
  // state is read afterwards and has to outlive the wrapper.
  m_eos.reset();
  EXPECT_EQ(Fake().log.calls, (std::vector<std::string>{"EOS_Platform_Release", "EOS_Shutdown"}));
  EXPECT_TRUE(Fake().pending.empty());
}

}  // namespace
