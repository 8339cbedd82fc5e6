// The developer tools' object takes the hooks while it lives and gives back
// what was installed before it.
#include <gtest/gtest.h>

#include "devtools/DeveloperTools.h"

namespace {

class TCountingHooks : public TDeveloperToolHooks {
 public:
  void GameScriptsLoaded() override { ++loads; }
  int loads = 0;
};

TEST(DeveloperTools, InstallsItselfAndRestoresThePreviousHooks) {
  TCountingHooks earlier;
  TDeveloperToolHooks* before = InstallDeveloperToolHooks(&earlier);
  {
    TDeveloperTools tools;
    EXPECT_EQ(&GetDeveloperToolHooks(), &tools);
    GetDeveloperToolHooks().GameScriptsLoaded();
    EXPECT_EQ(earlier.loads, 0);
  }
  EXPECT_EQ(&GetDeveloperToolHooks(), &earlier);
  GetDeveloperToolHooks().GameScriptsLoaded();
  EXPECT_EQ(earlier.loads, 1);
  InstallDeveloperToolHooks(before);
}

TEST(DeveloperTools, LeavesHooksInstalledOverItAlone) {
  TDeveloperToolHooks* before = InstallDeveloperToolHooks(nullptr);
  TCountingHooks later;
  {
    TDeveloperTools tools;
    InstallDeveloperToolHooks(&later);
  }
  EXPECT_EQ(&GetDeveloperToolHooks(), &later);
  InstallDeveloperToolHooks(before);
}

}  // namespace
