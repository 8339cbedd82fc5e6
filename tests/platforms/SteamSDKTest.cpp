// The Steam wrapper on the fake Steam library: the start's steps and where
// each failure leaves it, the statistics and achievements with their stores,
// the overlay, remote storage, Steam Input's frame, the script table's view
// and the shutdown of an active wrapper only.
#include "platforms/TSteamSDK.h"

#include <gtest/gtest.h>

#include <memory>

#include "platforms/fakes/FakeStoreLibrary.h"
#include "support/LogCapture.h"

namespace {

// Drives TSteamSDK against a fake Steam library placed in the program folder under the real
// library's name, and checks both what the wrapper answers and which calls reached the fake. Test
// and library share one TFakeSteamState, which has to be pinned and arranged before the wrapper is
// constructed, because construction already runs the whole start. Tests on the fixture therefore
// call Fake() first and Start() second, and clear the call log where an expectation should cover
// one phase only. The two plain tests build their own folder, one to start afresh for each case,
// the other to use a different library.
class SteamSDKTest : public ::testing::Test {
 protected:
  void SetUp() override { m_folder.Put(FAKE_STEAM_LIBRARY, kSteamLibraryName); }
  // The fake, told how to answer before the wrapper starts.
  TFakeSteamState& Fake() {
    // If the pin gives null, the expectation fails the test and m_unused stands in, so the rest of
    // the body still has an object to work on.
    TFakeSteamState* state = m_fake.Pin();
    EXPECT_NE(state, nullptr);
    return state != nullptr ? *state : m_unused;
  }
  // There is no separate init call: an answer changed after this line affects later calls, not the
  // start.
  std::unique_ptr<TSteamSDK> Start() { return std::make_unique<TSteamSDK>(); }

