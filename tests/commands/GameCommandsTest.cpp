// The action, animation, game and browser commands: one running action per
// data object, stopping by the active copy only, animations that do not
// start, the replaced game's path relative to the running one, and which
// store overlay or the desktop opens an address.
#include "commands/GameCommands.h"

#include "CommandTestSupport.h"
#include "StoreFakes.h"
#include "lua/objects/LuaObject.h"
#include "platforms/TGameClientSDK.h"
#include "runtime/RunningActions.h"
#include "runtime/TGAction.h"
#include "support/ScopedHooks.h"
#include "support/TempFolder.h"

using namespace command_test;

namespace {

std::vector<WString> g_openedUrls;

bool RecordUrl(const WString& url) {
  g_openedUrls.push_back(url);
  return true;
}

class GameCommandsTest : public TCommandTest {
 protected:
  GameCommandsTest() {
    g_openedUrls.clear();
  }
  ~GameCommandsTest() override {
    ClearRunningActions();
    RemoveFinishedActions();
  }
  TCorObjRef GlobalObject(const char* name) {
    TCorObjRef object;
    lua_getglobal(L, name);
    TestObjectValue(L, -1, object);
    lua_pop(L, 1);
    return object;
  }
  TCorObjRef NewAction(const char* name) {
    TCorObjRef action = game.CreateObject(T::Actions, game.GetGameObjectRef(), F::GameActions, false);
    action.SetName(TUtf8Buffer(name));
    return action;
  }
  std::string Eval(const std::string& call) {
    lua_settop(L, 0);
    if (luaL_dostring(L, ("return tostring(" + call + ")").c_str()) != LUA_OK) {
      return std::string("error: ") + lua_tostring(L, -1);
    }
    std::string value = lua_tostring(L, -1);
    lua_settop(L, 0);
    return value;
  }

