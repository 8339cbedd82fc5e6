// Tests of the game control's lists that setDelay and startCallbackTween
// fill: callback tweens called every frame with their eased value and
// dropped at the end, on a false answer or on an error; delayed Lua texts
// and functions run once when their time has come. And the game control's
// other answers to the system services: the shown text panes, the savegame
// menu and the movie without a scene or a movie.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "GameControlTestSupport.h"
#include "base/Easing.h"
#include "data/hooks/LuaState.h"
#include "lua/api/LuaSystemTables.h"
#include "lua/host/LuaEnvironment.h"
#include "runtime/Tweens.h"
#include "support/LogCapture.h"

namespace {

class LuaCallbackLists : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    InitLuaState(&m_game, WString(), WString());
    L = GetLuaState();
    ASSERT_NE(L, nullptr);
  }
  void TearDown() override {
    ShutdownCommands();
    CloseLuaState();
    GameControlTest::TearDown();
  }

  // The registry reference of the global function.
  int Ref(const char* code) {
    EXPECT_EQ(luaL_dostring(L, code), LUA_OK) << lua_tostring(L, -1);
    lua_getglobal(L, "f");
    return luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_Number Global(const char* name) {
    lua_getglobal(L, name);
    const lua_Number n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return n;
  }
  std::vector<double> Values() {
    std::vector<double> values;
    lua_getglobal(L, "values");
    for (lua_Integer i = 1; lua_rawgeti(L, -1, i) == LUA_TNUMBER; ++i) {
      values.push_back(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return values;
  }

  TCorvantineGame m_game;
  lua_State* L = nullptr;
};

TEST_F(LuaCallbackLists, TweensRiseLinearlyToOneAndEnd) {
  const int ref = Ref("values = {}; f = function(v) values[#values + 1] = v end");
  m_control->Tweens().AddLuaFunctionTween(TTween(0, 1, 1000, GetEasingFunction(17)), ref);
  for (int frame = 0; frame < 12; ++frame) m_control->Tweens().UpdateTweens(250);
  const std::vector<double> values = Values();
  ASSERT_EQ(values.size(), 4u);
  EXPECT_DOUBLE_EQ(values[0], 0.25);
  EXPECT_DOUBLE_EQ(values[1], 0.5);
  EXPECT_DOUBLE_EQ(values[2], 0.75);
  EXPECT_DOUBLE_EQ(values[3], 1.0);
  EXPECT_TRUE(m_control->Tweens().GetLuaFunctionTweens().empty());
}

TEST_F(LuaCallbackLists, FalseAnswersAndErrorsDropTweens) {
  const int stops = Ref("calls = 0; f = function(v) calls = calls + 1; return calls < 2 end");
  const int raises = Ref("raised = 0; f = function(v) raised = raised + 1; error('broken') end");
  const int loops = Ref("looped = 0; f = function(v) looped = looped + 1 end");
  m_control->Tweens().AddLuaFunctionTween(TTween(0, 1, 1000, GetEasingFunction(17)), stops);
  m_control->Tweens().AddLuaFunctionTween(TTween(0, 1, 1000, GetEasingFunction(17)), raises);
  m_control->Tweens().AddLuaFunctionTween(TTween(0, 1, 100, GetEasingFunction(17), TTweenFlags::Loop), loops);
  TLogCapture log;
  for (int frame = 0; frame < 5; ++frame) m_control->Tweens().UpdateTweens(50);
  EXPECT_EQ(Global("calls"), 2);
  EXPECT_EQ(Global("raised"), 1);
  EXPECT_EQ(Global("looped"), 5);
  EXPECT_TRUE(log.Contains("broken")) << log.Text();
  // Only the looping tween is left: it never finishes by itself.
  EXPECT_EQ(m_control->Tweens().GetLuaFunctionTweens().size(), 1u);
}

TEST_F(LuaCallbackLists, DelaysRunOnceWhenDue) {
  const int ref = Ref("ran = 0; f = function(...) ran = ran + 1; args = select('#', ...) end");
  m_control->Tweens().AddLuaCodeTimer(0, "code = (code or 0) + 1");
  m_control->Tweens().AddLuaCodeTimer(100, "late = true; setDelay(0, 'nested = true')");
  m_control->Tweens().AddLuaFunctionTimer(30, ref);
  m_control->Tweens().UpdateTweens(16);
  EXPECT_EQ(Global("code"), 1);
  EXPECT_EQ(Global("ran"), 0);
  m_control->Tweens().UpdateTweens(16);
  EXPECT_EQ(Global("ran"), 1);
  EXPECT_EQ(Global("args"), 0);
  for (int frame = 0; frame < 10; ++frame) m_control->Tweens().UpdateTweens(16);
  EXPECT_EQ(Global("code"), 1);
  EXPECT_EQ(Global("ran"), 1);
  lua_getglobal(L, "nested");
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 1);
  EXPECT_TRUE(m_control->Tweens().GetLuaCodeTimers().empty());
  EXPECT_TRUE(m_control->Tweens().GetLuaFunctionTimers().empty());

  // A failing text is reported and dropped.
  m_control->Tweens().AddLuaCodeTimer(0, "error('delayed failure')");
  TLogCapture log;
  m_control->Tweens().UpdateTweens(16);
  EXPECT_TRUE(log.Contains("delayed failure")) << log.Text();
  EXPECT_TRUE(m_control->Tweens().GetLuaCodeTimers().empty());
}

TEST_F(LuaCallbackLists, ScriptsReachTheGameControl) {
  lua_pushcfunction(L, GraphicsCreateTextScrollPane);
  lua_setglobal(L, "newPane");
  ASSERT_EQ(luaL_dostring(L, R"(
    startCallbackTween(100, function() end)
    setDelay(5, "x = 1")
    setDelay(5, function() end)
    a = newPane(); b = newPane()
    a:show(); b:show(); a:show()
  )"), LUA_OK) << lua_tostring(L, -1);
  EXPECT_EQ(m_control->Tweens().GetLuaFunctionTweens().size(), 1u);
  EXPECT_EQ(m_control->Tweens().GetLuaCodeTimers().size(), 1u);
  EXPECT_EQ(m_control->Tweens().GetLuaFunctionTimers().size(), 1u);
  EXPECT_EQ(m_control->GetTextScrollPanes().size(), 2u);
  ASSERT_EQ(luaL_dostring(L, "a:destroy()"), LUA_OK) << lua_tostring(L, -1);
  EXPECT_EQ(m_control->GetTextScrollPanes().size(), 1u);
  // Without a scene there is no savegame menu; without a movie nothing plays.
  ASSERT_EQ(luaL_dostring(L, R"(
    system.selectedSavegame = 99
    assert(system.selectedSavegame == -1 and system.savegamesCount == 0 and system.savegamesScrollPos == 0)
    assert(system.isVideoPlaying == false)
    system.skipVideo(); system.pauseVideo(); system.resumeVideo()
    system.pauseCurrentActions(); system.resumeAllActions()
  )"), LUA_OK) << lua_tostring(L, -1);
}

}  // namespace
