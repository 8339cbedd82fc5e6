// The developer tools' object takes the hooks while it lives and gives back
// what was installed before it, and answers them with its console and overlay.
#include "devtools/DeveloperTools.h"

#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"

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

namespace {

using namespace console_test;

// The tools answer the game's hooks with their console and overlay.
TEST_F(ConsoleTest, TheToolsHandTheHooksToTheirConsole) {
  TDeveloperTools tools;
  TDeveloperToolHooks& hooks = GetDeveloperToolHooks();
  EXPECT_FALSE(hooks.HandleKey(TKeyKind::KeyTextInput, u"x", 0, 0)) << "closed, the game gets the key";
  tools.Console().SetOpen(true);
  EXPECT_TRUE(hooks.HandleKey(TKeyKind::KeyTextInput, u"x", 0, 0));
  EXPECT_EQ(tools.Console().GetInputLine(), u"x");

  SetGameSize(1024, 768);
  hooks.GameScriptsLoaded();
  EXPECT_EQ(tools.Console().GetMargin(), 30);

  canvas.calls.clear();
  hooks.DrawConsole();
  EXPECT_TRUE(canvas.Has("fill 0,30,640,10 A00000@0.70"));
  g_displayActionArea = true;
  canvas.calls.clear();
  hooks.DrawDebugAreas();
  g_displayActionArea = false;
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"shift 0,0"}));
}

}  // namespace
