// The GOG Galaxy wrapper on the fake Galaxy library: the start with its
// listeners and the readiness it reports, the sign-in's outcomes, errors
// reported once per message, the statistics and achievements, the overlay,
// the apps interface and the end.
#include "platforms/TGalaxySDK.h"

#include <gtest/gtest.h>

#include <memory>

#include "platforms/fakes/FakeStoreLibrary.h"
#include "support/LogCapture.h"

namespace {

// Fixture with a wrapper that is loaded but not started. The wrapper is declared last and so
// destroyed first, while the fake library and its folder still exist.
class GalaxySDKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Put(FAKE_GALAXY_LIBRARY, kGalaxyLibraryName);
    m_state = m_fake.Pin();
    ASSERT_NE(m_state, nullptr);
    // Made at once and not on demand: loading makes no recorded Galaxy call, so a test can still
    // shape the fake's answers before it calls Init.
    m_galaxy = std::make_unique<TGalaxySDK>();
  }
  TFakeGalaxyState& Fake() { return *m_state; }
  // Init and the frames that bring the sign-in and the statistics.
  void StartAndSignIn() {
    // The first frame brings the sign-in, whose listener asks for the statistics; the second
    // brings those. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(m_galaxy->Init(u"client", u"secret"));
    m_galaxy->ProcessData();
    m_galaxy->ProcessData();
    ASSERT_TRUE(m_galaxy->IsInitialized(true));
  }

  TStoreProgramFolder m_folder;
  TFakeGalaxyLibrary m_fake{m_folder};
  TFakeGalaxyState* m_state = nullptr;
  std::unique_ptr<TGalaxySDK> m_galaxy;
};

TEST_F(GalaxySDKTest, ReadyBeforeInitNotUntilTheStatsArriveThenReady) {
  EXPECT_TRUE(m_galaxy->IsLoaded());
  EXPECT_TRUE(m_galaxy->IsInitialized(false));
  // Readiness goes from true to false and back: true before Init, false while the statistics are
  // awaited, true once they arrive. True alone therefore does not promise statistics, as the next
  // check shows.
  EXPECT_TRUE(m_galaxy->IsInitialized(true)) << "no statistics listener yet";
  EXPECT_FALSE(m_galaxy->GetAchievement(u"A")) << "no statistics yet";
  EXPECT_TRUE(Fake().log.calls.empty()) << "Galaxy does not start by loading";

  TLogCapture log;
  ASSERT_TRUE(m_galaxy->Init(u"client", u"secret"));
  EXPECT_FALSE(m_galaxy->IsInitialized(true));
  // All three listeners are registered before the sign-in is asked for, so its answer and the
  // statistics after it find someone to take them.
  EXPECT_EQ(Fake().log.calls,
            (std::vector<std::string>{"Init client secret . 0", "Registrar.Register 11", "Registrar.Register 7",
                                      "Registrar.Register 38", "User.SignedIn", "User.SignInGalaxy offline"}));
  m_galaxy->ProcessData();  // the sign-in, which asks for the statistics
  EXPECT_FALSE(m_galaxy->IsInitialized(true));
  EXPECT_TRUE(Fake().log.Has("Stats.RequestUserStatsAndAchievements 0"));
  m_galaxy->ProcessData();  // the statistics
  EXPECT_TRUE(m_galaxy->IsInitialized(true));
  EXPECT_TRUE(log.Contains("Galaxy client: Auth successfully"));
  EXPECT_TRUE(log.Contains("GalaxyOverlay state: 4"));
  EXPECT_TRUE(log.Contains("Galaxy client: Achievements and Stats retrieved"));
  EXPECT_FALSE(log.Contains("secret")) << log.Text();

  // Galaxy starts once a run.
  Fake().log.calls.clear();
  // False here means that this call started nothing, not that Galaxy is down: the first start
  // still stands.
  EXPECT_FALSE(m_galaxy->Init(u"client", u"secret"));
  EXPECT_TRUE(Fake().log.calls.empty());
}

TEST_F(GalaxySDKTest, ASignedInUserIsNotSignedInAgain) {
  // Set before Init, which asks SignedIn first and signs in only when the answer is no.
  Fake().signedIn = true;
  ASSERT_TRUE(m_galaxy->Init(u"client", u"secret"));
  EXPECT_FALSE(Fake().log.Has("User.SignInGalaxy offline"));
}

