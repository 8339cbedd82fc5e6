// The holder and the library loading the three wrappers share: no library,
// a file that does not load, a library without entry points, the loaded
// message, the entry-point names of EOS, and which libraries stay in the
// process after their wrapper.
#include <gtest/gtest.h>

#include "platforms/TGameClientSDK.h"
#include "platforms/fakes/FakeStoreLibrary.h"
#include "support/LogCapture.h"

namespace {

// Checks how the Steam, Galaxy and EOS wrappers held by one TGameClientSDK deal with libraries
// that are absent, unloadable, empty or complete. Each test fills the program folder, and starts
// its log capture where it needs one, before it constructs the holder, because construction loads
// the libraries and writes the messages. Expected messages are built by Line(), which puts a full
// path in place of a format's first %s; the format must contain one, since replace() throws when
// given the position of a failed search. Messages are expected in the order Steam, Galaxy, EOS.
std::string Line(const std::string& format, const std::string& path) {
  std::string line = format;
  line.replace(line.find("%s"), 2, path);
  return line;
}

TEST(StoreLoading, WithoutLibrariesNothingIsLoggedAndEveryCallAnswersItsDefault) {
  TStoreProgramFolder folder;
  TLogCapture log;
  TGameClientSDK sdk;
  // A missing library is an ordinary situation, so construction stays silent; the same check at
  // the end covers the calls in between.
  EXPECT_EQ(log.Text(), "");
  TSteamSDK& steam = sdk.GetSteam();
  TGalaxySDK& galaxy = sdk.GetGalaxy();
  TEosSDK& eos = sdk.GetEos();
  EXPECT_FALSE(steam.IsActive());
  EXPECT_FALSE(galaxy.IsLoaded());
  EXPECT_FALSE(eos.IsLoaded());
  EXPECT_FALSE(galaxy.IsInitialized(false));
  EXPECT_FALSE(eos.IsInitialized(false));
  EXPECT_FALSE(steam.GetAchievement(u"A"));
  // A statistic that cannot be read gives -1, which keeps it apart from a real value of 0.
  EXPECT_EQ(steam.GetStat(u"S"), -1);
  EXPECT_FALSE(steam.SetAchievement(u"A"));
  EXPECT_FALSE(steam.OpenOverlayWebPage(u"https://example.com"));
  EXPECT_FALSE(steam.DeleteRemoteFile(u"\\save\\savegame01.dat"));
  // RunFrame, ProcessData and Tick return nothing; the test is that they can be called each frame
  // without a library.
  steam.RunFrame();
  EXPECT_FALSE(galaxy.Init(u"id", u"secret"));
  EXPECT_FALSE(galaxy.GetAchievement(u"A"));
  EXPECT_EQ(galaxy.GetStat(u"S"), -1);
  EXPECT_FALSE(galaxy.OpenOverlayWebPage(u"https://example.com"));
  EXPECT_EQ(galaxy.GetApps(), nullptr);
  galaxy.ProcessData();
  EXPECT_FALSE(eos.Init(u"id", u"secret", u"product", u"sandbox", u"deployment"));
  EXPECT_FALSE(eos.GetAchievement(u"A"));
  EXPECT_EQ(eos.GetStat(u"S"), -1);
  eos.Tick();
  // The view itself can still be asked for, but its pointer is null, so its users have to check
  // before calling.
  EXPECT_EQ(steam.GetInterfaces().input, nullptr);
  EXPECT_EQ(log.Text(), "");
}

// A file under each name that is no library: "Unable to load dll: %s" with
// the full path, and the wrapper is as if absent.
TEST(StoreLoading, AFileThatDoesNotLoadIsReportedWithItsFullPath) {
  TStoreProgramFolder folder;
  for (const char* name : {kSteamLibraryName, kGalaxyLibraryName, kEosLibraryName}) folder.PutText(name);
  TLogCapture log(LOG_INFO);
  {
    // The scope ends before the log is read, so a message written while the wrappers are destroyed
    // would break the count of three.
    TGameClientSDK sdk;
    EXPECT_FALSE(sdk.GetSteam().IsActive());
    EXPECT_FALSE(sdk.GetGalaxy().IsLoaded());
    EXPECT_FALSE(sdk.GetEos().IsLoaded());
  }
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u) << log.Text();
  const char* names[] = {kSteamLibraryName, kGalaxyLibraryName, kEosLibraryName};
  for (int i = 0; i < 3; ++i) {
    // Searches within the line, since a captured line may hold more than the message.
    EXPECT_NE(lines[i].find(Line("Unable to load dll: %s", folder.EnginePath(names[i]))), std::string::npos)
        << lines[i];
  }
}