  TStoreProgramFolder m_folder;
  // Built from m_folder, so it has to be declared after it: members are constructed in the order
  // of declaration and destroyed in reverse.
  TFakeSteamLibrary m_fake{m_folder};
  TFakeSteamState m_unused;
};

TEST_F(SteamSDKTest, TheStartTakesItsStepsInOrder) {
  TFakeSteamState& fake = Fake();
  TLogCapture log;
  std::unique_ptr<TSteamSDK> steam = Start();
  EXPECT_TRUE(steam->IsActive());
  // The whole vector is compared, so an extra, missing or moved call fails the test, and so does a
  // request for another interface version.
  const std::vector<std::string> expected = {
      "SteamAPI_Init",
      "SteamInternal_ContextInit",
      "SteamInternal_CreateInterface SteamClient020",
      "Client.Get STEAMUSERSTATS_INTERFACE_VERSION012 2 1",
      "Client.Get STEAMREMOTESTORAGE_INTERFACE_VERSION016 2 1",
      "Client.Get SteamFriends017 2 1",
      "Client.Get SteamUser021 2 1",
      "Client.Get STEAMREMOTEPLAY_INTERFACE_VERSION001 2 1",
      "Client.Get SteamInput006 2 1",
      "Client.Get SteamUtils010 -1 1",
      "Input.Init false",
      "Input.RunFrame true",
      "SteamAPI_RunCallbacks",
      "Client.Get STEAMAPPS_INTERFACE_VERSION008 2 1",
      "User.BLoggedOn",
      "UserStats.RequestCurrentStats",
  };
  EXPECT_EQ(fake.log.calls, expected);
  EXPECT_EQ(log.Lines().size(), 1u) << log.Text();  // "Loaded steam library."
  // The frame step is Steam Input's; the callbacks ran once, at the start.
  fake.log.calls.clear();
  // Two frames give exactly two lines; a callback run per frame would show up here as an
  // additional call.
  steam->RunFrame();
  steam->RunFrame();
  EXPECT_EQ(fake.log.calls, (std::vector<std::string>{"Input.RunFrame true", "Input.RunFrame true"}));
}

// Each failing step of the start: its message (once), and whether the
// wrapper is still active. Inactive wrappers hold no interface and are never
// shut down.
TEST(SteamSDK, AFailedStartLeavesTheWrapperInactive) {
  struct TCase {
    const char* name;
    // The lambdas below capture nothing, which is what lets them convert to a plain function
    // pointer.
    void (*arrange)(TFakeSteamState&);
    const char* message;  // "" for none
    bool active;
  };
  // Each case changes one answer of a fake that would otherwise start. Missing friends or input
  // end the start without a message, while missing utils or a failed statistics request leave the
  // wrapper usable.
  const TCase cases[] = {
      {"init fails", [](TFakeSteamState& s) { s.initSucceeds = false; }, "Failed to initialize Steam API.", false},
      {"no client", [](TFakeSteamState& s) { s.clientActive = false; }, "Steam client not active.", false},
      {"no pipe", [](TFakeSteamState& s) { s.pipe = -1; }, "Steam: No connection possible", false},
      {"no user", [](TFakeSteamState& s) { s.user = -1; }, "Steam: No connection possible", false},
      {"no friends", [](TFakeSteamState& s) { s.missingInterface = "SteamFriends017"; }, "", false},
      {"no input", [](TFakeSteamState& s) { s.missingInterface = "SteamInput006"; }, "", false},
      {"no utils", [](TFakeSteamState& s) { s.missingInterface = "SteamUtils010"; }, "", true},
      {"not logged on", [](TFakeSteamState& s) { s.loggedOn = false; }, "Steam: RequestCurrentStats failed", true},
      {"stats refused", [](TFakeSteamState& s) { s.currentStatsRequested = false; },
       "Steam: RequestCurrentStats failed", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStoreProgramFolder folder;
    folder.Put(FAKE_STEAM_LIBRARY, kSteamLibraryName);
    TFakeSteamLibrary fake(folder);
    // Has to end the test on null, because the next line dereferences the state.
    ASSERT_NE(fake.Pin(), nullptr);
    c.arrange(*fake.State());
    TLogCapture log;
    {
      // The inner scope destroys the wrapper before the log and the call list are read, so the
      // shutdown made by its destructor is included.
      std::unique_ptr<TSteamSDK> steam = std::make_unique<TSteamSDK>();
      EXPECT_EQ(steam->IsActive(), c.active);
      EXPECT_EQ(steam->GetInterfaces().input != nullptr, c.active);
      // Active cases must also work: both calls succeed even where the utils interface is missing
      // or the statistics request was refused.
      EXPECT_EQ(steam->SetAchievement(u"A"), c.active);
      EXPECT_EQ(steam->OpenOverlayWebPage(u"https://example.com"), c.active);
    }
    // An empty message begins with its terminating zero, so such a case makes no claim about the
    // log.
    if (*c.message) {
      EXPECT_EQ(log.Count(c.message), 1) << log.Text();
    }
    EXPECT_EQ(fake->log.Has("SteamAPI_Shutdown"), c.active);
  }
}

TEST(SteamSDK, OnlyRunCallbacksMayBeMissing) {
  TStoreProgramFolder folder;
  // This variant goes under the usual name, so the wrapper finds it in the usual way and only the
  // one export differs.
  folder.Put(FAKE_STEAM_NO_RUN_CALLBACKS_LIBRARY, kSteamLibraryName);
  TLogCapture log;
  TSteamSDK steam;
  EXPECT_TRUE(steam.IsActive());
  EXPECT_TRUE(log.Contains("SteamAPI_RunCallbacks not found in: " + folder.EnginePath(kSteamLibraryName)))
      << log.Text();
}

TEST_F(SteamSDKTest, StatisticsAndAchievementsAreStoredAfterAcceptedChanges) {
  TFakeSteamState& fake = Fake();
  fake.stats["NumWins"] = 4;
  fake.achievements["WON"] = true;
  fake.refusedNames = {"NOPE"};
  std::unique_ptr<TSteamSDK> steam = Start();
  fake.log.calls.clear();

  EXPECT_EQ(steam->GetStat(u"NumWins"), 4);
  EXPECT_EQ(steam->GetStat(u"NOPE"), -1) << "not the 99 Steam left in the output";
  EXPECT_TRUE(steam->GetAchievement(u"WON"));
  EXPECT_FALSE(steam->GetAchievement(u"LOST"));
  EXPECT_FALSE(steam->GetAchievement(u"NOPE"));
  // Five reads make five library calls, the refused names included, and none of them triggers a
  // store.
  EXPECT_TRUE(fake.log.calls.size() == 5 && !fake.log.Has("UserStats.StoreStats"));

  fake.log.calls.clear();
  EXPECT_TRUE(steam->SetAchievement(u"OPEN_THE_DOOR"));
  EXPECT_TRUE(steam->ClearAchievement(u"WON"));
  EXPECT_TRUE(steam->SetStat(u"NumWins", 5));
  EXPECT_FALSE(steam->SetAchievement(u"NOPE"));
  EXPECT_FALSE(steam->SetStat(u"NOPE", 1));
  // Three accepted changes give two lines each and two refused ones give one line each, eight in
  // all: a refused change must not be followed by a store.
  EXPECT_EQ(fake.log.calls,
            (std::vector<std::string>{"UserStats.SetAchievement OPEN_THE_DOOR", "UserStats.StoreStats",
                                      "UserStats.ClearAchievement WON", "UserStats.StoreStats",
                                      "UserStats.SetStat NumWins 5", "UserStats.StoreStats",
                                      "UserStats.SetAchievement NOPE", "UserStats.SetStat NOPE 1"}));
  EXPECT_EQ(steam->GetStat(u"NumWins"), 5);

  // The store's answer is the result; the reset passes its flag unchanged.
  fake.storeSucceeds = false;
  // Steam accepts the new value here and only the store fails, yet the caller has to see false.
  EXPECT_FALSE(steam->SetStat(u"NumWins", 6));
  fake.storeSucceeds = true;
  // Drops the calls of the failed store, so that the list below holds the three resets alone.
  fake.log.calls.clear();
  EXPECT_TRUE(steam->ResetStats(false));
  EXPECT_TRUE(steam->ResetStats(true));
  fake.resetSucceeds = false;
  EXPECT_FALSE(steam->ResetStats(true));
  // Three resets give five lines, because the refused last one is not stored.
  EXPECT_EQ(fake.log.calls,
            (std::vector<std::string>{"UserStats.ResetAllStats false", "UserStats.StoreStats",
                                      "UserStats.ResetAllStats true", "UserStats.StoreStats",
                                      "UserStats.ResetAllStats true"}));
}

TEST_F(SteamSDKTest, TheOverlayAnswersTrueWhateverItShows) {
  TFakeSteamState& fake = Fake();
  std::unique_ptr<TSteamSDK> steam = Start();
  // The address goes in as UTF-16 and must reach Steam as UTF-8: the single unit 00e4 becomes the
  // two bytes c3 a4.
  EXPECT_TRUE(steam->OpenOverlayWebPage(u"https://example.com/a?b=\u00e4"));
  EXPECT_TRUE(fake.log.Has("Friends.ActivateGameOverlayToWebPage https://example.com/a?b=\xc3\xa4 0"));
}

TEST_F(SteamSDKTest, CloudDeletesPassSingleBackslashesAndWarnWhenRefused) {
  TFakeSteamState& fake = Fake();
  std::unique_ptr<TSteamSDK> steam = Start();
  TLogCapture log;
  // Forward slashes become backslashes and a run of separators shrinks to one: the doubled
  // backslash after Users and the double slash after me each arrive as a single backslash.
  EXPECT_TRUE(steam->DeleteRemoteFile(u"C:/Users\\\\me//Savegames\\savegame03.dat"));
  EXPECT_TRUE(fake.log.Has("RemoteStorage.FileDelete C:\\Users\\me\\Savegames\\savegame03.dat"));
  EXPECT_FALSE(log.Contains("Delete savegame from steam cloud failed"));
  fake.fileDeleteSucceeds = false;
  EXPECT_FALSE(steam->DeleteRemoteFile(u"\\save\\bookmark01.dat"));
  EXPECT_EQ(log.Count("Delete savegame from steam cloud failed"), 1);
}

// The steam script table's view: adapters over the library's interfaces.
TEST_F(SteamSDKTest, TheScriptTableSeesTheLibrarysInterfaces) {
  // Called for the pin and its check; the fake's default answers are enough here.
  Fake();
  std::unique_ptr<TSteamSDK> steam = Start();
  const TSteamInterfaces& view = steam->GetInterfaces();
  // All five pointers are checked before any is used, since a null would crash the lines below.
  ASSERT_TRUE(view.utils && view.remotePlay && view.input && view.apps && view.user);
  EXPECT_TRUE(view.utils->IsSteamRunningOnSteamDeck());
  EXPECT_EQ(view.remotePlay->GetSessionID(2), 102u);
  EXPECT_STREQ(view.apps->GetCurrentGameLanguage(), "german");
  // The number needs more than 32 bits, so an adapter that narrowed it would be noticed.
  EXPECT_EQ(view.user->GetSteamID(), 76561197960287930ull);
  // The array has room for the largest number of controllers, although the fake reports one, with
  // handle 7, which the reads below pass back.
  uint64_t handles[kSteamMaxControllers] = {};
  EXPECT_EQ(view.input->GetConnectedControllers(handles), 1);
  EXPECT_EQ(handles[0], 7u);
  const TSteamAnalogActionData analog = view.input->GetAnalogActionData(7, 13);
  EXPECT_EQ(analog.mode, 1);
  EXPECT_FLOAT_EQ(analog.y, -0.25f);
  EXPECT_TRUE(analog.active);
  EXPECT_FLOAT_EQ(view.input->GetMotionData(7).posAccelZ, 9.8f);
}

}  // namespace