TEST_F(GalaxySDKTest, WithoutAUserInterfaceTheStartFailsForTheRun) {
  Fake().userMissing = true;
  EXPECT_FALSE(m_galaxy->Init(u"client", u"secret"));
  EXPECT_FALSE(Fake().log.Has("Registrar.Register 11"));
  // The interface is back, so the second Init could succeed on its own merits. It is refused
  // because the first attempt already counts as the start, and the empty call list shows that it
  // does not even try.
  Fake().userMissing = false;
  Fake().log.calls.clear();
  EXPECT_FALSE(m_galaxy->Init(u"client", u"secret")) << "the statistics interface it got counts as started";
  EXPECT_TRUE(Fake().log.calls.empty());
  EXPECT_EQ(m_galaxy->GetStat(u"S"), -1);
}

TEST_F(GalaxySDKTest, TheSignInsOutcomesAreLogged) {
  const struct {
    int32_t reason;
    const char* message;
  } cases[] = {
      {0, "Galaxy Client: Auth (Undefined error)"},
      {1, "Galaxy Client: Auth (Galaxy Service is not installed properly or fails to start)"},
      {2, "Galaxy Client: Auth (Galaxy Service is not signed in properly)"},
      {3, "Galaxy Client: Auth (Unable to communicate with backend services)"},
      {5, "Galaxy Client: Auth (Username or password is invalid)"},
      {4, nullptr},
  };
  ASSERT_TRUE(m_galaxy->Init(u"client", u"secret"));
  // The fake keeps listeners by type under their common base, so the cast passes through
  // IGalaxyListener before it goes down to the auth listener. The ASSERT below stops the test if
  // none was registered.
  auto* auth = static_cast<galaxy::api::IAuthListener*>(
      static_cast<galaxy::api::IGalaxyListener*>(Fake().listeners[galaxy::api::kAuthListener]));
  ASSERT_NE(auth, nullptr);
  for (const auto& c : cases) {
    // A new capture for each reason, so that a message from an earlier one cannot satisfy the
    // check.
    TLogCapture log;
    auth->OnAuthFailure(static_cast<galaxy::api::AuthFailureReason>(c.reason));
    if (c.message != nullptr) {
      EXPECT_TRUE(log.Contains(c.message)) << c.reason;
    } else {
      EXPECT_EQ(log.Text(), "") << c.reason;
    }
  }
  TLogCapture log;
  auth->OnAuthLost();
  EXPECT_TRUE(log.Contains("Galaxy Client: Auth (Lost)"));
  EXPECT_FALSE(m_galaxy->IsInitialized(true));
}

TEST_F(GalaxySDKTest, AFailedRetrievalMakesTheStatisticsUnready) {
  // Readiness is reached first, so the false at the end shows that a failure takes it back.
  StartAndSignIn();
  Fake().statsRetrieved = false;
  TLogCapture log;
  auto* listener = static_cast<galaxy::api::IUserStatsAndAchievementsRetrieveListener*>(
      static_cast<galaxy::api::IGalaxyListener*>(
          Fake().listeners[galaxy::api::kUserStatsAndAchievementsRetrieveListener]));
  ASSERT_NE(listener, nullptr);
  // The failure is delivered by calling the registered listener directly, without a frame or a new
  // request.
  listener->OnUserStatsAndAchievementsRetrieveFailure(galaxy::api::GalaxyID{}, 0);
  EXPECT_TRUE(log.Contains("Galaxy client: Achievements and Stats not retrieved"));
  EXPECT_FALSE(m_galaxy->IsInitialized(true));
  EXPECT_EQ(m_galaxy->GetStat(u"S"), -1);
}