// A library without a single entry point: each wrapper logs what it could not
// find, in its order, and stays unusable.
TEST(StoreLoading, ALibraryWithoutEntryPointsIsLoadedButUnusable) {
  TStoreProgramFolder folder;
  for (const char* name : {kSteamLibraryName, kGalaxyLibraryName, kEosLibraryName}) {
    folder.Put(FAKE_EMPTY_LIBRARY, name);
  }
  TLogCapture log;
  TGameClientSDK sdk;
  EXPECT_FALSE(sdk.GetSteam().IsActive());
  EXPECT_FALSE(sdk.GetGalaxy().IsLoaded());
  EXPECT_FALSE(sdk.GetEos().IsLoaded());
  const std::string steam = folder.EnginePath(kSteamLibraryName);
  // Steam goes on after the first missing entry point and names all seven, whereas Galaxy and EOS
  // have one line each. With the three loaded messages that makes twelve lines.
  const std::vector<std::string> expected = {
      "Loaded steam library.",
      Line("SteamAPI_Init not found in: %s", steam),
      Line("SteamAPI_Shutdown not found in: %s", steam),
      Line("SteamInternal_ContextInit not found in: %s", steam),
      Line("SteamInternal_CreateInterface not found in: %s", steam),
      Line("SteamAPI_GetHSteamPipe not found in: %s", steam),
      Line("SteamAPI_GetHSteamUser not found in: %s", steam),
      Line("SteamAPI_RunCallbacks not found in: %s", steam),
      "Loaded galaxy library.",
      Line("GalaxyClient not found in: %s", folder.EnginePath(kGalaxyLibraryName)),
      "Loaded eos library.",
      Line("EosClient not found in: %s", folder.EnginePath(kEosLibraryName)),
  };
  const std::vector<std::string> lines = log.Lines();
  // Ends the test on a different count, because the loop indexes lines by the size of expected.
  ASSERT_EQ(lines.size(), expected.size()) << log.Text();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i] << " / " << expected[i];
  }
}

TEST(StoreLoading, TheLoadedLibrariesAreNamedInTheLog) {
  TStoreProgramFolder folder;
  folder.Put(FAKE_STEAM_LIBRARY, kSteamLibraryName);
  folder.Put(FAKE_GALAXY_LIBRARY, kGalaxyLibraryName);
  folder.Put(FAKE_EOS_LIBRARY, kEosLibraryName);
  TLogCapture log;
  TGameClientSDK sdk;
  EXPECT_TRUE(sdk.GetSteam().IsActive());
  EXPECT_TRUE(sdk.GetGalaxy().IsLoaded());
  EXPECT_TRUE(sdk.GetEos().IsLoaded());
  EXPECT_TRUE(sdk.GetGalaxy().IsInitialized(false)) << "loaded, before initGameClient";
  EXPECT_EQ(log.Count("Loaded steam library."), 1);
  EXPECT_EQ(log.Count("Loaded galaxy library."), 1);
  EXPECT_EQ(log.Count("Loaded eos library."), 1);
  // No message about a missing name means that each wrapper found the entry points it looked up.
  EXPECT_FALSE(log.Contains("not found")) << log.Text();
}

// Steam and Galaxy keep their libraries after their shutdown; EOS unloads
// its own.
TEST(StoreLoading, OnlyTheEosLibraryLeavesTheProcessWithItsWrapper) {
  TStoreProgramFolder folder;
  folder.Put(FAKE_STEAM_LIBRARY, kSteamLibraryName);
  folder.Put(FAKE_GALAXY_LIBRARY, kGalaxyLibraryName);
  folder.Put(FAKE_EOS_LIBRARY, kEosLibraryName);
  // The three fakes are declared outside the holder's scope, so they can still be asked about
  // their libraries after the wrappers are gone.
  TFakeSteamLibrary steam(folder);
  TFakeGalaxyLibrary galaxy(folder);
  TFakeEosLibrary eos(folder);
  {
    TGameClientSDK sdk;
    // Shows that the EOS library was loaded at all; otherwise its absence below would prove
    // nothing.
    ASSERT_TRUE(eos.IsInProcess());
  }
  EXPECT_TRUE(steam.IsInProcess());
  EXPECT_TRUE(galaxy.IsInProcess());
  EXPECT_FALSE(eos.IsInProcess());
  // Guards the reads through the fake below. There is no such read for EOS, whose state left the
  // process with its library.
  ASSERT_NE(steam.State(), nullptr);
  EXPECT_TRUE(steam->log.Has("SteamAPI_Shutdown"));
  EXPECT_TRUE(galaxy->log.Has("Shutdown"));
}

TEST(StoreLoading, EosEntryPointsAreLookedUpByTheirUndecoratedNames) {
  // One leading underscore is dropped and the name is cut at the first @, so _EOS_Auth_Login@16@x
  // gives EOS_Auth_Login. A name without an @ loses just the underscore, and the two shortest
  // inputs give an empty name.
  const struct {
    const char* decorated;
    const char16_t* name;
  } cases[] = {
      {"_EOS_Platform_Create@4", u"EOS_Platform_Create"},
      {"_EOS_Logging_SetLogLevel@8", u"EOS_Logging_SetLogLevel"},
      {"_EOS_Shutdown@0", u"EOS_Shutdown"},
      {"_EOS_Auth_Login@16@x", u"EOS_Auth_Login"},
      {"_NoAt", u"NoAt"},
      {"_", u""},
      {"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(EosEntryPointName(c.decorated), c.name) << c.decorated;
}

}  // namespace