 private:
  TScopedHooks m_opener{&SetUrlOpener, &RecordUrl};
};

TEST_F(GameCommandsTest, StartActionOncePerDataObject) {
  TCorObjRef action = NewAction("open door");
  SetLuaGlobalObject("act", action);
  Expect("a = startAction(act) b = startAction('Actions[open door]')");
  const TCorObjRef a = GlobalObject("a");
  ASSERT_FALSE(a.IsEmpty());
  EXPECT_EQ(a.GetKey().tableIndex, T::ActiveActions);
  EXPECT_TRUE(a.Equals(GlobalObject("b")));
  EXPECT_EQ(game.GetTableObjectCount(T::ActiveActions), 1);

  // The data object matches no running action; the active copy does.
  Expect("stopAction(act)");
  EXPECT_FALSE(FindRunningEntry(action)->IsFinished());
  Expect("stopAction(a)");
  EXPECT_TRUE(FindRunningEntry(action)->IsFinished());

  // An empty object starts nothing and stops nothing.
  Expect("e = startAction('') stopAction('')");
  EXPECT_TRUE(GlobalObject("e").IsEmpty());
  EXPECT_EQ(Eval("e:isEmpty()"), "true");
}

TEST_F(GameCommandsTest, AnimationsThatDoNotRun) {
  TCorObjRef kitchen = Scene("Kitchen");
  TCorObjRef door = Object(kitchen, "Door");
  TCorObjRef animation = game.CreateObject(T::Animations, door, F::ObjectAnimations, false);
  SetLuaGlobalObject("anim", animation);
  // Nothing started gives the empty object; stopping one that does not run
  // changes nothing.
  Expect("s = startAnimation(anim) r = startAnimation(anim, true) stopAnimation(anim) stopAnimation('')");
  EXPECT_TRUE(GlobalObject("s").IsEmpty());
  EXPECT_TRUE(GlobalObject("r").IsEmpty());
  ExpectError("startAnimation('Animations[nothing]')", "test:1: Invalid syntax for command startAnimation");
}

TEST_F(GameCommandsTest, ReplaceGameIsRelativeToTheRunningGame) {
  TTempFolder folder;
  ASSERT_TRUE(folder.WriteFile("games/x/load.cor", "COR5"));
  gameControl.SetGamePath(folder.Engine("games/x/game.ceb"));
  {
    // The file is found next to the running game (what loading it gives
    // is the game load's).
    TLogCapture log;
    Run("replaceGame('load.cor')");
    EXPECT_FALSE(log.Contains("game file does not exists")) << log.Text();
  }
  {
    // The folder, "/" and the path become one path with single separators.
    TLogCapture log;
    ExpectError("replaceGame('corpath:missing.cor')", "test:1: Failed to execute command replaceGame");
    const std::string combined = folder.Native("games/x/missing.cor");
    EXPECT_TRUE(log.Contains("game file does not exists " + combined)) << log.Text();
  }
  {
    TLogCapture log;
    ExpectError("replaceGame('sub//other.cor')", "test:1: Failed to execute command replaceGame");
    EXPECT_TRUE(log.Contains(folder.Native("games/x/sub/other.cor"))) << log.Text();
  }
}

TEST_F(GameCommandsTest, BrowserWithoutPlatformsOpensTheDesktop) {
  EXPECT_EQ(Eval("startDefaultBrowser('https://example.com/a b')"), "true");
  EXPECT_EQ(g_openedUrls, (std::vector<WString>{u"https://example.com/a b"}));
}

TEST_F(GameCommandsTest, BrowserOpensOnlyWebAddresses) {
  TStoreLog log;
  InstallStores(*gameControl.GetGameClientSDK(), log, TStoreAnswers(), Absent(), Absent());
  for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "http://", "http://a\\nb",
                          "steam://run/1", "ftp://example.com"}) {
    SCOPED_TRACE(url);
    g_openedUrls.clear();
    log.calls.clear();
    TLogCapture capture;
    EXPECT_EQ(Eval("startDefaultBrowser('" + std::string(url) + "')"), "false");
    EXPECT_TRUE(capture.Contains("is not an http or https address")) << capture.Text();
    EXPECT_TRUE(g_openedUrls.empty());
    EXPECT_TRUE(log.calls.empty());
  }
  g_openedUrls.clear();
  EXPECT_EQ(Eval("startDefaultBrowser('HTTPS://Example.com/')"), "true");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"steam Overlay HTTPS://Example.com/"}));
}

TEST_F(GameCommandsTest, BrowserTakesTheLastPlatformsAnswer) {
  TStoreLog log;
  TStoreAnswers shows;
  TStoreAnswers refuses;
  refuses.answer = false;
  const struct {
    TStoreAnswers steam, galaxy, eos;
    std::vector<std::string> asked;
    bool desktop;
  } cases[] = {
      // Steam shows it.
      {shows, Absent(), Absent(), {"steam Overlay https://u"}, false},
      // Galaxy's overlay is not ready: the desktop opens it although Steam showed it.
      {shows, refuses, Absent(), {"steam Overlay https://u", "galaxy Overlay https://u"}, true},
      {refuses, shows, Absent(), {"steam Overlay https://u", "galaxy Overlay https://u"}, false},
      // Epic has no overlay: with Epic present the desktop always opens it.
      {shows, shows, TStoreAnswers(), {"steam Overlay https://u", "galaxy Overlay https://u", "eos Overlay https://u"}, true},
      {Absent(), Absent(), Absent(), {}, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    InstallStores(*gameControl.GetGameClientSDK(), log, c.steam, c.galaxy, c.eos);
    log.calls.clear();
    g_openedUrls.clear();
    EXPECT_EQ(Eval("startDefaultBrowser('https://u')"), "true");
    EXPECT_EQ(log.calls, c.asked);
    EXPECT_EQ(g_openedUrls.size(), c.desktop ? 1u : 0u);
  }
}

}  // namespace