TEST_F(GalaxySDKTest, StatisticsAndAchievementsAreStoredAfterEachChange) {
  StartAndSignIn();
  Fake().stats["NumWins"] = 3;
  Fake().achievements["WON"] = true;
  Fake().log.calls.clear();
  EXPECT_EQ(m_galaxy->GetStat(u"NumWins"), 3);
  EXPECT_TRUE(m_galaxy->GetAchievement(u"WON"));
  EXPECT_FALSE(m_galaxy->GetAchievement(u"LOST"));
  EXPECT_TRUE(m_galaxy->SetAchievement(u"OPEN_THE_DOOR"));
  EXPECT_TRUE(m_galaxy->ClearAchievement(u"WON"));
  EXPECT_TRUE(m_galaxy->SetStat(u"NumWins", 4));
  EXPECT_TRUE(m_galaxy->ResetStats());
  // Three reads make one call each, and four changes make two each, the change and its store:
  // eleven calls in this order. A change without its store would shorten the list.
  EXPECT_EQ(Fake().log.calls,
            (std::vector<std::string>{"Stats.GetStatInt NumWins 0", "Stats.GetAchievement WON 0",
                                      "Stats.GetAchievement LOST 0", "Stats.SetAchievement OPEN_THE_DOOR",
                                      "Stats.StoreStatsAndAchievements", "Stats.ClearAchievement WON",
                                      "Stats.StoreStatsAndAchievements", "Stats.SetStatInt NumWins 4",
                                      "Stats.StoreStatsAndAchievements", "Stats.ResetStatsAndAchievements",
                                      "Stats.StoreStatsAndAchievements"}));
  EXPECT_TRUE(Fake().achievements.empty()) << "the reset takes the achievements too";
}

// One error raised twice is reported once; the call that meets it the
// second time goes on as without an error. An empty message is never
// reported.
TEST_F(GalaxySDKTest, EachDistinctErrorIsReportedOnce) {
  StartAndSignIn();
  Fake().stats["S"] = 8;
  TLogCapture log;
  // The error stays raised to the end of the test, so from here only the message text decides
  // whether a call counts as failed.
  Fake().raiseError = true;
  Fake().errorMessage = "";
  EXPECT_EQ(m_galaxy->GetStat(u"S"), 8);
  EXPECT_FALSE(log.Contains("Galaxy client: ("));
  Fake().errorMessage = "stat not found";
  // A message not seen before: the call fails and gives -1, although the fake holds 8 for this
  // statistic.
  EXPECT_EQ(m_galaxy->GetStat(u"S"), -1);
  Fake().log.calls.clear();
  EXPECT_TRUE(m_galaxy->SetStat(u"S", 9)) << "the same message again: no new error";
  EXPECT_EQ(Fake().log.calls, (std::vector<std::string>{"Stats.SetStatInt S 9", "Stats.StoreStatsAndAchievements"}));
  EXPECT_EQ(log.Count("Galaxy client: (invalid_argument) stat not found"), 1);
  Fake().errorMessage = "other";
  Fake().log.calls.clear();
  // A new text again, so the change is reported as failed and the store after it is left out. The
  // SetStat above, with a known text, did store.
  EXPECT_FALSE(m_galaxy->SetAchievement(u"A"));
  EXPECT_EQ(Fake().log.calls, (std::vector<std::string>{"Stats.SetAchievement A"})) << "no store after an error";
  EXPECT_EQ(log.Count("Galaxy client: (invalid_argument) other"), 1);
  // The frame step checks too.
  Fake().errorMessage = "lost connection";
  m_galaxy->ProcessData();
  EXPECT_EQ(log.Count("Galaxy client: (invalid_argument) lost connection"), 1);
}

TEST_F(GalaxySDKTest, AnErrorOfInitStopsTheStart) {
  // Raised before Init, so the very first check meets it. The start ends there, before the user is
  // asked for anything.
  Fake().raiseError = true;
  Fake().errorMessage = "no client";
  TLogCapture log;
  EXPECT_FALSE(m_galaxy->Init(u"client", u"secret"));
  EXPECT_TRUE(log.Contains("Galaxy client: (invalid_argument) no client"));
  EXPECT_FALSE(Fake().log.Has("User.SignedIn"));
}

TEST_F(GalaxySDKTest, TheOverlayShowsPagesOnceInitialised) {
  EXPECT_FALSE(m_galaxy->OpenOverlayWebPage(u"https://example.com")) << "before Init";
  StartAndSignIn();
  EXPECT_TRUE(m_galaxy->OpenOverlayWebPage(u"https://example.com"));
  EXPECT_TRUE(Fake().log.Has("Utils.ShowOverlayWithWebPage https://example.com"));
  // Changed after a page was shown, so the wrapper has to look at the overlay's state for each
  // call and may not rely on the earlier success.
  Fake().overlayState = 3;
  EXPECT_FALSE(m_galaxy->OpenOverlayWebPage(u"https://example.org"));
}

