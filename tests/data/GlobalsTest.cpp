// The process-wide objects of the utility layer, the file formats and the
// object model, with the values they hold when the program starts. Nothing in
// this binary touches these before the test runs, except the curve cache,
// whose contents other tests may have added to (its bucket count is fixed).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "base/Log.h"
#include "data/TCorvantineObject.h"
#include "data/TCurve.h"
#include "data/hooks/LuaState.h"
#include "files/Digest.h"
#include "files/TComposedFile.h"

namespace {

TEST(EngineGlobalsTest, LogMutexesExistAndAreRecursive) {
  ASSERT_NE(gLogMutex, nullptr);
  ASSERT_NE(gDebugLinkMutex, nullptr);
  ASSERT_NE(gLogMutex, gDebugLinkMutex);
  // SDL mutexes are recursive: the lock order log -> link may be re-entered.
  for (SDL_mutex* m : {gLogMutex, gDebugLinkMutex}) {
    ASSERT_EQ(SDL_LockMutex(m), 0);
    ASSERT_EQ(SDL_LockMutex(m), 0);
    SDL_UnlockMutex(m);
    SDL_UnlockMutex(m);
  }
}

TEST(EngineGlobalsTest, CurveCacheHas128Buckets) { EXPECT_EQ(GetCurveCache().BucketCount(), 128u); }

TEST(EngineGlobalsTest, Base64AlphabetIsRfc4648) {
  ASSERT_NE(kBase64Alphabet, nullptr);
  EXPECT_STREQ(kBase64Alphabet, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

TEST(EngineGlobalsTest, ComposedContainersStartEmpty) {
  for (TComposedFile* container : {GetMainContainer(), GetSavegameContainer()}) {
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->GetEntries().empty());
    EXPECT_TRUE(container->GetPath().empty());
    EXPECT_FALSE(container->HasFailed());
  }
  EXPECT_NE(GetMainContainer(), GetSavegameContainer());
  EXPECT_FALSE(AreContainersMounted());
}

TEST(EngineGlobalsTest, ObjectModelTexts) {
  EXPECT_STREQ(kDefaultObjectName, "Unnamed");
  EXPECT_STREQ(kInvalidName, "<invalid>");
}

TEST(EngineGlobalsTest, NoLuaStateUntilTheHostMakesOne) { EXPECT_EQ(GetLuaState(), nullptr); }

}  // namespace