TEST_F(GalaxySDKTest, TheAppsInterfaceAnswersTheScriptTable) {
  // Asked for without Init: the apps interface and its language answer do not depend on a started
  // Galaxy.
  TGalaxyApps* apps = m_galaxy->GetApps();
  ASSERT_NE(apps, nullptr);
  EXPECT_STREQ(apps->GetCurrentGameLanguage(0), "english");
}

// The listeners go before Galaxy shuts down, in the order 11, 7, 38.
TEST_F(GalaxySDKTest, TheEndUnregistersTheListenersThenShutsDown) {
  StartAndSignIn();
  Fake().log.calls.clear();
  // Destroying the wrapper is what ends Galaxy. The fake's calls and listeners are read
  // afterwards, so its state has to outlive the wrapper.
  m_galaxy.reset();
  EXPECT_EQ(Fake().log.calls, (std::vector<std::string>{"Registrar.Unregister 11", "Registrar.Unregister 7",
                                                        "Registrar.Unregister 38", "Shutdown"}));
  EXPECT_TRUE(Fake().listeners.empty());
}

// The library's Windows decorations stand behind the names g++ gives our
// declarations: Init's 32-bit one first, the others' 64-bit one first. An
// in-process module under the library's path offers them (ELF names cannot
// hold "@").
std::vector<std::string>* g_found = nullptr;
void InitByItanium(const galaxy::api::InitOptions&) { g_found->push_back("Init itanium"); }
void InitBy32(const galaxy::api::InitOptions&) { g_found->push_back("Init 32"); }
void InitBy64(const galaxy::api::InitOptions&) { g_found->push_back("Init 64"); }
// Returning null makes the start fail after the lookup, which is all this test needs: no further
// interface has to be offered.
galaxy::api::IUser* UserBy64() {
  g_found->push_back("User 64");
  return nullptr;
}
galaxy::api::IUser* UserBy32() {
  g_found->push_back("User 32");
  return nullptr;
}
galaxy::api::IStats* StatsBy32() {
  g_found->push_back("Stats 32");
  return nullptr;
}

TEST(GalaxySDK, EntryPointsAreFoundByTheirDecorationsInTurn) {
  TStoreProgramFolder folder;
  folder.PutText(kGalaxyLibraryName);
  // The module is registered under the path at which the wrapper looks for its library; under
  // another path its symbols would not be found.
  const WString path = Utf8StdStringToWString(folder.EnginePath(kGalaxyLibraryName));
  auto entry = [](const char16_t* name, auto function) {
    return TInProcessSymbol{name, reinterpret_cast<TLibraryFunction>(function)};
  };
  std::vector<std::string> found;
  g_found = &found;
  for (bool itanium : {true, false}) {
    // The order in this table is the reverse of the expected preference: Init lists its 64-bit
    // name first and gets the 32-bit one, User the other way round. The result thus comes from the
    // wrapper's search order. Stats has only its 32-bit name, which shows the fall back to the
    // second choice.
    std::vector<TInProcessSymbol> symbols = {
        entry(u"?Init@api@galaxy@@YAXAEBUInitOptions@12@@Z", &InitBy64),
        entry(u"?Init@api@galaxy@@YAXABUInitOptions@12@@Z", &InitBy32),
        entry(u"?User@api@galaxy@@YAPAVIUser@12@XZ", &UserBy32),
        entry(u"?User@api@galaxy@@YAPEAVIUser@12@XZ", &UserBy64),
        entry(u"?Stats@api@galaxy@@YAPAVIStats@12@XZ", &StatsBy32),
    };
    // Only the first pass offers this name, and there it wins over both others although it is
    // added last.
    if (itanium) symbols.push_back(entry(u"_ZN6galaxy3api4InitERKNS0_11InitOptionsE", &InitByItanium));
    RegisterInProcessLibrary(path, symbols);
    found.clear();
    {
      // The inner block ends the wrapper before the module is unregistered, so it never holds
      // entry points of a library that is already gone.
      TGalaxySDK galaxy;
      EXPECT_TRUE(galaxy.IsLoaded());
      EXPECT_FALSE(galaxy.Init(u"client", u"secret"));
    }
    UnregisterInProcessLibrary(path);
    // One entry for each function: a name found first is called once, and the other decorations of
    // it are not called at all.
    EXPECT_EQ(found, (std::vector<std::string>{itanium ? "Init itanium" : "Init 32", "User 64", "Stats 32"}));
  }
  // The vector is local to this test, so the global pointer is cleared before it would dangle.
  g_found = nullptr;
}

}  // namespace
